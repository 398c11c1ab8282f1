// Plane primitives: angles and their ranges, feet at segment ends, on-curve slack, circles and
// arcs through three points, point in polygon on the boundary and the root order of the solvers.
#include "geometry/GeomPrimitives.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 6.283185307179586;
constexpr double Degree = Pi / 180.0;

GeomPoint OnUnitCircle(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

} // namespace

TEST(GeomAngles, VectorAngleLiesInZeroToTwoPi) {
    struct Case {
        GeomPoint v;
        double expected;
    };
    const Case cases[] = {
        {{0.0, 0.0}, 0.0},
        {{1e-7, -1e-7}, 0.0},          // both components within the zero-vector bound
        {{0.0, -1.0}, 3.0 * Pi / 2.0}, // never -pi/2
        {{-1.0, 0.0}, Pi},
        {{1.0, 1.0}, Pi / 4.0},
        {{0.0, 2e-7}, Pi / 2.0},        // just above the bound counts
        {{1.0, -1e-12}, TwoPi - 1e-12}, // just below the positive x axis
    };
    for (const Case& c : cases) {
        const double a = GeomVectorAngle(c.v);
        EXPECT_NEAR(a, c.expected, 1e-15) << c.v.x << ", " << c.v.y;
        EXPECT_GE(a, 0.0);
        EXPECT_LT(a, TwoPi);
    }
}

TEST(GeomAngles, AngleBetweenVectorsIsSignedAndHalfOpen) {
    EXPECT_DOUBLE_EQ(GeomAngle2Vectors({1.0, 0.0}, {0.0, 1.0}), Pi / 2.0);
    EXPECT_DOUBLE_EQ(GeomAngle2Vectors({0.0, 1.0}, {1.0, 0.0}), -Pi / 2.0);
    EXPECT_DOUBLE_EQ(GeomAngle2Vectors({1.0, 0.0}, {-1.0, 0.0}), Pi);
    EXPECT_DOUBLE_EQ(GeomAngle2Vectors({0.0, 0.0}, {1.0, 0.0}), 0.0);
    EXPECT_DOUBLE_EQ(GeomAngle2Vectors({1e-4, 0.0}, {0.0, 1e-4}), 0.0); // both products vanish
}

TEST(GeomDistance, IsNeverNegativeZero) {
    EXPECT_DOUBLE_EQ(GeomDistance2P(0.0, 0.0, 3.0, 4.0), 5.0);
    EXPECT_DOUBLE_EQ(GeomDistance2P(GeomPoint{1.0, 1.0}, GeomPoint{-2.0, -3.0}), 5.0);
    const double zero = GeomDistance2P(-0.0, -0.0, 0.0, 0.0);
    EXPECT_EQ(zero, 0.0);
    EXPECT_FALSE(std::signbit(zero));
}

TEST(GeomPerpendicularFoot, CodesAtTheSegmentEnds) {
    // Segment (0, 0)-(1, 0): the projection t equals the foot's x, the squared length is 1.
    struct Case {
        GeomPoint p;
        int code;
        GeomPoint foot;
    };
    const Case cases[] = {
        {{0.5, 3.0}, 0, {0.5, 0.0}},
        {{1.0 + 1e-5, 1.0}, 0, {1.0 + 1e-5, 0.0}},     // past b within the wider far-end slack
        {{1.0 + 1.3e-5, 1.0}, 1, {1.0 + 1.3e-5, 0.0}}, // past b beyond it
        {{-1e-7, -2.0}, 0, {-1e-7, 0.0}},              // before a within 2^-23
        {{-2e-7, -2.0}, 1, {-2e-7, 0.0}},              // before a beyond it
        {{-5.0, 0.0}, 1, {-5.0, 0.0}},
    };
    for (const Case& c : cases) {
        GeomPoint foot{99.0, 99.0};
        EXPECT_EQ(GeomPerpendicularFoot({0.0, 0.0}, {1.0, 0.0}, c.p, &foot), c.code) << c.p.x;
        EXPECT_DOUBLE_EQ(foot.x, c.foot.x);
        EXPECT_DOUBLE_EQ(foot.y, c.foot.y);
    }
}

TEST(GeomPerpendicularFoot, DegenerateSegmentLeavesThePoint) {
    GeomPoint foot{99.0, 99.0};
    EXPECT_EQ(GeomPerpendicularFoot({2.0, 2.0}, {2.0, 2.0}, {5.0, 7.0}, &foot), -1);
    EXPECT_DOUBLE_EQ(foot.x, 5.0);
    EXPECT_DOUBLE_EQ(foot.y, 7.0);
}

TEST(GeomPointAlongLine, ScalesTheDirectionAndRefusesCoincidentPoints) {
    GeomPoint out{99.0, 99.0};
    EXPECT_EQ(GeomPointAlongLine({0.0, 0.0}, 10.0, {3.0, 4.0}, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, 6.0);
    EXPECT_DOUBLE_EQ(out.y, 8.0);
    EXPECT_EQ(GeomPointAlongLine({1.0, 1.0}, -5.0, {4.0, 5.0}, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, -2.0);
    EXPECT_DOUBLE_EQ(out.y, -3.0);
    out = {99.0, 99.0};
    EXPECT_EQ(GeomPointAlongLine({1.0, 1.0}, 5.0, {1.0, 1.0}, &out), -1);
    EXPECT_DOUBLE_EQ(out.x, 99.0);
    EXPECT_DOUBLE_EQ(out.y, 99.0);
}

TEST(GeomOnCurve, CircleAndSegmentTolerances) {
    const GeomCircleData circle{1.0, 2.0, 3.0};
    EXPECT_EQ(GeomIsOnCircle({4.0 + 1e-8, 2.0}, circle), 1);
    EXPECT_EQ(GeomIsOnCircle({4.0 + 1e-6, 2.0}, circle), 0);

    struct Case {
        GeomPoint p;
        int expected;
    };
    const Case cases[] = {
        {{-0.003, 0.003}, 1}, // near an end, off the line
        {{5.0, 0.004}, 1},    {{5.0, -0.006}, 0},
        {{10.006, 0.0}, 0}, // on the extension beyond the end slack
        {{10.004, 0.0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeomIsOnSegment(c.p, {0.0, 0.0}, {10.0, 0.0}), c.expected)
            << c.p.x << ", " << c.p.y;
}

TEST(GeomOnCurve, ArcHasAngularSlackAtBothEnds) {
    const GeomArcData quarter{0.0, 0.0, 1.0, Pi / 2.0, Pi};
    EXPECT_EQ(GeomIsOnArc(OnUnitCircle(Pi / 2.0 - 0.004 * Degree), quarter), 1);
    EXPECT_EQ(GeomIsOnArc(OnUnitCircle(Pi + 0.004 * Degree), quarter), 1);
    EXPECT_EQ(GeomIsOnArc(OnUnitCircle(Pi + 0.006 * Degree), quarter), 0);
    EXPECT_EQ(GeomIsOnArc(OnUnitCircle(Pi / 2.0 - 0.006 * Degree), quarter), 0);
    EXPECT_EQ(GeomIsOnArc({0.0, 1.1}, quarter), 0); // off the circle

    // Just clockwise of a start at 0 reads an angle just below 2pi.
    const GeomPoint belowZero = OnUnitCircle(-0.004 * Degree);
    EXPECT_EQ(GeomIsOnArc(belowZero, GeomArcData{0.0, 0.0, 1.0, 0.0, Pi}), 0);
    EXPECT_EQ(GeomIsOnArc(belowZero, GeomArcData{0.0, 0.0, 1.0, 0.0, TwoPi - 0.002 * Degree}), 1);

    // An arc passing angle 0.
    const GeomArcData acrossZero{0.0, 0.0, 1.0, 3.0 * Pi / 2.0, Pi / 2.0};
    EXPECT_EQ(GeomIsOnArc({1.0, 0.0}, acrossZero), 1);
    EXPECT_EQ(GeomIsOnArc({-1.0, 0.0}, acrossZero), 0);
}

TEST(GeomOnCurve, EllipseAndEllipticArc) {
    // Rotated by pi/2: the own x axis points up, the own y axis to the left.
    const GeomEllipseData e{1.0, 2.0, 2.0, 1.0, Pi / 2.0};
    EXPECT_EQ(GeomIsOnEllipse({1.0, 4.0}, e), 1);
    EXPECT_EQ(GeomIsOnEllipse({0.0, 2.0}, e), 1);
    EXPECT_EQ(GeomIsOnEllipse({3.0, 2.0}, e), 0);
    // A zero radius is a defined "not on it", for points on either axis.
    EXPECT_EQ(GeomIsOnEllipse({0.0, 1.0}, GeomEllipseData{0.0, 0.0, 0.0, 1.0, 0.0}), 0);
    EXPECT_EQ(GeomIsOnEllipse({1.0, 0.0}, GeomEllipseData{0.0, 0.0, 1.0, 0.0, 0.0}), 0);

    const GeomEllipseArcData upperRight{0.0, 0.0, 2.0, 1.0, 0.0, 0.0, Pi / 2.0};
    EXPECT_EQ(GeomIsOnEllipseArc({2.0, 0.0}, upperRight), 1);
    EXPECT_EQ(GeomIsOnEllipseArc({0.0, 1.0}, upperRight), 1);
    EXPECT_EQ(GeomIsOnEllipseArc({-2.0, 0.0}, upperRight), 0);
    // No angular slack, unlike the circular arc.
    const double t = Pi / 2.0 + 1e-6;
    EXPECT_EQ(GeomIsOnEllipseArc({2.0 * std::cos(t), std::sin(t)}, upperRight), 0);
    const GeomEllipseArcData acrossZero{0.0, 0.0, 2.0, 1.0, 0.0, 3.0 * Pi / 2.0, Pi / 2.0};
    EXPECT_EQ(GeomIsOnEllipseArc({2.0, 0.0}, acrossZero), 1);
    EXPECT_EQ(GeomIsOnEllipseArc({-2.0, 0.0}, acrossZero), 0);
}

TEST(GeomNearestOnArc, ReturnsTheCirclePointAndWhetherItIsOnTheArc) {
    GeomPoint out{};
    EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 1.0, 0.0, Pi / 2.0, {2.0, 2.0}, &out), 0);
    EXPECT_NEAR(out.x, std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(out.y, std::sqrt(0.5), 1e-15);

    // Outside the range: the point of the full circle, not the nearer arc end.
    EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 1.0, 0.0, Pi / 2.0, {-3.0, -4.0}, &out), 1);
    EXPECT_NEAR(out.x, -0.6, 1e-15);
    EXPECT_NEAR(out.y, -0.8, 1e-15);

    // A hair clockwise of the start reads an angle near 2pi but lies on the start point.
    EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 1.0, 0.0, Pi / 2.0, {2.0, -1e-9}, &out), 0);
    // On a small circle the end points' distance bound reaches further than the angle bound.
    for (const double beyond : {-5e-6, Pi / 2.0 + 5e-6})
        EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 0.01, 0.0, Pi / 2.0,
                                   {std::cos(beyond), std::sin(beyond)}, &out),
                  0)
            << beyond;
    EXPECT_EQ(
        GeomNearestOnArc({0.0, 0.0}, 0.01, 0.0, Pi / 2.0, OnUnitCircle(Pi / 2.0 + 5e-5), &out), 1);

    // An arc passing angle 0.
    EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 1.0, 3.0 * Pi / 2.0, Pi / 2.0, {1.0, 0.1}, &out), 0);
    EXPECT_EQ(GeomNearestOnArc({0.0, 0.0}, 1.0, 3.0 * Pi / 2.0, Pi / 2.0, {-1.0, 0.1}, &out), 1);

    out = {99.0, 99.0};
    EXPECT_EQ(GeomNearestOnArc({1.0, 1.0}, 1.0, 0.0, Pi, {1.0, 1.0}, &out), -1);
    EXPECT_DOUBLE_EQ(out.x, 99.0);
}

TEST(GeomNearestOnPolyline, PrefersAFootInsideASegment) {
    const double xs[] = {0.0, 10.0, 10.0};
    const double ys[] = {0.0, 0.0, 1.0};
    GeomPoint out{};
    // The inside foot on the first segment is 50 away, the extension foot on the second only 5.
    EXPECT_EQ(GeomNearestOnPolyline(3, xs, ys, {5.0, 50.0}, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);
    // Only extension feet: the nearest wins.
    EXPECT_EQ(GeomNearestOnPolyline(3, xs, ys, {10.5, 5.0}, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 10.0);
    EXPECT_DOUBLE_EQ(out.y, 5.0);
    out = {99.0, 99.0};
    EXPECT_EQ(GeomNearestOnPolyline(1, xs, ys, {1.0, 1.0}, &out), -1);
    EXPECT_DOUBLE_EQ(out.x, 99.0);
}

TEST(GeomNearestOnPolyline, FirstOfEqualDistancesStaysAndRepeatedVerticesArePassedOver) {
    const double xs[] = {0.0, 10.0, 10.0};
    const double ys[] = {0.0, 0.0, 10.0};
    GeomPoint out{};
    EXPECT_EQ(GeomNearestOnPolyline(3, xs, ys, {5.0, 5.0}, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);
    EXPECT_EQ(GeomNearestOnPolyline(3, xs, ys, {15.0, -5.0}, &out), 1);
    EXPECT_DOUBLE_EQ(out.x, 15.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);

    const double rx[] = {0.0, 0.0, 10.0, 10.0};
    const double ry[] = {0.0, 0.0, 0.0, 0.0};
    EXPECT_EQ(GeomNearestOnPolyline(4, rx, ry, {5.0, 3.0}, &out), 0);
    EXPECT_DOUBLE_EQ(out.x, 5.0);
    EXPECT_DOUBLE_EQ(out.y, 0.0);
}

TEST(GeomCircle3P, CentreRadiusAndTheAbsoluteCollinearityBound) {
    double cx = 99.0;
    double cy = 99.0;
    double r = 99.0;
    EXPECT_EQ(GeomCircle3P({0.0, 0.0}, {1.0, 1.0}, {2.0, 0.0}, &cx, &cy, &r), 1);
    EXPECT_DOUBLE_EQ(cx, 1.0);
    EXPECT_DOUBLE_EQ(cy, 0.0);
    EXPECT_DOUBLE_EQ(r, 1.0);

    cx = cy = r = 99.0;
    EXPECT_EQ(GeomCircle3P({0.0, 0.0}, {1.0, 1.0}, {3.0, 3.0}, &cx, &cy, &r), 0);
    // Twice the triangle's area is 1e-7: below the bound though the points are not collinear.
    EXPECT_EQ(GeomCircle3P({0.0, 0.0}, {0.001, 0.00005}, {0.002, 0.0}, &cx, &cy, &r), 0);
    EXPECT_DOUBLE_EQ(cx, 99.0);
    EXPECT_DOUBLE_EQ(cy, 99.0);
    EXPECT_DOUBLE_EQ(r, 99.0);
    // Twice the area 2e-7: a circle.
    EXPECT_EQ(GeomCircle3P({0.0, 0.0}, {0.001, 0.0001}, {0.002, 0.0}, &cx, &cy, &r), 1);
}

TEST(GeomArc3P, StoredCounterClockwiseThroughTheMiddlePoint) {
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double s = 0.0;
    double e = 0.0;
    ASSERT_EQ(GeomArc3P({1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, &cx, &cy, &r, &s, &e), 1);
    EXPECT_NEAR(cx, 0.0, 1e-15);
    EXPECT_NEAR(cy, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(r, 1.0);
    EXPECT_DOUBLE_EQ(s, 0.0);
    EXPECT_DOUBLE_EQ(e, Pi);

    ASSERT_EQ(GeomArc3P({1.0, 0.0}, {0.0, -1.0}, {-1.0, 0.0}, &cx, &cy, &r, &s, &e), 1);
    EXPECT_DOUBLE_EQ(s, Pi);
    EXPECT_DOUBLE_EQ(e, 0.0);

    EXPECT_EQ(GeomArc3P({0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}, &cx, &cy, &r, &s, &e), 0);

    // Whatever the turn, the stored arc contains the middle point and has P1 and P3 as its ends.
    const GeomPoint triples[][3] = {
        {{3.0, 1.0}, {5.0, 4.0}, {2.0, 7.0}},
        {{2.0, 7.0}, {5.0, 4.0}, {3.0, 1.0}},
        {{-4.0, 0.5}, {0.0, -3.0}, {4.0, 0.0}},
        {{10.0, 10.0}, {12.0, 10.5}, {13.0, 12.0}},
    };
    for (const auto& t : triples) {
        ASSERT_EQ(GeomArc3P(t[0], t[1], t[2], &cx, &cy, &r, &s, &e), 1);
        const GeomArcData arc{cx, cy, r, s, e};
        EXPECT_EQ(GeomIsOnArc(t[1], arc), 1) << t[1].x << ", " << t[1].y;
        // The middle of the stored arc lies on the same side of the chord as P2.
        double sx = 0, sy = 0, mx = 0, my = 0, ex = 0, ey = 0;
        GeomArcPoints(cx, cy, r, s, e, &sx, &sy, &mx, &my, &ex, &ey);
        const GeomPoint chord{t[2].x - t[0].x, t[2].y - t[0].y};
        const double sideMid = GeomCross(chord, {mx - t[0].x, my - t[0].y});
        const double sideP2 = GeomCross(chord, {t[1].x - t[0].x, t[1].y - t[0].y});
        EXPECT_GT(sideMid * sideP2, 0.0);
    }
}

TEST(GeomArcPoints, MiddleOfAnArcPassingZero) {
    double sx = 0, sy = 0, mx = 0, my = 0, ex = 0, ey = 0;
    EXPECT_EQ(GeomArcPoints(1.0, 1.0, 2.0, 3.0 * Pi / 2.0, Pi / 2.0, &sx, &sy, &mx, &my, &ex, &ey),
              1);
    EXPECT_NEAR(sx, 1.0, 1e-15);
    EXPECT_NEAR(sy, -1.0, 1e-15);
    EXPECT_NEAR(mx, 3.0, 1e-15);
    EXPECT_NEAR(my, 1.0, 1e-15);
    EXPECT_NEAR(ex, 1.0, 1e-15);
    EXPECT_NEAR(ey, 3.0, 1e-15);
}

TEST(GeomEllipsePointInDirection, LiesOnTheEllipseInTheGivenDirection) {
    // The direction is absolute, not the parametric angle: at 45 degrees on a 2:1 ellipse the
    // point is (2, 2) / sqrt 5, not (sqrt 2, sqrt 0.5).
    const double k = 2.0 / std::sqrt(5.0);
    const GeomPoint diagonal = GeomEllipsePointInDirection({0.0, 0.0, 2.0, 1.0, 0.0}, Pi / 4.0);
    EXPECT_NEAR(diagonal.x, k, 1e-15);
    EXPECT_NEAR(diagonal.y, k, 1e-15);

    struct Case {
        GeomEllipseData ellipse;
        double angle;
    };
    const Case cases[] = {
        {{0.0, 0.0, 2.0, 1.0, 0.0}, -Pi / 4.0},           // negative: both angles are raised
        {{1.0, 2.0, 2.0, 1.0, Pi / 2.0}, 0.3},            // below the rotated own axis
        {{1.0, 2.0, 2.0, 1.0, Pi / 2.0}, 3.0 * Pi / 2.0}, // along the rotated own axis
        {{-5.0, 3.0, 1.0, 4.0, 1.0}, 2.5},                // taller than wide
        {{0.0, 0.0, 3.0, 3.0, 0.7}, 5.0},                 // a circle
        {{10.0, -4.0, 0.5, 2.5, -0.4}, 4.0 * Pi + 0.2},   // beyond a full turn
    };
    for (const Case& c : cases) {
        const GeomPoint p = GeomEllipsePointInDirection(c.ellipse, c.angle);
        EXPECT_EQ(GeomIsOnEllipse(p, c.ellipse), 1) << c.angle;
        const double direction = GeomVectorAngle({p.x - c.ellipse.cx, p.y - c.ellipse.cy});
        EXPECT_NEAR(direction, std::fmod(std::fmod(c.angle, TwoPi) + TwoPi, TwoPi), 1e-12)
            << c.angle;
    }
}

namespace {

struct PolygonCase {
    GeomPoint p;
    int expected;
};

std::vector<double> Xs(const std::vector<GeomPoint>& ring) {
    std::vector<double> v;
    for (const GeomPoint& q : ring)
        v.push_back(q.x);
    return v;
}

std::vector<double> Ys(const std::vector<GeomPoint>& ring) {
    std::vector<double> v;
    for (const GeomPoint& q : ring)
        v.push_back(q.y);
    return v;
}

// Checks the ring as given, reversed, and with its first vertex repeated at the end.
void ExpectPolygon(const std::vector<GeomPoint>& ring, const std::vector<PolygonCase>& cases) {
    const std::vector<GeomPoint> reversed(ring.rbegin(), ring.rend());
    std::vector<GeomPoint> closedRing = ring;
    closedRing.push_back(ring.front());
    const std::vector<GeomPoint>& closed = closedRing;
    for (const std::vector<GeomPoint>* variant : {&ring, &reversed, &closed}) {
        const std::vector<double> xs = Xs(*variant);
        const std::vector<double> ys = Ys(*variant);
        for (const PolygonCase& c : cases)
            EXPECT_EQ(
                GeomPointInPolygon(c.p.x, c.p.y, static_cast<int>(xs.size()), xs.data(), ys.data()),
                c.expected)
                << "(" << c.p.x << ", " << c.p.y << ") of " << variant->size() << " vertices";
    }
}

} // namespace

TEST(GeomPointInPolygon, BoundaryAndBoundingBoxAreOutside) {
    ExpectPolygon(
        {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{{5, 5}, 1}, {{5, 0}, 0}, {{10, 5}, 0}, {{0, 0}, 0}, {{11, 5}, 0}, {{5, -1}, 0}});
}

TEST(GeomPointInPolygon, ConcaveNotchInnerEdgesAndVertices) {
    const std::vector<GeomPoint> u = {{0, 0}, {10, 0}, {10, 10}, {7, 10},
                                      {7, 3}, {3, 3},  {3, 10},  {0, 10}};
    ExpectPolygon(u, {{{5, 6}, 0},   // inside the notch
                      {{5, 3}, 0},   // on the notch's floor
                      {{7, 3}, 0},   // on an inner vertex
                      {{7, 6}, 0},   // on an inner side
                      {{1.5, 6}, 1}, // in an arm, the ray crossing the notch
                      {{5, 1.5}, 1},
                      {{8.5, 3}, 1}}); // the ray runs along the notch's floor
}

TEST(GeomPointInPolygon, RayThroughVertices) {
    // The horizontal through (2, 5) only touches the reflex vertex (5, 5).
    ExpectPolygon({{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}},
                  {{{2, 5}, 1}, {{8, 5}, 1}, {{5, 4}, 1}, {{5, 7}, 0}, {{5, 5}, 0}});
    // Outside points whose ray only touches the peak (5, 8) of a notched top.
    ExpectPolygon({{0, 0}, {10, 0}, {10, 10}, {7, 5}, {5, 8}, {3, 5}, {0, 10}},
                  {{{2, 8}, 0}, {{8, 8}, 0}, {{0.5, 8}, 1}, {{9.5, 8}, 1}, {{5, 6}, 1}});
    // The boundary crosses the horizontal through (5, 5) at the vertex (10, 5).
    ExpectPolygon({{0, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}}, {{{5, 5}, 1}});
    // A diamond: the ray through the left and right vertices.
    ExpectPolygon({{5, 0}, {10, 5}, {5, 10}, {0, 5}}, {{{3, 5}, 1}, {{7, 5}, 1}, {{9, 9}, 0}});
}

TEST(GeomPointInPolygon, NonZeroWindingAndTooFewVertices) {
    std::vector<GeomPoint> star;
    for (int k = 0; k < 5; ++k) {
        const double a = Pi / 2.0 + k * 4.0 * Pi / 5.0;
        star.push_back({10.0 * std::cos(a), 10.0 * std::sin(a)});
    }
    // The pentagon in the middle is wound twice: inside under the non-zero rule.
    ExpectPolygon(star, {{{0.0, 0.0}, 1}, {{0.0, 7.0}, 1}, {{6.0, 6.0}, 0}});

    const double xs[] = {0.0, 10.0};
    const double ys[] = {0.0, 10.0};
    EXPECT_EQ(GeomPointInPolygon(5.0, 5.0, 2, xs, ys), 0);
}

TEST(GeomSolvers, QuadraticRootOrder) {
    double roots[2] = {0.0, 0.0};
    EXPECT_EQ(GeomSolveQuadratic(roots, 1.0, -3.0, 2.0), 2);
    EXPECT_DOUBLE_EQ(roots[0], 1.0);
    EXPECT_DOUBLE_EQ(roots[1], 2.0);
    EXPECT_EQ(GeomSolveQuadratic(roots, -1.0, 3.0, -2.0), 2); // negative a: order by formula
    EXPECT_DOUBLE_EQ(roots[0], 2.0);
    EXPECT_DOUBLE_EQ(roots[1], 1.0);
    EXPECT_EQ(GeomSolveQuadratic(roots, 1.0, 2.0, 1.0), 1);
    EXPECT_DOUBLE_EQ(roots[0], -1.0);
    EXPECT_EQ(GeomSolveQuadratic(roots, 1.0, 0.0, 1.0), 0);
    EXPECT_EQ(GeomSolveQuadratic(roots, 1e-8, 1.0, 1.0), -1);

    int count = -1;
    int touching[2] = {-1, -1};
    EXPECT_EQ(GeomQuadraticRoots(1.0, -3.0, 2.0, &count, touching, roots), 1);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(roots[0], 2.0);
    EXPECT_DOUBLE_EQ(roots[1], 1.0);
    EXPECT_EQ(touching[0], 0);
    EXPECT_EQ(touching[1], 0);

    EXPECT_EQ(GeomQuadraticRoots(1.0, 2.0, 1.0, &count, touching, roots), 1);
    ASSERT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(roots[0], -1.0);
    EXPECT_EQ(touching[0], 1);

    EXPECT_EQ(GeomQuadraticRoots(0.0, 2.0, -4.0, &count, touching, roots), 1); // linear
    ASSERT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(roots[0], 2.0);
    EXPECT_EQ(touching[0], 0);

    EXPECT_EQ(GeomQuadraticRoots(1.0, 0.0, 1.0, &count, touching, roots), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GeomQuadraticRoots(0.0, 0.0, 1.0, &count, touching, roots), 0);
    EXPECT_EQ(count, 0);
}

TEST(GeomSolvers, ConicAgainstLine) {
    const double unitCircle[6] = {1.0, 1.0, 0.0, 0.0, 0.0, -1.0};
    int count = -1;
    int touching[2] = {-1, -1};
    GeomPoint pts[2] = {};

    const double tangentLine[3] = {0.0, 1.0, -1.0}; // y = 1
    EXPECT_EQ(GeomIntersectConicLine(unitCircle, tangentLine, &count, touching, pts), 1);
    ASSERT_EQ(count, 1);
    EXPECT_DOUBLE_EQ(pts[0].x, 0.0);
    EXPECT_DOUBLE_EQ(pts[0].y, 1.0);
    EXPECT_EQ(touching[0], 1);

    const double vertical[3] = {1.0, 0.0, -0.5}; // x = 0.5, solved for x
    EXPECT_EQ(GeomIntersectConicLine(unitCircle, vertical, &count, touching, pts), 1);
    ASSERT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(pts[0].x, 0.5);
    EXPECT_DOUBLE_EQ(pts[0].y, std::sqrt(0.75));
    EXPECT_DOUBLE_EQ(pts[1].x, 0.5);
    EXPECT_DOUBLE_EQ(pts[1].y, -std::sqrt(0.75));

    const double slanted[3] = {1.0, -2.0, 0.0}; // x = 2y
    EXPECT_EQ(GeomIntersectConicLine(unitCircle, slanted, &count, touching, pts), 1);
    ASSERT_EQ(count, 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(pts[i].x * pts[i].x + pts[i].y * pts[i].y, 1.0, 1e-15);
        EXPECT_NEAR(pts[i].x - 2.0 * pts[i].y, 0.0, 1e-15);
    }

    const double missing[3] = {0.0, 1.0, -2.0};
    EXPECT_EQ(GeomIntersectConicLine(unitCircle, missing, &count, touching, pts), 1);
    EXPECT_EQ(count, 0);

    const double noLine[3] = {0.0, 0.0, 1.0};
    EXPECT_EQ(GeomIntersectConicLine(unitCircle, noLine, &count, touching, pts), -1);
}

TEST(GeomIsWithinSegmentSpan, ProjectsBetweenTheEndsWhateverTheDistance) {
    struct Case {
        GeomPoint p;
        int expected;
    };
    const Case cases[] = {
        {{5.0, 1000.0}, 1}, {{10.0, -3.0}, 1}, {{10.1, 0.0}, 0},
        {{-0.1, 2.0}, 0},   {{-1e-5, 0.0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeomIsWithinSegmentSpan(c.p, {0.0, 0.0}, {10.0, 0.0}), c.expected)
            << c.p.x << ", " << c.p.y;
}
