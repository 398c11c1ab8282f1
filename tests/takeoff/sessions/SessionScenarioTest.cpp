// Sequences the random sessions found, shrunk, kept as scenarios: each replays its actions on
// the plan of its seed through the same driver and expects the session to hold every rule.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <string>

namespace sessionscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;
using sessiontest::Replay;

// A scenario whose program fault is still open, named here so that it is released (this line
// dropped) once the fault is fixed.
#define HeldBackBy(fault) GTEST_SKIP() << "held back by an open fault: " << (fault)

// The sequences found on the plan as the sessions draw it now, its walls with their height.
void ExpectClean(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = Replay(seed, actions);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// The sequences found on the plan a generated run draws now: most seeds on the shipped data
// folder, sizes that round at the last decimal.
// Every action must run: one skipped would leave the fault unreached.
void ExpectCleanOnTheCurrentPlan(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
    for (const std::string& line : o.Log) {
        EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
    }
}

// The sequences found while the plan's walls had no height yet replay on that plan.
void ExpectCleanWithoutWallHeights(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = Replay(seed, actions, false);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room entered with a hole cut through the dialog's 加算・減算 is one user action, so one Undo
// must take the whole room back (and one Redo give it back). One Undo once left the room's name
// text, its outline and its figures (15 elements): the cut opened an undo step of its own.
TEST(SessionScenario, OneUndoTakesBackARoomEnteredWithAHole) {
    ExpectCleanWithoutWallHeights(2u, {
        {Kind::NewRoom, 0, 3, 0, 6000, 6000, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// An arc room whose arc bulges past its sides is picked, listed, posted to, moved and saved like
// any other room (the driver once picked it beside its outline).
TEST(SessionScenario, AnArcRoomBulgingPastItsSidesIsListedAndMoved) {
    const int arcRoom = static_cast<int>(sessiontest::PlanOf(2u).Rooms.size()); // the newest
    ExpectCleanWithoutWallHeights(2u, {
        {Kind::NewRoom, 0, 2, 0, 4700, 9600, 0, 0, u""},
        {Kind::ListRange, arcRoom, 2, 1, 0.1, 0.2, 0.6, 0.7, u""},
        {Kind::ListRange, arcRoom, 0, 0, 0.1, 0.2, 0.6, 0.7, u""},
        {Kind::RoomMove, arcRoom, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// A room deleted goes with its figures' formula carriers: none may stay behind without its
// figure (the room deletion once left every carrier of the room's figures; the audit's rule 5
// names them).
TEST(SessionScenario, ADeletedRoomLeavesNoFormulaCarrierBehind) {
    ExpectCleanWithoutWallHeights(6u, {
        {Kind::RoomDelete, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// An opening of its own row marked from the list on a wall row that a list range measured is
// a new row: the wall row keeps its figures and only loses the opening's term. The opening's
// figure once took the wall row's detail number, the wall's figures were replaced by it (its
// formula "4.80*0.90-(4.80*0.90)") and their formula carriers stayed behind without an owner
// (the audit's rule 5). Walls measured by the room takeoff (reference lines) did not show it.
TEST(SessionScenario, AnOpeningOnARangeMeasuredWallKeepsTheWallRow) {
    ExpectCleanWithoutWallHeights(5u, {
        {Kind::ListRange, 1, 2, 0, 0.4, 0.35, 0.95, 0.9, u""},
        {Kind::Opening, 1, 5, 1, 0.1, 0, 0.65, 0, u"900"},
    });
}

// A fitting placed on a wall row of several figures takes its deduction into every figure of
// the row. Here the wall row holds the skirting's formula pasted onto it ("4.00", a line of
// its own on the bottom side, layer Length) and a range posted after it ("+4.00*2.20", lines
// on layer Area); the door placed on the bottom side once wrote "-WD1" into the Length line
// only, the family the placement searches, so the row's figures disagreed
// ("4.00+4.00*2.20-WD1" = 11 against "4.00+4.00*2.20" = 12.8, the audit's rule 1) and the
// list, the label and the output file depended on which figure they read.
TEST(SessionScenario, AFittingDeductsFromEveryFigureOfItsWallRow) {
    ExpectCleanWithoutWallHeights(1002u, {
        {Kind::RoomCopy, 5, 8, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 6, 1, 1, 0.15, 0.45, 0.9, 0.95, u""},
        {Kind::FormulaPaste, 1, 1, 2, 0, 0, 0, 0, u""},
        {Kind::ListRange, 1, 2, 1, 0.15, 0.3, 0.9, 0.55, u""},
        {Kind::FitPlace, 11, 3, 0, 0.25, 0, 0, 0, u""},
    });
}

// A fitting is deleted where it stands, on the wall it was placed on, also when other wall
// lines of the room (a skirting formula pasted onto the wall row) pass near it (the driver once
// clicked beside it).
TEST(SessionScenario, AFittingNearOtherWallLinesIsDeleted) {
    ExpectCleanWithoutWallHeights(1165u, {
        {Kind::ListRange, 0, 1, 0, 0.2, 0.1, 0.75, 0.95, u""},
        {Kind::FormulaPaste, 4, 1, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 0, 10, 2, 0.7, 0, 0, 0, u""},
        {Kind::FitDelete, 5, 9, 2, 0, 0, 0, 0, u""},
    });
}

// A refused action after an Undo leaves the Redo as it was: the skirting's formula pasted onto
// the ceiling is refused ("面積拾いの閉領域になりません。") after the paste had begun writing and
// was taken back, and the floor range undone before it must still come back by Redo. It did
// not: the taken-back paste stood as the newest undone command with nothing to redo, hiding
// the floor range's record.
TEST(SessionScenario, ARefusedPasteAfterAnUndoLeavesTheRedo) {
    ExpectCleanWithoutWallHeights(2312u, {
        {Kind::ListRange, 1, 1, 0, 0.05, 0.25, 0.65, 0.65, u""},
        {Kind::ListRange, 2, 0, 1, 0.2, 0.25, 0.55, 0.8, u""},
        {Kind::Undo, 10, 0, 1, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 5, 1, 3, 0, 0, 0, 0, u""},
        {Kind::Redo, 11, 4, 5, 0, 0, 0, 0, u""},
    });
}

// A fitting moved along its wall is one user action, so one Undo takes the move back and the
// next one the placement. The move once left two undo steps: the pick rewrote the fitting's
// elements (made visible) in a step of its own, so the first Undo put the door back, the
// second changed nothing one could see, and the placement needed a third.
TEST(SessionScenario, AFittingMoveIsOneUndoStep) {
    ExpectCleanWithoutWallHeights(2019u, {
        {Kind::ListRange, 9, 1, 1, 0.3, 0.4, 0.75, 0.75, u""},
        {Kind::NewRoom, 5, 0, 1, 8600, 4300, 0, 0, u""},
        {Kind::FormulaPaste, 6, 1, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 11, 7, 2, 0.6, 0, 0, 0, u""},
        {Kind::FitMove, 0, 11, 1, 0.25, 0, 0, 0, u""},
    });
}

// A holed room keeps its name in the output file through a save and reopen. The room takeoff
// rewrites the room's outline lines, the reopen numbers the elements afresh, and the hole's
// line came first in the Room layer: its short record (no name, no storey) gave the room's
// line, written "H|0||2|||0|..." in place of "H|0||2|事務室||1|...".
TEST(SessionScenario, AHoledRoomKeepsItsNameInTheOutputFileThroughAReopen) {
    ExpectCleanWithoutWallHeights(3024u, {
        {Kind::RoomTakeoff, 7, 0, 14, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 2, 2, 2, 0, 0, 0, 0, u""},
    });
}

// An opening marked from the list larger than what is left of its wall row: the wall of
// 2.00 x 1.70 (a range posted to the wall row as its plan area) would lose an opening of
// 3.00 x 2.00 and stand at "2.00*1.70-(3.00*2.00)..." < 0. The posting is refused with
// "開口の合計が仕上の数量を超えています。" and records nothing: the driver checks that the
// drawing is as before, and the Undo after it takes back the room takeoff before it, not a
// step of the refused opening. Marked along the room's side, it lies off the range it would be
// deducted from: the placement check refuses it where it is marked, before anything is posted.
TEST(SessionScenario, AnOpeningLargerThanItsWallLeavesNoNegativeQuantity) {
    const sessiontest::Outcome o = Replay(5u, {
        {Kind::ListRange, 8, 2, 1, 0.35, 0.2, 0.8, 0.55, u""},
        {Kind::RoomTakeoff, 5, 0, 49, 0, 0, 0, 0, u""},
        {Kind::Opening, 8, 4, 0, 0.25, 0, 0.9, 0, u"2000"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 4u);
    EXPECT_NE(o.Log[2].find("[refused: 壁の上に開口を配置して下さい。]"), std::string::npos)
        << o.Log[2];
}

// A door placed on a plan wall row that the doors already there leave too short for it is
// refused with 「建具が壁上に正しく配置されていません。」 and records nothing: the placement
// once wrote "3.20-WD1-WD1" = -0.40 into the row (seed 10047 of a long run; the wall row holds a
// skirting formula pasted onto it).
TEST(SessionScenario, ADoorTheWallRowCannotHoldIsRefused) {
    ExpectCleanWithoutWallHeights(10047u, {
        {Kind::ListRange, 7, 1, 1, 0.2, 0.45, 0.85, 0.85, u""},
        {Kind::RoomDelete, 3, 1, 0, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 1, 3, 2, 4800, 4300, 0, 0, u""},
        {Kind::FormulaPaste, 3, 1, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 3, 5, 4, 0.15, 0, 0, 0, u""},
        {Kind::NewRoom, 7, 0, 3, 4400, 8900, 0, 0, u""},
        {Kind::RoomCopy, 10, 11, 1, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 5, 3, 1, 0.25, 0, 0, 0, u""},
    });
}

// A wall formula with an opening from the list pasted onto the skirting: the opening takes off
// its width from the length. The paste once kept the opening's area, "6.10-(5.70*1.20)" =
// -0.74 m of skirting (seed 20008 of a long run).
TEST(SessionScenario, AWallWithAnOpeningPastedOntoTheSkirtingTakesOffItsWidth) {
    ExpectCleanWithoutWallHeights(20008u, {
        {Kind::RoomCopy, 6, 5, 2, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 7, 3, 2, 4600, 7000, 0, 0, u""},
        {Kind::RoomDelete, 0, 10, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 1, 2, 1, 0.2, 0.3, 0.85, 0.7, u""},
        {Kind::Opening, 4, 2, 0, 0.15, 0, 0.75, 0, u"1200"},
        {Kind::FormulaPaste, 4, 2, 1, 0, 0, 0, 0, u""},
    });
}

// A fitting deleted gives its term back to every figure of its wall row, also to one that a
// range posted to the row after the fitting was placed: that figure once kept "-WD1", so the
// row's figures held two formulas and its label the other value (seed 101324 of a long run).
TEST(SessionScenario, ADeletedFittingLeavesEveryFigureOfItsRow) {
    ExpectCleanWithoutWallHeights(101324u, {
        {Kind::RoomTakeoff, 7, 0, 51, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 3, 1, 0, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 4, 3, 1, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 1, 1, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 1, 1, 2, 0.6, 0, 0, 0, u""},
        {Kind::NewRoom, 7, 3, 5, 6800, 9100, 0, 0, u""},
        {Kind::ListRange, 6, 2, 0, 0.15, 0.4, 0.85, 0.9, u""},
        {Kind::FitDelete, 7, 5, 2, 0, 0, 0, 0, u""},
    });
}

// A fitting moved onto the place it stands changes nothing, so it records no undo step: the
// first Undo after it takes back the placing (seed 101564 of a long run, where the move once
// recorded a step that changed nothing).
TEST(SessionScenario, AFittingMovedOntoItsOwnPlaceRecordsNoUndoStep) {
    ExpectCleanWithoutWallHeights(101564u, {
        {Kind::NewRoom, 5, 1, 5, 5700, 9000, 0, 0, u""},
        {Kind::RoomDelete, 1, 11, 5, 0, 0, 0, 0, u""},
        {Kind::Undo, 7, 4, 1, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 10, 0, 52, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 3, 11, 2, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 4, 1, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 8, 5, 5, 0.55, 0, 0, 0, u""},
        {Kind::FitMove, 5, 10, 1, 0.55, 0, 0, 0, u""},
    });
}

// A room with a hole entered after a reopen: the opening fits the view to the drawing, and the
// skirting's formula label (turned with its room) runs some 50 m past the rooms, so the view
// was zoomed out two and a half times and the pick aperture was 4 m wide. The hole's corners,
// 1.5 m from the sides of a 4 m wide room, were each moved onto the nearest side as a click on
// a room line is, and the cut across the whole room was refused with
// 「部屋が分かれてしまうため、この領域は減算できません。」 (seed 101762 of a long run). The
// driver now zooms back to the view it worked in before the save.
TEST(SessionScenario, AHoledRoomAfterAReopenIsEnteredAtTheWorkingView) {
    ExpectCleanWithoutWallHeights(101762u, {
        {Kind::RoomTakeoff, 5, 0, 51, 0, 0, 0, 0, u""},
        {Kind::ListRange, 9, 1, 0, 0.1, 0.25, 0.7, 0.95, u""},
        {Kind::RoomTurn, 1, 10, 5, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 4, 0, 5, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 7, 3, 1, 4000, 6200, 0, 0, u""},
    });
}

// An area change that changes nothing (the rectangle refused on a room that is no rectangle,
// then Esc) loads the room's record as the current room's and once left it there: the next
// room entered took the record number after it, one another room already had, and two rooms
// shared one record (two name texts, one outline of both).
TEST(SessionScenario, ARoomEnteredAfterARefusedAreaChangeTakesAFreeRecordNumber) {
    ExpectCleanWithoutWallHeights(6010u, {
        {Kind::AreaChange, 2, 1, 1, 0.25, 0.45, 0.75, 0.7, u""},
        {Kind::NewRoom, 4, 0, 2, 4700, 5500, 0, 0, u""},
    });
}

// A room copy's skirting changed to the ceiling, then the original's: each row keeps its own
// formula. The figures' area formula fields held a key of no text, which the paste left shared
// with the original; the first change wrote the copy's formula under that key and the second
// the original's, "5.50+4.10+3.10", so the copy's row read the original's formula beside its
// own 9.60 (the audit's rules 1, 3 and 4; seed 30000 of a long run).
TEST(SessionScenario, AFinishChangedOnARoomAndItsCopyKeepsEachRowsFormula) {
    ExpectCleanWithoutWallHeights(30000u, {
        {Kind::RoomTakeoff, 0, 0, 36, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 6, 5, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 5, 4, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 0, 1, 1, 0.15, 0.05, 0.7, 0.9, u""},
        {Kind::FinishChange, 8, 13, 0, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 0, 29, 0, 0, 0, 0, 0, u""},
    });
}

// The same with a row copied in the list: the copy's figures hold keys of their own, those of
// no text included, so changing the copy and then the original leaves each its own formula.
TEST(SessionScenario, AFinishChangedOnARowAndItsCopyKeepsEachRowsFormula) {
    ExpectCleanWithoutWallHeights(30000u, {
        {Kind::RoomTakeoff, 0, 0, 36, 0, 0, 0, 0, u""},
        {Kind::RowCopy, 0, 1, 0, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 0, 13, 1, 0, 0, 0, 0, u""},
        {Kind::ListRange, 0, 1, 1, 0.15, 0.05, 0.7, 0.9, u""},
        {Kind::FinishChange, 0, 29, 0, 0, 0, 0, 0, u""},
    });
}

// A skirting measured by reference lines, changed to the wall (no height: its plan length
// as an area), a door placed on it (-WD1, its area 1.80 on a wall row), then changed back to
// the skirting: the row's quantity is its formula as a length row reads it, the door's width
// off, 7.10 - 0.90. The change once kept the wall's 5.30 beside a formula worth 6.20 (the
// audit's rules 1 and 4; seed 30029 of a long run).
TEST(SessionScenario, AFinishChangedFromAreaToLengthTakesTheDoorsWidthOff) {
    ExpectCleanWithoutWallHeights(30029u, {
        {Kind::RoomTakeoff, 3, 0, 49, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 5, 9, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 7, 3, 4, 0.2, 0, 0, 0, u""},
        {Kind::FinishChange, 1, 6, 1, 0, 0, 0, 0, u""},
    });
}

// A balcony's soffit row (slot 1 of the balcony's figures) copied in the list: the copy
// drops the floor row it does not carry, and the balcony keeps its floor formula. The copy
// once cleared the floor's slot while it still held the balcony's formula keys, so the
// balcony's floor row lost its formula, 12.06 without one (the audit's rules 1 and 4; seed
// 50008 of a long run).
TEST(SessionScenario, ACopiedSoffitRowLeavesTheBalconysFloorFormula) {
    ExpectCleanWithoutWallHeights(50008u, {
        {Kind::RoomDelete, 4, 3, 3, 0, 0, 0, 0, u""},
        {Kind::Composite, 5, 1, 3, 0.05, 0.2, 0.95, 0.65, u""},
        {Kind::RowCopy, 11, 3, 5, 0, 0, 0, 0, u""},
    });
}

// An opening's row deleted in a copied room gives one deduction back to each row that holds
// it: the wall's, and the ceiling's, which took it with the wall's formula pasted onto it
// (seed 103355 of a long run; the session's own check once expected the wall's alone).
TEST(SessionScenario, ADeletedOpeningGivesItsDeductionBackToEveryRowHoldingIt) {
    ExpectCleanWithoutWallHeights(103355u, {
        {Kind::RoomCopy, 8, 10, 4, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 3, 9, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 7, 2, 0, 0.05, 0.35, 0.6, 0.6, u""},
        {Kind::Opening, 11, 9, 1, 0.4, 0, 0.7, 0, u"1200"},
        {Kind::FormulaPaste, 11, 2, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 10, 10, 5, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 2, 4, 3, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 9, 9, 0, 0, 0, 0, 0, u""},
    });
}

// A holed room deleted after a reopen: the confirmation names the room as its outline holds
// it; the session once read the name from a line of the hole, which carries none (seed
// 103545 of a long run).
TEST(SessionScenario, AHoledRoomIsDeletedByItsNameAfterAReopen) {
    ExpectCleanWithoutWallHeights(103545u, {
        {Kind::RoomTakeoff, 10, 0, 32, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 4, 11, 1, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 10, 4, 0, 0, 0, 0, 0, u""},
    });
}

// A range posted from the list on a balcony's floor row (the first row a balcony takes)
// extends the balcony's formula and adds a figure of lines of its own to the row. The
// balcony's hatch follows the polyline drawn with it, which the audit did not read as an
// outline: with the range's lines on the row it held the balcony's hatch against those and
// reported it off its figure's outline (the audit's rule 6; seed 50012 of a long run).
TEST(SessionScenario, ARangePostedOnABalconysFloorRow) {
    ExpectCleanWithoutWallHeights(50012u, {
        {Kind::Composite, 9, 1, 4, 0.2, 0.15, 0.85, 0.7, u""},
        {Kind::ListRange, 3, 0, 1, 0.2, 0.4, 0.75, 0.9, u""},
    });
}

// A room deleted, the room data edit of another room ended with Cancel (the ceiling height
// the session meant to type could not be typed), the deletion undone, a new room entered: the edit set
// the room record counter from the room it picked and raised it only over the rooms then left,
// so the new room took the restored room's record number, two rooms on one record (two name
// texts, one outline of both; seed 103703 of a long run, whose report left out the cancelled
// edit and so did not fail on replay).
TEST(SessionScenario, ARoomEnteredAfterAnUndoneDeletionTakesAFreeRecordNumber) {
    ExpectCleanWithoutWallHeights(103703u, {
        {Kind::NewRoom, 2, 2, 2, 7300, 6000, 0, 0, u""},
        {Kind::Composite, 1, 0, 2, 0.4, 0.05, 0.9, 0.55, u""},
        {Kind::RoomDelete, 3, 8, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDataEdit, 10, 1, 1, 0, 0, 0, 0, u""},
        {Kind::Undo, 11, 1, 0, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 6, 0, 0, 8100, 9600, 0, 0, u""},
    });
}

// A skirting row carried by figures on an Area layer (the wall's formula pasted onto it) and by
// a range's lines on a Length layer, changed to the floor: every figure's quantity is the row's
// formula, 23.1. The change once wrote all of them where the row's first figure keeps its
// quantity, so the range's lines kept 14.64 in their header beside the formula (the audit's
// rule 1; seed 103736 of a long run).
TEST(SessionScenario, AFinishChangeOfARowOnAreaAndLengthFiguresWritesEachWhereItsLayerKeepsIt) {
    ExpectCleanWithoutWallHeights(103736u, {
        {Kind::RoomDelete, 2, 11, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 7, 3, 1, 0.05, 0.3, 0.75, 0.65, u""},
        {Kind::FinishChange, 1, 11, 5, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 9, 2, 1, 0, 0, 0, 0, u""},
        {Kind::ListRange, 8, 1, 0, 0.25, 0.45, 0.95, 0.9, u""},
        {Kind::FinishChange, 0, 1, 2, 0, 0, 0, 0, u""},
    });
}

// The room number batch edit on a holed room after a reopen: the dialog took the room's row
// from whichever of its lines came first, there a line of the hole, whose short record has no
// name, and the update wrote that empty name over the room's records; the room delete then
// found no name and did nothing (seed 104233 of a long run). The rows come from the outline.
TEST(SessionScenario, TheBatchEditKeepsAHoledRoomsNameAfterAReopen) {
    ExpectCleanWithoutWallHeights(104233u, {
        {Kind::RoomCopy, 2, 5, 4, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 10, 0, 26, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 4, 5, 5, 0, 0, 0, 0, u""},
        {Kind::Renumber, 5, 3, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 5, 7, 4, 0, 0, 0, 0, u""},
    });
}

// An offset posting from the list is one undo step. Marking the room's outline lines once
// wrote their attributes (copies of elements of an earlier command) and taking the marks off
// again left a change of its own before the posting's: the second Undo here took back only
// that, and the deleted room did not come back (seed 101).
TEST(SessionScenario, AnOffsetPostingIsOneUndoStep) {
    ExpectCleanWithoutWallHeights(101u, {
        {Kind::RoomDelete, 8, 9, 2, 0, 0, 0, 0, u""},
        {Kind::Offset, 11, 2, 1, 0, 0, 0, 0, u"800"},
        {Kind::Undo, 6, 9, 1, 0, 0, 0, 0, u""},
        {Kind::Undo, 9, 2, 2, 0, 0, 0, 0, u""},
    });
}

// A handrail composite on a room's wall row (its lines on a Length layer, each carrying one row
// of the composite in its first slot, their header still holding the room's perimeter), a wall
// range posted onto that row (its hatch and lines on an Area layer, now the row's first figure),
// the row changed to skirting: every figure's length is the row's formula, 13.44. The change once
// wrote all of them where the first figure keeps its quantity, the slot, so the composite's lines
// went on showing the perimeter 26 from their header (the audit's rule 1; seed 104825 of a long
// run, which reached it through a room of its own).
TEST(SessionScenario, AFinishChangeOfACompositesWallRowWritesItsLinesHeaders) {
    ExpectCleanWithoutWallHeights(104825u, {
        {Kind::Composite, 2, 0, 2, 0.4, 0.25, 0.6, 0.9, u""},
        {Kind::ListRange, 2, 2, 1, 0.2, 0.1, 0.6, 0.6, u""},
        {Kind::FinishChange, 2, 22, 4, 0, 0, 0, 0, u""},
    });
}

// Two ranges posted from the list on a balcony's ceiling row (whose figures are hatched), the
// second inside the first along its left side. Each hatch runs along its own figure's lines; the
// audit once took the first range's left side for a side of the second hatch, since the
// second's corners lie on it too, and found no closed loop (the audit's rule 6; seed 104681 of
// a long run, whose room deletions only led the ranges to this room).
TEST(SessionScenario, TwoRangesOnABalconysCeilingRowSharingASide) {
    ExpectCleanWithoutWallHeights(104681u, {
        {Kind::Composite, 0, 1, 2, 0.4, 0.15, 0.7, 0.65, u""},
        {Kind::ListRange, 0, 3, 1, 0.2, 0.05, 0.85, 0.75, u""},
        {Kind::ListRange, 0, 3, 1, 0.2, 0.4, 0.55, 0.65, u""},
    });
}

// A holed room taken off and reopened: its hole's lines, which carry the room number alone (no
// name, no count), now come first in the drawing. After a
// handrail composite (its opening's count row of 器具) and a save-as, the room number batch
// edit over both drawings read room 1's row from a hole's line and wrote its empty name and
// count 0 over the whole room: the count row's figure then held 0 in its header, and the
// output file's item line "0" beside the row's 1 (the audit's rule 4; seed 104571 of a long
// run).
TEST(SessionScenario, TheBatchEditReadsAHoledRoomFromItsWholeRecord) {
    ExpectCleanWithoutWallHeights(104571u, {
        {Kind::RoomTakeoff, 0, 0, 29, 0, 0, 0, 0, u""},
        {Kind::SaveReopen, 1, 1, 2, 0, 0, 0, 0, u""},
        {Kind::SaveAs, 9, 2, 4, 0, 0, 0, 0, u""},
        {Kind::Composite, 0, 0, 5, 0.45, 0.35, 0.95, 0.7, u""},
        {Kind::Renumber, 11, 0, 5, 0, 0, 0, 0, u""},
    });
}

// A factor typed on a wall row carried by reference lines (a Length layer) and a range's hatch
// (an Area layer): the list wrote the hatch's record, its quantity in the slot, over every
// figure of the row, and the lines kept a stale quantity in their header beside the formula
// (the audit's rule 1; seed 106389 of a long run).
TEST(SessionScenario, AFactorTypedOnARowOfLinesAndAHatchKeepsEveryFiguresQuantity) {
    ExpectClean(106389u, {
      {Kind::RoomTakeoff, 9, 1, 1, 0, 0, 0, 0, u""},
      {Kind::ListRange, 9, 2, 1, 0.15, 0.05, 0.8, 0.65, u""},
      {Kind::RoomDelete, 3, 5, 0, 0, 0, 0, 0, u""},
      {Kind::ListType, 4, 2, 1, 0, 0, 0, 0, u"0.5"},
    });
}

// A room takeoff's wall row (reference lines, no item of the room behind it) given the factor
// 2, then a range posted onto it from the list: the range's hatch took its factor from the
// row's item, of which there is none, so it came without one. The label, read from the lines,
// showed ((…)+3.30*2.40)*2=129.60, the row, read from the hatch, 64.80 (the audit's rule 3;
// seeds 106816 and 106832 of a long run).
TEST(SessionScenario, ARangePostedOntoARowWithAFactorKeepsTheFactor) {
    ExpectClean(106816u, {
      {Kind::RoomCopy, 10, 1, 3, 0, 0, 0, 0, u""},
      {Kind::RoomTakeoff, 4, 1, 61, 0, 0, 0, 0, u""},
      {Kind::ListType, 8, 2, 1, 0, 0, 0, 0, u"2"},
      {Kind::ListRange, 0, 2, 0, 0.15, 0.25, 0.55, 0.6, u""},
    });
}

// A factor 3 typed on a wall row measured by reference lines, whose formula (5.80+3.48)*2.40 is
// worth 22.272 and is kept as 22.27: the row's total is its formula with the factor rounded
// once, (5.80+3.48)*2.40*3 = 66.82, in the list, the label and the output file alike (seed
// 106589 of a long run, where a room copy had only made the room; the label once showed 66.82
// while the list showed 22.27 times 3).
TEST(SessionScenario, AFactorTypedOnARowIsItsFormulasValueEverywhere) {
    ExpectClean(106589u, {
      {Kind::RoomTakeoff, 2, 1, 37, 0, 0, 0, 0, u""},
      {Kind::ListType, 2, 2, 1, 0, 0, 0, 0, u"3"},
    });
}

// A room takeoff by reference lines picking the sides of a room's 1 m hole, a third along each:
// there the neighbouring side lies within the pick's aperture too, and the pick lists both.
// The driver took whichever the list offered first; after an earlier takeoff had sent the
// picked lines to the back that was the neighbour, so the click meant for the hole's bottom
// took its right side, and the later click on the right side found only lines already picked
// ("「事務室」の線を選択してください" where the takeoff's dialog was due). The driver now clicks
// on to the side it means, as the estimator does (seed 200241 of a long run, where a room copy,
// an undone range and a room deletion came between; shortened).
TEST(SessionScenario, ARoomTakeoffPicksTheHoleSideItMeans) {
    ExpectClean(200241u, {
      {Kind::RoomTakeoff, 2, 0, 51, 0, 0, 0, 0, u""},
      {Kind::RowDelete, 2, 11, 0, 0, 0, 0, 0, u""},
      {Kind::RoomTakeoff, 2, 0, 31, 0, 0, 0, 0, u""},
    });
}


// Two ranges posted on a wall row of reference lines, the second's rectangle around the first's
// and sharing its bottom side: the first's bottom line lies wholly on the second hatch's bottom
// side. The program drew both figures whole, but the audit took the first's shorter line for
// the second hatch's side and found its outline no closed loop (the audit's rule 6; seed 204072
// of a long run). The audit now takes the longest of the lines lying wholly on the hatch's loop.
TEST(SessionScenario, ARangeAroundAnotherAlongItsSideIsHeldToItsOwnLines) {
    ExpectClean(204072u, {
      {Kind::RoomTakeoff, 8, 1, 30, 0, 0, 0, 0, u""},
      {Kind::ListRange, 10, 2, 1, 0.3, 0.15, 0.8, 0.65, u""},
      {Kind::ListRange, 4, 2, 0, 0.05, 0.15, 0.9, 0.9, u""},
    });
}

// A room with a hole renamed 応接室 by the room data edit, then 廊下 by the batch edit: the data
// edit (and the paste, through it) wrote the name onto the hole's lines too, which keep a short
// record the batch edit leaves alone, so the hole kept 応接室 while the outline, the name text
// and the output file said 廊下; the driver, reading the room's name from its first named
// element on "Room", expected the delete's confirmation to name 応接室. A hole's lines now keep
// their short record through the data edit, and the audit's rule 5 holds every outline element
// to the name text's name (seed 208951 of a long run).
TEST(SessionScenario, ARenamedRoomsHoleCarriesNoStaleName) {
    ExpectClean(208951u, {
      {Kind::RoomCopy, 8, 0, 2, 0, 0, 0, 0, u""},
      {Kind::RoomDataEdit, 0, 0, 5, 0, 0, 0, 0, u""},
      {Kind::RoomDelete, 8, 10, 0, 0, 0, 0, 0, u""},
      {Kind::RoomDelete, 2, 3, 2, 0, 0, 0, 0, u""},
      {Kind::RoomTakeoff, 6, 1, 35, 0, 0, 0, 0, u""},
      {Kind::SaveReopen, 11, 2, 4, 0, 0, 0, 0, u""},
      {Kind::Renumber, 0, 2, 2, 0, 0, 0, 0, u""},
      {Kind::RoomDelete, 3, 3, 3, 0, 0, 0, 0, u""},
    });
}

// A door placed on the side of an arc room whose wall row also carries the outline offset half
// a metre outwards: the click on the side's reference line catches the offset's arc and its
// side within the pick's aperture too, and the command takes the room's first wall figure in
// drawing order, the arc. That is no line, so after the chooser the command went back to the
// wall pick without a word; the driver's next click, meant to place the symbol, was a new wall
// pick and showed the chooser a second time with no answer queued. The driver now sees that no
// door follows the cursor and gives up, as the estimator does (seed 210808 of a long run, where
// a room copy and an undone range came between; shortened).
TEST(SessionScenario, ADoorPickThatTakesAnotherWallFigureOfTheRoomIsGivenUp) {
    ExpectClean(210808u, {
      {Kind::RoomDelete, 10, 7, 5, 0, 0, 0, 0, u""},
      {Kind::Offset, 3, 2, 1, 0, 0, 0, 0, u"500"},
      {Kind::RoomTakeoff, 3, 1, 13, 0, 0, 0, 0, u""},
      {Kind::FitPlace, 3, 11, 0, 0.15, 0, 0, 0, u""},
    });
}

// A factor typed on a wall row that a door was deducted from and a range was posted to
// after it: the list writes the edited figure's record (the range's hatch, first in the list,
// which never listed the door) over the row's other figures, and once wrote its empty
// deduction list over the wall lines that listed the door too. No figure of the row named the
// door any more, so deleting the door would have left its term "-WD1" in the row (the audit's
// rule 8; seed 423 of a run). Each figure now keeps its own rows' deduction lists.
TEST(SessionScenario, AFactorTypedOnAWallRowKeepsItsDoorDeducted) {
    ExpectCleanOnTheCurrentPlan(423u, {
        {Kind::RoomDelete, 6, 10, 2, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 6, 1, 31, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 6, 4, 0, 0.7, 0, 0, 0, u""},
        {Kind::ListRange, 9, 2, 1, 0.05, 0.2, 0.6, 0.95, u""},
        {Kind::ListType, 9, 2, 1, 0, 0, 0, 0, u"2"},
        {Kind::FitDelete, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// A formula typed on such a row is written the same way, and keeps the door too.
TEST(SessionScenario, AFormulaTypedOnAWallRowKeepsItsDoorDeducted) {
    ExpectCleanOnTheCurrentPlan(423u, {
        {Kind::RoomDelete, 6, 10, 2, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 6, 1, 31, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 6, 4, 0, 0.7, 0, 0, 0, u""},
        {Kind::ListRange, 9, 2, 1, 0.05, 0.2, 0.6, 0.95, u""},
        {Kind::FormulaType, 9, 2, 0, 0, 0, 0, 0, u"@+1.235*0.85"},
        {Kind::FitDelete, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// Formulas typed into the formula cell of a wall row with a door: a term added that rounds at
// the last decimal, the first term retyped with the door's term kept, a negative formula and an
// unreadable one (refused: nothing changes, no undo step), then Undo and Redo; the audit after
// each, and the door deleted at the end takes its term out of the typed formula.
TEST(SessionScenario, FormulasTypedOnAWallRowWithADoor) {
    ExpectCleanOnTheCurrentPlan(423u, {
        {Kind::RoomDelete, 6, 10, 2, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 6, 1, 31, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 6, 4, 0, 0.7, 0, 0, 0, u""},
        {Kind::FormulaType, 6, 2, 0, 0, 0, 0, 0, u"@+1.235*0.85"},
        {Kind::FormulaType, 6, 2, 0, 0, 0, 0, 0, u"^3.85*5.70"},
        {Kind::FormulaType, 6, 2, 0, 0, 0, 0, 0, u"@-99999"},
        {Kind::FormulaType, 6, 2, 0, 0, 0, 0, 0, u"3.85*(5.70"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::FitDelete, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// A list opening's own row retyped ("6.90*2.00" to "4.615"): the term it left in the wall row
// follows the new formula. It once stayed "-(6.90*2.00)", the wall deducting an opening that
// no longer had that size (the audit's rule 8; seed 6004 of a run). An opening retyped larger
// than its wall is refused as its posting is, and changes nothing.
TEST(SessionScenario, ARetypedOpeningRowChangesItsDeduction) {
    const std::vector<Action> made = {
        {Kind::RoomCopy, 6, 5, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 11, 2, 0, 0.3, 0.35, 0.8, 0.55, u""},
        {Kind::Opening, 3, 4, 5, 0.15, 0, 0.9, 0, u"2000"},
    };
    std::vector<Action> retyped = made;
    retyped.push_back({Kind::FormulaType, 3, 10, 0, 0, 0, 0, 0, u"^4.615"});
    retyped.push_back({Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""});
    retyped.push_back({Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""});
    retyped.push_back({Kind::RowDelete, 3, 10, 0, 0, 0, 0, 0, u""});
    ExpectCleanOnTheCurrentPlan(6004u, retyped);
    std::vector<Action> larger = made;
    larger.push_back({Kind::FormulaType, 3, 10, 0, 0, 0, 0, 0, u"^99*9"});
    ExpectCleanOnTheCurrentPlan(6004u, larger);
}

// A list opening's own row cleared goes from the drawing as a deleted one does, its deduction
// with it: the clear once left the opening's term "-(…)" in the wall row it was deducted from
// with no opening left (the audit's rule 8; seed 313 of a run).
TEST(SessionScenario, AClearedOpeningRowGivesItsDeductionBack) {
    ExpectCleanOnTheCurrentPlan(313u, {
        {Kind::RoomTakeoff, 3, 1, 49, 0, 0, 0, 0, u""},
        {Kind::Opening, 7, 6, 2, 0.2, 0, 0.65, 0, u"1235"},
        {Kind::RowClear, 3, 9, 0, 0, 0, 0, 0, u""},
    });
}

// A handrail's opening row cleared (or deleted) takes the opening's term "-(0.80*0.50)" out of
// the rail's faces: the row itself measures a count of places, and the term is the one the
// composite keeps beside it, not the row's formula. The clear once left the term with no
// opening (the audit's rule 8; seed 401 of a run).
TEST(SessionScenario, AClearedCompositeOpeningRowGivesItsDeductionBack) {
    ExpectCleanOnTheCurrentPlan(401u, {
        {Kind::ListRange, 9, 3, 1, 0.35, 0.1, 0.65, 0.75, u""},
        {Kind::Composite, 1, 0, 3, 0.25, 0.15, 0.6, 0.9, u""},
        {Kind::RowClear, 1, 9, 3, 0, 0, 0, 0, u""},
    });
}

// A handrail's opening row copied in the list, then both rows deleted: the copy is an opening
// of its own that deducted nothing, so the first delete keeps the term "-(0.80*0.50)" in the
// rail's faces (the other row still stands for it) and the second takes it out. The delete
// once read the term from the row's own formula (its count of places, "1"), found nothing to
// give back and left the term in the faces with no opening (seed 4 of a run, where the
// audit's rule 8 found it in a wall row; here the session's own check after the delete).
TEST(SessionScenario, ACopiedCompositeOpeningRowAndItsOriginalGiveTheDeductionBackOnce) {
    ExpectCleanOnTheCurrentPlan(401u, {
        {Kind::ListRange, 9, 3, 1, 0.35, 0.1, 0.65, 0.75, u""},
        {Kind::Composite, 1, 0, 3, 0.25, 0.15, 0.6, 0.9, u""},
        {Kind::RowCopy, 1, 9, 3, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 1, 9, 3, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 1, 9, 3, 0, 0, 0, 0, u""},
    });
}

// ---- The order of the list's rows and of the output file ----
// An edited element's old self stands right behind its copy in the drawing order, and a save
// writes the drawing in that order, so a reopen numbers the elements otherwise than before; an
// undo gives an element back under a new number. Neither may change the order of a list's rows
// or of the output file's lines.

// Two wall rows of one item in one room (a row copied, then an opening on one of them): they
// listed in the order of their figures' numbers, so after the final save and reopen they
// changed places (seed 510200, shrunk).
TEST(SessionScenario, RowsOfOneItemKeepTheirOrderAfterAReopen) {
    const sessiontest::Outcome o = Replay(510200u, {
      {Kind::RoomTakeoff, 5, 1, 40, 0, 0, 0, 0, u""},
      {Kind::RowCopy, 11, 2, 1, 0, 0, 0, 0, u""},
      {Kind::NewRoom, 7, 0, 3, 4615, 7335, 0, 0, u""},
      {Kind::RoomCopy, 11, 0, 4, 0, 0, 0, 0, u""},
      {Kind::Opening, 2, 2, 4, 0.35, 0, 0.5, 0, u"1200"},
      {Kind::ListRange, 7, 0, 1, 0.05, 0.1, 0.65, 0.6, u""},
      {Kind::Opening, 7, 2, 2, 0.35, 0, 0.7, 0, u"1235"},
      {Kind::Undo, 7, 10, 4, 0, 0, 0, 0, u""},
      {Kind::ListRange, 5, 3, 1, 0.1, 0.05, 0.95, 0.55, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// Two floor rows of one item, measured by composite balconies, one of them undone and done
// again by new work (seed 510066, shrunk).
TEST(SessionScenario, CompositeFloorRowsKeepTheirOrderAfterAReopen) {
    const sessiontest::Outcome o = Replay(510066u, {
      {Kind::Composite, 1, 1, 5, 0.35, 0.2, 0.85, 0.95, u""},
      {Kind::FinishChange, 9, 15, 3, 0, 0, 0, 0, u""},
      {Kind::Composite, 1, 1, 5, 0.05, 0.35, 0.55, 0.85, u""},
      {Kind::ListRange, 1, 3, 0, 0.35, 0.1, 0.9, 0.8, u""},
      {Kind::Undo, 10, 10, 0, 0, 0, 0, 0, u""},
      {Kind::Renumber, 6, 1, 2, 0, 0, 0, 0, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room's data edited and the edit undone: the room's outline comes back under new numbers,
// after the other rooms', and a reopen numbers it first again. The output file listed the rooms
// in the order of those numbers, so a save after the reopen, with no edit, wrote the rooms in
// another order; the session compares the file line by line.
TEST(SessionScenario, TheOutputFileKeepsItsRoomOrderAfterAnUndoneEditAndAReopen) {
    const sessiontest::Outcome o = Replay(7u, {
      {Kind::RoomDataEdit, 0, 0, 0, 0, 0, 0, 0, u""},
      {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
      {Kind::AutoTakeoff, 0, 0, 0, 0, 0, 0, 0, u""},
      {Kind::SaveReopen, 0, 0, 0, 0, 0, 0, 0, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// ---- Undo steps of the room number batch edit ----

// The whole numbering over the open drawing, saved as 改訂, and the drawing it was saved from:
// the numbering marked every row, the open drawing's among them, though only the other
// drawing's numbers changed, and the update gave the open drawing an undo step that changed
// nothing (the audit's rule 7; seed 800024, shrunk). The open drawing is still saved, but its
// rooms change, under one undo step, only where a row differs from what was listed.
TEST(SessionScenario, ANumberingThatKeepsTheOpenDrawingsNumbersRecordsNoUndoStep) {
    const sessiontest::Outcome o = Replay(800024u, {
      {Kind::RoomTurn, 6, 0, 3, 0, 0, 0, 0, u""},
      {Kind::RoomDelete, 7, 11, 5, 0, 0, 0, 0, u""},
      {Kind::Renumber, 9, 2, 0, 0, 0, 0, 0, u""},
      {Kind::SaveAs, 7, 0, 1, 0, 0, 0, 0, u""},
      {Kind::Renumber, 5, 0, 1, 0, 0, 0, 0, u""},
      {Kind::NewRoom, 10, 3, 5, 4700, 8300, 0, 0, u""},
      {Kind::RoomDataEdit, 7, 0, 1, 0, 0, 0, 0, u""},
      {Kind::Undo, 2, 3, 5, 0, 0, 0, 0, u""},
      {Kind::Renumber, 0, 0, 0, 0, 0, 0, 0, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// ---- The list's offset posting ----

// A room whose area change added a notch 1000 high, copied, and its ceiling row posted 500 to
// the inside: the notch closes up exactly, and the offset drew its sides as a line running out
// and straight back, a spike the hatch (made from the same points) left out, so the lines the
// hatch runs along split its side and were no closed loop (the audit's rule 6; seed 900035,
// shrunk). The room copy has nothing to do with it: the original room offset so fails alike.
TEST(SessionScenario, AnOffsetThatClosesUpANotchLeavesNoSpike) {
    const sessiontest::Outcome o = Replay(900035u, {
      {Kind::AreaChange, 5, 0, 2, 0.2, 0.35, 0.75, 0.6, u""},
      {Kind::NewRoom, 5, 3, 2, 4200, 8700, 0, 0, u""},
      {Kind::RoomCopy, 10, 3, 3, 0, 0, 0, 0, u""},
      {Kind::Offset, 3, 3, 0, 0, 0, 0, 0, u"500"},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room with a bump 800 high that its area change added, its floor row posted 500 to the
// inside: the inward side would close the bump up past itself, so only the outer side is drawn.
// The session once clicked where the inner side would lie, nothing was taken, and the run
// waited at the choice of side (seed 800036, shrunk); it now takes the side that is drawn.
TEST(SessionScenario, AnOffsetWhoseInnerSideIsNotDrawnTakesTheOuterOne) {
    const sessiontest::Outcome o = Replay(800036u, {
      {Kind::AreaChange, 8, 0, 3, 0.25, 0.4, 0.55, 0.55, u""},
      {Kind::Offset, 4, 0, 0, 0, 0, 0, 0, u"500"},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 2u);
    EXPECT_NE(o.Log[1].find("not offered: the outside taken"), std::string::npos) << o.Log[1];
}

// Click marks measured onto a wall row are figures of that row like its lines: a door placed on
// the wall afterwards deducted from the lines only, so the marks kept the row's formula without
// "-WD1" and the row held two quantities (seed 5 of the CI seeds, shortened). The door moved
// along its wall or deleted afterwards: the marks give the term back with the lines.
TEST(SessionScenario, ClickMarksOnAWallRowTakeADoorPlacedAfterThem) {
    const std::vector<Action> start = {
      {Kind::ListRange, 1, 2, 1, 0.4, 0.35, 0.95, 0.9, u""},
      {Kind::ClickMeasure, 1, 2, 3, 0.25, 0.5, 0.85, 0.5, u""},
      {Kind::FitPlace, 1, 4, 5, 0.65, 0, 0, 0, u""},
    };
    const std::vector<std::vector<Action>> thens = {
      {},
      {{Kind::FitMove, 0, 0, 0, 0.3, 0, 0, 0, u""}},
      {{Kind::FitMove, 0, 0, 0, 0.5, 0, 0, 0, u""}},
      {{Kind::FitDelete, 0, 0, 0, 0, 0, 0, 0, u""}},
    };
    for (const std::vector<Action>& then : thens) {
        std::vector<Action> actions = start;
        actions.insert(actions.end(), then.begin(), then.end());
        const sessiontest::Outcome o = Replay(5u, actions, true, true);
        EXPECT_FALSE(o.Failed) << o.Log.back() << ": " << o.Message;
    }
}


// Click marks measured onto a composite balcony's ceiling row (of a copied room here): the
// marks took the record of the row's figure, whose slot 0 is another member's row (the
// balcony floor), and stood for that row with the room's area (52.2) where it holds 19.27
// (seed 2000009 of a long run).
TEST(SessionScenario, ClickMarksOnACompositeRowStandForThatRowOnly) {
    const sessiontest::Outcome o = Replay(2000009u, {
      {Kind::Composite, 2, 1, 0, 0.1, 0.15, 0.6, 0.85, u""},
      {Kind::RoomCopy, 6, 7, 4, 0, 0, 0, 0, u""},
      {Kind::ClickMeasure, 5, 3, 2, 0.35, 0.3, 0.45, 0.85, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}


// Two handrails of a composite (the second with a count row among its members) and two clicks
// counted on that row: the room number batch edit then wrote the room's count (1) into the
// header of the row's lines, where a line keeps its row's count, so the lines said 1 where
// the row's formula "1+2" and its marks say 3 (seed 3000011 of a long run).
TEST(SessionScenario, TheRoomNumberBatchEditLeavesACountRowsLinesTheirCount) {
    const sessiontest::Outcome o = Replay(3000011u, {
      {Kind::Composite, 0, 0, 4, 0.1, 0.05, 0.6, 0.7, u""},
      {Kind::Composite, 8, 0, 5, 0.1, 0.3, 0.55, 0.75, u""},
      {Kind::Count, 6, 7, 1, 0.35, 0.8, 0.25, 0.25, u""},
      {Kind::Renumber, 2, 1, 4, 0, 0, 0, 0, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A wall row with its door pasted onto the ceiling carries "-WD1" there; the ceiling pasted
// onto the skirting gives a length from its lines alone, "4.20", and the skirting listed the
// door as deducted with no term of it (seed 3070094).
TEST(SessionScenario, ALengthMadeFromPastedLinesListsNoFittingOfTheCopiedRow) {
    ExpectCleanOnTheCurrentPlan(3070094u, {
        {Kind::ListRange, 3, 2, 1, 0.1, 0.45, 0.85, 0.7, u""},
        {Kind::RoomDelete, 8, 9, 1, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 3, 2, 3, 10000, 8200, 0, 0, u""},
        {Kind::FitPlace, 2, 2, 3, 0.8, 0, 0, 0, u""},
        {Kind::FormulaPaste, 6, 2, 3, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 10, 6, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 4, 3, 1, 0, 0, 0, 0, u""},
        {Kind::Undo, 8, 2, 4, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 7, 3, 1, 0, 0, 0, 0, u""},
    });
}

// A handrail's opening takes itself off the rail's faces in the composite action: the
// composite's own arithmetic, no posting with a key. A wall range posted onto a face's row and
// a formula typed over it (in the list, or added in the older list) leave the row's figures no
// member code, and the exact deduction rule took the term for a posting without its key
// (seeds 7000300, 7200203 and 7200187 of a long run).
TEST(SessionScenario, AHandrailsOpeningOnARowTypedOverIsTheCompositesOwnArithmetic) {
    ExpectCleanOnTheCurrentPlan(7000300u, {
        {Kind::NewRoom, 3, 0, 0, 6300, 5800, 0, 0, u""},
        {Kind::Composite, 4, 0, 0, 0.1, 0.25, 0.75, 0.8, u""},
        {Kind::ListRange, 1, 2, 0, 0.1, 0.15, 0.75, 0.9, u""},
        {Kind::FormulaType, 10, 9, 1, 0, 0, 0, 0, u"@+0.125"},
    });
    ExpectCleanOnTheCurrentPlan(7200203u, {
        {Kind::Composite, 2, 0, 2, 0.25, 0.15, 0.55, 0.8, u""},
        {Kind::ListRange, 8, 2, 1, 0.4, 0.35, 0.7, 0.6, u""},
        {Kind::NewRoom, 9, 3, 5, 5765, 4235, 0, 0, u""},
        {Kind::OlderFormula, 10, 6, 0, 0, 0, 0, 0, u"5.765+7.335"},
    });
    ExpectCleanOnTheCurrentPlan(7200187u, {
        {Kind::NewRoom, 5, 2, 4, 5300, 9600, 0.35, 0.3, u""},
        {Kind::Composite, 8, 0, 0, 0.3, 0.2, 0.85, 0.7, u""},
        {Kind::OffsetLines, 8, 1, 1, 0.7, 0, 0.1, 0, u"125"},
        {Kind::ListRange, 0, 2, 1, 0.3, 0.2, 0.8, 0.65, u""},
        {Kind::SideCorrect, 4, 5, 3, 7900, 9000, -0.035, 0, u""},
        {Kind::RoomDelete, 4, 11, 2, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 10, 2, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 5, 8, 1, 0, 0, 0, 0, u""},
        {Kind::FormulaType, 0, 11, 1, 0, 0, 0, 0, u"^3.85*5.70"},
    });
}

// A fitting moved onto the place it stands at, after its room was turned a quarter: the
// turned coordinates carry rounding in their last digits, and the move of no real distance
// wrote the fitting again, an undo step that changes nothing (seed 7200084 of a long run).
TEST(SessionScenario, AFittingOfATurnedRoomMovedOntoItsOwnPlaceRecordsNoUndoStep) {
    ExpectCleanOnTheCurrentPlan(7200084u, {
        {Kind::RoomTakeoff, 6, 1, 4, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 0, 7, 0, 0.65, 0, 0, 0, u""},
        {Kind::FitMove, 3, 11, 3, 0.3, 0, 0, 0, u""},
        {Kind::RoomTurn, 0, 7, 2, 0, 0, 0, 0, u""},
        {Kind::FitMove, 4, 3, 5, 0.3, 0, 0, 0, u""},
    });
}

// A wall row measured by offset lines with a list opening retyped as a sum times a height
// ("(3.85+1.235)*2.45"), the wall's formula pasted onto the skirting: the skirting took off
// "-(3.85+1.235)", brackets of the opening's width unwrapped, a term its opening no longer
// knew as its own (seed 7500198 of a long run). The width stays "-((3.85+1.235))" now, and it
// goes when the opening's row is deleted.
TEST(SessionScenario, AnOpeningRetypedAsASumKeepsItsWidthOnTheSkirtingItIsPastedOnto) {
    ExpectCleanOnTheCurrentPlan(7500198u, {
        {Kind::NewRoom, 6, 0, 5, 5300, 9700, 0.45, 0.3, u""},
        {Kind::OffsetLines, 7, 2, 3, 0.45, 0, 0.15, 0, u"50"},
        {Kind::Opening, 2, 7, 4, 0.35, 0, 0.7, 0, u"1235"},
        {Kind::FormulaType, 2, 11, 0, 0, 0, 0, 0, u"^(3.85+1.235)*2.45"},
        {Kind::FormulaPaste, 7, 2, 1, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 2, 11, 0, 0, 0, 0, 0, u""},
    });
}

// An office along a corridor whose wall was measured by a line along its bottom side, its floor
// then measured from the list by reference lines with that side clicked twice (the reference
// option on): the second click took the wall's measured line lying on the side already taken,
// and the floor's hatch ran along five lines that close no loop (seed 9000058).
TEST(SessionScenario, ASideClickedAgainIsNotTakenAgainByAFigureLyingAlongIt) {
    ExpectCleanOnTheCurrentPlan(9000058u, {
        {Kind::ListRange, 3, 2, 1, 0.2, 0.3, 0.65, 0.75, u""},
        {Kind::SharedRefList, 3, 0, 119, 0.9, 0, 0, 0, u""},
    });
}

// A row's formula label placed from the older list showed the figure's formula without the
// row's factor (or height) and its quantity unrounded: a skirting of factor 2 labelled with
// its figure's 4.80 where its row is 9.60, unlike the list's own placement and the label a
// later change of the row rewrites (seed 8).
TEST(SessionScenario, AFormulaLabelFromTheOlderListShowsTheRowsFactor) {
    ExpectCleanOnTheCurrentPlan(8u, {
        {Kind::ListRange, 11, 1, 1, 0.05, 0.1, 0.55, 0.6, u""},
        {Kind::ListType, 11, 1, 1, 0, 0, 0, 0, u"2"},
        {Kind::FormulaPlace, 11, 1, 2, 0.55, 0.2, 0.7, 1, u""},
    });
}

// The older list showed a hidden figure of the row (a ceiling's hatch, a wall's line) for a
// moment to read its colour while preparing the label, outside any step: after the label's
// Undo, the next Undo would have taken back nothing (seeds 8 and 60).
TEST(SessionScenario, AFormulaLabelFromTheOlderListLeavesNoEmptyUndoStep) {
    ExpectCleanOnTheCurrentPlan(8u, {
        {Kind::ListRange, 10, 3, 0, 0.35, 0.3, 0.75, 0.95, u""},
        {Kind::FormulaPlace, 10, 3, 1, 0.35, 0.25, 0.55, 1, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    ExpectCleanOnTheCurrentPlan(60u, {
        {Kind::SideCorrect, 5, 2, 0, 7300, 6700, -0.035, 0, u""},
        {Kind::RoomCopy, -1, 3, 0, 0, 0, 0, 0, u""},
        {Kind::ListRange, 7, 2, 1, 0.35, 0.1, 0.6, 0.9, u""},
        {Kind::FormulaPlace, 7, 2, 2, 0.35, 0.25, 0.25, 1, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
}

// The list's 計算式配置 rounded a wall row's total in the decimals of its finish's measure in
// the catalogue, not of the quantity its figure holds: 5.28 on the label of a row of 5.281
// with the area in three decimals, another text than the label the row's next change writes
// (seed 105).
TEST(SessionScenario, AFormulaLabelFromTheListShowsTheRowsQuantityInItsDecimals) {
    ExpectCleanOnTheCurrentPlan(105u, {
        {Kind::Decimals, 10, 0, 0, 0, 0, 0, 0, u"3"},
        {Kind::ListRange, 8, 2, 1, 0.1, 0.2, 0.95, 0.75, u""},
        {Kind::FormulaType, 8, 8, 0, 0, 0, 0, 0, u"^0.005*0.5"},
        {Kind::FormulaPlace, 2, 2, 1, 0.2, 0.35, 0.6, 0, u""},
    });
}

// An outside area with a hole, its floor offset as a whole and the drawing reopened, then
// deleted: the delete asks about the outside area (外部名), whichever of its lines comes first in
// the reopened drawing (a hole's lines keep a short record without the area's kind; the session
// once read the kind off one and expected the question about a room).
TEST(SessionScenario, AnOutsideAreaWithAHoleOffsetAndReopenedIsDeletedAsAnOutsideArea) {
    ExpectCleanOnTheCurrentPlan(9200005u, {
        {Kind::SideCorrect, 6, 11, 0, 4235, 5700, -0.1, 0, u""},
        {Kind::AreaDefine, 2, 2, 176, 9000, 5000, 0, 0, u""},
        {Kind::ItemCopy, 11, 8, 12, 0, 0, 0, 0, u""},
        {Kind::AreaRow, 1000, 6, 2, 0.35, 0.1, 0.55, 0.9, u"300"},
        {Kind::SaveReopen, 2, 0, 0, 0.3, 0.25, 0.65, 0.8, u""},
        {Kind::RoomDelete, 0, 0, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 4, 6, 3, 0, 0, 0, 0, u""},
    });
}

// A miscellaneous area given wall and ceiling items copied from a room: the room takeoff by
// reference lines (a skirting or wall of the room's parts) is not for it, whose takeoff lists
// its own items only (the session once answered the dialog as a room's and left it unanswered).
// The live rooms at the end are 2, 3 (an outside area), 4 (the miscellaneous area) and 6: the
// takeoff on the fourth of them (R 6) is passed over, the one on room 2 (R 8) runs.
TEST(SessionScenario, AMiscellaneousAreaWithARoomsItemsIsNotTakenOffByReferenceLines) {
    const sessiontest::Outcome o = Replay(9200959u, {
        {Kind::AreaDefine, 10, 5, 79, 9000, 4000, 0, 0, u""},
        {Kind::AreaDefine, 4, 1, 249, 7500, 3850, 0, 0, u""},
        {Kind::RoomCopy, 6, 2, 0, 0, 0, 0, 0, u""},
        {Kind::ItemCopy, 3, 1, 11, 0, 0, 0, 0, u""},
        {Kind::RowCopy, 2, 0, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 5, 1, 4, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 5, 8, 4, 0, 0, 0, 0, u""},
        {Kind::FormulaPaste, 5, 2, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 8, 4, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 8, 3, 1, 0.4, 0.45, 0.55, 0.85, u""},
        {Kind::RoomTakeoff, 6, 1, 12, 0, 0, 0, 0, u""},
        {Kind::RoomTakeoff, 8, 1, 12, 0, 0, 0, 0, u""},
    }, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 12u);
    EXPECT_NE(o.Log[1].find("new miscellaneous area"), std::string::npos) << o.Log[1];
    EXPECT_NE(o.Log[3].find("wall, ceiling item(s) of room 1 pasted into room 4"),
              std::string::npos)
        << o.Log[3];
    EXPECT_EQ(o.Log[10], "(skipped) room takeoff");
    EXPECT_NE(o.Log[11].find("room takeoff of the wall by reference lines of room 2"),
              std::string::npos)
        << o.Log[11];
}

// ---- Typed values and first imports ----
// A plan imported from a picture right after a first start (seeds 13 and 26 start so): 外部出力
// hid the picture while its dialog was open and showed it again as two undo steps, whether the
// scale typed was taken and the file written or refused and the dialog cancelled; the next
// Undo then seemed to do nothing.
TEST(SessionScenario, AnExportOfAnImportedPlanRecordsNoUndoStep) {
    for (const auto& [seed, scale] : {std::pair{13u, u"２４００"}, std::pair{26u, u"-2400"}}) {
        ASSERT_TRUE(sessiontest::GeneratedPlanOf(seed).FirstImport);
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, {
            {Kind::TypedValue, 0, 8, 0, 0, 0, 0, 0, scale},
            {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        });
        EXPECT_FALSE(o.Failed) << o.Message;
    }
}

// The room dialog's ceiling height is the drawing's storey height, which the dialog's OK
// writes into the drawing's settings and no undo takes back (seed 113 of a long run, a room of
// 2.4 mm typed as 2.4): the undo gives back the elements, the setting stays.
TEST(SessionScenario, ARoomsCeilingHeightTypedStaysTheStoreyHeightThroughItsUndo) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(113u, {
        {Kind::TypedValue, 8, 1, 23, 0, 0, 0, 0, u"2.4"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// 基本情報 confirmed with another name on a drawing saved as a file (seeds 9300003, 9300006,
// 9300013, 9300016 and 9300018 of a long run): the drawing kept the file's name, its settings
// took the name typed, and the drawing saved and opened again had the file's name there.
TEST(SessionScenario, TheBasicInformationOfASavedDrawingKeepsItsNameThroughAReopen) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9300016u, {
        {Kind::SaveAs, 0, 0, 4, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 10, 0, 24, 0, 0, 0, 0, u"倉庫"},
        {Kind::SaveReopen, 10, 0, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room label scaled 2400 times by 注記編集 lies over the other rooms: a click meant for one
// of them picks the label's room, and the value typed in its 部屋データ修正 went to that room
// (seed 9300724 of a long run). The driver now types only into the dialog of the room it meant.
TEST(SessionScenario, ARoomDataEditUnderAHugeLabelTypesIntoTheRoomMeant) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9300724u, {
        {Kind::TypedValue, 9, 4, 7, 0, 0, 0, 0, u"2400"},
        {Kind::NewRoom, 1, 2, 4, 6600, 8200, 0.45, 0.5, u""},
        {Kind::RoomDelete, 9, 2, 4, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 5, 0, 0, 4000, 6400, 0.5, 0, u""},
        {Kind::ListRange, 9, 0, 0, 0.1, 0.4, 0.8, 0.9, u""},
        {Kind::TypedValue, 7, 2, 26, 0, 0, 0, 0, u"0.0000001"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A holed room's floor measured from the list by reference lines, its outline's four sides and
// the hole's four picked, on a floor item without a pattern: the room's own figure is a hidden
// hatch, and cutting the hole out of it once hid the fill, which then read as loops of the
// outline; the hatch covered -41387.46 m2 (seed 9000028; the room 9.235 x 4.235 m with a hole of
// 1 x 1 m, on a plan of rooms along a corridor).
TEST(SessionScenario, AHoledRoomsFloorByItsOutlineAndHoleLinesCoversTheRoomLessTheHole) {
    ExpectCleanOnTheCurrentPlan(9000028u, {
        {Kind::RoomDelete, 0, 6, 3, 0, 0, 0, 0, u""},
        {Kind::SharedRefList, 4, 0, 62, 0.25, 0, 0, 0, u""},
    });
}

// A storey height of 1 mm taken by 基本情報 (its rule takes a height that writes as 0.001 m)
// became the default wall height of a new room's own takeoff, which that dialog refuses (0.00
// m as it writes it, or below 0 under the skirting): "0より大きい数値を入力して下さい。" at
// OK, and the room could not be measured as drawn (seed 9350105 of a long run). The dialog
// offers no height its box would refuse.
TEST(SessionScenario, AStoreyHeightTooSmallForAWallLeavesTheMeasurementWithoutADefaultHeight) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9350105u, {
        {Kind::TypedValue, 3, 0, 25, 0, 0, 0, 0, u"1"},
        {Kind::NewRoom, 0, 0, 4, 6850, 9235, 0.5, 0.35, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// ---- 建具複壁 on a wall row typed down to almost nothing ----
// A shared wall whose row of one room was typed down to 0.005*0.5 (0.00 stored): the door by
// 建具複壁 through it once wrote "0.005*0.5-WD1" = -1.80 into that row and kept the quantity 0
// (seeds 9800166 and 9810064). The door is refused with 「建具が壁上に正しく配置されていません。」
// as 建具 refuses one, and records nothing: the Undo after it takes back the room takeoff
// before it.
TEST(SessionScenario, APairedDoorAWallRowCannotHoldIsRefused) {
    const std::pair<std::uint64_t, std::vector<Action>> cases[] = {
        {9800166u,
         {
             {Kind::SharedTakeoff, 0, 1, 191, 0.55, 0, 0, 0, u""},
             {Kind::FormulaType, 0, 10, 5, 0, 0, 0, 0, u"^0.005*0.5"},
             {Kind::SharedTakeoff, 1, 1, 63, 0.8, 0, 0, 0, u""},
             {Kind::SharedDoor, 1, 6, 1, 0.8, 0, 0, 0, u""},
             {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
         }},
        {9810064u,
         {
             {Kind::SharedTakeoff, 3, 1, 127, 0.7, 0, 0, 0, u""},
             {Kind::FormulaType, 9, 10, 2, 0, 0, 0, 0, u"^0.005*0.5"},
             {Kind::SharedTakeoff, 4, 1, 63, 0.95, 0, 0, 0, u""},
             {Kind::SharedDoor, 3, 4, 1, 0.6, 0, 0, 0, u""},
             {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
         }},
    };
    for (const auto& [seed, actions] : cases) {
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
        EXPECT_FALSE(o.Failed) << "seed " << seed << ": " << o.Message;
        ASSERT_EQ(o.Log.size(), actions.size()) << "seed " << seed;
        EXPECT_NE(o.Log[3].find("建具複壁"), std::string::npos) << o.Log[3];
        EXPECT_NE(o.Log[3].find("建具が壁上に正しく配置されていません。"), std::string::npos)
            << o.Log[3];
    }
}

// A pick aperture of 60 pixels reaches, at the whole plan's scale, from the hole's corners to
// the room's sides: every corner of the hole cut through the dialog's 加算・減算 was moved onto
// the outline (a corner of the room), and Enter refused the row, which enclosed nothing, with
// "部屋の形を計算できませんでした" and left the input open (seed 9640194). The refusal now says
// why; the estimator zooms onto the room to draw its hole, and the hole is taken.
TEST(SessionScenario, AHoleWhosePointsSnapOntoTheOutlineIsTakenOrRefusedWithAMessage) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9640194u, {
        {Kind::TypedValue, 6, 3, 10, 0, 0, 0, 0, u"60"},
        {Kind::NewRoom, 6, 3, 4, 4615, 6850, 0.25, 0.5, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// The same of an outside area with a piece added along its right side: at the whole plan's
// scale a 60-pixel aperture moved the piece's far corners onto that side, and the piece (then
// the hole after it, entered as a second try) was refused as enclosing nothing, twice, with the
// command left waiting for a point (seed 10210266). The estimator zooms onto the area to draw it.
TEST(SessionScenario, AnAreaWithAPieceAddedAlongItsSideIsDrawnWithASixtyPixelAperture) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10210266u, {
        {Kind::RoomCopy, 7, 3, 4, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 10, 3, 10, 0, 0, 0, 0, u"60"},
        {Kind::AreaDefine, 11, 5, 24, 7500, 5700, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A piece a metre wide added to the right side of an outside area 5 m wide: even zoomed onto
// the area, the harness's small window makes a 60-pixel aperture over a metre wide, and the
// piece's far corners were moved onto the side (seed 10250091). The estimator zooms onto the
// piece to draw it.
TEST(SessionScenario, APieceAMetreWideIsDrawnZoomedOntoItWithASixtyPixelAperture) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10250091u, {
        {Kind::TypedValue, 7, 3, 10, 0, 0, 0, 0, u"60"},
        {Kind::AreaDefine, 4, 5, 3, 5000, 7335, 0.8, 0.9, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 2u);
    EXPECT_NE(o.Log[1].find("added"), std::string::npos) << o.Log[1];
}

// A pick aperture of 60 pixels spans, at the whole plan's scale, some 6.7 m: on offices along
// a corridor every click on a room's sides met a neighbour's line first, and the audit could
// open neither list on rooms 3, 4 and 5 (seed 10151235). The audit zooms onto the room to
// open its lists, as the estimator does.
TEST(SessionScenario, BothListsOpenOnEachRoomWithASixtyPixelAperture) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10151235u, {
        {Kind::TypedValue, 11, 3, 10, 0, 0, 0, 0, u"60"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// With a pick aperture of one pixel the door on a wall two rooms share was clicked in the
// middle of its opening's outline, 50 mm from its lines, and missed: 「建具を選択して下さい」
// (seed 9630152). The estimator clicks on the door's line.
TEST(SessionScenario, ADoorOnASharedWallIsPickedWithAOnePixelAperture) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9630152u, {
        {Kind::SharedRefList, 0, 2, 127, 0.45, 0, 0, 0, u""},
        {Kind::TypedValue, 2, 3, 10, 0, 0, 0, 0, u"1"},
        {Kind::SharedDoor, 0, 4, 2, 0.15, 0, 0, 0, u""},
        {Kind::FitDelete, 0, 11, 3, 0.7, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A balcony measured over a misc area by 複合計測, its ceiling row moved by 仕上げ変更 to a
// skirting finish (seed 9820099): the output file then met a finish without its part code,
// 部位コード[] 仕上コード[020], and asked at the next change of the decimals whether to leave
// it out.
TEST(SessionScenario, AFinishChangeOfACompositeRowKeepsItsPartCodeInTheOutputFile) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9820099u, {
        {Kind::AreaDefine, 10, 1, 72, 4235, 6125, 0, 0, u""},
        {Kind::Composite, 4, 1, 5, 0.3, 0.05, 0.7, 0.8, u""},
        {Kind::FinishChange, 4, 23, 1, 0, 0, 0, 0, u""},
        {Kind::Decimals, 4, 3, 1, 0, 0, 0, 0, u"3"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room label two tenths of a unit tall (its height typed as 2.4 in 環境設定, kept as 2) halved
// by コメント編集 with its text kept (seed 9820073): the label did become one tenth tall, but the
// session saw strings only by their extent in whole units and took the step for one that
// changes nothing. It now sees a string's size as well; an edit whose string comes out as it
// was records no step (EditChangesNothingTest).
TEST(SessionScenario, ACommentEditThatChangesNothingRecordsNoUndoStep) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9820073u, {
        {Kind::TypedValue, 5, 3, 24, 0, 0, 0, 0, u"2.4"},
        {Kind::SideCorrect, 2, 1, 0, 7400, 6200, -0.035, 0, u""},
        {Kind::LabelEdit, -1, 0, 7, 0, 0, 0, 0, u"廊下"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// 参照計測 with shared sides on room 2's floor row, after a ceiling range taken by 拾い設定 on the
// same room (seed 9920130): the floor's hatch ran along an outline that was no closed loop.
TEST(SessionScenario, AReferenceFloorAfterACeilingRangeRunsAlongTheRoomsClosedOutline) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9920130u, {
        {Kind::SharedRefList, 1, 0, 65, 0.1, 0, 0, 0, u""},
        {Kind::ListRange, 1, 3, 0, 0.4, 0.35, 0.95, 0.95, u""},
        {Kind::SharedRefList, 1, 0, 112, 0.9, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// An area typed over the measured one in the room dialog, then a notch cut from the room by
// 部屋増減 (seed 9980132): the typed area is no corrected side; the area after the change is
// the drawing's, not the typed 0.5 less the notch, which would be negative. A corrected room
// keeps its area through a change (SideCorrectionTest); a typed one does not.
TEST(SessionScenario, ANotchInARoomWithATypedAreaTakesTheDrawnArea) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9980132u, {
        {Kind::TypedValue, 7, 1, 7, 0, 0, 0, 0, u"0.5"},
        {Kind::AreaChange, -1, 2, 0, 0.3, 0.2, 0.75, 0.75, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room with its own takeoff of the floor after 環境設定 took "2400" as the area hatch pattern
// (seed 9970145): no hatch could be made with a name the pattern file lacks, so the floor got no
// figure and the choice dialog came back without a word. 環境設定 now refuses such a name
// (EnvSetDialogTest), and a name of that kind already stored draws with the default pattern
// (HatchPlaceTest).
TEST(SessionScenario, AnAreaHatchPatternThePatternFileLacksIsRefusedAndTheFloorIsMeasured) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9970145u, {
        {Kind::TypedValue, 2, 3, 14, 0, 0, 0, 0, u"2400"},
        {Kind::NewRoom, 5, 0, 3, 9000, 9700, 0.35, 0.35, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// The room dialog's area and perimeter formulas, once the field table declared them, drew
// typed values: "NaN" or "1e300" typed over the measured formula was stored as the room's
// formula beside the typed area (seeds 8225061, 8225028). A formula the evaluator cannot read,
// or whose value is no area or perimeter, is refused (RoomDataDialogTest).
TEST(SessionScenario, ARoomFormulaNoValueComesFromIsRefused) {
    const std::pair<std::uint64_t, std::vector<Action>> cases[] = {
        {8225061u, {{Kind::TypedValue, 8, 1, 20, 0, 0, 0, 0, u"NaN"}}},
        {8225028u, {{Kind::TypedValue, 5, 1, 10, 0, 0, 0, 0, u"1e300"}}},
    };
    for (const auto& [seed, actions] : cases) {
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
        EXPECT_FALSE(o.Failed) << "seed " << seed << ": " << o.Message;
    }
}

// The corridor (room 1, wider than a slot) moved onto the bottom of room 7, a room with an arc
// for its top; then the offset posting of room 7's floor row (seed 10110564). The corridor's
// lines lie on and beside room 7's straight sides, so a click on any of them opens the
// corridor; the room's arc still opens room 7, in the older list as in the takeoff list, but the
// audit clicked the older list on lines only (as the list once picked) and found no way in.
TEST(SessionScenario, ARoomWhoseSidesAMovedRoomCoversOpensByItsArcInBothLists) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10110564u, {
        {Kind::RoomMove, 0, 4, 2, 0, 0, 0, 0, u""},
        {Kind::AreaRow, 1000, 6, 4, 0.35, 0.45, 0.6, 0.8, u"500"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A wall range posted from the list across the offset figure of a room with an added bump
// (seed 10141010): the range's left side runs along the offset figure's side from below the
// bump's mouth to above it, its ends and middle on the offset hatch's outline. The audit took
// that side, longer than the offset figure's own, for the offset hatch's outline and found it
// no closed loop (TakeoffAuditTest holds the case on a small plan).
TEST(SessionScenario, AWallRangeAcrossTheMouthOfABumpLeavesTheOffsetFigureItsOwnOutline) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10141010u, {
        {Kind::SideCorrect, 3, 1, 0, 4800, 8200, 0.5, 0, u""},
        {Kind::AreaChange, -1, 0, 0, 0.25, 0.3, 0.75, 0.55, u""},
        {Kind::RoomTurn, -1, 1, 0, 0, 0, 0, 0, u""},
        {Kind::RoomTurn, -1, 4, 0, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 3, 0, 0, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 0, 1, 0, 5900, 4200, -0.1, 0, u""},
        {Kind::Offset, 3, 2, 0, 0, 0, 0, 0, u"500"},
        {Kind::RoomDelete, 2, 5, 5, 0, 0, 0, 0, u""},
        {Kind::ListRange, 6, 2, 0, 0.3, 0.45, 0.6, 0.9, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A wall row of an upper storey holding two figures, its wall and a range of 2.00 x 0.30 posted
// from the list across the wall's foot, then two openings of 0.80 x 0.90 in the wall that reach
// into the range (seed 10200394). Each opening was cut out of whichever figure of the row came
// first: the second went into the range, whose hatch then covered 0.60 - 0.72 = -0.12 m2. An
// opening is cut out of the figure it lies in.
TEST(SessionScenario, AnOpeningOnARowOfTwoFiguresIsCutOutOfTheFigureItLiesIn) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10200394u, {
        {Kind::ElevStorey, 9, 1, 2, 0, 0, 0, 0, u""},
        {Kind::ListRange, 7, 2, 0, 0.4, 0.45, 0.75, 0.55, u""},
        {Kind::ElevStoreyMember, 9, 1, 132, 0.45, 0.2, 0, 0, u""},
        {Kind::ElevStoreyMember, 11, 1, 132, 0.45, 0.1, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// ---- A hatch beside another figure's sides on its row ----
// Each hatch runs along its own figure's outline, the room's arc for a whole-room figure. A
// room with a bay, its floor measured whole by reference lines, turned a quarter, then a range
// posted to its floor row from the list, the range's left side crossing the bay: where the bay
// crossed that side a point of the whole-room hatch lay on both, the audit took the range's
// line for the hatch's side and found no closed loop (seed 10150835). A side is the hatch's only
// where the hatch runs along all of it, not only at its ends and middle: a range posted round a
// room whose bay touches the range's rectangle at its ends and its top runs along the
// rectangle's lines (seed 10210171); a room widened by a region on its right side, a range
// inside it along that side, then its floor measured whole: the range's side spans the region's
// opening and is no side of the room's hatch (seed 10210240).
TEST(SessionScenario, AHatchIsHeldToTheSidesItRunsAlongAllTheirLength) {
    const std::pair<std::uint64_t, std::vector<Action>> cases[] = {
        {10150835u,
         {
             {Kind::RoomDelete, 2, 0, 0, 0, 0, 0, 0, u""},
             {Kind::RoomDelete, 8, 0, 0, 0, 0, 0, 0, u""},
             {Kind::SharedRefList, 4, 0, 61, 0.5, 0, 0, 0, u""},
             {Kind::RoomTurn, 4, 0, 5, 0, 0, 0, 0, u""},
             {Kind::RoomDelete, 10, 0, 0, 0, 0, 0, 0, u""},
             {Kind::SideCorrect, 8, 2, 0, 7300, 5300, -0.1, 0, u""},
             {Kind::RoomDelete, 2, 0, 0, 0, 0, 0, 0, u""},
             {Kind::SideCorrect, 3, 1, 0, 6200, 4900, 0.25, 0, u""},
             {Kind::RoomDelete, 11, 0, 0, 0, 0, 0, 0, u""},
             {Kind::SideCorrect, 5, 1, 0, 8100, 4200, 0.5, 0, u""},
             {Kind::ListRange, 11, 0, 1, 0.1, 0.1, 0.85, 0.85, u""},
         }},
        {10210171u,
         {
             {Kind::AreaRow, 1000, 8, 0, 0.25, 0.25, 0.55, 0.55, u""},
         }},
        {10210240u,
         {
             {Kind::AreaChange, -1, 0, 0, 0.45, 0.45, 0.75, 0.65, u""},
             {Kind::ListRange, 9, 0, 1, 0.4, 0.05, 0.85, 0.75, u""},
             {Kind::RoomDelete, 1, 0, 0, 0, 0, 0, 0, u""},
             {Kind::RoomDelete, 2, 0, 0, 0, 0, 0, 0, u""},
             {Kind::SharedRefList, 2, 0, 139, 0.2, 0, 0, 0, u""},
         }},
    };
    for (const auto& [seed, actions] : cases) {
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
        EXPECT_FALSE(o.Failed) << "seed " << seed << ": " << o.Message;
        ASSERT_EQ(o.Log.size(), actions.size()) << "seed " << seed;
        for (const std::string& line : o.Log) {
            EXPECT_EQ(line.find("(skipped)"), std::string::npos) << "seed " << seed << ": " << line;
        }
    }
}

// A floor measured from the list by shared sides on a room whose top is an arc, after a floor
// range whose left side crosses that arc (seed 10220361): a corner of the hatch where it follows
// the arc lies on the range's side too, and the audit took that side, met first, for the one
// the hatch runs along there, and found no closed loop.
TEST(SessionScenario, AFloorByTheSidesOfAnArcedRoomRunsAlongItsArcWhereARangeCrossesIt) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10220361u, {
        {Kind::RoomDelete, 3, 10, 4, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 0, 1, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 3, 0, 1, 0.05, 0.45, 0.65, 0.95, u""},
        {Kind::SharedRefList, 3, 0, 61, 0.9, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A side of room 7 corrected to 7.8 x 4.3 m, then a notch 3.9 m wide and 3 m deep cut from its
// bottom by 面積変更: a U upside down, its left leg 1.6 m wide, the strip over the notch 1.3 m
// high. The list's offset posting of its ceiling row 800 mm to the inside closed the left leg
// up and turned the strip round, and the inside candidate ran over itself and across its own
// right leg; posted, its hatch enclosed a twisted figure (seed 10200929). That side is no
// longer offered: the outside one is taken.
TEST(SessionScenario, ANotchedRoomsOffsetThatWouldCrossItselfIsNotOffered) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(10200929u, {
        {Kind::SideCorrect, 7, 3, 0, 7800, 4300, 0.25, 0, u""},
        {Kind::AreaChange, -1, 2, 0, 0.2, 0.3, 0.7, 0.7, u""},
        {Kind::AreaRow, 1000, 6, 1, 0.4, 0.25, 0.6, 0.75, u"800"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 3u);
    EXPECT_NE(o.Log[2].find("not offered: the outside taken"), std::string::npos) << o.Log[2];
}

// The area decimals set to 3 (a room of 3.85 x 5.70 m goes from 21.95 to 21.945 m2), then the
// length decimals set to 3 where no length changes (the settings alone, no step), then Undo: the
// drawing before the area's change comes back with its decimals, 2/2/2/2 and 21.95. The Undo
// once took back the area alone and left the decimals 3/2/3/2, the room's 21.950 off its
// formula's 21.945 (the audit's rule 1): the settings-only change had made the decimals differ
// from those the area's change had written, and its undo no longer knew them. The sessions
// started their history anew after a settings-only change and never pressed Undo past it. The
// same after the floor posted by an offset of the outline.
TEST(SessionScenario, AnUndoOfTheAreaDecimalsAfterASettingsOnlyLengthChangeGivesTheAreaDecimalsBack) {
    const std::vector<Action> decimals{
        {Kind::Decimals, -1, 0, 0, 0, 0, 0, 0, u"3"},
        {Kind::Decimals, -1, 2, 0, 0, 0, 0, 0, u"3"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    };
    for (const bool offset : {false, true}) {
        std::vector<Action> actions{{Kind::NewRoom, 0, 0, 0, 3850, 5700, 0, 0, u""}};
        if (offset) {
            actions.push_back({Kind::Offset, -1, 0, 0, 0, 0, 0, 0, u"500"});
        }
        actions.insert(actions.end(), decimals.begin(), decimals.end());
        SCOPED_TRACE(offset ? "after an offset posting of the floor" : "on the room alone");
        const sessiontest::Outcome o = Replay(105u, actions, true, true);
        EXPECT_FALSE(o.Failed) << o.Message;
        EXPECT_EQ(o.Log.size(), actions.size());
        if (o.Log.size() != actions.size()) {
            continue;
        }
        for (const std::string& line : o.Log) {
            EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
        }
        EXPECT_NE(o.Log[o.Log.size() - 4].find("(no quantity changed)"), std::string::npos)
            << o.Log[o.Log.size() - 4];
    }
}

// A row measured as 12.345 (12.35 at two decimals) and deleted, then the area decimals set to 3
// where no live quantity changes (the settings alone), then Undo: the row comes back as it was
// stored, 12.35, and the decimals must come back with it. They stayed 3, and the row stood off
// its formula's 12.345 (the audit's rule 1; seed 17 of the edits that follow one another, once
// the sessions pressed Undo past a change of the settings alone). Redo deletes the row again and
// sets the decimals to 3 again.
TEST(SessionScenario, AnUndoPastASettingsOnlyDecimalsChangeGivesTheDecimalsOfItsRowsBack) {
    const sessiontest::Outcome o = Replay(105u, {
        {Kind::ListRange, 0, 0, 0, 0.1, 0.1, 0.6, 0.6, u""},
        {Kind::FormulaType, 0, 0, 0, 0, 0, 0, 0, u"12.345"},
        {Kind::RowDelete, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Decimals, 0, 0, 0, 0, 0, 0, 0, u"3"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 8u);
    for (const std::string& line : o.Log) {
        EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
    }
    EXPECT_NE(o.Log[3].find("(no quantity changed)"), std::string::npos) << o.Log[3];
}

// The area decimals to 3, the length decimals to 3 (the settings alone), the area decimals to 2
// and to 3 again: the drawing after the last is the one the settings-only change was made on,
// element for element. The final Undos took the length decimals back already when leaving it the
// second time (seed 11800004 of a long run, while the change was tied to the drawing's content):
// it is tied to the step it followed, and only an Undo of that step takes it back.
TEST(SessionScenario, ASettingsOnlyDecimalsChangeGoesWithTheStepItFollowed) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(11800004u, {
        {Kind::RoomTakeoff, 1, 1, 56, 0, 0, 0, 0, u""},
        {Kind::Decimals, 0, 0, 0, 0, 0, 0, 0, u"3"},
        {Kind::Decimals, 0, 2, 0, 0, 0, 0, 0, u"3"},
        {Kind::Decimals, 0, 0, 0, 0, 0, 0, 0, u"2"},
        {Kind::Decimals, 5, 0, 0, 0, 0, 0, 0, u"3"},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 5u);
    EXPECT_NE(o.Log[2].find("(no quantity changed)"), std::string::npos) << o.Log[2];
}

// The view zoomed out by 縮小 until it grows no more, the drawing audited there (the view and the
// drawing saved stay finite and load), saved and reopened, then the work goes on where it was.
TEST(SessionScenario, AViewZoomedOutToItsLimitIsSavedAndReopened) {
    const sessiontest::Outcome o = Replay(105u, {
        {Kind::ListRange, 0, 0, 0, 0.1, 0.1, 0.6, 0.6, u""},
        {Kind::ZoomOutLimit, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::ListRange, 1, 0, 0, 0.2, 0.2, 0.7, 0.7, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 4u);
    EXPECT_NE(o.Log[1].find("saved and reopened"), std::string::npos) << o.Log[1];
}

// A storey's wall row of an elevation, measured there, and a beam's row of the same wall item
// (seed 11400007; and seed 11400061, two storeys' wall rows, the upper one posted to from the
// list): neither figure carries the room's item number. The list takes one of them
// for the room's wall item, and took the one whose figure came first in the drawing: after a
// reopen, which numbers the figures anew, the two rows changed places. The oldest row (the
// lowest detail number) is the item's now, whatever the figures' order.
TEST(SessionScenario, TwoRowsOfOneItemMeasuredOutsideTheListKeepTheirPlacesOverAReopen) {
    const std::vector<std::pair<std::uint64_t, std::vector<sessiontest::Action>>> runs{
        {11400007u,
         {
             {Kind::ElevStorey, 8, 0, 3, 0, 0, 0, 0, u""},
             {Kind::ElevStoreyMember, 8, 0, 123, 0.5, 0.6, 0, 0, u""},
             {Kind::ElevStoreyMember, 0, 0, 133, 0.15, 0.4, 0, 0, u""},
             {Kind::Undo, 10, 6, 1, 0, 0, 0, 0, u""},
             {Kind::ListRange, 7, 2, 0, 0.25, 0.05, 0.85, 0.8, u""},
         }},
        {11400061u,
         {
             {Kind::ElevStorey, 5, 0, 2, 0, 0, 0, 0, u""},
             {Kind::ElevStorey, 5, 1, 2, 0, 0, 0, 0, u""},
             {Kind::ListRange, 5, 2, 0, 0.05, 0.35, 0.95, 0.65, u""},
             {Kind::ElevColumn, 11, 0, 0, 0.25, 0.15, 0.85, 0.65, u""},
             {Kind::Undo, 8, 3, 3, 0, 0, 0, 0, u""},
             {Kind::ElevStorey, 3, 2, 3, 0, 0, 0, 0, u""},
         }},
    };
    for (const auto& [seed, actions] : runs) {
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
        EXPECT_FALSE(o.Failed) << "seed " << seed << ": " << o.Message;
    }
}

// A door by 建具複壁 on the wall rooms 3 and 1 share, 100 mm over a door placed there before
// (9950..10850 against 10750..11650): the placement check refuses it with
// 「他の開口・建具・図形と重なるため配置出来ません。」 and the command waits for another place,
// where the estimator gives up; nothing is deducted twice (seed 9000297).
TEST(SessionScenario, APairedDoorOverAnotherDoorIsRefusedAsAnOverlap) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(9000297u, {
        {Kind::SharedRefList, 0, 2, 63, 0.95, 0, 0, 0, u""},
        {Kind::SharedDoor, 1, 2, 3, 0.65, 0, 0, 0, u""},
        {Kind::FitMove, 1, 2, 3, 0.35, 0, 0, 0, u""},
        {Kind::SharedTakeoff, 2, 1, 191, 0.95, 0, 0, 0, u""},
        {Kind::SharedTakeoff, 1, 1, 127, 0.35, 0, 0, 0, u""},
        {Kind::SharedRefList, 0, 1, 63, 0.35, 0, 0, 0, u""},
        {Kind::SharedDoor, 0, 2, 1, 0.8, 0, 0, 0, u""},
        {Kind::SharedRefList, 2, 1, 63, 0.7, 0, 0, 0, u""},
        {Kind::SharedDoor, 2, 0, 1, 0.8, 0, 0, 0, u""},
        {Kind::SharedRefList, 2, 1, 63, 0.7, 0, 0, 0, u""},
        {Kind::SharedDoor, 2, 0, 1, 0.7, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 11u);
    EXPECT_NE(o.Log[10].find("他の開口・建具・図形と重なるため配置出来ません。"), std::string::npos)
        << o.Log[10];
}

// A run of two windows by 立面 建具, the second over a window placed before: the placement
// check refuses that one with 「他の開口・建具・図形と重なるため配置出来ません。」, the run goes on
// and Enter deducts the first; the refusal is a notice within the run, not of the action as a
// whole (seed 11100103).
TEST(SessionScenario, AWindowOverAnotherInARunOfTwoLeavesTheFirstPlaced) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(11100103u, {
        {Kind::ElevWall, 5, 3, 5, 0.3, 0.05, 0.6, 0.6, u""},
        {Kind::ElevFitting, 9, 0, 2, 0.685875, 0.386421, 0, 0, u""},
        {Kind::ElevFitting, 9, 2, 2, 0.35, 0.2, 0.9, 0.45, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 3u);
    EXPECT_NE(o.Log[2].find("他の開口・建具・図形と重なるため配置出来ません。"), std::string::npos)
        << o.Log[2];
}

// A door on a wall measured by the room takeoff, its mark's text typed as "-1" in 注記編集, the
// room moved by 部屋移動, then three cells typed in one showing of its list and each undone and
// redone (seed 40000053 of a long run): the mark made anew kept the door's number, area and
// code but not the wall row it stands on, and after the second redo the row kept "-WD1" in its
// formula while its deduction lists named no fitting.
TEST(SessionScenario, AFittingMarkRetypedKeepsTheWallRowItIsDeductedFrom) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(40000053u, {
        {Kind::RoomTakeoff, 1, 1, 43, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 5, 3, 2, 0.3, 0, 0, 0, u""},
        {Kind::TypedValue, 11, 4, 20, 0, 0, 0, 0, u"-1"},
        {Kind::RoomDelete, 6, 1, 4, 0, 0, 0, 0, u""},
        {Kind::RoomMove, 9, 9, 0, 0, 0, 0, 0, u""},
        {Kind::ListEdits, 8, 46, 29, 0.614964, 0.613056, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A door on a wall two rooms share (by 建具複壁, or by 建具 on the shared wall), then moved by
// 建具移動 off the wall figure of a row it is deducted from: into a room's middle, or onto a
// side that row's figure does not run along. The move is checked against the rows of both
// rooms and refused with 「建具が壁上に正しく配置されていません。」: a door turned across a side
// stands on none of it, and the door stays where it was (seeds 9200039, 9000163, 9200066).
TEST(SessionScenario, AMovedSharedDoorStaysOnTheWallOfEveryRowItIsDeductedFrom) {
    const std::vector<std::pair<std::uint64_t, std::vector<Action>>> runs = {
        {9200039u,
         {
             {Kind::SharedTakeoff, 2, 1, 127, 1, 0, 0, 0, u""},
             {Kind::SharedDoor, 2, 0, 3, 0.35, 0, 0, 0, u""},
             {Kind::FitMove, 2, 2, 2, 0.6, 0, 0, 0, u""},
         }},
        {9000163u,
         {
             {Kind::SharedRefList, 2, 2, 191, 0.45, 0, 0, 0, u""},
             {Kind::SharedDoor, 2, 0, 2, 0.6, 0, 0, 0, u""},
             {Kind::FitMove, 9, 1, 5, 0.4, 0, 0, 0, u""},
         }},
        {9200066u,
         {
             {Kind::SharedRefList, 1, 2, 127, 0.1, 0, 0, 0, u""},
             {Kind::SharedDoor, 1, 5, 3, 0.25, 0, 0, 0, u""},
             {Kind::FitMove, 9, 8, 3, 0.6, 0, 0, 0, u""},
         }},
    };
    for (const auto& [seed, actions] : runs) {
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(seed, actions);
        EXPECT_FALSE(o.Failed) << "seed " << seed << ": " << o.Message;
        ASSERT_EQ(o.Log.size(), 3u) << "seed " << seed;
        EXPECT_NE(o.Log[2].find("建具が壁上に正しく配置されていません。"), std::string::npos)
            << "seed " << seed << ": " << o.Log[2];
    }
}

// A wall formula retyped without its terms (「~」) leaves the door it deducted on the wall, its
// number gone from the row's list; a second door placed at the same spot must still find the
// first there and refuse, not be deducted over it (seed 9000230).
TEST(SessionScenario, ADoorOverADoorWhoseTermWasTypedAwayIsRefused) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        9000230u,
        {
            {Kind::SharedRefList, 0, 2, 191, 0.85, 0, 0, 0, u""},
            {Kind::SharedTakeoff, 0, 1, 127, 0.45, 0, 0, 0, u""},
            {Kind::ItemPaste, 6, 4, 3, 0, 0, 0, 0,
             u"洋室\t020\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t2.45\t10000.01\r\n"
             u"洋室\t030\t\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t2.45\t0\r\n"
             u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0"},
            {Kind::FitPlace, 0, 0, 0, 0.360566, 0, 0, 0, u""},
            {Kind::FormulaType, 0, 2, 0, 0, 0, 0, 0, u"~"},
            {Kind::FitPlace, 0, 0, 0, 0.360566, 0, 0, 0, u""},
        });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 6u);
    // Refused, the command asks for a wall again and the estimator gives the door up.
    EXPECT_EQ(o.Log[5].find("(skipped)"), 0u) << o.Log[5];
}

// 部屋移動 of a room with a door by 建具複壁 on the side it shares with a room that stays: the
// door is deducted from a row of each, and half of its symbol carries the other room. Moved,
// the door would stand on neither wall; the move is refused at the pick with
// 「他の部屋と共有する建具があるため移動出来ません。」 and the drawing stays as it was (seed
// 9200066).
TEST(SessionScenario, ARoomWithADoorItSharesWithARoomThatStaysDoesNotMove) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        9200066u, {
                      {Kind::SharedRefList, 1, 2, 127, 0.1, 0, 0, 0, u""},
                      {Kind::SharedRefList, 2, 2, 127, 0.1, 0, 0, 0, u""},
                      {Kind::SharedDoor, 2, 5, 1, 0.75, 0, 0, 0, u""},
                      {Kind::RoomMove, 1, 11, 3, 0, 0, 0, 0, u""},
                  });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 4u);
    EXPECT_NE(o.Log[3].find("他の部屋と共有する建具があるため移動出来ません。"), std::string::npos)
        << o.Log[3];
}

// On an elevation storey a composite column is a source deducted from the storey's wall row;
// its row in the list holds the column's own finish. 拾い設定 of a range onto that row would
// add the range to the column's figure, which then spreads off the wall the column is deducted
// from: the list refuses with 「壁から控除される図形の仕上げには拾いを追加出来ません。」 and
// nothing is posted (seed 32000007).
TEST(SessionScenario, ARangeIsNotPostedOntoTheRowOfAColumnDeductedFromAWall) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        32000007u, {
                       {Kind::ElevStorey, 6, 2, 3, 0, 0, 0, 0, u""},
                       {Kind::ElevStoreyMember, 6, 2, 213, 0.1, 0.15, 0, 0, u""},
                       {Kind::ListRange, 3, 2, 0, 0.1, 0.35, 0.7, 0.6, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 3u);
    EXPECT_NE(o.Log[2].find("[refused: 壁から控除される図形の仕上げには拾いを追加出来ません。]"),
              std::string::npos)
        << o.Log[2];
}

// A low wall measured by 複合計測 along part of a side stands on the same line as the room's
// wall row, so a click on the side picks both rows. The door then slid along the side to where
// only the room's wall runs was deducted from the low wall's row too, off its figure (seed
// 40000118): a row is deducted only where its figure holds the door.
TEST(SessionScenario, ADoorSlidPastALowWallsEndIsDeductedOnlyFromTheWallItStandsOn) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        40000118u, {
                       {Kind::RoomTakeoff, 5, 1, 6, 0, 0, 0, 0, u""},
                       {Kind::RoomCopy, 2, 2, 4, 0, 0, 0, 0, u""},
                       {Kind::Composite, 6, 0, 1, 0.45, 0.05, 0.9, 0.85, u""},
                       {Kind::FitPlace, 2, 0, 0, 0.655548, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 4u);
    EXPECT_NE(o.Log[3].find("fitting WD1 placed"), std::string::npos) << o.Log[3];
}

// Two storeys of one elevation wall each hold an equal composite beam, and the storey 1
// beam's row is copied in the list: the copy lies over that beam and posts nothing. Deleting
// the storey 2 beam handed its key in the storey 2 wall row to the copy, which stands on storey
// 1, so the wall kept a deduction of a beam no longer on it (seed 50300031). Only a row lying
// where the deleted source lies takes its keys over; here the term goes back from the wall.
TEST(SessionScenario, ADeletedStoreyBeamGivesItsTermBackThoughACopyOfTheOtherStoreysBeamRemains) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        50300031u, {
                       {Kind::ElevStorey, 4, 0, 2, 0, 0, 0, 0, u""},
                       {Kind::ElevStorey, 4, 1, 2, 0, 0, 0, 0, u""},
                       {Kind::ElevStoreyMember, 4, 0, 122, 0.55, 0.2, 0, 0, u""},
                       {Kind::ElevStoreyMember, 4, 1, 122, 0.55, 0.2, 0, 0, u""},
                       {Kind::RoomDelete, 11, 1, 4, 0, 0, 0, 0, u""},
                       {Kind::RowCopy, 6, 6, 5, 0, 0, 0, 0, u""},
                       {Kind::ElevStoreyDelete, 6, 2, 23, 0, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 7u);
    EXPECT_NE(o.Log[5].find("list row copy"), std::string::npos) << o.Log[5];
    EXPECT_NE(o.Log[6].find("list 削除 of row 4"), std::string::npos) << o.Log[6];
}

// The step that cancels the list's 拾い設定 after one corner takes the first row of a part;
// on an elevation storey with a composite column that is the column's own row (its finish,
// "(1.24+0.15+0.15)*1.07", listed before the storey's wall row), a source deducted from the
// storey's wall. The list refuses there and stays open; the estimator closes
// it and the drawing stays as it was, with no undo step (seed 50100007).
TEST(SessionScenario, TheListRefusesARangeOnAColumnsRowBeforeAnyCornerIsTaken) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        50100007u, {
                       {Kind::ElevStorey, 7, 1, 3, 0, 0, 0, 0, u""},
                       {Kind::ElevStoreyMember, 7, 1, 213, 0.15, 0.25, 0, 0, u""},
                       {Kind::RoomDelete, 11, 9, 4, 0, 0, 0, 0, u""},
                       {Kind::EscMid, 5, 1, 2, 0, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 4u);
    EXPECT_NE(o.Log[3].find("[refused: 壁から控除される図形の仕上げには拾いを追加出来ません。]"),
              std::string::npos)
        << o.Log[3];
}

// The cursor size of 環境設定 is the pick aperture; at 60 it took in, from the pick point on
// the bottom side of a new room, a line of another room, drawn earlier. The room pick took
// the first line in the aperture, so the list opened on the other room: 拾い設定 posted its
// range to that room and 計算式配置 placed its label there (seed 50200030). The pick names the
// outline nearest the click.
TEST(SessionScenario, AWidePickApertureOpensTheListOfTheRoomClicked) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        50200030u, {
                       {Kind::SideCorrect, 10, 3, 0, 8500, 7000, 0.05, 0, u""},
                       {Kind::AreaChange, -1, 2, 0, 0.35, 0.3, 0.8, 0.6, u""},
                       {Kind::AreaDefine, 4, 4, 142, 5000, 6125, 0, 0, u""},
                       {Kind::NewRoom, 1, 0, 5, 9900, 4000, 0.5, 0.35, u""},
                       {Kind::TypedValue, 2, 3, 10, 0, 0, 0, 0, u"60"},
                       {Kind::RoomDelete, 2, 0, 0, 0, 0, 0, 0, u""},
                       {Kind::SideCorrect, 5, 0, 0, 7700, 6100, 0.05, 0, u""},
                       {Kind::ListRange, 4, 0, 0, 0.4, 0.25, 0.95, 0.55, u""},
                       {Kind::FormulaPlace, 4, 0, 1, 0.65, 0.3, 0.15, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_EQ(o.Log.size(), 9u);
    EXPECT_NE(o.Log[8].find("of room 6 at (6000,16300): \"床\r\n4.20*1.90=7.98\""),
              std::string::npos)
        << o.Log[8];
}

// 参照計測 of room 2's floor after a bump was added to its right side (seed 70400055): the left,
// top and bottom sides and the right side's piece above the bump were picked. The chain stays
// open, and the figure closes it by a straight side from the bottom corner to the piece's end,
// across the bump's mouth: five lines round one rectangle, two of them meeting in a straight
// line. The audit tested only the hatch's corners and the middles of its sides, missed the
// short piece, and took the four lines it found for an outline that does not close.
TEST(SessionScenario, AReferenceFloorClosedAcrossABumpsMouthRunsAlongItsClosedOutline) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(70400055u, {
        {Kind::AreaChange, 5, 0, 3, 0.2, 0.45, 0.55, 0.8, u""},
        {Kind::SharedRefList, 1, 0, 79, 0.95, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// 仕上げ変更 of a skirting row measured along the room's sides with door WD1 deducted, its
// height 2.4, to a ceiling finish (seed 70500131): the length became an area by wrapping the
// whole formula, "(4.62+4.24+4.62-WD1)*2.40", so the door's width was scaled by the height
// inside the group and its term no longer stood as the door's own. The door's term stays a
// term of its own beside the scaled lengths, worth what an area row takes off for it.
TEST(SessionScenario, AFinishChangeFromLengthToAreaKeepsTheDoorsTermItsOwn) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(70500131u, {
        {Kind::NewRoom, 10, 2, 1, 6300, 5300, 0, 0, u""},
        {Kind::RoomTakeoff, 8, 1, 58, 0, 0, 0, 0, u""},
        {Kind::ListEdits, 0, 41, 25, 0.446123, 0.739637, 0, 0, u""},
        {Kind::FitPlace, 8, 0, 0, 0.628308, 0, 0, 0, u""},
        {Kind::FormulaPaste, 4, 2, 1, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 7, 7, 2, 0, 0, 0, 0, u""},
        {Kind::FinishChange, 10, 13, 5, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// 拾い設定 of room 4's ceiling posted onto the ceiling row of a composite over the room (seed
// 70200220): the row is the composite member's, and the posting adds a figure of its own, not a
// member's, under the same detail number. The list took the row's kind from whichever of its
// figures it met first: in memory the posting's, which made the row the room's ceiling item,
// after the reopen (the figures numbered anew) the composite's, which left the item unmeasured
// and listed it as a row of its own. The row stays the member's, before and after the reopen.
TEST(SessionScenario, APostingOntoACompositesRowKeepsItAMemberRowAcrossAReopen) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(70200220u, {
        {Kind::RoomCopy, 1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Composite, 8, 1, 2, 0.05, 0.05, 0.85, 0.9, u""},
        {Kind::ListRange, 3, 3, 1, 0.25, 0.4, 0.75, 0.8, u""},
        {Kind::ListEdits, 3, 18, 14, 0.650505, 0.685427, 0, 0, u""},
        {Kind::UndoMidRun, 11, 1, 30, 0.547353, 0.252611, 0, 0, u""},
        {Kind::ListRange, 1, 3, 1, 0.05, 0.35, 0.9, 0.65, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room numbered 9999, then a new room (seed 72100079): the definition dialog opened with the
// last number plus one, 10000, which its own number field refuses, and the estimator could not
// take the dialog as shown. It opens with a free number the field takes; one taken by another
// room is passed over as well, as OK refuses a duplicate.
TEST(SessionScenario, ANewRoomAfterRoom9999OpensWithANumberItsDialogTakes) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(72100079u, {
        {Kind::TypedValue, 7, 2, 24, 0, 0, 0, 0, u"9999"},
        {Kind::NewRoom, 2, 3, 1, 9900, 6600, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// The same one step away (seed 73100052): a copy of room 9999 pasted gave the copy 10000, and its
// data dialog opened with a number its field refuses. A copy takes the next free number too.
TEST(SessionScenario, ACopyOfRoom9999IsNumberedAsItsDialogTakes) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(73100052u, {
        {Kind::TypedValue, 8, 2, 0, 0, 0, 0, 0, u"9999"},
        {Kind::RoomCopy, -1, 4, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A memo typed on room 4's wall row in the list, then a wall line posted onto the row by 拾い設定
// (seed 75300034): the posting's figure took the item's memo (none), the row's other figures
// kept 編集7, and the output file showed the row's memo from whichever figure it met first:
// none in memory, 編集7 after the automatic save was reopened. A figure that joins a row takes
// the row's memo, height and factor; the audit holds every figure of a row to them.
TEST(SessionScenario, AFigurePostedOntoARowTakesTheMemoTheListGaveTheRow) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(75300034u, {
        {Kind::ItemPaste, 7, 3, 0, 0, 0, 0, 0, u"洋室\t010\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t南面\t0\t1.25\r\n洋室\t020\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0\r\n洋室\t040\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t2.45"},
        {Kind::Composite, 3, 1, 2, 0.05, 0.1, 0.65, 0.6, u""},
        {Kind::RoomDelete, 8, 0, 0, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 8, 2, 0, 5300, 7800, 0.05, 0, u""},
        {Kind::AreaChange, -1, 2, 0, 0.45, 0.2, 0.65, 0.8, u""},
        {Kind::Offset, 2, 3, 1, 0, 0, 0, 0, u"800"},
        {Kind::TypedValue, 8, 6, 25, 0, 0, 0, 0, u"１\r\n２"},
        {Kind::FitPlace, 0, 0, 0, 0.269334, 0, 0, 0, u""},
        {Kind::FitPlace, 0, 0, 0, 0.730666, 0, 0, 0, u""},
        {Kind::RoomDelete, 5, 0, 0, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 0, 1, 0, 4500, 7000, 0.5, 0, u""},
        {Kind::AreaChange, -1, 1, 0, 0.35, 0.3, 0.7, 0.6, u""},
        {Kind::RoomCopy, -1, 4, 0, 0, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 2, 0, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, -1, 1, 0, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 8, 0, 0, 8100, 5700, 0, 0, u""},
        {Kind::EscMid, 9, 0, 3, 0, 0, 0, 0, u""},
        {Kind::ElevWall, 3, 7, 3, 0.35, 0.2, 0.9, 0.85, u""},
        {Kind::RoomTurn, 4, 2, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 0, 2, 1, 0.35, 0.2, 0.7, 0.75, u""},
        {Kind::UndoMidRun, 1, 29, 75, 0.564284, 0.446748, 0, 0, u""},
        {Kind::TypedValue, 9, 1, 6, 0, 0, 0, 0, u"-1"},
        {Kind::ListEdits, 6, 40, 6, 0.749698, 0.683524, 0, 0, u""},
        {Kind::FitPlace, 4, 0, 0, 0.716043, 0, 0, 0, u""},
        {Kind::FormulaType, 4, 2, 0, 0, 0, 0, 0, u"~"},
        {Kind::FitDelete, 3, 8, 4, 0, 0, 0, 0, u""},
        {Kind::FitDelete, 3, 3, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 10, 11, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 8, 2, 1, 0.35, 0.3, 0.9, 0.8, u""},
        {Kind::ListType, 8, 2, 1, 0, 0, 0, 0, u"1.5"},
        {Kind::FormulaPlace, 8, 2, 3, 0.55, 0.5, 0.15, 1, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::LabelEdit, 8, 4, 1, 0, 0, 0, 0, u"倉庫"},
        {Kind::FormulaType, 0, 11, 0, 0, 0, 0, 0, u"@-0.005"},
        {Kind::ItemCopy, 5, 2, 11, 0, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 3, 0, 0, 0, 0, 0, u""},
        {Kind::AreaChange, 7, 2, 1, 0.3, 0.2, 0.75, 0.6, u""},
        {Kind::ListRange, 8, 3, 0, 0.1, 0.4, 0.85, 0.55, u""},
        {Kind::FormulaPlace, 8, 3, 1, 0.7, 0.5, 0.55, 1, u""},
        {Kind::FormulaPlace, 8, 3, 1, 0.3, 0.55, 0.1, 0, u""},
        {Kind::Decimals, 8, 2, 0, 0, 0, 0, 0, u"3"},
        {Kind::TypedValue, 9, 3, 4, 0, 0, 0, 0, u"1\t2"},
        {Kind::ListRange, 4, 3, 0, 0.35, 0.05, 0.8, 0.65, u""},
        {Kind::Undo, 11, 7, 4, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 0, 1, 1, 8900, 5300, -0.1, 0, u""},
        {Kind::FitPlace, 11, 0, 0, 0.455303, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Decimals, 5, 0, 0, 0, 0, 0, 0, u"3"},
        {Kind::Decimals, 5, 2, 0, 0, 0, 0, 0, u"3"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Decimals, 5, 0, 0, 0, 0, 0, 0, u"2"},
        {Kind::Decimals, 5, 2, 0, 0, 0, 0, 0, u"2"},
        {Kind::FormulaType, 11, 2, 0, 0, 0, 0, 0, u"~"},
        {Kind::FitDelete, 11, 3, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 12, 0, 0, 0.455303, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 2, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 11, 0, 2, 0.15, 0, 0, 0, u""},
        {Kind::FitPlace, 0, 0, 0, 0.281016, 0, 0, 0, u""},
        {Kind::FormulaType, 0, 2, 0, 0, 0, 0, 0, u"~"},
        {Kind::RoomDelete, 8, 0, 0, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 4, 2, 0, 6600, 7800, 0.125, 0, u""},
        {Kind::AreaChange, -1, 0, 0, 0.2, 0.4, 0.55, 0.7, u""},
        {Kind::ListRange, -1, 0, 0, 0.25, 0.15, 0.9, 0.8, u""},
        {Kind::AutoSave, 0, 1, 0, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace sessionscenario
