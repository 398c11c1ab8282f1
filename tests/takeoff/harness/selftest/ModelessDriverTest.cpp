// The tool-window driver: while a test command waits on the stack, clicks, check boxes and
// keys on its tool window fire the window's own handlers, which send the command its events;
// the window's state reads back; actions the user could not take fail the test.
#include "harness/ModelessDriver.h"
#include "harness/CommandHarness.h"

#include "framework/Command.h"
#include "framework/mdlCmdManager.h"

#include "platform/forms/qt/Form.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using takeofftest::CommandHarness;
using takeofftest::ModelessDriver;

// The number the scripted command is defined under in SetUp and started by in the tests.
constexpr std::int16_t ToolCommand = 243;

// Hands one event to the command manager as the tool window's handlers do. The id and text are
// copied into locals first, and the value, button and coordinates are zero because these events
// carry none.
void Send(std::int16_t id, const std::u16string& text) {
    std::int16_t evtId = id;
    std::u16string str = text;
    double value = 0.0;
    std::int16_t button = 0;
    mdlCmdManager::DispatchEvent(evtId, str, value, button, 0.0, 0.0);
}

// A tool window as the room input window is one: its check box and its box's Enter send the
// running command text events, its button ends the command; typing echoes into a label.
class frmTestTool : public forms::Form {
public:
    frmTestTool() {
        setObjectName(QStringLiteral("frmTestTool"));
        setWindowTitle(QStringLiteral("入力補助"));
        chkArc = new QCheckBox(QStringLiteral("円弧"), this);
        chkArc->setObjectName(QStringLiteral("chkArc"));
        forms::SetTwipsGeometry(*chkArc, 120, 120, 1500, 300);
        chkLocked = new QCheckBox(QStringLiteral("固定"), this);
        chkLocked->setObjectName(QStringLiteral("chkLocked"));
        // Stays disabled, for the test that a box the user cannot click is refused.
        chkLocked->setEnabled(false);
        forms::SetTwipsGeometry(*chkLocked, 1800, 120, 1500, 300);
        txtLength = new QLineEdit(this);
        txtLength->setObjectName(QStringLiteral("txtLength"));
        forms::SetTwipsGeometry(*txtLength, 120, 540, 1500, 330);
        lblEcho = new QLabel(this);
        lblEcho->setObjectName(QStringLiteral("lblEcho"));
        forms::SetTwipsGeometry(*lblEcho, 1800, 540, 1500, 330);
        cmdEnd = new QPushButton(QStringLiteral("終了"), this);
        cmdEnd->setObjectName(QStringLiteral("cmdEnd"));
        forms::SetTwipsGeometry(*cmdEnd, 1800, 1000, 1500, 400);
        cmdHidden = new QPushButton(QStringLiteral("隠し"), this);
        cmdHidden->setObjectName(QStringLiteral("cmdHidden"));
        // A child hidden explicitly stays hidden when its window is shown, so this button exists
        // but cannot be pressed.
        cmdHidden->hide();
        // Enter in the box is the box's, not a press of the window's first button.
        cmdEnd->setAutoDefault(false);
        cmdHidden->setAutoDefault(false);
        forms::SetTwipsSize(*this, 3500, 1600);

        // clicked comes from a user's click and not from setChecked, so an event in the log shows
        // that the driver really clicked the box.
        connect(chkArc, &QCheckBox::clicked, this,
                [](bool on) { Send(CommandEventId::Text, on ? u"ARC" : u"LINE"); });
        // textEdited fires for typing but not for setText, so Edits counts changes made through
        // the keyboard path.
        connect(txtLength, &QLineEdit::textEdited, this, [this](const QString& text) {
            lblEcho->setText(text);
            ++Edits;
        });
        // Typing alone sends the command nothing; the text goes out on Enter.
        connect(txtLength, &QLineEdit::returnPressed, this,
                [this] { Send(CommandEventId::Text, txtLength->text().toStdU16String()); });
        connect(cmdEnd, &QPushButton::clicked, this, [] { Send(CommandEventId::Cancel, {}); });
    }

    QCheckBox* chkArc = nullptr;
    QCheckBox* chkLocked = nullptr;
    QLineEdit* txtLength = nullptr;
    QLabel* lblEcho = nullptr;
    QPushButton* cmdEnd = nullptr;
    QPushButton* cmdHidden = nullptr;
    int Edits = 0;
};

class ModelessDriverTest : public ::testing::Test {
protected:
    // The scripted command shows the window when it starts and hides it on Cancel, which also
    // finishes it. The window belongs to the fixture, so it can still be inspected after the
    // command has ended.
    void SetUp() override {
        takeofftest::ScriptCommand::Script script;
        script.OnExecute = [this] { m_window.ShowModeless(); };
        script.OnEvent = [this](takeofftest::ReceivedEvent& e) {
            if (e.EvtId == CommandEventId::Cancel) {
                m_window.Hide();
            }
        };
        script.FinishOn = {CommandEventId::Cancel};
        // The log is shared with the command, so events appear in it as they arrive.
        m_log = m_harness.Define(ToolCommand, script);
    }
    // A test that stops early may leave the window open; hiding it again after a normal end does
    // no harm.
    void TearDown() override { m_window.Hide(); }

    // Members are built in this order and destroyed in reverse, so the harness exists before the
    // window and goes after it.
    CommandHarness m_harness;
    frmTestTool m_window;
    std::shared_ptr<std::vector<takeofftest::ReceivedEvent>> m_log;
};

// Goes through the full round trip: driver action, window handler, dispatched event, command log.
// The command stays on the stack until the window's own button ends it.
TEST_F(ModelessDriverTest, ToolWindowActionsReachTheRunningCommand) {
    m_harness.Start(ToolCommand);
    ASSERT_EQ(m_harness.Depth(), 1);
    ModelessDriver window(m_harness, QStringLiteral("frmTestTool"));
    ASSERT_TRUE(window.Found());

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::u16string> texts; // text events the command has received so far
    };
    // The steps share one window and one log, so their order matters and each list includes the
    // texts of the steps before it. The second step expects no new text because the box is already
    // in the wanted state.
    const Step steps[] = {
        {"check the box", [&] { window.SetChecked("chkArc", true); }, {u"ARC"}},
        {"checked already: no click", [&] { window.SetChecked("chkArc", true); }, {u"ARC"}},
        {"type a length", [&] { window.Type("txtLength", u"2400"); }, {u"ARC"}},
        {"Enter in the box", [&] { window.Press("txtLength", Qt::Key_Return); }, {u"ARC", u"2400"}},
        {"typing replaces", [&] { window.Type("txtLength", u"15"); }, {u"ARC", u"2400"}},
        {"clear the box", [&] { window.SetChecked("chkArc", false); }, {u"ARC", u"2400", u"LINE"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Rebuilt from the whole log at each step, so an extra or repeated event shows up as well
        // as a missing one.
        std::vector<std::u16string> texts;
        for (const takeofftest::ReceivedEvent& e : *m_log) {
            EXPECT_EQ(e.EvtId, CommandEventId::Text);
            texts.push_back(e.Str);
        }
        EXPECT_EQ(texts, step.texts);
        // Still 1: text events do not finish the command.
        EXPECT_EQ(m_harness.Depth(), 1);
    }
    // The window's state as the user sees it.
    EXPECT_FALSE(window.IsChecked("chkArc"));
    // The 15 typed last was never sent with Enter, so it is in the box but not in the log.
    EXPECT_EQ(window.Text("txtLength"), u"15");
    EXPECT_EQ(window.Text("lblEcho"), u"15") << "the box's own change handler ran";
    // "2400" gives 4 changes and "15" gives 2. The first key of "15" replaces the old text in the
    // same change; clearing the box separately would make 7.
    EXPECT_EQ(m_window.Edits, 6) << "one change per key typed";
    EXPECT_FALSE(window.IsEnabled("chkLocked"));
    EXPECT_FALSE(window.IsVisible("cmdHidden"));
    EXPECT_TRUE(window.IsShown());

    // The button sends Cancel, on which the script hides the window and the command leaves the
    // stack, all before Click returns.
    window.Click("cmdEnd");
    EXPECT_EQ(m_harness.Depth(), 0);
    EXPECT_EQ(m_log->back().EvtId, CommandEventId::Cancel);
    EXPECT_FALSE(window.IsShown());
}

TEST_F(ModelessDriverTest, ActionsTheUserCouldNotTakeFailTheTest) {
    // The command has not been started, so its window is not up yet and the constructor itself
    // reports it.
    EXPECT_NONFATAL_FAILURE({ ModelessDriver missing(m_harness, QStringLiteral("frmTestTool")); },
                            "tool window frmTestTool is not shown");
    m_harness.Start(ToolCommand);
    ModelessDriver window(m_harness, QStringLiteral("frmTestTool"));
    // The refusals differ by cause: a disabled box, a hidden button, a name that does not exist,
    // and controls of the wrong kind for the action.
    EXPECT_NONFATAL_FAILURE(window.SetChecked("chkLocked", true), "chkLocked: cannot be clicked");
    EXPECT_NONFATAL_FAILURE(window.Click("cmdHidden"), "cmdHidden: cannot be pressed");
    EXPECT_NONFATAL_FAILURE(window.Click("cmdMissing"), "cmdMissing: no such control");
    EXPECT_NONFATAL_FAILURE(window.Type("lblEcho", u"1"), "lblEcho: takes no typed text");
    EXPECT_NONFATAL_FAILURE(window.IsChecked("txtLength"), "is not a check box");
    // A refused action must stop before the window's handlers, which would have sent an event.
    EXPECT_TRUE(m_log->empty()) << "nothing reached the command";
    window.Click("cmdEnd");
    // The driver outlives the window's showing, so it has to check again at each action and not
    // just when it is built.
    EXPECT_NONFATAL_FAILURE(window.Click("cmdEnd"), "the window is no longer shown");
}

} // namespace
