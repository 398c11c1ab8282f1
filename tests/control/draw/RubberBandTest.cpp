// The rubber band: its stack of ten entries with owners, the XOR pen and the state it restores,
// erasing by drawing the same figure again, and the geometry every rubber type draws, read back
// from a recording device.
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/ViewTransform.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using gdi::RecordingDeviceContext;

struct W {
    double x;
    double y;
};

// What one draw put on the device: straight segments (every polyline split into its segments),
// device ellipses and device arcs.
struct Figures {
    std::vector<std::pair<gdi::Point, gdi::Point>> segments;
    std::vector<gdi::Rect> ellipses;
    std::vector<gdi::rec::Arc> arcs;
};

Figures FiguresOf(const RecordingDeviceContext& dc) {
    Figures f;
    for (const gdi::DcCall& call : dc.Calls()) {
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            for (std::size_t i = 0; i + 1 < p->points.size(); ++i) {
                f.segments.emplace_back(p->points[i], p->points[i + 1]);
            }
        } else if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
            f.ellipses.push_back(e->box);
        } else if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
            f.arcs.push_back(*a);
        }
    }
    return f;
}

// Every drawing call with its points and state, one per line, for comparing two draws.
std::string Describe(const std::vector<gdi::DcCall>& calls) {
    std::ostringstream out;
    for (const gdi::DcCall& call : calls) {
        out << gdi::CallName(call);
        if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
            for (const gdi::Point& q : p->points) {
                out << ' ' << q.x << ',' << q.y;
            }
            out << " pen " << p->state.pen.color << '/' << p->state.pen.width << " rop "
                << static_cast<int>(p->state.rop);
        } else if (const auto* e = std::get_if<gdi::rec::Ellipse>(&call)) {
            out << ' ' << e->box.left << ',' << e->box.top << ',' << e->box.right << ','
                << e->box.bottom << " rop " << static_cast<int>(e->state.rop);
        } else if (const auto* a = std::get_if<gdi::rec::Arc>(&call)) {
            out << ' ' << a->box.left << ',' << a->box.top << ',' << a->box.right << ','
                << a->box.bottom << ' ' << a->start.x << ',' << a->start.y << ' ' << a->end.x << ','
                << a->end.y << " rop " << static_cast<int>(a->state.rop);
        }
        out << '\n';
    }
    return out.str();
}

bool Near(gdi::Point a, gdi::Point b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1;
}

// The default view: 400 x 280 pixels over the world 0,0-400,280, so world (x, y) is pixel
// (x, 280 - y).
class Rubber : public ::testing::Test {
protected:
    Rubber() : m_scope(&m_s) {}

    gdi::Point Device(W w) const {
        gdi::Point p;
        WorldToDevicePoint(m_s, w.x, w.y, p);
        return p;
    }

    void Push(int type, const std::vector<W>& points, int parameter = 0, int owner = 0) {
        for (std::size_t k = 0; k < points.size(); ++k) {
            m_band.SetFixedPoint(static_cast<std::int16_t>(k + 1), points[k].x, points[k].y);
        }
        if (parameter != 0) {
            m_band.SetFixedPoint(static_cast<std::int16_t>(-parameter), 0, 0);
        }
        ASSERT_EQ(m_band.SetRubber(type, owner), 1);
    }

    // One draw of the top entry with the pointer at world point c.
    Figures DrawAt(W c) {
        m_dc.Clear();
        const gdi::Point p = Device(c);
        m_band.DrawRubber(&m_dc, p.x, p.y);
        return FiguresOf(m_dc);
    }

    bool HasSegment(const Figures& f, W a, W b) const {
        const gdi::Point da = Device(a);
        const gdi::Point db = Device(b);
        for (const auto& [p, q] : f.segments) {
            if ((Near(p, da) && Near(q, db)) || (Near(p, db) && Near(q, da))) {
                return true;
            }
        }
        return false;
    }

    void ExpectSegments(const Figures& f, const std::vector<std::pair<W, W>>& expected) const {
        EXPECT_EQ(f.segments.size(), expected.size());
        for (const auto& [a, b] : expected) {
            EXPECT_TRUE(HasSegment(f, a, b))
                << "missing (" << a.x << ", " << a.y << ")-(" << b.x << ", " << b.y << ")";
        }
    }

    CDrawSettings m_s;
    RecordingDeviceContext m_dc{400, 280};
    DrawSettingsScope m_scope;
    CRubberBand m_band;
};

// ---- The stack ----

TEST_F(Rubber, PendingEntryGrowsAndTakesTheParameter) {
    EXPECT_EQ(m_band.SetFixedPoint(0, 1, 1), 0);
    EXPECT_EQ(m_band.SetFixedPoint(3, 7, 8), 1);
    EXPECT_EQ(m_band.SetFixedPoint(-2, 5, 5), 1);
    EXPECT_EQ(m_band.SetFixedPoint(1, 4, 4), 1); // a lower point does not shorten the entry
    const RubberEntry& pending = m_band.GetPending();
    EXPECT_EQ(pending.m_FixedX, (std::vector<double>{4, 0, 7}));
    EXPECT_EQ(pending.m_FixedY, (std::vector<double>{4, 0, 8}));
    EXPECT_EQ(pending.m_Parameter, 2);
    double x = 0.0;
    double y = 0.0;
    EXPECT_EQ(m_band.GetRubberArcMPos(x, y), 0); // nothing pushed
}

TEST_F(Rubber, TenEntriesAtMostAndNoWritesBeyondThem) {
    for (int i = 0; i < CRubberBand::MaxEntries; ++i) {
        ASSERT_EQ(m_band.SetFixedPoint(1, i, i), 1);
        ASSERT_EQ(m_band.SetRubber(RubberLine, 0), 1);
    }
    EXPECT_EQ(m_band.SetRubber(RubberLine, 0), 0);
    // No pending entry is left: the points and the parameter are refused, nothing changes.
    EXPECT_EQ(m_band.SetFixedPoint(5, 1, 1), 0);
    EXPECT_EQ(m_band.SetFixedPoint(-3, 0, 0), 0);
    EXPECT_EQ(m_band.GetPending().PointCount(), 0);
    EXPECT_EQ(m_band.GetCount(), CRubberBand::MaxEntries);
    for (int i = 0; i < CRubberBand::MaxEntries; ++i) {
        EXPECT_EQ(m_band.GetEntry(i)->m_FixedX, std::vector<double>{double(i)});
        EXPECT_EQ(m_band.GetEntry(i)->m_Parameter, 0);
    }
    // Popping one frees a pending entry again.
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 1);
    EXPECT_EQ(m_band.SetFixedPoint(2, 1, 1), 1);
}

TEST_F(Rubber, EachOwnerPopsOnlyItsOwnEntries) {
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 1); // empty stack
    Push(RubberLine, {{10, 10}}, 0, 0);
    Push(RubberCircle, {{20, 20}}, 0, 1); // a grab handle's figure above the host's
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 0);
    EXPECT_EQ(m_band.GetCount(), 2);
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 1), 1);
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 1), 0);
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 1);
    EXPECT_EQ(m_band.GetCount(), 0);
}

TEST_F(Rubber, PoppedEntryBecomesPendingWithItsParameterButNoPoints) {
    Push(RubberPolylineVertex, {{1, 1}, {2, 2}}, 2);
    // Points written meanwhile into the pending entry above belong to no figure.
    m_band.SetFixedPoint(1, 9, 9);
    m_band.SetFixedPoint(2, 9, 9);
    m_band.SetFixedPoint(3, 9, 9);
    ASSERT_EQ(m_band.ResetRubber(&m_dc, 0), 1);
    EXPECT_EQ(m_band.GetPending().PointCount(), 0);
    EXPECT_EQ(m_band.GetPending().m_Parameter, 2);
    EXPECT_EQ(m_band.GetPending().m_Type, RubberPolylineVertex);
    // The next figure pushed on top of a new one starts without those stale points.
    Push(RubberLine, {{5, 5}});
    EXPECT_EQ(m_band.GetPending().PointCount(), 0);
}

// ---- Drawing, erasing and the device state ----

TEST_F(Rubber, DrawsWithTheXorPenOnTheScreenOnlyAndRestoresTheState) {
    RecordingDeviceContext back{400, 280};
    RecordingDeviceContext screen{400, 280};
    m_s.m_BackDC = &back;
    m_s.m_TargetDC = &screen;
    m_s.m_RubberWidth = 3;
    m_s.m_RubberColor = 3;
    m_s.m_BackColor = 0;
    m_s.m_Palette[3] = gdi::Rgb(0, 255, 255);
    m_s.m_Palette[0] = gdi::Rgb(10, 20, 30);
    const gdi::Pen before{gdi::PenStyle::Dash, 1, gdi::Rgb(1, 2, 3)};
    m_dc.SelectPen(before);
    Push(RubberLine, {{10, 10}});

    const Figures f = DrawAt({110, 60});
    ASSERT_EQ(f.segments.size(), 1u);
    const auto polylines = [&] {
        std::vector<gdi::rec::Polyline> out;
        for (const gdi::DcCall& call : m_dc.Calls()) {
            if (const auto* p = std::get_if<gdi::rec::Polyline>(&call)) {
                out.push_back(*p);
            }
        }
        return out;
    }();
    ASSERT_EQ(polylines.size(), 1u);
    EXPECT_EQ(polylines[0].state.rop, gdi::RasterOp::XorPen);
    EXPECT_EQ(polylines[0].state.pen,
              (gdi::Pen{gdi::PenStyle::Solid, 3, gdi::Rgb(0, 255, 255) ^ gdi::Rgb(10, 20, 30)}));
    EXPECT_EQ(m_dc.GetRop2(), gdi::RasterOp::CopyPen);
    EXPECT_EQ(m_dc.GetPen(), before);
    EXPECT_EQ(m_s.m_TargetDC, &screen);
    EXPECT_TRUE(back.DrawingCalls().empty());
    EXPECT_TRUE(screen.DrawingCalls().empty());
}

TEST_F(Rubber, MoveEraseAndResetRedrawTheFigureWhereItWas) {
    Push(RubberLine, {{10, 10}});
    const gdi::Point a = Device({100, 50});
    const gdi::Point b = Device({200, 90});
    EXPECT_EQ(m_band.MoveRubber(1, &m_dc, a.x, a.y), 1);
    const std::string atA = Describe(m_dc.DrawingCalls());
    ASSERT_FALSE(atA.empty());
    m_dc.Clear();
    m_band.MoveRubber(1, &m_dc, b.x, b.y);
    const std::string eraseThenB = Describe(m_dc.DrawingCalls());
    ASSERT_EQ(eraseThenB.substr(0, atA.size()), atA);
    const std::string atB = eraseThenB.substr(atA.size());
    EXPECT_NE(atB, atA);
    EXPECT_EQ(m_band.IsShown(), 1);

    m_dc.Clear();
    EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 1);
    EXPECT_EQ(Describe(m_dc.DrawingCalls()), atB);
    EXPECT_EQ(m_band.IsShown(), 0);
    // Nothing pushed: nothing to move.
    EXPECT_EQ(m_band.MoveRubber(1, &m_dc, a.x, a.y), 0);
    // Shown without a context, nothing is drawn, so the next move has nothing to erase.
    Push(RubberLine, {{10, 10}});
    EXPECT_EQ(m_band.MoveRubber(1, nullptr, a.x, a.y), 1);
    EXPECT_EQ(m_band.IsShown(), 0);
    m_dc.Clear();
    m_band.MoveRubber(1, &m_dc, b.x, b.y);
    EXPECT_EQ(Describe(m_dc.DrawingCalls()), atB);
}

// For every rubber type, each erase draws exactly what the previous move drew, so XOR removes
// it; the pointer runs round the figure, across the start direction of the centre arc.
TEST_F(Rubber, EveryTypeErasesExactlyWhatItDrew) {
    std::vector<int> types;
    for (int t = 1; t <= 48; ++t) {
        types.push_back(t);
    }
    for (int t = 1000; t <= 1004; ++t) {
        types.push_back(t);
    }
    const std::vector<W> points{{200, 140}, {250, 140}, {230, 190},
                                {150, 180}, {170, 100}, {260, 170}};
    for (const int type : types) {
        SCOPED_TRACE("type " + std::to_string(type));
        m_band.Clear();
        Push(type, points, 2);
        m_dc.Clear();
        std::string previous;
        for (int step = 0; step <= 16; ++step) {
            const double angle = step * 0.5;
            const gdi::Point p = Device({200 + 60 * std::cos(angle), 140 + 45 * std::sin(angle)});
            m_dc.Clear();
            m_band.MoveRubber(1, &m_dc, p.x, p.y);
            const std::string calls = Describe(m_dc.DrawingCalls());
            ASSERT_EQ(calls.substr(0, previous.size()), previous) << "step " << step;
            previous = calls.substr(previous.size());
        }
        m_dc.Clear();
        m_band.MoveRubber(0, &m_dc, 0, 0);
        EXPECT_EQ(Describe(m_dc.DrawingCalls()), previous);
    }
}

// ---- Geometry of the straight-line types ----

TEST_F(Rubber, StraightLineTypesDrawTheirSegments) {
    struct Case {
        const char* name;
        int type;
        std::vector<W> points;
        int parameter;
        W pointer;
        std::vector<std::pair<W, W>> segments;
    };
    const std::vector<Case> cases{
        {"line", 1, {{10, 20}}, 0, {110, 70}, {{{10, 20}, {110, 70}}}},
        {"rectangle",
         7,
         {{10, 20}},
         0,
         {110, 70},
         {{{10, 20}, {110, 20}},
          {{110, 20}, {110, 70}},
          {{110, 70}, {10, 70}},
          {{10, 70}, {10, 20}}}},
        {"open polyline",
         8,
         {{10, 20}, {50, 20}},
         0,
         {50, 60},
         {{{10, 20}, {50, 20}}, {{50, 20}, {50, 60}}}},
        {"closed polyline",
         9,
         {{10, 20}, {50, 20}},
         0,
         {50, 60},
         {{{10, 20}, {50, 20}}, {{50, 20}, {50, 60}}, {{50, 60}, {10, 20}}}},
        {"closed polyline of one point", 9, {{10, 20}}, 0, {50, 60}, {{{10, 20}, {50, 60}}}},
        {"vertex 2 replaced",
         33,
         {{10, 20}, {50, 20}, {90, 20}},
         2,
         {50, 60},
         {{{10, 20}, {50, 60}}, {{50, 60}, {90, 20}}}},
        {"vertex beyond the points", 33, {{10, 20}, {50, 20}}, 5, {50, 60}, {{{10, 20}, {50, 20}}}},
        {"no vertex: pointer appended", 33, {{10, 20}}, 0, {50, 60}, {{{10, 20}, {50, 60}}}},
        {"closed, vertex 1 replaced",
         34,
         {{10, 20}, {50, 20}, {90, 20}},
         1,
         {10, 60},
         {{{10, 60}, {50, 20}}, {{50, 20}, {90, 20}}, {{90, 20}, {10, 60}}}},
        {"corner stretch",
         29,
         {{100, 100}, {200, 100}},
         0,
         {150, 150},
         {{{100, 100}, {150, 100}},
          {{150, 100}, {150, 150}},
          {{150, 150}, {100, 150}},
          {{100, 150}, {100, 100}}}},
        {"edge stretch",
         30,
         {{100, 100}, {200, 100}},
         0,
         {150, 150},
         {{{200, 100}, {200, 150}},
          {{200, 150}, {100, 150}},
          {{100, 150}, {100, 100}},
          {{100, 100}, {200, 100}}}},
        {"frame move",
         37,
         {{100, 100}, {50, 50}, {50, 150}, {150, 150}, {150, 50}, {50, 50}},
         0,
         {110, 120},
         {{{60, 70}, {60, 170}},
          {{60, 170}, {160, 170}},
          {{160, 170}, {160, 70}},
          {{160, 70}, {60, 70}}}},
        {"frame rotation by 45 degrees",
         36,
         {{100, 200}, {100, 100}, {200, 100}, {200, 200}, {150, 150}, {200, 200}},
         0,
         {150, 220.71},
         {{{79.29, 150}, {150, 79.29}},
          {{150, 79.29}, {220.71, 150}},
          {{220.71, 150}, {150, 220.71}},
          {{150, 220.71}, {79.29, 150}}}},
        {"parallelogram",
         44,
         {{100, 100}, {200, 100}, {150, 150}},
         0,
         {250, 150},
         {{{200, 100}, {100, 100}},
          {{150, 150}, {100, 100}},
          {{200, 100}, {250, 150}},
          {{150, 150}, {250, 150}},
          {{250, 150}, {100, 100}}}},
        {"triangle with an edge middle at the pointer",
         46,
         {{200, 140}, {0, 0}, {0, 0}},
         0,
         {200, 190},
         {{{286.60, 190}, {113.40, 190}}, {{113.40, 190}, {200, 40}}, {{200, 40}, {286.60, 190}}}},
        {"square with a vertex at the pointer",
         47,
         {{200, 140}, {0, 0}, {0, 0}, {0, 0}},
         0,
         {250, 140},
         {{{250, 140}, {200, 190}},
          {{200, 190}, {150, 140}},
          {{150, 140}, {200, 90}},
          {{200, 90}, {250, 140}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_band.Clear();
        Push(c.type, c.points, c.parameter);
        ExpectSegments(DrawAt(c.pointer), c.segments);
    }
}

TEST_F(Rubber, PrismAndBoxDrawBothFacesAndTheirJoins) {
    Push(RubberPrism, {{100, 100}, {150, 100}, {170, 130}, {170, 230}});
    // The copy follows the pointer along the vertical line through fixed points 3 and 4.
    const Figures prism = DrawAt({300, 160});
    EXPECT_EQ(prism.segments.size(), 12u);
    EXPECT_TRUE(HasSegment(prism, {100, 100}, {100, 130}));
    EXPECT_TRUE(HasSegment(prism, {170, 160}, {120, 160}));
    EXPECT_TRUE(HasSegment(prism, {120, 130}, {120, 160}));

    m_band.Clear();
    // Base line at 30 degrees through (100, 100); the pointer lies 42.26 above it. The top face
    // runs from the pointer back to above fixed point 1 and 115.47 deep along 150 degrees; its
    // copy stands on the base line; one more edge joins the far top corner to fixed point 1.
    Push(RubberBox,
         {{100, 100},
          {100 + 100 * std::cos(0.5235987755982988), 100 + 100 * std::sin(0.5235987755982988)}});
    const Figures box = DrawAt({200, 200});
    EXPECT_EQ(box.segments.size(), 13u);
    EXPECT_TRUE(HasSegment(box, {200, 200}, {100, 142.26}));
    EXPECT_TRUE(HasSegment(box, {100, 142.26}, {0, 200}));
    EXPECT_TRUE(HasSegment(box, {200, 157.74}, {100, 100}));
    EXPECT_TRUE(HasSegment(box, {200, 200}, {200, 157.74}));
    EXPECT_TRUE(HasSegment(box, {100, 257.74}, {100, 100}));
}

// Zero lengths and radii that would divide by zero draw nothing.
TEST_F(Rubber, DegenerateFiguresDrawNothing) {
    struct Case {
        const char* name;
        int type;
        std::vector<W> points;
        W pointer;
    };
    const std::vector<Case> cases{
        {"circle of no radius", 2, {{100, 100}}, {100, 100}},
        {"circle through collinear points", 3, {{100, 100}, {150, 100}}, {200, 100}},
        {"centre arc of no radius", 4, {{100, 100}, {100, 100}}, {150, 150}},
        {"centre arc, pointer at the centre", 4, {{100, 100}, {150, 100}}, {100, 100}},
        {"ellipse without an axis", 6, {{100, 100}, {100, 100}}, {150, 150}},
        {"corner stretch without a side", 29, {{100, 100}, {100, 100}}, {150, 150}},
        {"edge stretch without a side", 30, {{100, 100}, {100, 100}}, {150, 150}},
        {"rotation, pointer at the centre",
         36,
         {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {50, 50}, {60, 60}},
         {50, 50}},
        {"sector of no radius", 38, {{100, 100}, {120, 100}, {100, 100}, {0, 0}}, {10, 10}},
        {"prism moving along no line",
         42,
         {{100, 100}, {150, 100}, {170, 130}, {170, 130}},
         {200, 200}},
        {"box on a vertical base line", 43, {{100, 100}, {100, 200}}, {150, 150}},
        {"box on no base line", 43, {{100, 100}, {100, 100}}, {150, 150}},
        {"parallelogram with parallel sides", 44, {{100, 100}, {200, 100}, {150, 100}}, {250, 150}},
        {"two-sided polygon", 46, {{200, 140}, {0, 0}}, {200, 190}},
        {"polygon, pointer at the centre", 46, {{200, 140}, {0, 0}, {0, 0}}, {200, 140}},
        {"unused type 26", 26, {{10, 10}, {20, 20}}, {30, 40}},
        {"unused type 41", 41, {{10, 10}, {20, 20}}, {30, 40}},
        {"unknown type", 999, {{10, 10}, {20, 20}}, {30, 40}},
        {"spline short of points", 27, {{10, 10}}, {30, 40}},
        {"angle of a zero arm", 25, {{100, 100}, {100, 100}, {150, 150}}, {120, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_band.Clear();
        Push(c.type, c.points);
        m_dc.Clear();
        const gdi::Point p = Device(c.pointer);
        EXPECT_EQ(m_band.DrawRubber(&m_dc, p.x, p.y), 0);
        EXPECT_TRUE(m_dc.DrawingCalls().empty());
        EXPECT_EQ(m_band.ResetRubber(&m_dc, 0), 1);
    }
}

// ---- Circles, arcs and curves ----

TEST_F(Rubber, CirclesAndEllipses) {
    Push(RubberCircle, {{200, 140}});
    Figures f = DrawAt({230, 180}); // radius 50
    ASSERT_EQ(f.ellipses.size(), 1u);
    EXPECT_EQ(f.ellipses[0], (gdi::Rect{150, 90, 251, 191}));

    m_band.Clear();
    Push(RubberCircle3P, {{150, 140}, {200, 190}});
    f = DrawAt({250, 140}); // the circle about (200, 140) of radius 50
    ASSERT_EQ(f.ellipses.size(), 1u);
    EXPECT_EQ(f.ellipses[0], (gdi::Rect{150, 90, 251, 191}));

    m_band.Clear();
    // First axis 100 long along 30 degrees; the second radius is the pointer's distance from it.
    const double c30 = std::cos(0.5235987755982988);
    const double s30 = std::sin(0.5235987755982988);
    Push(RubberEllipse, {{200, 140}, {200 + 100 * c30, 140 + 100 * s30}});
    const W pointer{175, 183};
    const double r2 = -(pointer.x - 200) * s30 + (pointer.y - 140) * c30;
    f = DrawAt(pointer);
    ASSERT_GT(f.segments.size(), 100u);
    for (const auto& [p, q] : f.segments) {
        double x = 0.0;
        double y = 0.0;
        DeviceToWorld(m_s, p.x, p.y, x, y);
        const double u = ((x - 200) * c30 + (y - 140) * s30) / 100;
        const double v = (-(x - 200) * s30 + (y - 140) * c30) / r2;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.04);
    }
}

// The device arc's centre, radius and end angles (radians, y up) from its box and radial points.
struct ArcSeen {
    double cx;
    double cy;
    double r;
    double start;
    double end;
};
ArcSeen Seen(const gdi::rec::Arc& a) {
    const double cx = (a.box.left + a.box.right - 1) / 2.0;
    const double cy = (a.box.top + a.box.bottom - 1) / 2.0;
    return {cx, 280 - cy, (a.box.right - 1 - a.box.left) / 2.0,
            std::atan2(cy - a.start.y, a.start.x - cx), std::atan2(cy - a.end.y, a.end.x - cx)};
}

TEST_F(Rubber, ThreePointArcsRunThroughTheirMiddlePoint) {
    // Type 5: start, middle fixed, end at the pointer; type 31: the pointer in the middle.
    Push(RubberArc3P, {{250, 140}, {200, 190}});
    Figures f = DrawAt({150, 140});
    ASSERT_EQ(f.arcs.size(), 1u);
    ArcSeen a = Seen(f.arcs[0]);
    EXPECT_NEAR(a.cx, 200, 1);
    EXPECT_NEAR(a.cy, 140, 1);
    EXPECT_NEAR(a.r, 50, 1);
    EXPECT_NEAR(a.start, 0.0, 0.01);
    EXPECT_NEAR(a.end, 3.14159, 0.01);

    m_band.Clear();
    Push(RubberArcMid, {{250, 140}, {150, 140}});
    f = DrawAt(
        {200, 90}); // through the bottom: clockwise, so drawn from the end round to the start
    ASSERT_EQ(f.arcs.size(), 1u);
    a = Seen(f.arcs[0]);
    EXPECT_NEAR(a.start, 3.14159, 0.01);
    EXPECT_NEAR(a.end, 0.0, 0.01);
}

TEST_F(Rubber, CentreArcFollowsThePointerRoundAndBack) {
    const double pi = 3.141592653589793;
    Push(RubberCenterArc, {{200, 140}, {250, 140}});
    const auto pointerAt = [](double degrees) {
        const double t = degrees * 3.141592653589793 / 180;
        return W{200 + 60 * std::cos(t), 140 + 60 * std::sin(t)};
    };
    const auto middleAngle = [&] {
        double x = 0.0;
        double y = 0.0;
        EXPECT_EQ(m_band.GetRubberArcMPos(x, y), 1);
        EXPECT_NEAR(std::hypot(x - 200, y - 140), 50, 1e-9);
        return std::atan2(y - 140, x - 200);
    };
    // Leaving the start direction clockwise: a clockwise arc through -15 degrees.
    DrawAt(pointerAt(-30));
    EXPECT_NEAR(middleAngle(), -pi / 12, 0.01);
    m_band.ResetRubber(&m_dc, 0);
    Push(RubberCenterArc, {{200, 140}, {250, 140}});
    // Counter-clockwise, step by step once round: the middle point moves on continuously, and
    // after the full turn the arc through 185 degrees is the complement of the one through 5.
    std::vector<double> outward;
    for (int deg = 30; deg <= 370; deg += 20) {
        const Figures f = DrawAt(pointerAt(deg));
        ASSERT_EQ(f.arcs.size(), 1u) << deg;
        outward.push_back(middleAngle());
    }
    // (The pointer lands on whole pixels, hence the tolerances.)
    EXPECT_NEAR(outward.front(), pi / 12, 0.01);
    EXPECT_NEAR(std::remainder(outward.back() - 185 * pi / 180, 2 * pi), 0.0, 0.01);
    for (std::size_t i = 1; i < outward.size(); ++i) {
        EXPECT_NEAR(std::remainder(outward[i] - outward[i - 1], 2 * pi), 10 * pi / 180, 0.02);
    }
    // Back the same way: the same middle points again.
    for (int deg = 350, i = static_cast<int>(outward.size()) - 2; deg >= 30; deg -= 20, --i) {
        DrawAt(pointerAt(deg));
        EXPECT_NEAR(std::remainder(middleAngle() - outward[static_cast<std::size_t>(i)], 2 * pi),
                    0.0, 1e-9);
    }
}

TEST_F(Rubber, CurvesRunThroughTheFixedPointsAndThePointer) {
    struct Case {
        const char* name;
        int type;
        std::vector<W> points;
        int parameter;
        W pointer;
        std::vector<W> through; // in order along the curve
    };
    const std::vector<Case> cases{
        {"spline", 27, {{50, 50}, {120, 150}}, 0, {250, 100}, {{50, 50}, {120, 150}, {250, 100}}},
        {"Bezier", 28, {{50, 50}, {120, 150}}, 0, {250, 100}, {{50, 50}, {120, 150}, {250, 100}}},
        {"Bezier, point 2 replaced",
         32,
         {{50, 50}, {120, 150}, {250, 100}},
         2,
         {150, 30},
         {{50, 50}, {150, 30}, {250, 100}}},
        {"spline, point 3 replaced",
         35,
         {{50, 50}, {120, 150}, {250, 100}},
         3,
         {300, 200},
         {{50, 50}, {120, 150}, {300, 200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_band.Clear();
        Push(c.type, c.points, c.parameter);
        const Figures f = DrawAt(c.pointer);
        ASSERT_GE(f.segments.size(), 30u);
        EXPECT_TRUE(Near(f.segments.front().first, Device(c.through.front())));
        EXPECT_TRUE(Near(f.segments.back().second, Device(c.through.back())));
        std::size_t found = 0;
        for (const auto& [p, q] : f.segments) {
            if (found < c.through.size() && Near(p, Device(c.through[found]))) {
                ++found;
            }
        }
        EXPECT_EQ(found + 1, c.through.size()); // every through point but the last as a start
    }
}

// ---- Annular sectors ----

TEST_F(Rubber, SectorsDrawBothArcsAndTheirRadialLines) {
    // Outer start at (260, 140), inner end at (200, 170): the quarter from 0 to 90 degrees
    // between radii 30 and 60 about (200, 140).
    const std::vector<W> sector{{260, 140}, {200, 170}, {200, 140}};
    const auto expectSector = [&](const Figures& f, W centre, double r0, double r1, double start,
                                  double end) {
        ASSERT_EQ(f.arcs.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            const ArcSeen a = Seen(f.arcs[k]);
            EXPECT_NEAR(a.cx, centre.x, 1);
            EXPECT_NEAR(a.cy, centre.y, 1);
            EXPECT_NEAR(a.r, k == 0 ? r0 : r1, 1);
            EXPECT_NEAR(std::remainder(a.start - start, 6.283185307179586), 0.0, 0.01);
            EXPECT_NEAR(std::remainder(a.end - end, 6.283185307179586), 0.0, 0.01);
        }
        EXPECT_EQ(f.segments.size(), 2u);
    };

    {
        SCOPED_TRACE("move");
        Push(RubberSectorMove, {sector[0], sector[1], sector[2], {200, 140}});
        expectSector(DrawAt({210, 120}), {210, 120}, 60, 30, 0.0, 1.5707963);
    }

    const double quarter = 1.5707963267948966;
    struct Case {
        int keypad;
        W pointer;
        double r0;
        double r1;
        double start;
        double end;
    };
    const Case cases[] = {
        {8, {200, 210}, 70, 30, 0.0, quarter},               // outer arc out to 70
        {2, {200, 160}, 60, 20, 0.0, quarter},               // inner arc in to 20
        {9, {240, 180}, 56.57, 30, quarter / 2, quarter},    // outer start turned to 45 degrees
        {1, {180, 140}, 60, 20, 0.0, 2 * quarter},           // inner end turned to 180 degrees
        {4, {150, 140}, 60, 30, 0.0, 2 * quarter},           // end side only
        {5, {200, 185}, 60, 30, quarter / 2, 1.5 * quarter}, // moved: middle under the pointer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stretch, keypad " + std::to_string(c.keypad));
        m_band.Clear();
        Push(RubberSectorStretch, sector, c.keypad);
        expectSector(DrawAt(c.pointer), {200, 140}, c.r0, c.r1, c.start, c.end);
    }
    m_band.Clear();
    Push(RubberSectorStretch, sector, 2); // the inner arc may not pass the outer one
    m_dc.Clear();
    const gdi::Point beyond = Device({200, 240});
    EXPECT_EQ(m_band.DrawRubber(&m_dc, beyond.x, beyond.y), 0);

    // Middle arc (radius 45) with its middle point pulled out to radius 50 at 45 degrees: the
    // arc through its ends and that point is centred 13 along the 45-degree line, radius 37,
    // and the band keeps its width of 30 about it.
    m_band.Clear();
    Push(RubberSectorArc, sector, 2);
    const Figures f = DrawAt({235, 175});
    ASSERT_EQ(f.arcs.size(), 2u);
    const ArcSeen outer = Seen(f.arcs[0]);
    const ArcSeen inner = Seen(f.arcs[1]);
    EXPECT_NEAR(outer.cx, 209.2, 1);
    EXPECT_NEAR(outer.cy, 149.2, 1);
    EXPECT_NEAR(outer.r, 37 + 15, 1);
    EXPECT_NEAR(inner.r, 37 - 15, 1);
    EXPECT_EQ(f.segments.size(), 2u);
}

} // namespace
