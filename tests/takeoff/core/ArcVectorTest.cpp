// Circles and arcs through three points, the three points of an arc element, the program's
// degree conversion and the plane cross product.
#include "ScanFixture.h"

#include "core/mdlGatherCommon.h"
#include "document/ElementError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using namespace mdlGatherCommon;

TEST(ArcVectorTest, DegToRadUsesTheTenDecimalPi) {
    EXPECT_EQ(DegToRad(180.0), 3.141592654);
    EXPECT_NE(DegToRad(180.0), std::numbers::pi);
    EXPECT_EQ(DegToRad(0.0), 0.0);
}

TEST(ArcVectorTest, CircleThroughThreePoints) {
    double cx = 9;
    double cy = 9;
    double r = 9;
    ASSERT_TRUE(CircleFrom3Points(1, 0, 0, 1, -1, 0, cx, cy, r));
    EXPECT_NEAR(cx, 0.0, 1e-12);
    EXPECT_NEAR(cy, 0.0, 1e-12);
    EXPECT_NEAR(r, 1.0, 1e-12);

    ASSERT_TRUE(CircleFrom3Points(1000, 2000, 1500, 2500, 2000, 2000, cx, cy, r));
    EXPECT_NEAR(cx, 1500.0, 1e-9);
    EXPECT_NEAR(cy, 2000.0, 1e-9);
    EXPECT_NEAR(r, 500.0, 1e-9);

    // Collinear points (and two equal points) leave the outputs as they were.
    cx = cy = r = 7;
    EXPECT_FALSE(CircleFrom3Points(0, 0, 1, 1, 2, 2, cx, cy, r));
    EXPECT_FALSE(CircleFrom3Points(0, 0, 0, 0, 5, 1, cx, cy, r));
    EXPECT_EQ(cx, 7);
    EXPECT_EQ(cy, 7);
    EXPECT_EQ(r, 7);
}

TEST(ArcVectorTest, ArcThroughThreePointsRunsCounterClockwiseThroughTheMiddle) {
    struct Case {
        double sx, sy, mx, my, ex, ey;
        double sa, ea;
    };
    const Case cases[] = {
        {1, 0, 0, 1, -1, 0, 0, 180},  // counter-clockwise as given
        {-1, 0, 0, 1, 1, 0, 0, 180},  // clockwise: start and end change roles
        {0, -1, 1, 0, 0, 1, 270, 90}, // across 0 degrees
        {0, 1, 1, 0, 0, -1, 270, 90}, // the same arc given clockwise
        {1, 0, 0, -1, -1, 0, 180, 0}, // the lower half
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey);
        double cx = 0;
        double cy = 0;
        double r = 0;
        double sa = -1;
        double ea = -1;
        ASSERT_TRUE(ArcFrom3Points(c.sx, c.sy, c.mx, c.my, c.ex, c.ey, cx, cy, r, sa, ea));
        EXPECT_NEAR(cx, 0.0, 1e-12);
        EXPECT_NEAR(cy, 0.0, 1e-12);
        EXPECT_NEAR(r, 1.0, 1e-12);
        EXPECT_NEAR(sa, c.sa, 1e-9);
        EXPECT_NEAR(ea, c.ea, 1e-9);
    }
    double cx = 5;
    double cy = 5;
    double r = 5;
    double sa = 5;
    double ea = 5;
    EXPECT_FALSE(ArcFrom3Points(0, 0, 1, 1, 2, 2, cx, cy, r, sa, ea));
    EXPECT_EQ(cx + cy + r + sa + ea, 25);
}

TEST(ArcVectorTest, CrossProductOfTheFirstTwoEntries) {
    const std::vector<double> x{1, 0};
    const std::vector<double> y{0, 1};
    const std::vector<double> longer{2, 3, 99};
    EXPECT_EQ(Cross2D(x, y), 1.0);
    EXPECT_EQ(Cross2D(y, x), -1.0);
    EXPECT_EQ(Cross2D(longer, x), -3.0);
    const std::vector<double> shorter{1};
    EXPECT_THROW(Cross2D(shorter, x), std::out_of_range);
}

using ArcElementTest = scantest::ScanFixture;

TEST_F(ArcElementTest, ThreePointsOfAnArcElement) {
    const std::int32_t arc = Arc(100, 200, 50, 300, 60);
    double sx = 0, sy = 0, mx = 0, my = 0, ex = 0, ey = 0;
    ASSERT_TRUE(GetArcThreePoints(Doc(), arc, sx, sy, mx, my, ex, ey));
    // Across 0 degrees the middle lies at 360, on the positive x axis of the centre.
    EXPECT_NEAR(mx, 150.0, 1e-6);
    EXPECT_NEAR(my, 200.0, 1e-6);
    EXPECT_NEAR(sx, 100 + 50 * std::cos(DegToRad(300)), 1e-9);
    EXPECT_NEAR(sy, 200 + 50 * std::sin(DegToRad(300)), 1e-9);
    // The end angle was lifted by 360 for the middle and is taken so (ten-decimal pi).
    EXPECT_NEAR(ex, 125.0, 1e-6);
    EXPECT_EQ(ey, 200 + 50 * std::sin(DegToRad(420)));

    const std::int32_t line = Line(0, 0, 10, 0);
    sx = 42;
    EXPECT_FALSE(GetArcThreePoints(Doc(), line, sx, sy, mx, my, ex, ey));
    EXPECT_EQ(sx, 42);
    EXPECT_THROW(GetArcThreePoints(Doc(), 999, sx, sy, mx, my, ex, ey), ElementError);
}

} // namespace
