// Reading and writing the element records through the field tables.
#include "document/RoomRecord.h"

#include "document/RecordLayout.h"

#include "framework/FieldText.h"

// Moves room headers, takeoff rows and fittings between user-data areas and plain structs, field
// by field through the layout tables. Each Read returns a new value and leaves the area alone. A
// takeoff row goes in two steps: first the fields whose stored form is their value, then the
// formulas, the list pieces and, for slot 0, the hatch. CurrentRoomValues is one mutable object
// shared by the whole program; the Read and Write methods do not touch it. The rule functions at
// the end take their limits from the same layout, so the typed text and the stored field agree on
// length.
CurrentRoomValuesType CurrentRoomValues;

void ResetCurrentRoomValues() {
    // Assigning a fresh object applies the member initialisers, so a member added to the type is
    // reset without a change here.
    CurrentRoomValues = CurrentRoomValuesType{};
}

RoomRecord RoomRecord::Read(const UserAreaBytes& area) {
    namespace L = RoomRecordLayout;
    RoomRecord r;
    r.nRecNum = ReadInt(area, L::nRecNum);
    r.nFinishClassCode = ReadInt(area, L::nFinishClassCode);
    r.sStair = ReadStr(area, L::sStair);
    r.nRoomNo = ReadInt(area, L::nRoomNo);
    r.sRoomName = ReadStr(area, L::sRoomName);
    r.sPlaceName = ReadStr(area, L::sPlaceName);
    r.nPart = ReadInt(area, L::nPart);
    r.dFloorArea = ReadDouble(area, L::dFloorArea);
    r.dFloorLength = ReadDouble(area, L::dFloorLength);
    r.dCeilingHeight = ReadDouble(area, L::dCeilingHeight);
    r.dWoodHeight = ReadDouble(area, L::dWoodHeight);
    r.nRoomType = ReadInt(area, L::nRoomType);
    // These two lie beyond the header, at bytes 181 and 1205, so they give the same stored text as
    // TakeoffSlot::Read for slot 0.
    r.sFormulaArea = ReadStr(area, L::sFormulaArea);
    r.sFormulaLength = ReadStr(area, L::sFormulaLength);
    return r;
}

void RoomRecord::Write(UserAreaBytes& area) const {
    namespace L = RoomRecordLayout;
    WriteInt(area, L::nRecNum, nRecNum);
    WriteInt(area, L::nFinishClassCode, nFinishClassCode);
    WriteStr(area, L::sStair, sStair);
    WriteInt(area, L::nRoomNo, nRoomNo);
    WriteStr(area, L::sRoomName, sRoomName);
    WriteStr(area, L::sPlaceName, sPlaceName);
    WriteInt(area, L::nPart, nPart);
    WriteDouble(area, L::dFloorArea, dFloorArea);
    WriteDouble(area, L::dFloorLength, dFloorLength);
    WriteDouble(area, L::dCeilingHeight, dCeilingHeight);
    WriteDouble(area, L::dWoodHeight, dWoodHeight);
    WriteInt(area, L::nRoomType, nRoomType);
    // This replaces the formula fields of slot 0. When a RoomRecord and slot 0 are written to the
    // same area, the later write decides what the formulas are.
    WriteStr(area, L::sFormulaArea, sFormulaArea);
    WriteStr(area, L::sFormulaLength, sFormulaLength);
}

// The slot must be 0 to 8: it is multiplied straight into an offset and not checked here. In the
// result sFitsNo is empty, since only the stored pieces are read.
TakeoffSlot TakeoffSlot::Read(const UserAreaBytes& area, std::int32_t slot) {
    namespace L = TakeoffSlotLayout;
    const std::int32_t o = L::SlotOffset(slot);
    TakeoffSlot s;
    s.ReadValueFields(area, slot);
    s.sFormulaArea = ReadStr(area, L::sFormulaArea, o);
    s.sFormulaLength = ReadStr(area, L::sFormulaLength, o);
    // The pieces are not adjacent (131, 3273 and 4417 in slot 0), so each is read by itself and
    // they are not joined here.
    s.sFitsNo1 = ReadStr(area, L::sFitsNo1, o);
    s.sFitsNo2 = ReadStr(area, L::sFitsNo2, o);
    s.sFitsNo3 = ReadStr(area, L::sFitsNo3, o);
    // For slots 1 to 8 the hatch members keep their defaults, 0.0 and empty texts. No offset is
    // needed inside, as that of slot 0 is 0.
    if (slot == 0) {
        s.dHatchAngle = ReadDouble(area, L::dHatchAngle);
        s.sHatchDensity = ReadStr(area, L::sHatchDensity);
        s.sHatchPattern = ReadStr(area, L::sHatchPattern);
    }
    return s;
}

void TakeoffSlot::Write(UserAreaBytes& area, std::int32_t slot) const {
    namespace L = TakeoffSlotLayout;
    const std::int32_t o = L::SlotOffset(slot);
    WriteValueFields(area, slot);
    WriteStr(area, L::sFormulaArea, sFormulaArea, o);
    WriteStr(area, L::sFormulaLength, sFormulaLength, o);
    WriteStr(area, L::sFitsNo1, sFitsNo1, o);
    WriteStr(area, L::sFitsNo2, sFitsNo2, o);
    WriteStr(area, L::sFitsNo3, sFitsNo3, o);
    // For any other slot, hatch values held in the struct are not written, so a row copied from
    // slot 0 to slot 3 leaves its hatch behind.
    if (slot == 0) {
        WriteDouble(area, L::dHatchAngle, dHatchAngle);
        WriteStr(area, L::sHatchDensity, sHatchDensity);
        WriteStr(area, L::sHatchPattern, sHatchPattern);
    }
}

// Fills this object in place and leaves the formulas, the list and the hatch members as they were,
// so a caller may set those before or after this call.
void TakeoffSlot::ReadValueFields(const UserAreaBytes& area, std::int32_t slot) {
    namespace L = TakeoffSlotLayout;
    const std::int32_t o = L::SlotOffset(slot);
    nDetailNum = ReadInt(area, L::nDetailNum, o);
    sPartsCode = ReadStr(area, L::sPartsCode, o);
    sFinishCode = ReadStr(area, L::sFinishCode, o);
    sMemo = ReadStr(area, L::sMemo, o);
    sAutoOperation = ReadStr(area, L::sAutoOperation, o);
    nRect = ReadInt(area, L::nRect, o);
    nCount = ReadInt(area, L::nCount, o);
    dArea = ReadDouble(area, L::dArea, o);
    dLength = ReadDouble(area, L::dLength, o);
    nSynchroMemberCode = ReadInt(area, L::nSynchroMemberCode, o);
    sOpeningLink = ReadStr(area, L::sOpeningLink, o);
    nMasterIndex = ReadInt(area, L::nMasterIndex, o);
    dHeight = ReadDouble(area, L::dHeight, o);
    dFactor = ReadDouble(area, L::dFactor, o);
    sDeductionKeys = ReadStr(area, L::sDeductionKeys, o);
}

// Must name the same fields as ReadValueFields. A field present in only one of them would be lost,
// or overwritten with its default, when a row is read and written back.
void TakeoffSlot::WriteValueFields(UserAreaBytes& area, std::int32_t slot) const {
    namespace L = TakeoffSlotLayout;
    const std::int32_t o = L::SlotOffset(slot);
    WriteInt(area, L::nDetailNum, nDetailNum, o);
    WriteStr(area, L::sPartsCode, sPartsCode, o);
    WriteStr(area, L::sFinishCode, sFinishCode, o);
    WriteStr(area, L::sMemo, sMemo, o);
    WriteStr(area, L::sAutoOperation, sAutoOperation, o);
    WriteInt(area, L::nRect, nRect, o);
    WriteInt(area, L::nCount, nCount, o);
    WriteDouble(area, L::dArea, dArea, o);
    WriteDouble(area, L::dLength, dLength, o);
    WriteInt(area, L::nSynchroMemberCode, nSynchroMemberCode, o);
    WriteStr(area, L::sOpeningLink, sOpeningLink, o);
    WriteInt(area, L::nMasterIndex, nMasterIndex, o);
    WriteDouble(area, L::dHeight, dHeight, o);
    WriteDouble(area, L::dFactor, dFactor, o);
    WriteStr(area, L::sDeductionKeys, sDeductionKeys, o);
}

// A fitting starts at byte 0, just as the room header does, and nothing here tells the two apart.
// The caller must know that the area belongs to a fitting.
FittingRecord FittingRecord::Read(const UserAreaBytes& area) {
    namespace L = FittingRecordLayout;
    FittingRecord f;
    f.nFitsNo = ReadInt(area, L::nFitsNo);
    f.dOpeningArea = ReadDouble(area, L::dOpeningArea);
    f.sMark = ReadStr(area, L::sMark);
    f.nCount = ReadInt(area, L::nCount);
    f.nWallRecNum = ReadInt(area, L::nWallRecNum);
    f.nWallDetailNum = ReadInt(area, L::nWallDetailNum);
    return f;
}

void FittingRecord::Write(UserAreaBytes& area) const {
    namespace L = FittingRecordLayout;
    WriteInt(area, L::nFitsNo, nFitsNo);
    WriteDouble(area, L::dOpeningArea, dOpeningArea);
    WriteStr(area, L::sMark, sMark);
    WriteInt(area, L::nCount, nCount);
    WriteInt(area, L::nWallRecNum, nWallRecNum);
    WriteInt(area, L::nWallDetailNum, nWallDetailNum);
}

FieldText::Rule RoomNameRule() {
    // The width of 25 leaves 24 bytes, which is twelve double-byte characters. The limit follows
    // the layout, so a change of the field's width carries over to the rule.
    return FieldText::Rule::Bytes(static_cast<std::size_t>(RoomRecordLayout::sRoomName.Width - 1))
        .OneLine()
        .Named(u"部屋名称")
        .WhenTooLong(u"部屋名称が既定の文字数を超えています");
}

FieldText::Rule StoreyRule() {
    // The field holds its width less the closing NUL: "地下1階" would be kept as "地下", the
    // same storey as "地下2階". The words of the area kinds ("雑領域"), which a box of the
    // storey also takes, are kinds, not storeys: the record holds their marks (IsAreaKindWord).
    return FieldText::Rule::Bytes(static_cast<std::size_t>(RoomRecordLayout::sStair.Width - 1))
        .OneLine()
        .Named(u"階");
}

FieldText::Rule PlaceNameRule() {
    // The field holds its width less the closing NUL: a longer name is refused, never cut.
    return FieldText::Rule::Bytes(static_cast<std::size_t>(RoomRecordLayout::sPlaceName.Width - 1))
        .OneLine()
        .Named(u"場所名称");
}
