// Postings onto a composite member's row, found by the sessions and kept as scenarios: a
// figure a posting adds to the row is the member's like the row's other figures, so that every
// reader of the row (the list, the quantities, the file, the print) sees one kind of row.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace memberposting {
namespace {

using sessiontest::Kind;

// 拾い設定 of room 4's ceiling posted by a rectangle onto the ceiling row of a composite over the
// room (seed 70200220). The posting's figure joined the row as the room's own under the
// member's detail number: the row's figures disagreed on what the row is, which the audit
// reads after the posting, before any save.
TEST(MemberPosting, AFigurePostedOntoACompositesRowIsTheMembers) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(70200220u, {
        {Kind::RoomCopy, 1, 0, 0, 0, 0, 0, 0, u""},
        {Kind::Composite, 8, 1, 2, 0.05, 0.05, 0.85, 0.9, u""},
        {Kind::ListRange, 3, 3, 1, 0.25, 0.4, 0.75, 0.8, u""},
        {Kind::ListEdits, 3, 18, 14, 0.650505, 0.685427, 0, 0, u""},
        {Kind::UndoMidRun, 11, 1, 30, 0.547353, 0.252611, 0, 0, u""},
        {Kind::ListRange, 1, 3, 1, 0.05, 0.35, 0.9, 0.65, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
    for (const std::string& line : o.Log) {
        EXPECT_EQ(line.find("(skipped)"), std::string::npos) << line;
    }
}

} // namespace
} // namespace memberposting
