// The drawing-level settings: typed values at fixed byte positions of the drawing's own
// user-data area (colours, line attributes, decimals, scale, basic information, hatch and
// text settings, attributes by part category, the stored catalogue), and the small routines
// that read single settings.
#pragma once

#include "document/RecordLayout.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace DrawingSettingsArea {

// Positions the program's routines name; the full list is Fields().
inline constexpr RecordField RoomLineColor{"RoomLineColor", 0, FieldKind::Int, 2};
inline constexpr RecordField LengthLineColor{"LengthLineColor", 2, FieldKind::Int, 2};
inline constexpr RecordField AreaColor{"AreaColor", 4, FieldKind::Int, 2};
inline constexpr RecordField BackColor{"BackColor", 6, FieldKind::Int, 2};
inline constexpr RecordField RubberColor{"RubberColor", 8, FieldKind::Int, 2};
inline constexpr RecordField CursorColor{"CursorColor", 10, FieldKind::Int, 2};
inline constexpr RecordField SelectColor{"SelectColor", 12, FieldKind::Int, 2};
inline constexpr RecordField RoomLineType{"RoomLineType", 14, FieldKind::Int, 2};
inline constexpr RecordField LengthLineType{"LengthLineType", 16, FieldKind::Int, 2};
inline constexpr RecordField RoomLineWidth{"RoomLineWidth", 20, FieldKind::Int, 2};
inline constexpr RecordField LengthLineWidth{"LengthLineWidth", 22, FieldKind::Int, 2};
inline constexpr RecordField AreaDecimals{"AreaDecimals", 26, FieldKind::Int, 2};
inline constexpr RecordField AreaTermDecimals{"AreaTermDecimals", 28, FieldKind::Int, 2};
inline constexpr RecordField LengthDecimals{"LengthDecimals", 30, FieldKind::Int, 2};
inline constexpr RecordField LengthTermDecimals{"LengthTermDecimals", 32, FieldKind::Int, 2};
inline constexpr RecordField Scale{"Scale", 34, FieldKind::Double, 8};
inline constexpr RecordField BackupInterval{"BackupInterval", 48, FieldKind::Int, 2};
inline constexpr RecordField ConstructionName{"ConstructionName", 50, FieldKind::Str, 40};
inline constexpr RecordField DrawingName{"DrawingName", 90, FieldKind::Str, 40};
inline constexpr RecordField StoreyHeight{"StoreyHeight", 130, FieldKind::Double, 8};
inline constexpr RecordField HatchAngle{"HatchAngle", 138, FieldKind::Double, 8};
inline constexpr RecordField HatchDensity{"HatchDensity", 146, FieldKind::Str, 8};
inline constexpr RecordField HatchPattern{"HatchPattern", 154, FieldKind::Str, 10};
inline constexpr RecordField Memo{"Memo", 164, FieldKind::Str, 86};
inline constexpr RecordField DrawingMode{"DrawingMode", 250, FieldKind::Int, 2};
inline constexpr RecordField AttributeScheme{"AttributeScheme", 252, FieldKind::Int, 2};
inline constexpr RecordField FloorPlanDensity{"FloorPlanDensity", 256, FieldKind::Str, 8};
inline constexpr RecordField FormulaTextFont{"FormulaTextFont", 320, FieldKind::Str, 64};
inline constexpr RecordField RoomNameTextHeight{"RoomNameTextHeight", 610, FieldKind::Int, 2};
inline constexpr RecordField RoomNameFont{"RoomNameFont", 612, FieldKind::Str, 64};
inline constexpr RecordField LocationMarkKind{"LocationMarkKind", 680, FieldKind::Int, 2};
inline constexpr RecordField SelectAperture{"SelectAperture", 702, FieldKind::Int, 2};
inline constexpr RecordField RotationAngle{"RotationAngle", 704, FieldKind::Double, 8};
inline constexpr RecordField CatalogRowCount{"CatalogRowCount", 800, FieldKind::Long, 4};
// The rows follow one another, each right after the previous one's NUL.
inline constexpr RecordField CatalogRows{"CatalogRows", 804, FieldKind::Str, 0};

// Every field of the area in position order, with its kind and width.
std::span<const RecordField> Fields();
// The field at a position; none when no field starts there.
std::optional<RecordField> FieldAt(std::int32_t position);

} // namespace DrawingSettingsArea

namespace mdlCommon {

// "普通" 0.3, "粗い" 0.5, "細かい" 0.1, a number whose value is 0 gives 0.3, anything else 1.0.
double GetHatchDensityFactor(const std::u16string& density);
// "0.00", "0.000", "0.0000" for 2, 3, 4 decimals; empty for any other count.
std::u16string GetDecimalFormat(std::int16_t decimals);
// The value with that many decimals; empty for a count other than 2, 3 or 4.
std::u16string FormatDecimal(double value, std::int16_t decimals);
// A number as a formula term: the general form (at most 15 significant digits, no trailing
// zeros, a whole number without a point) but always in plain decimal digits, never in
// exponent form, which the formula evaluator cannot read ("5E-05" is split at its minus sign,
// "1E+20" at its plus): 0.00005 and 100000000000000000000. Not finite gives the empty text.
std::u16string FormulaNumber(double value);
// The value with the pattern of that many decimals (2, 3 or 4); for any other count the
// formula's general form of FormulaNumber.
std::u16string FormulaDecimal(double value, std::int16_t decimals);
// The mark part of a location mark kind (1 "CIRCLE" ... 10 "DIAMOND", else "CHECK").
std::u16string LocationMarkPartName(std::int16_t kind);
// Of the current control's area: 1 elevation, 0 plan (any other value).
std::int16_t GetDrawingMode();
// Of the current control's area: the decimals setting `field` (2 without a drawing).
std::int16_t GetDecimals(const RecordField& field);
std::u16string GetLocationMarkPartName();

} // namespace mdlCommon
