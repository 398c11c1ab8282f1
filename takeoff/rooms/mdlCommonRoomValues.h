// The room-name length rule of the room dialogs and the loading of the current-room values from
// an existing room's record.
#pragma once

#include <cstdint>
#include <string>

namespace mdlCommon {
struct FigureRecord;

// The longest room name in code-page 932 bytes (a double-byte character counts two).
inline constexpr std::size_t MaxRoomNameBytes = 24;

// True when nMode is not 0, or when the name takes at most 24 bytes in code page 932.
bool IsRoomNameLengthOk(std::int16_t nMode, const std::u16string& sName);

// Copies the record's room header into CurrentRoomValues: record number, category, storey
// (empty for the area marks "ZZ" and "GG", in any letter case), room number, name, place,
// count, area, perimeter and skirting height, and the two formulas of slot 0. The ceiling
// height and the area kind are not copied. A record without slot 0 leaves the formulas alone.
void SetCurrentRoomFromRecord(const FigureRecord& record);

} // namespace mdlCommon
