// The polygon boolean where the rings meet without crossing: along edges, at corners, along
// arcs, one inside the other, identical; with rings given open; and near the distances at which
// points count as the same (0.01 for corners, 0.001 for shared edges). Each case runs all three
// operations; every result ring must be closed and simple and the areas are worked out by hand.
#include "GeomBooleanCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using boolcheck::Ring;

constexpr double Pi = 3.141592653589793;

Ring Rect(double x0, double y0, double x1, double y1) {
    Ring ring;
    ring.Add(x0, y0).Add(x1, y0).Add(x1, y1).Add(x0, y1).Add(x0, y0);
    return ring;
}

Ring Corners(const std::vector<std::pair<double, double>>& points, bool close = true) {
    Ring ring;
    for (const auto& [x, y] : points) {
        ring.Add(x, y);
    }
    if (close) {
        ring.Add(points.front().first, points.front().second);
    }
    return ring;
}

// The same ring run the other way, starting at its corner `start` (counted in the original).
Ring ReversedFrom(const Ring& ring, int start) {
    const int n = ring.Count() - 1; // without the closing repeat
    Ring out;
    for (int k = 0; k <= n; ++k) {
        const int i = ((start - k) % n + n) % n;
        out.Add(ring.xs[static_cast<std::size_t>(i)], ring.ys[static_cast<std::size_t>(i)],
                ring.types[static_cast<std::size_t>(i)]);
    }
    return out;
}

// The circle as `arcs` arcs, counter-clockwise from the angle `from` (degrees).
Ring Circle(double cx, double cy, double r, int arcs, double from = 0) {
    Ring ring;
    for (int k = 0; k < arcs; ++k) {
        const double a = (from + 360.0 * k / arcs) * Pi / 180;
        const double m = (from + 360.0 * (k + 0.5) / arcs) * Pi / 180;
        ring.Add(cx + r * std::cos(a), cy + r * std::sin(a));
        ring.Add(cx + r * std::cos(m), cy + r * std::sin(m), ArcRingThroughPoint);
    }
    ring.Add(ring.xs.front(), ring.ys.front());
    return ring;
}

// The square (0, 0)-(1000, 1000) whose right edge bulges out through (1200, 500).
Ring BulgedSquare() {
    Ring ring;
    ring.Add(0, 0).Add(1000, 0).Add(1200, 500, ArcRingThroughPoint).Add(1000, 1000).Add(0, 1000);
    return ring.Add(0, 0);
}

// The circular segment between that bulge and its chord: radius 725, half-chord 500.
double BulgeSegment() {
    const double r = 725;
    const double angle = 2 * std::asin(500 / r);
    return r * r / 2 * (angle - std::sin(angle));
}

struct Expect {
    double area; // net, positive
    int rings;   // 0: FALSE and no points
};

struct Case {
    std::string name;
    Ring a;
    Ring b;
    Expect difference;
    Expect unite;
    Expect intersection;
    double tolerance = 1e-3; // mm2
};

std::vector<Case> Cases() {
    const Ring unit = Rect(0, 0, 1000, 1000);
    const Ring lShape =
        Corners({{0, 0}, {3000, 0}, {3000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}});
    const Ring big = Rect(0, 0, 3000, 3000);
    const double seg = BulgeSegment();
    Ring bayRight;
    bayRight.Add(1000, 0).Add(2000, 0).Add(2000, 1000).Add(1000, 1000);
    bayRight.Add(1200, 500, ArcRingThroughPoint).Add(1000, 0);
    const Ring band = Rect(0, 0, 3000, 1000);
    const Ring hook = Corners({{2500, 300},
                               {4000, 300},
                               {4000, 3000},
                               {500, 3000},
                               {500, 2000},
                               {1000, 1000},
                               {2000, 2000},
                               {2500, 1500}});
    const Ring steps = Corners({{4000, 5000},
                                {5000, 5000},
                                {5000, 4000},
                                {6000, 4000},
                                {6000, 3000},
                                {4000, 3000},
                                {4000, 2000},
                                {3000, 2000},
                                {3000, 4000},
                                {4000, 4000}});
    const double pi6 = Pi * 1e6;
    // clang-format off
    return {
        {"LShapeAndSquareMeetAlongTwoEdges", lShape, Rect(1000, 1000, 3000, 3000), {5e6, 1}, {9e6, 1}, {0, 0}},
        {"SquaresSideBySide", unit, Rect(1000, 0, 2000, 1000), {1e6, 1}, {2e6, 1}, {0, 0}},
        {"SquaresSharingPartOfAnEdge", unit, Rect(1000, 500, 2000, 1500), {1e6, 1}, {2e6, 1}, {0, 0}},
        {"SquaresSharingACorner", unit, Rect(1000, 1000, 2000, 2000), {1e6, 1}, {2e6, 2}, {0, 0}},
        {"ShapesSharingOnlyAnArc", BulgedSquare(), bayRight, {1e6 + seg, 1}, {2e6, 1}, {0, 0}},
        // The hook's corner (1000, 1000) lies on the band's top edge: the union closes a hole
        // there that touches the outer ring at that corner.
        {"UnionClosingAHoleAtAPoint", band, hook, {2.65e6, 1}, {9.575e6, 2}, {0.35e6, 1}},
        {"DifferenceLeavingSquaresMeetingAtACorner", steps, Rect(4000, 3000, 6000, 4000), {3e6, 2}, {5e6, 1}, {2e6, 1}},
        {"OpenFirstRing", Corners({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, false), Rect(500, 500, 1500, 1500), {0.75e6, 1}, {1.75e6, 1}, {0.25e6, 1}},
        {"OpenSecondRing", Rect(500, 500, 1500, 1500), Corners({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, false), {0.75e6, 1}, {1.75e6, 1}, {0.25e6, 1}},
        {"IdenticalReversedFromAnotherCorner", unit, ReversedFrom(unit, 2), {0, 0}, {1e6, 1}, {1e6, 1}},
        {"IdenticalFromAnotherCorner", unit, ReversedFrom(ReversedFrom(unit, 1), 0), {0, 0}, {1e6, 1}, {1e6, 1}},
        {"InsideApart", big, Rect(1000, 1000, 2000, 2000), {8e6, 2}, {9e6, 1}, {1e6, 1}},
        {"InsideTouchingAlongAnEdge", big, Rect(0, 1000, 1000, 2000), {8e6, 1}, {9e6, 1}, {1e6, 1}},
        {"InsideTouchingAtACorner", big, Corners({{0, 1500}, {1000, 1000}, {2000, 1500}, {1000, 2000}}), {8e6, 2}, {9e6, 1}, {1e6, 1}},
        {"CollinearOverlapWithCornersInLine", Corners({{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}),
         Corners({{250, -1000}, {750, -1000}, {750, 0}, {600, 0}, {250, 0}}), {1e6, 1}, {1.5e6, 1}, {0, 0}},
        {"CollinearOverlapInside", unit, Rect(500, 0, 1500, 500), {0.75e6, 1}, {1.25e6, 1}, {0.25e6, 1}},
        {"CirclesTouchingOutside", Circle(0, 0, 1000, 2), Circle(2000, 0, 1000, 2), {pi6, 1}, {2 * pi6, 2}, {0, 0}},
        {"CirclesTouchingInside", Circle(0, 0, 2000, 2), Circle(1000, 0, 1000, 2), {3 * pi6, 2}, {4 * pi6, 1}, {pi6, 1}},
        {"IdenticalCirclesSplitDifferently", Circle(0, 0, 1000, 2), Circle(0, 0, 1000, 3, 90), {0, 0}, {pi6, 1}, {pi6, 1}},
        {"TenthOfAMillimetre", Rect(0, 0, 0.1, 0.1), Rect(0.05, 0.05, 0.15, 0.15), {0.0075, 1}, {0.0175, 1}, {0.0025, 1}, 1e-9},
        {"TenKilometres", Rect(0, 0, 1e7, 1e7), Rect(5e6, 5e6, 1.5e7, 1.5e7), {7.5e13, 1}, {1.75e14, 1}, {2.5e13, 1}, 1},
        {"TenKilometresAway", Rect(1e7, 1e7, 1e7 + 1000, 1e7 + 1000), Rect(1e7 + 500, 1e7, 1e7 + 1500, 1e7 + 1000), {0.5e6, 1}, {1.5e6, 1}, {0.5e6, 1}, 0.01},
        // Near the tolerances: a result within them of the true one, or none.
        {"OverlapOfTwoHundredths", unit, Rect(999.98, 0, 1999.98, 1000), {999980, 1}, {1999980, 1}, {20, 1}, 1e-3},
        {"CornerOverlapOfTwoHundredths", unit, Rect(999.98, 999.98, 2000, 2000), {1e6 - 0.0004, 1}, {1e6 + 1000.02 * 1000.02 - 0.0004, 1}, {0.0004, 1}, 1e-6},
        {"OverlapOfTwoHundredthsAcrossACorner", unit, Rect(999.98, -500, 2000, 500), {1e6 - 10, 1}, {1e6 + 1000.02 * 1000 - 10, 1}, {10, 1}, 1e-6},
        {"OverlapBelowTheCornerTolerance", unit, Rect(999.995, 0, 1999.995, 1000), {1e6, 1}, {2e6, 1}, {0, 0}, 6},
        {"SquaresOfAThousandth", Rect(0, 0, 0.001, 0.001), Rect(0.0005, 0, 0.0015, 0.001), {0, 0}, {0, 0}, {0, 0}},
    };
    // clang-format on
}

class GeomBoolContact : public testing::TestWithParam<Case> {};

TEST_P(GeomBoolContact, ClosedSimpleRingsOfTheRightArea) {
    const Case& c = GetParam();
    const double sign = boolcheck::Area(c.a) > 0 ? 1.0 : -1.0;
    const struct {
        short flag;
        Expect expect;
    } operations[] = {{GeomBoolDifference, c.difference},
                      {GeomBoolUnion, c.unite},
                      {GeomBoolIntersection, c.intersection}};
    for (const auto& op : operations) {
        SCOPED_TRACE("flag " + std::to_string(op.flag));
        const boolcheck::Result result = boolcheck::Run(op.flag, c.a, c.b);
        EXPECT_EQ(result.returned, op.expect.rings > 0 ? 1 : 0);
        EXPECT_EQ(static_cast<int>(result.rings.size()), op.expect.rings);
        for (std::size_t r = 0; r < result.rings.size(); ++r) {
            EXPECT_EQ(boolcheck::RingFault(result.rings[r]), "") << "ring " << r;
        }
        EXPECT_NEAR(sign * boolcheck::Area(result), op.expect.area, c.tolerance);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeomBoolContact, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// An arc cut a few millimetres from its end leaves a piece whose bulge is far below 0.01: it
// comes back as a straight edge, not as an arc without a usable circle. The area is that of
// the same rings cut into fine chords.
TEST(GeomBoolContactArcs, ShortArcPiecesComeBackStraight) {
    const Ring bulged = BulgedSquare();
    for (const double y : {997.0, 999.5, 3.0}) {
        SCOPED_TRACE("cut at y " + std::to_string(y));
        const Ring cutter = y > 500 ? Rect(500, -100, 1500, y) : Rect(500, y, 1500, 1100);
        for (const short flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
            const boolcheck::Result result = boolcheck::Run(flag, bulged, cutter);
            ASSERT_EQ(result.returned, 1) << "flag " << flag;
            for (const Ring& ring : result.rings) {
                EXPECT_EQ(boolcheck::RingFault(ring), "") << "flag " << flag;
            }
            EXPECT_NEAR(boolcheck::Area(result), boolcheck::ClipperArea(flag, bulged, cutter), 0.5)
                << "flag " << flag;
        }
    }
}

} // namespace
