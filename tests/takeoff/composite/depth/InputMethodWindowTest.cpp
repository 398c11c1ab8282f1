// The input-method window "入力方法指定" closed by the user with its close box while a command
// uses it: the prompt says that F11 brings it back, and F11 does, in every command that shows
// it; the command goes on as before.
#include "../CompositeFixture.h"

#include "composite/CompositeCommands.h"
#include "framework/CommandId.h"
#include "harness/GridDriver.h"
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffAudit.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

namespace compositetest {
namespace {

constexpr char16_t kHint[] = u"F11で入力方法指定ダイアログが表示されます。";

class InputMethodWindow : public CompositeFixture {
protected:
    InputMethodWindow() {
        RegisterCompositeCommands();
        SetDrawingMode(1);
        RoomOutline(0, 0, 6000, 2400);
        MeasureWall(3000, 0, 0, 0, 6000, 2400);
        // A room without takeoff, which the room's area change accepts.
        RoomOutline(8000, 0, 14000, 2400, OtherRoomNo, u"倉庫");
    }

    void Start(CommandId command) { H().Start(static_cast<std::int16_t>(command)); }

    static bool Shown() {
        return takeofftest::ModelessDriver::FindShown(QStringLiteral("frmCmdRoomDataSet")) !=
               nullptr;
    }
};

TEST_F(InputMethodWindow, ClosedWithItsCloseBoxEveryCommandBringsItBackWithF11) {
    struct Case {
        const char* command;
        // Starts the command and takes it to the step that shows the window.
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"内部部屋定義",
         [this] {
             takeofftest::PlanBuilder::AnswerMaster(H(), {});
             H().Start(takeofftest::PlanBuilder::CommandOf(0));
         }},
        {"部屋増減",
         [this] {
             H().Dialogs().AnswerForm("frmCmdPlusMinus",
                                        [](forms::FormDriver& d) { d.Click("cmdPlus"); });
             Start(CommandId::PlusMinus);
             H().Click(11000, 0);
         }},
        {"奥行設定, the wall pick", [this] { Start(CommandId::AddDepth); }},
        {"奥行設定, the rectangle's second corner",
         [this] {
             Start(CommandId::AddDepth);
             frmCmdRoomDataSet::Instance().optKukei->click();
             H().Click(3000, 0);
             H().Click(1000, 1000);
         }},
        {"拾い計測 by range",
         [this] {
             H().Dialogs().AnswerForm("frmCmdGatherMsr", [](forms::FormDriver& d) {
                 d.SelectIndex("cmbPortion", 2);
                 takeofftest::GridDriver(d.GetForm(), "vaSpread").Click(2, 1);
                 d.SetChecked("optRange", true);
                 d.Click("cmdOK");
             });
             // An elevation has no wall height: its plane area is meant.
             H().Dialogs().AnswerMsgBox(forms::vbYes,
                                        u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                        u"このまま平面積を計測する場合は、「はい」、\r\n"
                                        u"計測を中止する場合は「いいえ」を選択してください。");
             Start(CommandId::GatherMsr);
             H().Click(3000, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        c.reach();
        ASSERT_EQ(H().Depth(), 1);
        ASSERT_TRUE(Shown());
        const std::u16string prompt = H().Prompt();
        takeofftest::ModelessDriver(H(), "frmCmdRoomDataSet").Close();
        EXPECT_FALSE(Shown());
        EXPECT_EQ(H().Depth(), 1) << "the command goes on";
        EXPECT_EQ(H().Prompt(), prompt + kHint);

        H().FunctionKey(11);
        EXPECT_TRUE(Shown());
        EXPECT_EQ(H().Depth(), 1);
        EXPECT_EQ(H().Prompt(), prompt);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        EXPECT_FALSE(Shown()) << "the ended command put it away";
        EXPECT_EQ(H().StateLeaks(), "");
        takeofftest::ExpectAuditClean(*m_fixture, c.command);
    }
}

// While a point row is drawn every key ends the depth command: closed there, the window adds no
// hint, and F11 ends the command without a line as before.
TEST_F(InputMethodWindow, ThePointRowOfTheDepthCommandKeepsF11AsTheEndOfTheCommand) {
    Start(CommandId::AddDepth);
    frmCmdRoomDataSet::Instance().optTenRetsu->click();
    H().Click(3000, 0);
    H().Click(1000, 1000);
    const std::u16string prompt = H().Prompt();
    takeofftest::ModelessDriver(H(), "frmCmdRoomDataSet").Close();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(H().Prompt(), prompt);
    H().FunctionKey(11);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(Shown());
    std::int16_t layer = -1;
    bool a = false, v = false, s = false;
    Doc().GetLayerNameInfo(u"Depth", layer, a, v, s);
    EXPECT_TRUE(Doc().LayerElements(layer).empty());
    takeofftest::ExpectAuditClean(*m_fixture, "depth ended by F11");
}

} // namespace
} // namespace compositetest
