// The cost of the element collections on a large drawing (up to 200,000 lines, every tenth
// deleted, in 50 groups on 8 layers): building the collection of all elements, walking it
// with Item as a host does (reading each element's user data), narrowing it by layer, and
// the wildcard group builder. Each run reports its complexity over the drawing's size, which
// must stay linear.
#include "BenchApplication.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "model/CGroupElement.h"
#include "model/CLineElement.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kGroups = 50;

// A hidden control holding `count` lines, each with a little user data.
class LargeDrawing {
public:
    explicit LargeDrawing(std::int32_t count) {
        CDrawDatabase& db = Internals(m_Control).Database();
        const DrawSettingsScope scope(&Internals(m_Control).Settings());
        for (int g = 1; g <= kGroups; ++g) {
            db.AddElement(std::make_unique<CGroupElement>("Room" + std::to_string(g), g));
        }
        std::vector<std::int32_t> deleted;
        for (std::int32_t i = 0; i < count; ++i) {
            auto line = std::make_unique<CLineElement>(i, 0, i + 1, 1);
            line->SetLayer(static_cast<std::uint8_t>(i % 8));
            line->SetGroupId(1 + i % kGroups);
            line->EnsureUserArea().SetInt(0, static_cast<std::int16_t>(i));
            db.AddElement(std::move(line));
            if (i % 10 == 9) {
                deleted.push_back(db.GetCount());
            }
        }
        db.BeginCmd();
        db.Delete(deleted);
    }

    CVelmoraCtrl m_Control;
};

LargeDrawing& DrawingOf(std::int32_t count) {
    // Kept across the runs of one size: building it is not what is measured.
    static std::unique_ptr<LargeDrawing> drawing;
    static std::int32_t built = -1;
    if (built != count) {
        drawing.reset();
        drawing = std::make_unique<LargeDrawing>(count);
        built = count;
    }
    return *drawing;
}

void BM_DrawElementsBuild(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    LargeDrawing& drawing = DrawingOf(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        auto all = drawing.m_Control.GetDrawElements();
        benchmark::DoNotOptimize(all->GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DrawElementsBuild)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_DrawElementsItemWalk(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    LargeDrawing& drawing = DrawingOf(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        auto all = drawing.m_Control.GetDrawElements();
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < all->GetCount(); ++i) {
            sum += all->GetItem(i)->GetUserAreaInt(0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DrawElementsItemWalk)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_NarrowByLayer(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    LargeDrawing& drawing = DrawingOf(static_cast<std::int32_t>(state.range(0)));
    auto all = drawing.m_Control.GetDrawElements();
    for (auto _ : state) {
        benchmark::DoNotOptimize(all->GetLayerElements(3)->GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NarrowByLayer)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_GroupWildcard(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    LargeDrawing& drawing = DrawingOf(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(drawing.m_Control.GetGroupElements("Room1*")->GetCount());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_GroupWildcard)
    ->RangeMultiplier(2)
    ->Range(25'000, 200'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
