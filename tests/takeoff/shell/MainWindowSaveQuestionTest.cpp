// The save question: asked only when the drawing differs from its file (right after a save,
// or with nothing changed since, the window closes without it), with 保存, 保存しない and
// ｷｬﾝｾﾙ wherever the drawing could be discarded; ｷｬﾝｾﾙ keeps the drawing.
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

// The question at the close has three answers: 保存 writes the file and closes, 保存しない
// closes and leaves the file as it was, ｷｬﾝｾﾙ and the close box keep the program with the
// drawing and the running command as they were.
TEST_F(MainWindowSaveQuestion, ExitQuestionCancelGoesBackToTheDrawing) {
    RegisterFileCommands();
    struct Case {
        const char* Button; // nullptr: the dialog's close box
        bool KeepsWindow;
        bool WritesFile;
    };
    const Case cases[] = {{"cmdCancel", true, false},
                          {nullptr, true, false},
                          {"cmdNo", false, false},
                          {"cmdOK", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Button != nullptr ? c.Button : "close box");
        m_seam.CancelFileDialog(); // the start-up's file choice
        frmMain& window = LoadedWindow();
        window.show();
        mdlGlobal::g_sDataFolder = Folder().u16string();
        mdlGlobal::g_sDrawingFolder = Folder().u16string();
        mdlGlobal::g_sDrawingName = u"PLAN1";
        CVelmoraCtrl& control = window.View()->Velmora().Control();
        control.AddLine(0, 0, 100, 100);
        mdlCmdManager::StartCommand(CommandId::FileSave, false);
        const std::filesystem::path file = Folder() / "PLAN1.QDX";
        ASSERT_TRUE(std::filesystem::exists(file));
        const auto written = std::filesystem::file_size(file);
        control.AddLine(0, 100, 100, 0);
        control.AddLine(50, 0, 50, 100);
        const auto elements = window.View()->Velmora().GetElementCount();

        std::vector<std::u16string> buttons;
        m_seam.AnswerForm("frmSaveCheck", [&](forms::FormDriver& driver) {
            EXPECT_EQ(driver.Text(QStringLiteral("lblText")),
                      u"現在の図面「PLAN1」を保存します。よろしいですか？");
            for (const char* name : {"cmdOK", "cmdNo", "cmdCancel"}) {
                buttons.push_back(driver.Text(QString::fromLatin1(name)));
            }
            if (c.Button != nullptr) {
                driver.Click(QString::fromLatin1(c.Button));
            } else {
                driver.GetForm().close();
            }
        });
        EXPECT_EQ(window.QueryUnload(forms::vbFormControlMenu), c.KeepsWindow);
        EXPECT_EQ(buttons, (std::vector<std::u16string>{u"保存", u"保存しない", u"ｷｬﾝｾﾙ"}));
        EXPECT_EQ(window.View()->Velmora().GetElementCount(), elements);
        EXPECT_EQ(std::filesystem::file_size(file) != written, c.WritesFile);
        EXPECT_EQ(m_seam.PendingAnswers(), 0u);
        mdlCmdManager::CancelAllCommands();
        m_window.reset();
        if (mdlDevelopTools::g_bFileLocked) {
            mdlDevelopTools::UnlockDrawingFile();
        }
        std::filesystem::remove(file);
    }
}

// 白紙画面, 開く and ファイル指定 on a drawing changed since its save ask the same three
// answers; ｷｬﾝｾﾙ goes back to the drawing as it was, and no file dialog comes.
TEST_F(MainWindowSaveQuestion, CancelBeforeANewOrOpenedDrawingKeepsTheDrawing) {
    RegisterFileCommands();
    for (const char* item : {"mnuFileOpenEmpty", "mnuFileOpenQDX", "mnuFileOpenNew"}) {
        SCOPED_TRACE(item);
        m_seam.CancelFileDialog(); // the start-up's file choice
        frmMain& window = LoadedWindow();
        window.show();
        mdlGlobal::g_sDataFolder = Folder().u16string();
        mdlGlobal::g_sDrawingFolder = Folder().u16string();
        mdlGlobal::g_sDrawingName = u"PLAN1";
        CVelmoraCtrl& control = window.View()->Velmora().Control();
        control.AddLine(0, 0, 100, 100);
        mdlCmdManager::StartCommand(CommandId::FileSave, false);
        const std::filesystem::path file = Folder() / "PLAN1.QDX";
        ASSERT_TRUE(std::filesystem::exists(file));
        control.AddLine(0, 100, 100, 0);
        const std::vector<std::int32_t> elements = window.View()->Velmora().LiveElementNumbers();
        const std::size_t fileDialogs = m_seam.FileDialogs().size();

        std::vector<std::u16string> buttons;
        m_seam.AnswerForm("frmSaveCheck", [&](forms::FormDriver& driver) {
            EXPECT_EQ(driver.Text(QStringLiteral("lblText")),
                      u"現在の図面「PLAN1」を保存します。よろしいですか？");
            for (const char* name : {"cmdOK", "cmdNo", "cmdCancel"}) {
                buttons.push_back(driver.Text(QString::fromLatin1(name)));
            }
            driver.Click(QStringLiteral("cmdCancel"));
        });
        window.MenuItem(QString::fromLatin1(item))->trigger();
        EXPECT_EQ(buttons, (std::vector<std::u16string>{u"保存", u"保存しない", u"ｷｬﾝｾﾙ"}));
        EXPECT_EQ(window.View()->Velmora().LiveElementNumbers(), elements);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
        EXPECT_EQ(m_seam.FileDialogs().size(), fileDialogs) << "the action went on after ｷｬﾝｾﾙ";
        EXPECT_EQ(m_seam.PendingAnswers(), 0u);
        mdlCmdManager::CancelAllCommands();
        m_window.reset();
        if (mdlDevelopTools::g_bFileLocked) {
            mdlDevelopTools::UnlockDrawingFile();
        }
        std::filesystem::remove(file);
    }
}

} // namespace
} // namespace mainwindowtest
