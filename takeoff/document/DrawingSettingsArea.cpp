// The drawing settings area's layout and its single-setting readers.
#include "document/DrawingSettingsArea.h"

#include "document/DocumentControl.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <array>
#include <string>

namespace DrawingSettingsArea {

namespace {

// Lays out the drawing settings area as one compile-time table of fields and turns single stored
// settings into values for drawing and formulas. The small builders below fill in kind and width,
// so a table entry needs just a name and a position (plus a width for text). The readers fetch the
// current document's area through CurrentDocument, read one field, and fall back to a fixed value
// when there is no document. FormatDecimal and FormulaDecimal share the patterns of
// GetDecimalFormat and differ in what they return when it has none.
constexpr RecordField I(const char* name, std::int32_t position) {
    return {name, position, FieldKind::Int, 2};
}
constexpr RecordField S(const char* name, std::int32_t position, std::int32_t width) {
    return {name, position, FieldKind::Str, width};
}
constexpr RecordField D(const char* name, std::int32_t position) {
    return {name, position, FieldKind::Double, 8};
}

// Entries stand in ascending position, and a field must end at or before the next one's start:
// FormulaTextFont at 320 is 64 wide, so FormulaTextFrame starts at 384. Some byte ranges belong to
// no entry, such as 42 to 47 between Scale and BackupInterval. CatalogRows has width 0 because its
// length is open, so it has to stay last.
constexpr std::array kFields{
    RoomLineColor, LengthLineColor, AreaColor, BackColor, RubberColor, CursorColor, SelectColor,
    RoomLineType, LengthLineType, I("Carried18", 18), RoomLineWidth, LengthLineWidth,
    I("Carried24", 24), AreaDecimals, AreaTermDecimals, LengthDecimals, LengthTermDecimals, Scale,
    BackupInterval, ConstructionName, DrawingName, StoreyHeight, HatchAngle, HatchDensity,
    HatchPattern, Memo, DrawingMode, AttributeScheme,
    // Attributes by part category.
    I("FloorColor", 254), FloorPlanDensity, I("FloorElevationLineType", 264),
    I("FloorLineWidth", 266), I("SkirtingColor", 268), I("SkirtingPlanLineType", 270),
    I("SkirtingPlanLineWidth", 272), I("SkirtingElevationLineType", 274),
    I("SkirtingElevationLineWidth", 276), I("WallColor", 278), I("WallPlanLineType", 280),
    I("WallLineWidth", 282), S("WallElevationDensity", 284, 8), I("CeilingColor", 292),
    S("CeilingPlanDensity", 294, 8), I("CeilingElevationLineType", 302), I("CeilingLineWidth", 304),
    I("CorniceColor", 306), I("CornicePlanLineType", 308), I("CornicePlanLineWidth", 310),
    I("CorniceElevationLineType", 312), I("CorniceElevationLineWidth", 314),
    // Formula texts.
    I("FormulaTextShown", 316), I("FormulaTextHeight", 318), FormulaTextFont,
    I("FormulaTextFrame", 384),
    // Composite members with hatching.
    I("PillarColor", 386), S("PillarDensity", 388, 8), I("BeamColor", 396),
    S("BeamDensity", 398, 8), I("OpenColor", 406), S("OpenDensity", 408, 8), I("BalconyColor", 416),
    S("BalconyDensity", 418, 8), I("RoofColor", 426), S("RoofDensity", 428, 8),
    S("PillarPattern", 436, 32), S("BeamPattern", 468, 32), S("OpenPattern", 500, 32),
    S("BalconyPattern", 532, 32), S("RoofPattern", 564, 32), I("HatchFrameWidth", 596),
    // Composite members drawn as lines.
    I("RailColor", 598), I("RailLineType", 600), I("RailLineWidth", 602), I("ParapetColor", 604),
    I("ParapetLineType", 606), I("ParapetLineWidth", 608),
    // Display settings.
    RoomNameTextHeight, RoomNameFont, I("CheckColor", 676), I("ReferenceColor", 678),
    LocationMarkKind, I("LocationMarkColor", 682), I("FittingTextColor", 684),
    I("FittingTextHeight", 686), I("LocationMarkSize", 688), I("SumLengthFormulas", 700),
    SelectAperture, RotationAngle, D("RotationCentreX", 712), D("RotationCentreY", 720),
    CatalogRowCount, CatalogRows};

} // namespace

// The span points at a table with static storage, so callers may keep it.
std::span<const RecordField> Fields() {
    return kFields;
}

std::optional<RecordField> FieldAt(std::int32_t position) {
    // Only an exact start matches: 256 finds FloorPlanDensity, while 257, inside its eight bytes,
    // finds nothing.
    const auto it = std::find_if(kFields.begin(), kFields.end(),
                                 [&](const RecordField& f) { return f.Position == position; });
    if (it == kFields.end()) {
        return std::nullopt;
    }
    return *it;
}

} // namespace DrawingSettingsArea

namespace mdlCommon {

double GetHatchDensityFactor(const std::u16string& density) {
    const std::u16string text = runtime::UCase(density);
    if (text == u"普通") {
        return 0.3;
    }
    if (text == u"粗い") {
        return 0.5;
    }
    if (text == u"細かい") {
        return 0.1;
    }
    // The numeric test comes first so that CDbl is not handed a word it cannot convert. A number
    // other than zero, say "2", falls through to 1.0 just as an unknown word does.
    if (runtime::IsNumeric(text) && runtime::CDbl(text).Value() == 0.0) {
        return 0.3;
    }
    return 1.0;
}

// The empty result doubles as the sign for "no pattern", which FormatDecimal and FormulaDecimal
// test before they call Format.
std::u16string GetDecimalFormat(std::int16_t decimals) {
    switch (decimals) {
    case 2:
        return u"0.00";
    case 3:
        return u"0.000";
    case 4:
        return u"0.0000";
    default:
        return {};
    }
}

std::u16string FormatDecimal(double value, std::int16_t decimals) {
    const std::u16string pattern = GetDecimalFormat(decimals);
    return pattern.empty() ? std::u16string{} : runtime::Format(value, pattern);
}

// Starts from CStr's general form and rewrites it only if it holds an exponent. The digits are
// collected without sign and point, the point is placed anew from the exponent, and the sign goes
// back on last.
std::u16string FormulaNumber(double value) {
    const std::u16string general = runtime::CStr(value);
    const std::size_t e = general.find(u'E');
    if (e == std::u16string::npos) {
        return general;
    }
    // "d.ddddE±xx": the significant digits moved by the exponent.
    const bool negative = general.front() == u'-';
    std::u16string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (general[i] != u'.') {
            digits += general[i];
        }
    }
    // The part after the E keeps its sign, which stoi accepts: "+20" gives 20 and "-05" gives -5.
    const int exponent = std::stoi(std::string(general.begin() + static_cast<std::ptrdiff_t>(e) + 1,
                                               general.end()));
    std::u16string text;
    if (exponent < 0) {
        // "5E-05" has digits "5" and exponent -5, so four zeros follow the point: 0.00005.
        text = u"0." + std::u16string(static_cast<std::size_t>(-exponent - 1), u'0') + digits;
    } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
        // No digits are left for a fraction, so zeros fill up the whole number: "1.5E+15" has
        // digits "15" and needs 16 places, hence 14 zeros.
        text = digits + std::u16string(static_cast<std::size_t>(exponent) + 1 - digits.size(), u'0');
    } else {
        // The point falls inside the digits, after exponent + 1 of them: digits "12345" with
        // exponent 2 give 123.45.
        text = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + u"." +
               digits.substr(static_cast<std::size_t>(exponent) + 1);
    }
    return negative ? u"-" + text : text;
}

std::u16string FormulaDecimal(double value, std::int16_t decimals) {
    const std::u16string pattern = GetDecimalFormat(decimals);
    return pattern.empty() ? FormulaNumber(value) : runtime::Format(value, pattern);
}

std::u16string LocationMarkPartName(std::int16_t kind) {
    switch (kind) {
    case 1:
        return u"CIRCLE";
    case 2:
        return u"DBLCIRCLE";
    case 3:
        return u"SOLIDCIRCLE";
    case 4:
        return u"TRIANGLE";
    case 5:
        return u"SOLIDTRIANGLE";
    case 6:
        return u"CROSS";
    case 7:
        return u"RECT";
    case 8:
        return u"SOLIDRECT";
    // Kind 9 has no case of its own and takes the default mark, as 0 does.
    case 10:
        return u"DIAMOND";
    default:
        return u"CHECK";
    }
}

std::int16_t GetDrawingMode() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return 0;
    }
    // Folds whatever is stored into 0 or 1, so callers need not handle other values.
    return ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::DrawingMode) == 1 ? 1 : 0;
}

std::int16_t GetDecimals(const RecordField& field) {
    DocumentControl* doc = CurrentDocument();
    // The stored count is passed on unchecked; one outside 2 to 4 has no pattern in
    // GetDecimalFormat.
    return doc == nullptr ? 2 : ReadInt(doc->ReadDrawingArea(), field);
}

std::u16string GetLocationMarkPartName() {
    DocumentControl* doc = CurrentDocument();
    const std::int16_t kind =
        doc == nullptr ? 0 : ReadInt(doc->ReadDrawingArea(), DrawingSettingsArea::LocationMarkKind);
    // Without a document the kind is 0, which ends in the default "CHECK".
    return LocationMarkPartName(kind);
}

} // namespace mdlCommon
