// Tests of the boolean of two rings of segments and arcs: result invariants (ring count, signed
// area and so orientation, containment) for overlapping, touching, nested and disjoint inputs,
// and the splitting, point location and orientation helpers it rests on.
#include "geometry/GeomBoolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

struct TestRing {
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;

    int Count() const { return static_cast<int>(types.size()); }
    TestRing& Add(double x, double y, short type = ArcRingVertex) {
        xs.push_back(x);
        ys.push_back(y);
        types.push_back(type);
        return *this;
    }
};

// Counter-clockwise, closed by repeating the first corner.
TestRing Square(double x0, double y0, double x1, double y1) {
    TestRing ring;
    ring.Add(x0, y0).Add(x1, y0).Add(x1, y1).Add(x0, y1).Add(x0, y0);
    return ring;
}

// A counter-clockwise circle as two half-circle arcs.
TestRing Circle(double cx, double cy, double r) {
    TestRing ring;
    ring.Add(cx + r, cy).Add(cx, cy + r, ArcRingThroughPoint).Add(cx - r, cy);
    ring.Add(cx, cy - r, ArcRingThroughPoint).Add(cx + r, cy);
    return ring;
}

// The unit square whose right edge bulges out as the arc (1, 0), (1.2, 0.5), (1, 1): circle
// centre (0.475, 0.5), radius 0.725.
TestRing BulgedSquare() {
    TestRing ring;
    ring.Add(0, 0).Add(1, 0).Add(1.2, 0.5, ArcRingThroughPoint).Add(1, 1).Add(0, 1).Add(0, 0);
    return ring;
}

// The same ring run the other way; each code stays with its point.
TestRing Reversed(const TestRing& ring) {
    TestRing out;
    for (int k = ring.Count() - 1; k >= 0; --k) {
        out.Add(ring.xs[k], ring.ys[k], ring.types[k]);
    }
    return out;
}

// The circle of Circle() given open: the second arc closes the ring from its through-point,
// the last vertex, back to the first vertex.
TestRing OpenCircle(double cx, double cy, double r) {
    TestRing ring = Circle(cx, cy, r);
    ring.xs.pop_back();
    ring.ys.pop_back();
    ring.types.pop_back();
    return ring;
}

struct OutRing {
    std::vector<short> types;
    std::vector<GeomPoint> points;
};

struct BoolOutcome {
    int result = 0;
    short total = 0;
    std::vector<OutRing> rings;
};

BoolOutcome RunBool(short flag, const TestRing& a, const TestRing& b, short capacity = 400) {
    std::vector<short> ringNumbers(static_cast<std::size_t>(capacity) + 1, -7);
    std::vector<short> types(ringNumbers.size(), -7);
    std::vector<double> xs(ringNumbers.size(), -7.0);
    std::vector<double> ys(ringNumbers.size(), -7.0);
    BoolOutcome outcome;
    outcome.result = GeomBoolPolylines(
        flag, static_cast<short>(a.Count()), a.types.data(), a.xs.data(), a.ys.data(),
        static_cast<short>(b.Count()), b.types.data(), b.xs.data(), b.ys.data(), &outcome.total,
        capacity, ringNumbers.data(), types.data(), xs.data(), ys.data());
    // Nothing is written at or past the capacity.
    EXPECT_EQ(ringNumbers[static_cast<std::size_t>(capacity)], -7);
    EXPECT_EQ(xs[static_cast<std::size_t>(capacity)], -7.0);
    for (int k = 0; k < outcome.total; ++k) {
        const short number = ringNumbers[static_cast<std::size_t>(k)];
        if (number == static_cast<short>(outcome.rings.size())) {
            outcome.rings.emplace_back();
        }
        EXPECT_EQ(number + 1, static_cast<int>(outcome.rings.size()))
            << "rings are numbered 0, 1, ...";
        outcome.rings.back().types.push_back(types[static_cast<std::size_t>(k)]);
        outcome.rings.back().points.push_back(
            GeomPoint{xs[static_cast<std::size_t>(k)], ys[static_cast<std::size_t>(k)]});
    }
    return outcome;
}

// The ring as a dense polyline: each arc (start, through-point, end) sampled finely.
std::vector<GeomPoint> Flatten(const std::vector<GeomPoint>& pts, const std::vector<short>& types) {
    std::vector<GeomPoint> out;
    const std::size_t n = pts.size();
    std::size_t i = 0;
    while (i + 1 < n) {
        out.push_back(pts[i]);
        if (types[i + 1] == ArcRingThroughPoint && i + 2 < n) {
            double cx = 0;
            double cy = 0;
            double r = 0;
            EXPECT_EQ(GeomCircle3P(pts[i], pts[i + 1], pts[i + 2], &cx, &cy, &r), 1);
            const double a0 = std::atan2(pts[i].y - cy, pts[i].x - cx);
            auto ccwFromStart = [&](GeomPoint p) {
                double d = std::atan2(p.y - cy, p.x - cx) - a0;
                while (d < 0) {
                    d += 2 * Pi;
                }
                return d;
            };
            const double toEnd = ccwFromStart(pts[i + 2]);
            const double sweep = ccwFromStart(pts[i + 1]) < toEnd ? toEnd : toEnd - 2 * Pi;
            constexpr int Steps = 4000;
            for (int s = 1; s < Steps; ++s) {
                const double a = a0 + sweep * s / Steps;
                out.push_back(GeomPoint{cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            i += 2;
        } else {
            ++i;
        }
    }
    if (n > 0) {
        out.push_back(pts[n - 1]);
    }
    return out;
}

// Positive for a counter-clockwise ring.
double SignedArea(const OutRing& ring) {
    const std::vector<GeomPoint> pts = Flatten(ring.points, ring.types);
    double twice = 0;
    for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
        twice += pts[k].x * pts[k + 1].y - pts[k + 1].x * pts[k].y;
    }
    return twice / 2;
}

// Inside the result when inside an odd number of its rings (a hole lies inside its outer ring).
bool InResult(GeomPoint p, const BoolOutcome& outcome) {
    int inside = 0;
    for (const OutRing& ring : outcome.rings) {
        std::vector<double> xs;
        std::vector<double> ys;
        for (const GeomPoint& q : ring.points) {
            xs.push_back(q.x);
            ys.push_back(q.y);
        }
        const int where = GeomPointInArcPolygon(p.x, p.y, static_cast<int>(xs.size()),
                                                ring.types.data(), xs.data(), ys.data());
        EXPECT_NE(where, ArcRingOnBoundary) << "probe (" << p.x << ", " << p.y << ")";
        inside += where == ArcRingInside ? 1 : 0;
    }
    return inside % 2 == 1;
}

struct BoolCase {
    std::string name;
    short flag;
    TestRing a;
    TestRing b;
    // Signed area of each result ring in output order: count, size and orientation at once.
    std::vector<double> ringAreas;
    std::vector<GeomPoint> inside;
    std::vector<GeomPoint> outside;
    // Points per ring including the closing repeat; empty when not checked.
    std::vector<int> pointCounts;
};

const double BulgeArea = 1.1375073289393736;
const double BulgeBandOverlap = 0.3426821814344976;
// Two unit circles whose centres are 1 apart overlap in a lens of 2 pi / 3 - sqrt(3) / 2.
const double LensArea = 2 * Pi / 3 - std::sqrt(3.0) / 2;

std::vector<BoolCase> BoolCases() {
    const TestRing unit = Square(0, 0, 1, 1);
    const TestRing halfRight = Square(0.5, 0, 1.5, 1);
    const TestRing big = Square(0, 0, 2, 2);
    const TestRing diagonal = Square(1, 1, 3, 3);
    const TestRing besideRight = Square(1, 0, 2, 1);
    const TestRing cornerOnly = Square(1, 1, 2, 2);
    const TestRing outer = Square(0, 0, 4, 4);
    const TestRing inner = Square(1, 1, 3, 3);
    const TestRing far = Square(2, 0, 3, 1);
    const TestRing band = Square(0.5, 0.25, 2, 0.75);
    const TestRing disc = Circle(0, 0, 1);
    const TestRing shifted = Circle(1, 0, 1);
    const TestRing wide = Circle(0, 0, 2);
    const TestRing hole = Square(-0.5, -0.5, 0.5, 0.5);
    const short D = GeomBoolDifference;
    const short U = GeomBoolUnion;
    const short I = GeomBoolIntersection;
    // clang-format off
    return {
        {"OverlapHalfUnion", U, unit, halfRight, {1.5}, {{0.25, 0.5}, {1.25, 0.5}}, {{1.6, 0.5}}, {9}},
        {"OverlapHalfIntersection", I, unit, halfRight, {0.5}, {{0.75, 0.5}}, {{0.25, 0.5}, {1.25, 0.5}}, {5}},
        {"OverlapHalfDifference", D, unit, halfRight, {0.5}, {{0.25, 0.5}}, {{0.75, 0.5}, {1.25, 0.5}}, {5}},
        {"OverlapCornerUnion", U, big, diagonal, {7}, {{0.5, 0.5}, {1.5, 1.5}, {2.5, 2.5}}, {{2.5, 0.5}, {0.5, 2.5}}, {9}},
        {"OverlapCornerIntersection", I, big, diagonal, {1}, {{1.5, 1.5}}, {{0.5, 0.5}, {2.5, 2.5}}, {5}},
        {"OverlapCornerDifference", D, big, diagonal, {3}, {{0.5, 0.5}, {1.5, 0.5}, {0.5, 1.5}}, {{1.5, 1.5}, {2.5, 2.5}}, {7}},
        {"SharedEdgeUnion", U, unit, besideRight, {2}, {{0.5, 0.5}, {1.5, 0.5}}, {{2.5, 0.5}}, {7}},
        {"SharedEdgeDifference", D, unit, besideRight, {1}, {{0.5, 0.5}}, {{1.5, 0.5}}, {5}},
        {"SharedCornerUnion", U, unit, cornerOnly, {1, 1}, {{0.5, 0.5}, {1.5, 1.5}}, {{1.5, 0.5}}, {5, 5}},
        {"SharedCornerIntersection", I, unit, cornerOnly, {}, {}, {{0.5, 0.5}}, {}},
        {"SharedCornerDifference", D, unit, cornerOnly, {1}, {{0.5, 0.5}}, {{1.5, 1.5}}, {5}},
        {"NestedUnion", U, outer, inner, {16}, {{0.5, 0.5}, {2, 2}}, {{5, 5}}, {5}},
        {"NestedIntersection", I, outer, inner, {4}, {{2, 2}}, {{0.5, 0.5}}, {5}},
        {"NestedDifferenceKeepsTheHole", D, outer, inner, {16, -4}, {{0.5, 0.5}, {3.5, 2}}, {{2, 2}, {5, 5}}, {5, 5}},
        {"InnerMinusOuterIsEmpty", D, inner, outer, {}, {}, {{2, 2}}, {}},
        {"DisjointUnionKeepsBoth", U, unit, far, {1, 1}, {{0.5, 0.5}, {2.5, 0.5}}, {{1.5, 0.5}}, {5, 5}},
        {"DisjointIntersection", I, unit, far, {}, {}, {{0.5, 0.5}, {2.5, 0.5}}, {}},
        {"DisjointDifference", D, unit, far, {1}, {{0.5, 0.5}}, {{2.5, 0.5}}, {5}},
        {"IdenticalUnion", U, unit, unit, {1}, {{0.5, 0.5}}, {{1.5, 0.5}}, {5}},
        {"IdenticalIntersection", I, unit, unit, {1}, {{0.5, 0.5}}, {{1.5, 0.5}}, {5}},
        {"IdenticalDifference", D, unit, unit, {}, {}, {{0.5, 0.5}}, {}},
        {"ArcCutByBandIntersection", I, BulgedSquare(), band, {BulgeBandOverlap}, {{0.75, 0.5}, {1.15, 0.5}}, {{1.25, 0.5}, {0.25, 0.5}, {0.75, 0.1}}, {}},
        {"ArcCutByBandUnion", U, BulgedSquare(), band, {BulgeArea + 0.75 - BulgeBandOverlap}, {{0.25, 0.5}, {1.15, 0.3}, {1.5, 0.5}}, {{1.1, 0.1}, {2.1, 0.5}}, {}},
        {"ArcCutByBandDifference", D, BulgedSquare(), band, {BulgeArea - BulgeBandOverlap}, {{0.25, 0.5}, {1.05, 0.15}}, {{0.75, 0.5}, {1.15, 0.5}}, {}},
        {"ClockwiseArcCutByBandIntersection", I, Reversed(BulgedSquare()), Reversed(band), {-BulgeBandOverlap}, {{0.75, 0.5}, {1.15, 0.5}}, {{1.25, 0.5}, {0.25, 0.5}, {0.75, 0.1}}, {}},
        {"ClockwiseArcCutByBandDifference", D, Reversed(BulgedSquare()), Reversed(band), {-(BulgeArea - BulgeBandOverlap)}, {{0.25, 0.5}, {1.05, 0.15}}, {{0.75, 0.5}, {1.15, 0.5}}, {}},
        {"OpenCirclesIntersection", I, OpenCircle(0, 0, 1), OpenCircle(1, 0, 1), {LensArea}, {{0.5, 0}}, {{-0.5, 0}, {1.5, 0}}, {}},
        {"OpenCirclesUnion", U, OpenCircle(0, 0, 1), OpenCircle(1, 0, 1), {2 * Pi - LensArea}, {{-0.5, 0}, {0.5, 0}, {1.5, 0}}, {{0.5, 0.95}}, {}},
        {"CirclesUnion", U, disc, shifted, {2 * Pi - LensArea}, {{-0.5, 0}, {0.5, 0}, {1.5, 0}}, {{0.5, 0.95}}, {}},
        {"CirclesIntersection", I, disc, shifted, {LensArea}, {{0.5, 0}}, {{-0.5, 0}, {1.5, 0}}, {}},
        {"CirclesDifference", D, disc, shifted, {Pi - LensArea}, {{-0.5, 0}}, {{0.5, 0}, {1.5, 0}}, {}},
        {"CircleMinusInnerSquare", D, wide, hole, {4 * Pi, -1}, {{1, 0}}, {{0, 0}, {2.5, 0}}, {}},
    };
    // clang-format on
}

void PrintTo(const BoolCase& c, std::ostream* os) {
    *os << c.name;
}

class GeomBoolCases : public testing::TestWithParam<BoolCase> {};

TEST_P(GeomBoolCases, RingsAreasAndContainment) {
    const BoolCase& c = GetParam();
    const BoolOutcome outcome = RunBool(c.flag, c.a, c.b);
    EXPECT_EQ(outcome.result != 0, !c.ringAreas.empty());
    ASSERT_EQ(outcome.rings.size(), c.ringAreas.size());
    for (std::size_t r = 0; r < outcome.rings.size(); ++r) {
        const OutRing& ring = outcome.rings[r];
        ASSERT_GE(ring.points.size(), 4u);
        EXPECT_LT(GeomDistance2P(ring.points.front(), ring.points.back()), 0.01)
            << "ring " << r << " closes";
        EXPECT_EQ(ring.types.front(), ArcRingVertex);
        EXPECT_EQ(ring.types.back(), ArcRingVertex);
        EXPECT_NEAR(SignedArea(ring), c.ringAreas[r], 1e-5) << "ring " << r;
        if (!c.pointCounts.empty()) {
            EXPECT_EQ(static_cast<int>(ring.points.size()), c.pointCounts[r]) << "ring " << r;
        }
    }
    for (const GeomPoint& p : c.inside) {
        EXPECT_TRUE(InResult(p, outcome)) << "(" << p.x << ", " << p.y << ") should be inside";
    }
    for (const GeomPoint& p : c.outside) {
        EXPECT_FALSE(InResult(p, outcome)) << "(" << p.x << ", " << p.y << ") should be outside";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, GeomBoolCases, testing::ValuesIn(BoolCases()),
                         [](const testing::TestParamInfo<BoolCase>& info) {
                             return info.param.name;
                         });

// Each through-point of a result lies halfway along its arc: equally far from both ends.
TEST(GeomBoolPolylines, ArcSpansCarryHalfwayThroughPoints) {
    const BoolOutcome outcome =
        RunBool(GeomBoolIntersection, BulgedSquare(), Square(0.5, 0.25, 2, 0.75));
    ASSERT_EQ(outcome.rings.size(), 1u);
    const OutRing& ring = outcome.rings[0];
    int throughPoints = 0;
    for (std::size_t k = 1; k + 1 < ring.points.size(); ++k) {
        if (ring.types[k] != ArcRingThroughPoint) {
            continue;
        }
        ++throughPoints;
        EXPECT_EQ(ring.types[k - 1], ArcRingVertex);
        EXPECT_EQ(ring.types[k + 1], ArcRingVertex);
        EXPECT_NEAR(GeomDistance2P(ring.points[k], GeomPoint{0.475, 0.5}), 0.725, 1e-9);
        EXPECT_NEAR(GeomDistance2P(ring.points[k], ring.points[k - 1]),
                    GeomDistance2P(ring.points[k], ring.points[k + 1]), 1e-9);
    }
    EXPECT_EQ(throughPoints, 1);
}

// A ring that does not fit is dropped whole; a later, smaller ring may still fit.
TEST(GeomBoolPolylines, CapacityDropsWholeRings) {
    TestRing octagon;
    for (int k = 0; k <= 8; ++k) {
        const double a = 2 * Pi * (k % 8) / 8;
        octagon.Add(10 + 2 * std::cos(a), 2 * std::sin(a));
    }
    const TestRing small = Square(0, 0, 1, 1);
    struct Row {
        short capacity;
        int total;
        int rings;
    };
    // The octagon ring has 9 points, the square 5; a ring fits when the total stays below the
    // capacity.
    for (const Row& row :
         {Row{15, 14, 2}, Row{14, 9, 1}, Row{9, 5, 1}, Row{6, 5, 1}, Row{5, 0, 0}, Row{0, 0, 0}}) {
        const BoolOutcome outcome = RunBool(GeomBoolUnion, octagon, small, row.capacity);
        EXPECT_EQ(outcome.total, row.total) << "capacity " << row.capacity;
        EXPECT_EQ(static_cast<int>(outcome.rings.size()), row.rings) << "capacity " << row.capacity;
        EXPECT_EQ(outcome.result, row.total > 0 ? 1 : 0);
    }
}

TEST(GeomBoolPolylines, BadInputFailsCleanly) {
    const TestRing unit = Square(0, 0, 1, 1);
    TestRing straightArc;
    straightArc.Add(0, 0).Add(1, 0).Add(2, 0, ArcRingThroughPoint).Add(3, 0).Add(3, 1).Add(0, 0);
    short total = 99;
    short numbers[16];
    short types[16];
    double xs[16];
    double ys[16];
    const short n = 5;
    EXPECT_EQ(GeomBoolPolylines(2, 1, unit.types.data(), unit.xs.data(), unit.ys.data(), n,
                                unit.types.data(), unit.xs.data(), unit.ys.data(), &total, 16,
                                numbers, types, xs, ys),
              0);
    EXPECT_EQ(total, 0);
    total = 99;
    EXPECT_EQ(GeomBoolPolylines(2, n, nullptr, unit.xs.data(), unit.ys.data(), n, unit.types.data(),
                                unit.xs.data(), unit.ys.data(), &total, 16, numbers, types, xs, ys),
              0);
    EXPECT_EQ(total, 0);
    total = 99;
    EXPECT_EQ(GeomBoolPolylines(2, n, unit.types.data(), unit.xs.data(), unit.ys.data(), n,
                                unit.types.data(), unit.xs.data(), unit.ys.data(), &total, 16,
                                nullptr, types, xs, ys),
              0);
    EXPECT_EQ(total, 0);
    // An arc through three collinear points has no circle to split or measure against.
    const BoolOutcome outcome = RunBool(GeomBoolUnion, straightArc, unit);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.total, 0);
}

// Squares sharing an edge meet only in that edge, which bounds no area: the intersection is
// empty, not the edge as an open ring.
TEST(GeomBoolPolylines, SharedEdgeIntersectionIsEmpty) {
    const BoolOutcome outcome =
        RunBool(GeomBoolIntersection, Square(0, 0, 1, 1), Square(1, 0, 2, 1));
    EXPECT_EQ(outcome.result, 0);
    EXPECT_EQ(outcome.total, 0);
    EXPECT_TRUE(outcome.rings.empty());
}

// A flag outside 1 to 3 removes no span: every edge of both rings is chained into the result.
TEST(GeomBoolPolylines, UnknownFlagKeepsEverySpan) {
    const BoolOutcome outcome = RunBool(0, Square(0, 0, 1, 1), Square(2, 0, 3, 1));
    ASSERT_EQ(outcome.rings.size(), 2u);
    EXPECT_NEAR(SignedArea(outcome.rings[0]) + SignedArea(outcome.rings[1]), 2, 1e-12);
}

// The square given closed or open (its closing edge implied) splits the same: an open ring
// keeps its last corner and its closing edge.
TEST(GeomSplitArcPolygon, StraightEdgesGetSortedCrossings) {
    TestRing open = Square(0, 0, 1, 1);
    open.xs.pop_back();
    open.ys.pop_back();
    open.types.pop_back();
    // A thin band across the square crosses the bottom and top edges twice each.
    const TestRing band = Square(0.3, -1, 0.6, 2);
    for (const TestRing& unit : {Square(0, 0, 1, 1), open}) {
        SCOPED_TRACE(unit.Count());
        ArcRing out;
        ASSERT_EQ(GeomSplitArcPolygon(unit.Count(), unit.types.data(), unit.xs.data(),
                                      unit.ys.data(), band.Count(), band.types.data(),
                                      band.xs.data(), band.ys.data(), &out),
                  1);
        const std::vector<double> xs{0, 0.3, 0.6, 1, 1, 0.6, 0.3, 0, 0};
        const std::vector<double> ys{0, 0, 0, 0, 1, 1, 1, 1, 0};
        ASSERT_EQ(out.Count(), 9);
        for (int k = 0; k < 9; ++k) {
            EXPECT_NEAR(out.xs[k], xs[k], 1e-12) << k;
            EXPECT_NEAR(out.ys[k], ys[k], 1e-12) << k;
            EXPECT_EQ(out.types[k], ArcRingVertex) << k;
        }
    }
}

TEST(GeomSplitArcPolygon, CrossingOnAVertexInsertsNothing) {
    const TestRing unit = Square(0, 0, 1, 1);
    // Crosses the square's outline exactly at the corners (1, 0) and (0, 1), and within 0.01.
    for (const double slack : {0.0, 0.004}) {
        TestRing diamond;
        diamond.Add(1 + slack, 0).Add(2, 1).Add(1, 2).Add(0, 1 + slack).Add(1 + slack, 0);
        ArcRing out;
        ASSERT_EQ(GeomSplitArcPolygon(unit.Count(), unit.types.data(), unit.xs.data(),
                                      unit.ys.data(), diamond.Count(), diamond.types.data(),
                                      diamond.xs.data(), diamond.ys.data(), &out),
                  1);
        EXPECT_EQ(out.Count(), 5) << "slack " << slack;
    }
}

// An arc crossed twice becomes three arcs, each with a fresh through-point halfway by angle.
TEST(GeomSplitArcPolygon, ArcCrossedTwiceBecomesThreeArcs) {
    const TestRing bulged = BulgedSquare();
    const TestRing band = Square(0.5, 0.25, 2, 0.75);
    ArcRing out;
    ASSERT_EQ(GeomSplitArcPolygon(bulged.Count(), bulged.types.data(), bulged.xs.data(),
                                  bulged.ys.data(), band.Count(), band.types.data(), band.xs.data(),
                                  band.ys.data(), &out),
              1);
    // (0,0) (1,0) t (x,0.25) t (x,0.75) t (1,1) (0,1) (0,0)
    const std::vector<short> types{0, 0, 1, 0, 1, 0, 1, 0, 0, 0};
    ASSERT_EQ(out.types, types);
    const GeomPoint centre{0.475, 0.5};
    const double half = std::sqrt(0.725 * 0.725 - 0.25 * 0.25);
    EXPECT_NEAR(out.xs[3], 0.475 + half, 1e-9);
    EXPECT_NEAR(out.ys[3], 0.25, 1e-9);
    EXPECT_NEAR(out.ys[5], 0.75, 1e-9);
    for (int k : {2, 4, 6}) {
        const GeomPoint through{out.xs[k], out.ys[k]};
        const GeomPoint before{out.xs[k - 1], out.ys[k - 1]};
        const GeomPoint after{out.xs[k + 1], out.ys[k + 1]};
        EXPECT_NEAR(GeomDistance2P(through, centre), 0.725, 1e-12) << k;
        EXPECT_NEAR(GeomDistance2P(through, before), GeomDistance2P(through, after), 1e-12) << k;
    }
    EXPECT_NEAR(out.ys[4], 0.5, 1e-12) << "the middle sub-arc is symmetric";
}

TEST(GeomSplitArcPolygon, RefusesArcWithoutCircle) {
    TestRing straightArc;
    straightArc.Add(0, 0).Add(1, 1, ArcRingThroughPoint).Add(2, 2).Add(0, 2).Add(0, 0);
    const TestRing unit = Square(0, 0, 1, 1);
    ArcRing out;
    out.Append(5, 5, 0);
    EXPECT_EQ(GeomSplitArcPolygon(unit.Count(), unit.types.data(), unit.xs.data(), unit.ys.data(),
                                  straightArc.Count(), straightArc.types.data(),
                                  straightArc.xs.data(), straightArc.ys.data(), &out),
              0);
    EXPECT_EQ(out.Count(), 0);
    EXPECT_EQ(GeomSplitArcPolygon(1, unit.types.data(), unit.xs.data(), unit.ys.data(),
                                  unit.Count(), unit.types.data(), unit.xs.data(), unit.ys.data(),
                                  &out),
              0);
}

TEST(GeomSplitArcsAtVertices, ThroughPointOnAVertexSplitsTheArc) {
    const TestRing bulged = BulgedSquare();
    const GeomPoint centre{0.475, 0.5};
    // Within 0.001 of the through-point (1.2, 0.5): split; further away: copied.
    struct Row {
        double x;
        int expectedCount;
    };
    for (const Row& row : {Row{1.2005, 8}, Row{1.202, 6}}) {
        const double bx[] = {row.x, 3};
        const double by[] = {0.5, 3};
        ArcRing out;
        ASSERT_EQ(GeomSplitArcsAtVertices(bulged.Count(), bulged.types.data(), bulged.xs.data(),
                                          bulged.ys.data(), 2, bx, by, &out),
                  1);
        ASSERT_EQ(out.Count(), row.expectedCount) << row.x;
        if (row.expectedCount == 6) {
            EXPECT_EQ(out.types, bulged.types);
            continue;
        }
        const std::vector<short> types{0, 0, 1, 0, 1, 0, 0, 0};
        EXPECT_EQ(out.types, types);
        EXPECT_EQ(out.xs[3], 1.2);
        EXPECT_EQ(out.ys[3], 0.5);
        for (int k : {2, 4}) {
            const GeomPoint through{out.xs[k], out.ys[k]};
            EXPECT_NEAR(GeomDistance2P(through, centre), 0.725, 1e-12);
            EXPECT_NEAR(GeomDistance2P(through, GeomPoint{out.xs[k - 1], out.ys[k - 1]}),
                        GeomDistance2P(through, GeomPoint{out.xs[k + 1], out.ys[k + 1]}), 1e-12);
        }
    }
}

TEST(GeomPointInArcPolygon, ArcsBulgeOutAndIn) {
    const TestRing bulged = BulgedSquare();
    // A U shape whose notch floor from (7, 2) to (3, 2) dips into the material as the arc
    // through (5, 1): circle centre (5, 3.5), radius 2.5. The disc reaches past the chord into
    // both arms, which stay inside; only the sliver between the floor and the arc is cut away.
    TestRing notched;
    notched.Add(0, 0).Add(10, 0).Add(10, 10).Add(7, 10).Add(7, 2).Add(5, 1, ArcRingThroughPoint);
    notched.Add(3, 2).Add(3, 10).Add(0, 10).Add(0, 0);
    TestRing notchedClockwise;
    for (int k = notched.Count() - 1; k >= 0; --k) {
        notchedClockwise.Add(notched.xs[k], notched.ys[k],
                             k == 5 ? ArcRingThroughPoint : ArcRingVertex);
    }
    const double onArcX = 0.475 + 0.725 * std::sqrt(3.0) / 2;
    struct Row {
        const TestRing* ring;
        GeomPoint p;
        int expected;
    };
    const Row rows[] = {
        {&bulged, {1.15, 0.3}, ArcRingInside}, // outside the vertex polygon, inside the bulge
        {&bulged, {1.3, 0.5}, ArcRingOutside},
        {&bulged, {1.2, 0.5}, ArcRingOnBoundary},       // the through-point itself
        {&bulged, {onArcX, 0.8625}, ArcRingOnBoundary}, // on the arc, away from every vertex
        {&bulged, {0.5, 0.5}, ArcRingInside},
        {&bulged, {0.5, 0.0}, ArcRingOnBoundary},
        {&bulged, {0.003, 1.004}, ArcRingOnBoundary}, // within 0.01 of a corner
        {&bulged, {-0.5, 0.5}, ArcRingOutside},
        {&notched, {2.8, 3.5}, ArcRingInside}, // in the disc, beyond the chord, in an arm
        {&notched, {7.2, 3.5}, ArcRingInside},
        {&notched, {4, 1.3}, ArcRingOutside}, // inside the vertex polygon, above the arc
        {&notched, {4, 1.1}, ArcRingInside},
        {&notched, {5, 3.5}, ArcRingOutside}, // the notch itself
        {&notchedClockwise, {2.8, 3.5}, ArcRingInside},
        {&notchedClockwise, {4, 1.3}, ArcRingOutside},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(GeomPointInArcPolygon(row.p.x, row.p.y, row.ring->Count(), row.ring->types.data(),
                                        row.ring->xs.data(), row.ring->ys.data()),
                  row.expected)
            << "(" << row.p.x << ", " << row.p.y << ")";
    }
    // An open ring is closed for the test; an empty ring has no inside.
    const TestRing open = Square(0, 0, 1, 1);
    EXPECT_EQ(GeomPointInArcPolygon(0.5, 0.5, 4, open.types.data(), open.xs.data(), open.ys.data()),
              ArcRingInside);
    EXPECT_EQ(GeomPointInArcPolygon(0.5, 0.5, 0, open.types.data(), open.xs.data(), open.ys.data()),
              ArcRingOutside);
}

TEST(GeomPolygonIsClockwise, SignOfTheSummedTurns) {
    struct Row {
        const char* name;
        std::vector<double> xs;
        std::vector<double> ys;
        int expected;
    };
    const Row rows[] = {
        {"ccw square", {0, 1, 1, 0, 0}, {0, 0, 1, 1, 0}, 0},
        {"cw square", {0, 0, 1, 1, 0}, {0, 1, 1, 0, 0}, 1},
        {"cw open square", {0, 0, 1, 1}, {0, 1, 1, 0}, 1},
        {"ccw concave", {0, 4, 4, 2, 0, 0}, {0, 0, 4, 1, 4, 0}, 0},
        {"cw concave", {0, 0, 2, 4, 4, 0}, {0, 4, 1, 4, 0, 0}, 1},
        {"repeated vertex skipped", {0, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 0}, 0},
        {"first two coincide", {0, 0, 1, 1, 0}, {0, 0, 0, 1, 1}, 0},
        {"single vertex", {0}, {0}, 0},
        {"empty", {}, {}, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(
            GeomPolygonIsClockwise(static_cast<int>(row.xs.size()), row.xs.data(), row.ys.data()),
            row.expected)
            << row.name;
    }
}

} // namespace
