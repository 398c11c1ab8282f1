// Self-crossing rings: the crossing test with its end-point slack, the cut into pieces, the
// outer contour and the split into loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeomRegionTestSupport.h"
#include "geometry/CGeomRegion.h"

using namespace region_test;

namespace {

std::unique_ptr<CGeomRegion> FigureEight() {
    return Polygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}});
}

// A square whose top side has a spike going down to the bottom side and poking through it by
// depth.
std::unique_ptr<CGeomRegion> Spike(double depth) {
    return Polygon({{0, 0}, {10, 0}, {10, 10}, {6, 10}, {5, -depth}, {4, 10}, {0, 10}});
}

} // namespace

TEST(GeomRegionLoops, SelfCrossingTest) {
    struct Case {
        const char* name;
        std::unique_ptr<CGeomRegion> region;
        int crossing;
    };
    Case cases[] = {
        {"square", Polygon(Rect(0, 0, 10, 10)), 0},
        {"concave U", Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}), 0},
        {"half disc", HalfDisc(2), 0},
        {"figure eight", FigureEight(), 1},
        // The crossing lies about 0.004 from the spike's tip: within the end slack.
        {"spike 0.004 through", Spike(0.004), 0},
        {"spike 0.006 through", Spike(0.006), 1},
        {"line back across the arc",
         Ring({Line(-2, 0, 2, 0), Line(2, 0, 2, 3), Arc(0, 3, 2, 0, Pi), Line(-2, 3, 1, 6),
               Line(1, 6, -2, 0)}),
         1},
    };
    for (Case& c : cases) {
        ASSERT_NE(c.region, nullptr) << c.name;
        EXPECT_EQ(c.region->IsSelfIntersecting(), c.crossing) << c.name;
    }
}

TEST(GeomRegionLoops, SplitAtCrossingsCutsTheCrossedSegments) {
    std::vector<int32_t> indices{99};
    std::vector<GeomRegionSegment> pieces;
    EXPECT_EQ(Polygon(Rect(0, 0, 1, 1))->SplitAtCrossings(&indices, &pieces), 0);
    EXPECT_EQ(indices, std::vector<int32_t>{99});

    ASSERT_EQ(FigureEight()->SplitAtCrossings(&indices, &pieces), 1);
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 0, 1, 2, 2, 3}));
    ASSERT_EQ(pieces.size(), 6u);
    // Pieces run in ring direction and meet at the crossing.
    EXPECT_NEAR(pieces[0].line.data.x2, 5, 1e-12);
    EXPECT_NEAR(pieces[1].line.data.x1, 5, 1e-12);
    EXPECT_NEAR(pieces[1].line.data.x2, 10, 1e-12);
    EXPECT_NEAR(pieces[3].line.data.x1, 10, 1e-12);
    EXPECT_NEAR(pieces[3].line.data.y2, 5, 1e-12);
}

TEST(GeomRegionLoops, ArcsAreCutInRingOrder) {
    // A clockwise ring over an arc passed clockwise; the last line crosses the arc.
    auto region = Ring({Line(4, 0, 0, 0), Line(0, 0, 0, 2), Arc(2, 2, 2, 0, Pi, 1),
                        Line(4, 2, 1, 5), Line(1, 5, 4, 0)});
    ASSERT_EQ(region->IsSelfIntersecting(), 1);
    std::vector<int32_t> indices;
    std::vector<GeomRegionSegment> pieces;
    ASSERT_EQ(region->SplitAtCrossings(&indices, &pieces), 1);
    std::vector<GeomRegionSegment> arcPieces;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (indices[i] == 2)
            arcPieces.push_back(pieces[i]);
    ASSERT_EQ(arcPieces.size(), 2u);
    // The ring enters the arc at angle pi and leaves it at 0: the piece at pi comes first.
    EXPECT_NEAR(arcPieces[0].arc.data.end, Pi, 1e-12);
    EXPECT_NEAR(arcPieces[1].arc.data.start, 0, 1e-12);
    EXPECT_NEAR(arcPieces[0].arc.data.start, arcPieces[1].arc.data.end, 1e-12);
    EXPECT_EQ(arcPieces[0].arc.reversed, 1);
    EXPECT_EQ(arcPieces[1].chainFlag, 1);
}

TEST(GeomRegionLoops, FigureEightSplitsIntoTwoTriangles) {
    std::vector<std::unique_ptr<CGeomRegion>> loops;
    ASSERT_EQ(FigureEight()->SplitLoops(&loops), 1);
    ASSERT_EQ(loops.size(), 2u);
    for (const auto& loop : loops) {
        EXPECT_EQ(loop->GetSegmentCount(), 3);
        EXPECT_NEAR(loop->GetArea(), 25, 1e-12);
        EXPECT_EQ(loop->IsSelfIntersecting(), 0);
    }
    double x = 0, y = 0;
    ASSERT_EQ(loops[0]->GetCentroid(&x, &y), 1);
    EXPECT_NEAR(x, 5.0 / 3, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);

    loops.push_back(nullptr);
    EXPECT_EQ(Polygon(Rect(0, 0, 1, 1))->SplitLoops(&loops), 0);
    EXPECT_TRUE(loops.empty());
}

TEST(GeomRegionLoops, SmallLoopAtACorner) {
    // A square whose left side overshoots the top and comes back round a unit square.
    auto region = Polygon({{0, 0}, {10, 0}, {10, 10}, {-1, 10}, {-1, 11}, {0, 11}});
    ASSERT_EQ(region->IsSelfIntersecting(), 1);
    std::vector<std::unique_ptr<CGeomRegion>> loops;
    ASSERT_EQ(region->SplitLoops(&loops), 1);
    ASSERT_EQ(loops.size(), 2u);
    std::vector<double> areas{loops[0]->GetArea(), loops[1]->GetArea()};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 1, 1e-12);
    EXPECT_NEAR(areas[1], 100, 1e-12);
}

TEST(GeomRegionLoops, OuterContour) {
    EXPECT_EQ(Polygon(Rect(0, 0, 10, 10))->OuterContour(), nullptr);
    auto eight = FigureEight();
    auto contour = eight->OuterContour();
    ASSERT_NE(contour, nullptr);
    EXPECT_EQ(contour->GetSegmentCount(), 6);
    EXPECT_NEAR(contour->GetPerimeter(), eight->GetPerimeter(), 1e-12);
}

TEST(GeomRegionLoops, LabelLoopsSplitsAtALineTravelledTwice) {
    std::vector<GeomRegionSegment> walk{Line(0, 0, 1, 0), Line(1, 0, 1, 1), Line(1, 1, 2, 1),
                                        Line(1, 1, 1, 0), Line(1, 0, 0, 0)};
    std::vector<int32_t> labels;
    EXPECT_EQ(CGeomRegion::LabelLoops(&labels, walk), 1);
    // The first line comes back as the last, so the first loop jumps from it to the end. The
    // second line comes back as the fourth: the next loop jumps past that pass, and the stretch
    // between the two passes is a loop of its own.
    EXPECT_EQ(labels, (std::vector<int32_t>{1, 2, 3, 3, 2}));

    std::vector<GeomRegionSegment> arcs{Arc(0, 0, 1, 0, Pi), Arc(0, 0, 1, 0, Pi)};
    EXPECT_EQ(CGeomRegion::LabelLoops(&labels, arcs), 1);
    EXPECT_EQ(labels, (std::vector<int32_t>{1, 1}));
}
