// A room takeoff with shared sides (seed 75500180) on a miscellaneous area whose list holds the
// skirting and wall items copied in from an office. A miscellaneous area's takeoff dialog lists
// its own items, not the portions: the item chosen there was an area, which the program takes as
// the whole area at once and asks to confirm, where the session had queued a takeoff by
// reference lines of the wall (the skirting's takeoff measured the area's own first item in the
// skirting's name). The session takes off by reference lines only where the dialog offers the
// portions; the same takeoff of the office the items came from still runs.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sharedtakeoffscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

TEST(SharedTakeoffScenario, AMiscellaneousAreaWithAnOfficesItemsIsNotTakenOffByPortion) {
    struct Case {
        Action Takeoff;
        bool Skipped;
    };
    const Case cases[] = {
        // The miscellaneous area (7, the seventh area): its wall, its skirting.
        {{Kind::SharedTakeoff, 6, 1, 210, 0.45, 0, 0, 0, u""}, true},
        {{Kind::SharedTakeoff, 6, 0, 210, 0.45, 0, 0, 0, u""}, true},
        // The office the items came from (room 2).
        {{Kind::SharedTakeoff, 1, 1, 210, 0.45, 0, 0, 0, u""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(sessiontest::Code(c.Takeoff));
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(
            75500180u, {
                           {Kind::AreaDefine, 5, 7, 73, 6000, 5700, 0.85, 0.5, u""},
                           // The skirting and wall items of room 2 pasted into the area.
                           {Kind::ItemCopy, 6, 1, 5, 0, 0, 0, 0, u""},
                           c.Takeoff,
                       });
        EXPECT_FALSE(o.Failed) << o.Message;
        ASSERT_EQ(o.Log.size(), 3u);
        EXPECT_EQ(o.Log[1], "list item copy of the skirting, wall item(s) of room 2 pasted into room 7");
        EXPECT_EQ(o.Log[2].starts_with("(skipped)"), c.Skipped) << o.Log[2];
    }
}

}  // namespace
}  // namespace sharedtakeoffscenario
