// The cross-key window on a real drawing control: the pan and zoom steps of its ten buttons,
// the one-shot focus timer, and the close box that lets the next "＋" load it again.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmControler.h"
#include "framework/mdlGlobal.h"

#include "automation/VelmoraWidget.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Lets the event loop run (timers tick) for about `ms` milliseconds.
void Wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

class CrossKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A view of the drawing area's own shape, so that the area is shown as it is set.
        h.View().VelmoraWindow().resize(400, 280);
        SetArea(0, 0, 400, 280);
        controler.Load();
    }
    void SetArea(double x1, double y1, double x2, double y2) {
        h.Velmora().SetViewArea(x1, y1, x2, y2);
        ExpectArea(x1, y1, x2, y2);
    }
    void ExpectArea(double x1, double y1, double x2, double y2) {
        double a = 0, b = 0, c = 0, d = 0;
        h.ViewArea(a, b, c, d);
        EXPECT_NEAR(a, x1, 1e-9);
        EXPECT_NEAR(b, y1, 1e-9);
        EXPECT_NEAR(c, x2, 1e-9);
        EXPECT_NEAR(d, y2, 1e-9);
    }
    QPushButton* Button(const char* name) {
        return controler.findChild<QPushButton*>(QString::fromLatin1(name));
    }

    takeofftest::CommandHarness h;
    frmControler controler;
};

TEST_F(CrossKeyTest, EachButtonMovesOrZoomsTheVisibleArea) {
    const struct {
        const char* button;
        double x1, y1, x2, y2;
    } cases[] = {
        {"cmdUp", 0, 28, 400, 308},          {"cmdDown", 0, -28, 400, 252},
        {"cmdLeft", -40, 0, 360, 280},       {"cmdRight", 40, 0, 440, 280},
        {"cmdUpLeft", -40, 28, 360, 308},    {"cmdUpRight", 40, 28, 440, 308},
        {"cmdDownLeft", -40, -28, 360, 252}, {"cmdDownRight", 40, -28, 440, 252},
        {"cmdZoomIn", 40, 28, 360, 252},     {"cmdZoomOut", -40, -28, 440, 308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        SetArea(0, 0, 400, 280);
        QPushButton* button = Button(c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        ExpectArea(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(controler.tmrFocus.Interval(), 500);
    }
    EXPECT_EQ(Button("cmdZoomIn")->text(), QStringLiteral("+"));
    EXPECT_EQ(Button("cmdZoomOut")->text(), QStringLiteral("-"));
    EXPECT_EQ(controler.windowTitle(), QString::fromStdU16String(u"画面操作"));
}

TEST_F(CrossKeyTest, FocusReturnsOnceHalfASecondAfterTheLastClick) {
    EXPECT_FALSE(controler.tmrFocus.IsRunning());
    QElapsedTimer clock;
    for (int i = 0; i < 5; ++i) {
        Button("cmdRight")->click();
        clock.start();
        Wait(60);
    }
    // Each click started the half second again; the timer has not fired yet.
    if (clock.elapsed() < 400) {
        EXPECT_TRUE(controler.tmrFocus.IsRunning());
    }
    Wait(600);
    // It fired once and stopped itself.
    EXPECT_FALSE(controler.tmrFocus.IsRunning());
    EXPECT_EQ(controler.tmrFocus.Interval(), 0);
}

TEST_F(CrossKeyTest, CloseBoxForgetsTheWindowOtherUnloadsDoNot) {
    mdlGlobal::g_bCrossKeyShown = true;
    controler.ShowModeless();
    EXPECT_TRUE(controler.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(controler.close());
    EXPECT_FALSE(mdlGlobal::g_bCrossKeyShown);
    EXPECT_FALSE(controler.IsLoaded());

    // Pressing "＋" again loads and shows it at once.
    mdlGlobal::g_bCrossKeyShown = true;
    controler.ShowModeless();
    EXPECT_TRUE(controler.isVisible());
    EXPECT_TRUE(controler.Unload());
    EXPECT_TRUE(mdlGlobal::g_bCrossKeyShown);
    mdlGlobal::g_bCrossKeyShown = false;
}

} // namespace
