// The master catalogue lookups of the takeoff: how a finish is measured (area, length, count,
// and whether it is a volume item), which category a part code belongs to, whether the
// catalogue still offers a finish, the display attributes a new member item gets from the
// drawing settings, and the density word of a hatch scale.
//
// The lookups read the catalogue rows in memory (mdlCommon::g_sCatalogRows) and change nothing.
// A row too short for a field a lookup reads, and a "B" row whose kind code is not a whole
// number, are passed over as if they were not there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mdlGatherCommon {

// Measurement kinds.
inline constexpr std::int16_t MeasureArea = 0;
inline constexpr std::int16_t MeasureLength = 1;
inline constexpr std::int16_t MeasureCount = 2;

// The kind of the first "B" row whose trimmed field 1 is the part code and whose field 2 is the
// finish code, for the current drawing mode (plan or elevation). `volume` is set for a volume
// ("m3") item; `unit` receives the row's unit unless its kind field is empty. No row: area.
std::int16_t GetFinishMeasureMode(const std::u16string& partCode, const std::u16string& finishCode,
                                  bool& volume, std::u16string& unit);
// The same with the drawing mode given (0 plan, other elevation).
std::int16_t GetFinishMeasureMode(const std::u16string& partCode, const std::u16string& finishCode,
                                  bool& volume, std::u16string& unit, std::int16_t drawingMode);

// The name of the part (field 2 of its "A" row, its code in field 1 in any case); empty when
// the catalogue has no such part.
std::u16string PartName(const std::u16string& partCode);

// An "E" (wall), "I" (floor) or "J" (ceiling) row carries the part code exactly in field 1.
bool IsWallPartCode(const std::u16string& partCode);
bool IsFloorPartCode(const std::u16string& partCode);
bool IsCeilingPartCode(const std::u16string& partCode);
// A "B" row carries both codes (fields trimmed).
bool ExistsFinishRow(const std::u16string& partCode, const std::u16string& finishCode);

// The display attributes of a new item of that kind and part from the current drawing's
// settings area. The mark shape is written for count items only.
void GetNewItemDefaults(std::int16_t kind, const std::u16string& partCode, std::int16_t& color,
                        std::int16_t& lineType, std::int16_t& lineWidth, std::u16string& hatchName,
                        std::u16string& density, double& angle, std::int16_t& markShape);

// The density word ("普通" 0.3, "粗い" 0.5, "細かい" 0.1) nearest to the hatch scale divided by
// the drawing scale; a tie of 0.3 and 0.5 gives "粗い", any tie with 0.1 "細かい". None when
// the drawing scale is 0 (or not a number), as the ratio cannot be taken.
std::optional<std::u16string> GetHatchDensityWord(double hatchScale);
// The same for a given drawing scale.
std::optional<std::u16string> HatchDensityWordForScale(double hatchScale, double drawingScale);

} // namespace mdlGatherCommon
