// The auxiliary-line tool box: each button cancels the running command and starts its own,
// nothing while a print job runs; and through the program's start-up, the main window's menu
// item shows it topmost and its close box clears the item's tick.
#include "../../shell/MainWindowFixture.h"
#include "../DraftingFixture.h"

#include "drafting/frmBlToolBox.h"

#include "harness/ModelessDriver.h"

#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"

#include <QAction>
#include <QPushButton>

#include <utility>

namespace {

using draftingtest::DraftingTest;
using takeofftest::ModelessDriver;

// Button object names with the command id each one starts. The press test clicks them in this
// order and ends on cmdBlPast, which it then presses a second time, so the last entry has to stay
// last.
const std::pair<const char*, std::int16_t> kButtons[] = {
    {"cmdBaseLine", 122},    {"cmdBl2PLine", 123}, {"cmdBlParaLine", 124},
    {"cmdBlRect", 139},      {"cmdBlCircle", 140}, {"cmdBlOffset", 141},
    {"cmdBlTrim", 142},      {"cmdBlExtend", 143}, {"cmdBlContinueCopy", 144},
    {"cmdBlArrayCopy", 149}, {"cmdBlMove", 145},   {"cmdBlRotate", 146},
    {"cmdBlDelete", 128},    {"cmdBlPast", 151},
};

class ToolBoxTest : public DraftingTest {};

TEST_F(ToolBoxTest, EachButtonCancelsTheRunningCommandAndStartsItsOwn) {
    std::vector<std::int16_t> started;
    std::vector<std::int16_t> cancelled;
    for (const auto& [name, id] : kButtons) {
        // The script ends on Cancel, so a started command keeps running until the next button
        // cancels it. That is what makes both the depth and the list of cancelled ids meaningful.
        takeofftest::ScriptCommand::Script script;
        script.FinishOn = {CommandEventId::Cancel};
        // A lambda cannot capture a structured binding in C++17, so the id is copied first. It is
        // captured by value because the callbacks run long after this pass of the loop.
        const std::int16_t commandId = id;
        script.OnExecute = [&started, commandId] { started.push_back(commandId); };
        script.OnEvent = [&cancelled, commandId](takeofftest::ReceivedEvent& e) {
            if (e.EvtId == CommandEventId::Cancel) {
                cancelled.push_back(commandId);
            }
        };
        H().Define(id, script);
    }
    frmBlToolBox box;
    box.ShowModeless();
    ModelessDriver driver(H(), "frmBlToolBox");
    ASSERT_TRUE(driver.Found());
    Screenshot(box, "frmBlToolBox");
    EXPECT_EQ(box.windowTitle(), QString::fromStdU16String(u"補助線ツールボックス"));
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    std::vector<std::int16_t> expected;
    for (const auto& [name, id] : kButtons) {
        driver.Click(QString::fromLatin1(name));
        expected.push_back(id);
        // Depth 1 after each press shows that the new command replaced the running one. A button
        // that did not cancel first would leave 2 here on its second press.
        EXPECT_EQ(H().Depth(), 1) << name;
    }
    EXPECT_EQ(started, expected);
    // Every command but the last was cancelled by the next button.
    expected.pop_back();
    EXPECT_EQ(cancelled, expected);
    // Pressing the running command's button starts it afresh.
    driver.Click(QStringLiteral("cmdBlPast"));
    EXPECT_EQ(started.back(), 151);
    EXPECT_EQ(cancelled.back(), 151);

    // While a print job runs no button does anything.
    mdlGlobal::g_bPrinting = true;
    const std::size_t before = started.size();
    driver.Click(QStringLiteral("cmdBlTrim"));
    // The flag is global, so it is put back before the check and before Esc. Left set, it would
    // reach the tests that run afterwards.
    mdlGlobal::g_bPrinting = false;
    EXPECT_EQ(started.size(), before);
    // Ends the command left running by the second press of cmdBlPast. Its callbacks hold
    // references to the two local vectors, so it must not outlive them.
    H().Esc();
    box.Unload();
}

// No scripts are defined here, so the lookup is made against the command classes themselves, by
// the same ids the buttons start.
TEST_F(ToolBoxTest, TheProgramHasACommandForEveryButton) {
    for (const auto& [name, id] : kButtons) {
        EXPECT_TRUE(mdlCmdManager::HasCommandClass(static_cast<CommandId>(id))) << name;
    }
    EXPECT_TRUE(mdlCmdManager::HasCommandClass(CommandId::BlMovePiller));
}

class ToolBoxMenu : public mainwindowtest::MainWindowFixture {};

TEST_F(ToolBoxMenu, TheMenuItemShowsTheToolBoxAndItsCloseBoxClearsTheTick) {
    // Commands are recorded from before start-up, so the press of cmdBlTrim further down can be
    // read from m_rec->Started.
    RecordAllCommands();
    mdlMain::SeedProgramFolder(Shipped());
    const std::filesystem::path sample = mdlMain::SampleDrawingPath();
    m_window.reset(mdlMain::StartUp(
        Shipped(), {sample.parent_path().u16string() + u"/", sample.filename().u16string()}));
    ASSERT_NE(m_window, nullptr);
    QAction* item = m_window->MenuItem(QStringLiteral("mnuBlToolBox"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(m_window->ToolBoxChecked());
    forms::Form* box = ModelessDriver::FindShown(QStringLiteral("frmBlToolBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    box->findChild<QPushButton*>(QStringLiteral("cmdBlTrim"))->click();
    ASSERT_FALSE(m_rec->Started.empty());
    EXPECT_EQ(m_rec->Started.back(), 142);

    item->trigger(); // hidden again, still loaded
    EXPECT_EQ(ModelessDriver::FindShown(QStringLiteral("frmBlToolBox")), nullptr);
    item->trigger();
    // Looked up again rather than reusing the old pointer, which also proves that the box is
    // visible after the item's third press.
    box = ModelessDriver::FindShown(QStringLiteral("frmBlToolBox"));
    ASSERT_NE(box, nullptr);
    box->close(); // the close box
    EXPECT_FALSE(m_window->ToolBoxChecked());
    EXPECT_EQ(ModelessDriver::FindShown(QStringLiteral("frmBlToolBox")), nullptr);
    // One press is enough to bring the box back after its close box, so the item has not kept
    // counting the box as shown.
    item->trigger();
    EXPECT_NE(ModelessDriver::FindShown(QStringLiteral("frmBlToolBox")), nullptr);

    // The answer is set up before close(), because the question about the drawing comes while
    // close() is running. QWidget::close() returns true if the window accepted the close.
    AnswerSaveCheck(u"現在の図面「SAMPLE」を保存します。よろしいですか？", false);
    EXPECT_TRUE(m_window->close());
}

} // namespace
