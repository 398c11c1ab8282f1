// Sequences a long run found, shrunk and kept. One whose program fault is still open is
// skipped by HeldBackBy, naming its fault, until the fault is fixed (then its skip goes, and the
// kind that reaches it leaves the random sessions' held-back list).
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace heldback {
namespace {

using sessiontest::Action;
using sessiontest::Kind;
using sessiontest::Replay;

#define HeldBackBy(fault) GTEST_SKIP() << "held back by an open fault: " << (fault)

void ExpectCleanOnTheCurrentPlan(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A row moved to another layer set in the older list keeps its formula and its quantity: a
// figure moved between an area layer and another keeps its quantity elsewhere, and once read
// a stale one there, "1.60*3.10+1.235*0.85+1" stored 6.01 where the formula gives 7.01
// (seed 100009).
TEST(HeldBackScenario, ARowMovedToAnotherLayerSetKeepsItsQuantity) {
    ExpectCleanOnTheCurrentPlan(100009u, {
        {Kind::NewRoom, 6, 0, 3, 4615, 5765, 0, 0, u""},
        {Kind::ListRange, 10, 0, 1, 0.35, 0.3, 0.65, 0.8, u""},
        {Kind::Count, 7, 3, 2, 0.3, 0.35, 0.35, 0.8, u"0"},
        {Kind::RoomCopy, 1, 11, 2, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 5, 0, 0, 5400, 8500, 0.5, 0, u""},
        {Kind::ClickMeasure, 8, 0, 0, 0.2, 0.3, 0.05, 0.45, u""},
        {Kind::RoomTakeoff, 8, 1, 58, 0, 0, 0, 0, u""},
        {Kind::OlderLayerSet, 8, 9, 3, 0, 0, 0, 0.7, u""},
    });
}

// An Undo right after a change of decimals gives back the drawing's settings as they were: it
// once gave back the four decimals only, while the settings dialog's OK had written more
// (seed 100007).
TEST(HeldBackScenario, AnUndoOfADecimalsChangeGivesTheSettingsBack) {
    ExpectCleanOnTheCurrentPlan(100007u, {
        {Kind::ListRange, 2, 1, 0, 0.45, 0.45, 0.95, 0.9, u""},
        {Kind::FormulaType, 2, 10, 4, 0, 0, 0, 0, u"^12.345"},
        {Kind::Decimals, 2, 2, 2, 0, 0, 0, 0, u"3"},
        {Kind::Undo, 7, 0, 0, 0, 0, 0, 0, u""},
    });
}

// The figure dialogs of a count row confirmed as 0 or 0.4: OK on the mark dialog as it opened
// rewrote marks that carried a line width, an undo step that changes nothing (seed 200074);
// a new shape and colour for the marks of a row without an item is a step of its own
// (seed 200007).
TEST(HeldBackScenario, TheFigureDialogsOfACountOfZeroRecordNoUndoStep) {
    ExpectCleanOnTheCurrentPlan(200074u, {
        {Kind::NewRoom, 5, 1, 4, 3850, 5765, 0, 0, u""},
        {Kind::Count, 10, 9, 3, 0.35, 0.25, 0.05, 0.1, u"0"},
        {Kind::MarkChange, 2, 3, 0, 0.35, 0, 0, 0, u""},
    });
    ExpectCleanOnTheCurrentPlan(200007u, {
        {Kind::Composite, 11, 0, 0, 0.2, 0.45, 0.7, 0.9, u""},
        {Kind::Count, 11, 9, 2, 0.4, 0.25, 0.75, 0, u"0.4"},
        {Kind::RoomDelete, 10, 0, 4, 0, 0, 0, 0, u""},
        {Kind::MarkChange, 2, 8, 1, 0.25, 0, 0, 0, u""},
    });
}

// A formula typed on a row whose value rounds to 0.00 ("0.005*0.5"), then a factor typed on it:
// the list shows 0.00 where the row holds 0.01 (seed 200450).
TEST(HeldBackScenario, ARowOfAlmostNothingListsWhatItHolds) {
    ExpectCleanOnTheCurrentPlan(200450u, {
        {Kind::ClickMeasure, 3, 8, 3, 0.35, 0.25, 0.3, 0.7, u""},
        {Kind::FormulaType, 11, 10, 1, 0, 0, 0, 0, u"^0.005*0.5"},
        {Kind::SideCorrect, 2, 7, 2, 4615, 5700, 0.125, 0, u""},
        {Kind::ListType, 8, 3, 1, 0, 0, 0, 0, u"3"},
    });
}

// A term typed onto a copied room's row that gives the same total records an undo step that
// changes nothing (seed 200318).
TEST(HeldBackScenario, ATypedFormulaThatChangesNothingRecordsNoUndoStep) {
    ExpectCleanOnTheCurrentPlan(200318u, {
        {Kind::Count, 6, 0, 1, 0.4, 0.65, 0.4, 0.35, u""},
        {Kind::FormulaType, 8, 11, 5, 0, 0, 0, 0, u"@-0.005"},
        {Kind::RoomCopy, 2, 7, 1, 0, 0, 0, 0, u""},
        {Kind::FormulaType, 5, 9, 5, 0, 0, 0, 0, u"@-0.005"},
    });
}

// A term added in the older list to a wall row with a door, after a range posted to it, keeps
// the door in the row's deduction lists: the range's empty lists were once written over the
// wall's, and "-WD1" stayed with no fitting listed (seed 600163).
TEST(HeldBackScenario, AFormulaTypedInTheOlderListKeepsItsDoorDeducted) {
    ExpectCleanOnTheCurrentPlan(600163u, {
        {Kind::RoomTakeoff, 9, 1, 54, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 1, 3, 0, 0.35, 0, 0, 0, u""},
        {Kind::ListRange, 1, 2, 0, 0.3, 0.4, 0.85, 0.9, u""},
        {Kind::OlderFormula, 1, 8, 3, 0, 0, 0, 0, u"+1.235*0.50"},
    });
}


// A balcony (two rows on its figures) whose floor row holds a typed formula, then a term added
// in the older list to its soffit row: a balcony figure off the area layer took another
// figure's header, 38.72 beside its floor formula's 11.13 (seed 2030403).
TEST(HeldBackScenario, AFormulaTypedInTheOlderListOnABalconyRowLeavesTheOtherRowsQuantity) {
    ExpectCleanOnTheCurrentPlan(2030403u, {
        {Kind::RoomDelete, 1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Composite, 8, 1, 2, 0.05, 0.45, 0.85, 0.8, u""},
        {Kind::ClickMeasure, 1, 3, 1, 0.25, 0.8, 1, 0.85, u""},
        {Kind::FormulaType, 9, 10, 0, 0, 0, 0, 0, u"@+0.125"},
        {Kind::OlderFormula, 6, 10, 3, 0, 0, 0, 0, u"+1.235*0.50"},
    });
}

// A list opening whose formula was retyped ("3.10*0.90+0.125"), its wall's formula pasted onto
// the skirting: the opening's term became "-(3.10+0.125)", which no opening gives. The paste is
// refused now, since the typed area has no width (seed 2070241).
TEST(HeldBackScenario, AWallWithARetypedOpeningIsNotPastedOntoTheSkirting) {
    ExpectCleanOnTheCurrentPlan(2070241u, {
        {Kind::ListRange, 1, 2, 0, 0.15, 0.05, 0.65, 0.65, u""},
        {Kind::RoomCopy, 8, 11, 3, 0, 0, 0, 0, u""},
        {Kind::Undo, 6, 6, 5, 0, 0, 0, 0, u""},
        {Kind::Opening, 11, 5, 0, 0.15, 0, 0.7, 0, u"900"},
        {Kind::FormulaType, 7, 8, 0, 0, 0, 0, 0, u"@+0.125"},
        {Kind::FormulaPaste, 11, 2, 1, 0, 0, 0, 0, u""},
    });
}

// A composite column's row deleted takes its term "-1.24*1.2" out of its wall; the sessions'
// own check once found that term inside the opening's "-1.24*1.24" of another wall and failed
// a sound drawing (seeds 2030899 and 2060952).
TEST(HeldBackScenario, AColumnsTermGoneIsNotSoughtInsideAnotherTerm) {
    ExpectCleanOnTheCurrentPlan(2030899u, {
        {Kind::RoomDelete, 9, 1, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 4, 2, 0, 0.15, 0.45, 0.6, 0.9, u""},
        {Kind::ElevWall, 5, 1, 5, 0.2, 0.2, 0.95, 0.85, u""},
        {Kind::ListRange, 3, 3, 0, 0.1, 0.45, 0.9, 0.55, u""},
        {Kind::ElevOpening, 6, 6, 3, 0.05, 0.2, 0.7, 0.8, u""},
        {Kind::FormulaPaste, 5, 3, 1, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 8, 2, 0, 0, 0, 0, 0, u""},
        {Kind::RowClear, 7, 11, 0, 0, 0, 0, 0, u""},
        {Kind::ElevWall, 11, 11, 5, 0.35, 0.45, 0.9, 0.85, u""},
        {Kind::RoomDelete, 9, 0, 1, 0, 0, 0, 0, u""},
        {Kind::Undo, 9, 5, 3, 0, 0, 0, 0, u""},
        {Kind::ElevColumn, 1, 5, 5, 0.4, 0.15, 0.7, 0.95, u""},
        {Kind::ElevWall, 9, 9, 4, 0.05, 0.3, 0.7, 0.6, u""},
        {Kind::ListRange, 0, 0, 1, 0.35, 0.15, 0.6, 0.55, u""},
        {Kind::Undo, 6, 11, 4, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 9, 9, 3, 0, 0, 0, 0, u""},
    });
}

// A balcony's floor row retyped in the older list, then a formula typed in the list on another
// row of the room whose figures carry the floor too: the list wrote its figure's record onto
// them whole, and the floor's lines took the other row's quantity in their header, 14.66 for
// 9.46 (seed 5000075).
TEST(HeldBackScenario, AFormulaTypedOnOneRowLeavesTheOtherRowsOfItsFiguresTheirQuantities) {
    ExpectCleanOnTheCurrentPlan(5000075u, {
        {Kind::NewRoom, 2, 3, 4, 9235, 9235, 0, 0, u""},
        {Kind::Composite, 0, 1, 2, 0.05, 0.1, 0.95, 0.55, u""},
        {Kind::ClickMeasure, 0, 0, 1, 0.35, 0.25, 0.4, 0.25, u""},
        {Kind::SideCorrect, 5, 8, 5, 7900, 8300, -0.035, 0, u""},
        {Kind::ListRange, 5, 2, 1, 0.15, 0.05, 0.9, 0.6, u""},
        {Kind::OlderFormula, 5, 4, 2, 0, 0, 0, 0, u"+1.235*0.50"},
        {Kind::FormulaType, 0, 8, 2, 0, 0, 0, 0, u"^0.005*0.5"},
    });
}

// The list's offset posting of a floor row by 500 mm on a room whose hole a notch cut from its
// bottom by 面積変更 has opened to the outside (seed 11400396): one outline with a cut 1000 mm
// wide and a strip of 1000 mm beside the old hole, which closes up on either side. The offset is
// refused with 「オフセット線を作成できません。…」, nothing drawn, and the mode ends back at the
// list; the sessions' driver once expected candidates and took that list for one too many.
TEST(HeldBackScenario, AnOffsetRefusedOnANotchedRoomWithAHoleShowsTheListAsExpected) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(11400396u, {
        {Kind::SideCorrect, 9, 1, 0, 4900, 7700, 0.125, 0, u""},
        {Kind::AreaChange, -1, 1, 0, 0.2, 0.3, 0.8, 0.8, u""},
        {Kind::AreaChange, -1, 2, 0, 0.35, 0.25, 0.55, 0.8, u""},
        {Kind::AreaRow, 1000, 6, 5, 0.05, 0.45, 0.55, 0.95, u"500"},
    });
    ASSERT_FALSE(o.Failed) << o.Message;
    ASSERT_FALSE(o.Log.empty());
    EXPECT_NE(o.Log.back().find("[refused: オフセット線を作成できません。"), std::string::npos)
        << o.Log.back();
}

} // namespace
} // namespace heldback
