// Where the program's records lie in element user data: every field of the room header, the
// takeoff slot, the fitting record and the depth record with its byte position, its kind and
// its width, in one table each. Readers and writers take positions from here only.
//
// A Str field of width w holds at most w - 1 bytes of code page 932 and its NUL. Slot fields
// are given at their position in slot 0; slot k lies SlotStride * k bytes further on.
#pragma once

#include "document/UserAreaBytes.h"

#include <cstdint>
#include <span>
#include <string>

enum class FieldKind : std::uint8_t { Int, Long, Double, Str };

struct RecordField {
    const char* Name;
    std::int32_t Position;
    FieldKind Kind;
    std::int32_t Width;
};

namespace RoomRecordLayout {
inline constexpr RecordField nRecNum{"nRecNum", 0, FieldKind::Int, 2};
inline constexpr RecordField nFinishClassCode{"nFinishClassCode", 2, FieldKind::Int, 2};
inline constexpr RecordField sStair{"sStair", 4, FieldKind::Str, 5};
inline constexpr RecordField nRoomNo{"nRoomNo", 9, FieldKind::Int, 2};
inline constexpr RecordField sRoomName{"sRoomName", 11, FieldKind::Str, 25};
inline constexpr RecordField sPlaceName{"sPlaceName", 36, FieldKind::Str, 25};
inline constexpr RecordField nPart{"nPart", 61, FieldKind::Int, 2};
inline constexpr RecordField dFloorArea{"dFloorArea", 63, FieldKind::Double, 8};
inline constexpr RecordField dFloorLength{"dFloorLength", 71, FieldKind::Double, 8};
inline constexpr RecordField dCeilingHeight{"dCeilingHeight", 79, FieldKind::Double, 8};
inline constexpr RecordField dWoodHeight{"dWoodHeight", 87, FieldKind::Double, 8};
inline constexpr RecordField nRoomType{"nRoomType", 95, FieldKind::Int, 2};
// The same bytes as the formula fields of slot 0.
inline constexpr RecordField sFormulaArea{"sFormulaArea", 181, FieldKind::Str, 1024};
inline constexpr RecordField sFormulaLength{"sFormulaLength", 1205, FieldKind::Str, 1024};
// Int 128 of a rectangular room's outline line: its side number 1 to 4.
inline constexpr RecordField nSideNo{"nSideNo", 128, FieldKind::Int, 2};
// Where the room-name text keeps the room's finish items.
inline constexpr std::int32_t RoomItemSetPosition = 47016;

// The header fields in position order (the formula fields are not part of the header).
std::span<const RecordField> Header();
} // namespace RoomRecordLayout

namespace TakeoffSlotLayout {
inline constexpr std::int32_t SlotCount = 9;
inline constexpr std::int32_t FirstSlot = 97;
inline constexpr std::int32_t SlotStride = 5224;

inline constexpr RecordField nDetailNum{"nDetailNum", 97, FieldKind::Int, 2};
inline constexpr RecordField sPartsCode{"sPartsCode", 99, FieldKind::Str, 4};
inline constexpr RecordField sFinishCode{"sFinishCode", 103, FieldKind::Str, 4};
inline constexpr RecordField sMemo{"sMemo", 107, FieldKind::Str, 20};
inline constexpr RecordField sAutoOperation{"sAutoOperation", 127, FieldKind::Str, 1};
inline constexpr RecordField nRect{"nRect", 128, FieldKind::Int, 2};
inline constexpr RecordField sFitsNo1{"sFitsNo1", 131, FieldKind::Str, 50};
inline constexpr RecordField sFormulaArea{"sFormulaArea", 181, FieldKind::Str, 1024};
inline constexpr RecordField sFormulaLength{"sFormulaLength", 1205, FieldKind::Str, 1024};
inline constexpr RecordField nCount{"nCount", 2229, FieldKind::Int, 2};
inline constexpr RecordField dArea{"dArea", 2231, FieldKind::Double, 8};
inline constexpr RecordField dLength{"dLength", 2239, FieldKind::Double, 8};
inline constexpr RecordField nSynchroMemberCode{"nSynchroMemberCode", 2247, FieldKind::Int, 2};
inline constexpr RecordField sOpeningLink{"sOpeningLink", 2249, FieldKind::Str, 1024};
inline constexpr RecordField sFitsNo2{"sFitsNo2", 3273, FieldKind::Str, 100};
inline constexpr RecordField nMasterIndex{"nMasterIndex", 3373, FieldKind::Int, 2};
inline constexpr RecordField dHeight{"dHeight", 3375, FieldKind::Double, 8};
inline constexpr RecordField dFactor{"dFactor", 3383, FieldKind::Double, 8};
// The sources of the opening terms posted to the row: for each term an opening, column or beam
// left in its formulas, that source's detail number in the room followed by one blank, as many
// times as it posted its term. Empty in drawings made before the terms were keyed.
inline constexpr RecordField sDeductionKeys{"sDeductionKeys", 3391, FieldKind::Str, 1000};
// The hatch a hatch figure keeps of itself (slot 0 only).
inline constexpr RecordField dHatchAngle{"dHatchAngle", 4391, FieldKind::Double, 8};
inline constexpr RecordField sHatchDensity{"sHatchDensity", 4399, FieldKind::Str, 8};
inline constexpr RecordField sHatchPattern{"sHatchPattern", 4407, FieldKind::Str, 10};
inline constexpr RecordField sFitsNo3{"sFitsNo3", 4417, FieldKind::Str, 904};

// Every field of a slot in position order (the hatch fields included).
std::span<const RecordField> Fields();
// The offset of slot k (0 to 8) from the slot-0 positions.
constexpr std::int32_t SlotOffset(std::int32_t slot) {
    return slot * SlotStride;
}
} // namespace TakeoffSlotLayout

namespace FittingRecordLayout {
inline constexpr RecordField nFitsNo{"nFitsNo", 0, FieldKind::Int, 2};
inline constexpr RecordField dOpeningArea{"dOpeningArea", 2, FieldKind::Double, 8};
inline constexpr RecordField sMark{"sMark", 10, FieldKind::Str, 20};
inline constexpr RecordField nCount{"nCount", 30, FieldKind::Int, 2};
inline constexpr RecordField nWallRecNum{"nWallRecNum", 32, FieldKind::Int, 2};
inline constexpr RecordField nWallDetailNum{"nWallDetailNum", 34, FieldKind::Int, 2};
std::span<const RecordField> Fields();
} // namespace FittingRecordLayout

namespace DepthRecordLayout {
inline constexpr RecordField nDepthNo{"nDepthNo", 0, FieldKind::Int, 2};
inline constexpr RecordField nWallRecNum{"nWallRecNum", 2, FieldKind::Int, 2};
inline constexpr RecordField nWallDetailNum{"nWallDetailNum", 4, FieldKind::Int, 2};
inline constexpr RecordField dLength{"dLength", 6, FieldKind::Double, 8};
inline constexpr RecordField dDepth{"dDepth", 14, FieldKind::Double, 8};
inline constexpr RecordField nInputMethod{"nInputMethod", 22, FieldKind::Int, 2};
// The perimeter term of a rectangle input; it runs to the end of the area.
inline constexpr RecordField sPerimeterTerm{"sPerimeterTerm", 24, FieldKind::Str, 0};
std::span<const RecordField> Fields();
} // namespace DepthRecordLayout

// A field's value at `offset` + its position (offset: a slot's, else 0).
std::int16_t ReadInt(const UserAreaBytes& area, const RecordField& field, std::int32_t offset = 0);
std::int32_t ReadLong(const UserAreaBytes& area, const RecordField& field, std::int32_t offset = 0);
double ReadDouble(const UserAreaBytes& area, const RecordField& field, std::int32_t offset = 0);
std::u16string ReadStr(const UserAreaBytes& area, const RecordField& field,
                       std::int32_t offset = 0);

bool WriteInt(UserAreaBytes& area, const RecordField& field, std::int16_t value,
              std::int32_t offset = 0);
bool WriteLong(UserAreaBytes& area, const RecordField& field, std::int32_t value,
               std::int32_t offset = 0);
bool WriteDouble(UserAreaBytes& area, const RecordField& field, double value,
                 std::int32_t offset = 0);
// Cut to the field's room at a character boundary; a field of width 0 runs to the area's end
// and takes the whole text.
bool WriteStr(UserAreaBytes& area, const RecordField& field, const std::u16string& text,
              std::int32_t offset = 0);
