// 建具コピー of a window on the lowest storey's wall of an elevation, carried down by a storey's
// height to where it stands partly below the wall (seed 81700022): the copy must be refused,
// and no row may deduct it.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace elevationcopyscenario {
namespace {

using sessiontest::Kind;

TEST(ElevationCopyScenario, AWindowCopiedPartlyOffItsWallIsRefused) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(81700022u, {
        {Kind::ElevStorey, 5, 0, 2, 0, 0, 0, 0, u""},
        {Kind::ElevStorey, 5, 1, 2, 0, 0, 0, 0, u""},
        {Kind::ElevFitting, 2, 0, 2, 0.520151, 0.300237, 0, 0, u""},
        {Kind::ElevStorey, 8, 2, 3, 0, 0, 0, 0, u""},
        {Kind::FitCopy, 11, 3, 2, 0.8, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace elevationcopyscenario
