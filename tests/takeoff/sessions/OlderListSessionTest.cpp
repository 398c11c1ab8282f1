// Sequences the random sessions found in the older list, a change of the drawing's decimals and
// the layer display, shrunk and kept as scenarios: each replays its actions on the plan a
// generated run of its seed draws (most seeds on the shipped data folder, sizes that round at
// the last decimal) and expects the session to hold every rule.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace olderlistscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

void ExpectClean(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = sessiontest::Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// With the length decimals at 4, a wall measured by the room takeoff's reference lines is an
// area in the area's 2 decimals, and its label says so. The label kept the confirmation's
// value, rounded as a length (4.24*2.40 shown as 10.1760 beside the row's 10.18).
TEST(OlderListScenario, AWallLabelAfterTheLengthDecimalsChangedShowsTheRowsArea) {
    ExpectClean(5000u, {
        {Kind::Decimals, 1, 2, 4, 0, 0, 0, 0, u"4"},
        {Kind::RoomTakeoff, 8, 1, 24, 0, 0, 0, 0, u""},
    });
}

} // namespace
} // namespace olderlistscenario
