// Speed of the closed-region measures on large boundaries: area, centroid and point containment
// of a 10,000-segment ring, the size of a finely traced or sampled room outline.
#include "geometry/CGeomRegion.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

// A wavy closed ring of n vertices around the origin: smooth enough that a straight line
// crosses it only a few times, as a room outline would be, and large enough that no two
// neighbouring edges are collinear within the point tolerance, so every vertex stays.
std::vector<GeomPoint> WavyRing(int n) {
    std::vector<GeomPoint> points;
    points.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * Pi * k / n;
        const double r = 10000.0 + 1000.0 * std::sin(7 * angle);
        points.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return points;
}

CGeomRegion MakeRegion(int n) {
    const std::vector<GeomPoint> points = WavyRing(n);
    CGeomRegion region;
    region.SetPolygon(n, points.data());
    return region;
}

void BM_RegionBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<GeomPoint> points = WavyRing(n);
    for (auto _ : state) {
        CGeomRegion region;
        benchmark::DoNotOptimize(region.SetPolygon(n, points.data()));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RegionArea(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeomRegion region = MakeRegion(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(region.GetArea());
    state.counters["segments"] = region.GetSegmentCount();
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RegionCentroid(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeomRegion region = MakeRegion(n);
    double x = 0.0, y = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(region.GetCentroid(&x, &y));
        benchmark::DoNotOptimize(x);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_RegionContainsPoint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const CGeomRegion region = MakeRegion(n);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-12000.0, 12000.0);
    std::vector<GeomPoint> probes(64);
    for (GeomPoint& p : probes)
        p = {coordinate(random), coordinate(random)};
    size_t next = 0;
    for (auto _ : state) {
        const GeomPoint& p = probes[next++ % probes.size()];
        benchmark::DoNotOptimize(region.ContainsPoint(p.x, p.y));
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_RegionBuild)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RegionArea)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RegionCentroid)->Arg(1000)->Arg(10000);
BENCHMARK(BM_RegionContainsPoint)->Arg(1000)->Arg(10000);
