// A room's outline of lines and arcs split into its outer loop and its holes: a bay of half a
// circle, a round hole of two half arcs (found before or after the outer loop), arcs that
// miss their neighbours; and the whole room hatched around a round hole.
#include "StepsFixture.h"

#include "document/DocumentControl.h"
#include "document/RoomRecord.h"
#include "figures/mdlRoomPlusMinus.h"
#include "measure/mdlCommonInputSteps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>

namespace stepstest {
namespace {

const std::vector<Point> Room10x8{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}};

// A circle of radius 1000 around (5000, 4000) as two half arcs.
std::vector<Edge> RoundHole(double gap = 0.0) {
    return {{{6000, 4000}, {4000, 4000}, true, {5000, 5000}},
            {{4000, 4000}, {6000 + gap, 4000}, true, {5000, 3000}}};
}

std::vector<Edge> Bay(double gap = 0.0) {
    return {{{0, 0}, {4000, 0}},
            {{4000, 0}, {4000, 3000}},
            {{4000, 3000}, {gap, 3000}, true, {2000, 5000}},
            {{0, 3000}, {0, 0}}};
}

class OutlineLoops : public StepsTest {};

TEST_F(OutlineLoops, LinesAndArcsFormLoops) {
    struct Case {
        const char* name;
        std::vector<std::vector<Edge>> loops;
        bool split;
        std::size_t outer;
        std::vector<std::size_t> holes;
    };
    const Case cases[] = {
        {"a bay of half a circle", {Bay()}, true, 4, {}},
        {"a round hole after the outline", {Sides(Room10x8), RoundHole()}, true, 4, {2}},
        {"a round hole before the outline", {RoundHole(), Sides(Room10x8)}, true, 4, {2}},
        {"an arc 0.15 off its neighbour", {Bay(0.15)}, false, 0, {}},
        {"a round hole that does not close", {Sides(Room10x8), RoundHole(0.15)}, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().Delete(Doc().DrawElements());
        AddRoom(c.loops, 80.0, u"");
        std::vector<std::int32_t> outline = Doc().LayerElements(LayerNo(u"Room"));
        const std::vector<std::int32_t> given = outline;
        std::vector<std::vector<std::int32_t>> holes;
        ASSERT_EQ(mdlRoomPlusMinus::SplitOutlineLoops(Doc(), outline, holes), c.split);
        if (!c.split) {
            EXPECT_EQ(outline, given);
            continue;
        }
        EXPECT_EQ(outline.size(), c.outer);
        std::vector<std::size_t> sizes;
        for (const auto& hole : holes) {
            sizes.push_back(hole.size());
            for (std::int32_t e : hole) {
                EXPECT_EQ(Doc().ElementType(e), 4);
            }
        }
        EXPECT_EQ(sizes, c.holes);
    }
}

TEST_F(OutlineLoops, TheWholeRoomIsHatchedAroundARoundHole) {
    // The room's area has its hole taken off already, as a room's holes always do.
    AddRoom({Sides(Room10x8), RoundHole()}, 76.86, u"10.00*8.00-3.14");
    const std::vector<std::int32_t> before = Live();
    ASSERT_TRUE(mdlCommon::TakeoffWholeRoomArea(1, 0, 0, m_room, FloorPart));
    EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorArea, 76.86);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"10.00*8.00-3.14");
    const std::vector<std::int32_t> added = NewSince(before);
    EXPECT_EQ(std::count_if(added.begin(), added.end(),
                            [this](std::int32_t e) { return Doc().ElementType(e) == 15; }),
              1);
}

} // namespace
} // namespace stepstest
