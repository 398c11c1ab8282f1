// The file commands driven as the program runs them: open (93), save (88), save-as (121) and
// delete (114) on a view form that is never shown, with the file dialog, the save question and
// the message boxes answered by a script, on drawing files in a temporary data folder.
#include "harness/CommandHarness.h"
#include "harness/ProcessLocks.h"
#include "harness/TestFiles.h"
#include "harness/UnwritableFolder.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmMain.h"
#include "framework/frmStatus.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/CommonDialog.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using harness::LockingProcess;
using harness::OtherProcessCanLock;
using harness::ReadFile;
using harness::UnwritableFolder;
using harness::Wide;
using harness::WriteFile;
using takeofftest::CommandHarness;

const std::u16string kSaveFailed = u"図面ファイルの保存に失敗しました。";

bool StartsWith(const std::u16string& text, const std::u16string& start) {
    return text.compare(0, start.size(), start) == 0;
}

std::int32_t FirstOfType(VelmoraAccess& access, std::int16_t type) {
    for (std::int32_t number : access.LiveElementNumbers()) {
        if (access.GetElementType(number) == type) {
            return number;
        }
    }
    return 0;
}

const std::vector<std::uint8_t> kRecord{'R', 'O', 'O', 'M', 1, 2, 3, 4, 0, 9};

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_root = fs::temp_directory_path() /
                 ("tolvane-files-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(m_root);
        m_data = m_root / "data";
        fs::create_directories(m_data);
        fs::create_directories(m_root / "program");
        // The catalogue every installed program folder holds.
        fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "RLMMst.DAT",
                      m_root / "program" / "RLMMst.DAT");
        SetProgramFolder(m_root / "program");
        mdlDevelopTools::UnlockDrawingFile();
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder = Wide(m_data);
        mdlGlobal::g_bPrinting = false;
        frmMain::dlgCommonDialog() = forms::CommonDialog{};
        m_now = QDateTime(QDate(2026, 5, 1), QTime(9, 0));
        mdlGlobal::g_dtLastAutoSave = m_now.addDays(-1);
        frmMain::SetClock([this] { return m_now; });
        mdlCommon::StartupHost host;
        host.SetCaption = [this](const std::u16string& caption) { m_caption = caption; };
        host.SetRotationMenus = [this](bool rotated) { m_rotatedMenus = rotated ? 1 : 0; };
        mdlCommon::SetStartupHost(std::move(host));
        // Drawings of the current format, as the program makes them.
        mdlDevelopTools::CreateLayerTable();
    }
    void TearDown() override {
        mdlDevelopTools::UnlockDrawingFile();
        mdlCommon::SetStartupHost({});
        frmMain::SetClock({});
        SetProgramFolder({});
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    CVelmoraCtrl& View() { return m_h.Control(); }
    VelmoraAccess& Access() { return m_h.Velmora(); }
    void SetBackUp(const std::u16string& value) {
        mdlGeneral::WriteIniString(Wide(m_root / "program" / "system.ini"), u"AutoSave", u"BackUp",
                                   value);
    }

    // A line carrying a record and a circle, turned by -30 degrees about (100, 50) as the rotate
    // command leaves a drawing, with the angle and centre in the settings area.
    void MakeRotatedDrawing() {
        const std::int32_t numbers[] = {m_h.AddLine(10.0, 20.0, 250.0, 20.0),
                                        m_h.AddCircle(300.0, 150.0, 25.0)};
        View().EditMove(2, numbers, 100.0, 50.0, -30.0, 1.0, automation::False, 100.0, 50.0);
        View().SetUserAreaDouble(704, 30.0);
        View().SetUserAreaDouble(712, 100.0);
        View().SetUserAreaDouble(720, 50.0);
        ASSERT_TRUE(m_h.View().Document().WriteElementBytes(FirstOfType(Access(), 2), 0, kRecord));
    }
    // The current drawing bound to data/<name>.QDX, written and locked as an open leaves it.
    fs::path BindTo(const std::u16string& name) {
        const fs::path path = m_data / (cp932::Utf8FromWide(name) + ".QDX");
        EXPECT_NE(View().SaveFile(QString::fromStdString(path.string())), automation::False);
        mdlGlobal::g_sDrawingName = name;
        EXPECT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(path)));
        return path;
    }
    void AnswerSaveCheck(bool ok) {
        m_h.Dialogs().AnswerForm("frmSaveCheck", [ok](forms::FormDriver& driver) {
            driver.Click(ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdNo"));
        });
    }
    void AnswerFile(const fs::path& path) { m_h.Dialogs().AnswerFileDialog({Wide(path)}); }
    std::vector<std::u16string> Messages() { return m_h.Dialogs().MessageTexts(); }
    // The automatic takeoff as a command that does nothing, for tests about the save alone.
    void QuietTakeoff() {
        takeofftest::ScriptCommand::Script script;
        script.FinishInExecute = true;
        m_h.Define(91, script);
    }

    CommandHarness m_h;
    fs::path m_root;
    fs::path m_data;
    QDateTime m_now;
    std::u16string m_caption;
    int m_rotatedMenus = -1;
};

// ---- Save and open ----

TEST_F(FileCommandsTest, SaveThenReopenGivesTheUnrotatedDrawingWithItsRecordsBackupAndLock) {
    SetBackUp(u"1");
    MakeRotatedDrawing();
    const fs::path path = BindTo(u"PLAN1");
    const std::string previous = ReadFile(path);
    m_now = m_now.addSecs(60);

    m_h.Start(91);
    m_h.Start(88);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(ReadFile(m_data / "PLAN1.QDZ"), previous);
    EXPECT_NE(ReadFile(path), previous);
    EXPECT_TRUE(fs::exists(m_data / "RLMDataPLAN1.dat"));
    EXPECT_FALSE(fs::exists(m_data / "PLAN1.QDY"));
    EXPECT_FALSE(OtherProcessCanLock(path));
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
    // The view keeps its rotation.
    EXPECT_EQ(View().GetUserAreaDouble(704), 30.0);

    // Reopened (the save question declined), the file shows the drawing as it was before the
    // rotation, with its record and the rotation centre.
    AnswerSaveCheck(false);
    AnswerFile(path);
    m_h.Start(93);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(m_h.Dialogs().FileDialogs().size(), 1U);
    const forms::FileDialogRequest& request = m_h.Dialogs().FileDialogs()[0];
    EXPECT_EQ(request.m_Title, u"開く");
    EXPECT_EQ(request.m_Filter, u"図面ファイル(QDX)|*.QDX|");
    EXPECT_EQ(request.m_InitDir, Wide(m_data));
    EXPECT_EQ(Access().LiveElementNumbers().size(), 2U);
    const std::int32_t line = FirstOfType(Access(), 2);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(Access().GetLineData(line, x1, y1, x2, y2));
    EXPECT_NEAR(x1, 10.0, 1e-9);
    EXPECT_NEAR(y1, 20.0, 1e-9);
    EXPECT_NEAR(x2, 250.0, 1e-9);
    EXPECT_NEAR(y2, 20.0, 1e-9);
    EXPECT_EQ(m_h.View().Document().ReadElementArea(line).Bytes(), kRecord);
    EXPECT_EQ(View().GetUserAreaDouble(704), 0.0);
    EXPECT_EQ(View().GetUserAreaDouble(712), 100.0);
    EXPECT_EQ(View().GetUserAreaDouble(720), 50.0);
    EXPECT_EQ(m_rotatedMenus, 0);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(m_data));
    EXPECT_EQ(m_caption, u"Tolvane : PLAN1.QDX");
    EXPECT_EQ(View().GetUserAreaStr(90).toStdU16String(), u"PLAN1");
    EXPECT_FALSE(OtherProcessCanLock(path));
}

TEST_F(FileCommandsTest, OpenBindsTheTitleAndLaterSavesWriteTheFileItCameFrom) {
    // A file in lower case, carrying another name in its settings area, rotated.
    m_h.AddLine(0, 0, 10, 0);
    View().SetUserAreaStr(90, QStringLiteral("OTHER"));
    View().SetUserAreaDouble(704, 15.0);
    const fs::path file = m_data / "sub" / "plan.qdx";
    fs::create_directories(file.parent_path());
    fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "RLMMst.DAT",
                  file.parent_path() / "RLMMst.DAT");
    ASSERT_NE(View().SaveFile(QString::fromStdString(file.string())), automation::False);
    View().Clear();

    // A data folder ending in its separator is offered without it.
    mdlGlobal::g_sDataFolder = Wide(m_data) + u"/";
    AnswerFile(file);
    m_h.Start(93); // no name registered: no save question
    EXPECT_TRUE(m_h.Dialogs().Forms().empty());
    EXPECT_EQ(m_h.Dialogs().FileDialogs().back().m_InitDir, Wide(m_data));
    // The current-drawing file names the drawing now open, not the name the file carried.
    EXPECT_NE(ReadFile(m_root / "program" / "ZUMEN01.DAT").find("\r\nplan\r\n"), std::string::npos);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"plan");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(file.parent_path()));
    EXPECT_EQ(mdlGlobal::g_sDrawingFolder, Wide(file.parent_path()));
    EXPECT_EQ(m_caption, u"Tolvane : plan.QDX");
    EXPECT_EQ(View().GetUserAreaStr(90).toStdU16String(), u"plan");
    EXPECT_EQ(m_rotatedMenus, 1);
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
    EXPECT_FALSE(OtherProcessCanLock(file));

    // The save writes plan.qdx, not a second file plan.QDX beside it.
    QuietTakeoff();
    m_h.AddLine(0, 5, 10, 5);
    m_h.Start(88);
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(fs::exists(file.parent_path() / "plan.QDX"));
    CVelmoraCtrl& check = m_h.View().VMTmp();
    check.Clear();
    ASSERT_NE(check.LoadFile(QString::fromStdString(file.string())), automation::False);
    EXPECT_EQ(m_h.View().VMTmpAccess().LiveElementNumbers().size(), 2U);

    // Opening the drawing that is open now succeeds: its own lock is no "in use".
    AnswerSaveCheck(false);
    AnswerFile(file);
    m_h.Start(93);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Access().LiveElementNumbers().size(), 2U);
    EXPECT_FALSE(OtherProcessCanLock(file));
}

TEST_F(FileCommandsTest, EveryWayOutOfTheOpenKeepsTheDrawingItsFileAndItsLock) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    m_h.AddLine(0, 5, 10, 5);
    const fs::path path = BindTo(u"PLAN1");
    const std::string previous = ReadFile(path);
    const fs::path bad = m_data / "BAD.QDX";
    WriteFile(bad, "this is no drawing file at all");
    const fs::path busy = m_data / "BUSY.QDX";
    ASSERT_TRUE(fs::copy_file(path, busy));
    LockingProcess otherCopy(busy);

    struct Case {
        const char* Name;
        std::function<void()> Answer;
        std::vector<std::u16string> Messages;
    };
    const Case cases[] = {
        {"file dialog cancelled", [&] { m_h.Dialogs().CancelFileDialog(); }, {}},
        {"missing file, then cancelled",
         [&] {
             AnswerFile(m_data / "NOWHERE.QDX");
             m_h.Dialogs().AnswerMsgBox(forms::vbOK);
             m_h.Dialogs().CancelFileDialog();
         },
         {u"指定したﾌｧｲﾙは存在しません"}},
        {"another copy has it open",
         [&] {
             AnswerFile(busy);
             m_h.Dialogs().AnswerMsgBox(forms::vbOK);
         },
         {u"他の人が編集中の図面のため、開くことができません"}},
        {"not a drawing file",
         [&] {
             AnswerFile(bad);
             m_h.Dialogs().AnswerMsgBox(forms::vbOK);
         },
         {u"図面ファイルを読み込めませんでした。\r\n" + Wide(bad)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        forms::ScriptedModalSeam& seam = m_h.Dialogs();
        const std::size_t shown = seam.Messages().size();
        // The drawing is what its file holds: the open asks no save question.
        c.Answer();
        m_h.Start(93);
        EXPECT_EQ(m_h.Depth(), 0);
        const std::vector<std::u16string> all = seam.MessageTexts();
        EXPECT_EQ(std::vector<std::u16string>(all.begin() + static_cast<long>(shown), all.end()),
                  c.Messages);
        EXPECT_EQ(Access().LiveElementNumbers().size(), 2U);
        EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
        EXPECT_EQ(ReadFile(path), previous);
        EXPECT_FALSE(OtherProcessCanLock(path));
    }

    // And the next save writes the drawing still in the view, never an empty one.
    m_h.Start(88);
    CVelmoraCtrl& check = m_h.View().VMTmp();
    check.Clear();
    ASSERT_NE(check.LoadFile(QString::fromStdString(path.string())), automation::False);
    EXPECT_EQ(m_h.View().VMTmpAccess().LiveElementNumbers().size(), 2U);
}

TEST_F(FileCommandsTest, OkInTheSaveQuestionSavesBeforeTheFileIsChosen) {
    QuietTakeoff();
    const fs::path path = BindTo(u"PLAN1");
    m_h.AddLine(0, 0, 10, 0);
    AnswerSaveCheck(true);
    m_h.Dialogs().CancelFileDialog();
    m_h.Start(93);
    EXPECT_EQ(m_h.Depth(), 0);
    CVelmoraCtrl& check = m_h.View().VMTmp();
    check.Clear();
    ASSERT_NE(check.LoadFile(QString::fromStdString(path.string())), automation::False);
    EXPECT_EQ(m_h.View().VMTmpAccess().LiveElementNumbers().size(), 1U);
    EXPECT_FALSE(OtherProcessCanLock(path));
}

// ---- Failed saves ----

TEST_F(FileCommandsTest, SaveOfADrawingWithoutANameWritesNothingAndSaysWhy) {
    m_h.AddLine(0, 0, 10, 0);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK,
                               u"図面名が登録されていないため、図面を保存できません。\r\n"
                               u"図面名の登録は基本情報ボタンから行う事が出来ます。");
    m_h.Start(88);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(Messages().size(), 1U);
    EXPECT_TRUE(fs::is_empty(m_data));
}

TEST_F(FileCommandsTest, FailedSaveKeepsThePreviousFileAndTheLockAndIsNotASave) {
    QuietTakeoff();
    const fs::path path = BindTo(u"PLAN1");
    const std::string previous = ReadFile(path);
    m_h.AddLine(0, 0, 10, 0);
    const QDateTime lastSave = mdlGlobal::g_dtLastAutoSave;
    for (const char* backUp : {"0", "1"}) {
        SCOPED_TRACE(std::string("BackUp=") + backUp);
        SetBackUp(cp932::WideFromUtf8(backUp));
        const std::size_t shown = m_h.Dialogs().Messages().size();
        m_h.Dialogs().AnswerMsgBox(forms::vbOK);
        {
            UnwritableFolder readOnly(m_data);
            m_h.Start(88);
        }
        EXPECT_EQ(m_h.Depth(), 0);
        ASSERT_EQ(m_h.Dialogs().Messages().size(), shown + 1);
        EXPECT_TRUE(StartsWith(Messages().back(), kSaveFailed + u"\r")) << "no failure message";
        EXPECT_EQ(ReadFile(path), previous);
        EXPECT_FALSE(fs::exists(m_data / "PLAN1.QDZ"));
        EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, lastSave);
        EXPECT_FALSE(OtherProcessCanLock(path));
        EXPECT_FALSE(frmStatus::Instance().isVisible());
    }
}

// ---- Save-as ----

TEST_F(FileCommandsTest, SaveAsWritesTheNamedFileAndNeverDeletesItsTarget) {
    QuietTakeoff();
    SetBackUp(u"1");
    MakeRotatedDrawing();
    const fs::path oldPath = BindTo(u"PLAN1");
    struct Case {
        const char* Typed;    // what the user typed in the Save dialog
        const char* Existing; // a file already there (overwritten after Yes), or null
        const char* Written;  // the file the drawing goes to
    };
    const Case cases[] = {
        {"plan", nullptr, "plan.QDX"},
        {"Flat.qdx", "Flat.qdx", "Flat.qdx"},
        {"house", "HOUSE.qdx", "HOUSE.qdx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed);
        const fs::path written = m_data / c.Written;
        AnswerFile(m_data / c.Typed);
        if (c.Existing != nullptr) {
            WriteFile(m_data / c.Existing, "previous version");
            m_h.Dialogs().AnswerMsgBox(forms::vbYes,
                                       u"指定のファイルは既に存在します。上書き保存しますか？");
        }
        m_now = m_now.addSecs(60);
        m_h.Start(121);
        EXPECT_EQ(m_h.Depth(), 0);
        const std::u16string name = Wide(fs::path(c.Typed).stem());
        EXPECT_EQ(mdlGlobal::g_sDrawingName, name);
        EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(m_data));
        EXPECT_EQ(m_caption, u"Tolvane : " + name + u".QDX");
        EXPECT_EQ(View().GetUserAreaStr(90).toStdU16String(), name);
        EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, m_now);
        // One file, unrotated, under the name written; no temporary file, no second spelling.
        ASSERT_TRUE(fs::exists(written));
        CVelmoraCtrl& check = m_h.View().VMTmp();
        check.Clear();
        ASSERT_NE(check.LoadFile(QString::fromStdString(written.string())), automation::False);
        EXPECT_EQ(check.GetUserAreaDouble(704), 0.0);
        EXPECT_EQ(m_h.View().VMTmpAccess().LiveElementNumbers().size(), 2U);
        for (const auto& entry : fs::directory_iterator(m_data)) {
            const std::string file = entry.path().filename().string();
            EXPECT_NE(entry.path().extension(), ".QDY") << file;
            EXPECT_TRUE(file == c.Written || file != c.Typed) << "a second file " << file;
        }
        if (c.Existing != nullptr) {
            EXPECT_EQ(ReadFile(m_data / (cp932::Utf8FromWide(name) + ".QDZ")), "previous version");
        }
        // The lock moved to the new file; later saves write that same file.
        EXPECT_FALSE(OtherProcessCanLock(written));
        EXPECT_TRUE(OtherProcessCanLock(oldPath));
        const std::size_t shown = m_h.Dialogs().Messages().size();
        m_h.Start(88);
        EXPECT_EQ(m_h.Dialogs().Messages().size(), shown);
        EXPECT_TRUE(fs::exists(written));
        EXPECT_FALSE(OtherProcessCanLock(written));
    }
    EXPECT_TRUE(fs::exists(oldPath));
}

TEST_F(FileCommandsTest, SaveAsRefusalsShowTheDialogAgainAndCancelSavesNothing) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    const fs::path path = BindTo(u"PLAN1");
    const std::string previous = ReadFile(path);
    WriteFile(m_data / "TAKEN.QDX", "someone's drawing");
    WriteFile(m_data / "BUSY.QDX", "drawing open elsewhere");
    LockingProcess otherCopy(m_data / "BUSY.QDX");
    forms::ScriptedModalSeam& seam = m_h.Dialogs();
    // An existing file declined, a forbidden character (also full width), a name of nothing
    // but the extension; then Cancel.
    AnswerFile(m_data / "TAKEN.QDX");
    seam.AnswerMsgBox(forms::vbNo, u"指定のファイルは既に存在します。上書き保存しますか？");
    AnswerFile(m_data / "a#b.QDX");
    seam.AnswerMsgBox(forms::vbOK, u"禁止文字が使用されています");
    AnswerFile(m_data / u8"a＃b");
    seam.AnswerMsgBox(forms::vbOK, u"禁止文字が使用されています");
    AnswerFile(m_data / ".QDX");
    seam.AnswerMsgBox(forms::vbOK);
    // A drawing another copy of the program has open is not written over either.
    AnswerFile(m_data / "BUSY.QDX");
    seam.AnswerMsgBox(forms::vbYes);
    seam.AnswerMsgBox(forms::vbOK, u"他の人が編集中の図面のため、保存できません");
    seam.CancelFileDialog();
    m_h.Start(121);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(seam.FileDialogs().size(), 6U);
    for (const forms::FileDialogRequest& request : seam.FileDialogs()) {
        EXPECT_EQ(request.m_Kind, forms::FileDialogKind::Save);
        EXPECT_EQ(request.m_Title, u"名前をつけて保存");
        EXPECT_EQ(request.m_Filter, u"図面ファイル(QDX)|*.QDX;|");
    }
    EXPECT_EQ(ReadFile(m_data / "TAKEN.QDX"), "someone's drawing");
    EXPECT_EQ(ReadFile(m_data / "BUSY.QDX"), "drawing open elsewhere");
    EXPECT_EQ(ReadFile(path), previous);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_FALSE(OtherProcessCanLock(path));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_data)) {
        ++files;
    }
    EXPECT_EQ(files, 3U);
}

// The lock this copy holds is no other user's, whatever the drawing is called now: a drawing
// whose file was written (the automatic save of a drawing not yet saved by name) and that was
// then renamed in 基本情報 saves as over that very file after the overwrite question alone. A
// file another copy holds stays refused in the same dialog.
TEST_F(FileCommandsTest, SaveAsOverTheFileThisCopyHoldsUnderAnotherNameSaves) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    const fs::path own = BindTo(u"PLAN1");
    mdlGlobal::g_sDrawingName = u"RENAMED";
    WriteFile(m_data / "BUSY.QDX", "drawing open elsewhere");
    LockingProcess otherCopy(m_data / "BUSY.QDX");
    forms::ScriptedModalSeam& seam = m_h.Dialogs();
    AnswerFile(m_data / "BUSY.QDX");
    seam.AnswerMsgBox(forms::vbYes, u"指定のファイルは既に存在します。上書き保存しますか？");
    seam.AnswerMsgBox(forms::vbOK, u"他の人が編集中の図面のため、保存できません");
    AnswerFile(own);
    seam.AnswerMsgBox(forms::vbYes, u"指定のファイルは既に存在します。上書き保存しますか？");
    m_h.Start(121);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(Messages(), (std::vector<std::u16string>{
                              u"指定のファイルは既に存在します。上書き保存しますか？",
                              u"他の人が編集中の図面のため、保存できません",
                              u"指定のファイルは既に存在します。上書き保存しますか？"}));
    EXPECT_EQ(ReadFile(m_data / "BUSY.QDX"), "drawing open elsewhere");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_EQ(View().GetUserAreaStr(90).toStdU16String(), u"PLAN1");
    EXPECT_FALSE(OtherProcessCanLock(own));
    EXPECT_TRUE(mdlDevelopTools::HoldsDrawingLock(Wide(own)));
}

// The drawing name field holds 39 bytes of code page 932. Save-as refuses a name it cannot
// hold whole; a drawing opened from such a file keeps saving into that file, also after the
// basic information was confirmed with the name shown cut.
TEST_F(FileCommandsTest, ANameTheNameFieldCannotHoldNeverSavesIntoAnotherFile) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    View().SetUserAreaDouble(130, 2400.0);
    const fs::path path = BindTo(u"PLAN1");
    const std::string previous = ReadFile(path);
    const std::u16string longName = u"二階平面図（最終版・設計変更後）改訂第三版";
    forms::ScriptedModalSeam& seam = m_h.Dialogs();
    AnswerFile(m_data / (cp932::Utf8FromWide(longName) + ".QDX"));
    seam.AnswerMsgBox(forms::vbOK, u"図面名が既定の文字数を超えています");
    AnswerFile(m_data / u8"平面図\U0001F600.QDX");
    seam.AnswerMsgBox(forms::vbOK, u"図面名に使用できない文字「\U0001F600」が含まれています。");
    seam.CancelFileDialog();
    m_h.Start(121);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(seam.FileDialogs().size(), 3U);
    EXPECT_EQ(ReadFile(path), previous);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_data)) {
        ++files;
    }
    EXPECT_EQ(files, 1U);

    // A file of that name made elsewhere, opened: the name field shows it cut.
    const fs::path longFile = m_data / (cp932::Utf8FromWide(longName) + ".QDX");
    fs::copy_file(path, longFile);
    AnswerFile(longFile);
    m_h.Start(93);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, longName);
    m_h.Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        EXPECT_EQ(d.Text("txtDrawName"), u"二階平面図（最終版・設計変更後）改訂第");
        d.Click("cmdOK");
    });
    m_h.Start(83);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, longName);
    EXPECT_EQ(m_caption, u"Tolvane : " + longName + u".QDX");
    m_h.AddLine(0, 5, 10, 5);
    const std::string opened = ReadFile(longFile);
    const std::size_t shown = Messages().size();
    m_h.Start(88);
    EXPECT_EQ(Messages().size(), shown);
    EXPECT_NE(ReadFile(longFile), opened);
    EXPECT_FALSE(fs::exists(m_data / u8"二階平面図（最終版・設計変更後）改訂第.QDX"));

    // A file whose name holds a character code page 932 has not: the field shows "?" for it,
    // and the basic information, confirmed as shown, is taken; the drawing keeps its file.
    const fs::path emojiFile = m_data / u8"平面図\U0001F600.QDX";
    fs::copy_file(longFile, emojiFile);
    AnswerFile(emojiFile);
    // The save above carried the catalogue into the drawing; its folder has none.
    seam.AnswerMsgBox(forms::vbOK, u"図面のフォルダ[" + m_data.u16string() +
                                       u"]にマスタ情報(RLMMst.DAT)が見付かりません。"
                                       u"図面に保存されているマスタ情報を使います。");
    m_h.Start(93);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"平面図\U0001F600");
    const std::size_t shownAtOpen = Messages().size();
    m_h.Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
        EXPECT_EQ(d.Text("txtDrawName"), u"平面図?");
        d.Click("cmdOK");
        EXPECT_FALSE(d.IsShown());
    });
    m_h.Start(83);
    m_h.AddLine(0, 9, 10, 9);
    const std::string before = ReadFile(emojiFile);
    m_h.Start(88);
    EXPECT_EQ(Messages().size(), shownAtOpen);
    EXPECT_NE(ReadFile(emojiFile), before);
}

// 基本情報 confirmed with another name on a drawing opened from a file: the drawing keeps the
// file's name, and so do its settings, as the drawing saved and opened again has them (the
// settings once took the name typed, which the reopened drawing then lost). The name typed is
// answered with a message that the file's name is the drawing's (it was dropped without a
// word), and the box shows the file's name again.
TEST_F(FileCommandsTest, TheBasicInformationLeavesAnOpenedDrawingsNameInItsSettings) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    View().SetUserAreaDouble(130, 2400.0);
    const fs::path path = BindTo(u"PLAN1");
    AnswerFile(path);
    m_h.Start(93);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    bool stayed = false;
    m_h.Dialogs().AnswerForm("frmCmdBaseDataSet", [&stayed](forms::FormDriver& d) {
        d.SetText("txtDrawName", u"倉庫");
        d.Click("cmdOK");
        stayed = d.IsShown();
        EXPECT_EQ(d.Text("txtDrawName"), u"PLAN1");
        d.Click("cmdOK");
    });
    m_h.Dialogs().AnswerMsgBox(forms::vbOK,
                               u"ファイルから開いた図面の図面名はファイル名です。図面名を変えるには"
                               u"「名前を付けて保存」で保存して下さい。");
    m_h.Start(83);
    EXPECT_TRUE(stayed) << "the name typed dropped without a word";
    EXPECT_EQ(m_h.Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_EQ(View().GetUserAreaStr(90), QStringLiteral("PLAN1"));
    m_h.Start(88);
    AnswerFile(path);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK); // no catalogue beside it: the drawing's own
    m_h.Start(93);
    EXPECT_EQ(View().GetUserAreaStr(90), QStringLiteral("PLAN1"));
    EXPECT_FALSE(fs::exists(m_data / u8"倉庫.QDX"));
}

TEST_F(FileCommandsTest, FailedSaveAsStaysBoundToThePreviousFile) {
    QuietTakeoff();
    m_h.AddLine(0, 0, 10, 0);
    const fs::path path = BindTo(u"PLAN1");
    View().SetUserAreaStr(90, QStringLiteral("PLAN1"));
    m_caption = u"Tolvane : PLAN1.QDX";
    const fs::path other = m_root / "other";
    fs::create_directories(other);
    WriteFile(other / "NEW.QDX", "previous version");
    const QDateTime lastSave = mdlGlobal::g_dtLastAutoSave;
    AnswerFile(other / "NEW.QDX");
    m_h.Dialogs().AnswerMsgBox(forms::vbYes);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK);
    {
        UnwritableFolder readOnly(other);
        m_h.Start(121);
    }
    EXPECT_EQ(m_h.Depth(), 0);
    ASSERT_FALSE(Messages().empty());
    EXPECT_TRUE(StartsWith(Messages().back(), kSaveFailed));
    EXPECT_EQ(ReadFile(other / "NEW.QDX"), "previous version");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, Wide(m_data));
    EXPECT_EQ(View().GetUserAreaStr(90).toStdU16String(), u"PLAN1");
    EXPECT_EQ(m_caption, u"Tolvane : PLAN1.QDX");
    EXPECT_EQ(mdlGlobal::g_dtLastAutoSave, lastSave);
    EXPECT_FALSE(OtherProcessCanLock(path));
    EXPECT_TRUE(OtherProcessCanLock(other / "NEW.QDX"));
    EXPECT_FALSE(frmStatus::Instance().isVisible());
}

// ---- Delete ----

TEST_F(FileCommandsTest, DeleteRemovesDrawingsWithTheirTakeoffFilesButNeverTheOpenOne) {
    m_h.AddLine(0, 0, 10, 0);
    const fs::path open = BindTo(u"PLAN1");
    for (const char* name :
         {"RLMDataPLAN1.dat", "a.b.QDX", "RLMDataa.b.dat", "C.QDX", "BUSY.QDX", "C.QDZ"}) {
        WriteFile(m_data / name, "x");
    }
    LockingProcess otherCopy(m_data / "BUSY.QDX");
    forms::ScriptedModalSeam& seam = m_h.Dialogs();
    const std::vector<fs::path> chosen{m_data / "a.b.QDX", open, m_data / "C.QDX",
                                       m_data / "BUSY.QDX"};
    std::vector<std::u16string> paths;
    for (const fs::path& path : chosen) {
        paths.push_back(Wide(path));
    }

    // Cancel in the dialog or in the confirmation deletes nothing.
    seam.CancelFileDialog();
    m_h.Start(114);
    seam.AnswerFileDialog(paths);
    seam.AnswerMsgBox(forms::vbCancel);
    m_h.Start(114);
    EXPECT_TRUE(fs::exists(m_data / "a.b.QDX"));

    seam.AnswerFileDialog(paths);
    seam.AnswerMsgBox(forms::vbOK, u"a.b.QDX\r\nPLAN1.QDX\r\nC.QDX\r\nBUSY.QDX\r\n\r\n"
                                   u"以上のファイルを削除します｡\r\nよろしいですか?");
    seam.AnswerMsgBox(forms::vbOK, u"次のファイルは削除できませんでした。\r\n\r\n"
                                   u"PLAN1.QDX（編集中の図面）\r\nBUSY.QDX（編集中の図面）\r\n");
    m_h.Start(114);
    EXPECT_EQ(m_h.Depth(), 0);
    const forms::FileDialogRequest& request = seam.FileDialogs().back();
    EXPECT_EQ(request.m_Title, u"削除ファイル選択");
    EXPECT_EQ(request.m_Filter, u"図面ファイル(*.QDX)|*.qdx");
    EXPECT_EQ(request.m_Flags, 2626052);
    EXPECT_FALSE(fs::exists(m_data / "a.b.QDX"));
    EXPECT_FALSE(fs::exists(m_data / "RLMDataa.b.dat"));
    EXPECT_FALSE(fs::exists(m_data / "C.QDX"));
    EXPECT_TRUE(fs::exists(m_data / "C.QDZ"));
    EXPECT_TRUE(fs::exists(open));
    EXPECT_TRUE(fs::exists(m_data / "RLMDataPLAN1.dat"));
    EXPECT_TRUE(fs::exists(m_data / "BUSY.QDX"));
    EXPECT_FALSE(OtherProcessCanLock(open));
}

} // namespace
