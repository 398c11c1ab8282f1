// Hatching a large room: the pattern lines of a 200-segment room filled with about 2,000 lines,
// continuous and dashed, and the plotter strokes made from that fill.
#include "model/CCompositeElement.h"
#include "model/HatchPattern.h"
#include "model/HatchStrokes.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

class BenchHatch : public CCompositeElement {
public:
    BenchHatch() : CCompositeElement(ElementType::Hatch) {}
};

// A 200-sided room 2,000 units across whose corners alternate in and out, so that fill lines
// are cut into several pieces near the wall.
CGeomRegion Room() {
    std::vector<GeomPoint> corners;
    for (int i = 0; i < 200; ++i) {
        const double angle = 2.0 * Pi * i / 200;
        const double radius = 1000.0 + (i % 2 == 0 ? 15.0 : -15.0);
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    CGeomRegion region;
    region.SetPolygon(static_cast<int>(corners.size()), corners.data());
    return region;
}

// Lines one unit apart at 30 degrees: about 2,000 cross the room.
HatchLineFamily Family(double blank, double solid) {
    HatchLineFamily family;
    family.Blank = blank;
    family.Solid = solid;
    family.Angle = 30.0 * Pi / 180.0;
    family.PitchY = 1.0;
    return family;
}

void Generate(benchmark::State& state, const HatchLineFamily& family) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    const CGeomRegion room = Room();
    std::size_t children = 0;
    for (auto _ : state) {
        BenchHatch hatch;
        benchmark::DoNotOptimize(HatchPattern::GenerateLines(hatch, {&family, 1}, room, {0, 0}));
        children = static_cast<std::size_t>(hatch.GetChildCount());
    }
    state.counters["children"] = static_cast<double>(children);
}

void BM_HatchLines200Segments(benchmark::State& state) {
    Generate(state, Family(-1.0, 0.0));
}
BENCHMARK(BM_HatchLines200Segments)->Unit(benchmark::kMillisecond);

void BM_HatchDashes200Segments(benchmark::State& state) {
    Generate(state, Family(10.0, 30.0));
}
BENCHMARK(BM_HatchDashes200Segments)->Unit(benchmark::kMillisecond);

void BM_HatchStrokes200Segments(benchmark::State& state) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    BenchHatch hatch;
    const HatchLineFamily family = Family(-1.0, 0.0);
    HatchPattern::GenerateLines(hatch, {&family, 1}, Room(), {0, 0});
    ElementList strokes;
    for (auto _ : state)
        benchmark::DoNotOptimize(HatchStrokes::MakeStrokes(hatch, strokes, 0.0, 0));
    state.counters["strokes"] = static_cast<double>(strokes.size());
}
BENCHMARK(BM_HatchStrokes200Segments)->Unit(benchmark::kMillisecond);

} // namespace
