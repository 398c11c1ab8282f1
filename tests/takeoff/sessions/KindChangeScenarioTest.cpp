// A row's kind changed between a length and an area, by the list's 仕上げ変更 and by 拾い変更 on
// the drawing, on rows that hold an opening's term posted by key: each replays on the plan of
// its seed through the session's driver and expects every rule to hold after every action.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <string>

namespace kindchangescenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

void ExpectCleanAndRun(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
    EXPECT_FALSE(o.Failed) << o.Message;
    for (const std::string& line : o.Log) {
        EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
    }
}

// A wall measured along the room's sides with an opening of its own row posted onto it by key,
// changed by 仕上げ変更 to a skirting and then to a ceiling: the opening's term stays its own,
// its width on the length row and its area on the area row. The wall's area once lost its
// height only when every term was a length times the height, so the skirting kept the wall's
// whole area formula with the opening's area in it; and a length turned into an area with a
// height wrapped the opening's width in the height's group.
TEST(KindChangeScenario, AWallWithAnOpeningChangedToASkirtingAndACeilingKeepsTheOpeningsTerm) {
    ExpectCleanAndRun(70500131u, {
        {Kind::RoomTakeoff, 0, 1, 58, 0, 0, 0, 0, u""},
        {Kind::Opening, 0, 0, 0, 0.3, 0, 0.6, 0, u"2000"},
        {Kind::FinishChange, 0, 2 + 4 * 1, 0, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 0, 1 + 4 * 3, 0, 0, 0, 0, 0, u""},
    });
}

// 拾い変更 of that wall to a skirting finish is refused: the change keeps the row's formula, and
// a wall's area under a skirting would read as a length. The finish selection is cancelled
// after the message, and the wall of another finish is a change the command makes.
TEST(KindChangeScenario, AChangeByTheDrawingToAnotherKindIsRefusedAndOfTheSameKindIsMade) {
    ExpectCleanAndRun(70500131u, {
        {Kind::RoomTakeoff, 0, 1, 58, 0, 0, 0, 0, u""},
        {Kind::Opening, 0, 0, 0, 0.3, 0, 0.6, 0, u"2000"},
        {Kind::FinishChange, 0, 2 + 4 * 1 + 32, 0, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 0, 2 + 4 * 2 + 16 + 32, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// 拾い変更 of a measured ceiling row with its formula label placed, to a floor finish (seed
// 92820030): the codes changed and the label went on naming the ceiling. The row's labels name
// its new part.
TEST(KindChangeScenario, AChangeByTheDrawingRenamesTheRowsLabel) {
    ExpectCleanAndRun(92820030u, {
        {Kind::ListRange, 3, 3, 0, 0.25, 0.15, 0.65, 0.95, u""},
        {Kind::FormulaPlace, 3, 3, 1, 0.65, 0.55, 0.85, 0, u""},
        {Kind::FinishChange, 3, 35, 3, 0, 0, 0, 0, u""},
    });
}

} // namespace
} // namespace kindchangescenario
