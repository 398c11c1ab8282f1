// The offset amount window at the desk: it takes the keys the user types after picking a line,
// an Enter before the amount and side is refused, the message of a wrong amount opens clear of
// it, and after that message it takes the keys back. Run under a window manager by scripts/check-focus, where activation is real; on the
// offscreen platform the same activation is simulated.
#include "OffsetRun.h"

#include "list/frmCmdOffset.h"

#include "harness/ModelessDriver.h"

#include "framework/frmCADView.h"

#include "automation/VelmoraWidget.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/QtModalSeam.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace offsetrun {
namespace {

// Waits for the window system to make the window the active one.
bool BecomesActive(QWidget& window) {
    QElapsedTimer waited;
    waited.start();
    while (QApplication::activeWindow() != &window && waited.elapsed() < 3000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return QApplication::activeWindow() == &window;
}

// The keys go where the user's typing goes: to the focus widget of the active window.
void Type(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &release);
    }
}

class OffsetFocus : public OffsetRun {
protected:
    OffsetFocus() {
        QWidget& view = H().View();
        view.resize(900, 650);
        view.move(40, 40);
        view.show();
        view.raise();
        view.activateWindow();
        BecomesActive(view);
        H().Velmora().SetViewArea(-2000, -2000, 14000, 10000);
    }
    ~OffsetFocus() override { H().View().hide(); }
};

TEST_F(OffsetFocus, TheAmountWindowTakesTheTypedAmountAndEnterWithoutItIsRefused) {
    Rectangle(0, 0, 10000, 8000);
    Start(5000, 4000, {u"巾木"}, "optReference");
    ASSERT_EQ(H().Depth(), 1);
    frmCmdOffset& amount = frmCmdOffset::Instance();
    H().Click(5000, 0);
    ASSERT_TRUE(amount.isVisible());
    ASSERT_TRUE(BecomesActive(amount));
    EXPECT_EQ(QApplication::focusWidget(), amount.txtOffset);
    const std::u16string prompt = H().Prompt();
    Type(QStringLiteral("100"));
    EXPECT_EQ(amount.txtOffset->text(), QStringLiteral("100"));
    EXPECT_EQ(H().Prompt(), prompt);

    // Enter before the side, with and without an amount: refused, the line still waits.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"オフセット量を設定しオフセット方向を指定して下さい。");
    H().Enter();
    amount.txtOffset->clear();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"オフセット量に不正な値が設定されています。");
    H().Enter();
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(amount.isVisible());
    EXPECT_EQ(OnLayer(u"OffsetLine"), 0);

    // The amount typed again, the side clicked: the line is offset by it.
    ASSERT_TRUE(BecomesActive(amount));
    Type(QStringLiteral("100"));
    H().Click(5000, 500);
    EXPECT_FALSE(amount.isVisible());
    Confirm();
    ReadList();
    H().Enter();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(lengthFormula, u"10.00");
    EXPECT_EQ(RowOf(listRows, u"巾木").total, u"10.00");
    Audit("an amount typed into the window");
}

// The message of a wrong amount opens where the amount window stood: the window steps aside
// while the message is up and comes back after it.
TEST_F(OffsetFocus, TheMessageOfAWrongAmountIsNotCoveredByTheAmountWindow) {
    Rectangle(0, 0, 10000, 8000);
    Start(5000, 4000, {u"巾木"}, "optReference");
    frmCmdOffset& amount = frmCmdOffset::Instance();
    H().Click(5000, 0);
    ASSERT_TRUE(amount.isVisible());
    amount.txtOffset->setText(QStringLiteral("abc"));
    // The user has put the window where the message will open, over the drawing's middle.
    ASSERT_TRUE(takeofftest::WaitForWindowManager({&amount}));
    QWidget& view = H().View();
    forms::MoveFrameTo(amount, view.frameGeometry().center() - QPoint(amount.width() / 2, 40));
    ASSERT_TRUE(takeofftest::WaitForWindowManager({&amount}));
    const QPoint home = forms::FrameNow(amount).topLeft();

    const bool seen = takeofftest::WhenShownAndPlaced(
        [](QWidget& w) { return qobject_cast<QMessageBox*>(&w) != nullptr; },
        [this] { H().Click(5000, 500); },
        [&amount](QWidget& w) {
            auto& box = static_cast<QMessageBox&>(w);
            EXPECT_EQ(box.text(), QStringLiteral("オフセット量に不正な値が設定されています。"));
            EXPECT_TRUE(amount.isVisible());
            const QRect a = forms::FrameNow(amount);
            const QRect b = forms::FrameNow(box);
            EXPECT_FALSE(a.intersects(b))
                << "the amount window at " << a.x() << "," << a.y() << " " << a.width() << "x"
                << a.height() << " covers the message at " << b.x() << "," << b.y() << " "
                << b.width() << "x" << b.height();
            box.buttons().front()->click();
        });
    EXPECT_TRUE(seen);
    EXPECT_TRUE(amount.isVisible());
    EXPECT_EQ(forms::FrameNow(amount).topLeft(), home)
        << forms::FrameNow(amount).x() << "," << forms::FrameNow(amount).y() << " for " << home.x()
        << "," << home.y();
    EXPECT_EQ(H().Depth(), 1);
    ReadList();
    H().Esc();
}

// A wrong amount, refused by its message when the side is clicked: once the message is gone
// the amount window takes the keys back with its text selected, so the amount typed next
// replaces it there, never after the drawing's prompt.
TEST_F(OffsetFocus, AfterTheMessageOfAWrongAmountTheAmountWindowTakesTheKeysBack) {
    Rectangle(0, 0, 10000, 8000);
    Start(5000, 4000, {u"巾木"}, "optReference");
    frmCmdOffset& amount = frmCmdOffset::Instance();
    H().Click(5000, 0);
    ASSERT_TRUE(BecomesActive(amount));
    Type(QStringLiteral("abc"));
    // The side is clicked in the drawing, whose window the click activates.
    QWidget& view = H().View();
    view.activateWindow();
    ASSERT_TRUE(BecomesActive(view));
    bool seen = false;
    {
        forms::QtModalSeam real;
        forms::ModalSeamGuard guard(real);
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (box != nullptr && box->isVisible() && !seen) {
                    seen = true;
                    EXPECT_EQ(box->text(), QStringLiteral("オフセット量に不正な値が設定されています。"));
                    box->buttons().front()->click();
                }
            }
        });
        poll.start();
        H().Click(5000, 500);
        poll.stop();
    }
    ASSERT_TRUE(seen);
    EXPECT_TRUE(BecomesActive(amount)) << "the keys stayed with the drawing";
    EXPECT_EQ(QApplication::focusWidget(), amount.txtOffset);
    EXPECT_EQ(amount.txtOffset->selectedText(), QStringLiteral("abc"));
    const std::u16string prompt = H().Prompt();
    Type(QStringLiteral("200"));
    EXPECT_EQ(amount.txtOffset->text(), QStringLiteral("200"));
    EXPECT_EQ(H().Prompt(), prompt);

    // The side clicked again: the line is offset by the amount typed over the wrong one.
    H().Click(5000, 500);
    EXPECT_FALSE(amount.isVisible());
    Confirm();
    ReadList();
    H().Enter();
    EXPECT_TRUE(confirmed);
    EXPECT_EQ(lengthFormula, u"10.00");
    EXPECT_EQ(OnLayer(u"OffsetLine"), 1);
    Audit("an amount typed again after its message");
}

} // namespace
} // namespace offsetrun
