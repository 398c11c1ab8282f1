// The cost of one frame of the drawing view on a large plan: a full rebuild of the 1024 x 768
// back buffer (background, draw-area frame, every element) for 100,000 lines and polylines in
// dashed line types and 10,000 texts, the whole plan fitted to the view; and one dashed polyline
// of 10,000 vertices, with short segments (one pattern running on across the vertices) and
// with long ones (a pattern fitted to each segment). Each iteration is one frame; the time per
// iteration is the time per frame.
#include "BenchApplication.h"
#include "PlanBuilder.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawGrid.h"
#include "draw/DrawPrimitives.h"
#include "draw/LineType.h"
#include "draw/TextFonts.h"
#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CTextElement.h"

#include "platform/text/Cp932.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchplan;

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPolylineVertices = 10000;

// The drawing state of a 1024 x 768 view showing the whole plan, drawing into the back buffer
// as the paint does when it rebuilds it.
class ViewState {
public:
    ViewState() : m_scope(&m_s) {
        m_s.m_ClientRect = gdi::Rect{0, 0, kWidth, kHeight};
        m_s.m_Scale = kScale;
        m_s.m_DrawArea = {0.0, 0.0, kPlanWidth, kPlanHeight};
        m_s.m_ViewArea = {0.0, 0.0, kPlanWidth, kPlanWidth * kHeight / kWidth};
        LoadInstalledFonts(m_back);
    }

    // Background, draw-area frame and then `draw`, into the back buffer; ends the painting.
    template <typename Draw> void Frame(Draw&& draw) {
        m_s.m_TargetDC = &m_back;
        m_back.FillRect({0, 0, kWidth, kHeight},
                        gdi::Brush::SolidBrush(m_s.PaletteColor(m_s.m_BackColor)));
        DrawAreaFrame(1);
        draw();
        m_s.m_TargetDC = nullptr;
        benchmark::DoNotOptimize(m_back.Image().constBits());
    }

    // True when something besides the background shows.
    bool ShowsDrawing() const {
        const QImage& image = m_back.Image();
        const QRgb background = image.pixel(kWidth / 2, kHeight - 1);
        int ink = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                ink += image.pixel(x, y) != background ? 1 : 0;
            }
        }
        return ink > 2000;
    }

    CDrawSettings m_s;
    DrawSettingsScope m_scope;
    gdi::QtImageDeviceContext m_back{kWidth, kHeight};
};

// With the argument 0 the layer of the texts is hidden, which gives the share of the lines and
// polylines.
void BM_FullBackBufferRebuild(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    ViewState view;
    CDrawDatabase db;
    BuildPlan(db, view.m_s);
    view.m_s.m_Layers[kTextLayer].m_Visible = static_cast<std::int32_t>(state.range(0));
    view.Frame([&] { db.DrawAll(); });
    if (!view.ShowsDrawing()) {
        state.SkipWithError("the plan did not show in the back buffer");
        return;
    }
    // VT_BENCH_FRAME=PREFIX writes the frame to PREFIX-texts0.png and PREFIX-texts1.png, to
    // compare the pixels of two builds.
    if (const char* prefix = std::getenv("VT_BENCH_FRAME")) {
        view.m_back.Image().save(QString::fromStdString(std::string(prefix) + "-texts" +
                                                        std::to_string(state.range(0)) + ".png"));
    }
    for (auto _ : state) {
        view.Frame([&] { db.DrawAll(); });
    }
    state.counters["elements"] = kLines + kPolylines + (state.range(0) != 0 ? kTexts : 0);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullBackBufferRebuild)
    ->ArgName("texts")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference the rebuild is measured against: plain QPainter drawing the same plan onto a
// QImage of the same size, each line and polyline in one call with Qt's own dashes (the line
// type's pattern handed to the pen) and each text in one drawText, with no element model, no
// line-type stepping and no device-context layer in between. The ratio of the two frames is
// the cost of the drawing layer.
class PlainPlan {
public:
    PlainPlan(const CDrawDatabase& db, const CDrawSettings& s) {
        const double k = kWidth / kPlanWidth;
        const double top = kPlanWidth * kHeight / kWidth;
        auto device = [&](double x, double y) { return QPointF(x * k, (top - y) * k); };
        for (std::int32_t i = 0; i < db.GetCount(); ++i) {
            const CDrawElement* e = db.GetElementAt(ElementIndex{i});
            if (const auto* line = dynamic_cast<const CLineElement*>(e)) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                line->GetData(x1, y1, x2, y2);
                m_figures.push_back({Pen(s, *e, k), {device(x1, y1), device(x2, y2)}});
            } else if (const auto* poly = dynamic_cast<const CPolylineElement*>(e)) {
                const int count = poly->GetPointCount();
                std::vector<double> xs(count);
                std::vector<double> ys(count);
                int n = count;
                poly->GetData(n, xs.data(), ys.data());
                Figure figure{Pen(s, *e, k), {}};
                for (int j = 0; j < n; ++j) {
                    figure.points.push_back(device(xs[j], ys[j]));
                }
                m_figures.push_back(std::move(figure));
            } else if (const auto* text = dynamic_cast<const CTextElement*>(e)) {
                double x = 0, y = 0;
                TextStyle style;
                std::string bytes;
                text->GetData(&x, &y, &style, &bytes);
                m_texts.push_back({device(x, y),
                                   QColor::fromRgb(ToRgb(s.PaletteColor(style.m_Color))),
                                   QString::fromStdU16String(cp932::ToWide(bytes))});
            }
        }
        m_font.setFamily(QStringLiteral("IPAGothic"));
        m_font.setPixelSize(8);
    }

    void Draw(QImage& image, bool texts) const {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(image.rect(), Qt::white);
        for (const Figure& f : m_figures) {
            p.setPen(f.pen);
            p.drawPolyline(f.points.data(), static_cast<int>(f.points.size()));
        }
        if (texts) {
            p.setFont(m_font);
            for (const Text& t : m_texts) {
                p.setPen(t.color);
                p.drawText(t.at, t.text);
            }
        }
    }

private:
    struct Figure {
        QPen pen;
        std::vector<QPointF> points;
    };
    struct Text {
        QPointF at;
        QColor color;
        QString text;
    };

    static QRgb ToRgb(gdi::ColorRef c) {
        return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                    static_cast<int>((c >> 16) & 0xFF));
    }

    // A cosmetic pen in the element's colour with its line type's dashes in pixels.
    static QPen Pen(const CDrawSettings& s, const CDrawElement& e, double k) {
        QPen pen(QColor::fromRgb(ToRgb(s.PaletteColor(e.GetColor()))), 0);
        const LineTypeDef& def = s.m_LineTypes[e.GetLineType()];
        const LineTypeScaling scaling(s, 1.0);
        QList<qreal> dashes;
        for (int i = 0; i < def.m_PitchCount; ++i) {
            dashes.push_back(std::max(0.5, scaling.PitchLength(def.m_Pitch[i]) * k));
        }
        if (dashes.size() % 2 != 0) {
            dashes.append(dashes);
        }
        if (dashes.size() >= 2) {
            pen.setDashPattern(dashes);
        }
        return pen;
    }

    std::vector<Figure> m_figures;
    std::vector<Text> m_texts;
    QFont m_font;
};

void BM_PlainQPainterReference(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    ViewState view;
    CDrawDatabase db;
    BuildPlan(db, view.m_s);
    const PlainPlan plain(db, view.m_s);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        plain.Draw(image, state.range(0) != 0);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainQPainterReference)
    ->ArgName("texts")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A spiral of 10,000 vertices over the plan whose vertices lie `segment` world units apart along
// it: 40 (a sampled curve, every segment shorter than the 700 units of one pattern of line
// type 1 at 1:100) or 4,000 (chords longer than one pattern, each fitted on its own).
void BM_DashedPolyline10k(benchmark::State& state) {
    benchplan::EnsureBenchApplication();
    ViewState view;
    const double step = static_cast<double>(state.range(0));
    std::vector<double> xs(kPolylineVertices);
    std::vector<double> ys(kPolylineVertices);
    const double cx = kPlanWidth / 2;
    const double cy = kPlanHeight / 2;
    double angle = 0.0;
    for (int i = 0; i < kPolylineVertices; ++i) {
        const double r = 1000.0 + 36000.0 * i / kPolylineVertices;
        xs[i] = cx + r * std::cos(angle);
        ys[i] = cy + r * std::sin(angle);
        angle += step / r;
    }
    auto draw = [&] {
        SelectDrawPen(DrawModeNormal, 14, NoOverride, 1, -1);
        DrawPolyline(1, 1.0, kPolylineVertices, xs.data(), ys.data());
    };
    view.Frame(draw);
    if (!view.ShowsDrawing()) {
        state.SkipWithError("the polyline did not show in the back buffer");
        return;
    }
    for (auto _ : state) {
        view.Frame(draw);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DashedPolyline10k)
    ->ArgName("segment")
    ->Arg(40)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
