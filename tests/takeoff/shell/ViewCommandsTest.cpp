// The view and edit commands driven through the harness: zoom in, zoom out, fit, delete by
// window, undo and redo, redraw.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlCmdManager.h"

#include <gtest/gtest.h>

using takeofftest::CommandHarness;

namespace {

class ViewCommands : public ::testing::Test {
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

TEST_F(ViewCommands, ZoomInShowsTheWindowOfTwoClicksInAnyOrder) {
    h.Start(1);
    EXPECT_EQ(h.Prompt(), u"拡大したい場所を囲んでください。");
    h.Click(100, 80);
    EXPECT_EQ(h.Depth(), 1);
    h.Click(20, 10);
    EXPECT_EQ(h.Depth(), 0);
    // The window is widened to the view's shape about its centre.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    h.ViewArea(x1, y1, x2, y2);
    EXPECT_NEAR((x1 + x2) / 2, 60.0, 1e-9);
    EXPECT_NEAR((y1 + y2) / 2, 45.0, 1e-9);
    EXPECT_LE(x1, 20.0);
    EXPECT_GE(x2, 100.0);
    EXPECT_NEAR(y2 - y1, 70.0, 1e-9);
    EXPECT_EQ(h.Prompt(), mdlCmdManager::IdlePrompt);
}

TEST_F(ViewCommands, ZoomInCancelledGivesTheAngleModeBack) {
    h.Velmora().SetAngleMode(true);
    mdlCmdManager::KeepAngleMode(); // so the dispatcher leaves the control's mode alone
    h.Start(1);
    EXPECT_FALSE(h.Velmora().GetAngleMode());
    h.Click(100, 80);
    h.Esc();
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_TRUE(h.Velmora().GetAngleMode());
    ExpectView(0, 0, 400, 280);
}

TEST_F(ViewCommands, ZoomOutDoublesTheViewAboutTheClick) {
    h.Start(2);
    EXPECT_EQ(h.Prompt(), u"縮小したい場所を選択してください。");
    h.Click(200, 140);
    ExpectView(-200, -140, 600, 420);
    h.Start(2);
    h.Click(0, 0);
    ExpectView(-800, -560, 800, 560);
}

TEST_F(ViewCommands, DeleteByWindowThenUndoAndRedo) {
    const std::int32_t a = h.AddLine(10, 10, 20, 10);
    const std::int32_t b = h.AddLine(10, 20, 20, 20);
    const std::int32_t c = h.AddCircle(15, 15, 2);
    const std::int32_t outside = h.AddLine(200, 200, 210, 200);
    h.Start(20);
    EXPECT_EQ(h.Prompt(), u"削除する図形を選択してください。");
    h.Click(0, 0);
    h.Click(50, 50);
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_TRUE(h.IsDeleted(a));
    EXPECT_TRUE(h.IsDeleted(b));
    EXPECT_TRUE(h.IsDeleted(c));
    EXPECT_FALSE(h.IsDeleted(outside));

    h.Start(18); // undo: one step takes back the whole deletion
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(h.LiveElementCount(), 4);
    h.Start(19); // redo
    EXPECT_EQ(h.LiveElementCount(), 1);
}

TEST_F(ViewCommands, DeleteCancelledAfterTheFirstCornerDeletesNothing) {
    h.AddLine(10, 10, 20, 10);
    h.Start(20);
    h.Click(0, 0);
    h.Esc();
    EXPECT_EQ(h.Depth(), 0);
    EXPECT_EQ(h.LiveElementCount(), 1);
}

TEST_F(ViewCommands, FitUndoRedoAndRedrawFinishInExecute) {
    for (std::int16_t id : {9, 18, 19, 31}) {
        h.Start(id); // undo and redo with nothing to take back still finish
        EXPECT_EQ(h.Depth(), 0) << id;
    }
}

TEST_F(ViewCommands, ZoomFitShowsTheDrawing) {
    h.AddLine(1000, 1000, 1100, 1050);
    h.Start(9);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    h.ViewArea(x1, y1, x2, y2);
    EXPECT_LE(x1, 1000.0);
    EXPECT_GE(x2, 1100.0);
}

} // namespace
