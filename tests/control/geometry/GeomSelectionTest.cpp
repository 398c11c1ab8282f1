// Selection tests against rectangles and polygons, curve extents and clipping by a four-corner
// area: the three answers at the boundaries that matter (touching, on an edge, enclosing,
// zero length, arcs across angle 0) and the fragments each clip mode keeps.
#include "geometry/GeomSelection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr int kDivisions = 30;

// ---- Rectangle tests ----

TEST(GeomRectTestRect, StrictTouchingInsideCrossingAndCrossShapes) {
    const GeomRect r{0, 0, 10, 10};
    struct Case {
        GeomRect box;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {{10, 2, 12, 4}, 0, "touching the right edge from outside"},
        {{2, 10, 4, 12}, 0, "touching the top edge from outside"},
        {{0, 2, 5, 4}, 2, "sharing the left edge from inside"},
        {{0, 0, 10, 10}, 2, "equal to the rectangle"},
        {{5, 5, 15, 15}, 1, "a corner of the box inside"},
        {{-5, -5, 15, 15}, 1, "enclosing the rectangle"},
        {{2, -5, 4, 15}, 1, "a vertical bar through it"},
        {{-5, 2, 15, 4}, 1, "a horizontal bar through it"},
        {{20, 20, 30, 30}, 0, "apart"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeomRectTestRect(r, c.box), c.expected) << c.what;
}

TEST(GeomRectTestPoint, EdgesCountAsInside) {
    const GeomRect r{0, 0, 10, 10};
    EXPECT_EQ(GeomRectTestPoint(r, 5, 5), 2);
    EXPECT_EQ(GeomRectTestPoint(r, 0, 10), 2);
    EXPECT_EQ(GeomRectTestPoint(r, 10.000001, 5), 0);
}

TEST(GeomRectTestSegment, Table) {
    const GeomRect r{0, 0, 10, 10};
    struct Case {
        GeomPoint a;
        GeomPoint b;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {{5, 5}, {6, 6}, 2, "both ends inside"},
        {{0, 0}, {10, 10}, 2, "the diagonal, ends on corners"},
        {{5, 5}, {15, 5}, 1, "inside to outside"},
        {{-5, 5}, {15, 5}, 1, "crossing with both ends outside"},
        {{-5, 12}, {12, -5}, 1, "diagonal crossing"},
        {{5, 15}, {15, 5}, 1, "through the corner (10, 10)"},
        {{8, 15}, {15, 8}, 0, "passing the corner outside"},
        {{0, 12}, {0, 20}, 0, "along x = x1 beyond y2"},
        {{-5, -5}, {-1, 20}, 0, "left of the rectangle"},
        {{3, 3}, {3, 3}, 2, "zero length inside"},
        {{20, 20}, {20, 20}, 0, "zero length outside"},
        {{-5, 0}, {15, 0}, 0, "along the bottom edge line: both ends at the same side"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeomRectTestSegment(r, c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(GeomRectTestSegment(r, c.b, c.a), c.expected) << c.what << " (reversed)";
    }
}

TEST(GeomRectTestCircle, OnlyTheCurveCounts) {
    const GeomRect r{0, 0, 10, 10};
    struct Case {
        double cx, cy, radius;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {5, 5, 2, 2, "inside"},
        {5, 5, 5, 2, "inscribed"},
        {5, 5, 20, 0, "disc encloses the rectangle"},
        {15, 5, 5, 0, "tangent to the right edge from outside"},
        {10, 5, 3, 1, "crossing the right edge"},
        {0, 0, 3, 1, "centred on a corner"},
        {5, 5, 6, 1, "crossing all four edges"},
        {5, 5, 0, 2, "zero radius inside"},
        {30, 30, 0, 0, "zero radius outside"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeomRectTestCircle(r, c.cx, c.cy, c.radius), c.expected) << c.what;
}

TEST(GeomRectTestArc, QuarterArcAndArcsAcrossAngleZero) {
    // A quarter arc of radius 10 about the origin from 0 to pi/2.
    EXPECT_EQ(GeomRectTestArc({8, 8, 20, 20}, 0, 0, 10, 0, kPi / 2), 0);
    EXPECT_EQ(GeomRectTestArc({5, 5, 20, 20}, 0, 0, 10, 0, kPi / 2), 1);
    // The chord of the arc from 7pi/4 to pi/4 lies at x = 7.07; only the right extreme
    // (10, 0), which the arc passes across angle 0, reaches the rectangle.
    const GeomRect atRight{9.5, -1, 11, 1};
    EXPECT_EQ(GeomRectTestArc(atRight, 0, 0, 10, 7 * kPi / 4, kPi / 4), 1);
    EXPECT_EQ(GeomRectTestArc(atRight, 0, 0, 10, kPi / 4, 7 * kPi / 4), 0);
    // Angles are brought into [0, 2pi] by whole turns.
    EXPECT_EQ(GeomRectTestArc(atRight, 0, 0, 10, -kPi / 4, kPi / 4 + 2 * kTwoPi), 1);
    // Rectangles met only through their vertical edges left of the centre, or only through
    // their horizontal edges below it: the crossing directions are mirrored accordingly.
    EXPECT_EQ(GeomRectTestArc({-8.5, -1, -7, 20}, 0, 0, 10, 3 * kPi / 4, 5 * kPi / 4), 1);
    EXPECT_EQ(GeomRectTestArc({-1, -8.5, 20, -7}, 0, 0, 10, 5 * kPi / 4, 7 * kPi / 4), 1);
    // An arc across angle 0 wholly inside.
    EXPECT_EQ(GeomRectTestArc({0, 0, 10, 10}, 5, 5, 2, 3 * kPi / 2, kPi / 2), 2);
    // The box of an arc is widened only by extreme points strictly inside its sweep.
    EXPECT_EQ(GeomRectTestArc({-1, 9, 1, 11}, 0, 0, 10, 0, kPi), 1);
    EXPECT_EQ(GeomRectTestArc({-1, -11, 1, -9}, 0, 0, 10, 0, kPi), 0);
}

TEST(GeomRectTestArc, BadAnglesGiveADefinedAnswer) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(GeomRectTestArc({-20, -20, 20, 20}, 0, 0, 10, inf, 1), 0);
    EXPECT_EQ(GeomRectTestArc({-20, -20, 20, 20}, 0, 0, 10, 0, nan), 0);
    // A huge angle is reduced rather than stepped down turn by turn.
    const int answer = GeomRectTestArc({-20, -20, 20, 20}, 0, 0, 10, 1e300, 1);
    EXPECT_TRUE(answer == 0 || answer == 2);
}

TEST(GeomRectTestArc3P, ThroughThreePoints) {
    // Upper half circle of radius 10, given in either turning direction.
    const GeomPoint p1{10, 0};
    const GeomPoint p2{0, 10};
    const GeomPoint p3{-10, 0};
    for (const bool reversed : {false, true}) {
        const GeomPoint a = reversed ? p3 : p1;
        const GeomPoint c = reversed ? p1 : p3;
        EXPECT_EQ(GeomRectTestArc3P({-1, 9, 1, 11}, a, p2, c), 1);
        EXPECT_EQ(GeomRectTestArc3P({-1, -11, 1, -9}, a, p2, c), 0);
        EXPECT_EQ(GeomRectTestArc3P({-20, -1, 20, 20}, a, p2, c), 2);
    }
    EXPECT_EQ(GeomRectTestArc3P({-20, -20, 20, 20}, {0, 0}, {1, 1}, {2, 2}), 0);
}

// A small rectangle about the point of a circle of radius 100 at the given angle, reaching
// only from inside radius 99.995 to outside the curve: a chord whose middle lies further in
// misses it, a sample point at that angle hits it.
GeomRect ProbeOnCircle(double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double x1 = 99.995 * c;
    const double y1 = 99.995 * s;
    const double x2 = 100.002 * c;
    const double y2 = 100.002 * s;
    return {std::min(x1, x2) - 1e-4, std::min(y1, y2) - 1e-4, std::max(x1, x2) + 1e-4,
            std::max(y1, y2) + 1e-4};
}

TEST(GeomRectTestEllipse, JudgedByChords) {
    EXPECT_EQ(GeomRectTestEllipse({-20, -20, 20, 20}, 0, 0, 10, 5, 0, kDivisions), 2);
    EXPECT_EQ(GeomRectTestEllipse({9, -1, 11, 1}, 0, 0, 10, 5, 0, kDivisions), 1);
    // Inside the ellipse, and within its square box above the curve: both outside.
    EXPECT_EQ(GeomRectTestEllipse({-1, -1, 1, 1}, 0, 0, 10, 5, 0, kDivisions), 0);
    EXPECT_EQ(GeomRectTestEllipse({-1, 6, 1, 8}, 0, 0, 10, 5, 0, kDivisions), 0);
    // Turned upright by the rotation.
    EXPECT_EQ(GeomRectTestEllipse({-1, 9, 1, 11}, 0, 0, 10, 5, kPi / 2, kDivisions), 1);
    EXPECT_EQ(GeomRectTestEllipse({9, -1, 11, 1}, 0, 0, 10, 5, kPi / 2, kDivisions), 0);
    // 4 * 30 chords: samples every 3 degrees, so the curve at 1.5 degrees lies between them.
    EXPECT_EQ(GeomRectTestEllipse(ProbeOnCircle(1.5 * kPi / 180), 0, 0, 100, 100, 0, 30), 0);
    EXPECT_EQ(GeomRectTestEllipse(ProbeOnCircle(1.5 * kPi / 180), 0, 0, 100, 100, 0, 60), 1);
    // Without chords nothing that needs them is selected; what the box decides stays.
    EXPECT_EQ(GeomRectTestEllipse({9, -1, 11, 1}, 0, 0, 10, 5, 0, 0), 0);
    EXPECT_EQ(GeomRectTestEllipse({-20, -20, 20, 20}, 0, 0, 10, 5, 0, 0), 2);
}

TEST(GeomRectTestEllipseArc, ChordCountFollowsTheSpan) {
    // A half turn is sampled with 240 chords (every 0.75 degree), a quarter turn with 120:
    // both have a sample at 0.75 degree, which the full ellipse's 120 chords do not.
    const GeomRect probe = ProbeOnCircle(0.75 * kPi / 180);
    EXPECT_EQ(GeomRectTestEllipseArc(probe, 0, 0, 100, 100, 0, 0, kPi, kDivisions), 1);
    EXPECT_EQ(GeomRectTestEllipseArc(probe, 0, 0, 100, 100, 0, 0, kPi / 2, kDivisions), 1);
    EXPECT_EQ(GeomRectTestEllipse(probe, 0, 0, 100, 100, 0, kDivisions), 0);
    // The span is counted across angle 0: from 7pi/4 to pi/4 is a quarter turn.
    EXPECT_EQ(GeomRectTestEllipseArc(probe, 0, 0, 100, 100, 0, 7 * kPi / 4, kPi / 4, kDivisions),
              1);
    // An arc on the far side of its ellipse does not reach a rectangle on the near side.
    EXPECT_EQ(
        GeomRectTestEllipseArc({9, -1, 11, 1}, 0, 0, 10, 5, 0, kPi / 2, 3 * kPi / 2, kDivisions),
        0);
    EXPECT_EQ(
        GeomRectTestEllipseArc({9, -1, 11, 1}, 0, 0, 10, 5, 0, 3 * kPi / 2, kPi / 2, kDivisions),
        1);
    // A flat ellipse is no curve to the sampler: outside, not a division by zero.
    EXPECT_EQ(GeomRectTestEllipseArc({-1, -1, 1, 1}, 0, 0, 10, 0, 0, 0, kPi, kDivisions), 0);
    // A start far beyond the end (a damaged record): a negative span, still a plain answer.
    const int farStart =
        GeomRectTestEllipseArc({9, -1, 11, 1}, 0, 0, 10, 5, 0, 6.78495e60, 0, kDivisions);
    EXPECT_TRUE(farStart == 0 || farStart == 1) << farStart;
}

TEST(GeomRectTestPolyline, SegmentsCombine) {
    const GeomRect r{0, 0, 10, 10};
    const double insideX[] = {1, 5, 9};
    const double insideY[] = {1, 9, 1};
    EXPECT_EQ(GeomRectTestPolyline(r, 3, insideX, insideY), 2);
    const double crossingX[] = {1, 5, 15};
    const double crossingY[] = {1, 9, 1};
    EXPECT_EQ(GeomRectTestPolyline(r, 3, crossingX, crossingY), 1);
    const double apartX[] = {20, 30};
    const double apartY[] = {20, 30};
    EXPECT_EQ(GeomRectTestPolyline(r, 2, apartX, apartY), 0);
    EXPECT_EQ(GeomRectTestPolyline(r, 1, insideX, insideY), 0);
}

TEST(GeomRectTestQuad, TextFrames) {
    const GeomRect r{0, 0, 10, 10};
    const GeomPoint inside[4] = {{1, 1}, {4, 1}, {4, 2}, {1, 2}};
    const GeomPoint crossing[4] = {{8, 1}, {14, 1}, {14, 2}, {8, 2}};
    const GeomPoint enclosing[4] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    const GeomPoint diamond[4] = {{5, -20}, {30, 5}, {5, 30}, {-20, 5}};
    const GeomPoint apart[4] = {{20, 20}, {25, 20}, {25, 22}, {20, 22}};
    EXPECT_EQ(GeomRectTestQuad(r, inside), 2);
    EXPECT_EQ(GeomRectTestQuad(r, crossing), 1);
    EXPECT_EQ(GeomRectTestQuad(r, enclosing), 1);
    EXPECT_EQ(GeomRectTestQuad(r, diamond), 1);
    EXPECT_EQ(GeomRectTestQuad(r, apart), 0);
}

// A straight Bezier from (0, 0) to (10, 0) and on to (20, 0), handles on the line.
const GeomPoint kStraightBezier[] = {{0, 0}, {10, 0}, {20, 0}, {3, 0}, {7, 0}, {13, 0}, {17, 0}};

TEST(GeomRectTestSampledCurves, BezierAndSplines) {
    EXPECT_EQ(GeomRectTestBezier({-1, -1, 21, 1}, 3, kStraightBezier, kDivisions), 2);
    EXPECT_EQ(GeomRectTestBezier({15, -1, 25, 1}, 3, kStraightBezier, kDivisions), 1);
    EXPECT_EQ(GeomRectTestBezier({-1, 5, 21, 6}, 3, kStraightBezier, kDivisions), 0);
    EXPECT_EQ(GeomRectTestBezier({-1, -1, 21, 1}, 1, kStraightBezier, kDivisions), 0);

    const GeomPoint line[] = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_EQ(GeomRectTestSpline({-1, -1, 11, 1}, 3, line, kDivisions), 2);
    EXPECT_EQ(GeomRectTestSpline({4, -1, 6, 1}, 3, line, kDivisions), 1);
    // Coincident fit points cannot be sampled: outside rather than a division by zero.
    const GeomPoint doubled[] = {{0, 0}, {5, 0}, {5, 0}, {10, 0}};
    EXPECT_EQ(GeomRectTestSpline({-1, -1, 11, 1}, 4, doubled, kDivisions), 0);

    // Order 2 (straight spans) over three control points; knots 0 0 1 2 2.
    const GeomPoint controls[] = {{0, 0}, {5, 0}, {10, 0}};
    const double weights[] = {1, 1, 1};
    const double knots[] = {0, 0, 1, 2, 2};
    EXPECT_EQ(GeomRectTestBSpline({-1, -1, 11, 1}, 2, 3, knots, controls, weights, kDivisions), 2);
    EXPECT_EQ(GeomRectTestBSpline({7, -1, 8, 1}, 2, 3, knots, controls, weights, kDivisions), 1);
    // The second span is empty (equal knots) and skipped: only the first span is tested.
    const double emptySpan[] = {0, 0, 1, 1, 1};
    EXPECT_EQ(GeomRectTestBSpline({7, -1, 8, 1}, 2, 3, emptySpan, controls, weights, kDivisions),
              0);
    EXPECT_EQ(GeomRectTestBSpline({-1, -1, 11, 1}, 2, 3, knots, controls, weights, 0), 0);
}

// ---- Extents ----

TEST(GeomExtents, ClosedSplineBulgesAcrossItsClosingJoin) {
    const GeomPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    GeomRect closed{};
    ASSERT_EQ(GeomSplineExtent(1, 4, square, kDivisions, &closed), 1);
    // Only the closing segment from (0, 10) to (0, 0) reaches left of x = 0. The values are
    // the extremes of the 30-chord samples of segments 1 to 4 of the natural spline through
    // (10, 10), (0, 10), the four points, (0, 0), (10, 0), worked out separately.
    GeomRect open{};
    ASSERT_EQ(GeomSplineExtent(0, 4, square, kDivisions, &open), 1);
    EXPECT_EQ(open.x1, 0);
    EXPECT_NEAR(closed.x1, -1.6901408450704223, 1e-9);
    EXPECT_NEAR(closed.y1, -1.9207317073170738, 1e-9);
    EXPECT_NEAR(closed.x2, 11.901408450704226, 1e-9);
    EXPECT_NEAR(closed.y2, 11.920731707317072, 1e-9);

    GeomRect untouched{1, 2, 3, 4};
    EXPECT_EQ(GeomSplineExtent(0, 1, square, kDivisions, &untouched), 0);
    EXPECT_EQ(GeomSplineExtent(1, 4, square, 0, &untouched), 0);
    EXPECT_EQ(untouched.x1, 1);
    EXPECT_EQ(untouched.y2, 4);
}

TEST(GeomExtents, BezierOpenClosedAndEmpty) {
    // Anchors (0, 0), (10, 0), (10, 10); the closing segment back to (0, 0) has handles that
    // pull it out to x = -4.
    const GeomPoint bezier[] = {{0, 0},  {10, 0}, {10, 10}, {3, 0}, {7, 0},
                                {10, 3}, {10, 7}, {-4, 10}, {-4, 0}};
    GeomRect open{};
    ASSERT_EQ(GeomBezierExtent(0, 3, bezier, kDivisions, &open), 1);
    EXPECT_EQ(open.x1, 0);
    EXPECT_EQ(open.y1, 0);
    EXPECT_NEAR(open.x2, 10, 1e-12);
    EXPECT_NEAR(open.y2, 10, 1e-12);
    GeomRect closed{};
    ASSERT_EQ(GeomBezierExtent(1, 3, bezier, kDivisions, &closed), 1);
    // The leftmost sample, at t = 2/3: 10/27 - 12 * 2/27 - 12 * 4/27.
    EXPECT_NEAR(closed.x1, -62.0 / 27, 1e-9);
    // No segment: success without a box.
    GeomRect untouched{1, 2, 3, 4};
    EXPECT_EQ(GeomBezierExtent(0, 1, bezier, kDivisions, &untouched), 1);
    EXPECT_EQ(untouched.x1, 1);
}

TEST(GeomExtents, BSplineSkipsEmptySpans) {
    const GeomPoint controls[] = {{0, 0}, {5, 2}, {10, 0}};
    const double weights[] = {1, 1, 1};
    const double knots[] = {0, 0, 1, 2, 2};
    GeomRect box{};
    ASSERT_EQ(GeomBSplineExtent(2, 3, knots, controls, weights, kDivisions, &box), 1);
    EXPECT_EQ(box.x1, 0);
    EXPECT_EQ(box.y1, 0);
    EXPECT_NEAR(box.x2, 10, 1e-12);
    EXPECT_NEAR(box.y2, 2, 1e-12);
    const double allEmpty[] = {1, 1, 1, 1, 1};
    GeomRect untouched{1, 2, 3, 4};
    EXPECT_EQ(GeomBSplineExtent(2, 3, allEmpty, controls, weights, kDivisions, &untouched), 0);
    EXPECT_EQ(untouched.x1, 1);
}

// ---- Polygon tests ----

// The square (0, 0)-(10, 10) with a notch cut down from the top between x = 4 and x = 6 to
// y = 4.
const double kNotchX[] = {0, 10, 10, 6, 6, 4, 4, 0};
const double kNotchY[] = {0, 0, 10, 10, 4, 4, 10, 10};
const double kSquareX[] = {0, 10, 10, 0};
const double kSquareY[] = {0, 0, 10, 10};

TEST(GeomPolyTestPoint, InsideOutsideBoundaryNotch) {
    EXPECT_EQ(GeomPolyTestPoint(8, kNotchX, kNotchY, 2, 2), 2);
    EXPECT_EQ(GeomPolyTestPoint(8, kNotchX, kNotchY, 5, 8), 0);
    EXPECT_EQ(GeomPolyTestPoint(8, kNotchX, kNotchY, 5, 0), 0);
    EXPECT_EQ(GeomPolyTestPoint(0, kNotchX, kNotchY, 2, 2), 0);
}

TEST(GeomPolyTestSegment, Table) {
    struct Case {
        GeomPoint a;
        GeomPoint b;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {{1, 1}, {9, 1}, 2, "both ends inside, clear of the notch"},
        {{2, 8}, {8, 8}, 1, "both ends inside, across the notch"},
        {{5, 2}, {15, 2}, 1, "one end inside"},
        {{-5, 2}, {15, 2}, 1, "both ends outside, crossing"},
        {{5, 6}, {5, 9}, 0, "inside the notch"},
        {{20, 20}, {30, 30}, 0, "apart"},
        {{-5, 12}, {15, 12}, 0, "above the polygon"},
        {{2, 2}, {2, 2}, 2, "zero length inside"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GeomPolyTestSegment(8, kNotchX, kNotchY, c.a, c.b), c.expected) << c.what;
        EXPECT_EQ(GeomPolyTestSegment(8, kNotchX, kNotchY, c.b, c.a), c.expected)
            << c.what << " (reversed)";
    }
    EXPECT_EQ(GeomPolyTestSegment(0, kNotchX, kNotchY, {1, 1}, {9, 1}), 0);
}

TEST(GeomPolyTestCircle, Table) {
    struct Case {
        const double* xs;
        const double* ys;
        int n;
        double cx, cy, r;
        int expected;
        const char* what;
    };
    const Case cases[] = {
        {kSquareX, kSquareY, 4, 5, 5, 20, 0, "polygon inside the circle"},
        {kSquareX, kSquareY, 4, 2, 2, 1, 2, "circle inside"},
        {kSquareX, kSquareY, 4, 10, 5, 2, 1, "crossing an edge"},
        {kSquareX, kSquareY, 4, 30, 30, 2, 0, "apart"},
        {kNotchX, kNotchY, 8, 3, 3, 1.6, 1, "extremes inside, curve across the notch corner"},
        {kNotchX, kNotchY, 8, 2, 2, 1, 2, "inside, clear of the notch"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GeomPolyTestCircle(c.n, c.xs, c.ys, c.cx, c.cy, c.r), c.expected) << c.what;
}

TEST(GeomPolyTestArc, Table) {
    // Inside the square.
    EXPECT_EQ(GeomPolyTestArc(4, kSquareX, kSquareY, {1, 5}, {5, 9.9}, {9, 5}), 2);
    // The middle point in the notch.
    EXPECT_EQ(GeomPolyTestArc(8, kNotchX, kNotchY, {1, 5}, {5, 9.9}, {9, 5}), 1);
    // All three points inside, but the arc bulges out across x = 10 (to x = 10.011).
    EXPECT_EQ(GeomPolyTestArc(4, kSquareX, kSquareY, {2, 2}, {9.9, 6}, {2, 8}), 1);
    EXPECT_EQ(GeomPolyTestArc(4, kSquareX, kSquareY, {2, 2}, {9.5, 6}, {2, 8}), 2);
    // The polygon within the arc's circle but apart from its curve.
    EXPECT_EQ(GeomPolyTestArc(4, kSquareX, kSquareY, {-20, 5}, {5, 30}, {30, 5}), 0);
    EXPECT_EQ(GeomPolyTestArc(4, kSquareX, kSquareY, {1, 1}, {2, 2}, {3, 3}), 0);
}

TEST(GeomPolyTestSampled, EllipsesPolylinesAndCurves) {
    EXPECT_EQ(GeomPolyTestEllipse(4, kSquareX, kSquareY, 5, 5, 20, 10, 0, kDivisions), 0);
    EXPECT_EQ(GeomPolyTestEllipse(4, kSquareX, kSquareY, 5, 5, 4, 2, 0.3, kDivisions), 2);
    EXPECT_EQ(GeomPolyTestEllipse(4, kSquareX, kSquareY, 10, 5, 4, 2, 0, kDivisions), 1);
    EXPECT_EQ(GeomPolyTestEllipse(4, kSquareX, kSquareY, 10, 5, 4, 2, 0, 0), 0);
    // Half of an ellipse about (10, 5): the left half crosses into the square, the right half
    // stays outside it.
    EXPECT_EQ(GeomPolyTestEllipseArc(4, kSquareX, kSquareY, 10, 5, 4, 2, 0, kPi / 2, 3 * kPi / 2,
                                     kDivisions),
              1);
    EXPECT_EQ(GeomPolyTestEllipseArc(4, kSquareX, kSquareY, 10.5, 5, 4, 2, 0, 3 * kPi / 2, kPi / 2,
                                     kDivisions),
              0);

    const double zigX[] = {1, 3, 7, 9};
    const double zigY[] = {1, 8, 8, 1};
    EXPECT_EQ(GeomPolyTestPolyline(4, kSquareX, kSquareY, 4, zigX, zigY), 2);
    EXPECT_EQ(GeomPolyTestPolyline(8, kNotchX, kNotchY, 4, zigX, zigY), 1);
    EXPECT_EQ(GeomPolyTestPolyline(8, kNotchX, kNotchY, 1, zigX, zigY), 0);

    EXPECT_EQ(GeomPolyTestBezier(4, kSquareX, kSquareY, 3, kStraightBezier, kDivisions), 1);
    const GeomPoint line[] = {{1, 5}, {5, 5}, {9, 5}};
    EXPECT_EQ(GeomPolyTestSpline(4, kSquareX, kSquareY, 3, line, kDivisions), 2);
    EXPECT_EQ(GeomPolyTestSpline(8, kNotchX, kNotchY, 3, line, kDivisions), 1);
    const GeomPoint controls[] = {{1, 5}, {5, 5}, {12, 5}};
    const double weights[] = {1, 1, 1};
    const double knots[] = {0, 0, 1, 2, 2};
    EXPECT_EQ(
        GeomPolyTestBSpline(4, kSquareX, kSquareY, 2, 3, knots, controls, weights, kDivisions), 1);
}

TEST(GeomPolyTestQuadAndRect, FramesAndBoxes) {
    const GeomPoint inside[4] = {{1, 1}, {3, 1}, {3, 2}, {1, 2}};
    const GeomPoint enclosing[4] = {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}};
    const GeomPoint crossing[4] = {{8, 1}, {14, 1}, {14, 2}, {8, 2}};
    const GeomPoint apart[4] = {{20, 0}, {25, 0}, {25, 2}, {20, 2}};
    // Only the last corner reaches towards the polygon: the box over all four corners meets
    // it, so the frame is not rejected by its box.
    const GeomPoint lastCornerIn[4] = {{12, 0}, {20, 0}, {20, 5}, {5, 5}};
    EXPECT_EQ(GeomPolyTestQuad(4, kSquareX, kSquareY, inside), 2);
    EXPECT_EQ(GeomPolyTestQuad(4, kSquareX, kSquareY, enclosing), 1);
    EXPECT_EQ(GeomPolyTestQuad(4, kSquareX, kSquareY, crossing), 1);
    EXPECT_EQ(GeomPolyTestQuad(4, kSquareX, kSquareY, apart), 0);
    EXPECT_EQ(GeomPolyTestQuad(4, kSquareX, kSquareY, lastCornerIn), 1);
    // A polygon of one vertex has no second vertex to test inside the frame.
    EXPECT_EQ(GeomPolyTestQuad(1, kSquareX, kSquareY, enclosing), 0);

    EXPECT_EQ(GeomPolyTestRect(4, kSquareX, kSquareY, {1, 1, 3, 2}), 2);
    EXPECT_EQ(GeomPolyTestRect(4, kSquareX, kSquareY, {-5, -5, 15, 15}), 1);
    EXPECT_EQ(GeomPolyTestRect(4, kSquareX, kSquareY, {8, 1, 14, 2}), 1);
    EXPECT_EQ(GeomPolyTestRect(4, kSquareX, kSquareY, {20, 0, 25, 2}), 0);
    // Inside the square but over the notch.
    EXPECT_EQ(GeomPolyTestRect(8, kNotchX, kNotchY, {3, 5, 7, 6}), 1);
}

// ---- Clipping by a four-corner area ----

const GeomPoint kArea[4] = {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}};

TEST(GeomPointOutsideQuad, BoundaryIsInside) {
    EXPECT_EQ(GeomPointOutsideQuad({0, 0}, kArea), 0);
    EXPECT_EQ(GeomPointOutsideQuad({5, 5}, kArea), 0);
    EXPECT_EQ(GeomPointOutsideQuad({-5, 2}, kArea), 0);
    EXPECT_EQ(GeomPointOutsideQuad({5.001, 0}, kArea), 1);
    // A rotated area: inside its box but outside the diamond.
    const GeomPoint diamond[4] = {{0, -5}, {5, 0}, {0, 5}, {-5, 0}};
    EXPECT_EQ(GeomPointOutsideQuad({4, 4}, diamond), 1);
    EXPECT_EQ(GeomPointOutsideQuad({2.5, 2.5}, diamond), 0);
    // Zero-length edges are passed over rather than divided by.
    const GeomPoint collapsed[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    EXPECT_EQ(GeomPointOutsideQuad({7, 7}, collapsed), 0);
}

struct SegmentCase {
    GeomSegmentData segment;
    int mode;
    std::vector<GeomSegmentData> expected;
    const char* what;
};

TEST(GeomClipSegmentByQuad, Table) {
    const SegmentCase cases[] = {
        {{-10, 0, 10, 0}, 0, {{-5, 0, 5, 0}}, "crossing, inside kept"},
        {{-10, 0, 10, 0}, 1, {{-10, 0, -5, 0}, {5, 0, 10, 0}}, "crossing, outside kept"},
        {{10, 0, -10, 0},
         1,
         {{10, 0, 5, 0}, {-5, 0, -10, 0}},
         "reversed: fragments from the start"},
        {{-10, -10, 10, 10}, 0, {{-5, -5, 5, 5}}, "through two corners"},
        {{-10, -10, 10, 10}, 1, {{-10, -10, -5, -5}, {5, 5, 10, 10}}, "through two corners"},
        {{-10, -5, 10, -5}, 0, {{-5, -5, 5, -5}}, "along an edge: the boundary is inside"},
        {{-2, 1, 3, 2}, 0, {{-2, 1, 3, 2}}, "wholly inside"},
        {{-2, 1, 3, 2}, 1, {}, "wholly inside"},
        {{7, 1, 9, 2}, 1, {{7, 1, 9, 2}}, "wholly outside"},
        {{7, 1, 9, 2}, 0, {}, "wholly outside"},
        {{1, 1, 1, 1}, 0, {}, "zero length"},
        {{-10, 0, 10, 0}, 2, {}, "unknown mode"},
    };
    for (const SegmentCase& c : cases) {
        int kinds[GeomClipMaxPieces];
        GeomSegmentData fragments[GeomClipMaxPieces];
        const int count = GeomClipSegmentByQuad(c.segment, kArea, c.mode, kinds, fragments);
        ASSERT_EQ(count, static_cast<int>(c.expected.size())) << c.what << " mode " << c.mode;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(kinds[i], 2) << c.what;
            EXPECT_NEAR(fragments[i].x1, c.expected[i].x1, 1e-12) << c.what << " fragment " << i;
            EXPECT_NEAR(fragments[i].y1, c.expected[i].y1, 1e-12) << c.what << " fragment " << i;
            EXPECT_NEAR(fragments[i].x2, c.expected[i].x2, 1e-12) << c.what << " fragment " << i;
            EXPECT_NEAR(fragments[i].y2, c.expected[i].y2, 1e-12) << c.what << " fragment " << i;
        }
    }
}

TEST(GeomClipPolylineByQuad, FragmentsOfEverySegmentInOrder) {
    const GeomPoint points[] = {{-10, 0}, {0, 0}, {0, 10}};
    int kinds[2 * GeomClipMaxPieces];
    GeomSegmentData fragments[2 * GeomClipMaxPieces];
    ASSERT_EQ(GeomClipPolylineByQuad(3, points, kArea, 0, kinds, fragments), 2);
    EXPECT_EQ(kinds[0], 2);
    EXPECT_EQ(kinds[1], 2);
    EXPECT_DOUBLE_EQ(fragments[0].x1, -5);
    EXPECT_DOUBLE_EQ(fragments[0].x2, 0);
    EXPECT_DOUBLE_EQ(fragments[1].y1, 0);
    EXPECT_DOUBLE_EQ(fragments[1].y2, 5);
    EXPECT_EQ(GeomClipPolylineByQuad(3, points, kArea, 1, kinds, fragments), 2);
    EXPECT_EQ(GeomClipPolylineByQuad(1, points, kArea, 0, kinds, fragments), 0);
}

TEST(GeomClipCircleByQuad, WholeCircleHalvesAndCornerCrossings) {
    int kinds[GeomClipMaxPieces];
    GeomArcData fragments[GeomClipMaxPieces];
    // Wholly inside: the circle itself in mode 0, nothing outside.
    ASSERT_EQ(GeomClipCircleByQuad({1, 1, 2}, kArea, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 3);
    EXPECT_EQ(fragments[0].cx, 1);
    EXPECT_EQ(fragments[0].cy, 1);
    EXPECT_EQ(fragments[0].radius, 2);
    EXPECT_EQ(GeomClipCircleByQuad({1, 1, 2}, kArea, 1, kinds, fragments), 0);
    // Enclosing the area: the whole circle lies outside.
    EXPECT_EQ(GeomClipCircleByQuad({0, 0, 10}, kArea, 0, kinds, fragments), 0);
    ASSERT_EQ(GeomClipCircleByQuad({0, 0, 10}, kArea, 1, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 3);

    // Centred on the right edge: the left half inside, the right half outside across angle 0.
    ASSERT_EQ(GeomClipCircleByQuad({5, 0, 2}, kArea, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 4);
    EXPECT_NEAR(fragments[0].start, kPi / 2, 1e-12);
    EXPECT_NEAR(fragments[0].end, 3 * kPi / 2, 1e-12);
    ASSERT_EQ(GeomClipCircleByQuad({5, 0, 2}, kArea, 1, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 4);
    EXPECT_NEAR(fragments[0].start, 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(fragments[0].end, kPi / 2, 1e-12);

    // Through all four corners, each reported by both of its edges: four arcs outside and no
    // empty fragment between the twin crossings.
    const double r = 5 * std::sqrt(2.0);
    EXPECT_EQ(GeomClipCircleByQuad({0, 0, r}, kArea, 0, kinds, fragments), 0);
    ASSERT_EQ(GeomClipCircleByQuad({0, 0, r}, kArea, 1, kinds, fragments), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(kinds[i], 4);
        double span = fragments[i].end - fragments[i].start;
        if (span < 0)
            span += kTwoPi;
        EXPECT_NEAR(span, kPi / 2, 1e-6);
    }
}

TEST(GeomClipArcByQuad, AcrossAngleZeroAndOnTheBoundary) {
    // The area is the strip right of x = 0.
    const GeomPoint strip[4] = {{0, -20}, {20, -20}, {20, 20}, {0, 20}};
    int kinds[GeomClipMaxPieces];
    GeomArcData fragments[GeomClipMaxPieces];
    // From 3pi/4 through angle 0 to pi/4: crosses x = 0 only at 3pi/2.
    const GeomArcData wide{0, 0, 10, 3 * kPi / 4, kPi / 4};
    ASSERT_EQ(GeomClipArcByQuad(wide, strip, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 4);
    EXPECT_NEAR(fragments[0].start, 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(fragments[0].end, kPi / 4, 1e-12);
    ASSERT_EQ(GeomClipArcByQuad(wide, strip, 1, kinds, fragments), 1);
    EXPECT_NEAR(fragments[0].start, 3 * kPi / 4, 1e-12);
    EXPECT_NEAR(fragments[0].end, 3 * kPi / 2, 1e-12);

    // The right half circle, its ends on the strip's edge: whole inside, nothing outside.
    const GeomArcData half{0, 0, 10, 3 * kPi / 2, kPi / 2};
    ASSERT_EQ(GeomClipArcByQuad(half, strip, 0, kinds, fragments), 1);
    EXPECT_NEAR(fragments[0].start, 3 * kPi / 2, 1e-12);
    EXPECT_NEAR(fragments[0].end, kPi / 2, 1e-12);
    EXPECT_EQ(GeomClipArcByQuad(half, strip, 1, kinds, fragments), 0);

    // Starting 0.003 degree past the strip's edge: the on-arc slack still reports the edge's
    // crossing at 3pi/2, which sorts beyond the end and must not make a fragment.
    const GeomArcData nearEdge{0, 0, 10, 3 * kPi / 2 + 0.00005, kPi / 4};
    ASSERT_EQ(GeomClipArcByQuad(nearEdge, strip, 0, kinds, fragments), 1);
    EXPECT_NEAR(fragments[0].start, nearEdge.start, 1e-12);
    EXPECT_NEAR(fragments[0].end, kPi / 4, 1e-12);
    EXPECT_EQ(GeomClipArcByQuad(nearEdge, strip, 1, kinds, fragments), 0);

    // No crossing: the start point decides and the arc comes back as it is.
    const GeomArcData small{10, 0, 2, 1, 2};
    ASSERT_EQ(GeomClipArcByQuad(small, strip, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 4);
    EXPECT_EQ(fragments[0].start, 1);
    EXPECT_EQ(fragments[0].end, 2);
    EXPECT_EQ(GeomClipArcByQuad(small, strip, 1, kinds, fragments), 0);
}

// Angles many turns away or not finite, as a damaged drawing may hold them: the clip ends.
TEST(GeomClipArcByQuad, AnglesFarOutOrNotFiniteEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    int kinds[GeomClipMaxPieces];
    GeomArcData arcs[GeomClipMaxPieces];
    GeomEllipseArcData ellipseArcs[GeomClipMaxPieces];
    const double far[][2] = {{0, 1e17}, {1e17, 1}, {-1e300, 1e300}, {inf, 1}, {0, -inf}};
    for (const auto& angles : far) {
        for (const int mode : {GeomClipKeepInside, GeomClipKeepOutside}) {
            const int arcCount =
                GeomClipArcByQuad({5, 5, 8, angles[0], angles[1]}, kArea, mode, kinds, arcs);
            EXPECT_LE(arcCount, GeomClipMaxPieces) << angles[0] << " " << angles[1];
            const int ellipseCount = GeomClipEllipseArcByQuad({5, 5, 8, 4, 0, angles[0], angles[1]},
                                                              kArea, mode, kinds, ellipseArcs);
            EXPECT_LE(ellipseCount, GeomClipMaxPieces) << angles[0] << " " << angles[1];
        }
    }
}

TEST(GeomClipEllipseByQuad, WholeAndCutAtTheSides) {
    int kinds[GeomClipMaxPieces];
    GeomEllipseArcData fragments[GeomClipMaxPieces];
    ASSERT_EQ(GeomClipEllipseByQuad({0, 0, 4, 2, 0.5}, kArea, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 6);
    EXPECT_EQ(fragments[0].rx, 4);
    EXPECT_EQ(fragments[0].rotation, 0.5);
    EXPECT_EQ(GeomClipEllipseByQuad({0, 0, 4, 2, 0.5}, kArea, 1, kinds, fragments), 0);

    // Radii 10 and 4: the sides x = +-5 cut it at y = +-3.4641 (direction 0.6055 rad).
    const double a = std::atan2(4 * std::sqrt(0.75), 5.0);
    ASSERT_EQ(GeomClipEllipseByQuad({0, 0, 10, 4, 0}, kArea, 0, kinds, fragments), 2);
    EXPECT_EQ(kinds[0], 7);
    EXPECT_NEAR(fragments[0].start, a, 1e-9);
    EXPECT_NEAR(fragments[0].end, kPi - a, 1e-9);
    EXPECT_NEAR(fragments[1].start, kPi + a, 1e-9);
    EXPECT_NEAR(fragments[1].end, kTwoPi - a, 1e-9);
    ASSERT_EQ(GeomClipEllipseByQuad({0, 0, 10, 4, 0}, kArea, 1, kinds, fragments), 2);
    EXPECT_NEAR(fragments[0].start, kPi - a, 1e-9);
    EXPECT_NEAR(fragments[0].end, kPi + a, 1e-9);
    EXPECT_NEAR(fragments[1].start, kTwoPi - a, 1e-9);
    EXPECT_NEAR(fragments[1].end, a, 1e-9);

    // Upright (rotation pi/2): the directions are counted from the rotation on, so the fragment
    // below comes before the fragment above, which is written across the full turn.
    const double t = std::atan2(5.0, 4 * std::sqrt(0.75));
    ASSERT_EQ(GeomClipEllipseByQuad({0, 0, 10, 4, kPi / 2}, kArea, 1, kinds, fragments), 2);
    EXPECT_NEAR(fragments[0].start, kPi + t, 1e-9);
    EXPECT_NEAR(fragments[0].end, kTwoPi - t, 1e-9);
    EXPECT_NEAR(fragments[1].start, t, 1e-9);
    EXPECT_NEAR(fragments[1].end, kPi - t, 1e-9);

    // A flat ellipse is no curve: it comes back whole or not at all, decided by its axis end.
    ASSERT_EQ(GeomClipEllipseByQuad({0, 0, 3, 0, 0}, kArea, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 6);
}

TEST(GeomClipEllipseArcByQuad, FragmentsWithinTheArc) {
    int kinds[GeomClipMaxPieces];
    GeomEllipseArcData fragments[GeomClipMaxPieces];
    // The upper half of the ellipse with radii 10 and 4: only its middle lies inside.
    const double a = std::atan2(4 * std::sqrt(0.75), 5.0);
    const GeomEllipseArcData upper{0, 0, 10, 4, 0, 0, kPi};
    ASSERT_EQ(GeomClipEllipseArcByQuad(upper, kArea, 0, kinds, fragments), 1);
    EXPECT_EQ(kinds[0], 7);
    EXPECT_NEAR(fragments[0].start, a, 1e-9);
    EXPECT_NEAR(fragments[0].end, kPi - a, 1e-9);
    ASSERT_EQ(GeomClipEllipseArcByQuad(upper, kArea, 1, kinds, fragments), 2);
    EXPECT_NEAR(fragments[0].start, 0, 1e-12);
    EXPECT_NEAR(fragments[0].end, a, 1e-9);
    EXPECT_NEAR(fragments[1].start, kPi - a, 1e-9);
    EXPECT_NEAR(fragments[1].end, kPi, 1e-12);
    // The right part across angle 0, from 7pi/4 to pi/4: its ends lie inside the area, its
    // middle beyond x = 5 between the directions -a and a.
    const GeomEllipseArcData right{0, 0, 10, 4, 0, 7 * kPi / 4, kPi / 4};
    ASSERT_EQ(GeomClipEllipseArcByQuad(right, kArea, 0, kinds, fragments), 2);
    EXPECT_NEAR(fragments[0].start, 7 * kPi / 4, 1e-12);
    EXPECT_NEAR(fragments[0].end, kTwoPi - a, 1e-9);
    EXPECT_NEAR(fragments[1].start, a, 1e-9);
    EXPECT_NEAR(fragments[1].end, kPi / 4, 1e-12);
    ASSERT_EQ(GeomClipEllipseArcByQuad(right, kArea, 1, kinds, fragments), 1);
    EXPECT_NEAR(fragments[0].start, kTwoPi - a, 1e-9);
    EXPECT_NEAR(fragments[0].end, a, 1e-9);
    // Beyond the area altogether: whole outside.
    const GeomEllipseArcData far{0, 0, 10, 4, 0, 7 * kPi / 4 + 0.5, kPi / 4 - 0.5};
    EXPECT_EQ(GeomClipEllipseArcByQuad(far, kArea, 0, kinds, fragments), 0);
    ASSERT_EQ(GeomClipEllipseArcByQuad(far, kArea, 1, kinds, fragments), 1);
    EXPECT_NEAR(fragments[0].start, far.start, 1e-12);
    EXPECT_NEAR(fragments[0].end, far.end, 1e-12);
}

// Sweep of an arc fragment, counter-clockwise from start to end.
double Sweep(double start, double end) {
    return end >= start ? end - start : end - start + kTwoPi;
}

// Whatever the shape and however the area is turned, the fragments kept inside and outside
// together make up the whole curve, and every angle written lies in [0, 2pi].
TEST(GeomClipByQuad, InsideAndOutsideFragmentsMakeUpTheWhole) {
    const GeomPoint turned[4] = {{0, -6}, {6, 0}, {0, 6}, {-6, 0}};
    const GeomPoint* areas[] = {kArea, turned};
    for (const GeomPoint* area : areas) {
        for (const GeomCircleData& c : {GeomCircleData{1, 2, 5}, GeomCircleData{-4, 3, 3}}) {
            double total = 0;
            for (const int mode : {0, 1}) {
                int kinds[GeomClipMaxPieces];
                GeomArcData fragments[GeomClipMaxPieces];
                const int count = GeomClipCircleByQuad(c, area, mode, kinds, fragments);
                for (int i = 0; i < count; ++i) {
                    ASSERT_EQ(kinds[i], 4);
                    EXPECT_GE(fragments[i].start, 0);
                    EXPECT_LE(fragments[i].end, kTwoPi);
                    total += Sweep(fragments[i].start, fragments[i].end);
                }
            }
            EXPECT_NEAR(total, kTwoPi, 1e-9);
        }
        // Rotations below and above the crossing directions.
        for (const double rotation : {0.0, 1.0, 3.0, 5.5}) {
            const GeomEllipseData e{0.5, -0.5, 9, 3, rotation};
            double total = 0;
            for (const int mode : {0, 1}) {
                int kinds[GeomClipMaxPieces];
                GeomEllipseArcData fragments[GeomClipMaxPieces];
                const int count = GeomClipEllipseByQuad(e, area, mode, kinds, fragments);
                for (int i = 0; i < count; ++i) {
                    ASSERT_EQ(kinds[i], 7);
                    EXPECT_GE(fragments[i].start, 0) << rotation;
                    EXPECT_LE(fragments[i].start, kTwoPi) << rotation;
                    EXPECT_GE(fragments[i].end, 0) << rotation;
                    EXPECT_LE(fragments[i].end, kTwoPi) << rotation;
                    total += Sweep(fragments[i].start, fragments[i].end);
                }
            }
            EXPECT_NEAR(total, kTwoPi, 1e-9) << rotation;
        }
        const GeomArcData arc{1, 0, 7, 5.0, 2.0};
        double total = 0;
        for (const int mode : {0, 1}) {
            int kinds[GeomClipMaxPieces];
            GeomArcData fragments[GeomClipMaxPieces];
            const int count = GeomClipArcByQuad(arc, area, mode, kinds, fragments);
            for (int i = 0; i < count; ++i)
                total += Sweep(fragments[i].start, fragments[i].end);
        }
        EXPECT_NEAR(total, Sweep(arc.start, arc.end), 1e-9);
    }
}

} // namespace
