// A click in an input-method tool window leaves the keyboard with the drawing: the keys typed
// next reach the prompt as typed input. Run under a window manager (the script
// scripts/check-focus runs it so) the windows are really activated; on the offscreen platform
// the same activation is simulated.
#include "harness/ModelessDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFixture.h"

#include "drafting/frmBlToolBox.h"
#include "framework/frmCADView.h"

#include "automation/VelmoraWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using takeofftest::CommandHarness;
using takeofftest::ModelessDriver;

struct ToolClick {
    const char* what;
    std::int16_t command;
    const char* window;
    const char* button;
};

// The inside-room command's 入力方法指定 and the two-point line's option window.
const ToolClick kClicks[] = {
    {"point row", 82, "frmCmdRoomDataSet", "optTenRetsu"},
    {"rectangle", 82, "frmCmdRoomDataSet", "optKukei"},
    {"arc switch", 82, "frmCmdRoomDataSet", "chkArc"},
    {"two-point arc", 123, "frmBlMake2pLineOption", "optLineMode(1)"},
    {"two-point chain", 123, "frmBlMake2pLineOption", "optLineMode(0)"},
};

// Waits for the window system to make the window the active one.
bool BecomesActive(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &window && waited.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return QApplication::activeWindow() == &window;
}

// Makes the window the active one, as a click on it would (the set-up, not what is tested).
bool Activate(QWidget& window) {
    for (int i = 0; i < 3 && QApplication::activeWindow() != &window; ++i) {
        window.raise();
        window.activateWindow();
        BecomesActive(window);
    }
    return QApplication::activeWindow() == &window;
}

// The keys go where the user's typing goes: to the focus widget of the active window.
void TypeIntoTheActiveWindow(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

// The program's folders and drawing, for the room command.
class ToolWindowFocusTest : public ::testing::Test {
protected:
    CommandHarness& H() { return m_fixture.Harness(); }
    takeofftest::TakeoffFixture m_fixture;
};

TEST_F(ToolWindowFocusTest, AClickInTheToolWindowSendsTheTypedKeysToThePrompt) {
    QWidget& view = H().View();
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(Activate(view));
    for (const ToolClick& c : kClicks) {
        SCOPED_TRACE(c.what);
        if (c.command == 82) {
            takeofftest::PlanBuilder::AnswerMaster(H(), u""); // the room's master: none
        }
        H().Start(c.command);
        H().Click(100, 100); // the first point: the next one may be typed
        QWidget* tool = ModelessDriver::FindShown(QString::fromLatin1(c.window));
        ASSERT_NE(tool, nullptr);
        auto* button = tool->findChild<QAbstractButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(button, nullptr);
        // The tool window takes no keyboard focus: under a window manager the click leaves
        // the drawing's window active. The offscreen platform activates it anyway, as a click
        // once did: the hand-back after the click still brings the keys back.
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
            ASSERT_TRUE(Activate(*tool));
        } else {
            tool->activateWindow();
            EXPECT_FALSE(BecomesActive(*tool));
        }
        button->click();
        EXPECT_TRUE(BecomesActive(view));
        EXPECT_EQ(QApplication::focusWidget(), &H().View().VelmoraWindow());
        const std::u16string before = H().Prompt();
        TypeIntoTheActiveWindow(QStringLiteral("50,0"));
        EXPECT_EQ(H().Prompt(), before + u" 50,0");
        if (button->isCheckable() && button->isChecked()) {
            button->click(); // the arc switch off again for the next commands
        }
        while (H().Depth() > 0) {
            H().Esc();
        }
    }
    view.hide();
}

// 補助線ツールボックス is clicked, never typed into: after one of its buttons the point typed
// next and Esc reach the command the button started.
TEST_F(ToolWindowFocusTest, AToolBoxButtonLeavesTheKeysWithTheDrawing) {
    QWidget& view = H().View();
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(Activate(view));
    frmBlToolBox box;
    box.ShowModeless();
    box.move(view.frameGeometry().right() - box.width(), view.frameGeometry().top() + 40);
    auto* button = box.findChild<QAbstractButton*>(QStringLiteral("cmdBl2PLine"));
    ASSERT_NE(button, nullptr);
    if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
        ASSERT_TRUE(Activate(box));
    } else {
        box.activateWindow();
        EXPECT_FALSE(BecomesActive(box)) << "the tool box took the keyboard focus";
    }
    button->click();
    ASSERT_EQ(H().Depth(), 1);
    EXPECT_TRUE(BecomesActive(view));
    EXPECT_EQ(QApplication::focusWidget(), &H().View().VelmoraWindow());
    const std::u16string before = H().Prompt();
    TypeIntoTheActiveWindow(QStringLiteral("0,0"));
    EXPECT_EQ(H().Prompt(), before + u" 0,0");
    box.hide();
    while (H().Depth() > 0) {
        H().Esc();
    }
    view.hide();
}

} // namespace
