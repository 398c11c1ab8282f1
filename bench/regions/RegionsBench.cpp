// Room measuring and snapping on large inputs: a closed region built from a 500-element
// boundary of overshooting lines and its area, and SnapPoint in a drawing of 100k elements.
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

// The edges of a 500-sided wavy room, each line reaching a little beyond both corners.
std::vector<std::unique_ptr<CDrawElement>> WavyRoom(int sides) {
    std::vector<GeomPoint> corners;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * Pi * i / sides;
        const double radius = 100.0 + (i % 2 == 0 ? 3.0 : -3.0);
        corners.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    std::vector<std::unique_ptr<CDrawElement>> lines;
    for (int i = 0; i < sides; ++i) {
        const GeomPoint a = corners[static_cast<size_t>(i)];
        const GeomPoint b = corners[static_cast<size_t>((i + 1) % sides)];
        const double dx = (b.x - a.x) * 0.05, dy = (b.y - a.y) * 0.05;
        lines.push_back(std::make_unique<CLineElement>(a.x - dx, a.y - dy, b.x + dx, b.y + dy));
    }
    return lines;
}

void BM_RegionAreaFrom500Elements(benchmark::State& state) {
    CDrawSettings settings;
    DrawSettingsScope scope(&settings);
    const auto room = WavyRoom(500);
    std::vector<const CDrawElement*> pointers;
    for (const auto& line : room)
        pointers.push_back(line.get());
    for (auto _ : state) {
        CGeomRegion region;
        if (!region.SetElements(static_cast<int>(pointers.size()), pointers.data()))
            state.SkipWithError("the room did not close");
        benchmark::DoNotOptimize(region.GetArea());
    }
}
BENCHMARK(BM_RegionAreaFrom500Elements)->Unit(benchmark::kMillisecond);

void BM_SnapPointIn100kElements(benchmark::State& state) {
    CDrawSettings settings;
    settings.m_ClientRect = {0, 0, 1000, 700};
    settings.m_ViewArea = {0.0, 0.0, 1000.0, 700.0};
    DrawSettingsScope scope(&settings);
    CDrawDatabase db;
    // A 500 x 200 grid of short crossing strokes.
    for (int i = 0; i < 100000; ++i) {
        const double x = (i % 500) * 2.0, y = (i / 500) * 3.5;
        if (i % 2 == 0)
            db.AddElement(std::make_unique<CLineElement>(x, y, x + 3.0, y + 1.0));
        else
            db.AddElement(std::make_unique<CLineElement>(x, y + 1.0, x + 3.0, y));
    }
    double x = 0.0, y = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(db.SnapPoint(1, 501.3, 350.2, &x, &y));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SnapPointIn100kElements)->Unit(benchmark::kMillisecond);

} // namespace
