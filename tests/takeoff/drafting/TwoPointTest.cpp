// Two-point auxiliary lines through the harness: chains with arcs, F8 back to any point with
// the geometry entered unchanged, Enter and Esc, and the ortho step while an arc is entered.
#include "AuxGeometry.h"

#include "drafting/frmBlMake2pLineOption.h"

#include "harness/ModelessDriver.h"

#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <QRadioButton>

namespace {

using draftingtest::DraftingTest;
using draftingtest::Element;
using draftingtest::kEps;
using draftingtest::LineSet;
using draftingtest::Through;
using takeofftest::ModelessDriver;

class TwoPointTest : public DraftingTest {
protected:
    static constexpr char kWindow[] = "frmBlMake2pLineOption";
    frmBlMake2pLineOption* Option() {
        return static_cast<frmBlMake2pLineOption*>(ModelessDriver::FindShown(kWindow));
    }
    // "円弧" clicked in the input-method window, as the user would.
    void ChooseArc() {
        ModelessDriver window(H(), kWindow);
        window.SetChecked(forms::IndexedName("optLineMode", 1), true);
    }
};

TEST_F(TwoPointTest, ChainWithAnArcAndStepsBackGiveTheGeometryEntered) {
    H().Start(123);
    ASSERT_NE(Option(), nullptr);
    Screenshot(*Option(), "frmBlMake2pLineOption");
    EXPECT_EQ(Option()->GetOption(), 0);
    EXPECT_EQ(H().Prompt(), u"補助線の始点を指定して下さい");
    H().Click(0, 0);
    EXPECT_EQ(H().Prompt(), u"補助線の次の点を指定して下さい(Enterキーで確定)");
    EXPECT_EQ(mdlCmdManager::State().InputMode, mdlCmdManager::InputModes::RelativePoint);
    H().Click(1000, 0);
    ChooseArc();
    H().Click(1500, 500); // the arc's middle point: nothing yet
    EXPECT_EQ(Live(4).size(), 0u);
    H().Click(1000, 1000); // its end: one arc, and the window back on "点列"
    EXPECT_EQ(Option()->GetOption(), 0);
    H().Click(0, 1000);

    const auto check = [this]() {
        const std::vector<Element> lines = Live(2, u"SupportLine");
        const std::vector<Element> arcs = Live(4, u"SupportLine");
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(arcs.size(), 1u);
        EXPECT_EQ(LineSet(lines),
                  (std::set<std::vector<double>>{{0, 0, 1000, 0}, {0, 1000, 1000, 1000}}));
        EXPECT_TRUE(Through(arcs[0], 1000, 0));
        EXPECT_TRUE(Through(arcs[0], 1500, 500));
        EXPECT_TRUE(Through(arcs[0], 1000, 1000));
        EXPECT_NEAR(arcs[0].Data[2], 500, kEps);
        for (const Element& e : lines) {
            EXPECT_EQ(e.Color, 8);
            EXPECT_EQ(e.LineType, 7);
            EXPECT_EQ(e.LineWidth, 1);
        }
        EXPECT_EQ(H().LiveElementCount(), 3);
    };
    check();

    // F8 twice: the last line and the arc go, the arc's middle point is pending again.
    H().FunctionKey(8);
    H().FunctionKey(8);
    EXPECT_EQ(Live(4).size(), 0u);
    EXPECT_EQ(Live(2).size(), 1u);
    EXPECT_EQ(Option()->GetOption(), 1) << "back at an arc's middle point";
    EXPECT_DOUBLE_EQ(mdlCmdManager::State().LastPointX, 1500);
    EXPECT_DOUBLE_EQ(mdlCmdManager::State().LastPointY, 500);
    // Continue as before: the same geometry, nothing more.
    H().Click(1000, 1000);
    H().Click(0, 1000);
    check();

    // Enter ends the chain and keeps it; F8 then does nothing; Enter again ends the command.
    H().Enter();
    H().FunctionKey(8);
    check();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(ModelessDriver::FindShown(kWindow), nullptr);
    check();
}

TEST_F(TwoPointTest, StepBackToNothingAndEsc) {
    H().Start(123);
    H().Click(0, 0);
    H().FunctionKey(8); // the only point goes: no chain
    H().Click(100, 100);
    H().Click(200, 100);
    EXPECT_EQ(LineSet(Live(2)), (std::set<std::vector<double>>{{100, 100, 200, 100}}));
    // Typed relative input continues from the last point.
    H().Enter(u"0,50");
    EXPECT_EQ(LineSet(Live(2)).count({200, 100, 200, 150}), 1u);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(2).size(), 2u) << "lines drawn stay";
    EXPECT_EQ(ModelessDriver::FindShown(kWindow), nullptr);
}

TEST_F(TwoPointTest, TheWindowsCloseBoxEndsTheCommandLikeEsc) {
    H().Start(123);
    H().Click(0, 0);
    H().Click(100, 0);
    ModelessDriver(H(), kWindow).Close();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(ModelessDriver::FindShown(kWindow), nullptr);
    EXPECT_EQ(Live(2).size(), 1u);
}

TEST_F(TwoPointTest, ArcSuspendsTheOrthoStepUntilItIsDone) {
    mdlCmdManager::State().OrthoMode = 1;
    H().Start(123);
    H().Click(0, 0);
    ChooseArc();
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 0);
    H().Click(500, 300);
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 0);
    H().Click(1000, 0);
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 1) << "back after the arc";
    automation::Bool on = automation::False;
    H().Control().GetAngleMode(on);
    EXPECT_NE(on, automation::False);
    // Esc while an arc is being entered also brings the step back.
    ChooseArc();
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 0);
    H().Esc();
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 1);
}

} // namespace
