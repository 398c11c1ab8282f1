// The drawing mode changed in 基本情報 while no room is defined: no room of the other mode
// comes back into the drawing through Redo or Undo afterwards.
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace modechangetest {

using takeofftest::PlanBuilder;
using takeofftest::TakeoffFixture;

class ModeChange : public ::testing::Test {
protected:
    takeofftest::CommandHarness& H() { return f.Harness(); }
    VelmoraDocumentControl& Doc() { return f.Document(); }
    void Run(CommandId id) { H().Start(static_cast<std::int16_t>(id)); }

    std::size_t RoomElements() {
        std::size_t count = 0;
        for (const std::u16string layer : {u"Room", u"RoomName"}) {
            count += Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), layer)).size();
        }
        return count;
    }
    std::int16_t Mode() {
        return ReadInt(Doc().ReadDrawingArea(), DrawingSettingsArea::DrawingMode);
    }
    // 基本情報 with the mode option of `mode` chosen; with `enabled` false the options are
    // locked (rooms exist) and OK is pressed as the dialog stands.
    void ChooseMode(std::int16_t mode, bool enabled = true) {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [mode, enabled](forms::FormDriver& d) {
            const char* option = mode == 1 ? "optElevational" : "optPlane";
            EXPECT_EQ(d.Find(option)->isEnabled(), enabled);
            d.SetText("txtDrawName", u"図面1");
            if (enabled) {
                d.SetChecked(option, true);
            }
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_EQ(Mode(), mode);
    }
    PlanBuilder::Room Room() {
        PlanBuilder::Options o;
        o.Master = u"事務室";
        return f.Plan().Rectangle(0, 0, 10000, 8000, o);
    }

    TakeoffFixture f;
};

// Rooms made in plan, undone until the Room layer is empty, 立面図モード, then Redo as often:
// the plan rooms stay away.
TEST_F(ModeChange, RedoBringsNoPlanRoomIntoAnElevationDrawing) {
    Room();
    f.Plan().Rectangle(20000, 0, 26000, 5000);
    ASSERT_GT(RoomElements(), 0u);
    for (int i = 0; i < 10 && RoomElements() > 0; ++i) {
        Run(CommandId::Undo);
    }
    ASSERT_EQ(RoomElements(), 0u);
    takeofftest::ExpectAuditClean(f, "undone");

    ChooseMode(1);
    takeofftest::ExpectAuditClean(f, "elevation");
    for (int i = 0; i < 4; ++i) {
        Run(CommandId::Redo);
        EXPECT_EQ(RoomElements(), 0u) << "redo " << i;
        takeofftest::ExpectAuditClean(f, "redo " + std::to_string(i));
    }
    EXPECT_EQ(Mode(), 1);
}

// A plan room deleted (部屋削除), 立面図モード, then Undo: the deleted plan room stays deleted;
// a room made in the elevation drawing is undone and redone as usual.
TEST_F(ModeChange, UndoBringsNoDeletedPlanRoomIntoAnElevationDrawing) {
    Room();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"部屋名「事務室」を削除してもよろしいですか？");
    Run(CommandId::DeleteRoom);
    H().Click(5000, 0);
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(RoomElements(), 0u);

    ChooseMode(1);
    for (int i = 0; i < 4; ++i) {
        Run(CommandId::Undo);
        EXPECT_EQ(RoomElements(), 0u) << "undo " << i;
        takeofftest::ExpectAuditClean(f, "undo " + std::to_string(i));
    }

    const PlanBuilder::Room elevation = f.Plan().Rectangle(0, 0, 10000, 3000);
    ASSERT_GT(elevation.NameElement, 0);
    const std::size_t made = RoomElements();
    Run(CommandId::Undo);
    EXPECT_EQ(RoomElements(), 0u);
    Run(CommandId::Redo);
    EXPECT_EQ(RoomElements(), made);
    takeofftest::ExpectAuditClean(f, "elevation room redone");
}

// 基本情報 that leaves the mode as it was keeps the history: Undo still takes the last room
// back.
TEST_F(ModeChange, TheSameModeKeepsTheHistory) {
    Room();
    const std::size_t made = RoomElements();
    ChooseMode(0, false);
    Run(CommandId::Undo);
    EXPECT_EQ(RoomElements(), 0u);
    Run(CommandId::Redo);
    EXPECT_EQ(RoomElements(), made);
}

} // namespace modechangetest
