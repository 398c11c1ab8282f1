// Where the input-method window opens: at the top right of the drawing, clear of the room
// data dialog that the command shows in the middle of the screen; and once the user has moved
// it, where the user left it, for the next room as well.
#include "DefineFixture.h"

#include "harness/ModelessDriver.h"
#include "harness/TakeoffAudit.h"

#include "rooms/frmCmdRoomDataSet.h"

#include "document/ProgramFolder.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"

#include "automation/VelmoraWidget.h"
#include "platform/forms/qt/Form.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>
#include <optional>

namespace definetest {
namespace toolwindowplace {

class ToolWindowPlace : public DefineFixture {
protected:
    void SetUp() override {
        DefineFixture::SetUp();
        // The view and its drawing over the screen, as the maximised main window lays them out.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        H().View().setGeometry(screen);
        H().View().VelmoraWindow().setGeometry(8, 32, screen.width() - 16, screen.height() - 40);
    }

    QRect Drawing() {
        QWidget& drawing = H().View().VelmoraWindow();
        return {drawing.mapToGlobal(QPoint(0, 0)), drawing.size()};
    }

    // The command started and its window shown, framed and placed by the window manager.
    void StartShown() {
        StartKind(0);
        ASSERT_TRUE(Window().IsShown());
        EXPECT_TRUE(takeofftest::WaitForWindowManager({Window().Window()}));
    }
    // The user's drag of the window towards `at`; where the window manager put the frame.
    QPoint Drag(const QPoint& at) {
        Window().Window()->move(at);
        EXPECT_TRUE(takeofftest::WaitForWindowManager({Window().Window()}));
        return ToolFrame().topLeft();
    }

    QRect ToolFrame() { return takeofftest::FrameOnScreen(Window().Window()); }

    // A rectangle room whose data dialog is answered after a look at where both windows are.
    void RectangleRoom(const std::u16string& name, QRect* dialogFrame, QRect* toolFrame) {
        Window().SetChecked("optKukei", true);
        H().Dialogs().AnswerForm("frmCmdRoomDataSetDlg", [=, this](forms::FormDriver& d) {
            // Where the window manager puts the dialog, and the input-method window after it.
            EXPECT_TRUE(takeofftest::WaitForWindowManager({&d.GetForm(), Window().Window()}));
            *dialogFrame = takeofftest::FrameOnScreen(&d.GetForm());
            *toolFrame = ToolFrame();
            if (const char* out = std::getenv("VT_SCREENSHOT_DIR")) {
                QGuiApplication::primaryScreen()->grabWindow(0).save(
                    QString::fromLocal8Bit(out) + QStringLiteral("/room-dialog.png"));
            }
            d.SetText("txtRoomName", name);
            d.Click("cmdOK");
        });
        H().Click(0, 0);
        H().Click(4000, 3000);
        H().Press(13);
        H().Press(13);
        ASSERT_EQ(H().Depth(), 0);
        takeofftest::ExpectAuditClean(F(), "room made");
    }
};

TEST_F(ToolWindowPlace, OpensAtTheDrawingsTopRightClearOfTheRoomDialog) {
    StartShown();
    const QRect drawing = Drawing();
    const QRect tool = ToolFrame();
    EXPECT_TRUE(drawing.contains(tool)) << "the window lies on the drawing's window";
    EXPECT_LE(drawing.right() - tool.right(), 16) << "at its right edge";
    EXPECT_LE(tool.top() - drawing.top(), 16) << "at its top";

    QRect dialog;
    QRect toolMeanwhile;
    RectangleRoom(u"倉庫", &dialog, &toolMeanwhile);
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_EQ(toolMeanwhile, tool) << "the window stays where it opened";
    EXPECT_FALSE(dialog.intersects(toolMeanwhile))
        << "the room dialog at " << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
        << dialog.height() << " is not covered";
}

TEST_F(ToolWindowPlace, OpensWhereTheUserLeftItForTheNextRoom) {
    StartShown();
    // The user drags it to the left edge, half-way down.
    const QPoint dragged = Drag({40, 300});
    EXPECT_EQ(frmCmdRoomDataSet::KeptPosition(), dragged);

    QRect dialog;
    QRect tool;
    RectangleRoom(u"倉庫", &dialog, &tool);
    // Where the room dialog opens over that place, the window steps aside for it meanwhile.
    EXPECT_TRUE(tool.topLeft() == dragged || !dialog.intersects(QRect(dragged, tool.size())));
    EXPECT_FALSE(dialog.intersects(tool));
    EXPECT_FALSE(Window().IsShown()) << "the finished command hid it";

    // The next room: the window opens where the user left it, not at the drawing's corner.
    StartShown();
    EXPECT_EQ(ToolFrame().topLeft(), dragged);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    takeofftest::ExpectAuditClean(F(), "second command ended");
}

// Dragged over the middle of the screen, where the room dialog opens: the window steps aside
// while the dialog is shown, so that none of its boxes is hidden, and goes back to where the
// user left it once the dialog closes.
TEST_F(ToolWindowPlace, StepsAsideForTheRoomDialogAndComesBack) {
    StartShown();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint dragged = Drag(screen.center() - QPoint(60, 30));
    ASSERT_EQ(frmCmdRoomDataSet::KeptPosition(), dragged);

    QRect dialog;
    QRect tool;
    RectangleRoom(u"倉庫", &dialog, &tool);
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_FALSE(dialog.intersects(tool))
        << "the room dialog at " << dialog.x() << "," << dialog.y() << " " << dialog.width() << "x"
        << dialog.height() << " is covered by the window at " << tool.x() << "," << tool.y();
    EXPECT_TRUE(screen.contains(tool)) << "the window stays on the screen";
    EXPECT_EQ(frmCmdRoomDataSet::KeptPosition(), dragged) << "stepping aside is no user's move";

    StartShown();
    EXPECT_EQ(ToolFrame().topLeft(), dragged);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

// Every modal dialog shown while the window is up finds it out of the way, one after the
// other as the room's takeoff shows them (仕上拾い, 計測結果確認), and the window is back at the
// user's place after each.
TEST_F(ToolWindowPlace, StepsAsideForEveryDialogShownWhileItIsUp) {
    StartShown();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint dragged = Drag(screen.center() - QPoint(60, 30));
    for (const QSize size : {QSize(700, 520), QSize(420, 260)}) {
        forms::Form dialog;
        dialog.setObjectName(QStringLiteral("frmAnyDialog"));
        dialog.resize(size);
        dialog.move(screen.center() - QPoint(size.width() / 2, size.height() / 2));
        QRect frame;
        QRect tool;
        H().Dialogs().AnswerForm("frmAnyDialog", [&](forms::FormDriver& d) {
            EXPECT_TRUE(takeofftest::WaitForWindowManager({&d.GetForm(), Window().Window()}));
            frame = takeofftest::FrameOnScreen(&d.GetForm());
            tool = ToolFrame();
            d.GetForm().hide();
        });
        dialog.ShowModal();
        ASSERT_FALSE(frame.isEmpty());
        EXPECT_FALSE(frame.intersects(tool))
            << size.width() << "x" << size.height() << " dialog covered by the window at "
            << tool.x() << "," << tool.y();
        EXPECT_TRUE(takeofftest::WaitForWindowManager({Window().Window()}));
        EXPECT_EQ(ToolFrame().topLeft(), dragged);
        EXPECT_EQ(frmCmdRoomDataSet::KeptPosition(), dragged) << "stepping aside is no user's move";
    }
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

// The place the user left the window at is kept in system.ini: after a restart (the program's
// memory of it gone) the window opens there again. A kept place off every screen is passed by.
TEST_F(ToolWindowPlace, OpensWhereTheUserLeftItAfterARestart) {
    StartShown();
    const QPoint dragged = Drag({40, 300});
    ASSERT_EQ(frmCmdRoomDataSet::KeptPosition(), dragged);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    const std::u16string ini = WidePath(ProgramFile(u"system.ini"));
    EXPECT_EQ(mdlGeneral::GetIniString(ini, u"Window", u"InputMethod"),
              QStringLiteral("%1,%2").arg(dragged.x()).arg(dragged.y()).toStdU16String());

    frmCmdRoomDataSet::ResetModuleState();
    StartShown();
    EXPECT_EQ(ToolFrame().topLeft(), dragged);
    H().Esc();

    mdlGeneral::WriteIniString(ini, u"Window", u"InputMethod", u"99999,99999");
    frmCmdRoomDataSet::ResetModuleState();
    StartShown();
    EXPECT_TRUE(Drawing().contains(ToolFrame())) << "at the drawing's corner";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

// While a window manager frames a window shown anew it may report a passing place (the
// screen's corner) before the one asked for: that is no move of the user's, and the next show
// opens at the drawing's corner again, not at the passing place.
TEST_F(ToolWindowPlace, APassingPlaceOnTheWayIsNoMoveOfTheUsers) {
    StartShown();
    const QPoint placed = ToolFrame().topLeft();
    Window().Window()->move(0, 0);
    Window().Window()->move(placed);
    EXPECT_TRUE(takeofftest::WaitForWindowManager({Window().Window()}));
    const std::optional<QPoint> kept = frmCmdRoomDataSet::KeptPosition();
    EXPECT_TRUE(!kept || *kept == ToolFrame().topLeft()) << kept->x() << "," << kept->y();
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    StartShown();
    EXPECT_TRUE(Drawing().contains(ToolFrame())) << "at the drawing's corner again";
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

// Closed with its close box while the outline is input, the window comes back with F11, as
// the prompt then says; the outline goes on with the method it shows.
TEST_F(ToolWindowPlace, ClosedWithItsCloseBoxItComesBackWithF11) {
    StartShown();
    const std::u16string prompt = H().Prompt();
    Window().Close();
    EXPECT_FALSE(Window().IsShown());
    EXPECT_EQ(H().Depth(), 1) << "the command goes on";
    EXPECT_EQ(H().Prompt(), prompt + u"F11で入力方法指定ダイアログが表示されます。");
    H().FunctionKey(11);
    ASSERT_TRUE(Window().IsShown());
    EXPECT_TRUE(takeofftest::WaitForWindowManager({Window().Window()}));
    EXPECT_EQ(H().Prompt(), prompt);
    QRect dialog;
    QRect tool;
    RectangleRoom(u"倉庫", &dialog, &tool);
}

} // namespace toolwindowplace
} // namespace definetest
