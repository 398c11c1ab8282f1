// The drawing primitives against a recording device: cutting segments to the view, culling,
// the device's own ellipse and arc against sampled chords inside and beyond the 16-bit device
// range, point marks, curve chains and mirroring into the back buffer.
#include "draw/DrawPrimitives.h"
#include "draw/CDrawSettings.h"

#include "geometry/GeomPrimitives.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using gdi::RecordingDeviceContext;

constexpr double kPi = 3.141592653589793;

template <typename T> std::vector<T> CallsOf(const RecordingDeviceContext& dc) {
    std::vector<T> out;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const T* t = std::get_if<T>(&call)) {
            out.push_back(*t);
        }
    }
    return out;
}

// Every device point of every polyline drawn.
std::vector<gdi::Point> PolylinePoints(const RecordingDeviceContext& dc) {
    std::vector<gdi::Point> out;
    for (const auto& p : CallsOf<gdi::rec::Polyline>(dc)) {
        out.insert(out.end(), p.points.begin(), p.points.end());
    }
    return out;
}

// The default view (400 x 280 pixels over 0,0-400,280, one pixel per unit), a target and a back
// buffer.
class Primitives : public ::testing::Test {
protected:
    Primitives() : m_scope(&m_s) {
        m_s.m_TargetDC = &m_target;
        m_s.m_BackDC = &m_back;
    }

    CDrawSettings m_s;
    RecordingDeviceContext m_target{400, 280};
    RecordingDeviceContext m_back{400, 280};
    DrawSettingsScope m_scope;
};

TEST(ClipSegmentToView, CutsAtTheEdgesAndKeepsTheDirection) {
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        int result;
        double cx1, cy1, cx2, cy2;
    };
    const Case cases[] = {
        {"inside", 1, 1, 9, 9, ClipWhole, 1, 1, 9, 9},
        {"left of it", -5, 1, -1, 9, ClipOutside, 0, 0, 0, 0},
        {"above it", 1, 11, 9, 12, ClipOutside, 0, 0, 0, 0},
        {"across the left edge", -10, 0, 10, 10, ClipCut, 0, 5, 10, 10},
        {"reversed, across the right edge", 20, 10, 0, 0, ClipCut, 10, 5, 0, 0},
        {"vertical through both", 5, -5, 5, 15, ClipCut, 5, 0, 5, 10},
        {"horizontal through both", 15, 3, -5, 3, ClipCut, 10, 3, 0, 3},
        {"through the whole box diagonally", -10, -10, 20, 20, ClipCut, 0, 0, 10, 10},
        // Passes the corner outside: both ends are moved, the midpoint stays outside.
        {"past a corner", -2, 9, 3, 14, ClipOutside, 0, 0, 0, 0},
        {"on the edge", 0, 0, 0, 10, ClipWhole, 0, 0, 0, 10},
    };
    for (const Case& c : cases) {
        ClippedSegment out;
        const int r = ClipSegmentToView(c.x1, c.y1, c.x2, c.y2, out, 0, 0, 10, 10);
        EXPECT_EQ(r, c.result) << c.name;
        if (r != ClipOutside) {
            EXPECT_NEAR(out.x1, c.cx1, 1e-12) << c.name;
            EXPECT_NEAR(out.y1, c.cy1, 1e-12) << c.name;
            EXPECT_NEAR(out.x2, c.cx2, 1e-12) << c.name;
            EXPECT_NEAR(out.y2, c.cy2, 1e-12) << c.name;
        }
    }
}

TEST_F(Primitives, NothingIsDrawnWithoutATarget) {
    m_s.m_TargetDC = nullptr;
    const GeomPoint pts[4] = {{0, 0}, {10, 10}, {20, 0}, {30, 10}};
    const double xs[2] = {0, 10};
    const double ys[2] = {0, 10};
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    const double weights[3] = {1, 1, 1};
    const std::vector<std::function<int()>> calls = {
        [] { return DrawPointMark(10, 10); },
        [] { return DrawLine(0, 1, 0, 0, 10, 10); },
        [&] { return DrawPolyline(0, 1, 2, xs, ys); },
        [] { return DrawRectangle(0, 1, 0, 0, 10, 10); },
        [] { return DrawCircle(0, 1, 100, 100, 10); },
        [] { return DrawArc(0, 1, 100, 100, 10, 0, 1); },
        [] { return DrawArc3P(0, 1, 10, 0, 0, 10, -10, 0); },
        [] { return DrawEllipse(0, 1, 100, 100, 10, 5, 0); },
        [] { return DrawEllipseArc(0, 1, 100, 100, 10, 5, 0, 0, 1); },
        [&] { return DrawBezier(0, 1, 0, 2, pts); },
        [&] { return DrawSpline(0, 1, 0, 4, pts); },
        [&] { return DrawSplineEx(0, 1, 3, 3, knots, pts, weights); },
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i](), 0) << i;
    }
    EXPECT_TRUE(m_back.Calls().empty());
}

TEST_F(Primitives, FiguresOutsideTheViewAreCulledBeforeAnythingIsDrawn) {
    struct Case {
        const char* name;
        std::function<int()> draw;
        int result;
    };
    const Case cases[] = {
        {"line", [] { return DrawLine(0, 1, -20, 10, -5, 50); }, 0},
        {"rectangle", [] { return DrawRectangle(0, 1, 500, 0, 600, 100); }, 1},
        {"circle", [] { return DrawCircle(0, 1, 200, -20, 10); }, 1},
        {"arc", [] { return DrawArc(0, 1, 200, 300, 10, 0, kPi); }, 1},
        {"ellipse", [] { return DrawEllipse(0, 1, -30, 100, 20, 5, 0.3); }, 0},
        {"elliptic arc", [] { return DrawEllipseArc(0, 1, 430, 100, 20, 5, 0, 0, 1); }, 1},
    };
    for (const Case& c : cases) {
        m_target.Clear();
        EXPECT_EQ(c.draw(), c.result) << c.name;
        EXPECT_TRUE(m_target.DrawingCalls().empty()) << c.name;
    }
}

TEST_F(Primitives, SolidCircleInsideTheDeviceRangeIsOneDeviceEllipseOnBothContexts) {
    EXPECT_EQ(DrawCircle(0, 1, 200, 140, 10), 1);
    for (const RecordingDeviceContext* dc : {&m_target, &m_back}) {
        const auto ellipses = CallsOf<gdi::rec::Ellipse>(*dc);
        ASSERT_EQ(ellipses.size(), 1u);
        EXPECT_EQ(ellipses[0].box, (gdi::Rect{190, 130, 211, 151}));
        EXPECT_EQ(ellipses[0].state.brush, gdi::Brush::NullBrush());
        EXPECT_EQ(dc->DrawingCalls().size(), 1u);
    }
}

TEST_F(Primitives, CircleBeyondTheDeviceRangeIsDrawnAsItsVisibleChords) {
    // Radius 40000 pixels: the device box passes -32768, so the circle is cut by the view and
    // its visible arc sampled.
    const double cx = 200;
    const double cy = -39900;
    const double r = 40000;
    EXPECT_NE(DrawCircle(0, 1, cx, cy, r), 0);
    EXPECT_TRUE(CallsOf<gdi::rec::Ellipse>(m_target).empty());
    EXPECT_TRUE(CallsOf<gdi::rec::Arc>(m_target).empty());
    const auto points = PolylinePoints(m_target);
    ASSERT_FALSE(points.empty());
    for (const gdi::Point& p : points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 400);
        // On the circle: device (x, y) is world (x, 280 - y).
        EXPECT_NEAR(std::hypot(p.x - cx, (280 - p.y) - cy), r, 1.0);
    }
    EXPECT_EQ(PolylinePoints(m_back).size(), points.size());

    // A dashed circle around the whole view shows nothing.
    m_target.Clear();
    EXPECT_EQ(DrawCircle(1, 1, 200, 140, 1000), 0);
    EXPECT_TRUE(m_target.DrawingCalls().empty());
}

TEST_F(Primitives, CirclePartlyOutsideTheViewDrawsOnlyItsVisibleArcs) {
    // Dashed, so it is sampled: only chords inside the view are drawn.
    EXPECT_NE(DrawCircle(1, 1, 0, 140, 50), 0);
    const auto points = PolylinePoints(m_target);
    ASSERT_FALSE(points.empty());
    for (const gdi::Point& p : points) {
        EXPECT_GE(p.x, 0);
        EXPECT_NEAR(std::hypot(p.x, p.y - 140.0), 50.0, 1.0);
    }
    EXPECT_TRUE(CallsOf<gdi::rec::Ellipse>(m_target).empty());
}

TEST_F(Primitives, SolidSmallArcIsTheDeviceArcBetweenRadialPoints) {
    EXPECT_EQ(DrawArc(0, 1, 200, 140, 10, 0, kPi / 2), 1);
    for (const RecordingDeviceContext* dc : {&m_target, &m_back}) {
        const auto arcs = CallsOf<gdi::rec::Arc>(*dc);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(arcs[0].box, (gdi::Rect{190, 130, 211, 151}));
        EXPECT_EQ(arcs[0].start, (gdi::Point{1200, 140}));
        EXPECT_EQ(arcs[0].end, (gdi::Point{200, -860}));
    }
    // The three-point form gives the same arc whichever way round the points are given.
    for (const bool reversed : {false, true}) {
        m_target.Clear();
        if (reversed) {
            DrawArc3P(0, 1, 190, 140, 200, 150, 210, 140);
        } else {
            DrawArc3P(0, 1, 210, 140, 200, 150, 190, 140);
        }
        const auto arcs = CallsOf<gdi::rec::Arc>(m_target);
        ASSERT_EQ(arcs.size(), 1u) << reversed;
        EXPECT_EQ(arcs[0].start, (gdi::Point{1200, 140})) << reversed;
        EXPECT_EQ(arcs[0].end, (gdi::Point{-800, 140})) << reversed;
    }
    EXPECT_EQ(DrawArc3P(0, 1, 0, 0, 5, 5, 10, 10), 0); // collinear
}

TEST_F(Primitives, ArcsTheDeviceCannotDrawAreSampled) {
    struct Case {
        const char* name;
        double cx, cy, r, start, end;
        std::size_t chords;
        double sagitta; // how far a chord may stray inside the circle
    };
    const Case cases[] = {
        // Start and end give one radial point: a full turn; its sweep counts as 0.
        {"full turn", 200, 140, 10, 0, 2 * kPi, 15, 1},
        // Wider than a quarter of the view's height.
        {"wide", 200, 140, 100, 0, kPi, 60, 1},
        // Far beyond the 16-bit device range: 60 chords of 3 degrees, cut by the view.
        {"huge", 200, -39900, 40000, 0, kPi, 0, 14},
        {"small sweep", 200, 140, 100, 0, 0.5, 15, 1},
    };
    for (const Case& c : cases) {
        m_target.Clear();
        EXPECT_NE(DrawArc(0, 1, c.cx, c.cy, c.r, c.start, c.end), 0) << c.name;
        EXPECT_TRUE(CallsOf<gdi::rec::Arc>(m_target).empty()) << c.name;
        const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
        if (c.chords != 0) {
            EXPECT_EQ(lines.size(), c.chords) << c.name;
        } else {
            EXPECT_FALSE(lines.empty()) << c.name;
        }
        for (const gdi::Point& p : PolylinePoints(m_target)) {
            const double d = std::hypot(p.x - c.cx, (280 - p.y) - c.cy);
            EXPECT_LE(d, c.r + 1.0) << c.name;
            EXPECT_GE(d, c.r - c.sagitta) << c.name;
        }
    }
}

TEST_F(Primitives, ParallelLineTypesDrawConcentricArcs) {
    // Two pitches, each carrying straight figures over its whole length, 5 units either side of
    // the path (figure values are tenths of a pitch unit).
    const auto figure = [](int pitch, int y) {
        return LineTypeFigure{2,
                              {0, static_cast<std::int16_t>(y),
                               static_cast<std::int16_t>(10 * pitch), static_cast<std::int16_t>(y),
                               0}};
    };
    LineTypeDef& def = m_s.m_LineTypes[20];
    const std::int16_t pitches[2] = {10, -4};
    ASSERT_TRUE(def.SetPitches(pitches, 2));
    ASSERT_TRUE(def.AddFigure(0, figure(10, 50)));
    ASSERT_TRUE(def.AddFigure(0, figure(10, -50)));
    ASSERT_TRUE(def.AddFigure(1, figure(4, 50)));
    def.m_FigureColor = 12;
    const gdi::Pen figurePen{gdi::PenStyle::Solid, 1, gdi::Rgb(0, 255, 0)};
    def.m_FigurePen = figurePen;
    const gdi::Pen elementPen{gdi::PenStyle::Solid, 1, gdi::Rgb(255, 0, 0)};
    m_target.SelectPen(elementPen);

    EXPECT_NE(DrawArc(20, 1, 200, 140, 50, 0, kPi / 2), 0);
    const auto arcs = CallsOf<gdi::rec::Arc>(m_target);
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_EQ(arcs[0].box, (gdi::Rect{145, 85, 256, 196}));
    EXPECT_EQ(arcs[1].box, (gdi::Rect{155, 95, 246, 186}));
    for (const auto& arc : arcs) {
        EXPECT_EQ(arc.start, (gdi::Point{1200, 140}));
        EXPECT_EQ(arc.end, (gdi::Point{200, -860}));
        EXPECT_EQ(arc.state.pen, figurePen);
    }
    EXPECT_EQ(m_target.GetPen(), elementPen);
    EXPECT_EQ(CallsOf<gdi::rec::Arc>(m_back).size(), 2u);

    // An offset of the second pitch that the first does not have: no concentric arcs.
    ASSERT_TRUE(def.AddFigure(1, figure(4, 70)));
    m_target.Clear();
    EXPECT_NE(DrawArc(20, 1, 200, 140, 50, 0, kPi / 2), 0);
    EXPECT_TRUE(CallsOf<gdi::rec::Arc>(m_target).empty());
}

TEST_F(Primitives, PointMarksAreConcentricCirclesOfDistinctRadii) {
    struct Case {
        int size;
        std::vector<int> radii;
    };
    const Case cases[] = {{0, {}}, {1, {1}}, {4, {1, 2}}, {5, {1, 2, 3}}};
    for (const Case& c : cases) {
        m_target.Clear();
        m_s.m_PointSize = static_cast<std::int16_t>(c.size);
        EXPECT_EQ(DrawPointMark(100, 100), c.radii.empty() ? 0 : 1) << c.size;
        const auto ellipses = CallsOf<gdi::rec::Ellipse>(m_target);
        ASSERT_EQ(ellipses.size(), c.radii.size()) << c.size;
        for (std::size_t i = 0; i < c.radii.size(); ++i) {
            const int r = c.radii[i];
            EXPECT_EQ(ellipses[i].box, (gdi::Rect{100 - r, 180 - r, 100 + r, 180 + r}));
        }
    }
    // A point whose device position leaves the 32-bit range is left out.
    m_target.Clear();
    EXPECT_EQ(DrawPointMark(3.0e9, 0), 0);
    EXPECT_TRUE(m_target.DrawingCalls().empty());
}

TEST_F(Primitives, XorFeedbackStaysOffTheBackBuffer) {
    m_target.SetRop2(gdi::RasterOp::XorPen);
    DrawLine(0, 1, 10, 10, 100, 100);
    DrawCircle(0, 1, 200, 140, 10);
    DrawArc(0, 1, 200, 140, 10, 0, 1);
    EXPECT_EQ(m_target.DrawingCalls().size(), 3u);
    EXPECT_TRUE(m_back.Calls().empty());

    m_target.SetRop2(gdi::RasterOp::CopyPen);
    DrawLine(0, 1, 10, 10, 100, 100);
    EXPECT_EQ(m_back.DrawingCalls().size(), 1u);
}

TEST_F(Primitives, LineIsCutToTheView) {
    EXPECT_EQ(DrawLine(0, 1, -100, 140, 500, 140), 1);
    const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<gdi::Point>{{0, 140}, {400, 140}}));
    // Far beyond the 32-bit device range, the visible part is still drawn.
    m_target.Clear();
    EXPECT_EQ(DrawLine(0, 1, -1.0e12, 100, 1.0e12, 100), 1);
    EXPECT_EQ(PolylinePoints(m_target), (std::vector<gdi::Point>{{0, 180}, {400, 180}}));
}

// The device x intervals covered by horizontal polylines, touching pieces merged.
std::vector<std::pair<int, int>> DashIntervals(const RecordingDeviceContext& dc) {
    std::vector<std::pair<int, int>> pieces;
    for (const auto& p : CallsOf<gdi::rec::Polyline>(dc)) {
        pieces.emplace_back(std::min(p.points.front().x, p.points.back().x),
                            std::max(p.points.front().x, p.points.back().x));
    }
    std::sort(pieces.begin(), pieces.end());
    std::vector<std::pair<int, int>> merged;
    for (const auto& piece : pieces) {
        if (!merged.empty() && piece.first <= merged.back().second) {
            merged.back().second = std::max(merged.back().second, piece.second);
        } else {
            merged.push_back(piece);
        }
    }
    return merged;
}

TEST_F(Primitives, DashesRunOnAcrossShortSegmentsAndAreFittedToLongOnes) {
    // Line type 1 is 5, -2: a pattern of 7 world units, one pixel each here.
    using Intervals = std::vector<std::pair<int, int>>;
    const double shortXs[11] = {10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40};
    const double ys[11] = {100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100};
    EXPECT_NE(DrawPolyline(1, 1, 11, shortXs, ys), 0);
    EXPECT_EQ(DashIntervals(m_target),
              (Intervals{{10, 15}, {17, 22}, {24, 29}, {31, 36}, {38, 40}}));

    // A segment of 15 starts and ends with a dash of 3; the short one after it is one dash.
    m_target.Clear();
    const double longXs[3] = {10, 25, 28};
    EXPECT_NE(DrawPolyline(1, 1, 3, longXs, ys), 0);
    EXPECT_EQ(DashIntervals(m_target), (Intervals{{10, 13}, {15, 20}, {22, 28}}));
}

TEST_F(Primitives, LineCutByTheViewKeepsItsDashesInPlace) {
    // Fitted over its whole length of 150 the pattern starts with a dash of 4 at -50, so the
    // dashes begin at -44 + 7k: the view shows the end of the dash from -2 to 3 first.
    EXPECT_NE(DrawLine(1, 1, -50, 100, 100, 100), 0);
    const auto dashes = DashIntervals(m_target);
    ASSERT_GE(dashes.size(), 3u);
    EXPECT_EQ(dashes[0], std::make_pair(0, 3));
    EXPECT_EQ(dashes[1], std::make_pair(5, 10));
    EXPECT_EQ(dashes[2], std::make_pair(12, 17));
}

TEST_F(Primitives, DashesFollowAChangedPatternOrFactor) {
    // The stepper keeps the pitch lengths of the last line type it stepped; a pattern changed
    // in place (same pitch count) or a new factor must never be drawn with the kept lengths.
    const std::int16_t first[] = {5, -2};
    const std::int16_t second[] = {3, -4};
    const std::int16_t other[] = {1, -1, 2, -3};
    auto dashes = [this](int lineType, double factor) {
        m_target.Clear();
        DrawLine(lineType, factor, 10, 100, 90, 100);
        return DashIntervals(m_target);
    };
    auto fresh = [&](double factor) { // line type 1 stepped right after another pattern
        dashes(2, 1.0);
        return dashes(1, factor);
    };
    m_s.m_LineTypes[2].SetPitches(other, 4);
    m_s.m_LineTypes[1].SetPitches(first, 2);
    const auto before = dashes(1, 1.0);
    m_s.m_LineTypes[1].SetPitches(second, 2);
    const auto changed = dashes(1, 1.0);
    EXPECT_NE(changed, before);
    EXPECT_EQ(changed, fresh(1.0));
    dashes(1, 1.0);
    EXPECT_EQ(dashes(1, 2.0), fresh(2.0));
    EXPECT_NE(fresh(2.0), changed);
}

TEST_F(Primitives, RectangleDrawsItsFourEdgesInOrder) {
    EXPECT_NE(DrawRectangle(0, 1, 10, 10, 50, 30), 0);
    EXPECT_EQ(PolylinePoints(m_target), (std::vector<gdi::Point>{{10, 270},
                                                                 {50, 270},
                                                                 {50, 270},
                                                                 {50, 250},
                                                                 {50, 250},
                                                                 {10, 250},
                                                                 {10, 250},
                                                                 {10, 270}}));
    EXPECT_EQ(m_target.GetBrush(), gdi::Brush::NullBrush());
}

TEST_F(Primitives, CurvesAreChainsThroughTheirPoints) {
    // A closed spline through four points has a fourth span, which it draws first (from the
    // last point to the first); both end at the last point.
    const GeomPoint pts[4] = {{100, 100}, {200, 100}, {200, 200}, {100, 200}};
    for (const int closed : {0, 1}) {
        m_target.Clear();
        EXPECT_NE(DrawSpline(0, 1, closed, 4, pts), 0);
        const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(closed ? 4 * 30 : 3 * 30));
        EXPECT_EQ(lines.front().points.front(),
                  closed ? (gdi::Point{100, 80}) : (gdi::Point{100, 180}));
        EXPECT_EQ(lines.back().points.back(), (gdi::Point{100, 80}));
    }
    // Bezier: two spans of 30 chords from the first anchor to the last.
    const GeomPoint bezier[7] = {{10, 10}, {100, 10}, {100, 100},             // anchors
                                 {40, 40}, {70, 40},  {130, 40},  {130, 70}}; // handles
    m_target.Clear();
    EXPECT_NE(DrawBezier(0, 1, 0, 3, bezier), 0);
    const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_EQ(lines.size(), 60u);
    EXPECT_EQ(lines.front().points.front(), (gdi::Point{10, 270}));
    EXPECT_EQ(lines.back().points.back(), (gdi::Point{100, 180}));
}

TEST_F(Primitives, SplineSpansTheSamplerRefusesArePassedOver) {
    // Order 2 over four control points: three spans, the middle one empty (equal knots).
    const GeomPoint controls[4] = {{10, 10}, {50, 10}, {90, 50}, {130, 50}};
    const double knots[6] = {0, 0, 1, 1, 2, 2};
    const double weights[4] = {1, 1, 1, 1};
    EXPECT_NE(DrawSplineEx(0, 1, 2, 4, knots, controls, weights), 0);
    const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().points.front(), (gdi::Point{10, 270}));
    EXPECT_EQ(lines.back().points.back(), (gdi::Point{130, 230}));
}

TEST_F(Primitives, EllipseArcStartsAtItsFirstSample) {
    EXPECT_NE(DrawEllipseArc(0, 1, 200, 140, 80, 60, 0, 0, kPi / 2), 0);
    const auto lines = CallsOf<gdi::rec::Polyline>(m_target);
    ASSERT_EQ(lines.size(), 30u);
    EXPECT_EQ(lines.front().points.front(), (gdi::Point{280, 140}));
    EXPECT_EQ(lines.back().points.back(), (gdi::Point{200, 80}));
    const auto moves = CallsOf<gdi::rec::MoveTo>(m_target);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].to, (gdi::Point{280, 140}));
}

// Angles read from a damaged drawing: an arc without a finite sweep draws nothing, and an
// elliptic arc that claims more than a turn is sampled as one turn.
TEST_F(Primitives, ArcAnglesFromDamagedFilesNeverOverflowTheChordCount) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct { double start, end; } broken[] = {{nan, 1}, {0, nan}, {inf, 1}, {0, -inf}};
    for (const auto& c : broken) {
        m_target.Clear();
        EXPECT_EQ(DrawArc(0, 1, 200, 140, 100, c.start, c.end), 0);
        EXPECT_EQ(DrawEllipseArc(0, 1, 200, 140, 100, 50, 0, c.start, c.end), 0);
        EXPECT_TRUE(m_target.DrawingCalls().empty());
    }
    for (const double end : {1e300, -1e300}) {
        m_target.Clear();
        DrawEllipseArc(0, 1, 200, 140, 100, 50, 0, 0, end);
        EXPECT_LE(CallsOf<gdi::rec::Polyline>(m_target).size(), 120u) << end;
    }
}

TEST_F(Primitives, DegenerateViewsDrawNothingAndNeverDivideByZero) {
    const double xs[3] = {0, 100, 200};
    const double ys[3] = {0, 100, 0};
    for (const bool zeroClient : {false, true}) {
        CDrawSettings s;
        RecordingDeviceContext dc;
        s.m_TargetDC = &dc;
        if (zeroClient) {
            s.m_ClientRect = {0, 0, 0, 280};
        } else {
            s.m_ViewArea = {100, 0, 100, 280};
        }
        DrawSettingsScope scope(&s);
        DrawLine(1, 1, 0, 0, 100, 100);
        DrawPolyline(1, 1, 3, xs, ys);
        DrawCircle(0, 1, 100, 100, 10);
        DrawArc(1, 1, 100, 100, 10, 0, 1);
        DrawEllipse(1, 1, 100, 100, 10, 5, 0);
        for (const auto& p : PolylinePoints(dc)) {
            EXPECT_EQ(p.x, 0) << zeroClient;
        }
    }
}

// A bitmap of `bitCount` bits per pixel, `width` x `height`, bottom-up rows of `rows` (top row
// first, each given as its packed bytes without padding), with a grey colour table for the
// palette depths.
std::vector<std::uint8_t> MakeDib(int width, int bitCount,
                                  const std::vector<std::vector<std::uint8_t>>& rows) {
    const int height = static_cast<int>(rows.size());
    const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const int colors = bitCount <= 8 ? 1 << bitCount : 0;
    std::vector<std::uint8_t> out(40 + 4 * static_cast<std::size_t>(colors) + stride * rows.size());
    const auto put32 = [&out](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    out[12] = 1;
    out[14] = static_cast<std::uint8_t>(bitCount);
    for (int c = 0; c < colors; ++c) {
        const auto grey = static_cast<std::uint8_t>(c * 255 / (colors - 1));
        const std::size_t at = 40 + 4 * static_cast<std::size_t>(c);
        out[at] = out[at + 1] = out[at + 2] = grey;
    }
    const std::size_t bits = 40 + 4 * static_cast<std::size_t>(colors);
    for (int r = 0; r < height; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        std::copy(row.begin(), row.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(
                                    bits + stride * static_cast<std::size_t>(height - 1 - r)));
    }
    return out;
}

TEST(CopyDibPixel, CopiesOnePixelOfTheSourceDepthAndNothingElse) {
    struct Case {
        const char* name;
        int bitCount;
        std::vector<std::uint8_t> sourceRow; // one row, 8 pixels wide
        int sx;
        int x;
        std::vector<std::uint8_t> expected; // the destination row after the copy over 0xAA...
    };
    const Case cases[] = {
        {"1 bit, set", 1, {0x10}, 3, 6, {0xAA}},
        {"1 bit, clear", 1, {0x00}, 3, 6, {0xA8}},
        {"1 bit onto a set bit", 1, {0x10}, 3, 7, {0xAB}},
        {"4 bits, odd to even", 4, {0x00, 0x05, 0x00, 0x00}, 3, 0, {0x5A, 0xAA, 0xAA, 0xAA}},
        {"8 bits",
         8,
         {0, 1, 2, 3, 4, 5, 6, 7},
         5,
         2,
         {0xAA, 0xAA, 5, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
    };
    for (const Case& c : cases) {
        const auto bytes = MakeDib(8, c.bitCount, {c.sourceRow});
        gdi::DibView source;
        ASSERT_TRUE(gdi::ParseDib(bytes, 0, source)) << c.name;
        gdi::DibView dest = source;
        std::vector<std::uint8_t> bits(source.stride, 0xAA);
        EXPECT_EQ(CopyDibPixel(dest, bits, c.x, 0, source, c.sx, 0), 1) << c.name;
        EXPECT_EQ(std::vector<std::uint8_t>(
                      bits.begin(), bits.begin() + static_cast<std::ptrdiff_t>(c.expected.size())),
                  c.expected)
            << c.name;
        EXPECT_EQ(CopyDibPixel(dest, bits, 8, 0, source, 0, 0), 0) << c.name;
        EXPECT_EQ(CopyDibPixel(dest, bits, 0, 0, source, 0, 1), 0) << c.name;
        // A destination buffer shorter than its picture is refused.
        EXPECT_EQ(CopyDibPixel(dest, std::span<std::uint8_t>(bits.data(), 1), 0, 0, source, 0, 0),
                  0)
            << c.name;
    }
}

TEST_F(Primitives, BitmapsOnDevicesThatCannotStretchAndUnreadableBytes) {
    const GeomPoint frame[4] = {{10, 30}, {10, 10}, {30, 10}, {30, 30}};
    const auto bytes = MakeDib(2, 24, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}});
    EXPECT_EQ(DrawBitmapBits(frame, 0, bytes), 1);
    const auto blits = CallsOf<gdi::rec::StretchDIBits>(m_target);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0].dest, (gdi::Rect{10, 250, 30, 270}));
    EXPECT_EQ(blits[0].sourceRect, (gdi::Rect{0, 0, 2, 2}));
    EXPECT_EQ(CallsOf<gdi::rec::StretchDIBits>(m_back).size(), 1u);

    // Cut to the device: the source is cut in proportion.
    m_target.Clear();
    const GeomPoint half[4] = {{-10, 30}, {-10, 10}, {10, 10}, {10, 30}};
    EXPECT_EQ(DrawBitmapBits(half, 0, bytes), 1);
    const auto cut = CallsOf<gdi::rec::StretchDIBits>(m_target);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].dest, (gdi::Rect{0, 250, 10, 270}));
    EXPECT_EQ(cut[0].sourceRect, (gdi::Rect{1, 0, 2, 2}));

    m_target.Clear();
    m_target.SetCanStretchDib(false);
    EXPECT_EQ(DrawBitmapBits(frame, 0, bytes), 1);
    EXPECT_TRUE(m_target.DrawingCalls().empty());
    m_target.SetCanStretchDib(true);
    const std::vector<std::uint8_t> truncated(bytes.begin(), bytes.begin() + 50);
    EXPECT_EQ(DrawBitmapBits(frame, 0, truncated), 0);
    EXPECT_TRUE(m_target.DrawingCalls().empty());

    // A frame from a damaged record with a corner that is not a number maps nothing.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const GeomPoint broken[4] = {{10, 30}, {10, nan}, {30, 10}, {30, 30}};
    EXPECT_EQ(DrawBitmapBits(broken, 0, bytes), 0);
    EXPECT_TRUE(m_target.DrawingCalls().empty());
}

TEST(TextLines, LeadBytesFollowTheCodePageAndCountsTheFixedRanges) {
    // 0x80 is no lead byte of the code page, so the carriage return after it ends line 0; the
    // character count still takes it with the next byte.
    const std::string text = std::string("a\x80\rb");
    std::string line;
    EXPECT_EQ(GetTextLine(0, text, line), 1);
    EXPECT_EQ(line, "a\x80");
    EXPECT_EQ(GetTextLine(1, text, line), 1);
    EXPECT_EQ(line, "b");
    EXPECT_EQ(GetTextLine(2, text, line), 0);
    EXPECT_EQ(CountTextChars(text), 3);
    // A lead byte takes a carriage-return trail byte with it.
    const std::string kanji = cp932::FromWide(u"洋") + "\r" + "z";
    EXPECT_EQ(GetTextLine(1, kanji, line), 1);
    EXPECT_EQ(line, "z");
    EXPECT_EQ(GetTextLine(-3, kanji, line), 1);
    EXPECT_EQ(line, cp932::FromWide(u"洋"));
    EXPECT_EQ(GetTextLine(0, "ab\x82", line), 0);
}

} // namespace
