// 終了 asks to save the drawing only when it differs from its file: right after a save, or
// with nothing changed since, the window closes without the question.
#include "MainWindowFixture.h"

#include "document/mdlDevelopTools.h"
#include "files/FileCommands.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "shell/frmMain.h"

#include "automation/CVelmoraCtrl.h"

#include <filesystem>

namespace mainwindowtest {
namespace {

using MainWindowSaveQuestion = MainWindowFixture;

TEST_F(MainWindowSaveQuestion, ExitAsksOnlyWhenTheDrawingDiffersFromItsFile) {
    RegisterFileCommands();
    m_seam.CancelFileDialog(); // the start-up's file choice
    frmMain& window = LoadedWindow();
    window.show();
    mdlGlobal::g_sDataFolder = Folder().u16string();
    mdlGlobal::g_sDrawingName = u"PLAN1";
    CVelmoraCtrl& control = window.View()->Velmora().Control();
    control.AddLine(0, 0, 100, 100);
    mdlCmdManager::StartCommand(CommandId::FileSave, false);
    const std::filesystem::path file = Folder() / "PLAN1.QDX";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto written = std::filesystem::last_write_time(file);

    // Saved just now: no question, and the file is not written again.
    EXPECT_FALSE(window.QueryUnload(0));
    EXPECT_TRUE(m_seam.Forms().empty());
    EXPECT_EQ(std::filesystem::last_write_time(file), written);

    // A change since: the question comes.
    control.AddLine(0, 100, 100, 0);
    AnswerSaveCheck(u"現在の図面「PLAN1」を保存します。よろしいですか？", false);
    EXPECT_FALSE(window.QueryUnload(0));
    EXPECT_EQ(m_seam.Forms().size(), 1u);
    EXPECT_EQ(m_seam.PendingAnswers(), 0u);
}

} // namespace
} // namespace mainwindowtest
