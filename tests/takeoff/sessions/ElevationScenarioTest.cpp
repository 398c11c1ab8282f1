// Sequences the random sessions found on elevations and in the offset by picked lines, shrunk,
// kept as scenarios: each replays its actions on the plan its seed draws now and expects the
// session to hold every rule.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace elevationscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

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

// Two walls of one finish measured by 仕上拾い are two details of one item; an opening in the
// first taken back, a skirting line posted, then the final save and reopen: the list showed the
// two wall rows the other way round after the reopen. Rows of one item were listed in the order
// of their elements, which an undo and a reopen change; they are listed by their detail number
// now (seed 2095 of a long run).
TEST(ElevationScenario, RowsOfOneItemKeepTheirOrderThroughAReopen) {
    ExpectClean(2095u, {
        {Kind::ElevWall, 10, 10, 2, 0.05, 0.35, 0.65, 0.9, u""},
        {Kind::ElevWall, 0, 2, 2, 0.25, 0.45, 0.75, 0.7, u""},
        {Kind::ElevOpening, 4, 4, 4, 0.45, 0.3, 0.8, 0.35, u""},
        {Kind::Undo, 9, 3, 1, 0, 0, 0, 0, u""},
        {Kind::ListRange, 8, 1, 1, 0.25, 0.05, 0.75, 0.55, u""},
    });
}

// The same with a column whose faces take the wall's own finish: a door placed on the wall
// and taken back, then a save and reopen (seed 27).
TEST(ElevationScenario, AColumnOfTheWallsFinishKeepsItsRowsPlaceThroughAReopen) {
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

// A composite shape 1235 wide on an elevation wall (3.85 x 3.235) writes its term at the term
// decimals ("-1.24*3.24"): the wall's quantity is that formula's value, not the wall less the
// exact 1.235 x 3.235 (8.45 was stored for "3.85*3.24-1.24*3.24" = 8.46, seed 5005).
TEST(ElevationScenario, AColumnTakesOffTheTermItWritesIntoTheWall) {
    ExpectClean(5005u, {
        {Kind::RoomDelete, 10, 5, 5, 0, 0, 0, 0, u""},
        {Kind::ElevWall, 3, 0, 4, 0.2, 0.4, 0.6, 0.6, u""},
        {Kind::ElevColumn, 2, 7, 5, 0.35, 0.4, 0.6, 0.75, u""},
    });
}

} // namespace
} // namespace elevationscenario
