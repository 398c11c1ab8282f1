// The bulk of an imported plan and the elements that lie far outside it.
#include "files/PlanBulk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 10000 by 8000 plan of 12 lines with a frame around it.
std::vector<PlanBox> Plan() {
    std::vector<PlanBox> boxes;
    for (int i = 0; i <= 5; ++i) {
        boxes.push_back({i * 2000.0, 0, i * 2000.0, 8000});
        boxes.push_back({0, i * 1600.0, 10000, i * 1600.0});
    }
    boxes.push_back({-3000, -3000, 13000, 11000}); // the sheet's frame
    return boxes;
}

TEST(PlanBulk, StraysAreElementsFarOutsideTheRest) {
    struct Case {
        const char* name;
        std::vector<PlanBox> added;
        std::size_t strays;
        PlanBox bulk;
    };
    const double huge = std::numeric_limits<double>::max() / 2;
    const Case cases[] = {
        {"a plan with its frame and a legend beside it",
         {{15000, 0, 25000, 8000}},
         0,
         {-3000, -3000, 25000, 11000}},
        {"a line from the plan out to 1e20",
         {{10000, 8000, 1e20, 8000}},
         1,
         {-3000, -3000, 13000, 11000}},
        {"a point at a far origin", {{-5e6, -5e6, -5e6, -5e6}}, 1, {-3000, -3000, 13000, 11000}},
        {"two strays near the largest double",
         {{huge, 0, huge, 0}, {-huge, -huge, -huge, 10}},
         2,
         {-3000, -3000, 13000, 11000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PlanBox> boxes = Plan();
        boxes.insert(boxes.end(), c.added.begin(), c.added.end());
        const PlanBulk bulk = FindPlanBulk(boxes);
        EXPECT_EQ(bulk.Strays, c.strays);
        EXPECT_EQ(bulk.Box.X1, c.bulk.X1);
        EXPECT_EQ(bulk.Box.Y1, c.bulk.Y1);
        EXPECT_EQ(bulk.Box.X2, c.bulk.X2);
        EXPECT_EQ(bulk.Box.Y2, c.bulk.Y2);
    }
}

// With fewer than five elements there is no core to tell strays by; points all in one place
// make a core without size, from which anything elsewhere is far.
TEST(PlanBulk, SmallAndPointLikePlans) {
    const std::vector<PlanBox> few = {{0, 0, 1, 1}, {1e20, 0, 1e20, 0}};
    EXPECT_EQ(FindPlanBulk(few).Strays, 0u);
    EXPECT_EQ(FindPlanBulk(few).Box.X2, 1e20);
    EXPECT_EQ(FindPlanBulk({}).Strays, 0u);

    std::vector<PlanBox> points(6, PlanBox{5, 5, 5, 5});
    EXPECT_EQ(FindPlanBulk(points).Strays, 0u);
    points.push_back({6, 5, 6, 5});
    const PlanBulk bulk = FindPlanBulk(points);
    EXPECT_EQ(bulk.Strays, 1u);
    EXPECT_EQ(bulk.Box.X2, 5.0);
}

} // namespace
