// Reading and writing a figure's whole record; emptying one takeoff row.
#include "document/mdlCommonFigureRecord.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"

#include <algorithm>

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

// Slots 0 to size - 2 of the record's entries, at most the nine of an element.
std::int32_t UsedSlotCount(const FigureRecord& record) {
    // Ten entries give 9 slots and four give 3. An empty vector gives -1, raised to 0, and twelve
    // entries give 11, cut to 9.
    const auto entries = static_cast<std::int32_t>(record.Slots.size());
    return std::clamp(entries - 1, 0, T::SlotCount);
}

} // namespace

// Fills a record the caller supplies. Entries of skipped slots are not reset, so a record used for
// another element keeps its old values there; pass a fresh one when that matters.
bool ReadFigureRecord(DocumentControl& doc, std::int32_t elementNo, FigureRecord& record) {
    if (elementNo == 0 || !doc.ElementExists(elementNo)) {
        return false;
    }
    const UserAreaBytes a = doc.ReadElementArea(elementNo);
    record.nRecNum = ReadInt(a, R::nRecNum);
    record.nFinishClassCode = ReadInt(a, R::nFinishClassCode);
    record.sStair = ReadStr(a, R::sStair);
    record.nRoomNo = ReadInt(a, R::nRoomNo);
    record.sRoomName = ReadStr(a, R::sRoomName);
    record.sPlaceName = ReadStr(a, R::sPlaceName);
    record.nPart = ReadInt(a, R::nPart);
    record.dFloorArea = ReadDouble(a, R::dFloorArea);
    record.dFloorLength = ReadDouble(a, R::dFloorLength);
    record.dCeilingHeight = ReadDouble(a, R::dCeilingHeight);
    record.dWoodHeight = ReadDouble(a, R::dWoodHeight);
    record.nRoomType = ReadInt(a, R::nRoomType);
    // The vector is not resized here, so its size on entry limits how many slots are read.
    const std::int32_t slotCount = UsedSlotCount(record);
    for (std::int32_t k = 0; k < slotCount; ++k) {
        const std::int32_t o = T::SlotOffset(k);
        const std::int16_t detail = ReadInt(a, T::nDetailNum, o);
        // Unused slots can lie between used ones, since ClearTakeoffSlot does not move later slots
        // up. The loop therefore skips a gap instead of stopping at it.
        if (detail == 0 && k != 0) {
            continue;
        }
        TakeoffSlot& s = record.Slots[static_cast<std::size_t>(k)];
        s.ReadValueFields(a, k);
        // The deduction list and the formula texts are fetched through the document by element
        // number, not from the copy in a.
        GetDeductionList(doc, elementNo, s.sFitsNo, static_cast<std::int16_t>(k));
        s.sFormulaArea = FetchFormulaString(doc, elementNo, T::sFormulaArea.Position, k);
        s.sFormulaLength = FetchFormulaString(doc, elementNo, T::sFormulaLength.Position, k);
    }
    return true;
}

// Changes a copy of the element's present area and writes it back whole, so bytes the record does
// not cover survive.
bool WriteFigureRecord(DocumentControl& doc, std::int32_t elementNo, const FigureRecord& record) {
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    UserAreaBytes a = doc.ReadElementArea(elementNo);
    WriteInt(a, R::nRecNum, record.nRecNum);
    WriteInt(a, R::nFinishClassCode, record.nFinishClassCode);
    WriteStr(a, R::sStair, record.sStair);
    WriteInt(a, R::nRoomNo, record.nRoomNo);
    WriteStr(a, R::sRoomName, record.sRoomName);
    WriteStr(a, R::sPlaceName, record.sPlaceName);
    WriteInt(a, R::nPart, record.nPart);
    WriteDouble(a, R::dFloorArea, record.dFloorArea);
    WriteDouble(a, R::dFloorLength, record.dFloorLength);
    WriteDouble(a, R::dCeilingHeight, record.dCeilingHeight);
    WriteDouble(a, R::dWoodHeight, record.dWoodHeight);
    WriteInt(a, R::nRoomType, record.nRoomType);
    const std::int32_t slotCount = UsedSlotCount(record);
    for (std::int32_t k = 0; k < slotCount; ++k) {
        const TakeoffSlot& s = record.Slots[static_cast<std::size_t>(k)];
        // Unlike in the read, this holds for slot 0 too. Setting nDetailNum to 0 in a record thus
        // leaves the stored slot as it was; ClearTakeoffSlot is the way to empty one.
        if (s.nDetailNum == 0) {
            continue;
        }
        s.WriteValueFields(a, k);
    }
    // If the area cannot be written, the deduction lists and formulas are left untouched as well.
    if (!doc.WriteElementArea(elementNo, a)) {
        return false;
    }
    // The deduction list and the formulas work on the element itself, after the plain fields.
    for (std::int32_t k = 0; k < slotCount; ++k) {
        const TakeoffSlot& s = record.Slots[static_cast<std::size_t>(k)];
        if (s.nDetailNum == 0) {
            continue;
        }
        SetDeductionList(doc, elementNo, s.sFitsNo, static_cast<std::int16_t>(k));
        StoreFormulaString(doc, elementNo, T::sFormulaArea.Position, k, s.sFormulaArea);
        StoreFormulaString(doc, elementNo, T::sFormulaLength.Position, k, s.sFormulaLength);
    }
    return true;
}

// Finds the slot by its detail number, blanks its plain fields in one area write, then empties its
// deduction list and both formulas through the document. The other slots keep their places.
bool ClearTakeoffSlot(DocumentControl& doc, std::int32_t elementNo, std::int16_t recNum,
                      std::int16_t detailNum) {
    if (elementNo <= 0 || !doc.ElementExists(elementNo)) {
        return false;
    }
    UserAreaBytes a = doc.ReadElementArea(elementNo);
    // The element must still belong to the given room; otherwise the same detail number could
    // match a row of another room.
    if (ReadInt(a, R::nRecNum) != recNum) {
        return false;
    }
    std::int32_t k = 0;
    // The bound is tested first, so no slot past the last is read. The first match wins, and a
    // detailNum of 0 would stop at the first unused slot.
    while (k < T::SlotCount && ReadInt(a, T::nDetailNum, T::SlotOffset(k)) != detailNum) {
        ++k;
    }
    if (k == T::SlotCount) {
        return false;
    }
    const std::int32_t o = T::SlotOffset(k);
    // A detail number of 0 marks the slot as unused, and ReadFigureRecord then skips it unless it
    // is slot 0.
    WriteInt(a, T::nDetailNum, 0, o);
    WriteStr(a, T::sPartsCode, u"", o);
    WriteStr(a, T::sFinishCode, u"", o);
    WriteStr(a, T::sMemo, u"", o);
    WriteStr(a, T::sAutoOperation, u"", o);
    WriteInt(a, T::nRect, 0, o);
    WriteInt(a, T::nCount, 0, o);
    WriteDouble(a, T::dArea, 0.0, o);
    WriteDouble(a, T::dLength, 0.0, o);
    WriteStr(a, T::sDeductionKeys, u"", o);
    // The area goes back before the calls below, which work on the element itself. Written after
    // them, this earlier copy could put old contents back.
    doc.WriteElementArea(elementNo, a);
    SetDeductionList(doc, elementNo, u"", static_cast<std::int16_t>(k));
    StoreFormulaString(doc, elementNo, T::sFormulaArea.Position, k, u"");
    StoreFormulaString(doc, elementNo, T::sFormulaLength.Position, k, u"");
    return true;
}

} // namespace mdlCommon
