// 建具移動 of one of two doors with the same mark on the side two rooms share, 100 mm apart
// (seed 92830028). The click on the second door's symbol caught both symbols in the pick's
// aperture, and the pick weighed lines and arcs only, not the polylines a door's symbol is
// drawn with: it took the first door the drawing lists and moved that one to the place given,
// beside a wall it does not stand on. The pick takes the door whose symbol is nearest the click.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace fitmovescenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

TEST(FitMoveScenario, MovingOneOfTwoSameMarkDoorsOnASharedWallLeavesTheOtherOnItsWall) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(92830028u, {
        {Kind::SharedTakeoff, 2, 1, 191, 0.95, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 1, 0, 0, 0, 0, 0, u""},
        {Kind::SharedDoor, 2, 3, 3, 0.6, 0, 0, 0, u""},
        {Kind::SharedDoor, 2, 1, 3, 0.45, 0, 0, 0, u""},
        {Kind::FitMove, 0, 5, 2, 0.45, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace fitmovescenario
