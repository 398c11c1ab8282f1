// A door by 建具複壁 on the side two offices share (seed 9200066: rooms 2 and 3 of its corridor
// plan), deducted from both offices' wall rows, when one of the offices is deleted or copied.
// Deleted, an office took its half of the door's symbol (and the mark, when it was the one the
// door was placed from) and left the neighbour half a door, deducted whole; copied, it took that
// same half to the copy. The session's own check after a room's delete or copy finds a fitting
// not whole; the audit then holds the terms tied to the door and the door on its walls.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <string>

namespace shareddoorscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

TEST(SharedDoorScenario, AnOfficeDeletedOrCopiedLeavesTheDoorItSharesWhole) {
    // The door placed from either office, opening either way; then either office deleted or
    // copied into a free slot.
    const Action doors[] = {
        {Kind::SharedDoor, 2, 5, 1, 0.75, 0, 0, 0, u""},
        {Kind::SharedDoor, 2, 5, 0, 0.75, 0, 0, 0, u""},
        {Kind::SharedDoor, 1, 1, 1, 0.75, 0, 0, 0, u""},
    };
    for (const Action& door : doors) {
        for (const Kind what : {Kind::RoomDelete, Kind::RoomCopy}) {
            for (const int office : {1, 2}) {
                const sessiontest::Outcome o = sessiontest::ReplayGenerated(
                    9200066u, {
                                  {Kind::SharedRefList, 1, 2, 127, 0.1, 0, 0, 0, u""},
                                  {Kind::SharedRefList, 2, 2, 127, 0.1, 0, 0, 0, u""},
                                  door,
                                  {what, office, 0, 0, 0, 0, 0, 0, u""},
                              });
                SCOPED_TRACE(sessiontest::Code(door) + " then " +
                             sessiontest::Code({what, office, 0, 0, 0, 0, 0, 0, u""}));
                EXPECT_FALSE(o.Failed) << o.Message;
                ASSERT_EQ(o.Log.size(), 4u);
                EXPECT_NE(o.Log[2].find("by 建具複壁"), std::string::npos) << o.Log[2];
                EXPECT_EQ(o.Log[3].find("(skipped)"), std::string::npos) << o.Log[3];
            }
        }
    }
}

} // namespace
} // namespace shareddoorscenario
