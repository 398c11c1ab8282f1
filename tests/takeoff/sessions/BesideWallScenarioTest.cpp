// 建具移動 of a door to a place beside its wall, 150 mm or 550 mm off the side it stood on.
// The door's symbol there lies wholly beside the line, across none of it; the placement check
// counted a symbol near a line as standing on it and let the move through, and the wall went
// on deducting a door that is not in it. The move is refused and the door stays where it was.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace besidewallscenario {
namespace {

using sessiontest::Action;
using sessiontest::Kind;

TEST(BesideWallScenario, ADoorMovedBesideItsWallIsRefusedAndStaysOnIt) {
    for (const int beside : {10, 11}) {
        SCOPED_TRACE(beside == 10 ? "150 mm off" : "550 mm off");
        const sessiontest::Outcome o = sessiontest::ReplayGenerated(92830028u, {
            {Kind::SharedTakeoff, 2, 1, 191, 0.95, 0, 0, 0, u""},
            {Kind::SharedDoor, 2, 3, 3, 0.6, 0, 0, 0, u""},
            {Kind::FitMove, beside, 0, 2, 0.45, 0, 0, 0, u""},
        });
        EXPECT_FALSE(o.Failed) << o.Message;
        ASSERT_EQ(o.Log.size(), 3u);
        EXPECT_NE(o.Log[2].find("建具が壁上に正しく配置されていません。"), std::string::npos)
            << o.Log[2];
    }
}

} // namespace
} // namespace besidewallscenario
