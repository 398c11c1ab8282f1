// Hatch pattern generation: pattern lines checked against lines computed by hand and against the
// pattern's lattice (line spacing through the base point, dash phase across gaps in the area),
// part filling on a grid, and the refusal of patterns and pitches that would ask for unbounded
// work.
#include "model/HatchPattern.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CLineElement.h"
#include "draw/CDrawSettings.h"

#include "geometry/CGeomRegion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double Deg = Pi / 180.0;

class TestHatch : public CCompositeElement {
public:
    TestHatch() : CCompositeElement(ElementType::Hatch) {}
};

struct Segment {
    GeomPoint a;
    GeomPoint b;
};

std::vector<Segment> FillLines(const CCompositeElement& hatch) {
    std::vector<Segment> lines;
    for (int i = 0; i < hatch.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        if (child->GetColor() == HatchPattern::BoundaryColor ||
            child->GetType() != ElementType::Line)
            continue;
        Segment s{};
        static_cast<const CLineElement*>(child)->GetData(s.a.x, s.a.y, s.b.x, s.b.y);
        lines.push_back(s);
    }
    return lines;
}

int CountFill(const CCompositeElement& hatch, std::uint8_t type) {
    int count = 0;
    for (int i = 0; i < hatch.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        if (child->GetColor() != HatchPattern::BoundaryColor && child->GetType() == type)
            ++count;
    }
    return count;
}

CGeomRegion Polygon(std::vector<GeomPoint> points) {
    CGeomRegion region;
    EXPECT_EQ(region.SetPolygon(static_cast<int>(points.size()), points.data()), 1);
    return region;
}

CGeomRegion Square100() {
    return Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
}

// A U: the notch 40..60 x 30..100 splits every line that crosses both arms.
CGeomRegion UShape() {
    return Polygon(
        {{0, 0}, {100, 0}, {100, 100}, {60, 100}, {60, 30}, {40, 30}, {40, 100}, {0, 100}});
}

HatchLineFamily Family(double blank, double solid, double angle, double pitchY, double pitchX = 0.0,
                       double offsetX = 0.0, double offsetY = 0.0) {
    HatchLineFamily f;
    f.Blank = blank;
    f.Solid = solid;
    f.Angle = angle;
    f.OffsetX = offsetX;
    f.OffsetY = offsetY;
    f.PitchX = pitchX;
    f.PitchY = pitchY;
    return f;
}

class HatchPatternTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings.m_LineColor = 5;
        m_settings.m_CurrentLayer = 7;
        m_settings.m_LineType = 2;
    }

    CDrawSettings m_settings;
    DrawSettingsScope m_scope{&m_settings};
};

TEST_F(HatchPatternTest, SquareAt45DegreesGivesTheLinesThroughTheBasePoint) {
    TestHatch hatch;
    const HatchLineFamily family = Family(-1, 0, 45 * Deg, 5);
    ASSERT_EQ(HatchPattern::GenerateLines(hatch, {&family, 1}, Square100(), {0, 0}), 1);

    // The boundary comes first, invisible, on generation 0.
    ASSERT_GE(hatch.GetChildCount(), 4);
    for (int i = 0; i < 4; ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        EXPECT_EQ(child->GetType(), ElementType::Line);
        EXPECT_EQ(child->GetColor(), HatchPattern::BoundaryColor);
        EXPECT_EQ(child->GetLayer(), 0);
    }

    // Lines y - x = c with c = 5 sqrt 2 j cross the open square for |j| <= 14, in the order
    // the family advances across the area, each running along its direction.
    const std::vector<Segment> lines = FillLines(hatch);
    ASSERT_EQ(lines.size(), 29u);
    for (int j = -14; j <= 14; ++j) {
        SCOPED_TRACE(j);
        const double c = 5.0 * std::sqrt(2.0) * j;
        const Segment expected =
            c < 0 ? Segment{{-c, 0}, {100, 100 + c}} : Segment{{0, c}, {100 - c, 100}};
        const Segment& got = lines[j + 14];
        EXPECT_NEAR(got.a.x, expected.a.x, 1e-9);
        EXPECT_NEAR(got.a.y, expected.a.y, 1e-9);
        EXPECT_NEAR(got.b.x, expected.b.x, 1e-9);
        EXPECT_NEAR(got.b.y, expected.b.y, 1e-9);
    }
    CDrawElement* fill = nullptr;
    hatch.GetChild(4, &fill);
    EXPECT_EQ(fill->GetColor(), 5);
    EXPECT_EQ(fill->GetLayer(), 7);
    EXPECT_EQ(fill->GetLineType(), 2);
}

// Continuous families: every line lies on the family's lattice about its turned origin, ends on
// the boundary, and the count is that of the lattice lines crossing the open square.
TEST_F(HatchPatternTest, ContinuousLinesFollowTheTurnedLattice) {
    struct Case {
        const char* what;
        double familyAngle;
        double hatchAngle;
        GeomPoint base;
        double offsetX, offsetY;
        std::size_t count;
    };
    const Case cases[] = {
        {"horizontal through the base point", 0, 0, {0, 2.5}, 0, 0, 20},
        {"lines along the edges give no piece", 0, 0, {0, 0}, 0, 0, 19},
        {"hatch angle turns the family", 0, 90 * Deg, {0, 0}, 0, 0, 19},
        {"hatch angle turns the offsets", 0, 90 * Deg, {0, 0}, 5, 2, 20},
        {"family angle and offsets", 30 * Deg, 0, {10, 20}, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_settings.m_Hatch.m_Angle = c.hatchAngle;
        TestHatch hatch;
        const HatchLineFamily family = Family(-1, 0, c.familyAngle, 5, 0, c.offsetX, c.offsetY);
        ASSERT_EQ(HatchPattern::GenerateLines(hatch, {&family, 1}, Square100(), c.base), 1);
        const double h = c.hatchAngle;
        const double t = c.familyAngle + h;
        const GeomPoint d{std::cos(t), std::sin(t)};
        const GeomPoint n{-d.y, d.x};
        const GeomPoint origin{c.base.x + c.offsetX * std::cos(h) - c.offsetY * std::sin(h),
                               c.base.y + c.offsetX * std::sin(h) + c.offsetY * std::cos(h)};
        // Lattice lines crossing the open square: offsets strictly between the extremes of the
        // corners' offsets.
        double low = 1e300, high = -1e300;
        for (GeomPoint corner : {GeomPoint{0, 0}, {100, 0}, {100, 100}, {0, 100}}) {
            const double o = ((corner.x - origin.x) * n.x + (corner.y - origin.y) * n.y) / 5.0;
            low = std::min(low, o);
            high = std::max(high, o);
        }
        const std::size_t expected =
            static_cast<std::size_t>(std::ceil(high - 1e-9) - std::floor(low + 1e-9) - 1);
        if (c.count != 0) {
            EXPECT_EQ(expected, c.count);
        }

        const std::vector<Segment> lines = FillLines(hatch);
        EXPECT_EQ(lines.size(), expected);
        for (const Segment& s : lines) {
            const GeomPoint v{s.b.x - s.a.x, s.b.y - s.a.y};
            EXPECT_NEAR(v.x * d.y - v.y * d.x, 0.0, 1e-9);
            EXPECT_GT(v.x * d.x + v.y * d.y, 0.0);
            const double offset = ((s.a.x - origin.x) * n.x + (s.a.y - origin.y) * n.y) / 5.0;
            EXPECT_NEAR(offset, std::round(offset), 1e-9);
            for (GeomPoint p : {s.a, s.b}) {
                const bool onEdge = std::fabs(p.x) < 1e-9 || std::fabs(p.x - 100) < 1e-9 ||
                                    std::fabs(p.y) < 1e-9 || std::fabs(p.y - 100) < 1e-9;
                EXPECT_TRUE(onEdge) << p.x << ", " << p.y;
            }
        }
    }
}

// Dashes of 3 with gaps of 1 lie on the lattice of each line measured from the line's own base
// point (shifted by PitchX per line), also on either side of the notch of a U and on pieces
// that lie behind that base point; together they cover exactly the ink the lattice puts on the
// continuous pieces.
TEST_F(HatchPatternTest, DashPhaseRunsOnAcrossGapsInTheArea) {
    struct Case {
        GeomPoint base;
        double pitchX;
    };
    const Case cases[] = {{{0, 0}, 0.0}, {{50, 50}, 0.0}, {{50, 50}, 1.5}, {{-37, 12}, -2.25}};
    const double solid = 3.0, blank = 1.0, period = 4.0, pitch = 5.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.base.x << ", " << c.base.y << " / " << c.pitchX);
        const double t = 45 * Deg;
        const GeomPoint d{std::cos(t), std::sin(t)};
        const GeomPoint n{-d.y, d.x};
        // Position of p along its line's lattice, and the index of that line.
        auto lineIndex = [&](GeomPoint p) {
            return std::lround(((p.x - c.base.x) * n.x + (p.y - c.base.y) * n.y) / pitch);
        };
        auto along = [&](GeomPoint p, long j) {
            return (p.x - c.base.x) * d.x + (p.y - c.base.y) * d.y - j * c.pitchX;
        };
        // Ink of the lattice on [from, to].
        auto ink = [&](double from, double to) {
            double total = 0.0;
            for (double m = std::floor(from / period) - 1; m * period < to; m += 1)
                total +=
                    std::max(0.0, std::min(to, m * period + solid) - std::max(from, m * period));
            return total;
        };

        TestHatch dashed, continuous;
        const HatchLineFamily dashes = Family(blank, solid, t, pitch, c.pitchX);
        const HatchLineFamily full = Family(-1, 0, t, pitch, c.pitchX);
        ASSERT_EQ(HatchPattern::GenerateLines(dashed, {&dashes, 1}, UShape(), c.base), 1);
        ASSERT_EQ(HatchPattern::GenerateLines(continuous, {&full, 1}, UShape(), c.base), 1);

        std::map<long, double> dashInk, expectedInk;
        int interior = 0;
        for (const Segment& s : FillLines(dashed)) {
            const long j = lineIndex(s.a);
            const double from = along(s.a, j);
            const double to = along(s.b, j);
            ASSERT_LT(from, to);
            const double phase = from - period * std::floor(from / period + 1e-9);
            EXPECT_LE(phase + (to - from), solid + 1e-9) << "dash leaves its ink interval";
            if (to - from > solid - 1e-9) {
                EXPECT_NEAR(phase, 0.0, 1e-9);
                ++interior;
            }
            dashInk[j] += to - from;
        }
        int pieces = 0;
        for (const Segment& s : FillLines(continuous)) {
            const long j = lineIndex(s.a);
            expectedInk[j] += ink(along(s.a, j), along(s.b, j));
            ++pieces;
        }
        EXPECT_GT(pieces, 35) << "lines cross the notch";
        EXPECT_GT(interior, 100);
        ASSERT_EQ(dashInk.size(), expectedInk.size());
        for (const auto& [j, total] : expectedInk)
            EXPECT_NEAR(dashInk[j], total, 1e-4) << "line " << j;
    }
}

// Outside input that would divide by zero, loop on a zero period or ask for millions of pieces
// is refused or drawn continuous, and generation always returns.
TEST_F(HatchPatternTest, UnsoundFamiliesAreRefusedOrBounded) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        HatchLineFamily family;
        int result;
        std::size_t lines; // fill lines when made
    };
    const Case cases[] = {
        {"zero pitch", Family(-1, 0, 0, 0), 0, 0},
        {"negative pitch", Family(-1, 0, 0, -5), 0, 0},
        {"pitch asking for millions of lines", Family(-1, 0, 0, 1e-6), 0, 0},
        {"infinite pitch", Family(-1, 0, 0, inf), 0, 0},
        {"NaN angle", Family(-1, 0, nan, 5), 0, 0},
        {"NaN dash", Family(nan, 3, 0, 5), 0, 0},
        {"Solid + Blank of zero is drawn continuous", Family(0, 0, 0, 5), 1, 19},
        {"negative period is drawn continuous", Family(1, -3, 0, 5), 1, 19},
        {"period far below the area asks for millions of dashes", Family(1e-7, 1e-7, 0, 5), 0, 0},
        {"dots of no length make no line", Family(2, 0, 0, 5), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestHatch hatch;
        EXPECT_EQ(HatchPattern::GenerateLines(hatch, {&c.family, 1}, Square100(), {0, 0}),
                  c.result);
        if (c.result == 1) {
            EXPECT_EQ(FillLines(hatch).size(), c.lines);
        }
    }

    // The line budget shrinks with the area's segment count: 40,000 lines are refused on a
    // 1,000-sided room though they would be allowed on a square.
    std::vector<GeomPoint> corners;
    for (int i = 0; i < 1000; ++i)
        corners.push_back(
            {50 + 50 * std::cos(2 * Pi * i / 1000), 50 + 50 * std::sin(2 * Pi * i / 1000)});
    const CGeomRegion round = Polygon(corners);
    ASSERT_EQ(round.GetSegmentCount(), 1000);
    const HatchLineFamily fine = Family(-1, 0, 0, 0.0106);
    TestHatch refused;
    EXPECT_EQ(HatchPattern::GenerateLines(refused, {&fine, 1}, round, {0, 0}), 0);
    EXPECT_EQ(refused.GetChildCount(), 1000) << "only the boundary";

    TestHatch none;
    EXPECT_EQ(HatchPattern::GenerateLines(none, {}, Square100(), {0, 0}), 0)
        << "a pattern without families makes no hatch";
    EXPECT_EQ(none.GetChildCount(), 4) << "only the boundary";
}

TEST_F(HatchPatternTest, BoundaryKeepsSegmentKindsAndGeneration) {
    GeomRegionSegment arc;
    arc.kind = GeomRegionSegment::Arc;
    arc.arc = {{0, 0, 10, 0, Pi}, 0};
    GeomRegionSegment line;
    line.kind = GeomRegionSegment::Line;
    line.line = {{-10, 0, 10, 0}, 0};
    GeomRegionSegment circle;
    circle.kind = GeomRegionSegment::Circle;
    circle.circle = {5, 5, 2};
    const GeomRegionSegment segments[] = {arc, line, circle};
    const CGeomRegion region(3, segments);

    TestHatch hatch;
    EXPECT_EQ(HatchPattern::AddBoundary(hatch, region, 3), 1);
    ASSERT_EQ(hatch.GetChildCount(), 3);
    const std::uint8_t types[] = {ElementType::Arc, ElementType::Line, ElementType::Circle};
    for (int i = 0; i < 3; ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        EXPECT_EQ(child->GetType(), types[i]);
        EXPECT_EQ(child->GetColor(), HatchPattern::BoundaryColor);
        EXPECT_EQ(child->GetLayer(), 3);
        EXPECT_EQ(child->GetLineType(), 2) << "made with the current attributes";
    }
    double cx = 0, cy = 0, r = 0, start = 0, end = 0;
    CDrawElement* first = nullptr;
    hatch.GetChild(0, &first);
    static_cast<CArcElement*>(first)->GetData(cx, cy, r, start, end);
    EXPECT_DOUBLE_EQ(r, 10);
    EXPECT_DOUBLE_EQ(end, Pi);
}

// A part of one line and one small circle on a 10 x 10 grid over the square.
TEST_F(HatchPatternTest, PartCopiesSitOnTheGridAndAreClipped) {
    ElementList part;
    part.push_back(std::make_unique<CLineElement>(0, 0, 10, 0));
    part.push_back(std::make_unique<CCircleElement>(5, 5, 2));
    part.push_back(std::make_unique<CArcElement>(5, 5, 3, 0, Pi / 2));

    HatchPartParams grid;
    grid.Direction2 = Pi / 2;
    grid.Pitch1 = 10;
    grid.Pitch2 = 10;
    TestHatch hatch;
    EXPECT_EQ(HatchPattern::GenerateParts(hatch, part, grid, Square100(), {0, 0}), 1);
    // Rows y = 10 .. 90 of ten lines each (y = 0 and 100 run along the edges); a whole circle
    // and a quarter arc in every cell.
    EXPECT_EQ(CountFill(hatch, ElementType::Line), 90);
    EXPECT_EQ(CountFill(hatch, ElementType::Circle), 100);
    EXPECT_EQ(CountFill(hatch, ElementType::Arc), 100);

    HatchPartParams stretched = grid;
    stretched.ScaleX = 2;
    TestHatch skipped;
    EXPECT_EQ(HatchPattern::GenerateParts(skipped, part, stretched, Square100(), {0, 0}), 1);
    EXPECT_EQ(CountFill(skipped, ElementType::Circle), 0) << "circles that turn elliptic";
    EXPECT_EQ(CountFill(skipped, ElementType::Arc), 0);
    EXPECT_GT(CountFill(skipped, ElementType::Line), 0);
}

TEST_F(HatchPatternTest, PartGridsWithoutSoundPitchStayEmpty) {
    ElementList part;
    part.push_back(std::make_unique<CLineElement>(0, 0, 1, 0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double pitches[][2] = {{0, 10}, {10, 0}, {-5, 10}, {nan, 10}, {1e-4, 1e-4}};
    for (const auto& p : pitches) {
        SCOPED_TRACE(testing::Message() << p[0] << " x " << p[1]);
        HatchPartParams grid;
        grid.Direction2 = Pi / 2;
        grid.Pitch1 = p[0];
        grid.Pitch2 = p[1];
        TestHatch hatch;
        EXPECT_EQ(HatchPattern::GenerateParts(hatch, part, grid, Square100(), {0, 0}), 1);
        EXPECT_EQ(hatch.GetChildCount(), 4) << "boundary only";
    }
}

} // namespace
