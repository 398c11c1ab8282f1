// A room label's scale typed again in full-width digits (seed 83400642).
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace notescalescenario {
namespace {

using sessiontest::Kind;

// The 26 actions end on the one that matters, "２４００" typed in full-width digits. Typing a value
// that is already held leaves the drawing as it was, so an undo step recorded for it would take
// nothing back.
TEST(NoteScaleScenario, ARoomLabelScaledAgainInFullWidthDigitsRecordsNoEmptyStep) {
    // The long paste is one text of three rows: neighbouring literals join, so only \r\n ends a
    // row, and the source break after "\t5" falls inside the third. Its first row has 13 fields,
    // the others 14. The round brackets in std::u16string(300, u'9') matter, as they give 300
    // nines where braces would give a text of two characters.
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        83400642u, {
                       {Kind::SideCorrect, 5, 0, 0, 6200, 6100, 0.25, 0, u""},
                       {Kind::AreaChange, -1, 1, 0, 0.45, 0.25, 0.65, 0.65, u""},
                       {Kind::RoomDataEdit, -1, 2, 1, 0, 0, 0, 0, u""},
                       {Kind::Decimals, 5, 2, 0, 0, 0, 0, 0, u"2"},
                       {Kind::TypedValue, 4, 1, 22, 0, 0, 0, 0, u"倉庫"},
                       {Kind::ItemPaste, 10, 1, 0, 0, 0, 0, 0,
                        u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0"},
                       {Kind::ElevFitting, 11, 0, 5, 0.4, 0.25, 0.65, 0.45, u""},
                       {Kind::Undo, 11, 4, 1, 0, 0, 0, 0, u""},
                       {Kind::SaveAs, 5, 2, 0, 0, 0, 0, 0, u""},
                       {Kind::TypedValue, 8, 4, 11, 0, 0, 0, 0, u"2400"},
                       {Kind::Offset, 5, 0, 0, 0, 0, 0, 0, u"300"},
                       {Kind::AutoSave, 0, 1, 0, 0, 0, 0, 0, u""},
                       {Kind::RoomTurn, -1, 1, 0, 0, 0, 0, 0, u""},
                       {Kind::ListRange, -1, 2, 0, 0.15, 0.1, 0.85, 0.75, u""},
                       {Kind::ListRange, -1, 0, 0, 0.4, 0.1, 0.75, 0.8, u""},
                       {Kind::ListRange, 2, 3, 1, 0.15, 0.25, 0.6, 0.8, u""},
                       {Kind::ItemPaste, 2, 6, 0, 0, 0, 0, 0,
                        u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t北側の腰壁のみ施工\t100\r\n"
                        u"洋室\t030\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0\r\n洋室\t040\t001\t5"
                        u"\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0"},
                       {Kind::TypedValue, 3, 1, 10, 0, 0, 0, 0, std::u16string(300, u'9')},
                       {Kind::NewRoom, 2, 3, 1, 4200, 4900, 0, 0, u""},
                       {Kind::NewRoom, 9, 2, 2, 7200, 4100, 0.25, 0.35, u""},
                       {Kind::Undo, 3, 8, 1, 0, 0, 0, 0, u""},
                       {Kind::AuxDelete, 10, 10, 5, 0, 0, 0, 0, u""},
                       {Kind::RoomMove, 6, 5, 1, 0, 0, 0, 0, u""},
                       {Kind::ListRange, 6, 2, 0, 0.25, 0.25, 0.7, 0.75, u""},
                       {Kind::UndoMidRun, 8, 47, 9, 0.593713, 0.270063, 0, 0, u""},
                       {Kind::TypedValue, 7, 4, 15, 0, 0, 0, 0, u"２４００"},
                   });
    // The verdict covers the whole replay, so a rule broken by an earlier action fails the test
    // too; the message helps tell such a failure from one at the last entry.
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace notescalescenario
