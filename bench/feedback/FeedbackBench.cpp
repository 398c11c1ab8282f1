// The cost of one mouse move of the rubber band: erasing the figure where it was and drawing it
// at the pointer, in XOR on a 1024 x 768 Qt image, for a line, a room outline being picked
// (polyline of many vertices), a centre arc and a length-dimension preview. Before timing,
// each figure is shown and hidden once and the image must come back unchanged.
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cmath>
#include <string_view>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

double MeasureHalfWidths(const TextStyle& style, std::string_view text) {
    return style.m_Width * 0.5 * static_cast<double>(text.size());
}

// A view one pixel per world unit over a background of drawn lines, with one rubber figure.
class FeedbackScene {
public:
    explicit FeedbackScene(int type) : m_scope(&m_s) {
        m_s.m_ClientRect = gdi::Rect{0, 0, kWidth, kHeight};
        m_s.m_ViewArea = {0.0, 0.0, double(kWidth), double(kHeight)};
        m_s.m_RubberWidth = 3;
        for (int x = 0; x < kWidth; x += 16) {
            m_dc.MoveTo(x, 0);
            m_dc.LineTo(kWidth - x, kHeight);
        }
        m_band.SetDimTextMeasure(&MeasureHalfWidths);
        switch (type) {
        case 8: // a room outline of 200 picked points
            for (int k = 0; k < 200; ++k) {
                const double t = k * 0.0314;
                m_band.SetFixedPoint(static_cast<std::int16_t>(k + 1), 512 + 300 * std::cos(t),
                                     384 + 250 * std::sin(t));
            }
            break;
        case 4:
            m_band.SetFixedPoint(1, 512, 384);
            m_band.SetFixedPoint(2, 712, 384);
            break;
        case 11:
            m_band.SetFixedPoint(1, 200, 300);
            m_band.SetFixedPoint(2, 700, 300);
            break;
        default:
            m_band.SetFixedPoint(1, 100, 100);
            break;
        }
        m_band.SetRubber(type, 0);
    }

    // True when the figure shows and hiding it leaves every pixel as it was.
    bool ErasesExactly() {
        const QImage before = m_dc.Image().copy();
        m_band.MoveRubber(1, &m_dc, 600, 200);
        m_band.MoveRubber(1, &m_dc, 640, 260);
        const bool shown = m_dc.Image() != before;
        m_band.MoveRubber(0, &m_dc, 0, 0);
        return shown && m_dc.Image() == before;
    }

    void Move(int step) {
        const double t = step * 0.05;
        m_band.MoveRubber(1, &m_dc, static_cast<int>(512 + 200 * std::cos(t)),
                          static_cast<int>(384 + 150 * std::sin(t)));
    }

    // Ends the painting in progress, so that the drawing is really done.
    void Flush() { benchmark::DoNotOptimize(m_dc.Image().constBits()); }

private:
    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::QtImageDeviceContext m_dc{kWidth, kHeight};
    CRubberBand m_band;
};

void BM_RubberBandMouseMove(benchmark::State& state) {
    FeedbackScene scene(static_cast<int>(state.range(0)));
    if (!scene.ErasesExactly()) {
        state.SkipWithError("the figure did not show, or its erase left pixels behind");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        scene.Move(step++);
        scene.Flush();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RubberBandMouseMove)
    ->ArgName("type")
    ->Arg(1)
    ->Arg(8)
    ->Arg(4)
    ->Arg(11)
    ->Unit(benchmark::kMicrosecond);

} // namespace
