// The offset window: F8 and Esc typed in its box reach the running command, other keys stay
// in the box, and the user's close box leaves it loaded and shown.
#include "harness/CommandHarness.h"

#include "list/frmCmdOffset.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

using takeofftest::CommandHarness;

namespace {

constexpr std::int16_t Probe = 241;

void Key(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &press);
}

TEST(OffsetWindow, FunctionKeyAndEscReachTheCommandOtherKeysTheBox) {
    CommandHarness h;
    auto log = h.Define(Probe, {});
    h.Start(Probe);
    frmCmdOffset& window = frmCmdOffset::Instance();
    window.ShowModeless();
    window.txtOffset->setFocus();

    Key(window.txtOffset, Qt::Key_5, QStringLiteral("5"));
    Key(window.txtOffset, Qt::Key_0, QStringLiteral("0"));
    EXPECT_EQ(window.txtOffset->text(), QStringLiteral("50"));
    EXPECT_TRUE(log->empty());

    Key(window.txtOffset, Qt::Key_F8);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ((*log)[0].EvtId, 3);
    EXPECT_EQ((*log)[0].Str, u"w");

    Key(window.txtOffset, Qt::Key_Escape);
    ASSERT_EQ(log->size(), 2u);
    EXPECT_EQ((*log)[1].EvtId, 5);
    EXPECT_TRUE((*log)[1].Str.empty());
    EXPECT_TRUE(window.isVisible()); // Esc is the command's, not the window's

    window.close(); // the user's close box
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.IsLoaded());
    window.Hide();
}

} // namespace
