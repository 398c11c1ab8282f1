// A door through a wall two rooms share, after one room's wall row is deleted (seed 85200232):
// the door placed by 建具複壁 is deducted from both rooms' wall rows; the older list's delete of
// room 3's row took room 3's half of the symbol and the mark with it, and the door's term out of
// room 1's row, so the next room copy found a symbol with no mark. Room 1's row still deducts
// the door: it stays whole, room 1's now, as a room's delete leaves it.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace roomcopyfittingscenario {
namespace {

using sessiontest::Kind;

TEST(RoomCopyFittingScenario, ADoorThroughASharedWallStaysWholeAfterOneRoomsRowIsDeleted) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        85200232u, {
                       {Kind::SharedTakeoff, 2, 1, 163, 0.85, 0, 0, 0, u""},
                       {Kind::SharedRefList, 0, 2, 127, 0.35, 0, 0, 0, u""},
                       {Kind::SharedDoor, 0, 7, 1, 0.4, 0, 0, 0, u""},
                       {Kind::RoomCopy, 1, 2, 1, 0.4, 0, 0, 0, u""},
                       {Kind::OlderDelete, 8, 9, 5, 0.65, 0.8, 0, 0, u""},
                       {Kind::RoomCopy, 2, 11, 3, 0.3, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace roomcopyfittingscenario
