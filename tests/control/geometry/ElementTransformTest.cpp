// Placement transforms: building, composing, mapping, taking apart, and the scaled encoding of
// exchange files and old part records with its conversion to the ordinary one.
#include "geometry/ElementTransform.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

constexpr double Pi = std::numbers::pi;

// Gives the x and y sums as GeomTransformPoint leaves them, with no division by the bottom row,
// which MapHomogeneous must add itself.
GeomPoint Map(const ElementTransform& t, GeomPoint p) {
    GeomPoint out{};
    GeomTransformPoint(p, t, &out);
    return out;
}

// Maps through the homogeneous row, as a scaled transform must be read.
GeomPoint MapHomogeneous(const ElementTransform& t, GeomPoint p) {
    // For an ordinary transform the bottom row is (0, 0, 1), so w is 1 and the result equals Map.
    // A scaled one with k = 2 has m[8] = 0.5, and dividing by 0.5 supplies the doubling.
    const double w = t.m[6] * p.x + t.m[7] * p.y + t.m[8];
    const GeomPoint q = Map(t, p);
    return {q.x / w, q.y / w};
}

void ExpectPoint(GeomPoint actual, GeomPoint expected, double tol = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
}

// Compares all nine entries, bottom row included, so two encodings of the same mapping count as
// different. A tolerance of 0.0 demands equal values.
void ExpectTransform(const ElementTransform& actual, const ElementTransform& expected,
                     double tol = 1e-12) {
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], tol) << "m" << i;
}

} // namespace

TEST(GeomMakeTransform, PlacesTheBasePointOnTheTarget) {
    ElementTransform t;
    // Base and target coincide, with no turn, unit scales and no mirror, so the result must be
    // exactly the identity that a default ElementTransform holds.
    EXPECT_EQ(GeomMakeTransform({1.0, 1.0}, 0.0, 1.0, 1.0, 0, {1.0, 1.0}, &t), 0);
    ExpectTransform(t, ElementTransform{}, 0.0);

    struct Case {
        int mirror;
        GeomPoint p;
        GeomPoint expected;
    };
    const Case cases[] = {
        {0, {1.0, 0.0}, {10.0, 2.0}}, {0, {0.0, 1.0}, {7.0, 0.0}}, {1, {1.0, 0.0}, {10.0, 2.0}},
        {1, {0.0, 1.0}, {13.0, 0.0}}, // the local y is negated before the rotation
        {2, {0.0, 1.0}, {7.0, 0.0}},  // only 1 mirrors
    };
    for (const Case& c : cases) {
        // The order is scale, mirror, rotate, then shift. With a quarter turn and scales 2 and 3,
        // (0, 1) becomes (0, 3), turns to (-3, 0) and lands on (7, 0). Mirrored, it is (0, -3),
        // turns to (3, 0) and lands on (13, 0).
        ASSERT_EQ(GeomMakeTransform({0.0, 0.0}, Pi / 2.0, 2.0, 3.0, c.mirror, {10.0, 0.0}, &t), 0);
        ExpectPoint(Map(t, c.p), c.expected);
        EXPECT_EQ(t.m[6], 0.0);
        EXPECT_EQ(t.m[7], 0.0);
        EXPECT_EQ(t.m[8], 1.0);
    }

    ASSERT_EQ(GeomMakeTransform({5.0, -2.0}, 1.1, 0.5, 4.0, 1, {-3.0, 8.0}, &t), 0);
    // The base point has zero offset from itself, so angle, unequal scales and mirror cannot move
    // it off the target.
    ExpectPoint(Map(t, {5.0, -2.0}), {-3.0, 8.0});
}

TEST(GeomComposeTransform, FirstOperandActsFirstAndMayBeTheOutput) {
    ElementTransform shift;
    ElementTransform turn;
    GeomMakeTransform({0.0, 0.0}, 0.0, 1.0, 1.0, 0, {1.0, 0.0}, &shift);
    GeomMakeTransform({0.0, 0.0}, Pi / 2.0, 1.0, 1.0, 0, {0.0, 0.0}, &turn);
    ElementTransform both;
    GeomComposeTransform(shift, turn, &both);
    // The origin is first shifted to (1, 0) and then turned to (0, 1). In the opposite order
    // below, the turn leaves it in place and the shift puts it at (1, 0).
    ExpectPoint(Map(both, {0.0, 0.0}), {0.0, 1.0});

    GeomComposeTransform(turn, shift, &both);
    ExpectPoint(Map(both, {0.0, 0.0}), {1.0, 0.0});

    // The output may be either operand, so the product must not read entries it has already
    // overwritten. Both aliased calls compute shift then turn and must agree with the separate
    // output above.
    ElementTransform alias = shift;
    GeomComposeTransform(alias, turn, &alias);
    ExpectPoint(Map(alias, {0.0, 0.0}), {0.0, 1.0});
    alias = turn;
    GeomComposeTransform(shift, alias, &alias);
    ExpectPoint(Map(alias, {0.0, 0.0}), {0.0, 1.0});
}

TEST(GeomComposeTransform, ScaleKeptInTheFirstColumnIsNormalised) {
    ElementTransform firstColumn;
    firstColumn.m[6] = 2.0;
    firstColumn.m[7] = 5.0;
    firstColumn.m[8] = 0.0;
    ElementTransform out;
    // A first-column entry holds the scale itself, while m[8] holds its reciprocal. The row (2, 5,
    // 0) therefore becomes (0, 0, 0.5), and the 5 in m[7] is dropped.
    GeomComposeTransform(firstColumn, ElementTransform{}, &out);
    EXPECT_EQ(out.m[6], 0.0);
    EXPECT_EQ(out.m[7], 0.0);
    EXPECT_EQ(out.m[8], 0.5);
    GeomComposeTransform(ElementTransform{}, firstColumn, &out);
    EXPECT_EQ(out.m[8], 0.5);

    // A first-column entry at or below GeomEpsilon is taken as it stands.
    firstColumn.m[6] = GeomEpsilon;
    GeomComposeTransform(firstColumn, ElementTransform{}, &out);
    EXPECT_EQ(out.m[6], GeomEpsilon);
    // The 5 survives because at the threshold the whole normalising step is skipped, not just the
    // change to m[6].
    EXPECT_EQ(out.m[7], 5.0);
}

TEST(GeomDecomposeTransform, RebuildsWhatWasMadeFromAnyBasePoint) {
    struct Case {
        GeomPoint base;
        double angle;
        double sx;
        double sy;
        int mirror;
        GeomPoint target;
    };
    const Case cases[] = {
        {{0.0, 0.0}, 0.0, 1.0, 1.0, 0, {0.0, 0.0}},
        {{3.0, -1.0}, 3.0 * Pi / 2.0, 2.0, 0.5, 0, {7.0, 7.0}},
        {{-4.0, 2.0}, 0.3, 1.5, 3.0, 1, {1.0, -9.0}},
        {{10.0, 10.0}, 5.9, 0.25, 0.25, 1, {0.0, 0.0}},
        {{1.0, 2.0}, Pi, 1.0, 2.0, 0, {3.0, 4.0}},
    };
    for (const Case& c : cases) {
        ElementTransform t;
        GeomMakeTransform(c.base, c.angle, c.sx, c.sy, c.mirror, c.target, &t);
        // The base point cannot be recovered from the matrix. What comes back is the image of the
        // origin, which already includes the base: in the second case (-3, 1) scales to (-6, 0.5),
        // turns to (0.5, 6) and gives a shift of (7.5, 13).
        GeomPoint shift{};
        double angle = -1.0;
        double sx = -1.0;
        double sy = -1.0;
        unsigned int mirror = 9;
        EXPECT_EQ(GeomDecomposeTransform(t, &shift, &angle, &sx, &sy, &mirror), 0);
        EXPECT_NEAR(angle, c.angle, 1e-12);
        EXPECT_NEAR(sx, c.sx, 1e-12);
        EXPECT_NEAR(sy, c.sy, 1e-12);
        EXPECT_EQ(mirror, static_cast<unsigned int>(c.mirror));
        ElementTransform rebuilt;
        // Rebuilding from base (0, 0) with the shift as target must reproduce every entry, though
        // the original base was different.
        GeomMakeTransform({0.0, 0.0}, angle, sx, sy, static_cast<int>(mirror), shift, &rebuilt);
        ExpectTransform(rebuilt, t);
    }
}

TEST(GeomDecomposeTransform, ZeroScaleIsReportedAsZero) {
    ElementTransform t;
    // A zero x scale wipes out the first column, so the angle is left unchecked here. The y scale
    // must still be read correctly from its own column.
    GeomMakeTransform({0.0, 0.0}, 0.4, 0.0, 2.0, 0, {1.0, 1.0}, &t);
    GeomPoint shift{};
    double angle = 0.0, sx = -1.0, sy = -1.0;
    unsigned int mirror = 9;
    GeomDecomposeTransform(t, &shift, &angle, &sx, &sy, &mirror);
    EXPECT_EQ(sx, 0.0);
    EXPECT_NEAR(sy, 2.0, 1e-12);
}

TEST(GeomScaledTransform, MapsTheBaseToTheTargetAfterDivision) {
    struct Case {
        GeomPoint base;
        double angle;
        double k;
        int mirror;
        GeomPoint target;
    };
    const Case cases[] = {
        {{0.0, 0.0}, Pi / 4.0, 2.0, 0, {3.0, 4.0}},
        {{5.0, -1.0}, 7.0, 0.5, 0, {-2.0, 6.0}}, // the angle is reduced modulo 2pi
        {{2.0, 3.0}, 1.2, 3.0, 1, {1.0, 1.0}},
    };
    for (const Case& c : cases) {
        ElementTransform scaled;
        // The fourth argument stays at 1.0 while k varies, yet the result must match an ordinary
        // transform scaled by k in both directions. The fourth argument therefore does not act as
        // a separate y scale.
        ASSERT_EQ(GeomMakeScaledTransform(c.base, c.angle, c.k, 1.0, c.mirror, c.target, &scaled),
                  0);
        EXPECT_DOUBLE_EQ(scaled.m[8], 1.0 / c.k);
        ElementTransform ordinary;
        GeomMakeTransform(c.base, c.angle, c.k, c.k, c.mirror, c.target, &ordinary);
        for (GeomPoint p : {c.base, GeomPoint{7.0, -3.0}, GeomPoint{-1.0, 0.5}})
            ExpectPoint(MapHomogeneous(scaled, p), Map(ordinary, p), 1e-11);
    }
}

TEST(GeomScaledTransform, RefusesTinyScalesAndUnknownMirrorFlags) {
    struct Case {
        double k;
        double k2;
        int mirror;
    };
    // Either scale can cause the refusal, and small values are refused whatever their sign. Mirror
    // flag 2 is an error here, whereas GeomMakeTransform accepts it as unmirrored.
    const Case cases[] = {
        {0.00002, 1.0, 0}, {-0.00001, 1.0, 0}, {1.0, 0.0, 0}, {1.0, 1.0, 2}, {1.0, 1.0, -1}};
    for (const Case& c : cases) {
        ElementTransform t;
        // A marker value that shows a refused call has left the output alone.
        t.m[4] = 42.0;
        EXPECT_EQ(GeomMakeScaledTransform({0.0, 0.0}, 0.0, c.k, c.k2, c.mirror, {1.0, 1.0}, &t),
                  -1);
        EXPECT_EQ(t.m[4], 42.0);
    }
}

TEST(GeomScaledTransform, RebuiltIntoTheOrdinaryEncoding) {
    ElementTransform scaled;
    ASSERT_EQ(GeomMakeScaledTransform({2.0, -1.0}, Pi / 4.0, 2.0, 2.0, 0, {3.0, 4.0}, &scaled), 0);
    GeomPoint origin{};
    double angle = 0.0, sx = 0.0, sy = 0.0;
    int mirror = 9;
    EXPECT_EQ(GeomDecomposeScaledTransform(scaled, &origin, &angle, &sx, &sy, &mirror), 0);
    EXPECT_NEAR(angle, Pi / 4.0, 1e-12);
    // The single stored scale, m[8] = 0.5, is inverted and reported for both directions.
    EXPECT_DOUBLE_EQ(sx, 2.0);
    EXPECT_DOUBLE_EQ(sy, 2.0);
    EXPECT_EQ(mirror, 0);

    ElementTransform rebuilt = scaled;
    // The rebuild works in place and replaces the scaled encoding, so afterwards m[8] is 1 and
    // points can be mapped without a division.
    EXPECT_EQ(GeomRebuildTransform(&rebuilt), 0);
    ElementTransform expected;
    GeomMakeTransform({2.0, -1.0}, Pi / 4.0, 2.0, 2.0, 0, {3.0, 4.0}, &expected);
    ExpectTransform(rebuilt, expected);

    // Angles below the x axis come back in [pi, 2pi).
    ASSERT_EQ(GeomMakeScaledTransform({0.0, 0.0}, 5.0, 1.0, 1.0, 0, {0.0, 0.0}, &scaled), 0);
    GeomDecomposeScaledTransform(scaled, &origin, &angle, &sx, &sy, &mirror);
    // The cosine alone would fit 2pi - 5, about 1.283, just as well. The negative sine is what
    // selects 5.0.
    EXPECT_NEAR(angle, 5.0, 1e-12);

    // A mirrored block is recognised and its origin's y read negated.
    ASSERT_EQ(GeomMakeScaledTransform({0.0, 0.0}, 0.5, 1.0, 1.0, 1, {3.0, 4.0}, &scaled), 0);
    GeomDecomposeScaledTransform(scaled, &origin, &angle, &sx, &sy, &mirror);
    EXPECT_EQ(mirror, 1);
    ExpectPoint(origin, {3.0, -4.0});
}

TEST(GeomScaledTransform, ScaleInTheFirstColumnAndNoScaleAtAll) {
    ElementTransform t;
    t.m[2] = 1.5;
    t.m[5] = 2.5;
    t.m[6] = 0.25;
    t.m[8] = 0.0;
    GeomPoint origin{};
    double angle = -1.0, sx = 0.0, sy = 0.0;
    int mirror = 9;
    EXPECT_EQ(GeomDecomposeScaledTransform(t, &origin, &angle, &sx, &sy, &mirror), 0);
    // A scale found in m[6] is reported as it stands, 0.25, not inverted to 4 as a value in m[8]
    // would be. The origin likewise comes back undivided.
    EXPECT_DOUBLE_EQ(sx, 0.25);
    EXPECT_DOUBLE_EQ(angle, 0.0);
    ExpectPoint(origin, {1.5, 2.5}, 0.0);

    // Neither column holds a scale: refused, nothing written, the transform kept.
    t.m[6] = 0.0;
    sx = -7.0;
    EXPECT_EQ(GeomDecomposeScaledTransform(t, &origin, &angle, &sx, &sy, &mirror), -1);
    EXPECT_EQ(sx, -7.0);
    const ElementTransform before = t;
    // The rebuild passes on the refusal of the decomposition and must leave all nine entries as
    // they were, so a caller that gets -1 still holds its input.
    EXPECT_EQ(GeomRebuildTransform(&t), -1);
    ExpectTransform(t, before, 0.0);

    // A cosine rounded a hair above 1 still reads as angle 0.
    ElementTransform rounded;
    // This is the next double above 1, for which an arc cosine gives NaN. The value has to be
    // limited to 1 first, and the exact comparison with 0.0 would fail on NaN.
    rounded.m[0] = 1.0000000000000002;
    EXPECT_EQ(GeomDecomposeScaledTransform(rounded, &origin, &angle, &sx, &sy, &mirror), 0);
    EXPECT_EQ(angle, 0.0);
}

TEST(GeomRotatePoint, TurnsAboutTheCentre) {
    double x = 0.0;
    double y = 0.0;
    // The offset from the centre, (1, 0), turns to (0, 1), giving (1, 2). Success is 1 here,
    // unlike the 0 returned by the functions that build and decompose transforms.
    EXPECT_EQ(GeomRotatePoint({2.0, 1.0}, {1.0, 1.0}, Pi / 2.0, &x, &y), 1);
    EXPECT_NEAR(x, 1.0, 1e-15);
    EXPECT_NEAR(y, 2.0, 1e-15);
    // A point lying on the centre has no offset to turn and stays where it is at any angle.
    EXPECT_EQ(GeomRotatePoint({3.0, -2.0}, {3.0, -2.0}, 1.0, &x, &y), 1);
    EXPECT_DOUBLE_EQ(x, 3.0);
    EXPECT_DOUBLE_EQ(y, -2.0);
}
