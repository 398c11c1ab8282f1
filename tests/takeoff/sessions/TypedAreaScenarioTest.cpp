// A room's area or perimeter the estimator typed in the room dialog, as a value or as a
// formula, stands as the room's own: the audit does not hold it to the room's outline, and
// what follows on the room keeps it, or measures it afresh, as the commands say.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace typedareascenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

// A formula typed into the new room's area formula box ("3.00*2.40" into a room of 5 by 4,
// seed 70300189 of a long run): the room kept 7.2 m2 as its area, the value of the formula it
// holds, and the audit took it for a measured area that had lost its outline's 20.
TEST(TypedAreaScenario, AnAreaFormulaTypedIntoANewRoomStandsAsItsArea) {
    const Action typed{Kind::TypedValue, 9, 1, 22, 0, 0, 0, 0, u"3.00*2.40"};
    const std::vector<std::vector<Action>> sequences{
        {typed},
        {typed, {Kind::SaveReopen, 0, 0, 0, 0, 0, 0, 0, u""}},
        {typed, {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""}, {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""}},
    };
    for (const std::vector<Action>& actions : sequences) {
        SCOPED_TRACE(actions.size());
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(70300189u, actions);
        EXPECT_FALSE(o.Failed) << o.Message;
        ASSERT_FALSE(o.Log.empty());
        EXPECT_NE(o.Log[0].find("3.00*2.40"), std::string::npos) << o.Log[0];
        EXPECT_EQ(o.Log[0].find("(skipped)"), std::string::npos) << o.Log[0];
    }
}

// What follows on a room whose area is a typed formula: a copy keeps it, an area change or an
// offset posting measures the room again, a room data edit leaves it; each holds the rules.
TEST(TypedAreaScenario, CommandsOnARoomOfATypedAreaFormulaHoldTheRules) {
    const Action typed{Kind::TypedValue, 9, 1, 22, 0, 0, 0, 0, u"3.00*2.40"};
    const std::vector<Action> followers{
        {Kind::RoomCopy, -1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::AreaChange, -1, 0, 0, 0, 0.3, 0, 0.7, u""},
        {Kind::AreaChange, -1, 1, 0, 0.3, 0.3, 0.6, 0.6, u""},
        {Kind::AreaChange, -1, 2, 0, 0.3, 0, 0.6, 0.4, u""},
        {Kind::Offset, -1, 0, 1, 0, 0, 0, 0, u"100"},
        {Kind::RoomDataEdit, -1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::RoomMove, -1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::RoomTurn, -1, 0, 0, 0, 0, 0, 0, u""},
    };
    for (const Action& follower : followers) {
        const sessiontest::Outcome o =
            sessiontest::ReplayGenerated(
                70300189u, {typed, follower, {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
                            {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""}});
        EXPECT_FALSE(o.Failed) << o.Message;
        for (const std::string& line : o.Log) {
            EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
        }
    }
}

} // namespace
} // namespace typedareascenario
