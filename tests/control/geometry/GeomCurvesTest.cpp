// Curve samplers, the on-curve tests of splines and Bezier curves and the Bezier handle rules:
// angle ranges across 0, exact end points, refused spans and orders, and the handle examples.
#include "geometry/GeomCurves.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 6.283185307179586;
// No test expects a coordinate near -999, so a slot that still holds this value was not written by
// the sampler.
const GeomPoint Sentinel{-999.0, -999.0};

void ExpectPoint(GeomPoint actual, GeomPoint expected, double tol = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Exact comparison is right here because the marker is only copied, never computed.
bool IsSentinel(GeomPoint p) {
    return p.x == Sentinel.x && p.y == Sentinel.y;
}

} // namespace

TEST(GeomSampleArc, CrossesAngleZeroAndTakesEqualAnglesAsTheWholeCircle) {
    std::array<GeomPoint, 5> out;
    out.fill(Sentinel);
    // The end lies below the start, so the sweep is Pi/2 + 2*Pi - 3*Pi/2 = Pi. Two chords of Pi/2
    // put the points at 270, 0 and 90 degrees.
    ASSERT_EQ(GeomSampleArc(0.0, 0.0, 1.0, 3.0 * Pi / 2.0, Pi / 2.0, 2, out.data()), 0);
    ExpectPoint(out[0], {0.0, -1.0});
    ExpectPoint(out[1], {1.0, 0.0});
    ExpectPoint(out[2], {0.0, 1.0});
    // A count of 2 means two chords and so three points; the fourth slot must stay untouched.
    EXPECT_TRUE(IsSentinel(out[3]));

    // Equal angles stand for a sweep of 2*Pi, not of zero: four steps of Pi/2 bring the fifth
    // point back onto the first.
    ASSERT_EQ(GeomSampleArc(2.0, 3.0, 1.0, 0.5, 0.5, 4, out.data()), 0);
    for (int k = 0; k <= 4; ++k)
        ExpectPoint(out[k],
                    {2.0 + std::cos(0.5 + k * Pi / 2.0), 3.0 + std::sin(0.5 + k * Pi / 2.0)});

    // Negative angles are read as their positive equivalents.
    ASSERT_EQ(GeomSampleArc(0.0, 0.0, 2.0, -Pi / 2.0, 0.0, 1, out.data()), 0);
    // -Pi/2 is read as 3*Pi/2, so the single chord spans the quarter from 270 degrees up to angle
    // 0.
    ExpectPoint(out[0], {0.0, -2.0});
    ExpectPoint(out[1], {2.0, 0.0});

    // Zero chords are refused here, whereas GeomSampleSpline accepts a count of 0 and gives the
    // end point alone.
    EXPECT_EQ(GeomSampleArc(0.0, 0.0, 1.0, 0.0, 1.0, 0, out.data()), -1);
}

TEST(GeomSampleCircle, StartsAtAngleZeroAndWritesItEvenWhenRefused) {
    std::array<GeomPoint, 5> out;
    out.fill(Sentinel);
    ASSERT_EQ(GeomSampleCircle(1.0, 1.0, 2.0, 4, out.data()), 0);
    ExpectPoint(out[0], {3.0, 1.0});
    ExpectPoint(out[1], {1.0, 3.0});
    ExpectPoint(out[2], {-1.0, 1.0});
    ExpectPoint(out[3], {1.0, -1.0});
    // The fifth point repeats the first to close the loop, so a buffer needs one slot more than
    // the chord count.
    ExpectPoint(out[4], {3.0, 1.0});

    // The buffer is refilled because points left by the accepted call above would otherwise pass
    // the next checks.
    out.fill(Sentinel);
    EXPECT_EQ(GeomSampleCircle(1.0, 1.0, 2.0, 0, out.data()), -1);
    // The start point is stored even though the call returns -1, so a caller must provide at least
    // one slot for a count of 0 too.
    ExpectPoint(out[0], {3.0, 1.0});
    EXPECT_TRUE(IsSentinel(out[1]));
}

TEST(GeomSampleEllipse, PointsLieOnTheRotatedEllipseAndCloseTheLoop) {
    const GeomEllipseData e{1.0, -2.0, 3.0, 1.5, 0.7};
    std::vector<GeomPoint> out(121, Sentinel);
    ASSERT_EQ(GeomSampleEllipse(e.cx, e.cy, e.rx, e.ry, e.rotation, 120, out.data()), 0);
    // A slot the sampler skipped would still hold the marker, far off this ellipse, so the loop
    // also proves that all 121 points were written.
    for (const GeomPoint& p : out)
        EXPECT_EQ(GeomIsOnEllipse(p, e), 1) << p.x << ", " << p.y;
    // Parameter 0 is the end of the ellipse's own x axis: the centre plus rx = 3 along the
    // direction 0.7.
    ExpectPoint(out[0], {1.0 + 3.0 * std::cos(0.7), -2.0 + 3.0 * std::sin(0.7)});
    ExpectPoint(out[120], out[0]);
    // A quarter of the way round: the end of the own y axis.
    ExpectPoint(out[30], {1.0 - 1.5 * std::sin(0.7), -2.0 + 1.5 * std::cos(0.7)});
    EXPECT_EQ(GeomSampleEllipse(0.0, 0.0, 1.0, 1.0, 0.0, 0, out.data()), -1);
}

TEST(GeomSampleEllipseArc, EndsLieOnTheGivenDirections) {
    // The start and end are directions seen from the centre and measured from the fixed x axis.
    // They are compared below without subtracting the rotation.
    struct Case {
        double rotation;
        double start;
        double end;
    };
    const Case cases[] = {
        {0.0, Pi / 4.0, Pi},
        {0.7, 0.2, 5.0},
        {4.0, 5.5, 1.0}, // passes angle 0
        {Pi / 2.0, Pi, 3.0 * Pi / 2.0},
    };
    for (const Case& c : cases) {
        const GeomEllipseData e{2.0, 1.0, 3.0, 1.0, c.rotation};
        std::vector<GeomPoint> out(41, Sentinel);
        ASSERT_EQ(GeomSampleEllipseArc(e.cx, e.cy, e.rx, e.ry, c.rotation, c.start, c.end, 40,
                                       out.data()),
                  0);
        // Directions such as 5.5 and 5.0 can match only because the vector angle runs on past Pi
        // instead of turning negative.
        EXPECT_NEAR(GeomVectorAngle({out[0].x - e.cx, out[0].y - e.cy}), c.start, 1e-12);
        EXPECT_NEAR(GeomVectorAngle({out[40].x - e.cx, out[40].y - e.cy}), c.end, 1e-12);
        // Every point lies on the ellipse and inside the arc's counter-clockwise range.
        const GeomEllipseArcData arc{e.cx,       e.cy,           e.rx,        e.ry,
                                     c.rotation, c.start - 1e-9, c.end + 1e-9};
        for (const GeomPoint& p : out)
            EXPECT_EQ(GeomIsOnEllipseArc(p, arc), 1) << c.start << " " << p.x << ", " << p.y;
    }
}

TEST(GeomSampleEllipseArc, ParameterOfTheStartDirection) {
    std::array<GeomPoint, 3> out;
    ASSERT_EQ(GeomSampleEllipseArc(0.0, 0.0, 2.0, 1.0, 0.0, Pi / 4.0, Pi / 2.0, 2, out.data()), 0);
    // A point (2 cos t, sin t) lies in direction a when tan t = (rx / ry) tan a. For a = Pi/4 that
    // is tan t = 2, so t is about 1.107 and not 0.785.
    const double t = std::atan2(2.0, 1.0);
    ExpectPoint(out[0], {2.0 * std::cos(t), std::sin(t)}, 1e-15);
    // Equal coordinates, both 2 / sqrt(5) or about 0.894, confirm the 45 degree direction
    // independently of t.
    EXPECT_NEAR(out[0].x, out[0].y, 1e-15);

    // A circle-shaped ellipse takes the directions as they are.
    ASSERT_EQ(GeomSampleEllipseArc(0.0, 0.0, 1.0, 1.0, 0.0, 0.3, 1.2, 2, out.data()), 0);
    // The comparison is exact on purpose: converting the direction to a parameter and back could
    // change the last bit, so equal radii must leave the angle alone.
    EXPECT_EQ(out[0].x, std::cos(0.3));
    EXPECT_EQ(out[0].y, std::sin(0.3));
    EXPECT_EQ(out[2].x, std::cos(1.2));
    EXPECT_EQ(out[2].y, std::sin(1.2));

    // Equal directions give the whole ellipse.
    ASSERT_EQ(GeomSampleEllipseArc(0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 0.0, 2, out.data()), 0);
    // The sweep is a full turn in two chords, so the middle point is the opposite end of the long
    // axis and the last one is the start again.
    ExpectPoint(out[1], {-2.0, 0.0});
    ExpectPoint(out[2], {2.0, 0.0});
}

TEST(GeomSampleEllipseArc, RefusesZeroCountAndTinyRadii) {
    std::array<GeomPoint, 3> out;
    out.fill(Sentinel);
    EXPECT_EQ(GeomSampleEllipseArc(0.0, 0.0, 2.0, 1.0, 0.0, 0.0, 1.0, 0, out.data()), -1);
    // Each radius is checked by itself: here the x radius is too small, and in the next call the y
    // radius is zero.
    EXPECT_EQ(GeomSampleEllipseArc(0.0, 0.0, 0.00001, 1.0, 0.0, 0.0, 1.0, 2, out.data()), -1);
    EXPECT_EQ(GeomSampleEllipseArc(0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 2, out.data()), -1);
    // Unlike GeomSampleCircle, this sampler writes nothing at all when it refuses.
    EXPECT_TRUE(IsSentinel(out[0]));
}

TEST(GeomSampleBezier, EvenParameterStepsAndExactlyCountPlusOnePoints) {
    const GeomPoint p0{0.0, 0.0}, p1{1.0, 3.0}, p2{4.0, 3.0}, p3{5.0, -1.0};
    std::array<GeomPoint, 5> out;
    out.fill(Sentinel);
    ASSERT_EQ(GeomSampleBezier(p0, p1, p2, p3, 3, out.data()), 0);
    for (int k = 0; k <= 3; ++k) {
        const double t = k / 3.0;
        const double s = 1.0 - t;
        // These are the cubic Bernstein weights, which sum to 1. For t = 1/3 they are 8/27, 12/27,
        // 6/27 and 1/27, which gives the point (41/27, 53/27).
        const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
        ExpectPoint(out[k], {b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                             b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
    }
    EXPECT_EQ(out[0].x, 0.0);
    EXPECT_TRUE(IsSentinel(out[4]));
    EXPECT_EQ(GeomSampleBezier(p0, p1, p2, p3, 0, out.data()), -1);

    // Many steps: rounding of the accumulated parameter never adds a point.
    std::vector<GeomPoint> many(1002, Sentinel);
    // 1000 chords fill 1001 slots; the last of the 1002 is the guard against an extra point.
    ASSERT_EQ(GeomSampleBezier(p0, p1, p2, p3, 1000, many.data()), 0);
    // The tolerance is wider than for three steps because a thousand additions of the step leave a
    // larger rounding error at the end.
    ExpectPoint(many[1000], p3, 1e-9);
    EXPECT_TRUE(IsSentinel(many[1001]));
}

TEST(GeomSampleSpline, CollinearEvenPointsGiveAnEvenLine) {
    const GeomPoint pts[] = {{0.0, 0.0}, {1.0, 0.0}, {2.0, 0.0}};
    std::array<GeomPoint, 6> out;
    out.fill(Sentinel);
    // Segment 1 runs from pts[1] to pts[2], so x goes from 1 to 2 in four steps of 0.25.
    ASSERT_EQ(GeomSampleSpline(3, pts, 1, 4, out.data()), 0);
    for (int k = 0; k <= 4; ++k)
        ExpectPoint(out[k], {1.0 + k * 0.25, 0.0}, 1e-15);
    // The segment's end must equal its fit point to the bit, so that the next segment joins
    // without a gap.
    EXPECT_EQ(out[4].x, 2.0);
    EXPECT_EQ(out[4].y, 0.0);
    EXPECT_TRUE(IsSentinel(out[5]));

    out.fill(Sentinel);
    ASSERT_EQ(GeomSampleSpline(3, pts, 0, 0, out.data()), 0); // no chords: only the end point
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_TRUE(IsSentinel(out[1]));
}

TEST(GeomSampleSpline, PassesThroughItsPointsSmoothly) {
    const GeomPoint pts[] = {{0.0, 0.0}, {3.0, 4.0}, {5.0, 1.0}, {9.0, 2.0}, {10.0, 7.0}};
    const int n = 5;
    // The step has to be this fine because the checks below replace derivatives by differences of
    // neighbouring samples.
    const int c = 2000;
    std::vector<std::vector<GeomPoint>> segs(n - 1, std::vector<GeomPoint>(c + 1));
    for (int s = 0; s + 1 < n; ++s) {
        ASSERT_EQ(GeomSampleSpline(n, pts, s, c, segs[s].data()), 0);
        // The start is compared within 1e-12, but the end must be exactly the fit point.
        ExpectPoint(segs[s][0], pts[s], 1e-12);
        EXPECT_EQ(segs[s][c].x, pts[s + 1].x);
        EXPECT_EQ(segs[s][c].y, pts[s + 1].y);
    }
    // The chord entering each inner point and the one leaving it point the same way.
    for (int s = 0; s + 2 < n; ++s) {
        const GeomPoint in{segs[s][c].x - segs[s][c - 1].x, segs[s][c].y - segs[s][c - 1].y};
        const GeomPoint out{segs[s + 1][1].x - segs[s + 1][0].x,
                            segs[s + 1][1].y - segs[s + 1][0].y};
        // A chord differs from the tangent at its end by an angle that shrinks with the step, so
        // the directions agree only to about a hundredth of a radian.
        EXPECT_NEAR(GeomAngle2Vectors(in, out), 0.0, 1e-2) << "at point " << s + 1;
    }
    // The tangents solve for a continuous second derivative (with respect to chord length):
    // second differences on both sides of each inner point agree.
    auto secondDerivative = [&](int s, int k) {
        // The parameter is chord length, so the step differs per segment: the first is 5 long and
        // gives 5 / 2000 = 0.0025. Without this scaling the two sides of a joint could not be
        // compared.
        const double du = GeomDistance2P(pts[s], pts[s + 1]) / c;
        const std::vector<GeomPoint>& q = segs[s];
        // The centred difference reads k - 1 and k + 1, so k must stay within 1 and c - 1.
        return GeomPoint{(q[k + 1].x - 2.0 * q[k].x + q[k - 1].x) / (du * du),
                         (q[k + 1].y - 2.0 * q[k].y + q[k - 1].y) / (du * du)};
    };
    for (int s = 0; s + 2 < n; ++s) {
        // The two differences are centred one step before and one step after the joint, not on it.
        // They therefore agree only up to a small share of their size, which the tolerance below
        // allows for.
        const GeomPoint left = secondDerivative(s, c - 1);
        const GeomPoint right = secondDerivative(s + 1, 1);
        EXPECT_NEAR(left.x, right.x, 1e-2 * (1.0 + std::fabs(left.x))) << "at point " << s + 1;
        EXPECT_NEAR(left.y, right.y, 1e-2 * (1.0 + std::fabs(left.y))) << "at point " << s + 1;
    }
    // Natural ends: the curve leaves the first point without bending, so its first two chords
    // turn far less than anywhere in the middle of a segment.
    const GeomPoint c0{segs[0][1].x - segs[0][0].x, segs[0][1].y - segs[0][0].y};
    const GeomPoint c1{segs[0][2].x - segs[0][1].x, segs[0][2].y - segs[0][1].y};
    // With no second derivative at the start, the turn between the first two chords shrinks with
    // the square of the step, which makes 1e-6 reachable.
    EXPECT_NEAR(GeomAngle2Vectors(c0, c1), 0.0, 1e-6);
}

TEST(GeomSampleSpline, RefusesCoincidentPointsAndSegmentsOutOfRange) {
    const GeomPoint dup[] = {{0.0, 0.0}, {1.0, 1.0}, {1.0, 1.0}, {2.0, 0.0}};
    std::array<GeomPoint, 5> out;
    out.fill(Sentinel);
    // Segment 0 has distinct ends, yet it is refused too: the tangents are solved over all the
    // points, so one coincident pair spoils every segment.
    EXPECT_EQ(GeomSampleSpline(4, dup, 0, 4, out.data()), -1);
    // Four points make segments 0 to 2, so neither 3 nor -1 names one, and a single point makes no
    // segment.
    EXPECT_EQ(GeomSampleSpline(4, dup, 3, 4, out.data()), -1);
    EXPECT_EQ(GeomSampleSpline(1, dup, 0, 4, out.data()), -1);
    EXPECT_EQ(GeomSampleSpline(4, dup, -1, 4, out.data()), -1);
    EXPECT_TRUE(IsSentinel(out[0]));
}

TEST(GeomBSplineBasis, UniformCubicAndTheOrderLimit) {
    double knots[48];
    for (int i = 0; i < 48; ++i)
        knots[i] = i;
    double n[GeomMaxBSplineOrder] = {};
    ASSERT_EQ(GeomBSplineBasis(4, 3.0, 3, knots, n), 0);
    // On a knot the uniform cubic weights are 1/6, 4/6 and 1/6. The fourth function only begins at
    // knot 3 and is still zero there.
    EXPECT_DOUBLE_EQ(n[0], 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(n[1], 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(n[2], 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(n[3], 0.0);

    // The largest order the table holds still sums to one.
    ASSERT_EQ(GeomBSplineBasis(GeomMaxBSplineOrder, 25.3, 25, knots, n), 0);
    // Basis functions sum to 1 inside a full span, so a wrong value or one left over from the
    // order 4 call would show in the sum.
    double sum = 0.0;
    for (double v : n)
        sum += v;
    EXPECT_NEAR(sum, 1.0, 1e-12);

    // The array is four longer than the largest order and filled with -1, which no basis function
    // can take, so a write inside or just past the table is seen.
    double guard[GeomMaxBSplineOrder + 4];
    for (double& v : guard)
        v = -1.0;
    EXPECT_EQ(GeomBSplineBasis(GeomMaxBSplineOrder + 1, 25.3, 25, knots, guard), -1);
    EXPECT_EQ(GeomBSplineBasis(0, 3.0, 3, knots, guard), -1);
    // Order 4 needs the functions numbered span - 3 to span; for span 2 the first would be number
    // -1.
    EXPECT_EQ(GeomBSplineBasis(4, 3.0, 2, knots, guard), -1); // span before the first full one
    for (double v : guard)
        EXPECT_EQ(v, -1.0);
}

TEST(GeomSampleBSpline, RationalQuadraticIsAnExactQuarterCircle) {
    const GeomPoint controls[] = {{1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    // A quarter circle needs the cosine of half its angle, cos 45 degrees = sqrt(0.5), as its
    // middle weight. With weight 1 the curve would be a parabola.
    const double weights[] = {1.0, std::sqrt(0.5), 1.0};
    const double knots[] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    std::vector<GeomPoint> out(31, Sentinel);
    ASSERT_EQ(GeomSampleBSpline(3, 3, knots, controls, weights, 0, 30, out.data()), 0);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_EQ(out[0].y, 0.0);
    ExpectPoint(out[30], {0.0, 1.0});
    for (const GeomPoint& p : out)
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-14);
    // At the middle x is (0.25 + 0.3536) / (0.25 + 0.3536 + 0.25) = 0.7071, and y is the same by
    // symmetry.
    ExpectPoint(out[15], {std::sqrt(0.5), std::sqrt(0.5)});
}

TEST(GeomSampleBSpline, PolynomialSpanMatchesItsBezierForm) {
    const GeomPoint controls[] = {{0.0, 0.0}, {1.0, 2.0}, {2.0, 0.0}};
    const double weights[] = {1.0, 1.0, 1.0};
    // The span is 2 long, so the samples must be spread over the knot interval itself and not over
    // 0 to 1.
    const double knots[] = {0.0, 0.0, 0.0, 2.0, 2.0, 2.0};
    std::array<GeomPoint, 5> out;
    ASSERT_EQ(GeomSampleBSpline(3, 3, knots, controls, weights, 0, 4, out.data()), 0);
    for (int q = 0; q <= 4; ++q) {
        const double t = q / 4.0;
        // With equal weights this is the Bezier form of the three controls. For t = 0.25 it gives
        // (0.5, 0.75).
        ExpectPoint(out[q], {2.0 * t, 4.0 * t * (1.0 - t)});
    }
}

TEST(GeomSampleBSpline, FirstSpanStartsExactlyOnTheFirstControlPoint) {
    const GeomPoint controls[] = {{0.0, 0.0}, {2.0, 4.0}, {4.0, 0.0}, {6.0, 2.0}};
    const double weights[] = {1.0, 1.0, 1.0, 1.0};
    const double uniform[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
    std::array<GeomPoint, 3> out;
    ASSERT_EQ(GeomSampleBSpline(3, 4, uniform, controls, weights, 0, 2, out.data()), 0);
    // The knots are not repeated at the start, so the curve proper begins at (1, 2), midway
    // between the first two controls. The sampler puts the first control point there instead.
    EXPECT_EQ(out[0].x, 0.0);
    EXPECT_EQ(out[0].y, 0.0);
    ExpectPoint(out[2], {3.0, 2.0}); // later points follow the curve: the midpoint of C1 and C2
    // Only span 0 gets that replacement: span 1 starts on the curve, at the point where span 0
    // ended.
    ASSERT_EQ(GeomSampleBSpline(3, 4, uniform, controls, weights, 1, 2, out.data()), 0);
    ExpectPoint(out[0], {3.0, 2.0});
    ExpectPoint(out[2], {5.0, 1.0});
}

TEST(GeomSampleBSpline, RefusesEmptySpansAndShapesThatDoNotFit) {
    const GeomPoint controls[] = {{0.0, 0.0}, {1.0, 2.0}, {2.0, 0.0}, {3.0, 1.0}};
    const double weights[] = {1.0, 1.0, 1.0, 1.0};
    const double zeroWeights[] = {0.0, 0.0, 0.0, 0.0};
    // For order 3, span i lies between knots i + 2 and i + 3: span 0 covers 0 to 1, while span 1
    // goes from 1 to 1 and is empty.
    const double knots[] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0};
    std::array<GeomPoint, 5> out;
    out.fill(Sentinel);
    EXPECT_EQ(GeomSampleBSpline(3, 4, knots, controls, weights, 1, 4, out.data()),
              -1); // equal knots
    EXPECT_EQ(GeomSampleBSpline(3, 4, knots, controls, weights, 2, 4, out.data()), -1); // i > m - k
    EXPECT_EQ(GeomSampleBSpline(3, 2, knots, controls, weights, 0, 4, out.data()), -1); // m < k
    EXPECT_EQ(
        GeomSampleBSpline(GeomMaxBSplineOrder + 1, 4, knots, controls, weights, 0, 4, out.data()),
        -1);
    EXPECT_EQ(GeomSampleBSpline(0, 4, knots, controls, weights, 0, 4, out.data()), -1);
    EXPECT_EQ(GeomSampleBSpline(3, 4, knots, controls, weights, 0, 0, out.data()), -1);
    EXPECT_EQ(GeomSampleBSpline(3, 4, knots, controls, weights, -1, 4, out.data()), -1);
    for (const GeomPoint& p : out)
        EXPECT_TRUE(IsSentinel(p));
    // Zero weights make the rational denominator zero. The call follows the marker loop, so
    // nothing is asserted about what it leaves in the buffer.
    EXPECT_EQ(GeomSampleBSpline(3, 4, knots, controls, zeroWeights, 0, 4, out.data()), -1);
}

TEST(GeomIsOnSpline, SampledPointsAreOnAndOffsetPointsAreNot) {
    const GeomPoint fit[] = {{0.0, 0.0}, {3.0, 4.0}, {5.0, 1.0}};
    std::array<GeomPoint, 51> samples;
    ASSERT_EQ(GeomSampleSpline(3, fit, 1, 50, samples.data()), 0);
    // The middle of a chord is used instead of a sample, because the on-curve test has to accept
    // points between samples too.
    const GeomPoint mid{(samples[20].x + samples[21].x) / 2.0,
                        (samples[20].y + samples[21].y) / 2.0};
    // The first argument selects the form: 0 is a spline through fit points and needs no knots,
    // controls or weights; 1 is a B-spline.
    EXPECT_EQ(GeomIsOnSpline(mid, 0, 3, nullptr, 0, nullptr, 3, fit, nullptr), 1);
    EXPECT_EQ(GeomIsOnSpline({mid.x, mid.y + 0.001}, 0, 3, nullptr, 0, nullptr, 3, fit, nullptr),
              0);
    // One fit point makes no segment, so even that point is not on the spline.
    EXPECT_EQ(GeomIsOnSpline(fit[0], 0, 3, nullptr, 0, nullptr, 1, fit, nullptr), 0);

    const GeomPoint controls[] = {{1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
    const double weights[] = {1.0, std::sqrt(0.5), 1.0};
    const double knots[] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    ASSERT_EQ(GeomSampleBSpline(3, 3, knots, controls, weights, 0, 50, samples.data()), 0);
    // The test takes the degree, 2, where GeomSampleBSpline above took the order, 3.
    EXPECT_EQ(GeomIsOnSpline(samples[17], 1, 2, knots, 3, controls, 0, nullptr, weights), 1);
    // This point is 0.707 from the centre and so well inside the unit arc.
    EXPECT_EQ(GeomIsOnSpline({0.5, 0.5}, 1, 2, knots, 3, controls, 0, nullptr, weights), 0);
}

TEST(GeomIsOnSpline, DegreeBeyondTheBasisTableIsRefusedNotOverflowed) {
    std::vector<GeomPoint> controls(30);
    std::vector<double> weights(30, 1.0);
    // A B-spline needs controls + degree + 1 knots: 30 + 22 + 1 = 53 for the degree refused below.
    std::vector<double> knots(30 + 23);
    for (size_t i = 0; i < controls.size(); ++i)
        controls[i] = {static_cast<double>(i), 0.0};
    for (size_t i = 0; i < knots.size(); ++i)
        knots[i] = static_cast<double>(i);
    EXPECT_EQ(GeomIsOnSpline({15.0, 0.0}, 1, 22, knots.data(), 30, controls.data(), 0, nullptr,
                             weights.data()),
              0);
    // The same point is found with degree 3, so the 0 above comes from the degree and not from the
    // point.
    EXPECT_EQ(GeomIsOnSpline({15.0, 0.0}, 1, 3, knots.data(), 30, controls.data(), 0, nullptr,
                             weights.data()),
              1);
}

TEST(GeomBezierHandles, OpenCurveExamples) {
    struct Case {
        std::array<GeomPoint, 3> anchors;
        // Handles are listed along the curve: the one after the first anchor, those before and
        // after the second, and the one before the third.
        std::array<GeomPoint, 4> handles;
    };
    // A handle at the inner anchor is a quarter of its 10 long side, 2.5. Along a 45 degree
    // tangent that makes 2.5 * sqrt(0.5) on each axis.
    const double q = 2.5 * std::sqrt(0.5);
    // In both examples the first handle mirrors the second across the middle of its segment (7.5
    // becomes 2.5), and the last is midway between the third handle and the end anchor: (12.5 +
    // 20) / 2 = 16.25.
    const Case cases[] = {
        {{{{0, 0}, {10, 0}, {20, 0}}}, {{{2.5, 0}, {7.5, 0}, {12.5, 0}, {16.25, 0}}}},
        {{{{0, 0}, {10, 0}, {10, 10}}},
         {{{q, -q}, {10 - q, -q}, {10 + q, q}, {(20 + q) / 2.0, (10 + q) / 2.0}}}},
    };
    for (const Case& c : cases) {
        // An open curve of n anchors fills 3n - 2 slots, here 7; the eighth is the guard.
        std::array<GeomPoint, 8> out;
        out.fill(Sentinel);
        ASSERT_EQ(GeomBezierHandles(0, 3, c.anchors.data(), out.data()), 0);
        for (int i = 0; i < 3; ++i)
            ExpectPoint(out[i], c.anchors[i], 0.0);
        for (int i = 0; i < 4; ++i)
            ExpectPoint(out[3 + i], c.handles[i], 1e-12);
        EXPECT_TRUE(IsSentinel(out[7]));
    }
    EXPECT_NEAR(q, 1.7677669529663689, 1e-15);

    std::array<GeomPoint, 7> cad;
    ASSERT_EQ(GeomBezierHandlesCad(0, 3, cases[0].anchors.data(), cad.data()), 0);
    // The Cad rule places the first handle of an open curve elsewhere, at 0.5 instead of 2.5,
    // while the next one stays at 7.5.
    ExpectPoint(cad[3], {0.5, 0.0});
    ExpectPoint(cad[4], {7.5, 0.0});
}

TEST(GeomBezierHandles, ClosedCurveIsSmoothAtEveryAnchor) {
    const GeomPoint anchors[] = {{0, 0}, {10, 0}, {12, 8}, {3, 11}, {-2, 5}};
    const int n = 5;
    for (auto rule : {&GeomBezierHandles, &GeomBezierHandlesCad}) {
        // A closed curve has n segments and so 3n points. The closing segment's two handles come
        // last, at 13 and 14, so the other handles keep the places they have in an open curve.
        std::array<GeomPoint, 3 * n> out;
        ASSERT_EQ(rule(1, n, anchors, out.data()), 0);
        for (int i = 0; i < n; ++i) {
            ExpectPoint(out[i], anchors[i], 0.0);
            const GeomPoint b = anchors[i];
            const GeomPoint after = out[n + 2 * i];
            // The handle before an anchor is the second one of the preceding segment. For anchor 0
            // that is segment 4, slot 5 + 2 * 4 + 1 = 14.
            const GeomPoint before = out[n + 2 * ((i + n - 1) % n) + 1];
            const GeomPoint va{after.x - b.x, after.y - b.y};
            const GeomPoint vb{b.x - before.x, b.y - before.y};
            EXPECT_NEAR(GeomAngle2Vectors(vb, va), 0.0, 1e-12) << "anchor " << i;
            const double next = GeomDistance2P(b, anchors[(i + 1) % n]);
            const double prev = GeomDistance2P(b, anchors[(i + n - 1) % n]);
            // Each handle is measured by its own side, so the two at an anchor share a direction
            // but not a length: at anchor 1 they are about 2.06 and 2.5.
            EXPECT_NEAR(GeomDistance2P(after, b), 0.25 * next, 1e-12);
            EXPECT_NEAR(GeomDistance2P(before, b), 0.25 * prev, 1e-12);
        }
        // The curve made from them passes through every anchor.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(GeomIsOnBezier(anchors[i], n, out.data()), 1);
    }
}

TEST(GeomBezierHandles, RefusesFewOrCoincidentAnchors) {
    const GeomPoint firstDup[] = {{0, 0}, {0, 0}, {10, 0}, {20, 5}};
    const GeomPoint midDup[] = {{0, 0}, {10, 0}, {10, 0}, {20, 5}};
    const GeomPoint lastDup[] = {{0, 0}, {10, 0}, {20, 5}, {20, 5}};
    // The first and last anchors coincide, which gives the closing side of a closed curve zero
    // length.
    const GeomPoint closingDup[] = {{0, 0}, {10, 0}, {20, 5}, {0, 0}};
    std::array<GeomPoint, 12> out;
    for (auto rule : {&GeomBezierHandles, &GeomBezierHandlesCad}) {
        EXPECT_EQ(rule(0, 4, firstDup, out.data()), -1);
        EXPECT_EQ(rule(0, 4, midDup, out.data()), -1);
        EXPECT_EQ(rule(0, 4, lastDup, out.data()), -1);
        EXPECT_EQ(rule(1, 4, closingDup, out.data()), -1);
        // Skipping the first element leaves the distinct anchors (0, 0) and (10, 0), so this
        // refusal is about the count alone.
        EXPECT_EQ(rule(0, 2, firstDup + 1, out.data()), -1);
    }
}

TEST(GeomIsOnBezier, ChordsOfEverySegment) {
    const GeomPoint anchors[] = {{0, 0}, {10, 0}, {10, 10}};
    std::array<GeomPoint, 7> bez;
    ASSERT_EQ(GeomBezierHandles(0, 3, anchors, bez.data()), 0);
    std::array<GeomPoint, 51> samples;
    // Segment 1 runs from anchor 1 to anchor 2 with the handles at 3 + 2 * 1 = 5 and 6. A point on
    // it shows that the search goes past the first segment.
    ASSERT_EQ(GeomSampleBezier(bez[1], bez[5], bez[6], bez[2], 50, samples.data()), 0);
    EXPECT_EQ(GeomIsOnBezier(samples[33], 3, bez.data()), 1);
    EXPECT_EQ(GeomIsOnBezier({samples[33].x + 0.01, samples[33].y}, 3, bez.data()), 0);
    EXPECT_EQ(GeomIsOnBezier({5.0, 5.0}, 3, bez.data()), 0);
}
