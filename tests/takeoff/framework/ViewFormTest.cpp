// The view form: clicks to point events, the wheel and PageUp/PageDown zoom, the arrow keys
// pan, Shift cycles the ortho steps, Ctrl+Z starts undo once per press, Esc at level 0 resets
// the control's interaction state.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

using takeofftest::CommandHarness;
using takeofftest::ScriptCommand;

namespace {

constexpr std::int16_t Probe = 220;

class ViewForm : public ::testing::Test {
protected:
    void ExpectView(double x1, double y1, double x2, double y2) {
        double a = 0, b = 0, c = 0, d = 0;
        h.ViewArea(a, b, c, d);
        EXPECT_NEAR(a, x1, 1e-9);
        EXPECT_NEAR(b, y1, 1e-9);
        EXPECT_NEAR(c, x2, 1e-9);
        EXPECT_NEAR(d, y2, 1e-9);
    }
    CommandHarness h;
};

TEST_F(ViewForm, ClicksBecomePointEventsAndShiftClicksNone) {
    auto log = h.Define(Probe, {});
    h.Start(Probe);
    h.Click(10, 20);
    h.RightClick(30, 40);  // nothing to snap to: the click itself, as a left click
    h.Click(50, 60, 1, 1); // Shift: no event
    h.Click(50, 60, 1, 3); // Ctrl+Shift: no event
    h.Click(70, 80, 1, 2); // Ctrl: the end point under the cursor, else the click
    ASSERT_EQ(log->size(), 3u);
    EXPECT_EQ((*log)[0].Str, u"0");
    EXPECT_EQ((*log)[0].Button, 1);
    EXPECT_DOUBLE_EQ((*log)[1].X, 30.0);
    EXPECT_EQ((*log)[1].Button, 1);
    EXPECT_DOUBLE_EQ((*log)[2].X, 70.0);
    EXPECT_DOUBLE_EQ((*log)[2].Y, 80.0);
}

TEST_F(ViewForm, GrabEventsArePointEvents) {
    auto log = h.Define(Probe, {});
    h.Start(Probe);
    emit h.Control().OnGrabSelected(1, 5.0, 6.0);
    emit h.Control().OnGrabUpdated(1, 0);
    ASSERT_EQ(log->size(), 2u);
    EXPECT_DOUBLE_EQ((*log)[0].X, 5.0);
    EXPECT_EQ((*log)[0].Button, 1);
    EXPECT_DOUBLE_EQ((*log)[1].X, 0.0);
    EXPECT_EQ((*log)[1].Str, u"0");
}

TEST_F(ViewForm, WheelZoomsAboutTheWindowCentre) {
    ExpectView(0, 0, 400, 280);
    h.Wheel(-120); // towards the user: in to 80 %
    ExpectView(40, 28, 360, 252);
    h.Wheel(120); // away: out to 120 %
    ExpectView(8, 5.6, 392, 274.4);
}

TEST_F(ViewForm, ArrowKeysPanByATenthOnce) {
    h.KeyDown(39);
    ExpectView(40, 0, 440, 280);
    h.KeyDown(37);
    h.KeyDown(38);
    ExpectView(0, 28, 400, 308);
    h.KeyDown(40);
    ExpectView(0, 0, 400, 280);
}

TEST_F(ViewForm, ShiftCyclesOrthoStepsDuringRelativeInput) {
    mdlCmdManager::State().InputMode = 3;
    mdlCmdManager::State().LastPointX = 7.0;
    const double steps[] = {90.0, 45.0};
    for (double step : steps) {
        h.KeyDown(16);
        EXPECT_TRUE(h.Velmora().GetAngleMode());
        double bx = 0, by = 0, base = 0, got = 0;
        h.Velmora().GetAngleInfo(bx, by, base, got);
        EXPECT_DOUBLE_EQ(got, step);
        EXPECT_DOUBLE_EQ(bx, 7.0);
        h.KeyUp(16);
    }
    h.KeyDown(16);
    EXPECT_FALSE(h.Velmora().GetAngleMode());
    EXPECT_EQ(mdlCmdManager::State().OrthoMode, 0);
}

TEST_F(ViewForm, CtrlZStartsUndoOncePerPress) {
    int undos = 0;
    ScriptCommand::Script counting;
    counting.FinishInExecute = true;
    counting.OnExecute = [&undos] { ++undos; };
    h.Define(18, counting);
    h.KeyDown(17, 2);
    h.KeyDown(90, 2);
    h.KeyDown(90, 2); // key repeat
    EXPECT_EQ(undos, 1);
    h.KeyDown(17, 2); // another key went down in between
    h.KeyDown(90, 2);
    EXPECT_EQ(undos, 2);
    EXPECT_TRUE(h.View().CtrlHeld);
    h.KeyUp(17);
    EXPECT_FALSE(h.View().CtrlHeld);
}

TEST_F(ViewForm, EscAtLevelZeroResetsTheInteractionState) {
    const std::int32_t line = h.AddLine(0, 0, 10, 0);
    h.Control().AddSelect(line);
    h.Velmora().SetAngleMode(true);
    mdlCmdManager::State().InputMode = 3;
    mdlCmdManager::KeepAngleMode();
    h.KeyDown(27);
    EXPECT_TRUE(h.Velmora().SelectElements().empty());
    EXPECT_FALSE(h.Velmora().GetAngleMode());
    EXPECT_EQ(mdlCmdManager::State().InputMode, 0);
    EXPECT_FALSE(mdlCmdManager::State().AngleModeKept);
}

TEST_F(ViewForm, PaletteIsSetAtLoad) {
    EXPECT_EQ(h.Velmora().GetColorPallet(9), 0x0000FFu);
    EXPECT_EQ(h.Velmora().GetColorPallet(16), frmCADView::PaletteColor(16));
    EXPECT_EQ(frmCADView::PaletteColor(31), (194u | (77u << 8) | (234u << 16)));
}

} // namespace
