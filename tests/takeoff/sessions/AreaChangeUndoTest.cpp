// The undo steps of a room's area changes. In the area change command each change is an undo
// step of its own and the room the command found stays; in the room definition the changes
// belong to the room (see SessionScenario.OneUndoTakesBackARoomEnteredWithAHole).
#include "harness/CommandHarness.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"

#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonLookups.h"
#include "framework/CommandId.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <gtest/gtest.h>

namespace areachangeundo {
namespace {

using takeofftest::ExpectAuditClean;
using takeofftest::TakeoffFixture;

class AreaChangeUndo : public ::testing::Test {
protected:
    TakeoffFixture f;

    // The area the room's name text holds: the text is looked up by the room's record number,
    // as an undo may give it back under another element number.
    double Area(const takeofftest::PlanBuilder::Room& room) {
        const std::int32_t name = mdlCommon::FindRoomNameElement(room.RecordNo);
        EXPECT_GT(name, 0);
        return ReadDouble(f.Document().ReadElementArea(name), RoomRecordLayout::dFloorArea);
    }
    void Run(CommandId id) { f.Harness().Start(static_cast<std::int16_t>(id)); }
    void AnswerChangeDialog(const char* button) {
        f.Harness().Dialogs().AnswerForm("frmCmdPlusMinus",
                                         [button](forms::FormDriver& d) { d.Click(button); });
    }
};

TEST_F(AreaChangeUndo, EachChangeOfTheAreaChangeCommandIsOneUndoStep) {
    const takeofftest::PlanBuilder::Room room = f.Plan().Rectangle(0, 0, 10000, 8000);
    ASSERT_GT(room.NameElement, 0);
    ASSERT_DOUBLE_EQ(Area(room), 80.0);
    ExpectAuditClean(f, "room");

    // Two holes cut in one run of the command: a rectangle, then a point row.
    AnswerChangeDialog("cmdMinus");
    Run(CommandId::PlusMinus);
    f.Harness().Click(5000, 0);
    ASSERT_EQ(f.Harness().Depth(), 1);
    {
        takeofftest::ModelessDriver window(f.Harness(), QStringLiteral("frmCmdRoomDataSet"));
        window.SetChecked("optKukei", true);
    }
    AnswerChangeDialog("cmdMinus");
    f.Harness().Click(2000, 2000);
    f.Harness().Click(3000, 3000);
    ASSERT_DOUBLE_EQ(Area(room), 79.0);
    {
        takeofftest::ModelessDriver window(f.Harness(), QStringLiteral("frmCmdRoomDataSet"));
        window.SetChecked("optTenRetsu", true);
    }
    AnswerChangeDialog("cmdCansel");
    for (const auto& [x, y] :
         {std::pair{6000.0, 4000.0}, {8000.0, 4000.0}, {8000.0, 6000.0}, {6000.0, 6000.0}}) {
        f.Harness().Click(x, y);
    }
    f.Harness().Press(13);
    ASSERT_EQ(f.Harness().Depth(), 0);
    ASSERT_DOUBLE_EQ(Area(room), 75.0);
    ExpectAuditClean(f, "two holes cut");

    Run(CommandId::Undo);
    EXPECT_DOUBLE_EQ(Area(room), 79.0);
    ExpectAuditClean(f, "second hole undone");
    Run(CommandId::Undo);
    EXPECT_DOUBLE_EQ(Area(room), 80.0);
    ExpectAuditClean(f, "first hole undone");
    Run(CommandId::Redo);
    EXPECT_DOUBLE_EQ(Area(room), 79.0);
    ExpectAuditClean(f, "first hole redone");
    Run(CommandId::Redo);
    EXPECT_DOUBLE_EQ(Area(room), 75.0);
    ExpectAuditClean(f, "second hole redone");
}

} // namespace
} // namespace areachangeundo
