// The catalogue lookups of the takeoff and the display defaults of new member items.
#include "core/mdlGatherCommonCatalog.h"

#include "core/CatalogFields.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonSettings.h"

#include "platform/runtime/Runtime.h"

#include <cmath>

namespace mdlGatherCommon {

namespace {

// Changes only the letters a to z; every other character, full-width letters included, stays as it
// is.
std::u16string Upper(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'a' && c <= u'z') {
            c = static_cast<char16_t>(c - u'a' + u'A');
        }
    }
    return text;
}

using catalogfields::Field;
using catalogfields::ForEachRow;

// True at the first row of that kind whose field 1 is the part code exactly.
bool IsCategoryPartCode(char16_t kind, const std::u16string& partCode) {
    bool found = false;
    // The callback returns true to go on to the next row and false to stop, as in the other scans
    // here. The code field is not trimmed, so a padded code does not match.
    ForEachRow([&](std::u16string_view row) {
        if (row.front() != kind) {
            return true;
        }
        const auto code = Field(row, 1);
        found = code && *code == partCode;
        return !found;
    });
    return found;
}

// Only the catalogue field is trimmed; the code passed in must already be free of outer blanks,
// and letter case counts.
bool TrimmedEquals(std::u16string_view field, const std::u16string& code) {
    return runtime::Trim(field) == code;
}

// Where the attributes of a part category lie in the drawing settings area; 0 where the value
// from the drawing-wide steps stays.
struct CategoryAttributes {
    char16_t Kind;
    std::int32_t Color;
    std::int32_t PlanLineType, PlanLineWidth, PlanDensity;
    std::int32_t ElevationLineType, ElevationLineWidth, ElevationDensity;
};
// Every category has a colour and a line width position for both modes. A plan density exists only
// for floor and ceiling, an elevation density only for wall, so the others keep the drawing-wide
// density.
constexpr CategoryAttributes kCategories[] = {
    {u'E', 278, 280, 282, 0, 0, 282, 284}, // wall
    {u'G', 268, 270, 272, 0, 274, 276, 0}, // skirting
    {u'I', 254, 0, 266, 256, 264, 266, 0}, // floor
    {u'J', 292, 0, 304, 294, 302, 304, 0}, // ceiling
    {u'K', 306, 308, 310, 0, 312, 314, 0}, // cornice
};

// The pointer refers to the constant table and stays valid; a row kind outside the table gives
// nullptr.
const CategoryAttributes* CategoryOf(char16_t kind) {
    for (const CategoryAttributes& c : kCategories) {
        if (c.Kind == kind) {
            return &c;
        }
    }
    return nullptr;
}

} // namespace

// Takes the mode of the current drawing; the overload below lets a caller ask for a given mode.
std::int16_t GetFinishMeasureMode(const std::u16string& partCode, const std::u16string& finishCode,
                                  bool& volume, std::u16string& unit) {
    return GetFinishMeasureMode(partCode, finishCode, volume, unit, mdlCommon::GetDrawingMode());
}

// The first usable "B" row of the two codes decides. Without one the answer is area, no volume,
// and `unit` keeps what the caller put there. The part field is trimmed before comparing, the
// finish field is compared as it stands.
std::int16_t GetFinishMeasureMode(const std::u16string& partCode, const std::u16string& finishCode,
                                  bool& volume, std::u16string& unit, std::int16_t drawingMode) {
    volume = false;
    std::int16_t kind = MeasureArea;
    ForEachRow([&](std::u16string_view row) {
        if (row.front() != u'B') {
            return true;
        }
        const auto part = Field(row, 1);
        const auto finish = Field(row, 2);
        if (!part || !finish || !TrimmedEquals(*part, partCode) || *finish != finishCode) {
            return true;
        }
        const auto unitField = Field(row, 6);
        const auto codeField = Field(row, 7);
        if (!unitField || !codeField) {
            return true; // a row too short to say: passed over
        }
        // An empty kind code means length and ends the scan at once, so `volume` stays false and
        // `unit` is not written even if the row has a unit.
        if (codeField->empty()) {
            kind = MeasureLength;
            return false;
        }
        const auto code = runtime::CInt(*codeField);
        if (!code) {
            return true; // a kind code that is no whole number: passed over
        }
        const bool elevation = drawingMode != 0;
        const bool m3 = *unitField == u"m3";
        // Codes 2 and 3 mirror each other: what is an area in plan is a length in elevation for
        // code 2, and the reverse for 3. Codes outside 1 to 4 count as area.
        switch (code.Value()) {
        case 1:
            kind = MeasureLength;
            break;
        case 2:
            kind = elevation ? MeasureLength : MeasureArea;
            break;
        case 3:
            kind = elevation ? MeasureArea : MeasureLength;
            break;
        case 4:
            // Code 4 is a count, except for a floor part in m3, which is measured like code 2. The
            // check runs a second catalogue scan inside this one.
            if (m3 && IsFloorPartCode(partCode)) {
                kind = elevation ? MeasureLength : MeasureArea;
            } else {
                kind = MeasureCount;
            }
            break;
        default:
            kind = MeasureArea;
            break;
        }
        // A count is never a volume: m3 with code 1 gives length and volume, while m3 with code 4
        // gives volume only for a floor part.
        volume = m3 && (code.Value() != 4 || IsFloorPartCode(partCode));
        unit = std::u16string(*unitField);
        return false;
    });
    return kind;
}

// Reads the "A" rows directly and ignores the case of a to z on both sides: the row "A", "w1",
// "Wall" answers "Wall" for "W1". No matching row gives an empty name.
std::u16string PartName(const std::u16string& partCode) {
    const std::u16string code = Upper(partCode);
    for (const std::u16string& line : mdlCommon::g_sCatalogRows) {
        if (line.empty() || line[0] != u'A') {
            continue;
        }
        const auto t1 = line.find(u'\t');
        if (t1 == std::u16string::npos) {
            continue;
        }
        const auto t2 = line.find(u'\t', t1 + 1);
        // Without a second tab the code runs to the end of the row; the subtraction must not be
        // done with npos.
        const std::u16string field1 =
            line.substr(t1 + 1, t2 == std::u16string::npos ? std::u16string::npos : t2 - t1 - 1);
        if (Upper(field1) != code) {
            continue;
        }
        // A matching row without a name field ends the search with an empty name; later rows of
        // the same code are not tried.
        if (t2 == std::u16string::npos) {
            return {};
        }
        const auto t3 = line.find(u'\t', t2 + 1);
        return line.substr(t2 + 1, t3 == std::u16string::npos ? std::u16string::npos : t3 - t2 - 1);
    }
    return {};
}

bool IsWallPartCode(const std::u16string& partCode) {
    return IsCategoryPartCode(u'E', partCode);
}

bool IsFloorPartCode(const std::u16string& partCode) {
    return IsCategoryPartCode(u'I', partCode);
}

bool IsCeilingPartCode(const std::u16string& partCode) {
    return IsCategoryPartCode(u'J', partCode);
}

// A first pass looks for the part alone and a second for the pair in one row. Both fields are
// trimmed here, unlike in GetFinishMeasureMode, which trims only the part field.
bool ExistsFinishRow(const std::u16string& partCode, const std::u16string& finishCode) {
    bool partFound = false;
    ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'B') {
            const auto part = Field(row, 1);
            partFound = part && TrimmedEquals(*part, partCode);
        }
        return !partFound;
    });
    if (!partFound) {
        return false;
    }
    bool found = false;
    ForEachRow([&](std::u16string_view row) {
        if (row.front() == u'B') {
            const auto part = Field(row, 1);
            const auto finish = Field(row, 2);
            found = part && finish && TrimmedEquals(*part, partCode) &&
                    TrimmedEquals(*finish, finishCode);
        }
        return !found;
    });
    return found;
}

// Works in layers: drawing-wide values first, then those of the part's category over them. Hatch
// name, density and angle are always reset, but `markShape` is written only for a count and
// `lineType` and `lineWidth` not for every kind, so callers should pass initialised variables.
void GetNewItemDefaults(std::int16_t kind, const std::u16string& partCode, std::int16_t& color,
                        std::int16_t& lineType, std::int16_t& lineWidth, std::u16string& hatchName,
                        std::u16string& density, double& angle, std::int16_t& markShape) {
    DocumentControl* doc = CurrentDocument();
    const UserAreaBytes area = doc == nullptr ? UserAreaBytes{} : doc->ReadDrawingArea();
    hatchName.clear();
    density.clear();
    angle = 0.0;
    switch (kind) {
    case MeasureArea:
        color = area.GetInt(4);
        lineType = 0;
        lineWidth = 0;
        break;
    case MeasureLength:
        color = area.GetInt(2);
        lineWidth = area.GetInt(22);
        break;
    case MeasureCount:
        color = area.GetInt(682);
        lineType = 0;
        lineWidth = 0;
        markShape = area.GetInt(680);
        return; // a count item has no hatch
    default:
        break;
    }
    hatchName = area.GetStr(154);
    angle = area.GetDouble(138);
    density = area.GetStr(146);
    lineType = 0;
    // A zero at this position switches the category step off, and the drawing-wide values read so
    // far are the answer.
    if (area.GetInt(252) == 0) {
        return;
    }
    // Catalogue order decides, not table order: if a part code stands in rows of two categories,
    // the earlier row wins. The code must match exactly, without trimming.
    const CategoryAttributes* category = nullptr;
    ForEachRow([&](std::u16string_view row) {
        const CategoryAttributes* c = CategoryOf(row.front());
        if (c == nullptr) {
            return true;
        }
        const auto code = Field(row, 1);
        if (code && *code == partCode) {
            category = c;
        }
        return category == nullptr;
    });
    if (category == nullptr) {
        return;
    }
    const bool elevation = mdlCommon::GetDrawingMode() != 0;
    // A position of 0 leaves the earlier value. A wall in plan takes its type from 280 and width
    // from 282 and keeps the density read at 146; in elevation its type stays 0 and its density
    // comes from 284.
    const std::int32_t typeAt = elevation ? category->ElevationLineType : category->PlanLineType;
    const std::int32_t widthAt = elevation ? category->ElevationLineWidth : category->PlanLineWidth;
    const std::int32_t densityAt = elevation ? category->ElevationDensity : category->PlanDensity;
    color = area.GetInt(category->Color);
    if (typeAt != 0) {
        lineType = area.GetInt(typeAt);
    }
    if (widthAt != 0) {
        lineWidth = area.GetInt(widthAt);
    }
    if (densityAt != 0) {
        density = area.GetStr(densityAt);
    }
}

std::optional<std::u16string> GetHatchDensityWord(double hatchScale) {
    DocumentControl* doc = CurrentDocument();
    // Without a document the scale is 0, which the function below answers with no word.
    const double scale =
        doc == nullptr ? 0.0 : ReadDouble(doc->ReadDrawingArea(), DrawingSettingsArea::Scale);
    return HatchDensityWordForScale(hatchScale, scale);
}

std::optional<std::u16string> HatchDensityWordForScale(double hatchScale, double drawingScale) {
    if (drawingScale == 0.0) {
        return std::nullopt;
    }
    // A tiny drawing scale can still overflow the quotient, and a NaN input passes the zero test,
    // hence the finite check after it.
    const double ratio = hatchScale / drawingScale;
    if (!std::isfinite(ratio)) {
        return std::nullopt;
    }
    // The word belongs to the nearest of the ratios 0.3, 0.5 and 0.1. Hatch scale 30 at drawing
    // scale 100 gives 0.3 and the middle word; 15 gives 0.15, nearest to 0.1; a ratio far above
    // 0.5 still takes the word of 0.5.
    const double d1 = std::fabs(ratio - 0.3);
    const double d2 = std::fabs(ratio - 0.5);
    const double d3 = std::fabs(ratio - 0.1);
    if (d1 < d2) {
        return d1 < d3 ? u"普通" : u"細かい";
    }
    return d2 < d3 ? u"粗い" : u"細かい";
}

} // namespace mdlGatherCommon
