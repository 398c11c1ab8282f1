// The fitting outlines by shape code, the elliptic arc points and the full-turn angle; the
// fitting angle on a wall; the opening areas, which must agree with the outlines.
#include "fittings/FittingWall.h"
#include "fittings/clsCmdAddFitsCopy.h"
#include "fittings/mdlCommonFittingOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using mdlCommon::MakeEllipseArcPoints;
using mdlCommon::MakeFittingOutline;
using mdlCommon::QuadrantAngle;

// Checks the fitting geometry and its text and rounding helpers by direct calls, with no drawing
// or command running. Shoelace measures the area inside an outline, which ties the points drawn
// for each shape code to the opening area deducted for it. The remaining tests fix the edges
// callers depend on: the smallest radius, refused input, unknown codes, angles on the axes and the
// rounding of areas.
double Shoelace(const std::vector<double>& xs, const std::vector<double>& ys, std::size_t n) {
    double twice = 0.0;
    // The points must repeat the first one at the end, as no closing side is added. Writing i + 1
    // < n keeps a count of 0 from wrapping round.
    for (std::size_t i = 0; i + 1 < n; ++i) {
        twice += xs[i] * ys[i + 1] - xs[i + 1] * ys[i];
    }
    // The sign depends on the direction of travel: the 800 x 2000 rectangle below sums to
    // -3,200,000, which gives 1,600,000.
    return std::abs(twice) / 2.0;
}

TEST(FittingOutline, GivenCornersOfTheRectangleAndTheCornerNotch) {
    struct Case {
        std::int16_t code;
        double w, h, a, b;
        std::vector<double> xs, ys;
    };
    // In the second case A 300 and B 500 cut the lower right corner: x 500 - 300 = 200 and y -1000
    // + 500 = -500.
    const Case cases[] = {
        {0, 800, 2000, 0, 0, {-400, -400, 400, 400, -400}, {-1000, 1000, 1000, -1000, -1000}},
        {1,
         1000,
         2000,
         300,
         500,
         {-500, -500, 500, 500, 200, 200, -500},
         {-1000, 1000, 1000, -500, -500, -1000, -1000}},
    };
    for (const Case& c : cases) {
        std::int16_t n = 0;
        std::vector<double> xs, ys;
        ASSERT_TRUE(MakeFittingOutline(c.code, 0, 0, c.w, c.h, c.a, c.b, n, xs, ys));
        EXPECT_EQ(n, static_cast<std::int16_t>(c.xs.size()));
        // Exact comparison works because these coordinates are whole numbers, which doubles hold
        // without error.
        EXPECT_EQ(xs, c.xs) << c.code;
        EXPECT_EQ(ys, c.ys) << c.code;
    }
}

TEST(FittingOutline, EveryShapeIsClosedAroundItsCentreAndEnclosesItsOpeningArea) {
    // W 1800, H 2000, A 600, B 300 (mm) around (5000, 1000).
    const char16_t* types[] = {u"0", u"1", u"2", u"3",  u"4",  u"5",  u"6",
                               u"7", u"8", u"9", u"10", u"11", u"12", u"13"};
    for (std::int16_t code = 0; code <= 13; ++code) {
        std::int16_t n = 0;
        std::vector<double> xs, ys;
        ASSERT_TRUE(MakeFittingOutline(code, 5000, 1000, 1800, 2000, 600, 300, n, xs, ys));
        const std::size_t count = static_cast<std::size_t>(n);
        ASSERT_EQ(xs.size(), count);
        EXPECT_NEAR(xs.front(), xs[count - 1], 1e-6) << code;
        EXPECT_NEAR(ys.front(), ys[count - 1], 1e-6) << code;
        // The area comes in m² and the outline in mm, hence the factor of 1e6. The outline takes
        // the code as a number and the area takes it as text, so the types list must stay in code
        // order.
        const double expected =
            clsCmdAddFitsData::CalcOpeningArea(types[code], 1800, 2000, 600, 300) * 1e6;
        // The circle's 39 sides fall short of the disc (and 3.14 is not pi).
        EXPECT_NEAR(Shoelace(xs, ys, count), expected, code == 13 ? 0.02 * expected : 1e-6) << code;
    }
}

TEST(FittingOutline, TheCircleStartsRightOfTheCentreAndEndsOnItsStart) {
    std::int16_t n = 0;
    std::vector<double> xs, ys;
    // W serves as the radius here and H may be 0.
    ASSERT_TRUE(MakeFittingOutline(13, 0, 0, 100, 0, 0, 0, n, xs, ys));
    ASSERT_EQ(n, 40);
    EXPECT_NEAR(xs[0], 100.0, 1e-9);
    EXPECT_NEAR(ys[0], 1.64e-7, 1e-8);
    // 39 equal sides turn 2π/39 = 0.1611 rad each: 100 cos gives 98.705 and 100 sin gives 16.041.
    EXPECT_NEAR(xs[1], 98.705026, 1e-6);
    EXPECT_NEAR(ys[1], 16.041128, 1e-6);
    EXPECT_NEAR(xs[39], xs[0], 1e-9);
    EXPECT_NEAR(ys[39], ys[0], 1e-9);
    // A circle too small to draw gives nothing.
    EXPECT_FALSE(MakeFittingOutline(13, 0, 0, 9.9e-7, 0, 0, 0, n, xs, ys));
    // A refused circle resets the count from 40 to 0, whereas an unknown code leaves it as it was.
    EXPECT_EQ(n, 0);
}

TEST(FittingOutline, AnUnknownCodeLeavesTheArraysAndCount) {
    for (const std::int16_t code : {std::int16_t{14}, std::int16_t{-1}}) {
        for (const std::int16_t given : {std::int16_t{0}, std::int16_t{7}}) {
            std::int16_t n = given;
            std::vector<double> xs = {1, 2}, ys = {3, 4};
            // For an unknown code the result follows the count passed in: 0 gives false, 7 gives
            // true though no point was made. A caller must start from 0 to learn whether an
            // outline was drawn.
            EXPECT_EQ(MakeFittingOutline(code, 0, 0, 100, 100, 0, 0, n, xs, ys), given > 0);
            EXPECT_EQ(n, given);
            EXPECT_EQ(xs, (std::vector<double>{1, 2}));
        }
    }
}

TEST(FittingOutline, EllipseArcEdges) {
    std::vector<double> xs, ys;
    // Equal start and end: the whole ellipse.
    ASSERT_TRUE(MakeEllipseArcPoints(0, 0, 10, 5, 0, 1.0, 1.0, 8, xs, ys));
    EXPECT_NEAR(xs.front(), xs.back(), 1e-9);
    EXPECT_NEAR(ys.front(), ys.back(), 1e-9);
    // The limit is inclusive: a radius of 1e-6 passes and 9.9e-7 is refused.
    EXPECT_TRUE(MakeEllipseArcPoints(0, 0, 1e-6, 5, 0, 0, 1, 4, xs, ys));
    EXPECT_FALSE(MakeEllipseArcPoints(0, 0, 9.9e-7, 5, 0, 0, 1, 4, xs, ys));
    // Refusal empties the arrays, so points from an earlier call cannot be taken for this one's.
    EXPECT_TRUE(xs.empty());
    EXPECT_FALSE(MakeEllipseArcPoints(0, 0, 10, 5, 0, 0, 1, 0, xs, ys));
    EXPECT_TRUE(ys.empty());
}

TEST(FittingOutline, QuadrantAngleOverAFullTurn) {
    const double pi = std::numbers::pi;
    struct Case {
        double y, x, angle;
    };
    // Unlike atan2, the result is not negative, so (-1, 1) gives 7π/4, and the origin gives 3π/2
    // instead of 0. The last case has a tiny but nonzero x, with a ratio of 1e20, and still comes
    // out as π/2.
    const Case cases[] = {{0, 0, 3 * pi / 2},  {1, 0, pi / 2}, {-1, 0, 3 * pi / 2},     {0, -1, pi},
                          {-1, 1, 7 * pi / 4}, {1, 1, pi / 4}, {1e-300, 1e-320, pi / 2}};
    for (const Case& c : cases) {
        EXPECT_NEAR(QuadrantAngle(c.y, c.x), c.angle, 1e-12) << c.y << " " << c.x;
    }
}

TEST(FittingAngle, NeverUpsideDown) {
    // Between 90 and 270 a half turn comes off, 200 giving 20 and 135 giving -45; 90 and 270
    // themselves stay.
    const double cases[][2] = {{90, 90}, {270, 270}, {180, 0}, {200, 20}, {135, -45}, {0, 0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FittingAngle(c[0]), c[1]) << c[0];
    }
}

TEST(FittingTerm, TheCountOnlyWhereItIsNotOne) {
    EXPECT_EQ(FittingTerm(u"SD1", 1), u"SD1");
    EXPECT_EQ(FittingTerm(u"SD1", 3), u"SD1*3");
    // Zero has to be written out, since a bare mark stands for one fitting.
    EXPECT_EQ(FittingTerm(u"SD1", 0), u"SD1*0");
    EXPECT_DOUBLE_EQ(RoundOpeningArea(0.2826), 0.28);
    EXPECT_DOUBLE_EQ(
        RoundOpeningArea(clsCmdAddFitsData::CalcOpeningArea(u"5", 1800, 2000, 600, 300)), 3.42);
    // The shape is matched as text: "09" is not "9" and opens nothing.
    EXPECT_DOUBLE_EQ(clsCmdAddFitsData::CalcOpeningArea(u"09", 1800, 2000, 600, 300), 0.0);
}

} // namespace
