// The field tables of the element records and the typed field access.
#include "document/RecordLayout.h"

#include <array>

namespace RoomRecordLayout {
// Lists the fields of the records in tables and moves single values between a field and a
// user-data area. Each access adds an offset to the field's position, so the slot-0 table serves
// every slot: dArea of slot 2 lies at 2231 + 2 * 5224 = 12679. The functions do not consult Kind,
// so the caller must choose the one that fits the field. The tables are static, which keeps the
// returned spans valid after the call.
std::span<const RecordField> Header() {
    static constexpr std::array fields{nRecNum,      nFinishClassCode, sStair,      nRoomNo,
                                       sRoomName,    sPlaceName,       nPart,       dFloorArea,
                                       dFloorLength, dCeilingHeight,   dWoodHeight, nRoomType};
    return fields;
}
} // namespace RoomRecordLayout

namespace TakeoffSlotLayout {
std::span<const RecordField> Fields() {
    // The last field ends exactly where the next slot begins: sFitsNo3 starts at 4417 and is 904
    // bytes wide, which gives 5321, the same as 97 + 5224. Widening it would run into the
    // following slot.
    static constexpr std::array fields{
        nDetailNum,         sPartsCode,    sFinishCode,    sMemo,        sAutoOperation, nRect,
        sFitsNo1,           sFormulaArea,  sFormulaLength, nCount,       dArea,          dLength,
        nSynchroMemberCode, sOpeningLink,  sFitsNo2,       nMasterIndex, dHeight,        dFactor,
        sDeductionKeys,     dHatchAngle,        sHatchDensity, sHatchPattern,  sFitsNo3};
    return fields;
}
} // namespace TakeoffSlotLayout

namespace FittingRecordLayout {
std::span<const RecordField> Fields() {
    static constexpr std::array fields{nFitsNo, dOpeningArea, sMark,
                                       nCount,  nWallRecNum,  nWallDetailNum};
    return fields;
}
} // namespace FittingRecordLayout

namespace DepthRecordLayout {
std::span<const RecordField> Fields() {
    static constexpr std::array fields{nDepthNo, nWallRecNum,  nWallDetailNum, dLength,
                                       dDepth,   nInputMethod, sPerimeterTerm};
    return fields;
}
} // namespace DepthRecordLayout

std::int16_t ReadInt(const UserAreaBytes& area, const RecordField& field, std::int32_t offset) {
    return area.GetInt(field.Position + offset);
}

std::int32_t ReadLong(const UserAreaBytes& area, const RecordField& field, std::int32_t offset) {
    return area.GetLong(field.Position + offset);
}

double ReadDouble(const UserAreaBytes& area, const RecordField& field, std::int32_t offset) {
    return area.GetDouble(field.Position + offset);
}

std::u16string ReadStr(const UserAreaBytes& area, const RecordField& field, std::int32_t offset) {
    // Only the position is passed on; the field's width plays no part in reading.
    return area.GetStr(field.Position + offset);
}

bool WriteInt(UserAreaBytes& area, const RecordField& field, std::int16_t value,
              std::int32_t offset) {
    return area.SetInt(field.Position + offset, value);
}

bool WriteLong(UserAreaBytes& area, const RecordField& field, std::int32_t value,
               std::int32_t offset) {
    return area.SetLong(field.Position + offset, value);
}

bool WriteDouble(UserAreaBytes& area, const RecordField& field, double value, std::int32_t offset) {
    return area.SetDouble(field.Position + offset, value);
}

bool WriteStr(UserAreaBytes& area, const RecordField& field, const std::u16string& text,
              std::int32_t offset) {
    // Among the tables here only sPerimeterTerm has width 0. It must not reach SetStrField, where
    // the width would describe a field with no bytes at all.
    if (field.Width == 0) {
        return area.SetStr(field.Position + offset, text);
    }
    return area.SetStrField(field.Position + offset, field.Width, text);
}
