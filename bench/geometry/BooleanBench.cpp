// Speed of the polygon boolean against Clipper on the same random star-shaped rings: each size
// runs both, and the ratio benchmark reports how many times slower ours is as the counter
// "ratio" (our time per call divided by Clipper's). The before-and-after benchmark runs the
// unindexed reference kept for the equivalence tests on the smaller sizes and reports its ratio
// to Clipper ("before") beside ours ("after").
#include "GeomBooleanReference.h"
#include "geometry/GeomBoolean.h"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
// Clipper works on integers: coordinates are scaled to micro-units.
constexpr double ClipperScale = 1e6;
constexpr short OutputCapacity = 32000;

struct BenchRing {
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;
};

// A closed counter-clockwise ring of n vertices at random angles and radii around a centre:
// two such rings overlap with many crossings, as plans traced by hand do.
BenchRing StarRing(int n, double cx, double cy, std::mt19937& random) {
    std::uniform_real_distribution<double> radius(0.6, 1.0);
    BenchRing ring;
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * Pi * k / n;
        const double r = radius(random);
        ring.xs.push_back(cx + r * std::cos(angle));
        ring.ys.push_back(cy + r * std::sin(angle));
        ring.types.push_back(ArcRingVertex);
    }
    ring.xs.push_back(ring.xs.front());
    ring.ys.push_back(ring.ys.front());
    ring.types.push_back(ArcRingVertex);
    return ring;
}

struct BenchInput {
    BenchRing a;
    BenchRing b;
    ClipperLib::Path pathA;
    ClipperLib::Path pathB;
};

ClipperLib::Path ToPath(const BenchRing& ring) {
    ClipperLib::Path path;
    // The closing repeat is left out: Clipper closes its paths itself.
    for (std::size_t k = 0; k + 1 < ring.xs.size(); ++k) {
        path.emplace_back(static_cast<ClipperLib::cInt>(std::llround(ring.xs[k] * ClipperScale)),
                          static_cast<ClipperLib::cInt>(std::llround(ring.ys[k] * ClipperScale)));
    }
    return path;
}

BenchInput MakeInput(int n) {
    std::mt19937 random(20240611u + static_cast<unsigned>(n));
    BenchInput input;
    input.a = StarRing(n, 0.0, 0.0, random);
    input.b = StarRing(n, 0.35, 0.2, random);
    input.pathA = ToPath(input.a);
    input.pathB = ToPath(input.b);
    return input;
}

struct BoolOutput {
    std::vector<short> rings = std::vector<short>(OutputCapacity);
    std::vector<short> types = std::vector<short>(OutputCapacity);
    std::vector<double> xs = std::vector<double>(OutputCapacity);
    std::vector<double> ys = std::vector<double>(OutputCapacity);
    short total = 0;
};

using BoolRoutine = int (*)(short, short, const short*, const double*, const double*, short,
                            const short*, const double*, const double*, short*, short, short*,
                            short*, double*, double*);

int Run(BoolRoutine routine, const BenchInput& in, short flag, BoolOutput& out) {
    return routine(flag, static_cast<short>(in.a.xs.size()), in.a.types.data(), in.a.xs.data(),
                   in.a.ys.data(), static_cast<short>(in.b.xs.size()), in.b.types.data(),
                   in.b.xs.data(), in.b.ys.data(), &out.total, OutputCapacity, out.rings.data(),
                   out.types.data(), out.xs.data(), out.ys.data());
}

int RunOurs(const BenchInput& in, short flag, BoolOutput& out) {
    return Run(GeomBoolPolylines, in, flag, out);
}

// CPU time of this thread in seconds: the ratios compare work done, not what other programs on a
// shared machine take from the wall clock.
double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

ClipperLib::ClipType ClipperOperation(short flag) {
    switch (flag) {
    case GeomBoolDifference:
        return ClipperLib::ctDifference;
    case GeomBoolIntersection:
        return ClipperLib::ctIntersection;
    default:
        return ClipperLib::ctUnion;
    }
}

std::size_t RunClipper(const BenchInput& in, short flag) {
    ClipperLib::Clipper clipper;
    clipper.AddPath(in.pathA, ClipperLib::ptSubject, true);
    clipper.AddPath(in.pathB, ClipperLib::ptClip, true);
    ClipperLib::Paths solution;
    clipper.Execute(ClipperOperation(flag), solution, ClipperLib::pftNonZero,
                    ClipperLib::pftNonZero);
    return solution.size();
}

void BM_GeomBoolPolylines(benchmark::State& state) {
    const BenchInput input = MakeInput(static_cast<int>(state.range(0)));
    const short flag = static_cast<short>(state.range(1));
    BoolOutput out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunOurs(input, flag, out));
    }
    state.counters["points"] = out.total;
}

void BM_ClipperBoolean(benchmark::State& state) {
    const BenchInput input = MakeInput(static_cast<int>(state.range(0)));
    const short flag = static_cast<short>(state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(RunClipper(input, flag));
    }
}

// Both on the same input, timed alternately so that both see the same machine state.
void BM_RatioToClipper(benchmark::State& state) {
    const BenchInput input = MakeInput(static_cast<int>(state.range(0)));
    const short flag = static_cast<short>(state.range(1));
    BoolOutput out;
    double ours = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(RunOurs(input, flag, out));
        const double t1 = ThreadSeconds();
        benchmark::DoNotOptimize(RunClipper(input, flag));
        theirs += ThreadSeconds() - t1;
        ours += t1 - t0;
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
}

// The reference, ours and Clipper on the same input, each timed alone; "before" and "after"
// are the reference's and our time per call divided by Clipper's, "speedup" the one by the other.
void BM_BeforeAndAfter(benchmark::State& state) {
    const BenchInput input = MakeInput(static_cast<int>(state.range(0)));
    const short flag = static_cast<short>(state.range(1));
    BoolOutput out;
    double before = 0.0;
    double after = 0.0;
    double theirs = 0.0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        benchmark::DoNotOptimize(Run(reference::GeomBoolPolylines, input, flag, out));
        const double t1 = ThreadSeconds();
        benchmark::DoNotOptimize(RunOurs(input, flag, out));
        const double t2 = ThreadSeconds();
        benchmark::DoNotOptimize(RunClipper(input, flag));
        theirs += ThreadSeconds() - t2;
        after += t2 - t1;
        before += t1 - t0;
    }
    if (theirs > 0 && after > 0) {
        state.counters["before"] = before / theirs;
        state.counters["after"] = after / theirs;
        state.counters["speedup"] = before / after;
    }
}

// Segments per ring: 100, 1,000 and 3,000 are the sizes the targets name; 10,000 shows that the
// time keeps growing gently (the unindexed code did not finish it in 46 minutes).
void Sizes(benchmark::internal::Benchmark* bench) {
    for (const std::int64_t flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
        for (const std::int64_t n : {100, 1000, 3000, 10000}) {
            bench->Args({n, flag});
        }
    }
    bench->ArgNames({"n", "op"})->Unit(benchmark::kMillisecond);
}

// The reference takes 36 s a call at 3,000 segments: it is run on the small sizes only.
void BeforeSizes(benchmark::internal::Benchmark* bench) {
    for (const std::int64_t flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
        for (const std::int64_t n : {100, 1000}) {
            bench->Args({n, flag});
        }
    }
    bench->ArgNames({"n", "op"})->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

} // namespace

BENCHMARK(BM_GeomBoolPolylines)->Apply(Sizes);
BENCHMARK(BM_ClipperBoolean)->Apply(Sizes);
BENCHMARK(BM_RatioToClipper)->Apply(Sizes);
BENCHMARK(BM_BeforeAndAfter)->Apply(BeforeSizes);
