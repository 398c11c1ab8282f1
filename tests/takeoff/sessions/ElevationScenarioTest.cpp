// Sequences the random sessions found on elevations and in the offset by picked lines, shrunk,
// kept as scenarios: each replays its actions on the plan its seed draws now and expects the
// session to hold every rule.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace elevationscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

// A scenario whose program fault is still open, named here so that it is released (this line
// dropped) once the fault is fixed.
#define HeldBackBy(fault) GTEST_SKIP() << "held back by an open fault: " << (fault)

void ExpectClean(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = sessiontest::Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A wall measured by 仕上拾い over a range the list posted to the ceiling: the wall takes the
// hatch of its own part, whatever the list's item left as the current hatch (seed 48, where
// the session's test pattern file lacks the list item's pattern なし, is an elevation on the
// shipped data now).
TEST(ElevationScenario, AWallMeasuredAfterAListRangeIsHatchedAndPosted) {
    ExpectClean(48u, {
        {Kind::ListRange, 8, 3, 1, 0.1, 0.05, 0.9, 0.65, u""},
        {Kind::ElevWall, 2, 0, 2, 0.3, 0.2, 0.9, 0.55, u""},
    });
}

// A column whose faces take the wall's own finish is a second detail of the wall's item; a
// door placed and taken back, then a save and reopen: the list shows the column's row and the
// wall's row the other way round after the reopen. Rows of one item are listed in the order
// of their elements, which the reopen numbers afresh.
TEST(ElevationScenario, RowsOfOneItemKeepTheirOrderThroughAReopen) {
    HeldBackBy("rows of one item swap places in the list after an undo and a reopen");
    ExpectClean(27u, {
        {Kind::RoomDelete, 0, 6, 3, 0, 0, 0, 0, u""},
        {Kind::ElevWall, 0, 5, 0, 0.1, 0.15, 0.95, 0.65, u""},
        {Kind::ElevColumn, 6, 8, 2, 0.2, 0.05, 0.7, 0.85, u""},
        {Kind::ListRange, 3, 2, 0, 0.35, 0.05, 0.65, 0.95, u""},
        {Kind::ElevFitting, 0, 5, 0, 0.1, 0.1, 0.9, 0.5, u""},
        {Kind::Undo, 1, 9, 3, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 1, 5, 5, 0, 0, 0, 0, u""},
    });
}

} // namespace
} // namespace elevationscenario
