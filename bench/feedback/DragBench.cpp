// The cost of one mouse move of the drag image: erasing 1,000 dragged elements where they were
// drawn and drawing them again at the pointer, in XOR, for lines, for a mix of lines, circles,
// arcs and room outlines, and for the same mix turned about a centre. The elements draw into a
// recording device context (emptied after every move), so the figures measure the drag code
// itself: transform, draw tests, view clipping, curve sampling and the device calls.
#include "view/CElementDrag.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"

#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kElements = 1000;

enum class Mix { Lines, Shapes, ShapesRotated };

class DragScene {
public:
    explicit DragScene(Mix mix) : m_scope(&m_s), m_drag(m_db) {
        m_s.m_ClientRect = gdi::Rect{0, 0, kWidth, kHeight};
        m_s.m_ViewArea = {0.0, 0.0, double(kWidth), double(kHeight)};
        m_s.m_TargetDC = &m_dc;
        for (int k = 0; k < kElements; ++k) {
            const double x = 100 + (k % 40) * 8;
            const double y = 100 + (k / 40) * 8;
            if (mix == Mix::Lines || k % 4 == 0) {
                m_db.AddElement(std::make_unique<CLineElement>(x, y, x + 6, y + 5));
            } else if (k % 4 == 1) {
                m_db.AddElement(std::make_unique<CCircleElement>(x, y, 3));
            } else if (k % 4 == 2) {
                m_db.AddElement(std::make_unique<CArcElement>(x, y, 3, 0.3, 2.5));
            } else {
                const double xs[8] = {x, x + 6, x + 6, x + 3, x + 3, x, x, x};
                const double ys[8] = {y, y, y + 3, y + 3, y + 6, y + 6, y + 3, y};
                m_db.AddElement(std::make_unique<CPolylineElement>(8, xs, ys));
            }
        }
        std::vector<std::int32_t> numbers(kElements);
        std::iota(numbers.begin(), numbers.end(), 1);
        m_drag.SetDrag(kElements, numbers, 100, 100, 0, 1, 1, 0, CElementDrag::OwnerHost);
        if (mix == Mix::ShapesRotated) {
            m_drag.SetDragRotateMode(1, 512, 384);
        }
        m_dc.Clear();
    }

    void Move(int step) {
        const double t = step * 0.05;
        m_drag.MoveDrag(1, &m_dc, 512 + 200 * std::cos(t), 384 + 150 * std::sin(t));
        benchmark::DoNotOptimize(m_dc.Calls().size());
        m_dc.Clear();
    }

private:
    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::RecordingDeviceContext m_dc{kWidth, kHeight};
    CDrawDatabase m_db;
    CElementDrag m_drag;
};

void RunDrag(benchmark::State& state, Mix mix) {
    DragScene scene(mix);
    int step = 0;
    for (auto _ : state) {
        scene.Move(step++);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("one mouse move, 1,000 elements");
}

void BM_DragLines(benchmark::State& state) {
    RunDrag(state, Mix::Lines);
}
void BM_DragShapes(benchmark::State& state) {
    RunDrag(state, Mix::Shapes);
}
void BM_DragShapesRotated(benchmark::State& state) {
    RunDrag(state, Mix::ShapesRotated);
}

BENCHMARK(BM_DragLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragShapes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragShapesRotated)->Unit(benchmark::kMicrosecond);

} // namespace
