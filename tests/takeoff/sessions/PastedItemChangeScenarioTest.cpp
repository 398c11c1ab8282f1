// 拾い変更 to a wall finish of the second skirting item pasted into a miscellaneous area (seed
// 80002002): the sessions expected the refusal of a finish measured otherwise, but that item
// is not measured (the skirting row measured is the first item's), has nothing to misread, and
// changes. The change holds the rules.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace pasteditemchangescenario {
namespace {

using sessiontest::Kind;

TEST(PastedItemChangeScenario, AnUnmeasuredPastedItemChangesToAFinishOfAnotherKind) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(80002002u, {
        {Kind::AreaDefine, 1, 2, 151, 7335, 4235, 0, 0, u""},
        {Kind::AreaDefine, 10, 4, 75, 7500, 5700, 0.65, 0.55, u""},
        {Kind::ItemPaste, 7, 2, 1, 0, 0, 0, 0,
         u"洋室\t020\t\t5\t0\t1\tなし\t普通\t0\t0\t1\t\t0\t0\r\n"
         u"洋室\t020\t001\t5\t0\t1\tなし\t普通\t0\t0\t1\t北側の腰壁のみ施工\t100\t0"},
        {Kind::OffsetLines, 11, 1, 1, 0.8, 0, 0.55, 0, u"125"},
        {Kind::FinishChange, 3, 41, 2, 0, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace pasteditemchangescenario
