// Note edits a long run found, shrunk and kept.
#include "RandomSessions.h"

#include <gtest/gtest.h>

#include <vector>

namespace noteeditscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

// A room-name label "会議室" confirmed in 注記編集 with its own text and scale 1, after the
// room names' font was typed as "NaN" in 環境設定 (seed 75000159 of a long run): the label made
// anew takes that font, a change and one undo step, which the audit did not see (it compared a
// string's text, colour and size but not its font) and so called a step that changes nothing.
TEST(NoteEditScenario, ARoomLabelEditedAfterTheRoomFontChangedTakesTheFontInOneStep) {
    // Order carries the scenario. The one entry that types "NaN" has to come before the closing
    // NoteEdit with "会議室", and an Undo stands two places after it, so an entry added, dropped or
    // moved between them can change what that Undo takes back. The four decimals have no common
    // scale: many are fractions from 0 to 1, while SideCorrect holds sizes such as 4235 and 6125
    // and a signed -0.035. Pasted item rows split at tabs, two tabs together keeping an empty
    // field; the rows of the last ItemPaste have 13 fields where the earlier ones have 14, a
    // difference to keep.
    const std::vector<Action> actions{
        {Kind::AutoSave, 0, 2, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 2, 0, 2, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 9, 7, 17, 0, 0, 0, 0, u"1\t2"},
        {Kind::AreaDefine, 0, 3, 192, 4235, 6000, 0.65, 0.65, u""},
        {Kind::AreaRow, 7, 1, 4, 0.4, 0.4, 0.9, 0.55, u""},
        {Kind::AreaRow, 1000, 2, 3, 0.2, 0.45, 0.8, 0.6, u"@+0.125"},
        {Kind::FitPlace, 4, 0, 0, 0.353989, 0, 0, 0, u""},
        {Kind::PlaceAcross, 4, 2, 0, 0.353989, 0.354129, 0, 0, u""},
        {Kind::AutoSave, 0, 2, 0, 0, 0, 0, 0, u""},
        {Kind::Undo, 3, 5, 0, 0, 0, 0, 0, u""},
        {Kind::RoomCopy, 7, 0, 4, 0, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 3, 0, 0, 0, 0, 0, u""},
        {Kind::FitDelete, 9, 7, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 10, 0, 0, 0.332778, 0, 0, 0, u""},
        {Kind::FitPlace, 9, 0, 0, 0.332778, 0, 0, 0, u""},
        {Kind::SideCorrect, 8, 2, 2, 4235, 6125, -0.035, 0, u""},
        {Kind::OffsetLines, 2, 3, 1, 0.1, 0, 0.65, 0, u"300"},
        {Kind::ListEdits, 11, 48, 75, 0.378896, 0.782967, 0, 0, u""},
        {Kind::TypedValue, 9, 7, 3, 0, 0, 0, 0, u"0"},
        {Kind::AreaChange, 4, 2, 3, 0.25, 0.2, 0.65, 0.75, u""},
        {Kind::RoomMove, 10, 7, 4, 0, 0, 0, 0, u""},
        {Kind::AuxLine, 2, 4, 2, 0.2, 0.15, 0.55, 0.8, u""},
        {Kind::LayerView, 4, 0, 0, 0, 0, 0, 0, u""},
        {Kind::ListRange, 8, 1, 1, 0.1, 0.2, 0.6, 0.7, u""},
        {Kind::PlaceAcross, 1, 2, 1, 0.122452, 0.461834, 0, 0, u""},
        {Kind::SideCorrect, 6, 11, 0, 7800, 7700, -0.1, 0, u""},
        {Kind::TypedValue, 8, 3, 16, 0, 0, 0, 0, u"１\r\n２"},
        {Kind::Renumber, 3, 2, 5, 0, 0, 0, 0, u""},
        {Kind::ZoomOutLimit, 6, 0, 0, 0, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 1, 0, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 11, 2, 18, 0, 0, 0, 0, u"1e40"},
        {Kind::RowDelete, 1, 7, 3, 0, 0, 0, 0, u""},
        {Kind::Renumber, 10, 0, 3, 0, 0, 0, 0, u""},
        {Kind::ListEdits, 9, 42, 34, 0.505144, 0.716655, 0, 0, u""},
        {Kind::AutoSave, 0, 3, 0, 0, 0, 0, 0, u""},
        {Kind::NoteEdit, 7, 9, 0, 0, 0, 0, 0, u"会議室"},
        {Kind::FitPlace, 1, 0, 0, 0.85, 0, 0, 0, u""},
        {Kind::EscMid, 0, 2, 3, 0, 0, 0, 0, u""},
        {Kind::RoomDelete, 4, 0, 1, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 10, 0, 0, 0.553061, 0, 0, 0, u""},
        {Kind::FormulaType, 10, 2, 0, 0, 0, 0, 0, u"~"},
        {Kind::FitDelete, 10, 6, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 11, 0, 0, 0.553061, 0, 0, 0, u""},
        {Kind::FitPlace, 10, 0, 0, 0.553061, 0, 0, 0, u""},
        {Kind::FitPlace, 2, 0, 0, 0.280386, 0, 0, 0, u""},
        {Kind::FormulaType, 2, 2, 0, 0, 0, 0, 0, u"~"},
        {Kind::FitDelete, 2, 6, 0, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 3, 0, 0, 0.280386, 0, 0, 0, u""},
        {Kind::FitPlace, 2, 0, 0, 0.280386, 0, 0, 0, u""},
        {Kind::NoteEdit, 5, 4, 4, 0, 0, 0, 0, u"書庫"},
        {Kind::OlderFormula, 5, 3, 0, 0, 0, 0, 0, u"+1.235*0.50"},
        {Kind::AreaChange, 7, 0, 5, 0.45, 0.25, 0.55, 0.65, u""},
        {Kind::AutoSave, 0, 3, 0, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 2, 8, 13, 0, 0, 0, 0, u"1e40"},
        {Kind::FitPlace, 11, 0, 0, 0.714808, 0, 0, 0, u""},
        {Kind::FitPlace, 11, 0, 0, 0.285192, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 3, 0, 0, 0, 0, 0, u""},
        {Kind::FitMove, 1, 5, 0, 0.714808, 0, 0, 0, u""},
        {Kind::ItemPaste, 1, 3, 0, 0, 0, 0, 0, u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t南面\t0\t0\r\n洋室\t040\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0"},
        {Kind::TypedValue, 1, 2, 27, 0, 0, 0, 0, u"１２"},
        {Kind::ItemPaste, 4, 2, 1, 0, 0, 0, 0, u"洋室\t0101\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0\r\n洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0"},
        {Kind::RoomMove, 11, 11, 2, 0, 0, 0, 0, u""},
        {Kind::UndoMidRun, 11, 10, 34, 0.324352, 0.714738, 0, 0, u""},
        {Kind::ClickMeasure, 7, 6, 3, 0.3, 0.6, 0.75, 0.15, u""},
        {Kind::FormulaPaste, 7, 1, 0, 0, 0, 0, 0, u""},
        {Kind::ListRange, 3, 1, 1, 0.15, 0.2, 0.8, 0.9, u""},
        {Kind::ItemCopy, 8, 11, 13, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 1, 8, 3, 0.4, 0, 0, 0, u""},
        {Kind::ClickMeasure, 1, 7, 3, 0.2, 0.2, 0.65, 0.25, u""},
        {Kind::WindowDelete, 5, 6, 4, 0, 0, 0, 0, u""},
        {Kind::SideCorrect, 0, 8, 3, 4500, 8300, 0.05, 0, u""},
        {Kind::AutoTakeoff, 6, 5, 0, 0, 0, 0, 0, u""},
        {Kind::AutoSave, 0, 0, 0, 0, 0, 0, 0, u""},
        {Kind::RoomMove, 0, 11, 4, 0, 0, 0, 0, u""},
        {Kind::TypedValue, 11, 3, 12, 0, 0, 0, 0, u"NaN"},
        {Kind::TypedValue, 9, 4, 15, 0, 0, 0, 0, u"１\r\n２"},
        {Kind::Undo, 8, 5, 2, 0, 0, 0, 0, u""},
        {Kind::WindowDelete, 10, 2, 2, 0, 0, 0, 0, u""},
        {Kind::Decimals, 0, 1, 5, 0, 0, 0, 0, u"2"},
        {Kind::ListType, 8, 3, 1, 0, 0, 0, 0, u"0.5"},
        {Kind::ItemPaste, 8, 0, 0, 0, 0, 0, 0, u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\r\n洋室\t010\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0"},
        {Kind::TypedValue, 6, 6, 27, 0, 0, 0, 0, u"0.0001"},
        {Kind::TypedValue, 1, 8, 3, 0, 0, 0, 0, u"0011"},
        {Kind::AutoTakeoff, 5, 2, 1, 0, 0, 0, 0, u""},
        {Kind::Redo, 2, 2, 5, 0, 0, 0, 0, u""},
        {Kind::RowDelete, 8, 2, 3, 0, 0, 0, 0, u""},
        {Kind::NoteEdit, 10, 11, 0, 0, 0, 0, 0, u"会議室"},
    };
    // The seed and the list belong together: the seed settles the plan the actions are replayed
    // on, and their numbers were found against that plan, so with another seed the same entries
    // would meet other rooms and rows and need not reach the label at all. The replay hands back
    // one Outcome for the whole run, not one for each action, which is why the long list needs
    // just this single call. The seed is the one given in the note above the test, so a failure
    // can be traced to the run that found it.
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(75000159u, actions);
    // No font, label or undo count is compared here. The replay's own rules decide, so this
    // expectation holds only while the audit takes a changed font for a real change: if it
    // compared text, colour and size alone, the label made anew in the new font would look the
    // same before and after, and its undo step would be reported as empty. The message is printed
    // only on a failure and is the test's whole account of what went wrong, so keep it streamed.
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace noteeditscenario
