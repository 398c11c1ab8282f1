// 仕上げ変更 in the list of a composite balcony's ceiling row (seed 85500192). The floor row,
// counted by clicks as well, has marks on a Part layer; a list edit of the floor spread the
// balcony figure's whole record over them, the ceiling in slot 1 with it, and the change of the
// ceiling then took the marks for ceiling figures and wrote its area into their header, where a
// mark keeps the floor's quantity.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace finishchangescenario {
namespace {

using sessiontest::Kind;

TEST(FinishChangeScenario, ACeilingRowChangedInTheListKeepsOneQuantityOnEveryFigure) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(
        85500192u, {
                       {Kind::RoomDelete, 6, 8, 5, 0, 0, 0, 0, u""},
                       {Kind::Composite, 8, 1, 4, 0.25, 0.1, 0.8, 0.8, u""},
                       {Kind::RoomDelete, 11, 11, 0, 0, 0, 0, 0, u""},
                       {Kind::ClickMeasure, 8, 0, 1, 0.25, 0.45, 0.5, 0.15, u""},
                       {Kind::ListEdits, 4, 1, 64, 0.770374, 0.381689, 0, 0, u""},
                       {Kind::FinishChange, 3, 31, 4, 0, 0, 0, 0, u""},
                   });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace finishchangescenario
