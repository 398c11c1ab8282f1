// Sequences the random sessions found among the drafting aids on the takeoff drawing and the
// side correction, shrunk, kept as scenarios on the plan of their seed as the sessions draw it
// now.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace sessiondrafting {
namespace {

using sessiontest::Action;
using sessiontest::Kind;
using sessiontest::Replay;

void ExpectClean(std::uint64_t seed, const std::vector<Action>& actions) {
    const sessiontest::Outcome o = Replay(seed, actions, true, true);
    EXPECT_FALSE(o.Failed) << o.Message;
}

// A room label edited by コメント編集 renames the room in its records, but a hole's lines keep
// their short record without a name (the edit once wrote the name into them too), also when
// the text stays and the label only moves.
TEST(DraftingSessionScenario, ARoomLabelEditedLeavesTheHoleLinesWithoutAName) {
    ExpectClean(2u, {
        {Kind::RoomCopy, 3, 7, 3, 0, 0, 0, 0, u""},
        {Kind::CommentEdit, 5, 9, 0, 0, 0, 0, 0, u"書庫"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    ExpectClean(5u, {
        {Kind::NewRoom, 2, 3, 0, 8500, 8900, 0, 0, u""},
        {Kind::CommentEdit, 7, 11, 3, 0, 0, 0, 0, u"書庫"},
    });
}

// コメント削除 takes comments and formula labels, never a takeoff figure: a pick on a formula
// label or a comment over a measured range once took the figure's line under it too, and its
// row lost its figure while its formula carriers stayed (audit rule 5).
TEST(DraftingSessionScenario, TheCommentDeleteLeavesTheTakeoffFiguresUnderItsPick) {
    ExpectClean(100u, {
        {Kind::ListRange, 1, 3, 1, 0.45, 0.15, 0.85, 0.85, u""},
        {Kind::RoomTakeoff, 1, 1, 19, 0, 0, 0, 0, u""},
        {Kind::CommentDelete, 7, 11, 1, 0, 0, 0, 0, u""},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Redo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    ExpectClean(155u, {
        {Kind::ListRange, 3, 3, 0, 0.2, 0.15, 0.55, 0.85, u""},
        {Kind::CommentPut, 11, 11, 5, 0.2, 0.1, 0, 0, u"要確認箇所"},
        {Kind::CommentDelete, 3, 9, 0, 0, 0, 0, 0, u""},
    });
    ExpectClean(231u, {
        {Kind::ListRange, 9, 1, 0, 0.35, 0.3, 0.9, 0.55, u""},
        {Kind::RoomTakeoff, 5, 0, 15, 0, 0, 0, 0, u""},
        {Kind::CommentDelete, 9, 1, 4, 0, 0, 0, 0, u""},
    });
}

// An edit that leaves a string as it was records no undo step: コメント編集 moving a comment onto
// its own place with its text and size kept, and 注記文字修正 making a room label anew at the
// size a comment edit had given it.
TEST(DraftingSessionScenario, AnEditThatLeavesTheStringAsItWasRecordsNoUndoStep) {
    ExpectClean(300u, {
        {Kind::CommentEdit, 4, 1, 4, 0, 0, 0, 0, u"書庫"},
        {Kind::CommentEdit, 4, 5, 3, 0, 0, 0, 0, u"廊下"},
    });
    ExpectClean(355u, {
        {Kind::NewRoom, 9, 1, 1, 4900, 8700, 0, 0, u""},
        {Kind::CommentEdit, 0, 8, 2, 0, 0, 0, 0, u"廊下"},
        {Kind::NoteEdit, 11, 9, 2, 0, 0, 0, 0, u"書庫"},
        {Kind::Undo, 0, 0, 0, 0, 0, 0, 0, u""},
    });
    // A label the room data edit made anew, its record written shorter: OK on it as it is.
    ExpectClean(576u, {
        {Kind::RoomDataEdit, 3, 0, 0, 0, 0, 0, 0, u""},
        {Kind::NoteEdit, 9, 5, 5, 0, 0, 0, 0, u"会議室"},
    });
    ExpectClean(561u, {
        {Kind::SideCorrect, 1, 8, 4, 5000, 6500, 0.125, 0, u""},
        {Kind::RoomCopy, 0, 4, 4, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 7, 9, 4, 0, 0, 0, 0, u""},
        {Kind::RoomDataEdit, 0, 0, 2, 0, 0, 0, 0, u""},
        {Kind::NoteEdit, 1, 7, 0, 0, 0, 0, 0, u"廊下"},
    });
}

// Found by seed 7 once the decimals were changed in the sessions. A side corrected by 値の修正
// is looked for in the room's formulas as the dialog shows it, at the perimeter decimals; a
// rectangle writes its perimeter's terms at the length-term decimals and its area's at the
// area-term decimals. Wherever those differ the side was not found: the corrected length was
// kept on the line while the room kept the drawn side's perimeter or area (audit rule 4). The
// room is 4235 x 9000, its bottom side 4.235 corrected to 4.135; each of the four decimals (A: 0
// area, 1 area term, 2 length, 3 length term) set to 3 and to 4. The area decimals change the
// plan's quantities: the final undo of that change once left the settings the dialog's OK
// wrote with them (the area made longer) and gave back only the decimals.
TEST(DraftingSessionScenario, ACorrectedSideChangesTheRoomsQuantitiesAtAnyDecimals) {
    for (const int which : {0, 1, 2, 3}) {
        for (const int decimals : {3, 4}) {
            SCOPED_TRACE("decimals " + std::to_string(which) + " set to " +
                         std::to_string(decimals));
            ExpectClean(7u, {
                {Kind::Decimals, 11, which, 0, 0, 0, 0, 0, decimals == 3 ? u"3" : u"4"},
                {Kind::SideCorrect, 2, 0, 4, 4235, 9000, -0.1, 0, u""},
            });
        }
    }
}

// Found by seed 6 once the drafting kinds were drawn; no drafting action takes part. A skirting
// row measured twice (its whole-room or composite lines and a range posted later), its formula
// pasted onto the ceiling or floor row: the lines chained where one crossed the other, and the
// hatch ran along pieces of both, no closed loop (audit rule 6). The paste now refuses lines
// that do not run on end to end into one outline.
TEST(DraftingSessionScenario, ASkirtingFormulaPastedOntoTheCeilingRowKeepsItsHatchClosed) {
    ExpectClean(6u, {
        {Kind::RoomTakeoff, 0, 0, 14, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 9, 1, 2, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 9, 8, 5, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 11, 9, 4, 0, 0, 0, 0, u""},
        {Kind::ListRange, 0, 1, 0, 0.2, 0.15, 0.8, 0.8, u""},
        {Kind::FormulaPaste, 3, 1, 3, 0, 0, 0, 0, u""},
    });
    ExpectClean(2000017u, {
        {Kind::RoomTakeoff, 10, 0, 63, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 8, 10, 3, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 9, 9, 5, 0, 0, 0, 0, u""},
        {Kind::NewRoom, 6, 2, 5, 8000, 6800, 0, 0, u""},
        {Kind::ListRange, 1, 1, 1, 0.3, 0.4, 0.95, 0.55, u""},
        {Kind::FormulaPaste, 6, 1, 0, 0, 0, 0, 0, u""},
    });
    ExpectClean(3023u, {
        {Kind::Composite, 8, 0, 2, 0.45, 0.3, 0.65, 0.6, u""},
        {Kind::ListRange, 2, 1, 0, 0.1, 0.1, 0.6, 0.7, u""},
        {Kind::FormulaPaste, 8, 1, 0, 0, 0, 0, 0, u""},
    });
}

// A floor measured by click marks has no lines: its formula pasted onto the skirting row wrote
// the floor's quantity there with no formula (rule 1). The paste is refused instead
// (seeds 710042, 710111).
TEST(DraftingSessionScenario, AClickMarkedFloorPastedOntoTheSkirtingRowIsRefused) {
    ExpectClean(710042u, {
        {Kind::NewRoom, 11, 3, 0, 7700, 8500, 0, 0, u""},
        {Kind::ClickMeasure, 0, 0, 3, 0.2, 0.65, 1, 1, u""},
        {Kind::FormulaPaste, 10, 0, 1, 0, 0, 0, 0, u""},
    });
    ExpectClean(710111u, {
        {Kind::SideCorrect, 8, 6, 3, 4200, 6100, 0.05, 0, u""},
        {Kind::ClickMeasure, 0, 0, 1, 0.35, 0.7, 0.95, 0.55, u""},
        {Kind::FormulaPaste, 4, 0, 1, 0, 0, 0, 0, u""},
    });
}

// A wall's formula pasted onto the ceiling, the ceiling measured by a range as well, then the
// ceiling's formula pasted onto the floor: the wall's lines, put on the floor's layer set, kept
// the old quantity where that layer keeps it (29.78 beside the formula's 39.18) (seed 1050032).
TEST(DraftingSessionScenario, PastedFiguresOnAnotherLayerHoldTheirFormulasValue) {
    ExpectClean(1050032u, {
        {Kind::ListRange, 5, 2, 0, 0.35, 0.2, 0.9, 0.65, u""},
        {Kind::FormulaPaste, 3, 2, 3, 0, 0, 0, 0, u""},
        {Kind::ListRange, 3, 3, 1, 0.2, 0.3, 0.95, 0.7, u""},
        {Kind::FormulaPaste, 1, 3, 0, 0, 0, 0, 0, u""},
    });
}

} // namespace
} // namespace sessiondrafting
