// One drawing, one writer, walked over every place of the main window that opens or writes a
// drawing file: the start-up with a drawing on its command line, every item of the file menu,
// the automatic save, the periodic backup and the close. A user who agrees to everything (OK,
// Yes, 保存, the same drawing in every file dialog) never gets a file another copy of the
// program holds opened or written, nor a drawing's full catalogue replaced by an empty or
// unreadable RLMMst.DAT.
#include "MainWindowFixture.h"

#include "harness/ProcessLocks.h"
#include "harness/TestFiles.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/UserAreaBytes.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <filesystem>
#include <iostream>

using mainwindowtest::MainWindowFixture;

namespace fs = std::filesystem;

namespace {

using harness::ReadFile;
using harness::WriteFile;

// A user who says yes to everything: OK or Yes in every message box, 保存 in the save question,
// the given drawing in the first few file dialogs of each place (then Cancel, so that a dialog
// shown again after a refusal ends), every other form left by its close box.
class AgreeingUser : public forms::ModalSeam {
public:
    explicit AgreeingUser(forms::ScriptedModalSeam& inner) : m_inner(inner) {
        m_inner.SetFailureHandler([](const std::string&) {});
    }
    fs::path File;
    int FileDialogsLeft = 0;
    std::vector<std::u16string> Messages;

    int MessageBox(const forms::MessageBoxRequest& request) override {
        Messages.push_back(request.m_Prompt);
        switch (request.m_Style & 7) {
        case forms::vbYesNo:
        case forms::vbYesNoCancel:
            return forms::vbYes;
        case forms::vbRetryCancel:
            return forms::vbCancel;
        case forms::vbAbortRetryIgnore:
            return forms::vbAbort;
        default:
            return forms::vbOK;
        }
    }
    std::optional<std::u16string> InputBox(const forms::InputBoxRequest&) override {
        return std::nullopt;
    }
    void ShowModal(forms::Form& form) override {
        if (form.objectName() == QStringLiteral("frmSaveCheck")) {
            m_inner.AnswerForm("frmSaveCheck", [](forms::FormDriver& driver) {
                driver.Click(QStringLiteral("cmdOK"));
            });
        }
        m_inner.ShowModal(form);
    }
    // The toolkit's own dialogs (the printer choice) are given up, as the scripted user does.
    int ExecDialog(QDialog& dialog) override { return m_inner.ExecDialog(dialog); }
    forms::FileDialogAnswer FileDialog(const forms::FileDialogRequest&) override {
        forms::FileDialogAnswer answer;
        if (FileDialogsLeft-- > 0) {
            answer.m_Chosen = true;
            answer.m_Paths = {cp932::WideFromUtf8(File.string())};
        }
        return answer;
    }

private:
    forms::ScriptedModalSeam& m_inner;
};

class MainWindowFileLocks : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        m_site = Folder() / u8"現場 1";
        fs::create_directories(m_site);
        m_drawing = m_site / u8"一階.QDX";
        ASSERT_TRUE(mdlMain::MakeSampleDrawing(m_drawing));
        fs::copy_file(Shipped() / "RLMMst.DAT", m_site / "RLMMst.DAT");
        m_user.File = m_drawing;
        m_agreeing = std::make_unique<forms::ModalSeamGuard>(m_user);
    }
    void TearDown() override {
        m_agreeing.reset();
        MainWindowFixture::TearDown();
    }

    // The program started as `tolvane "<site>/" 一階.QDX`.
    frmMain* Start() {
        m_user.FileDialogsLeft = 1; // the start-up's own file choice, when it comes to one
        m_window.reset(mdlMain::StartUp(
            Shipped(), {cp932::WideFromUtf8(m_site.string()) + u"/", u"一階.QDX"}));
        return m_window.get();
    }
    void Stop() {
        mdlCmdManager::CancelAllCommands();
        m_window.reset();
        mdlDevelopTools::UnlockDrawingFile();
    }
    frmCADView& View() { return *m_window->View(); }

    // Every place: the items of the file menu in the menu's order, the automatic save, the
    // periodic backup and the close box. `after` runs after each, with the place's name.
    void WalkEveryPlace(const std::function<void(const std::string&)>& after) {
        QMenu* menu = m_window->Menu(QStringLiteral("mnuFile"));
        ASSERT_NE(menu, nullptr);
        std::vector<std::pair<std::string, std::function<void()>>> places;
        std::function<void(QMenu*)> addItems = [&](QMenu* of) {
            for (QAction* action : of->actions()) {
                if (action->menu() != nullptr) {
                    addItems(action->menu());
                    continue;
                }
                if (action->isSeparator() || action->objectName().isEmpty()) {
                    continue;
                }
                // Printing writes no drawing file, and its printer choice is the toolkit's own
                // dialog, which no test seam answers.
                if (action->objectName() == QStringLiteral("mnuFilePrint")) {
                    std::cout << "[ place    ] mnuFilePrint passed over: writes no drawing"
                              << std::endl;
                    continue;
                }
                places.emplace_back(action->objectName().toStdString(), [action] {
                    action->setEnabled(true);
                    action->trigger();
                });
            }
        };
        addItems(menu);
        places.emplace_back("automatic save", [this] {
            mdlGeneral::WriteIniString(WidePath(Folder() / "system.ini"), u"AutoSave", u"AutoSave",
                                       u"1");
            mdlGeneral::WriteIniString(WidePath(Folder() / "system.ini"), u"AutoSave",
                                       u"Interval", u"1");
            m_window->ResetAutoSaveInfo();
            m_now = m_now.addSecs(120);
            m_window->tmAutoBackup_Timer();
        });
        places.emplace_back("periodic backup", [this] {
            UserAreaBytes minutes;
            minutes.SetInt(0, 1);
            View().Document().WriteDrawingBytes(DrawingSettingsArea::BackupInterval.Position,
                                                minutes.Bytes());
            for (int i = 0; i <= 61; ++i) {
                m_window->Timer1_Timer();
            }
        });
        places.emplace_back("close box", [this] { m_window->QueryUnload(forms::vbFormControlMenu); });
        for (const auto& [name, run] : places) {
            std::cout << "[ place    ] " << name << std::endl;
            m_user.FileDialogsLeft = 2;
            m_shownBefore = m_user.Messages.size() + m_inner.Forms().size();
            run();
            QApplication::processEvents();
            mdlCmdManager::CancelAllCommands();
            after(name);
        }
    }

    // The catalogue rows the last save stored in the drawing file.
    std::vector<std::u16string> StoredCatalogue() {
        CVelmoraCtrl control;
        VelmoraAccess access(control);
        VelmoraDocumentControl doc(access);
        EXPECT_NE(control.LoadFile(QString::fromStdString(m_drawing.string())), automation::False);
        return mdlCommon::CatalogRowsOfDrawing(doc);
    }

    forms::ScriptedModalSeam m_inner;
    AgreeingUser m_user{m_inner};
    std::unique_ptr<forms::ModalSeamGuard> m_agreeing;
    fs::path m_site;
    fs::path m_drawing;
    std::size_t m_shownBefore = 0;
};

const std::u16string kInUse = u"他の人が編集中の図面のため、開くことができません";

// Copy A (another process) has the drawing open; this copy is started with it on its command
// line. It leaves the drawing to A, at the start and at every place afterwards, and the
// temporary file of a save A may be writing with it.
TEST_F(MainWindowFileLocks, ASecondCopyNeverOpensNorWritesTheDrawingAnotherCopyHolds) {
    const std::string before = ReadFile(m_drawing);
    harness::LockingProcess copyA(m_drawing);
    // The temporary file of a save copy A may be writing now: never this copy's to remove.
    const fs::path saving = m_site / u8".一階.QDX.Ab12Cd";
    WriteFile(saving, "being written");
    ASSERT_NE(Start(), nullptr);
    EXPECT_EQ(m_user.Messages.empty() ? std::u16string() : m_user.Messages.front(), kInUse);
    EXPECT_TRUE(mdlGlobal::g_sDrawingName.empty());
    EXPECT_TRUE(mdlGlobal::g_sDrawingFile.empty());
    EXPECT_FALSE(mdlDevelopTools::g_bFileLocked);

    // A room's worth of work in this copy, named as the drawing A holds.
    View().VelmoraControl().AddLine(0, 0, 1000, 0);
    WalkEveryPlace([&](const std::string& place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(ReadFile(m_drawing), before);
        EXPECT_TRUE(fs::exists(saving));
        EXPECT_FALSE(mdlDevelopTools::HoldsDrawingLock(cp932::WideFromUtf8(m_drawing.string())));
        if (m_window->View() != nullptr) {
            EXPECT_TRUE(mdlGlobal::g_sDrawingFile.empty()) << cp932::Utf8FromWide(
                mdlGlobal::g_sDrawingFile);
        }
    });
}

// This copy has the drawing open; another program's save then put its own file in place and
// holds it (an older copy that never asked for the lock). This copy's lock is on the file
// that was replaced: no place writes over the other's work.
TEST_F(MainWindowFileLocks, NoPlaceWritesOverAFileAnotherProgramPutInPlace) {
    ASSERT_NE(Start(), nullptr);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"一階");
    ASSERT_TRUE(mdlDevelopTools::g_bFileLocked);
    View().VelmoraControl().AddLine(0, 0, 1000, 0);

    const fs::path theirs = m_site / "theirs.tmp";
    fs::copy_file(m_drawing, theirs);
    fs::rename(theirs, m_drawing);
    const std::string before = ReadFile(m_drawing);
    harness::LockingProcess other(m_drawing);
    WalkEveryPlace([&](const std::string& place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(ReadFile(m_drawing), before);
        if (place == "automatic save") {
            EXPECT_NE(mdlGeneral::PromptLine().find(u"自動保存に失敗しました"),
                      std::u16string::npos);
        }
    });
    other.Release();
    // Once the other has let go, the file is still its work: a plain save still refuses.
    std::u16string why;
    EXPECT_FALSE(mdlDevelopTools::ClaimDrawingFileForSave(cp932::WideFromUtf8(m_drawing.string()),
                                                         &why));
    EXPECT_NE(why.find(u"書き換えられている"), std::u16string::npos);
}

// The drawing carries the full catalogue of its last save; the folder's RLMMst.DAT then turns
// empty or into bytes of no text. Every place that writes the drawing keeps the full
// catalogue in it, and the start says that the drawing's copy is used. A save's leftover
// temporary file goes at the start-up's open and at every place that writes the drawing.
TEST_F(MainWindowFileLocks, AnEmptyOrUnreadableCatalogueIsNeverStoredOverTheDrawingsOwn) {
    ASSERT_NE(Start(), nullptr);
    m_window->MenuItem(QStringLiteral("mnuFileSaveAs"))->trigger();
    const std::vector<std::u16string> full = StoredCatalogue();
    ASSERT_GT(full.size(), 10u);
    Stop();

    const std::string binary("\x89\x00\x01\xff\xfe\x1b\x7f\x80\x00\x00\x10\x20\x30\x0a\x41\x0d\x0a"
                             "\x00\x9f\x01",
                             20);
    for (const std::string& bad : {std::string(), std::string(" \r\n\r\n"), binary}) {
        SCOPED_TRACE(testing::PrintToString(bad));
        WriteFile(m_site / "RLMMst.DAT", bad);
        m_user.Messages.clear();
        // A save killed while it wrote left its temporary file: the start-up's open removes it,
        // and so does every place below that writes the drawing.
        const fs::path leftover = m_site / u8".一階.QDX.Lf0001";
        WriteFile(leftover, "partial");
        ASSERT_NE(Start(), nullptr);
        EXPECT_FALSE(fs::exists(leftover));
        ASSERT_EQ(mdlGlobal::g_sDrawingName, u"一階");
        EXPECT_EQ(mdlCommon::g_nCatalogRowCount, static_cast<std::int32_t>(full.size()));
        ASSERT_FALSE(m_user.Messages.empty());
        EXPECT_NE(m_user.Messages.back().find(u"図面に保存されているマスタ情報を使います"),
                  std::u16string::npos);
        View().VelmoraControl().AddLine(0, 0, 1000, 0);
        int writes = 0;
        std::string last = ReadFile(m_drawing);
        WalkEveryPlace([&](const std::string& place) {
            SCOPED_TRACE(place);
            const std::string now = ReadFile(m_drawing);
            if (now != last) {
                ++writes;
                EXPECT_EQ(StoredCatalogue(), full);
                EXPECT_FALSE(fs::exists(leftover));
                last = now;
            }
            WriteFile(leftover, "partial");
            // The automatic save asks nothing, whatever its takeoff finds.
            if (place == "automatic save") {
                EXPECT_EQ(m_user.Messages.size() + m_inner.Forms().size(), m_shownBefore);
            }
        });
        EXPECT_GT(writes, 0);
        Stop();
    }
}

} // namespace
