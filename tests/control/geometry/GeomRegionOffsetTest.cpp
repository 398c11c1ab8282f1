// Offset of closed regions: outward for a positive distance and inward for a negative one
// whatever the orientation, sharp corners, arcs growing and vanishing, and the failures.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GeomRegionTestSupport.h"
#include "geometry/CGeomRegion.h"

using namespace region_test;

namespace {

// A 10 by 6 rectangle with corners of radius 1, run counter-clockwise. Each segment must start
// where the previous one ends: the first arc goes from (9, 0) at 3pi/2 to (10, 1) at angle 0.
std::unique_ptr<CGeomRegion> RoundedRect() {
    return Ring({Line(1, 0, 9, 0), Arc(9, 1, 1, 3 * Pi / 2, 0), Line(10, 1, 10, 5),
                 Arc(9, 5, 1, 0, Pi / 2), Line(9, 6, 1, 6), Arc(1, 5, 1, Pi / 2, Pi),
                 Line(0, 5, 0, 1), Arc(1, 1, 1, Pi, 3 * Pi / 2)});
}

// Gives the same ring with the opposite orientation, so a row built from it must expect the same
// numbers as its counter-clockwise twin.
std::vector<GeomPoint> Reversed(std::vector<GeomPoint> points) {
    return {points.rbegin(), points.rend()};
}

} // namespace

TEST(GeomRegionOffset, TableOfOffsets) {
    const std::vector<GeomPoint> lShape{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
        double distance;
        // Tells whether arcs survived: the rounded rectangle keeps 8 segments when its corner
        // radii grow to 2, but only its 4 lines when moved in by 2, since 1 - 2 leaves no arc.
        int segments;
        // Worked out by hand. The L-shape moved out by 0.5 spans 3 by 3 less its 1 by 1 notch, so
        // 8; the rounded rectangle moved out by 1 is 12 by 8 less four corners of 4 - pi, so 80 +
        // 4pi.
        double area;
        Extent extent;
    };
    // A plain array because the rows hold unique_ptr: a vector filled from a braced list would
    // have to copy them.
    Case cases[] = {
        {"square out", Polygon(Rect(0, 0, 10, 10)), 1, 4, 144, {-1, -1, 11, 11}},
        {"square out, clockwise",
         Polygon(Reversed(Rect(0, 0, 10, 10))),
         1,
         4,
         144,
         {-1, -1, 11, 11}},
        {"square in", Polygon(Rect(0, 0, 10, 10)), -1, 4, 64, {1, 1, 9, 9}},
        {"square in, clockwise", Polygon(Reversed(Rect(0, 0, 10, 10))), -1, 4, 64, {1, 1, 9, 9}},
        {"L-shape out", Polygon(lShape), 0.5, 6, 8, {-0.5, -0.5, 2.5, 2.5}},
        {"L-shape in", Polygon(lShape), -0.25, 6, 1.25, {0.25, 0.25, 1.75, 1.75}},
        {"L-shape in, clockwise",
         Polygon(Reversed(lShape)),
         -0.25,
         6,
         1.25,
         {0.25, 0.25, 1.75, 1.75}},
        {"rounded rectangle out", RoundedRect(), 1, 8, 80 + 4 * Pi, {-1, -1, 11, 7}},
        {"rounded rectangle in past its corners", RoundedRect(), -2, 4, 12, {2, 2, 8, 4}},
        {"thin rectangle comes out reversed",
         Polygon(Rect(0, 0, 10, 1)),
         -0.6,
         4,
         8.8 * 0.2,
         {0.6, 0.4, 9.4, 0.6}},
        {"circle in",
         Ring({Circle(1, 2, 5)}),
         -4.99,
         1,
         Pi * 0.01 * 0.01,
         {1 - 0.01, 2 - 0.01, 1 + 0.01, 2 + 0.01}},
    };
    for (Case& c : cases) {
        // Polygon returns null when SetPolygon refuses its points, so this has to stop the test
        // before the region is used.
        ASSERT_NE(c.region, nullptr) << c.name;
        auto result = c.region->Offset(c.distance);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->GetSegmentCount(), c.segments) << c.name;
        EXPECT_NEAR(result->GetArea(), c.area, 1e-9) << c.name;
        Extent e = ExtentOf(*result);
        EXPECT_NEAR(e.left, c.extent.left, 1e-9) << c.name;
        EXPECT_NEAR(e.bottom, c.extent.bottom, 1e-9) << c.name;
        EXPECT_NEAR(e.right, c.extent.right, 1e-9) << c.name;
        EXPECT_NEAR(e.top, c.extent.top, 1e-9) << c.name;
    }
}

TEST(GeomRegionOffset, ZeroDistanceCopiesAndInputStaysUnchanged) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    auto copy = square->Offset(0);
    ASSERT_NE(copy, nullptr);
    // Guards the indexing below: a copy with fewer segments must not be read up to index 3.
    ASSERT_EQ(copy->GetSegmentCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(copy->GetSegment(i).line.data.x1, square->GetSegment(i).line.data.x1);
        EXPECT_EQ(copy->GetSegment(i).line.data.y2, square->GetSegment(i).line.data.y2);
    }
    auto grown = square->Offset(3);
    ASSERT_NE(grown, nullptr);
    // Growing by 3 gives a 16 by 16 square, so an offset done in place would show 256 here instead
    // of 100.
    EXPECT_NEAR(square->GetArea(), 100, 1e-12);
}

TEST(GeomRegionOffset, TriangleInwardShrinksAboutItsIncentre) {
    auto triangle = Polygon({{0, 0}, {10, 0}, {0, 10}});
    // For a right triangle this is (leg + leg - hypotenuse) / 2, here about 2.929.
    double inradius = (10 + 10 - std::sqrt(200.0)) / 2;
    auto inner = triangle->Offset(-1);
    ASSERT_NE(inner, nullptr);
    // Every side moves in by 1, so the result is a similar triangle: 1.929 / 2.929 is about 0.659,
    // and the area falls with its square from 50 to about 21.69.
    double scale = (inradius - 1) / inradius;
    EXPECT_NEAR(inner->GetArea(), 50 * scale * scale, 1e-9);
    // Past the incentre every side turns over: no ring is left.
    EXPECT_EQ(triangle->Offset(-10), nullptr);
}

// The arc grows to radius 2 about the same centre while the diameter moves down to y = -1, so they
// meet at x = +-sqrt(4 - 1).
TEST(GeomRegionOffset, HalfDiscKeepsTwoSegments) {
    auto result = HalfDisc(1)->Offset(1);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetSegmentCount(), 2);
    const GeomRegionSegment& arc = result->GetSegment(0);
    const GeomRegionSegment& line = result->GetSegment(1);
    ASSERT_EQ(arc.kind, GeomRegionSegment::Arc);
    ASSERT_EQ(line.kind, GeomRegionSegment::Line);
    EXPECT_NEAR(arc.arc.data.radius, 2, 1e-12);
    EXPECT_NEAR(arc.arc.data.cx, 0, 1e-12);
    EXPECT_NEAR(arc.arc.data.cy, 0, 1e-12);
    EXPECT_NEAR(line.line.data.y1, -1, 1e-12);
    EXPECT_NEAR(line.line.data.y2, -1, 1e-12);
    // The absolute value leaves open which end comes first; the zero sum below then puts the two
    // ends on opposite sides.
    EXPECT_NEAR(std::fabs(line.line.data.x1), std::sqrt(3.0), 1e-12);
    EXPECT_NEAR(line.line.data.x1 + line.line.data.x2, 0, 1e-12);
}

TEST(GeomRegionOffset, LensGrowsBothArcs) {
    // Two arcs of radius 2 through (0, +-1), bulging to opposite sides.
    double c = std::sqrt(3.0);
    // Half the angle each arc spans, pi/6. The first arc starts at -a + 2pi to keep its start
    // angle positive, and so runs across angle 0.
    double a = std::atan2(1.0, c);
    auto lens = Ring({Arc(-c, 0, 2, -a + 2 * Pi, a), Arc(c, 0, 2, Pi - a, Pi + a)});
    auto grown = lens->Offset(0.5);
    ASSERT_NE(grown, nullptr);
    ASSERT_EQ(grown->GetSegmentCount(), 2);
    EXPECT_NEAR(grown->GetSegment(0).arc.data.radius, 2.5, 1e-9);
    EXPECT_NEAR(grown->GetSegment(1).arc.data.radius, 2.5, 1e-9);
    EXPECT_GT(grown->GetArea(), lens->GetArea());
}

// Each row must give a null result, not a partial region. The circle marks the limit: 5 - 5 leaves
// radius 0 and fails, while the 0.01 left in TableOfOffsets still counts as a circle.
TEST(GeomRegionOffset, Failures) {
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
        double distance;
    };
    Case cases[] = {
        {"circle shrinking to nothing", Ring({Circle(0, 0, 5)}), -5},
        {"lone arc", Ring({Arc(0, 0, 1, 0, Pi)}), 1},
        {"thin rectangle: short sides turn over, long sides are parallel",
         Polygon(Rect(0, 0, 10, 1)), -0.8},
        {"half disc shrinking below its radius", HalfDisc(1), -1},
        {"two lines", Ring({Line(0, 0, 1, 0), Line(1, 0, 0, 0)}), 1},
        // A zero-length line has no direction to move along.
        {"zero-length line",
         Ring({Line(0, 0, 10, 0), Line(10, 0, 10, 0), Line(10, 0, 0, 10), Line(0, 10, 0, 0)}), 1},
        {"empty", std::make_unique<CGeomRegion>(), 1},
    };
    for (Case& c : cases)
        EXPECT_EQ(c.region->Offset(c.distance), nullptr) << c.name;
}
