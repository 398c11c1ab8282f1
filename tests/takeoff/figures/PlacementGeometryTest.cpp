// The plane pieces of the placement check: a source within its host, its boundary allowed to
// run along the host's; two sources overlapping, a shared edge or corner no overlap.
#include "figures/mdlCommonPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs PolygonWithin and PolygonsOverlap over tables of named shapes and reports a failing case by
// its name. Polygons are parallel lists of x and y whose first corner is not repeated at the end.
// Each overlap case runs in both orders, since the answer must not depend on which polygon comes
// first.
struct Poly {
    std::vector<double> xs, ys;
};

// Corners run from (x1, y1) along the x direction first. The cases pass the smaller value first,
// which keeps the direction the same for each rectangle.
Poly Rect(double x1, double y1, double x2, double y2) {
    return {{x1, x2, x2, x1}, {y1, y1, y2, y2}};
}

TEST(PlacementGeometry, WithinAndOverlapByCases) {
    const Poly wall = Rect(0, 0, 10000, 3000);
    // An L-shaped wall: the notch at the upper right is no wall.
    const Poly ell{{0, 10000, 10000, 6000, 6000, 0}, {0, 0, 1500, 1500, 3000, 3000}};
    // A U-shaped wall: the gap between its arms is no wall.
    const Poly you{{0, 10000, 10000, 7000, 7000, 3000, 3000, 0},
                   {0, 0, 3000, 3000, 1500, 1500, 3000, 3000}};
    struct Within {
        const char* name;
        Poly source;
        Poly host;
        bool within;
    };
    // Touching the host's edge counts as within, even along the notch of the L at y = 1500. The
    // source over the U's gap has its four corners in the arms, but between x = 3000 and 7000 it
    // rises above 1500, so testing corners alone would wrongly accept it.
    const Within withins[] = {
        {"inside", Rect(1000, 1000, 2000, 2000), wall, true},
        {"flush with the host's edges", Rect(0, 0, 600, 3000), wall, true},
        {"the host itself", wall, wall, true},
        {"half off the right end", Rect(9500, 1000, 10300, 2200), wall, false},
        {"across the top", Rect(1000, 2500, 2800, 3700), wall, false},
        {"wholly outside", Rect(20000, 0, 20600, 3000), wall, false},
        {"in the L's foot", Rect(7000, 200, 8000, 1400), ell, true},
        {"into the L's notch", Rect(7000, 1000, 8000, 2000), ell, false},
        {"along the L's foot below the notch", Rect(5000, 1000, 9000, 1500), ell, true},
        {"over a U's gap, its corners in both arms", Rect(2000, 2000, 8000, 2800), you, false},
        {"a triangle along the floor", {{3000, 3900, 3900}, {0, 0, 2000}}, wall, true},
    };
    for (const Within& c : withins) {
        EXPECT_EQ(mdlCommon::PolygonWithin(c.source.xs, c.source.ys, c.host.xs, c.host.ys, 0.5),
                  c.within)
            << c.name;
    }

    struct Overlap {
        const char* name;
        Poly a, b;
        bool overlap;
    };
    const Poly column = Rect(7000, 500, 7600, 2500);
    // Identical shapes and one shape inside the other overlap without their edges crossing. In the
    // plus neither shape has a corner inside the other, so corners alone would miss it. The last
    // pair shares x 2000 to 2800 and y 1500 to 2200.
    const Overlap overlaps[] = {
        {"the same place", column, column, true},
        {"moved by 300", Rect(7300, 500, 7900, 2500), column, true},
        {"beside, sharing an edge", Rect(7600, 500, 8200, 2500), column, false},
        {"sharing a corner", Rect(7600, 2500, 8200, 2900), column, false},
        {"inside it", Rect(7100, 1000, 7500, 2000), column, true},
        {"around it", Rect(6000, 0, 9000, 3000), column, true},
        {"crossing as a plus", Rect(6800, 1200, 7800, 1600), column, true},
        {"apart", Rect(1000, 500, 1600, 2500), column, false},
        {"0.8 x 0.7 in common", Rect(2000, 1500, 3800, 2700), Rect(1000, 1000, 2800, 2200), true},
    };
    for (const Overlap& c : overlaps) {
        EXPECT_EQ(mdlCommon::PolygonsOverlap(c.a.xs, c.a.ys, c.b.xs, c.b.ys, 0.5), c.overlap)
            << c.name;
        // Swapping also turns the case inside the column into one around it.
        EXPECT_EQ(mdlCommon::PolygonsOverlap(c.b.xs, c.b.ys, c.a.xs, c.a.ys, 0.5), c.overlap)
            << c.name << " (the other way round)";
    }
}

} // namespace
