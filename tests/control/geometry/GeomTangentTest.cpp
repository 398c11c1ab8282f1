// Tangent constructions: fillet arcs of lines and circles, tangent points from a point and
// common tangent lines, with their order, the arc filter and the degenerate inputs.
#include "geometry/GeomTangent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Untouched = -12345.678;

struct Arc {
    double cx;
    double cy;
    double start;
    double end;
};

// The arcs a construction wrote, with a check that nothing was written past the capacity.
struct Arcs {
    static constexpr int Room = 60;
    int result = -1;
    int count = -1;
    double cx[Room];
    double cy[Room];
    double start[Room];
    double end[Room];

    std::vector<Arc> List() const {
        std::vector<Arc> arcs;
        for (int i = 0; i < std::clamp(count, 0, Room); ++i)
            arcs.push_back({cx[i], cy[i], start[i], end[i]});
        return arcs;
    }
};

template <typename Routine> Arcs RunArcs(Routine routine, int capacity) {
    Arcs a;
    for (double* array : {a.cx, a.cy, a.start, a.end})
        std::fill(array, array + Arcs::Room, Untouched);
    a.result = routine(&a.count, a.cx, a.cy, a.start, a.end);
    EXPECT_GE(a.count, 0);
    EXPECT_LE(a.count, std::max(capacity, 0));
    for (int i = std::max(capacity, 0); i < Arcs::Room; ++i)
        EXPECT_EQ(a.cx[i], Untouched) << "arc written past the capacity at " << i;
    return a;
}

void ExpectArc(const Arc& actual, const Arc& expected) {
    EXPECT_NEAR(actual.cx, expected.cx, 1e-9);
    EXPECT_NEAR(actual.cy, expected.cy, 1e-9);
    EXPECT_NEAR(actual.start, expected.start, 1e-9);
    EXPECT_NEAR(actual.end, expected.end, 1e-9);
}

GeomPoint ArcPoint(const Arc& a, double radius, double angle) {
    return {a.cx + radius * std::cos(angle), a.cy + radius * std::sin(angle)};
}

double Span(const Arc& a) {
    return a.end >= a.start ? a.end - a.start : a.end - a.start + 2.0 * Pi;
}

const GeomSegmentData XAxis{-10, 0, 10, 0};
const GeomSegmentData YAxis{0, -10, 0, 10};

} // namespace

TEST(GeomTangentArcs, PerpendicularLinesGiveFourQuarterFillets) {
    const Arcs a = RunArcs(
        [](auto... out) { return GeomTangentArcsLineLine(XAxis, YAxis, 50, 1.0, out...); }, 50);
    EXPECT_EQ(a.result, 1);
    const std::vector<Arc> arcs = a.List();
    ASSERT_EQ(arcs.size(), 4u);
    // Offsets ++, +-, -+, --: the left normal of the x axis is +y, of the y axis -x.
    ExpectArc(arcs[0], {-1, 1, 3 * Pi / 2, 0}); // the shorter way, across angle 0
    ExpectArc(arcs[1], {1, 1, Pi, 3 * Pi / 2});
    ExpectArc(arcs[2], {-1, -1, 0, Pi / 2});
    ExpectArc(arcs[3], {1, -1, Pi / 2, Pi});
    for (const Arc& arc : arcs)
        EXPECT_NEAR(Span(arc), Pi / 2, 1e-12);
}

TEST(GeomTangentArcs, DegenerateLinesGiveNoArcs) {
    struct Case {
        const char* name;
        GeomSegmentData l1;
        GeomSegmentData l2;
    };
    const Case cases[] = {
        {"parallel", XAxis, {-10, 5, 10, 5}},
        {"first shorter than 0.00002", {0, 0, 0.00001, 0}, YAxis},
        {"second a point", XAxis, {3, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Arcs a = RunArcs(
            [&](auto... out) { return GeomTangentArcsLineLine(c.l1, c.l2, 50, 1.0, out...); }, 50);
        EXPECT_EQ(a.result, 0);
        EXPECT_EQ(a.count, 0);
    }
}

TEST(GeomTangentArcs, LineAndCircleUseTheInnerOffsetOnlyForASmallerFillet) {
    const GeomCircleData c{0, 1, 2};
    const Arcs big = RunArcs(
        [&](auto... out) { return GeomTangentArcsLineCircle(XAxis, c, 50, 3.0, out...); }, 50);
    EXPECT_EQ(big.count, 4);
    const Arcs small = RunArcs(
        [&](auto... out) { return GeomTangentArcsLineCircle(XAxis, c, 50, 1.0, out...); }, 50);
    ASSERT_EQ(small.count, 6);
    const std::vector<Arc> arcs = small.List();
    // Outer offset (radius 3) on y = 1 and y = -1, then the inner one (radius 1) on y = 1.
    ExpectArc(arcs[0], {3, 1, Pi, 3 * Pi / 2});
    EXPECT_NEAR(arcs[2].cx, std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(arcs[2].cy, -1, 1e-12);
    ExpectArc(arcs[4], {1, 1, 3 * Pi / 2, 0}); // inside the circle, touching it at (2, 1)
    // Every fillet touches the line and the circle.
    for (const Arc& arc : arcs) {
        const GeomPoint ends[2] = {ArcPoint(arc, 1.0, arc.start), ArcPoint(arc, 1.0, arc.end)};
        const bool onLine = std::fabs(ends[0].y) < 1e-9 || std::fabs(ends[1].y) < 1e-9;
        const bool onCircle = GeomIsOnCircle(ends[0], c) || GeomIsOnCircle(ends[1], c);
        EXPECT_TRUE(onLine && onCircle) << arc.cx << ", " << arc.cy;
    }
}

TEST(GeomTangentArcs, TwoCirclesTryEveryOffsetPairThatExists) {
    const GeomCircleData c1{0, 0, 5};
    const GeomCircleData c2{4, 0, 5};
    // R = 2: outer-outer and inner-inner cross twice; outer-inner and inner-outer touch.
    const Arcs all = RunArcs(
        [&](auto... out) { return GeomTangentArcsCircleCircle(c1, c2, 50, 2.0, out...); }, 50);
    EXPECT_EQ(all.count, 6);
    // R = 6 leaves only the outer offsets.
    const Arcs outer = RunArcs(
        [&](auto... out) { return GeomTangentArcsCircleCircle(c1, c2, 50, 6.0, out...); }, 50);
    ASSERT_EQ(outer.count, 2);
    for (const Arc& arc : outer.List()) {
        EXPECT_NEAR(std::hypot(arc.cx - c1.cx, arc.cy - c1.cy), 11.0, 1e-9);
        EXPECT_NEAR(std::hypot(arc.cx - c2.cx, arc.cy - c2.cy), 11.0, 1e-9);
        EXPECT_LE(Span(arc), Pi);
    }
    const Arcs capped = RunArcs(
        [&](auto... out) { return GeomTangentArcsCircleCircle(c1, c2, 3, 2.0, out...); }, 3);
    EXPECT_EQ(capped.count, 3);
}

TEST(GeomTangentArcs, ArcElementDropsFilletsOffItWithoutVirtual) {
    // Fillets of radius 1 between the x axis and the circle of radius 2 about (0, 3) touch the
    // circle at directions of about -41.8 and 221.8 degrees.
    const GeomTangentElement line = GeomTangentElement::Line(XAxis);
    const GeomTangentElement firstQuarter = GeomTangentElement::Arc({0, 3, 2, 0, Pi / 2});
    const GeomTangentElement lowerRight = GeomTangentElement::Arc({0, 3, 2, 3 * Pi / 2, 0});
    auto run = [&](int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2) {
        return RunArcs(
            [&](auto... out) { return GeomTangentArcs(bVirtual, e1, e2, 10, 1.0, out...); }, 10);
    };
    EXPECT_EQ(run(0, line, firstQuarter).count, 0);
    EXPECT_EQ(run(0, line, firstQuarter).result, 1);
    EXPECT_EQ(run(1, line, firstQuarter).count, 2);

    // An arc across angle 0 holds the right-hand fillet; the order of the elements is free.
    for (const Arcs& a : {run(0, line, lowerRight), run(0, lowerRight, line)}) {
        ASSERT_EQ(a.count, 1);
        EXPECT_NEAR(a.cx[0], std::sqrt(5.0), 1e-12);
        EXPECT_NEAR(a.cy[0], 1.0, 1e-12);
    }

    // Circles and arcs pair through their circles; unsupported kinds and no room give nothing.
    const GeomTangentElement circle = GeomTangentElement::Circle({0, 3, 2});
    EXPECT_EQ(run(1, circle, line).count, 2);
    GeomTangentElement text;
    text.type = 10;
    EXPECT_EQ(run(1, text, line).count, 0);
    const Arcs none =
        RunArcs([&](auto... out) { return GeomTangentArcs(1, line, circle, 0, 1.0, out...); }, 0);
    EXPECT_EQ(none.result, 1);
    EXPECT_EQ(none.count, 0);
}

TEST(GeomTangentPoints, FromAPointOutsideInsideAndOnAnArc) {
    const GeomTangentElement unit = GeomTangentElement::Circle({0, 0, 1});
    double xs[4] = {Untouched, Untouched, Untouched, Untouched};
    double ys[4] = {Untouched, Untouched, Untouched, Untouched};
    int count = -1;
    EXPECT_EQ(GeomTangentPoints(0, unit, 10, 0, 4, &count, xs, ys), 1);
    ASSERT_EQ(count, 2);
    const double y = std::sqrt(0.99);
    EXPECT_NEAR(xs[0], 0.1, 1e-12);
    EXPECT_NEAR(xs[1], 0.1, 1e-12);
    EXPECT_NEAR(std::fabs(ys[0]), y, 1e-12);
    EXPECT_NEAR(ys[0], -ys[1], 1e-12);

    EXPECT_EQ(GeomTangentPoints(0, unit, 0.5, 0, 4, &count, xs, ys), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GeomTangentPoints(0, GeomTangentElement::Line(XAxis), 10, 0, 4, &count, xs, ys), 0);

    // On an arc over the first quadrant one touching point is drawn; the other is virtual.
    const GeomTangentElement quarter = GeomTangentElement::Arc({0, 0, 1, 0, Pi / 2});
    EXPECT_EQ(GeomTangentPoints(0, quarter, 10, 0, 4, &count, xs, ys), 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(ys[0], y, 1e-12);
    EXPECT_EQ(GeomTangentPoints(1, quarter, 10, 0, 4, &count, xs, ys), 1);
    ASSERT_EQ(count, 2);
    EXPECT_NEAR(ys[0], y, 1e-12);
    EXPECT_NEAR(ys[1], -y, 1e-12);

    // The capacity bounds the output.
    xs[1] = Untouched;
    EXPECT_EQ(GeomTangentPoints(1, quarter, 10, 0, 1, &count, xs, ys), 1);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(xs[1], Untouched);
}

namespace {

struct Lines {
    int result = -1;
    int count = -1;
    double x1[8];
    double y1[8];
    double x2[8];
    double y2[8];
};

Lines RunLines(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
               int maxSize = 8) {
    Lines l;
    for (double* array : {l.x1, l.y1, l.x2, l.y2})
        std::fill(array, array + 8, Untouched);
    l.result = GeomTangentLines(bVirtual, e1, e2, maxSize, &l.count, l.x1, l.y1, l.x2, l.y2);
    for (int i = std::max(maxSize, 0); i < 8; ++i)
        EXPECT_EQ(l.x1[i], Untouched) << "line written past the capacity at " << i;
    return l;
}

// Distance from a circle's centre to the line through p and q.
double DistanceToLine(GeomPoint centre, GeomPoint p, GeomPoint q) {
    const double cross = (q.x - p.x) * (centre.y - p.y) - (q.y - p.y) * (centre.x - p.x);
    return std::fabs(cross) / std::hypot(q.x - p.x, q.y - p.y);
}

} // namespace

TEST(GeomTangentLines, EqualCirclesOuterThenInner) {
    const Lines l =
        RunLines(0, GeomTangentElement::Circle({0, 0, 1}), GeomTangentElement::Circle({4, 0, 1}));
    EXPECT_EQ(l.result, 1);
    ASSERT_EQ(l.count, 4);
    const double expected[2][4] = {{0, 1, 4, 1}, {0, -1, 4, -1}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(l.x1[i], expected[i][0], 1e-12);
        EXPECT_NEAR(l.y1[i], expected[i][1], 1e-12);
        EXPECT_NEAR(l.x2[i], expected[i][2], 1e-12);
        EXPECT_NEAR(l.y2[i], expected[i][3], 1e-12);
    }
    // The inner lines cross at (2, 0), between their touching points.
    for (int i = 2; i < 4; ++i) {
        EXPECT_NEAR((l.x1[i] + l.x2[i]) / 2, 2.0, 1e-9);
        EXPECT_NEAR((l.y1[i] + l.y2[i]) / 2, 0.0, 1e-9);
    }

    const Lines one = RunLines(0, GeomTangentElement::Circle({0, 0, 1}),
                               GeomTangentElement::Circle({4, 0, 1}), 1);
    EXPECT_EQ(one.count, 1);
}

TEST(GeomTangentLines, UnequalCirclesRunFromTheFirstElementToTheSecond) {
    const GeomCircleData small{0, 0, 1};
    const GeomCircleData big{6, 0, 2};
    for (bool smallFirst : {true, false}) {
        SCOPED_TRACE(smallFirst);
        const GeomCircleData& c1 = smallFirst ? small : big;
        const GeomCircleData& c2 = smallFirst ? big : small;
        const Lines l = RunLines(0, GeomTangentElement::Circle(c1), GeomTangentElement::Circle(c2));
        ASSERT_EQ(l.count, 4);
        for (int i = 0; i < 4; ++i) {
            const GeomPoint p{l.x1[i], l.y1[i]};
            const GeomPoint q{l.x2[i], l.y2[i]};
            EXPECT_EQ(GeomIsOnCircle(p, c1), 1);
            EXPECT_EQ(GeomIsOnCircle(q, c2), 1);
            EXPECT_NEAR(DistanceToLine({c1.cx, c1.cy}, p, q), c1.radius, 1e-9);
            EXPECT_NEAR(DistanceToLine({c2.cx, c2.cy}, p, q), c2.radius, 1e-9);
        }
        // Outer lines first: both circles on the same side of them.
        EXPECT_GT(l.y1[0] * l.y2[0], 0.0);
        EXPECT_LT(l.y1[3] * l.y2[3], 0.0);
    }
}

TEST(GeomTangentLines, NestedArcFilteredAndDegenerateInputs) {
    const Lines nested =
        RunLines(0, GeomTangentElement::Circle({0, 0, 5}), GeomTangentElement::Circle({1, 0, 1}));
    EXPECT_EQ(nested.result, 1);
    EXPECT_EQ(nested.count, 0);

    const Lines line =
        RunLines(0, GeomTangentElement::Line(XAxis), GeomTangentElement::Circle({1, 0, 1}));
    EXPECT_EQ(line.result, 0);
    EXPECT_EQ(line.count, 0);

    // An upper-half arc keeps only the lines touching it; with bVirtual its full circle counts.
    const GeomTangentElement upper = GeomTangentElement::Arc({0, 0, 1, 0, Pi});
    const GeomTangentElement other = GeomTangentElement::Circle({6, 0, 2});
    EXPECT_EQ(RunLines(0, upper, other).count, 2);
    EXPECT_EQ(RunLines(1, upper, other).count, 4);

    // Two circles of no size: no division by their zero radii, only finite output.
    const Lines points =
        RunLines(0, GeomTangentElement::Circle({0, 0, 0}), GeomTangentElement::Circle({5, 0, 0}));
    EXPECT_EQ(points.result, 1);
    for (int i = 0; i < points.count; ++i) {
        EXPECT_TRUE(std::isfinite(points.x1[i]) && std::isfinite(points.y1[i]));
        EXPECT_TRUE(std::isfinite(points.x2[i]) && std::isfinite(points.y2[i]));
    }
}
