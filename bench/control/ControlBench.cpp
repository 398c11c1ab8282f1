// The cost of painting through the drawing control on the large plan of bench/draw (110,000
// elements fitted to a 1024 x 768 window): an ordinary paint, which copies the back buffer to
// the screen image, and a full rebuild asked for with ReDraw and done by the next paint. Each
// iteration is one paint.
#include "BenchApplication.h"
#include "PlanBuilder.h"
#include "QuietSite.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/ControlInternals.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

// A control in a 1024 x 768 window showing the whole plan, painted once.
class PlanControl {
public:
    PlanControl() {
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(kWidth, kHeight);
        m_Control.SetDrawArea(0.0, 0.0, benchplan::kPlanWidth, benchplan::kPlanHeight,
                              benchplan::kScale);
        CDrawSettings& s = Internals(m_Control).Settings();
        {
            const DrawSettingsScope scope(&s);
            benchplan::BuildPlan(Internals(m_Control).Database(), s);
        }
        s.m_ViewArea = {0.0, 0.0, benchplan::kPlanWidth, benchplan::kPlanWidth * kHeight / kWidth};
        Paint();
    }
    ~PlanControl() { m_Control.DestroyWindow(); }

    void Paint() {
        const gdi::Rect all{0, 0, kWidth, kHeight};
        m_Control.OnDraw(all, all);
        benchmark::DoNotOptimize(m_Control.ScreenImage()->constBits());
    }
    // True when something besides the background shows on the screen image.
    bool ShowsDrawing() const {
        const QImage& image = *m_Control.ScreenImage();
        const QRgb background = image.pixel(kWidth / 2, kHeight - 1);
        int ink = 0;
        for (int y = 0; y < image.height(); y += 2) {
            for (int x = 0; x < image.width(); x += 2) {
                ink += image.pixel(x, y) != background ? 1 : 0;
            }
        }
        return ink > 500;
    }

    QuietSite m_Site;
    CVelmoraCtrl m_Control;
};

void BM_ControlPaintBlit(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    PlanControl plan;
    if (!plan.ShowsDrawing()) {
        state.SkipWithError("the plan did not show on the screen image");
        return;
    }
    for (auto _ : state) {
        plan.Paint();
    }
    state.counters["paints/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ControlPaintBlit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ControlFullRebuild(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    PlanControl plan;
    if (!plan.ShowsDrawing()) {
        state.SkipWithError("the plan did not show on the screen image");
        return;
    }
    for (auto _ : state) {
        plan.m_Control.ReDraw();
        plan.Paint();
    }
    state.counters["elements"] = benchplan::kLines + benchplan::kPolylines + benchplan::kTexts;
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ControlFullRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
