// The main window's test fixture.
#include "MainWindowFixture.h"

#include "harness/CommandHarness.h"

#include "document/DocumentControl.h"
#include "files/DrawingFileBinding.h"
#include "document/ProgramFolder.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "shell/frmMain.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Form.h"

#include <QApplication>

#include <atomic>
#include <unistd.h>

namespace mainwindowtest {

namespace {

// Waits on the stack until a cancel event ends it; records its start and its cancel.
class RecordingCommand : public ICommand {
public:
    RecordingCommand(std::int16_t id, std::shared_ptr<Recording> rec)
        : m_id(id), m_rec(std::move(rec)) {
        // Recorded in the constructor, so Started lists a command as soon as its factory makes it,
        // before Execute or any event reaches it.
        m_rec->Started.push_back(id);
    }
    bool Execute(frmCADView*& /*Form*/) override { return false; }
    bool Eventaction(frmCADView*& /*Form*/, std::int16_t& EvtId, std::u16string& /*Str*/,
                     double& /*Value*/, std::int16_t& /*Button*/, double& /*X*/,
                     double& /*Y*/) override {
        // Only a cancel ends the command; any other event returns false and leaves it waiting, so
        // a test sees in Cancelled exactly which waiting commands were cancelled.
        if (EvtId == CommandEventId::Cancel) {
            m_rec->Cancelled.push_back(m_id);
            return true;
        }
        return false;
    }

private:
    std::int16_t m_id;
    std::shared_ptr<Recording> m_rec;
};

} // namespace

std::filesystem::path MainWindowFixture::Shipped() const {
    return std::filesystem::path(VT_SOURCE_DIR) / "data";
}

void MainWindowFixture::SetUp() {
    takeofftest::EnsureApplication();
    static std::atomic<int> counter{0};
    // Process id plus a per-process counter gives each test its own folder, for example
    // tolvane-main-4242-0 and then tolvane-main-4242-1. Process ids are reused, so a folder left
    // by an earlier run is removed first.
    m_folder = std::filesystem::temp_directory_path() /
               ("tolvane-main-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    SetProgramFolder(m_folder);
    for (const char* name : {"system.ini", "RLMMst.DAT"}) {
        std::filesystem::copy_file(Shipped() / name, m_folder / name);
    }
    m_guard = std::make_unique<forms::ModalSeamGuard>(m_seam);
    mdlCmdManager::ResetState();
    // These globals outlive a test within one process, so each test starts by putting them back to
    // "no drawing, nothing shown".
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_sDataFolder.clear();
    mdlGlobal::g_sDrawingFolder.clear();
    mdlGlobal::g_sDrawingFile.clear();
    mdlGlobal::g_sUnsavedImportFolder.clear();
    mdlGlobal::g_bPrinting = false;
    mdlGlobal::g_bNeedScaleCorrection = false;
    mdlGlobal::g_bNewNeedScaleCorrection = false;
    mdlGlobal::g_bLayerPopupShown = false;
    mdlGlobal::g_bCrossKeyShown = false;
    mdlGlobal::g_bListWindowWaiting = false;
    frmMain::Windows() = frmMain::Peers{};
    m_now = QDateTime(QDate(2026, 4, 1), QTime(9, 0, 0));
    // The clock reads m_now at each call, so a test moves time on by assigning m_now. It captures
    // the fixture, which is why TearDown has to take it out again.
    frmMain::SetClock([this] { return m_now; });
}

void MainWindowFixture::TearDown() {
    // The window goes first, while the scripted seam, the fake clock and the program folder it may
    // use are still in place.
    if (m_window) {
        mdlCmdManager::CancelAllCommands();
        m_window.reset();
    }
    if (mdlDevelopTools::g_bFileLocked) {
        mdlDevelopTools::UnlockDrawingFile();
    }
    mdlCmdManager::ResetState();
    frmMain::SetClock({});
    frmMain::Windows() = frmMain::Peers{};
    m_guard.reset();
    SetProgramFolder({});
    // With an error code, a folder that can't be removed doesn't throw out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
    // Read last, so that failures the seam noted during the teardown itself also fail the test.
    for (const std::string& failure : m_seam.Failures()) {
        ADD_FAILURE() << failure;
    }
}

void MainWindowFixture::RecordAllCommands(const std::vector<std::int16_t>& except) {
    for (std::int16_t id = 1; id <= 200; ++id) {
        if (std::find(except.begin(), except.end(), id) != except.end()) {
            continue;
        }
        // The factories hold the shared recording and not the fixture, so a command can still
        // write to it whatever its own lifetime.
        auto rec = m_rec;
        mdlCmdManager::RegisterCommand(
            id, [id, rec] { return std::make_shared<RecordingCommand>(id, rec); });
    }
}

void MainWindowFixture::RecordSaves(bool written) {
    auto rec = m_rec;
    // Takes the place of the factory RecordAllCommands set for this id, so call it afterwards.
    // Here the id is recorded when the command executes, not when it is made.
    mdlCmdManager::RegisterCommand(CommandId::FileSave, [rec, written] {
        takeofftest::ScriptCommand::Script script;
        script.FinishInExecute = true;
        script.OnExecute = [rec, written] {
            rec->Started.push_back(static_cast<std::int16_t>(CommandId::FileSave));
            // This mark is what lets a close go on after OK; without it the window stays open, as
            // after a failed save.
            if (written) {
                drawingfile::MarkDrawingWritten();
            }
        };
        return std::make_shared<takeofftest::ScriptCommand>(
            script, std::make_shared<std::vector<takeofftest::ReceivedEvent>>());
    });
}

frmMain& MainWindowFixture::LoadedWindow() {
    m_window = std::make_unique<frmMain>();
    m_window->MDIForm_Load();
    return *m_window;
}

void MainWindowFixture::WriteAutoSave(const std::u16string& save, const std::u16string& interval) {
    const std::u16string ini = WidePath(ProgramFile(u"system.ini"));
    mdlGeneral::WriteIniString(ini, u"AutoSave", u"SAVE", save);
    mdlGeneral::WriteIniString(ini, u"AutoSave", u"Interval", interval);
}

void MainWindowFixture::AnswerSaveCheck(const std::u16string& text, bool ok) {
    // The checks run when the form is shown, after this call has returned, so the text is captured
    // by value. They are EXPECTs so that a wrong text still reaches a button click.
    m_seam.AnswerForm("frmSaveCheck", [text, ok](forms::FormDriver& driver) {
        EXPECT_EQ(driver.GetForm().windowTitle(), QStringLiteral("保存確認"));
        EXPECT_EQ(driver.Text(QStringLiteral("lblText")), text);
        if (ok) {
            driver.Click(QStringLiteral("cmdOK"));
            return;
        }
        driver.Click(QStringLiteral("cmdNo"));
    });
}

} // namespace mainwindowtest
