// The shared routines of the room and takeoff records: numbering rooms, rows, fittings and
// depth lines; writing a room header or a row's slot 0 from CurrentRoomValues; marking the
// kind of area; copying records between elements; and a slot's deduction list in its three
// pieces. They work on CurrentDocument() unless a control is passed.
//
// Formula fields go through StoreFormulaString / FetchFormulaString, which hand them to the
// installed formula store (the program's clsUserAreaFormulaStr unless another is installed);
// with none the formula is kept in the field itself, cut to it.
#pragma once

#include "document/MasterRecord.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DocumentControl;

namespace mdlCommon {

// ---- Formula fields ----
class FormulaFieldStore {
public:
    virtual ~FormulaFieldStore() = default;
    // Stores the formula of the field at `position` of slot `slot` of the element.
    virtual bool Store(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                       std::int32_t slot, const std::u16string& text) = 0;
    virtual std::u16string Fetch(DocumentControl& doc, std::int32_t elementNo,
                                 std::int32_t position, std::int32_t slot) = 0;
};
// Null puts back the plain in-field form.
void SetFormulaFieldStore(FormulaFieldStore* store);
bool StoreFormulaString(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                        std::int32_t slot, const std::u16string& text);
std::u16string FetchFormulaString(DocumentControl& doc, std::int32_t elementNo,
                                  std::int32_t position, std::int32_t slot);

// ---- Numbering ----
std::int16_t GetNextDetailNo(std::int16_t recNum, std::int16_t& detailNum);
std::int16_t GetNextFittingNo();
std::int16_t GetNextDepthNo();

// ---- Room header ----
void LoadCurrentRoomDefaults();
// Writes the room record of CurrentRoomValues with the drawing's storey height as the room's
// ceiling height: for a room being defined or given new data, whose height the user typed.
void WriteRoomRecord(std::int32_t elementNo);
// The same with the room's own ceiling height: for a rewrite of an existing room (a changed
// outline, corrected values), which keeps the height it was defined with whatever storey
// height the drawing proposes for the next room.
void WriteRoomRecord(std::int32_t elementNo, double ceilingHeight);
void MarkInsideRoom(std::int32_t elementNo);
void MarkMiscArea(std::int32_t elementNo);
void MarkOutsideArea(std::int32_t elementNo);
std::int16_t GetAreaKind(std::int32_t elementNo);
// 0 and the empty text for an element that does not exist.
std::int16_t GetRoomRecordNo(std::int32_t elementNo);
std::int16_t GetRoomRecordNoSafe(std::int32_t elementNo);
std::u16string GetRoomName(std::int32_t elementNo);

// ---- Detail slot 0 ----
// The height, factor and memo of item `index` (1 to 356) of a room's finish items; the member
// master installs it. False when the room has no item set.
using RoomItemLookup = std::function<bool(std::int16_t recNum, std::int16_t index, double& height,
                                          double& factor, std::u16string& memo)>;
void SetRoomItemLookup(RoomItemLookup lookup);

// The memo of row detailNum of room recNum as a figure of the row other than `except` holds it;
// none for a row with no other figure. A figure joining the row takes it.
std::optional<std::u16string> RowMemo(DocumentControl& doc, std::int16_t recNum,
                                      std::int16_t detailNum, std::int32_t except);

// The composite member code of row detailNum of room recNum (TakeoffSlot::nSynchroMemberCode) as
// a figure of the row other than `except` holds it; 0 for a row of the room's own and for a row
// with no other figure. A figure that joins a row takes this code, so that every figure of a
// member's row is the member's: the list, the quantities, the file and the print read a row's
// kind from any one of its figures.
std::int16_t RowMemberCode(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                           std::int32_t except);

// The keys of the terms posted to row detailNum of room recNum (TakeoffSlot::sDeductionKeys),
// as a figure of the row other than `except` holds them; empty when there is none.
std::u16string RowDeductionKeys(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                                std::int32_t except = 0);

void WriteDetailRecord(std::int32_t elementNo, std::int16_t masterIndex);
bool WriteDetailRecordFromMaster(std::int32_t elementNo, std::int16_t detailNum,
                                 const MasterItem& item, std::int16_t masterIndex,
                                 const std::u16string& countText, const std::u16string& areaFormula,
                                 const std::u16string& lengthFormula);

// ---- Copies ----
void CopyRoomRecord(std::int32_t targetElementNo, std::int32_t sourceElementNo);
void CopyFittingRecord(std::int32_t targetElementNo, std::int32_t sourceElementNo);
bool CopyUserArea(std::int32_t targetElementNo, std::int32_t sourceElementNo);

// ---- Deduction list (the control is the view's) ----
bool GetDeductionList(DocumentControl& doc, std::int32_t elementNo, std::u16string& list,
                      std::int16_t slot);
bool SetDeductionList(DocumentControl& doc, std::int32_t elementNo, const std::u16string& list,
                      std::int16_t slot);

} // namespace mdlCommon
