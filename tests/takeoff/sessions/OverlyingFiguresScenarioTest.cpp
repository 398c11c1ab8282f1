// Two wall lines of room 1 posted by 拾い設定 onto one row lie over each other (seed 76100000):
// (30500,1500)-(32700,1500) and (29600,1500)-(34900,1500). A door placed on the longer, then
// another placed on the shorter over the first: the overlap check looked along the shorter line
// for sources whose centre fell on it, and the first door's centre lay past its end, so both
// were deducted from the row. The second door is refused.
#include "RandomSessions.h"

#include <gtest/gtest.h>

namespace overlyingfiguresscenario {
namespace {

using sessiontest::Kind;

TEST(OverlyingFiguresScenario, ADoorOverADoorOnAnotherFigureOfTheRowIsRefused) {
    const sessiontest::Outcome o = sessiontest::ReplayGenerated(76100000u, {
        {Kind::AreaDefine, 10, 4, 23, 6000, 9000, 0, 0, u""},
        {Kind::AreaRow, 0, 6, 0, 0.25, 0.1, 0.85, 0.8, u"300"},
        {Kind::Undo, 10, 0, 1, 0, 0, 0, 0, u""},
        {Kind::ListRange, 0, 2, 1, 0.4, 0.25, 0.65, 0.75, u""},
        {Kind::ListRange, 0, 2, 1, 0.3, 0.1, 0.9, 0.85, u""},
        {Kind::AreaChange, 1, 1, 4, 0.25, 0.35, 0.8, 0.75, u""},
        {Kind::AutoSave, 0, 2, 0, 0, 0, 0, 0, u""},
        {Kind::UndoMidRun, 0, 59, 26, 0.47864, 0.382543, 0, 0, u""},
        {Kind::RoomCopy, 10, 10, 2, 0, 0, 0, 0, u""},
        {Kind::FitPlace, 4, 6, 5, 0.25, 0, 0, 0, u""},
        {Kind::FitPlace, 0, 9, 5, 0.6, 0, 0, 0, u""},
        {Kind::FitPlace, 5, 0, 0, 0.812023, 0, 0, 0, u""},
    });
    EXPECT_FALSE(o.Failed) << o.Message;
}

} // namespace
} // namespace overlyingfiguresscenario
