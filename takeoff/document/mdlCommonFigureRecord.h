// A figure's records in memory: the room header and the takeoff slots of one element read
// into a FigureRecord, changed by the caller and written back; and the emptying of one
// takeoff row of a figure in place. Formula fields come and go as formula texts through the
// formula store, the deduction list as one text (TakeoffSlot::sFitsNo) through its three
// pieces; the pieces and the hatch fields of a TakeoffSlot are neither read nor written here.
#pragma once

#include "document/RoomRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// The header is RoomRecord's fields without its two formula fields: those bytes are slot 0's
// formula fields, which the record carries in Slots[0] as texts.
struct FigureRecord {
    std::int16_t nRecNum = 0;
    std::int16_t nFinishClassCode = 0;
    std::u16string sStair;
    std::int16_t nRoomNo = 0;
    std::u16string sRoomName;
    std::u16string sPlaceName;
    std::int16_t nPart = 0;
    double dFloorArea = 0.0;
    double dFloorLength = 0.0;
    double dCeilingHeight = 0.0;
    double dWoodHeight = 0.0;
    std::int16_t nRoomType = 0;
    // Entry k is slot k; the routines use entries 0 to size - 2 (slots 0 to 8 with the usual
    // ten entries), never the last one.
    std::vector<TakeoffSlot> Slots = std::vector<TakeoffSlot>(10);

    friend bool operator==(const FigureRecord&, const FigureRecord&) = default;
};

// Fills the header and the entries of the used slots (slot 0 always). False, record
// untouched, for element number 0 or an element that does not exist.
bool ReadFigureRecord(DocumentControl& doc, std::int32_t elementNo, FigureRecord& record);
// Writes the header and every entry whose nDetailNum is not 0; other stored slots keep their
// bytes. False, nothing written, when the element does not exist.
bool WriteFigureRecord(DocumentControl& doc, std::int32_t elementNo, const FigureRecord& record);
// Empties the slot of the element that holds detail detailNum of room recNum. True when a
// slot was emptied.
bool ClearTakeoffSlot(DocumentControl& doc, std::int32_t elementNo, std::int16_t recNum,
                      std::int16_t detailNum);

} // namespace mdlCommon
