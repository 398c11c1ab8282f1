// Closed region: construction from point lists, tidying, box, placement, and the measures the
// takeoff relies on (area, centroid, perimeter, orientation, containment), including a property
// test against an independent shoelace sum and winding count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GeomRegionTestSupport.h"
#include "geometry/CGeomRegion.h"

using namespace region_test;

namespace {

int LineCount(const CGeomRegion& region) {
    int lines = 0;
    for (int i = 0; i < region.GetSegmentCount(); ++i)
        lines += region.GetSegment(i).kind == GeomRegionSegment::Line ? 1 : 0;
    return lines;
}

// The ring must close: each segment's ring end meets the next one's ring start.
void ExpectClosedRing(const CGeomRegion& region) {
    int n = region.GetSegmentCount();
    for (int i = 0; i < n; ++i) {
        const GeomRegionSegment& a = region.GetSegment(i);
        const GeomRegionSegment& b = region.GetSegment((i + 1) % n);
        GeomPoint endA = a.chainFlag ? GeomPoint{a.line.data.x1, a.line.data.y1}
                                     : GeomPoint{a.line.data.x2, a.line.data.y2};
        GeomPoint startB = b.chainFlag ? GeomPoint{b.line.data.x2, b.line.data.y2}
                                       : GeomPoint{b.line.data.x1, b.line.data.y1};
        EXPECT_NEAR(endA.x, startB.x, GeomPointTolerance) << "segment " << i;
        EXPECT_NEAR(endA.y, startB.y, GeomPointTolerance) << "segment " << i;
    }
}

} // namespace

TEST(CGeomRegionConstruction, SetPolygonTidiesTheRing) {
    struct Case {
        const char* name;
        std::vector<GeomPoint> points;
        int result;
        int lines;
    };
    const Case cases[] = {
        {"square", Rect(0, 0, 10, 10), 1, 4},
        {"repeated first point counts as closed",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1e-5}},
         1,
         4},
        {"short closing line merges into its collinear neighbour",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 1e-4}},
         1,
         4},
        {"collinear points on a side merge", {{0, 0}, {5, 0}, {10, 0}, {10, 4}, {0, 4}}, 1, 4},
        {"a short edge between two lines is removed",
         {{0, 0}, {10, 0}, {10, 5}, {10, 5.00001}, {0, 5}},
         1,
         4},
        {"two points", {{0, 0}, {1, 1}}, 0, 0},
        {"folding back onto itself", {{0, 0}, {5, 5}, {0, 0}}, 0, 0},
        {"all points collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        CGeomRegion region;
        EXPECT_EQ(region.SetPolygon(static_cast<int>(c.points.size()), c.points.data()), c.result)
            << c.name;
        if (c.result == 1) {
            EXPECT_EQ(LineCount(region), c.lines) << c.name;
            ExpectClosedRing(region);
        }
    }
}

TEST(CGeomRegionConstruction, ChainFlagsFollowTheRing) {
    // The second line is stored against the ring direction.
    auto region = Ring({Line(0, 0, 10, 0), Line(10, 10, 10, 0), Line(10, 10, 0, 0)});
    EXPECT_EQ(region->GetSegment(0).chainFlag, 0);
    EXPECT_EQ(region->GetSegment(1).chainFlag, 1);
    EXPECT_EQ(region->GetSegment(2).chainFlag, 0);

    // A clockwise-passed arc flags itself.
    auto arcRing = Ring({Arc(0, 0, 1, 0, Pi / 2, 1), Line(1, 0, 0, 0), Line(0, 0, 0, 1)});
    EXPECT_EQ(arcRing->GetSegment(0).chainFlag, 1);
}

TEST(CGeomRegionConstruction, SegmentEndsOfEachKind) {
    GeomPoint start{7, 7}, end{7, 7};
    EXPECT_EQ(CGeomRegion::GetSegmentEnds(Arc(1, 1, 2, 0, Pi / 2), &start, &end), 1);
    EXPECT_NEAR(start.x, 3, 1e-12);
    EXPECT_NEAR(start.y, 1, 1e-12);
    EXPECT_NEAR(end.x, 1, 1e-12);
    EXPECT_NEAR(end.y, 3, 1e-12);

    start = end = {7, 7};
    EXPECT_EQ(CGeomRegion::GetSegmentEnds(Circle(0, 0, 1), &start, &end), 0);
    EXPECT_EQ(start.x, 7);
    EXPECT_EQ(end.y, 7);

    auto region = Polygon(Rect(0, 0, 1, 1));
    EXPECT_EQ(region->GetSegmentEnds(4, &start, &end), 0);
    EXPECT_EQ(region->GetSegmentEnds(-1, &start, &end), 0);
}

TEST(CGeomRegionConstruction, ExtentIncludesArcAxisPoints) {
    auto region = Ring({Arc(0, 0, 1, Pi / 4, 3 * Pi / 4),
                        Line(-std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5), std::sqrt(0.5))});
    Extent e = ExtentOf(*region);
    EXPECT_NEAR(e.top, 1.0, 1e-12);
    EXPECT_NEAR(e.bottom, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(e.left, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(e.right, std::sqrt(0.5), 1e-12);

    // An arc across angle 0 reaches the positive x axis.
    auto across = Ring({Arc(0, 0, 2, 3 * Pi / 2, Pi / 2), Line(0, 2, 0, -2)});
    EXPECT_NEAR(ExtentOf(*across).right, 2.0, 1e-12);

    CGeomRegion empty;
    double l = 5, b = 5, r = 5, t = 5;
    EXPECT_EQ(empty.GetExtent(&l, &b, &r, &t), 0);
    EXPECT_EQ(l, 5);
}

TEST(CGeomRegionConstruction, TransformKeepsMeasuresUnderSimilarity) {
    auto region = HalfDisc(1);
    ElementTransform t;
    GeomMakeTransform({0, 0}, Pi / 3, 2, 2, 0, {5, -3}, &t);
    ASSERT_EQ(region->Transform(t), 1);
    EXPECT_NEAR(region->GetArea(), 4 * Pi / 2, 1e-9);
    double x = 0, y = 0;
    ASSERT_EQ(region->GetCentroid(&x, &y), 1);
    double d = 2 * 4 / (3 * Pi);
    EXPECT_NEAR(x, 5 + d * std::cos(Pi / 3 + Pi / 2), 1e-9);
    EXPECT_NEAR(y, -3 + d * std::sin(Pi / 3 + Pi / 2), 1e-9);

    // Under a mirror the arc still runs counter-clockwise over the mirrored half disc.
    auto mirrored = HalfDisc(1);
    ElementTransform m;
    GeomMakeTransform({0, 0}, 0, 1, 1, 1, {0, 0}, &m);
    ASSERT_EQ(mirrored->Transform(m), 1);
    const GeomArcData& arc = mirrored->GetSegment(0).arc.data;
    EXPECT_NEAR(arc.start, Pi, 1e-12);
    EXPECT_NEAR(arc.end, 0, 1e-12);
    EXPECT_EQ(mirrored->ContainsPoint(0, -0.5), 1);
    EXPECT_EQ(mirrored->ContainsPoint(0, 0.5), 0);
}

TEST(CGeomRegionConstruction, TransformRefusesToMakeArcsElliptic) {
    ElementTransform stretch;
    GeomMakeTransform({0, 0}, 0, 2, 1, 0, {0, 0}, &stretch);
    EXPECT_EQ(HalfDisc(1)->Transform(stretch), 0);
    EXPECT_EQ(Ring({Circle(0, 0, 1)})->Transform(stretch), 0);
    // Lines alone may be stretched.
    auto square = Polygon(Rect(0, 0, 1, 1));
    ASSERT_EQ(square->Transform(stretch), 1);
    EXPECT_NEAR(square->GetArea(), 2.0, 1e-12);
}

TEST(CGeomRegionConstruction, MatchEndPoints) {
    GeomPoint out[4];
    int count = -1;
    // Mode 0: the closest pair within 0.001 wins and gives its first curve's point.
    EXPECT_EQ(
        CGeomRegion::MatchEndPoints(0, {0, 0}, {5, 0}, {5.0005, 0}, {0.0002, 0}, &count, 1, out),
        1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(CGeomRegion::MatchEndPoints(0, {0, 0}, {5, 0}, {6, 0}, {7, 0}, &count, 1, out), 0);
    EXPECT_EQ(count, 0);
    // Mode 1: every pair within GeomPointTolerance, up to the capacity.
    EXPECT_EQ(CGeomRegion::MatchEndPoints(1, {0, 0}, {5, 0}, {5, 0}, {0, 0.00001}, &count, 4, out),
              1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0].x, 0);
    EXPECT_EQ(out[1].x, 5);
    CGeomRegion::MatchEndPoints(1, {0, 0}, {5, 0}, {5, 0}, {0, 0.00001}, &count, 1, out);
    EXPECT_EQ(count, 1);
}

TEST(CGeomRegionMeasures, TableOfShapes) {
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
        double area;
        double perimeter;
        double cx;
        double cy;
        int clockwise;
    };
    const double halfDiscY = 4.0 / (3.0 * Pi);
    Case cases[] = {
        {"square ccw", Polygon(Rect(0, 0, 10, 10)), 100, 40, 5, 5, 0},
        {"square cw", Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 100, 40, 5, 5, 1},
        {"L-shape", Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), 3, 8, 2.5 / 3,
         2.5 / 3, 0},
        {"U-shape (mean in the notch)",
         Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), 7, 16, 1.5,
         1.357142857142857, 0},
        {"half disc", HalfDisc(1), Pi / 2, Pi + 2, 0, halfDiscY, 0},
        {"half disc passed clockwise", Ring({Line(1, 0, -1, 0), Arc(0, 0, 1, 0, Pi, 1)}), Pi / 2,
         Pi + 2, 0, halfDiscY, 1},
        {"circle", Ring({Circle(3, 4, 2)}), 4 * Pi, 4 * Pi, 3, 4, 1},
        // Lines and an arc: a square 2 x 2 with a half disc of radius 1 on its top.
        {"arch",
         Ring({Line(-1, -2, 1, -2), Line(1, -2, 1, 0), Arc(0, 0, 1, 0, Pi), Line(-1, 0, -1, -2)}),
         4 + Pi / 2, 6 + Pi, 0, (4 * -1 + Pi / 2 * halfDiscY) / (4 + Pi / 2), 0},
        // Lines and an arc cut into the square: the lower half disc taken out of its top,
        // the arc passed clockwise.
        {"notch",
         Ring(
             {Line(-1, -2, 1, -2), Line(1, -2, 1, 0), Arc(0, 0, 1, Pi, 0, 1), Line(-1, 0, -1, -2)}),
         4 - Pi / 2, 6 + Pi, 0, (4 * -1 + Pi / 2 * halfDiscY) / (4 - Pi / 2), 0},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.region, nullptr) << c.name;
        EXPECT_NEAR(c.region->GetArea(), c.area, 1e-12) << c.name;
        EXPECT_NEAR(c.region->GetPerimeter(), c.perimeter, 1e-12) << c.name;
        double x = 0, y = 0;
        EXPECT_EQ(c.region->GetCentroid(&x, &y), 1) << c.name;
        EXPECT_NEAR(x, c.cx, 1e-12) << c.name;
        EXPECT_NEAR(y, c.cy, 1e-12) << c.name;
        EXPECT_EQ(c.region->IsClockwise(), c.clockwise) << c.name;
    }
}

TEST(CGeomRegionMeasures, LensAndCrescent) {
    // Lens: two arcs through (0, +-1) bulging to opposite sides, each a half disc of radius 1.
    auto lens = Ring({Arc(0, 0, 1, 3 * Pi / 2, Pi / 2), Arc(0, 0, 1, Pi / 2, 3 * Pi / 2)});
    EXPECT_NEAR(lens->GetArea(), Pi, 1e-12);
    double x = 9, y = 9;
    ASSERT_EQ(lens->GetCentroid(&x, &y), 1);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);

    // Crescent: a half disc of radius 2 less a circular segment of a larger circle through the
    // same chord, both bulging to the right.
    GeomArcData outer{0, 0, 2, 3 * Pi / 2, Pi / 2};
    double half = std::asin(2.0 / 4.0);
    GeomArcData inner{-std::sqrt(12.0), 0, 4, -half + 2 * Pi, half};
    auto crescent = Ring({Arc(outer.cx, outer.cy, outer.radius, outer.start, outer.end),
                          Arc(inner.cx, inner.cy, inner.radius, inner.start, inner.end, 1)});
    GeomPoint c1{}, c2{};
    double a1 = 0, a2 = 0;
    ASSERT_EQ(CGeomRegion::GetCircularSegment(outer, &c1, &a1), 1);
    ASSERT_EQ(CGeomRegion::GetCircularSegment(inner, &c2, &a2), 1);
    EXPECT_NEAR(a1, 2 * Pi, 1e-12);
    EXPECT_NEAR(crescent->GetArea(), a1 - a2, 1e-12);
    ASSERT_EQ(crescent->GetCentroid(&x, &y), 1);
    EXPECT_NEAR(x, (a1 * c1.x - a2 * c2.x) / (a1 - a2), 1e-12);
    EXPECT_NEAR(y, 0, 1e-12);
}

// Centroids are reported to the last digit: each triangle's centroid is E + (M - E) / 3 and
// every weighted merge is C + (c - C) * a / A', multiplied before it divides. The expected values
// follow those rules step by step; shortcuts such as (M - E) * (1 / 3) or (c - C) * (a / A')
// change the last digits.
TEST(CGeomRegionMeasures, CentroidToTheLastDigit) {
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
        double x;
        double y;
    };
    const Case cases[] = {
        {"quadrilateral",
         Polygon({{12.514, 1.311}, {7.399, 12.078}, {0.263, 16.749}, {4.759, 10.885}}),
         6.6867045817077075, 10.028543901254025},
        {"kite", Polygon({{2.719, 4.34}, {17.577, 1.949}, {8.892, 18.712}, {7.899, 16.018}}),
         9.7630106430765036, 8.2847096434411398},
        {"lens of two arcs", Ring({Arc(0, 0, 2, -Pi / 4, Pi / 4), Arc(2.9, 0, 1.5, 2.5, 3.7)}),
         1.6320627406714665, 0.01167114782674057},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.region, nullptr) << c.name;
        double x = 0, y = 0;
        ASSERT_EQ(c.region->GetCentroid(&x, &y), 1) << c.name;
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

// Operations that cannot compute a centroid say so and leave the outputs alone.
TEST(CGeomRegionMeasures, CentroidFailuresLeaveOutputsUntouched) {
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
    };
    Case cases[] = {
        {"empty", std::make_unique<CGeomRegion>()},
        {"lone arc", Ring({Arc(0, 0, 1, 0, Pi)})},
        {"circle among lines", Ring({Line(0, 0, 1, 0), Circle(5, 5, 1), Line(1, 0, 0, 0)})},
        {"two identical arcs (no area)", Ring({Arc(0, 0, 1, 0, Pi), Arc(0, 0, 1, 0, Pi)})},
        {"arc of zero sweep and a line", Ring({Arc(0, 0, 1, 1, 1), Line(1, 0, 2, 0)})},
    };
    for (Case& c : cases) {
        double x = 123, y = 456;
        EXPECT_EQ(c.region->GetCentroid(&x, &y), 0) << c.name;
        EXPECT_EQ(x, 123) << c.name;
        EXPECT_EQ(y, 456) << c.name;
        EXPECT_EQ(c.region->GetArea(), 0.0) << c.name;
    }

    GeomPoint centroid{1, 2};
    double area = 3;
    EXPECT_EQ(CGeomRegion::GetCircularSegment({0, 0, 0, 0, Pi}, &centroid, &area), 0);
    EXPECT_EQ(CGeomRegion::GetCircularSegment({0, 0, 1, 0.5, 0.5}, &centroid, &area), 0);
    EXPECT_EQ(area, 3);
    EXPECT_EQ(centroid.x, 1);
}

TEST(CGeomRegionMeasures, EmptyRegionAnswers) {
    CGeomRegion empty;
    EXPECT_EQ(empty.GetArea(), 0.0);
    EXPECT_EQ(empty.GetPerimeter(), 0.0);
    EXPECT_EQ(empty.ContainsPoint(0, 0), 0);
    EXPECT_EQ(empty.IsClockwise(), 1);
}

TEST(CGeomRegionContainment, PointsOfTheSquare) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    struct Case {
        double x;
        double y;
        int inside;
    };
    const Case cases[] = {
        {5, 5, 1},    {5, 0, 1},  {10, 5, 1},   {0.001, 9.999, 1},
        {10.1, 5, 0}, {-3, 5, 0}, {5, 10.5, 0}, {0, 0, 0}, // both test lines run along an edge
    };
    for (const Case& c : cases)
        EXPECT_EQ(square->ContainsPoint(c.x, c.y), c.inside) << c.x << ", " << c.y;
}

TEST(CGeomRegionContainment, PointsOfCurvedAndConcaveRegions) {
    auto disc = HalfDisc(2);
    EXPECT_EQ(disc->ContainsPoint(0, 1.9), 1);
    EXPECT_EQ(disc->ContainsPoint(1.5, 1.5), 0);
    EXPECT_EQ(disc->ContainsPoint(0, -0.1), 0);

    auto u = Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
    EXPECT_EQ(u->ContainsPoint(1.5, 2), 0);
    EXPECT_EQ(u->ContainsPoint(1.5, 0.5), 1);
    EXPECT_EQ(u->ContainsPoint(0.5, 2.5), 1);
}

TEST(CGeomRegionContainment, RegionInsideRegion) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    EXPECT_EQ(square->ContainsRegion(*Polygon(Rect(2, 2, 8, 8))), 1);
    EXPECT_EQ(square->ContainsRegion(*Polygon(Rect(5, 2, 10, 8))), 0); // touches the edge
    EXPECT_EQ(square->ContainsRegion(*Polygon(Rect(5, 2, 12, 8))), 0);
    EXPECT_EQ(square->ContainsRegion(*HalfDisc(2)), 0);
    EXPECT_EQ(Polygon(Rect(-3, -3, 3, 3))->ContainsRegion(*HalfDisc(2)), 1);
    // An arc bulging through the edge touches it.
    EXPECT_EQ(Polygon(Rect(-3, -1, 3, 1.5))->ContainsRegion(*HalfDisc(2)), 0);
}

TEST(CGeomRegionContainment, SegmentTouchesBoundary) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        GeomRegionSegment segment;
        int touches;
    };
    const Case cases[] = {
        {"line across an edge", Line(5, 5, 15, 5), 1},
        {"line inside", Line(2, 2, 8, 8), 0},
        {"arc across an edge", Arc(10, 5, 1, 0, Pi), 1},
        {"arc with its ends on an edge", Arc(10, 5, 1, Pi / 2, 3 * Pi / 2), 1},
        {"arc inside", Arc(5, 5, 1, 0, Pi), 0},
        {"arc ending on an edge", Arc(5, 5, 5, 0, Pi / 4), 1},
        {"circle is not tested", Circle(10, 5, 1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(square->SegmentTouchesBoundary(c.segment), c.touches) << c.name;
    // Arc against arc: the half disc's arc against arcs of other circles.
    auto disc = HalfDisc(2);
    EXPECT_EQ(disc->SegmentTouchesBoundary(Arc(2, 0, 1, Pi / 2, 0.9 * Pi)), 1);
    EXPECT_EQ(disc->SegmentTouchesBoundary(Arc(2, 0, 1, Pi, 3 * Pi / 2)), 1); // meets the line
    EXPECT_EQ(disc->SegmentTouchesBoundary(Arc(0, 0.5, 0.5, 0, Pi)), 0);
}

// Arc angles read from a damaged drawing may lie many turns away or not be numbers at all; the
// sweep test must still end, whether the arc is the tested segment or one of the boundary's.
TEST(CGeomRegionContainment, ArcAnglesFarOutOrNotFiniteEnd) {
    const double inf = std::numeric_limits<double>::infinity();
    auto square = Polygon(Rect(0, 0, 10, 10));
    const double far[][2] = {{-1e17, 1}, {1e17, 1}, {1, 1e300}, {inf, 1}, {-inf, 1}, {0, inf}};
    for (const auto& angles : far) {
        const GeomRegionSegment arc = Arc(10, 5, 1, angles[0], angles[1]);
        const int touches = square->SegmentTouchesBoundary(arc);
        EXPECT_TRUE(touches == 0 || touches == 1) << angles[0] << " " << angles[1];
        auto ring = Ring({Line(10, 4, 10, 6), arc});
        const int crossed = ring->SegmentTouchesBoundary(Line(5, 5, 15, 5));
        EXPECT_TRUE(crossed == 0 || crossed == 1) << angles[0] << " " << angles[1];
    }
    // The ordinary sweep is unchanged: an arc across the edge touches it.
    EXPECT_EQ(square->SegmentTouchesBoundary(Arc(10, 5, 1, Pi / 2, 3 * Pi / 2)), 1);
}

// ---------------------------------------------------------------------------------------------
// Property test: random simple polygons, with and without a hole (joined to the outer ring by a
// slit travelled both ways), against an independent shoelace sum and winding count.

namespace {

struct TestRing {
    std::vector<GeomPoint> points;
    double area; // by the shoelace sums of its parts
};

double Shoelace(const std::vector<GeomPoint>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const GeomPoint& a = p[i];
        const GeomPoint& b = p[(i + 1) % p.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// Star-shaped about the origin, counter-clockwise, first vertex on the positive x axis.
std::vector<GeomPoint> StarPolygon(std::mt19937& rng, int n, double rMin, double rMax) {
    std::uniform_real_distribution<double> angle(0.0, 2 * Pi);
    std::uniform_real_distribution<double> radius(rMin, rMax);
    std::vector<double> angles{0.0};
    for (int i = 1; i < n; ++i)
        angles.push_back(angle(rng));
    std::sort(angles.begin(), angles.end());
    std::vector<GeomPoint> p;
    for (double a : angles) {
        double r = radius(rng);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

TestRing RandomRing(std::mt19937& rng, bool withHole) {
    std::uniform_int_distribution<int> count(3, 40);
    std::vector<GeomPoint> outer = StarPolygon(rng, count(rng), 6, 10);
    if (!withHole)
        return {outer, std::fabs(Shoelace(outer))};
    std::vector<GeomPoint> hole = StarPolygon(rng, count(rng), 1, 4);
    // Outer ring, back to its first vertex, along the slit to the hole, around the hole the
    // other way, and back along the slit.
    std::vector<GeomPoint> ring = outer;
    ring.push_back(outer[0]);
    ring.push_back(hole[0]);
    for (size_t i = hole.size() - 1; i >= 1; --i)
        ring.push_back(hole[i]);
    ring.push_back(hole[0]);
    return {ring, std::fabs(Shoelace(outer)) - std::fabs(Shoelace(hole))};
}

// Winding number of the closed polygon about p (crossings of the rightward horizontal ray).
int Winding(const std::vector<GeomPoint>& poly, GeomPoint p) {
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const GeomPoint& a = poly[i];
        const GeomPoint& b = poly[(i + 1) % poly.size()];
        double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        if (a.y <= p.y && b.y > p.y && side > 0)
            ++w;
        else if (a.y > p.y && b.y <= p.y && side < 0)
            --w;
    }
    return w;
}

double DistanceToBoundary(const std::vector<GeomPoint>& poly, GeomPoint p) {
    double best = 1e300;
    for (size_t i = 0; i < poly.size(); ++i) {
        const GeomPoint& a = poly[i];
        const GeomPoint& b = poly[(i + 1) % poly.size()];
        double dx = b.x - a.x, dy = b.y - a.y;
        double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy));
    }
    return best;
}

} // namespace

TEST(CGeomRegionProperty, AreaAndContainmentAgreeWithIndependentSums) {
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> coordinate(-11, 11);
    for (int trial = 0; trial < 60; ++trial) {
        bool withHole = trial % 2 == 1;
        TestRing ring = RandomRing(rng, withHole);
        CGeomRegion region;
        ASSERT_EQ(region.SetPolygon(static_cast<int>(ring.points.size()), ring.points.data()), 1)
            << "trial " << trial;
        EXPECT_NEAR(region.GetArea(), ring.area, 1e-9 * ring.area) << "trial " << trial;

        // The orientation of the ring decides nothing: the reversed ring measures the same.
        std::vector<GeomPoint> reversed(ring.points.rbegin(), ring.points.rend());
        CGeomRegion backwards;
        ASSERT_EQ(backwards.SetPolygon(static_cast<int>(reversed.size()), reversed.data()), 1);
        EXPECT_NEAR(backwards.GetArea(), ring.area, 1e-9 * ring.area) << "trial " << trial;
        EXPECT_NE(backwards.IsClockwise(), region.IsClockwise()) << "trial " << trial;

        for (int k = 0; k < 40; ++k) {
            GeomPoint p{coordinate(rng), coordinate(rng)};
            if (DistanceToBoundary(ring.points, p) < 0.01)
                continue;
            int expected = Winding(ring.points, p) != 0 ? 1 : 0;
            EXPECT_EQ(region.ContainsPoint(p.x, p.y), expected)
                << "trial " << trial << " point " << p.x << ", " << p.y;
        }
    }
}
