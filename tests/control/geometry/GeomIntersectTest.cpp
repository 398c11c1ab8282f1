// Intersection routines of the kernel: real and virtual points of segments, circles, arcs,
// polylines, ellipses, elliptic arcs, Bezier curves and splines; the touching and parallel
// limits, arcs across angle 0, the order of the points and the output capacities.
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/GeomCurveIntersect.h"
#include "geometry/GeomCurves.h"
#include "geometry/GeomEllipseIntersect.h"

namespace {

constexpr double Pi = std::numbers::pi;

// What a routine wrote into its two lists. Every run checks the list contract: counts within
// the capacities, nothing written past them, and the result 1 exactly when a point was stored.
struct Hits {
    // More than any capacity used here, so there are always slots behind the capacity to inspect.
    static constexpr int Room = 80;
    // The result and both counts start at -1, so a routine that returns without setting its counts
    // fails the checks in RunHits.
    int result = -1;
    int realCount = -1;
    int virtualCount = -1;
    GeomPoint real[Room];
    GeomPoint virtuals[Room];

    // The count is clamped because a wrong one has only been reported by then, not stopped, and
    // must not make the copy read outside the array.
    std::vector<GeomPoint> Real() const { return {real, real + std::clamp(realCount, 0, Room)}; }
    std::vector<GeomPoint> Virtual() const {
        return {virtuals, virtuals + std::clamp(virtualCount, 0, Room)};
    }
};

// Marks slots nobody has written; no test expects a coordinate of this value.
constexpr double Untouched = -12345.678;

// Runs one routine on fresh lists and returns what it stored. The callers' lambdas take a
// parameter pack, which here holds the single GeomHits, and pass it on as the last argument.
template <typename Routine>
Hits RunHits(Routine routine, int realCapacity = 16, int virtualCapacity = 16) {
    Hits h;
    std::fill(std::begin(h.real), std::end(h.real), GeomPoint{Untouched, Untouched});
    std::fill(std::begin(h.virtuals), std::end(h.virtuals), GeomPoint{Untouched, Untouched});
    h.result = routine(
        GeomHits{&h.realCount, realCapacity, h.real, &h.virtualCount, virtualCapacity, h.virtuals});
    // These checks are EXPECT and not ASSERT because a fatal assertion can only return from a void
    // function, and this one returns the hits.
    EXPECT_GE(h.realCount, 0);
    EXPECT_LE(h.realCount, std::max(realCapacity, 0));
    EXPECT_GE(h.virtualCount, 0);
    EXPECT_LE(h.virtualCount, std::max(virtualCapacity, 0));
    // Every slot from the capacity up to Room must still hold the marker. A negative capacity
    // would count as no room.
    for (int i = std::max(realCapacity, 0); i < Hits::Room; ++i)
        EXPECT_EQ(h.real[i].x, Untouched) << "real point written past the capacity at " << i;
    for (int i = std::max(virtualCapacity, 0); i < Hits::Room; ++i)
        EXPECT_EQ(h.virtuals[i].x, Untouched) << "virtual point written past the capacity at " << i;
    // The result follows the stored points, not the geometry: a crossing dropped for lack of room
    // gives 0.
    EXPECT_EQ(h.result, h.realCount + h.virtualCount > 0 ? 1 : 0);
    return h;
}

// Order matters here, so the tests using it also fix the order in which a routine reports its
// points.
void ExpectPoints(const std::vector<GeomPoint>& actual, const std::vector<GeomPoint>& expected,
                  double tolerance) {
    // A size mismatch leaves this helper before the loop could index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << "point " << i;
    }
}

// Finds a point anywhere in the list, for results whose order is not fixed. The tolerance applies
// to each axis.
bool ContainsPoint(const std::vector<GeomPoint>& points, GeomPoint p, double tolerance) {
    return std::any_of(points.begin(), points.end(), [&](GeomPoint q) {
        return std::fabs(q.x - p.x) <= tolerance && std::fabs(q.y - p.y) <= tolerance;
    });
}

// Arcs run counter-clockwise from start to end, so 270 to 90 degrees covers the right side and a
// plain start <= angle <= end test would fail on it.
GeomArcData RightHalf(double cx, double cy, double r) {
    return {cx, cy, r, 3.0 * Pi / 2.0, Pi / 2.0}; // crosses angle 0
}

} // namespace

TEST(GeomIntersectLineLine, RealVirtualParallelAndCollinearCases) {
    struct Case {
        const char* name;
        // Segments are given as x1, y1, x2, y2.
        GeomSegmentData s1;
        GeomSegmentData s2;
        int result;
        std::vector<GeomPoint> real;
        std::vector<GeomPoint> virtuals;
    };
    // A point is real when it lies on both segments and virtual when an extension is needed: (5,
    // 5)-(5, 1) must be prolonged down to reach (5, 0). A collinear overlap is answered by one
    // segment end inside it. The slope 1e-8 is below 2^-23, about 1.2e-7, and counts as parallel,
    // while 1e-6 does not and gives x = -1 / 1e-6 = -1e6.
    const Case cases[] = {
        {"plain crossing", {0, 0, 10, 10}, {0, 10, 10, 0}, 1, {{5, 5}}, {}},
        {"crossing beyond the second segment", {0, 0, 10, 0}, {5, 5, 5, 1}, 1, {}, {{5, 0}}},
        {"one vertical", {2, -1, 2, 5}, {0, 0, 4, 2}, 1, {{2, 1}}, {}},
        {"vertical second", {0, 0, 4, 2}, {2, 5, 2, -1}, 1, {{2, 1}}, {}},
        {"collinear vertical overlap", {3, 0, 3, 4}, {3, 2, 3, 6}, 1, {{3, 2}}, {}},
        {"collinear vertical, first inside second", {3, 3, 3, 4}, {3, 0, 3, 6}, 1, {{3, 3}}, {}},
        {"parallel verticals", {3, 0, 3, 4}, {3.001, 0, 3.001, 4}, 0, {}, {}},
        {"collinear sloped overlap", {0, 0, 4, 4}, {2, 2, 6, 6}, 1, {{2, 2}}, {}},
        {"collinear sloped, second's end inside", {0, 0, 4, 4}, {6, 6, 3, 3}, 1, {{3, 3}}, {}},
        {"collinear sloped apart", {0, 0, 1, 1}, {2, 2, 3, 3}, 0, {}, {}},
        {"parallel apart", {0, 0, 10, 0}, {0, 1, 10, 1}, 0, {}, {}},
        {"slopes within 2^-23 count as parallel", {0, 0, 10, 0}, {0, 1, 10, 1 + 1e-7}, 0, {}, {}},
        {"nearly parallel lines meet far away",
         {0, 0, 10, 0},
         {0, 1, 10, 1 + 1e-5},
         1,
         {},
         {{-1e6, 0}}},
        {"zero-length first", {1, 1, 1, 1}, {0, 0, 2, 2}, 0, {}, {}},
        {"zero-length second", {0, 0, 2, 2}, {1, 1, 1 + 1e-8, 1}, 0, {}, {}},
        {"crossing within 0.00002 of an end is real",
         {0, 0, 10, 0},
         {10.00001, -5, 10.00001, 5},
         1,
         {{10.00001, 0}},
         {}},
        {"crossing 0.0001 past an end is virtual",
         {0, 0, 10, 0},
         {10.0001, -5, 10.0001, 5},
         1,
         {},
         {{10.0001, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hits h =
            RunHits([&](auto... out) { return GeomIntersectLineLine(c.s1, c.s2, out...); });
        EXPECT_EQ(h.result, c.result);
        ExpectPoints(h.Real(), c.real, 1e-6);
        // The virtual tolerance is wider because one expected point lies a million units away,
        // where rounding in the slope is magnified.
        ExpectPoints(h.Virtual(), c.virtuals, 1e-3);
    }
}

TEST(GeomIntersectLineLine, FullListsDropPointsAndResultFollowsWhatWasStored) {
    const GeomSegmentData s1{0, 0, 10, 10};
    const GeomSegmentData s2{0, 10, 10, 0};
    const Hits noReal =
        RunHits([&](auto... out) { return GeomIntersectLineLine(s1, s2, out...); }, 0, 4);
    // The segments do cross at (5, 5), but a real point without room is dropped and not moved to
    // the virtual list, although that one has four free places.
    EXPECT_EQ(noReal.result, 0);
    EXPECT_EQ(noReal.realCount, 0);
    EXPECT_EQ(noReal.virtualCount, 0);

    // The virtual list still answers when the real list has no room.
    const GeomSegmentData shortS2{5, 5, 5, 1};
    const Hits onlyVirtual = RunHits(
        [&](auto... out) {
            // The crossing (5, 0) is on the first segment but 1 below the end of the second, hence
            // virtual and independent of the real capacity.
            return GeomIntersectLineLine({0, 0, 10, 0}, shortS2, out...);
        },
        0, 1);
    EXPECT_EQ(onlyVirtual.result, 1);
    ExpectPoints(onlyVirtual.Virtual(), {{5, 0}}, 1e-12);

    // A collinear overlap with no real room is no answer.
    const Hits collinear = RunHits(
        [&](auto... out) {
            return GeomIntersectLineLine({3, 0, 3, 4}, {3, 2, 3, 6}, out...);
        },
        0, 4);
    EXPECT_EQ(collinear.result, 0);
}

TEST(GeomIntersectLineCircle, TwoPointsTouchingAndMisses) {
    const GeomCircleData unit{0, 0, 1};
    // Half the chord of the unit circle at height 0.5: sqrt(1 - 0.25), about 0.866.
    const double h = std::sqrt(0.75);
    // The coordinate at which the diagonal meets the unit circle, about 0.707.
    const double r2 = std::sqrt(0.5);
    struct Case {
        const char* name;
        GeomSegmentData s;
        GeomCircleData c;
        int result;
        std::vector<GeomPoint> real;
        std::vector<GeomPoint> virtuals;
    };
    // The order depends on the line: a vertical one gives the larger y first, a horizontal one the
    // larger x, and a sloped one the point nearer its start. A touching point still counts as real
    // 0.0003 past the end but not at 0.001, a wider margin than the 0.00002 for two crossing
    // segments.
    const Case cases[] = {
        {"vertical through the centre", {0, -10, 0, 10}, unit, 1, {{0, 1}, {0, -1}}, {}},
        {"horizontal: larger x first whatever the direction",
         {-10, 0.5, 10, 0.5},
         unit,
         1,
         {{h, 0.5}, {-h, 0.5}},
         {}},
        {"sloped: nearer the start first", {2, 2, -2, -2}, unit, 1, {{r2, r2}, {-r2, -r2}}, {}},
        {"sloped short segment inside: both virtual",
         {0, 0, 0.1, 0.1},
         unit,
         1,
         {},
         {{-r2, -r2}, {r2, r2}}},
        {"one end inside", {0, 0, 2, 2}, unit, 1, {{r2, r2}}, {{-r2, -r2}}},
        {"touching inside the segment", {-10, 1, 10, 1}, unit, 1, {{0, 1}}, {}},
        {"touching 0.0003 beyond the end", {-10, 1, -0.0003, 1}, unit, 1, {{0, 1}}, {}},
        {"touching 0.001 beyond the end", {-10, 1, -0.001, 1}, unit, 1, {}, {{0, 1}}},
        {"miss", {-10, 1.01, 10, 1.01}, unit, 0, {}, {}},
        {"offset circle", {3, -10, 3, 10}, {5, 1, 2}, 1, {{3, 1}}, {}},
        {"zero-length segment has no line", {0, 1, 0, 1}, unit, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hits hits =
            RunHits([&](auto... out) { return GeomIntersectLineCircle(c.s, c.c, out...); });
        EXPECT_EQ(hits.result, c.result);
        ExpectPoints(hits.Real(), c.real, 1e-12);
        ExpectPoints(hits.Virtual(), c.virtuals, 1e-12);
    }
}

TEST(GeomIntersectLineArc, ArcAcrossZeroKeepsItsSideReal) {
    const GeomArcData right = RightHalf(0, 0, 1);
    const Hits across = RunHits([&](auto... out) {
        return GeomIntersectLineArc({-2, 0, 2, 0}, right, out...);
    });
    // Both crossings are inside the segment, so only the arc decides: angle 0 is within 270 to 90
    // degrees and angle 180 is not.
    ExpectPoints(across.Real(), {{1, 0}}, 1e-12);
    ExpectPoints(across.Virtual(), {{-1, 0}}, 1e-12);

    // Crossings beyond the segment stay virtual after the arc's real ones.
    const GeomArcData upper{0, 0, 1, 0, Pi};
    const Hits beyond = RunHits([&](auto... out) {
        return GeomIntersectLineArc({0.5, -0.5, 0.5, 0.5}, upper, out...);
    });
    EXPECT_EQ(beyond.result, 1);
    EXPECT_EQ(beyond.realCount, 0);
    // The line x = 0.5 meets the circle at y = +-0.866, but the segment stops at +-0.5. The upper
    // point is on the arc and is virtual all the same, since a real point must be on both shapes.
    ExpectPoints(beyond.Virtual(), {{0.5, std::sqrt(0.75)}, {0.5, -std::sqrt(0.75)}}, 1e-12);
}

TEST(GeomIntersectCircleCircle, CrossingsTouchingAndConcentric) {
    struct Case {
        const char* name;
        GeomCircleData c1;
        GeomCircleData c2;
        std::vector<GeomPoint> real;
    };
    // Circles touch when the centre distance equals the sum of the radii (4 = 1 + 3) or their
    // difference (2 = 3 - 1). Two circles of radius 5 whose centres are 6 apart cross at x = 3 and
    // y = +-sqrt(25 - 9) = +-4.
    const Case cases[] = {
        {"outer touching at the midpoint", {0, 0, 1}, {2, 0, 1}, {{1, 0}}},
        {"outer touching, unequal radii", {0, 0, 1}, {0, 4, 3}, {{0, 1}}},
        {"second touches the first from inside", {0, 0, 3}, {2, 0, 1}, {{3, 0}}},
        {"first touches the second from inside", {2, 0, 1}, {0, 0, 3}, {{3, 0}}},
        {"two crossings", {0, 0, 5}, {6, 0, 5}, {{3, 4}, {3, -4}}},
        {"apart", {0, 0, 1}, {3, 0, 1}, {}},
        {"nested", {0, 0, 5}, {1, 0, 1}, {}},
        {"concentric equal", {1, 1, 2}, {1, 1, 2}, {}},
        {"concentric, radii within 2^-23", {1, 1, 2 + 1e-9}, {1, 1, 2}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hits h =
            RunHits([&](auto... out) { return GeomIntersectCircleCircle(c.c1, c.c2, out...); });
        EXPECT_EQ(h.result, c.real.empty() ? 0 : 1);
        // A full circle has no ends to extend beyond, so a crossing is real or does not exist.
        EXPECT_EQ(h.virtualCount, 0);
        // The count is fixed first; otherwise the containment test below would let extra or
        // repeated points pass.
        ASSERT_EQ(h.realCount, static_cast<int>(c.real.size()));
        // The order of two crossings is the solver's; compare as a set.
        for (const GeomPoint& expected : c.real)
            EXPECT_TRUE(ContainsPoint(h.Real(), expected, 1e-9))
                << expected.x << ", " << expected.y;
        for (const GeomPoint& p : h.Real())
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    }
}

TEST(GeomIntersectCircleCircle, TouchingNeedsRealRoom) {
    const Hits h = RunHits(
        [&](auto... out) {
            return GeomIntersectCircleCircle({0, 0, 1}, {2, 0, 1}, out...);
        },
        0, 4);
    EXPECT_EQ(h.result, 0);
    // The touching point (1, 0) is dropped when the real list has no room; it does not turn into a
    // virtual one.
    EXPECT_EQ(h.virtualCount, 0);
}

TEST(GeomIntersectArcs, CircleArcAndArcArcSplitByTheDrawnArcs) {
    const GeomArcData firstQuarter{0, 0, 5, 0, Pi / 2.0};
    const Hits circleArc = RunHits([&](auto... out) {
        return GeomIntersectCircleArc({6, 0, 5}, firstQuarter, out...);
    });
    // Seen from the origin, (3, 4) is at about 53 degrees, inside the quarter, and (3, -4) at
    // about 307 degrees, outside it.
    ExpectPoints(circleArc.Real(), {{3, 4}}, 1e-9);
    ExpectPoints(circleArc.Virtual(), {{3, -4}}, 1e-9);

    // Seen from (6, 0) the same crossings are at about 127 and 233 degrees, so this arc from 90 to
    // 180 holds only the first.
    const GeomArcData upperLeftOfSecond{6, 0, 5, Pi / 2.0, Pi};
    const Hits arcArc = RunHits(
        [&](auto... out) { return GeomIntersectArcArc(firstQuarter, upperLeftOfSecond, out...); });
    ExpectPoints(arcArc.Real(), {{3, 4}}, 1e-9);
    ExpectPoints(arcArc.Virtual(), {{3, -4}}, 1e-9);

    // Arcs across angle 0 and across pi hold both crossings.
    const GeomArcData leftHalf{6, 0, 5, Pi / 2.0, 3.0 * Pi / 2.0};
    const Hits across = RunHits(
        [&](auto... out) { return GeomIntersectArcArc(RightHalf(0, 0, 5), leftHalf, out...); });
    // The crossings are at 53 and 307 degrees on the first arc and at 127 and 233 on the second,
    // so both lie on both arcs.
    EXPECT_EQ(across.realCount, 2);
    EXPECT_EQ(across.virtualCount, 0);
}

TEST(GeomIntersectArcs, ConcentricArcsGiveOnlySharedEndPoints) {
    const GeomArcData a{0, 0, 1, 0, Pi / 2.0};
    const Hits sharedStart = RunHits([&](auto... out) {
        return GeomIntersectArcArc(a, {0, 0, 1, 0, Pi}, out...);
    });
    // Arcs of one circle have no single crossing point, so only an end common to both is reported.
    // The end (0, 1) lies inside the second arc but is not an end of it, and is left out.
    ExpectPoints(sharedStart.Real(), {{1, 0}}, 1e-12);
    EXPECT_EQ(sharedStart.virtualCount, 0);

    const Hits same = RunHits([&](auto... out) { return GeomIntersectArcArc(a, a, out...); });
    // Identical arcs share both ends, and the start is listed before the end.
    ExpectPoints(same.Real(), {{1, 0}, {0, 1}}, 1e-12);

    // Overlapping without a shared end: nothing.
    const Hits overlap = RunHits([&](auto... out) {
        return GeomIntersectArcArc(a, {0, 0, 1, Pi / 4.0, Pi}, out...);
    });
    // The second arc starts inside the first, at 45 degrees, and ends at 180, so no two ends
    // coincide.
    EXPECT_EQ(overlap.result, 0);
}

TEST(GeomIntersectPolylines, SegmentAgainstPolyline) {
    const GeomSegmentData axis{0, 0, 10, 0};
    const GeomPoint zigzag[] = {{2, -1}, {4, 1}, {6, -1}};
    const Hits twice =
        RunHits([&](auto... out) { return GeomIntersectLinePolyline(axis, 3, zigzag, out...); });
    // The zigzag passes y = 0 halfway along each of its segments, at x = 3 and x = 5, and the
    // points come in the order of the polyline.
    ExpectPoints(twice.Real(), {{3, 0}, {5, 0}}, 1e-12);
    EXPECT_EQ(twice.virtualCount, 0);

    // A crossing exactly at a vertex is found by both segments and reported once.
    const GeomPoint vee[] = {{2, -1}, {3, 0}, {4, -1}};
    const Hits atVertex =
        RunHits([&](auto... out) { return GeomIntersectLinePolyline(axis, 3, vee, out...); });
    ExpectPoints(atVertex.Real(), {{3, 0}}, 1e-12);

    // Virtual points lie on the polyline: the segment's extension crossing it.
    const GeomPoint hook[] = {{5, -1}, {5, 1}, {7, 1}, {9, 3}};
    const Hits extension = RunHits([&](auto... out) {
        return GeomIntersectLinePolyline({0, 0, 1, 0}, 4, hook, out...);
    });
    EXPECT_EQ(extension.realCount, 0);
    // The last piece, (7, 1)-(9, 3), would reach y = 0 at x = 6, but only by its own extension.
    // Here only the single segment may be prolonged, so that point is absent.
    ExpectPoints(extension.Virtual(), {{5, 0}}, 1e-12);

    const Hits tooShort =
        RunHits([&](auto... out) { return GeomIntersectLinePolyline(axis, 1, zigzag, out...); });
    // One vertex makes no segment, so there is nothing to meet.
    EXPECT_EQ(tooShort.result, 0);
}

TEST(GeomIntersectPolylines, CircleAndArcAgainstPolyline) {
    const GeomCircleData unit{0, 0, 1};
    const GeomPoint path[] = {{-2, 0}, {2, 0}, {2, 2}};
    const Hits circle =
        RunHits([&](auto... out) { return GeomIntersectCirclePolyline(unit, 3, path, out...); });
    // Within one polyline segment the order is that of the line and circle routine: on a
    // horizontal line the larger x comes first. The second piece, x = 2, passes the unit circle at
    // a distance.
    ExpectPoints(circle.Real(), {{1, 0}, {-1, 0}}, 1e-12);
    EXPECT_EQ(circle.virtualCount, 0);

    // A touching point just past a polyline end is kept only within 0.005 of it.
    const GeomPoint nearEnd[] = {{-3, 1}, {-0.003, 1}};
    const Hits kept =
        RunHits([&](auto... out) { return GeomIntersectCirclePolyline(unit, 2, nearEnd, out...); });
    // The touching point is 0.003 beyond the end: too far to be real, near enough to be kept as
    // virtual.
    ExpectPoints(kept.Virtual(), {{0, 1}}, 1e-12);
    const GeomPoint farEnd[] = {{-3, 1}, {-0.01, 1}};
    const Hits dropped =
        RunHits([&](auto... out) { return GeomIntersectCirclePolyline(unit, 2, farEnd, out...); });
    EXPECT_EQ(dropped.result, 0);

    // The arc's off-arc crossing lies on the polyline: virtual.
    const Hits arc = RunHits(
        [&](auto... out) { return GeomIntersectArcPolyline(RightHalf(0, 0, 1), 3, path, out...); });
    // The path runs through both (1, 0) and (-1, 0), but only the first is on the right half of
    // the circle.
    ExpectPoints(arc.Real(), {{1, 0}}, 1e-12);
    ExpectPoints(arc.Virtual(), {{-1, 0}}, 1e-12);
}

TEST(GeomIntersectPolylines, OnlyEndSegmentsExtendBetweenPolylines) {
    const GeomPoint line[] = {{0, 0}, {10, 0}};
    const GeomPoint zigzag[] = {{2, -1}, {4, 1}, {6, -1}};
    const Hits real = RunHits(
        [&](auto... out) { return GeomIntersectPolylinePolyline(2, line, 3, zigzag, out...); });
    ExpectPoints(real.Real(), {{3, 0}, {5, 0}}, 1e-12);

    // First and last segments reach x = 5 by their extensions; the middle one would too, at
    // (5, 20), but a middle segment never extends.
    const GeomPoint steps[] = {{0, 0}, {1, 0}, {2, 5}, {3, 5}};
    // A wall of two points is first and last segment at once, so it may extend at both ends.
    const GeomPoint wall[] = {{5, -10}, {5, 10}};
    const Hits ends = RunHits(
        [&](auto... out) { return GeomIntersectPolylinePolyline(4, steps, 2, wall, out...); });
    EXPECT_EQ(ends.realCount, 0);
    // The first piece, y = 0, reaches the wall at (5, 0) and the last, y = 5, at (5, 5); both lie
    // on the wall itself but beyond the pieces.
    ExpectPoints(ends.Virtual(), {{5, 0}, {5, 5}}, 1e-9);
}

TEST(GeomIntersectPolylines, CapacityBoundsEveryList) {
    const GeomSegmentData axis{0, 0, 10, 0};
    const GeomPoint saw[] = {{1, -1}, {2, 1}, {3, -1}, {4, 1}, {5, -1}, {6, 1}};
    // Room 0 checks that nothing is stored and the result is 0; larger rooms check that the list
    // fills up and stops there.
    for (int room = 0; room <= 3; ++room) {
        SCOPED_TRACE(room);
        const Hits h =
            RunHits([&](auto... out) { return GeomIntersectLinePolyline(axis, 6, saw, out...); },
                    room, room);
        EXPECT_EQ(h.realCount, room); // five crossings in all
        EXPECT_EQ(h.result, room > 0 ? 1 : 0);
    }
}

namespace {

// The ellipse x^2/16 + y^2/4 = 1 and the circle of radius 3 about its centre meet where
// x^2 = 20/3 and y^2 = 7/3, once in each quadrant.
const GeomEllipseData Ellipse42{0, 0, 4, 2, 0};
const GeomCircleData Circle3{0, 0, 3};
// Putting y^2 = 9 - x^2 into the ellipse gives x^2 * 3/16 = 5/4, hence x^2 = 20/3, and y^2 = 9 -
// 20/3 = 7/3.
const double QX = std::sqrt(20.0 / 3.0);
const double QY = std::sqrt(7.0 / 3.0);
// The points are numbered by quadrant, counter-clockwise, which is also the order in which the
// sampled ellipse meets them.
const GeomPoint Q1{QX, QY};
const GeomPoint Q2{-QX, QY};
const GeomPoint Q3{-QX, -QY};
const GeomPoint Q4{QX, -QY};
// Crossings of the sampled ellipse carry the chords' sagitta (about 5e-4 for radius 4).
constexpr double ChordError = 1e-3;

// Cuts an arc out of a full ellipse so that both share one geometry. An end below the start makes
// an arc that passes angle 0.
GeomEllipseArcData ArcOf(const GeomEllipseData& e, double start, double end) {
    return {e.cx, e.cy, e.rx, e.ry, e.rotation, start, end};
}

} // namespace

TEST(GeomIntersectLineEllipse, ClosedFormRealAndVirtual) {
    const GeomEllipseData shifted{1, 2, 4, 2, 0};
    struct Case {
        const char* name;
        GeomSegmentData s;
        GeomEllipseData e;
        std::vector<GeomPoint> real;
        std::vector<GeomPoint> virtuals;
    };
    // The shifted ellipse spans x from 1 - 4 = -3 to 1 + 4 = 5 on the line y = 2. The point nearer
    // the segment's start comes first, for vertical lines too, unlike with the circle, where a
    // vertical line gives the larger y first.
    const Case cases[] = {
        {"through the centre, left to right", {-10, 2, 10, 2}, shifted, {{-3, 2}, {5, 2}}, {}},
        {"right to left: the nearer to the start first",
         {10, 2, -10, 2},
         shifted,
         {{5, 2}, {-3, 2}},
         {}},
        {"stopping short: both on the line, virtual",
         {-10, 2, -8, 2},
         shifted,
         {},
         {{-3, 2}, {5, 2}}},
        {"rotated a quarter turn", {0, -10, 0, 10}, {0, 0, 4, 2, Pi / 2.0}, {{0, -4}, {0, 4}}, {}},
        {"touching", {-10, 2, 10, 2}, Ellipse42, {{0, 2}}, {}},
        {"miss", {-10, 3, 10, 3}, Ellipse42, {}, {}},
        {"zero-length segment", {1, 1, 1, 1}, Ellipse42, {}, {}},
        {"flat ellipse is no curve", {0, -10, 0, 10}, {0, 0, 0, 2, 0}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hits h =
            RunHits([&](auto... out) { return GeomIntersectLineEllipse(c.s, c.e, out...); });
        // The line is solved against the ellipse itself and not against chords, so this tolerance
        // is far tighter than ChordError.
        ExpectPoints(h.Real(), c.real, 1e-9);
        ExpectPoints(h.Virtual(), c.virtuals, 1e-9);
    }
}

TEST(GeomIntersectLineEllipse, EllipticArcAcrossZeroFiltersByDirection) {
    const GeomEllipseArcData rightHalf = ArcOf(Ellipse42, 3.0 * Pi / 2.0, Pi / 2.0);
    const Hits h = RunHits([&](auto... out) {
        return GeomIntersectLineEllipseArc({-10, 0, 10, 0}, rightHalf, out...);
    });
    // Both points are inside the segment; the arc from 270 to 90 degrees keeps direction 0 and
    // turns direction 180 into a virtual point.
    ExpectPoints(h.Real(), {{4, 0}}, 1e-9);
    ExpectPoints(h.Virtual(), {{-4, 0}}, 1e-9);

    // Crossings beyond the segment stay virtual, after the off-arc real ones.
    const Hits shortSegment = RunHits([&](auto... out) {
        return GeomIntersectLineEllipseArc({-1, 1, 1, 1}, ArcOf(Ellipse42, 0, Pi / 4.0), out...);
    });
    EXPECT_EQ(shortSegment.realCount, 0);
    // At y = 1 the ellipse has x^2 = 16 * (1 - 1/4) = 12, or x = +-3.46, while the segment ends at
    // +-1. The right-hand point is on the arc, at about 16 degrees, but still virtual.
    ExpectPoints(shortSegment.Virtual(), {{-std::sqrt(12.0), 1}, {std::sqrt(12.0), 1}}, 1e-9);
}

TEST(GeomIntersectCircleEllipse, FourCrossingsInParametricOrder) {
    const Hits h = RunHits(
        [&](auto... out) { return GeomIntersectCircleEllipse(Circle3, Ellipse42, out...); });
    // The ellipse is walked counter-clockwise from its own x axis, which yields the crossings
    // quadrant by quadrant.
    ExpectPoints(h.Real(), {Q1, Q2, Q3, Q4}, ChordError);
    EXPECT_EQ(h.virtualCount, 0);
    // The points are cut from the true circle and only the ellipse is replaced by chords, so they
    // must pass the circle's own on-curve test.
    for (const GeomPoint& p : h.Real())
        EXPECT_EQ(GeomIsOnCircle(p, Circle3), 1);

    // A real capacity of 1 stops after the first crossing.
    const Hits first = RunHits(
        [&](auto... out) { return GeomIntersectCircleEllipse(Circle3, Ellipse42, out...); }, 1);
    ExpectPoints(first.Real(), {Q1}, ChordError);
}

TEST(GeomIntersectCircleEllipse, CrossingsInTheLastChordAreFound) {
    // A small circle about the ellipse point at parametric angle 359.1 degrees crosses the
    // ellipse twice inside the last chord (358.2 to 360 degrees).
    const double t = 359.1 * Pi / 180.0;
    // The centre is in the middle of the chord, whose ends are about 0.03 away, so a radius of
    // 0.01 keeps both crossings inside it. The chord passes the centre at about 0.0005, well
    // within the circle.
    const GeomCircleData small{4 * std::cos(t), 2 * std::sin(t), 0.01};
    const Hits h =
        RunHits([&](auto... out) { return GeomIntersectCircleEllipse(small, Ellipse42, out...); });
    // Both crossings are needed: leaving out the closing chord would give none.
    ASSERT_EQ(h.realCount, 2);
    for (const GeomPoint& p : h.Real())
        EXPECT_EQ(GeomIsOnEllipse(p, Ellipse42), 1);
}

TEST(GeomIntersectCircleEllipse, ArcFiltersSeeOnlyTheFirstCrossings) {
    // The elliptic arc over the first quadrant considers Q1 and Q2 only.
    const Hits ellipticArc = RunHits([&](auto... out) {
        return GeomIntersectCircleEllipseArc(Circle3, ArcOf(Ellipse42, 0, Pi / 2.0), out...);
    });
    // Q1 is in the arc's quadrant and Q2 is not. Q3 and Q4 are off the arc too, yet they appear in
    // neither list.
    ExpectPoints(ellipticArc.Real(), {Q1}, ChordError);
    ExpectPoints(ellipticArc.Virtual(), {Q2}, ChordError);

    // A circular arc over the second quadrant sees all four; the others are virtual.
    const Hits arc = RunHits([&](auto... out) {
        return GeomIntersectArcEllipse({0, 0, 3, Pi / 2.0, Pi}, Ellipse42, out...);
    });
    ExpectPoints(arc.Real(), {Q2}, ChordError);
    // The points moved off the arc keep the order in which the ellipse walk found them.
    ExpectPoints(arc.Virtual(), {Q1, Q3, Q4}, ChordError);

    // Right half of the circle (across 0) against the upper half of the ellipse: the inner
    // routine stops when its two real places are full (Q1, Q4), then the elliptic arc moves Q4
    // to the virtual list ahead of the inner virtual points.
    const Hits both = RunHits([&](auto... out) {
        return GeomIntersectArcEllipseArc({0, 0, 3, 3.0 * Pi / 2.0, Pi / 2.0},
                                          ArcOf(Ellipse42, 0, Pi), out...);
    });
    ExpectPoints(both.Real(), {Q1}, ChordError);
    // Q2 is on the elliptic arc but off the circular one, and Q3 is off both. They were virtual
    // before the second filter ran, so Q4, which that filter rejects, goes in front of them.
    ExpectPoints(both.Virtual(), {Q4, Q2, Q3}, ChordError);
}

TEST(GeomIntersectPolylineEllipse, OnlyEndSegmentsGiveVirtualPoints) {
    // From x^2 / 16 + 1/4 = 1, so x^2 = 12.
    const double x1 = std::sqrt(12.0); // where y = +-1 meets the ellipse
    // First segment y = 1 stops short (virtual), the middle y = -1 stops short too (dropped),
    // the others miss.
    const GeomPoint path[] = {{-6, 1}, {-5, 1}, {-5, -1}, {-4.5, -1}, {-4.5, -3}};
    const Hits h = RunHits(
        [&](auto... out) { return GeomIntersectPolylineEllipse(5, path, Ellipse42, out...); });
    EXPECT_EQ(h.realCount, 0);
    // The pieces at x = -5 and x = -4.5 cannot meet an ellipse that ends at x = -4. Of the two
    // horizontal ones only the first piece is an end segment, so only the points with y = 1 are
    // listed.
    ExpectPoints(h.Virtual(), {{-x1, 1}, {x1, 1}}, 1e-9);

    // A crossing at a vertex is reported once. The first segment's extension also reaches
    // (4, 0): the lists are kept apart, so it is a virtual point as well.
    const GeomPoint through[] = {{-6, 0}, {-4, 0}, {6, 0}};
    const Hits vertex = RunHits(
        [&](auto... out) { return GeomIntersectPolylineEllipse(3, through, Ellipse42, out...); });
    // Both pieces find (-4, 0) and it is stored once; the second piece adds (4, 0) as a real
    // point.
    ExpectPoints(vertex.Real(), {{-4, 0}, {4, 0}}, 1e-9);
    ExpectPoints(vertex.Virtual(), {{4, 0}}, 1e-9);

    const Hits arc = RunHits([&](auto... out) {
        return GeomIntersectPolylineEllipseArc(3, through, ArcOf(Ellipse42, 0, Pi / 2.0), out...);
    });
    ExpectPoints(arc.Real(), {{4, 0}}, 1e-9);
    // Direction 0 is the start of the arc and belongs to it, so (4, 0) stays real. The rejected
    // (-4, 0) is put before the virtual (4, 0) that was already there.
    ExpectPoints(arc.Virtual(), {{-4, 0}, {4, 0}}, 1e-9);
}

TEST(GeomIntersectEllipseEllipse, CrossedEllipsesAndTheirArcs) {
    // Equal ellipses a quarter turn apart meet where x^2 = y^2 = 16/5.
    const double c = std::sqrt(16.0 / 5.0);
    // Turning by 90 degrees swaps the axes, so by symmetry the crossings lie on the diagonals: x^2
    // / 16 + x^2 / 4 = 1 gives x^2 = 16/5, about 1.79 squared.
    const GeomEllipseData turned{0, 0, 4, 2, Pi / 2.0};
    const Hits h = RunHits(
        [&](auto... out) { return GeomIntersectEllipseEllipse(Ellipse42, turned, out...); });
    ExpectPoints(h.Real(), {{c, c}, {-c, c}, {-c, -c}, {c, -c}}, ChordError);
    EXPECT_EQ(h.virtualCount, 0);

    const Hits upTo1 = RunHits(
        [&](auto... out) { return GeomIntersectEllipseEllipse(Ellipse42, turned, out...); }, 1);
    EXPECT_EQ(upTo1.realCount, 1);

    // The second as an arc over the first quadrant: of the first two crossings, one is on it.
    const Hits arc = RunHits([&](auto... out) {
        return GeomIntersectEllipseEllipseArc(Ellipse42, ArcOf(turned, 0, Pi / 2.0), out...);
    });
    // Only the crossings at 45 and 135 degrees are considered; the two in the lower half show up
    // in neither list.
    ExpectPoints(arc.Real(), {{c, c}}, ChordError);
    ExpectPoints(arc.Virtual(), {{-c, c}}, ChordError);

    // Both as arcs: the first arc's filter comes last.
    const Hits arcs = RunHits([&](auto... out) {
        return GeomIntersectEllipseArcEllipseArc(ArcOf(Ellipse42, Pi / 2.0, Pi),
                                                 ArcOf(turned, 0, Pi), out...);
    });
    ExpectPoints(arcs.Real(), {{-c, c}}, ChordError);
    // Both crossings are on the second arc, which covers the upper half. The first arc covers 90
    // to 180 degrees and then moves the one at 45 degrees to the virtual list.
    ExpectPoints(arcs.Virtual(), {{c, c}}, ChordError);

    const Hits flat = RunHits([&](auto... out) {
        return GeomIntersectEllipseEllipse(Ellipse42, {0, 0, 4, 1e-6, 0}, out...);
    });
    // A y radius of 1e-6 is too small for a curve, so the routine finds nothing and does not treat
    // the shape as a line.
    EXPECT_EQ(flat.result, 0);
}

namespace {

// One Bezier segment from (0, 0) to (10, 0) arching up to (5, 3.75) at its middle.
const GeomPoint ArchPoints[] = {{0, 0}, {10, 0}, {3, 5}, {7, 5}};
// A shape names its anchor count and one array with the anchors first and the handles after them.
// At t = 0.5 the height is (3 * 5 + 3 * 5) / 8 = 3.75.
const GeomBezierShape Arch{2, ArchPoints};
// A Bezier segment along the x axis from 0 to 10 whose handles make it linear in t.
const GeomPoint AxisPoints[] = {{0, 0}, {10, 0}, {10.0 / 3.0, 0}, {20.0 / 3.0, 0}};
// Handles at one and two thirds give x = 10 t, so equal parameter steps are equal chords of known
// length, which the circle test relies on.
const GeomBezierShape AxisBezier{2, AxisPoints};

// The interpolating spline through three points.
GeomSplineShape FitSpline(const GeomPoint* points, int n) {
    // Form 0 uses only the fit points and their count; the B-spline's degree, knots, controls and
    // weights stay zero or null.
    return {0, 0, 0, nullptr, 0, nullptr, n, points, nullptr};
}

const GeomPoint PeakFit[] = {{0, 0}, {5, 5}, {10, 0}};
// Evenly spaced points on a line give a straight spline with even steps, so its chord ends are
// known too.
const GeomPoint AxisFit[] = {{0, 0}, {5, 0}, {10, 0}};

} // namespace

TEST(GeomIntersectCurves, SegmentAgainstBezierAndSpline) {
    // The crossing at the curve's middle falls on a shared chord end and is reported once.
    const Hits through = RunHits([&](auto... out) {
        return GeomIntersectLineBezier({5, -1, 5, 10}, Arch, out...);
    });
    // Two neighbouring chords both contain this crossing, and the list must still hold it once.
    ExpectPoints(through.Real(), {{5, 3.75}}, 1e-9);
    EXPECT_EQ(through.virtualCount, 0);

    // Stopping short, the segment's extension meets the curve: a virtual point on the curve.
    const Hits shortOf = RunHits([&](auto... out) {
        return GeomIntersectLineBezier({5, -1, 5, 1}, Arch, out...);
    });
    EXPECT_EQ(shortOf.realCount, 0);
    // The crossing is on the curve but above the segment's end at y = 1, so it is reached by
    // extending the segment and not the curve.
    ExpectPoints(shortOf.Virtual(), {{5, 3.75}}, 1e-9);

    // The spline passes its middle fit point exactly, where two segments meet.
    const GeomSplineShape peak = FitSpline(PeakFit, 3);
    const Hits spline = RunHits([&](auto... out) {
        return GeomIntersectLineSpline({5, -1, 5, 10}, peak, out...);
    });
    // The tolerance can be this tight because the sampler stores a fit point exactly at the end of
    // its segment.
    ExpectPoints(spline.Real(), {{5, 5}}, 1e-12);

    const Hits horizontal = RunHits([&](auto... out) {
        return GeomIntersectLineSpline({-1, 2, 11, 2}, peak, out...);
    });
    // The size is asserted because the next lines index the list directly.
    ASSERT_EQ(horizontal.realCount, 2);
    EXPECT_LT(horizontal.real[0].x, 5.0); // curve order: the first segment's crossing first
    EXPECT_GT(horizontal.real[1].x, 5.0);
    for (const GeomPoint& p : horizontal.Real()) {
        EXPECT_NEAR(p.y, 2.0, 1e-12);
        // The crossing lies on a chord, and the on-curve test accepts chord points, so the two
        // routines agree with each other.
        EXPECT_EQ(GeomIsOnSpline(p, 0, 0, nullptr, 0, nullptr, 3, PeakFit, nullptr), 1);
    }

    // A capacity of one keeps the first crossing only.
    const Hits one = RunHits(
        [&](auto... out) {
            return GeomIntersectLineSpline({-1, 2, 11, 2}, peak, out...);
        },
        1, 1);
    // The tolerance is zero: a smaller capacity must only cut the list short, not change how the
    // first point is computed.
    ExpectPoints(one.Real(), {horizontal.real[0]}, 0.0);
}

TEST(GeomIntersectCurves, CircleMeetsABezierChordTwiceAndASplineChordOnce) {
    // Both curves run along the x axis in chords of 0.2 (Bezier) and 0.1 (spline).
    const GeomCircleData inChord{2.1, 0, 0.05};
    const Hits bezier = RunHits(
        [&](auto... out) { return GeomIntersectCircleBezier(inChord, AxisBezier, out...); });
    // The circle spans x from 2.05 to 2.15 and fits inside the chord from 2.0 to 2.2. Both points
    // are reported, the larger x first, as for any horizontal line.
    ExpectPoints(bezier.Real(), {{2.15, 0}, {2.05, 0}}, 1e-9);

    const GeomSplineShape axis = FitSpline(AxisFit, 3);
    const GeomCircleData inSplineChord{2.05, 0, 0.03};
    const Hits spline = RunHits(
        [&](auto... out) { return GeomIntersectCircleSpline(inSplineChord, axis, out...); });
    // The circle spans 2.02 to 2.08 inside the chord from 2.0 to 2.1. With a spline only one point
    // is taken from a chord, so 2.02 is in neither list.
    ExpectPoints(spline.Real(), {{2.08, 0}}, 1e-9);
    EXPECT_EQ(spline.virtualCount, 0);
}

TEST(GeomIntersectCurves, ArcCrossingsOffTheArcAreVirtual) {
    const GeomArcData upperLeft{5, 0, 2, Pi / 2.0, Pi};
    const Hits h =
        RunHits([&](auto... out) { return GeomIntersectArcBezier(upperLeft, AxisBezier, out...); });
    // The point (3, 0) is in direction 180 degrees, exactly the end of the arc, and an end belongs
    // to the arc.
    ExpectPoints(h.Real(), {{3, 0}}, 1e-9);
    ExpectPoints(h.Virtual(), {{7, 0}}, 1e-9);

    const GeomArcData rightHalf = RightHalf(5, 0, 2);
    const GeomSplineShape axis = FitSpline(AxisFit, 3);
    const Hits across =
        RunHits([&](auto... out) { return GeomIntersectArcSpline(rightHalf, axis, out...); });
    // With the right half the roles are exchanged: (7, 0) is at angle 0, inside the range that
    // passes it, and (3, 0) is off the arc.
    ExpectPoints(across.Real(), {{7, 0}}, 1e-9);
    ExpectPoints(across.Virtual(), {{3, 0}}, 1e-9);
}

TEST(GeomIntersectCurves, PolylineFindsTheHandlesFromTheCurvesOwnAnchorCount) {
    const GeomPoint anchors[] = {{0, 0}, {5, 5}, {10, 0}};
    // Three anchors and the four handles of an open curve.
    GeomPoint bezier[7];
    ASSERT_EQ(GeomBezierHandles(0, 3, anchors, bezier), 0);
    const GeomBezierShape curve{3, bezier};
    const GeomPoint twoPoints[] = {{-1, 2}, {11, 2}};
    // The same straight line with two extra vertices. Its four points differ in number from the
    // curve's three anchors, so a mix-up of the two counts would read the handles from the wrong
    // place.
    const GeomPoint fourPoints[] = {{-1, 2}, {5, 2}, {8, 2}, {11, 2}};
    const Hits line = RunHits([&](auto... out) {
        return GeomIntersectLineBezier({-1, 2, 11, 2}, curve, out...);
    });
    ASSERT_EQ(line.realCount, 2);
    // The polylines are copied into vectors because a braced list to loop over needs elements of
    // one type, and the arrays have different lengths.
    for (const auto& poly :
         {std::vector<GeomPoint>(std::begin(twoPoints), std::end(twoPoints)),
          std::vector<GeomPoint>(std::begin(fourPoints), std::end(fourPoints))}) {
        const Hits h = RunHits([&](auto... out) {
            return GeomIntersectPolylineBezier(static_cast<int>(poly.size()), poly.data(), curve,
                                               out...);
        });
        ExpectPoints(h.Real(), line.Real(), 1e-12);
        // The first of the four-point pieces ends at x = 5 and would reach the right-hand crossing
        // if extended. Against a curve that adds no virtual point, whereas against an ellipse it
        // does.
        EXPECT_EQ(h.virtualCount, 0);
    }

    const GeomSplineShape peak = FitSpline(PeakFit, 3);
    const Hits spline = RunHits(
        [&](auto... out) { return GeomIntersectPolylineSpline(4, fourPoints, peak, out...); });
    EXPECT_EQ(spline.realCount, 2);
}

TEST(GeomIntersectCurves, EllipseAndEllipticArcAgainstCurves) {
    const GeomEllipseData around{5, 0, 3, 1, 0};
    const Hits bezier = RunHits(
        [&](auto... out) { return GeomIntersectEllipseBezier(around, AxisBezier, out...); });
    // The points come in the order of the Bezier curve, from x = 0 on; the ellipse's own order
    // would begin with (8, 0). Both values fall on chord ends and are still listed once.
    ExpectPoints(bezier.Real(), {{2, 0}, {8, 0}}, 1e-9);
    EXPECT_EQ(bezier.virtualCount, 0);

    const GeomSplineShape axis = FitSpline(AxisFit, 3);
    const Hits spline =
        RunHits([&](auto... out) { return GeomIntersectEllipseSpline(around, axis, out...); });
    ExpectPoints(spline.Real(), {{2, 0}, {8, 0}}, 1e-9);

    const GeomEllipseArcData leftHalf = ArcOf(around, Pi / 2.0, 3.0 * Pi / 2.0);
    const Hits arc = RunHits(
        [&](auto... out) { return GeomIntersectEllipseArcBezier(leftHalf, AxisBezier, out...); });
    // Seen from the centre (5, 0), the point (2, 0) is at 180 degrees, inside the arc, and (8, 0)
    // is at 0, outside it.
    ExpectPoints(arc.Real(), {{2, 0}}, 1e-9);
    ExpectPoints(arc.Virtual(), {{8, 0}}, 1e-9);

    const GeomEllipseArcData rightHalf = ArcOf(around, 3.0 * Pi / 2.0, Pi / 2.0);
    const Hits splineArc = RunHits(
        [&](auto... out) { return GeomIntersectEllipseArcSpline(rightHalf, axis, out...); });
    // This arc passes angle 0, so it keeps the opposite point from the left half.
    ExpectPoints(splineArc.Real(), {{8, 0}}, 1e-9);
    ExpectPoints(splineArc.Virtual(), {{2, 0}}, 1e-9);

    const Hits flat = RunHits([&](auto... out) {
        return GeomIntersectEllipseBezier({5, 0, 0, 1, 0}, AxisBezier, out...);
    });
    // An x radius of zero leaves no ellipse, although the flattened shape would still cross the
    // axis at x = 5.
    EXPECT_EQ(flat.result, 0);
}

TEST(GeomIntersectCurves, CurvePairsMeetSegmentBySegment) {
    // The first curve runs along the x axis over two segments; the second crosses it within
    // the first curve's second segment with its own first segment.
    const GeomPoint axisAnchors[] = {{0, 0}, {10, 0}, {20, 0}};
    // The first two anchors lie on either side of the axis near x = 15, and the third stays above
    // it, so a single crossing is expected.
    const GeomPoint riseAnchors[] = {{15, -5}, {16, 5}, {25, 6}};
    GeomPoint axisBezier[7];
    GeomPoint riseBezier[7];
    ASSERT_EQ(GeomBezierHandles(0, 3, axisAnchors, axisBezier), 0);
    ASSERT_EQ(GeomBezierHandles(0, 3, riseAnchors, riseBezier), 0);
    const GeomBezierShape axis{3, axisBezier};
    const GeomBezierShape rise{3, riseBezier};
    const Hits h =
        RunHits([&](auto... out) { return GeomIntersectBezierBezier(axis, rise, out...); });
    ASSERT_EQ(h.realCount, 1);
    EXPECT_NEAR(h.real[0].y, 0.0, 1e-12);
    // An x above 10 proves that the crossing came from the first curve's second segment, so the
    // search does not stop at the first pair.
    EXPECT_GT(h.real[0].x, 10.0);
    EXPECT_EQ(GeomIsOnBezier(h.real[0], 3, riseBezier), 1);
    EXPECT_EQ(h.virtualCount, 0);

    // A spline through the same points is a different curve from the Bezier one, so its crossing
    // is not compared with the earlier result.
    const GeomSplineShape riseSpline = FitSpline(riseAnchors, 3);
    const Hits mixed =
        RunHits([&](auto... out) { return GeomIntersectBezierSpline(axis, riseSpline, out...); });
    ASSERT_EQ(mixed.realCount, 1);
    EXPECT_NEAR(mixed.real[0].y, 0.0, 1e-12);

    const GeomSplineShape axisSpline = FitSpline(axisAnchors, 3);
    const Hits splines = RunHits(
        [&](auto... out) { return GeomIntersectSplineSpline(axisSpline, riseSpline, out...); });
    // The axis has the same shape as a Bezier curve and as a spline, so the crossing with the
    // rising spline must be the same for both.
    ExpectPoints(splines.Real(), mixed.Real(), 1e-9);
}

TEST(GeomIntersectCurves, BSplineSkipsAnEmptySpanAndBadShapesMeetNothing) {
    // Degree 2 over five control points with the inner knot 1 doubled: the middle span is empty.
    const double knots[] = {0, 0, 0, 1, 1, 2, 2, 2};
    const GeomPoint controls[] = {{0, 0}, {2, 4}, {4, 0}, {6, 4}, {8, 0}};
    const double weights[] = {1, 1, 1, 1, 1};
    // Form 1 with degree 2: five controls need 5 + 2 + 1 = 8 knots.
    const GeomSplineShape nurbs{1, 2, 8, knots, 5, controls, 0, nullptr, weights};
    // The doubled knot makes the curve pass through the middle control (4, 0), so x = 1 lies in
    // the span before the empty one and x = 7 in the span after it. Stopping at the empty span
    // would lose the second.
    for (double x : {1.0, 7.0}) {
        SCOPED_TRACE(x);
        const Hits h = RunHits([&](auto... out) {
            return GeomIntersectLineSpline({x, -1, x, 5}, nurbs, out...);
        });
        ASSERT_EQ(h.realCount, 1);
        EXPECT_NEAR(h.real[0].x, x, 1e-12);
        EXPECT_EQ(GeomIsOnSpline(h.real[0], 1, 2, knots, 5, controls, 0, nullptr, weights), 1);
    }

    GeomSplineShape shortKnots = nurbs;
    // One knot fewer than the controls and the degree require.
    shortKnots.knotCount = 7;
    GeomSplineShape highDegree = nurbs;
    // Five controls and eight knots cannot carry degree 30.
    highDegree.degree = 30;
    // The coincident middle pair makes the spline through these points unsolvable, as in the
    // sampler's own test.
    const GeomPoint repeated[] = {{0, 0}, {5, 5}, {5, 5}, {10, 0}};
    const GeomSplineShape badFit = FitSpline(repeated, 4);
    const GeomSplineShape onePoint = FitSpline(PeakFit, 1);
    const GeomBezierShape oneAnchor{1, ArchPoints};
    for (const GeomSplineShape& bad : {shortKnots, highDegree, badFit, onePoint}) {
        // The line x = 1 meets the valid B-spline above, so for its two altered copies the missing
        // hit is due to the shape. The routine must return empty lists here and not an error code,
        // as RunHits allows only 0 or 1.
        const Hits h = RunHits([&](auto... out) {
            return GeomIntersectLineSpline({1, -1, 1, 5}, bad, out...);
        });
        EXPECT_EQ(h.result, 0);
    }
    const Hits bezier = RunHits([&](auto... out) {
        return GeomIntersectLineBezier({1, -1, 1, 5}, oneAnchor, out...);
    });
    // A single anchor has no segment, so the handles behind it are not a curve.
    EXPECT_EQ(bezier.result, 0);
}
