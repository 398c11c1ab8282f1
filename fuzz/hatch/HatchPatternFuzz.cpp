// Hatch pattern files are outside input: any bytes must read as a pattern or be refused, and
// the families read must lay their lines over an area within the generation budgets. The
// pattern "Fuzz" and the first section of the file are read, each laid over a square with a
// square hole (a ring reaching the hole through a narrow slit).
#include "draw/CDrawSettings.h"
#include "formats/HatchPatternFile.h"
#include "model/CCompositeElement.h"
#include "model/HatchPattern.h"

#include "geometry/CGeomRegion.h"
#include "platform/ini/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class FuzzHatch : public CCompositeElement {
public:
    FuzzHatch() : CCompositeElement(ElementType::Hatch) {}
};

const CGeomRegion& SquareWithHole() {
    static const CGeomRegion region = [] {
        const GeomPoint ring[] = {{0, 0},   {100, 0}, {100, 100}, {0, 100}, {0, 51},  {30, 51},
                                  {30, 70}, {70, 70}, {70, 30},   {30, 30}, {30, 49}, {0, 49}};
        CGeomRegion r;
        if (!r.SetPolygon(static_cast<int>(std::size(ring)), ring))
            std::abort();
        return r;
    }();
    return region;
}

void ReadAndLay(const ini::ProfileFile& profile, const std::string& name) {
    std::vector<HatchLineFamily> families;
    if (!ReadPattern(profile, name, families)) {
        if (!families.empty())
            std::abort(); // a refused pattern hands back no family
        return;
    }
    if (families.size() > static_cast<std::size_t>(HatchPattern::MaxFamilies))
        std::abort();
    FuzzHatch hatch;
    HatchPattern::GenerateLines(hatch, families, SquareWithHole(), GeomPoint{12.5, -7.25});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    const ini::ProfileFile profile(std::string(reinterpret_cast<const char*>(data), size));
    ReadAndLay(profile, "Fuzz");
    const std::vector<std::string> sections = profile.GetSectionNames();
    if (!sections.empty())
        ReadAndLay(profile, sections.front());
    return 0;
}
