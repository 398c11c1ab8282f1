// Hatch pattern files: reading the line families of a named pattern, as the hatch scale turns
// them into drawing units, and making a hatch of them.
#include "formats/HatchPatternFile.h"

#include "draw/CDrawSettings.h"

#include "geometry/GeomTolerance.h"

#include "platform/ini/ProfileFile.h"
#include "platform/text/Cp932.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;
// The pattern file is read as through a value buffer of 128 characters.
constexpr std::size_t PatternValueBytes = 127;

// The current hatch selection's scale; none without a drawing state.
double CurrentHatchScale() {
    return CurrentDrawSettings ? CurrentDrawSettings->m_Hatch.m_Scale : 1.0;
}

// The decimal number at the start of a pattern value (the rest is ignored, no number reads as
// 0). False for a value that is not a finite number.
bool ParsePatternNumber(std::string_view text, double& value) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return false;
    if (result.ec != std::errc())
        value = 0.0;
    return std::isfinite(value);
}

} // namespace

int ReadPattern(const std::string& patternFile, const std::string& patternName,
                std::vector<HatchLineFamily>& families) {
    families.clear();
    ini::ProfileFile profile;
    if (!profile.Load(patternFile))
        return 0;
    auto value = [&](const std::string& key) {
        return cp932::TruncateBytes(profile.GetString(patternName, key), PatternValueBytes);
    };
    if (value("PatternCount").empty())
        return 0;
    const int count = profile.GetInt(patternName, "PatternCount", 0);
    if (count > HatchPattern::MaxFamilies)
        return 0;
    const double scale = CurrentHatchScale();
    for (int i = 1; i <= count; ++i) {
        const std::string suffix = std::to_string(i);
        double v[7] = {};
        const char* const names[7] = {"Blank",   "Solid",  "Angle", "OffsetX",
                                      "OffsetY", "PitchX", "PitchY"};
        for (int k = 0; k < 7; ++k) {
            const std::string text = value(names[k] + suffix);
            if (text.empty() || !ParsePatternNumber(text, v[k])) {
                families.clear();
                return 0;
            }
        }
        HatchLineFamily f;
        f.Blank = v[0] * scale;
        f.Solid = v[1] * scale;
        f.Angle = v[2] * DegreesToRadians;
        if (f.Angle < 0.0)
            f.Angle += GeomTwoPi;
        if (f.Angle > GeomTwoPi)
            f.Angle -= GeomTwoPi;
        f.OffsetX = v[3] * scale;
        f.OffsetY = v[4] * scale;
        f.PitchX = v[5] * scale;
        f.PitchY = v[6] * scale;
        families.push_back(f);
    }
    return 1;
}

namespace {

// A hatch that is refused because its pattern could not be read: the current attributes and no
// child, as a hatch whose fill failed.
std::unique_ptr<CHatchElement> UnreadPatternHatch() {
    auto hatch = std::make_unique<CHatchElement>();
    hatch->SetValid(false);
    return hatch;
}

} // namespace

std::unique_ptr<CHatchElement> MakePatternHatch(std::span<const CDrawElement* const> boundary,
                                                const std::string& patternFile,
                                                const std::string& patternName, GeomPoint base) {
    std::vector<HatchLineFamily> families;
    if (!ReadPattern(patternFile, patternName, families)) {
        return UnreadPatternHatch();
    }
    return std::make_unique<CHatchElement>(boundary, families, base);
}

std::unique_ptr<CHatchElement> MakePatternHatch(std::span<const GeomPoint> polygon,
                                                const std::string& patternFile,
                                                const std::string& patternName, GeomPoint base) {
    std::vector<HatchLineFamily> families;
    if (!ReadPattern(patternFile, patternName, families)) {
        return UnreadPatternHatch();
    }
    return std::make_unique<CHatchElement>(polygon, families, base);
}
