// 拾い変更 on a miscellaneous area of a composite balcony's ceiling (seed 84300289): after the
// area's own row is deleted, the balcony's figures hold the ceiling in their second slot only,
// which the area's grid of items did not read, so 拾い変更 listed nothing to change.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace miscitemchangescenario {
namespace {

using sessiontest::Kind;

TEST(MiscItemChangeScenario, ABalconysCeilingOnAMiscellaneousAreaIsChangedFromItsGrid) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        84300289u, {
                       {Kind::AreaDefine, 7, 4, 113, 4235, 4000, 0.65, 0.95, u""},
                       {Kind::AreaRow, 1000, 3, 4, 0.45, 0.35, 0.65, 0.75, u""},
                       {Kind::AreaDefine, 3, 3, 169, 5000, 6125, 0.85, 0.65, u""},
                       {Kind::Composite, 4, 1, 0, 0.4, 0.1, 0.95, 0.9, u""},
                       {Kind::RowDelete, 10, 8, 0, 0, 0, 0, 0, u""},
                       {Kind::FinishChange, 4, 35, 1, 0, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
    ASSERT_FALSE(o.Log.empty());
    EXPECT_EQ(o.Log.back().rfind("拾い変更 of the ceiling item (detail 2) of room 5 to floor", 0),
              0u)
        << o.Log.back();
}

} // namespace
} // namespace miscitemchangescenario
