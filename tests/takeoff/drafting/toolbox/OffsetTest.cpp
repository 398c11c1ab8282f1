// Offset through the harness: a chain of line copies joined at their corners, circles and the
// continue button, a side point on the source, picks that give no source, the keys typed on the
// drawing, and the window's close box.
#include "../AuxGeometry.h"

#include "drafting/clsCmdBlOffset.h"
#include "drafting/frmBlOffset.h"

#include "harness/ModelessDriver.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QLineEdit>

#include <algorithm>

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;
using takeofftest::ModelessDriver;
using Lines = std::set<std::vector<double>>;

constexpr std::int16_t kOffset = 141;
const std::u16string kSource = u"オフセットの補助線作成の元となる線分を指定して下さい";
const std::u16string kDistance = u"オフセット量を入力してください。";

class OffsetTest : public DraftingTest {
protected:
    clsCmdBlOffset* Command() { return dynamic_cast<clsCmdBlOffset*>(mdlCmdManager::TopCommand()); }
    void CircleOn(double cx, double cy, double r) {
        H().Velmora().PushAttr();
        H().Velmora().SetLayerNameInfo(u"SupportLine", true, true, true);
        EXPECT_GT(H().Control().AddCircle(cx, cy, r), 0);
        H().Velmora().PopAttr();
    }
    std::vector<double> Radii() {
        std::vector<double> radii;
        for (std::int32_t number : H().Velmora().LiveElementNumbers()) {
            double cx = 0, cy = 0, r = 0;
            if (H().Control().GetDrawElement(number)->GetCircleData(cx, cy, r)) {
                radii.push_back(r);
            }
        }
        std::sort(radii.begin(), radii.end());
        return radii;
    }
};

TEST_F(OffsetTest, SidesOffsetInTurnMeetAtTheirCorners) {
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    LineOn(u"SupportLine", 1000, 0, 1000, 1000);
    LineOn(u"SupportLine", 1000, 1000, 0, 1000);
    H().Start(kOffset);
    EXPECT_EQ(H().Prompt(), kSource);
    ModelessDriver window(H(), "frmBlOffset");
    ASSERT_TRUE(window.Found());
    Screenshot(*window.Window(), "frmBlOffset");
    H().Click(500, 0);
    EXPECT_EQ(H().Prompt(), kDistance);
    window.Type("txtOffset", u"100");
    H().Click(500, 500); // inside
    H().Click(1000, 500);
    H().Click(500, 500);
    H().Click(500, 1000);
    H().Click(500, 500);
    EXPECT_EQ(H().Depth(), 1);
    const Lines expected{{0, 0, 1000, 0},    {1000, 0, 1000, 1000}, {0, 1000, 1000, 1000},
                         {0, 100, 900, 100}, {900, 100, 900, 900},  {0, 900, 900, 900}};
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), expected);
    // A side point on the source line gives no side: nothing is made.
    H().Click(500, 0);
    H().Click(300, 0);
    EXPECT_EQ(Command()->State(), 1);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), expected);
    // Continue: one more copy 100 further on, never joined.
    H().Click(300, 10);
    window.Click("cmdContinue");
    EXPECT_EQ(Live(2, u"SupportLine").size(), 8U);
    EXPECT_TRUE(LineSet(Live(2, u"SupportLine")).count({0, 200, 1000, 200}));
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(frmBlOffset::Current(), nullptr);
    EXPECT_FALSE(window.IsShown());
}

TEST_F(OffsetTest, SidesOffsetOutwardAreExtendedToTheirCorners) {
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    LineOn(u"SupportLine", 1000, 0, 1000, 1000);
    LineOn(u"SupportLine", 1000, 1000, 0, 1000);
    H().Start(kOffset);
    ModelessDriver window(H(), "frmBlOffset");
    window.Type("txtOffset", u"100");
    H().Click(500, 0);
    H().Click(500, -500);
    H().Click(1000, 500);
    H().Click(1500, 500);
    H().Click(500, 1000);
    H().Click(500, 1500);
    const Lines expected{{0, 0, 1000, 0},       {1000, 0, 1000, 1000},    {0, 1000, 1000, 1000},
                         {0, -100, 1100, -100}, {1100, -100, 1100, 1100}, {0, 1100, 1100, 1100}};
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), expected);
    H().Esc();
}

TEST_F(OffsetTest, CirclesGrowWithTheContinueButtonFromTheSourceRadius) {
    CircleOn(0, 0, 100);
    CircleOn(5000, 0, 100);
    H().Start(kOffset);
    ModelessDriver window(H(), "frmBlOffset");
    window.Click("cmdContinue"); // nothing made yet: does nothing
    H().Click(100, 0);
    window.Type("txtOffset", u"10");
    H().Click(300, 0); // outside
    EXPECT_EQ(Radii(), (std::vector<double>{100, 100, 110}));
    window.Click("cmdContinue");
    window.Click("cmdContinue");
    window.Click("cmdContinue");
    window.Type("txtOffset", u"5");
    window.Click("cmdContinue");
    // The source radius plus the count times the distance shown at the press.
    EXPECT_EQ(Radii(), (std::vector<double>{100, 100, 110, 120, 125, 130, 140}));
    // No distance, or one beyond the plan: the rule's message, nothing more.
    for (const char16_t* amount : {u"abc", u"1e40", u"NaN"}) {
        window.Type("txtOffset", amount);
        H().Dialogs().AnswerMsgBox(forms::vbOK);
        window.Click("cmdContinue");
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u) << "refused with its message";
        EXPECT_EQ(Radii().size(), 7U) << QString::fromStdU16String(amount).toStdString();
    }
    // Inward by the whole radius: no circle.
    window.Type("txtOffset", u"100");
    H().Click(5100, 0);
    H().Click(5010, 0);
    EXPECT_EQ(Radii().size(), 7U);
    // The close box ends the command.
    window.Close();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(H().Velmora().SelectElements().empty());
}

TEST_F(OffsetTest, PicksWithoutASourceAndKeysTypedOnTheDrawing) {
    LineOn(u"SupportLine", -100, 0, 100, 0);
    LineOn(u"SupportLine", 0, -100, 0, 100);
    H().Start(kOffset);
    ModelessDriver window(H(), "frmBlOffset");
    H().Click(500, 500); // nothing there
    EXPECT_EQ(Command()->State(), 0);
    H().Click(0, 0); // two lines: the choice, then F8 takes none
    H().FunctionKey(8);
    EXPECT_EQ(Command()->State(), 0);
    EXPECT_EQ(Command()->Source(), 0);

    window.Type("txtOffset", u"300");
    H().Click(50, 0);
    EXPECT_EQ(Command()->State(), 1);
    // Keys typed while the drawing has the focus: the first replaces the distance.
    H().View().FocusControl();
    frmBlOffset* offset = frmBlOffset::Current();
    ASSERT_NE(offset, nullptr);
    offset->txtOffset->clearFocus();
    H().Type(u"12.5");
    EXPECT_EQ(window.Text("txtOffset"), u"12.5");
    H().Press(8);
    EXPECT_EQ(window.Text("txtOffset"), u"12.");
    H().Press(8);
    H().Press(8);
    H().Press(8);
    H().Press(8);
    EXPECT_EQ(window.Text("txtOffset"), u"");
    // A side click while the box holds no distance: the rule's message, no copy on the
    // source, and the command still waits for the side.
    const std::size_t before = H().Velmora().LiveElementNumbers().size();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"数値を入力して下さい");
    H().Click(50, 50);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Velmora().LiveElementNumbers().size(), before);
    EXPECT_EQ(Command()->State(), 1);
    H().View().FocusControl();
    offset->txtOffset->clearFocus();
    H().Type(u"20");
    H().Click(50, 50);
    EXPECT_TRUE(LineSet(Live(2, u"SupportLine")).count({-100, 20, 100, 20}));
    EXPECT_EQ(mdlCmdManager::State().TypedInput[1], u"") << "the level's typed input emptied";
    H().Esc();
}

} // namespace
