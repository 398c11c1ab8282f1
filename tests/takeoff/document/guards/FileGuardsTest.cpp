// The drawing file guards: locks seen from another process, the instance lock, the backup copy,
// name checks, the unnamed-drawing warning and the unrotated save of a rotated drawing.
#include "harness/CommandHarness.h"
#include "harness/ProcessLocks.h"
#include "harness/TestFiles.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <fcntl.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using harness::LockingProcess;
using harness::OtherProcessCanLock;
using harness::ReadFile;
using harness::Wide;
using harness::WriteFile;
using mdlDevelopTools::g_bFileLocked;

class FileGuardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-guards-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        SetProgramFolder(m_folder);
        SetCurrentDocument(&m_harness.View().Document());
        mdlDevelopTools::UnlockDrawingFile();
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        mdlGlobal::g_bPrinting = false;
    }
    void TearDown() override {
        mdlDevelopTools::UnlockDrawingFile();
        SetCurrentDocument(nullptr);
        SetProgramFolder({});
        mdlGlobal::g_sDrawingName.clear();
        mdlGlobal::g_sDataFolder.clear();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void SetBackUp(const std::u16string& value) {
        mdlGeneral::WriteIniString(Wide(m_folder / "system.ini"), u"AutoSave", u"BackUp", value);
    }
    CVelmoraCtrl& View() { return m_harness.Control(); }
    CVelmoraCtrl& Spare() { return m_harness.View().VMTmp(); }

    takeofftest::CommandHarness m_harness;
    fs::path m_folder;
};

// ---- Locks ----

TEST_F(FileGuardsTest, LockIsSeenByOtherProcessesUntilReleased) {
    const fs::path drawing = m_folder / "PLAN1.QDX";
    WriteFile(drawing, "drawing");
    ASSERT_TRUE(OtherProcessCanLock(drawing));

    EXPECT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(drawing)));
    EXPECT_TRUE(g_bFileLocked);
    EXPECT_GE(mdlDevelopTools::g_nLockFileNo, 0);
    EXPECT_FALSE(OtherProcessCanLock(drawing));
    // Another open of the same file here counts as another holder too.
    EXPECT_TRUE(mdlDevelopTools::IsFileInUse(Wide(drawing)));

    mdlDevelopTools::UnlockDrawingFile();
    EXPECT_FALSE(g_bFileLocked);
    EXPECT_EQ(mdlDevelopTools::g_nLockFileNo, -1);
    EXPECT_TRUE(OtherProcessCanLock(drawing));
    EXPECT_FALSE(mdlDevelopTools::IsFileInUse(Wide(drawing)));
    // Without a held lock the release does nothing.
    mdlDevelopTools::UnlockDrawingFile();
    EXPECT_FALSE(g_bFileLocked);
}

TEST_F(FileGuardsTest, LockOfMissingFileChangesNothingAndReadOnlyFileLocks) {
    EXPECT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(m_folder / "NONE.QDX")));
    EXPECT_FALSE(g_bFileLocked);
    EXPECT_FALSE(fs::exists(m_folder / "NONE.QDX"));

    const fs::path readOnly = m_folder / "RO.QDX";
    WriteFile(readOnly, "drawing");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read);
    EXPECT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(readOnly)));
    EXPECT_TRUE(g_bFileLocked);
    EXPECT_FALSE(OtherProcessCanLock(readOnly));

    // Taking a second file releases the first: one drawing file is locked at a time.
    const fs::path second = m_folder / "PLAN2.QDX";
    WriteFile(second, "drawing");
    EXPECT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(second)));
    EXPECT_TRUE(OtherProcessCanLock(readOnly));
    EXPECT_FALSE(OtherProcessCanLock(second));
}

TEST_F(FileGuardsTest, InUseOnlyWhenSomeoneElseHoldsTheLock) {
    const fs::path drawing = m_folder / "PLAN1.QDX";
    WriteFile(drawing, "drawing");
    {
        LockingProcess other(drawing);
        EXPECT_TRUE(mdlDevelopTools::IsFileInUse(Wide(drawing)));
        // The lock cannot be taken from under the other process.
        std::u16string error;
        EXPECT_FALSE(mdlDevelopTools::LockDrawingFile(Wide(drawing), &error));
        EXPECT_FALSE(g_bFileLocked);
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(mdlDevelopTools::IsFileInUse(Wide(drawing)));
    // Failures that are not someone else's lock are not reported as "being edited".
    EXPECT_FALSE(mdlDevelopTools::IsFileInUse(Wide(m_folder / "NONE.QDX")));
    EXPECT_FALSE(mdlDevelopTools::IsFileInUse(Wide(m_folder)));
    EXPECT_FALSE(mdlDevelopTools::IsFileInUse(u""));
}

// Held by another copy: locked, and not by this copy's drawing lock. Its own lock counts as
// its own whatever the drawing is named now; a lock another process holds counts, also while
// this copy holds its drawing lock on another file.
TEST_F(FileGuardsTest, HeldByAnotherIsSomeoneElsesLockNotThisCopysOwn) {
    const fs::path drawing = m_folder / "PLAN1.QDX";
    const fs::path busy = m_folder / "BUSY.QDX";
    WriteFile(drawing, "drawing");
    WriteFile(busy, "drawing");
    ASSERT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(drawing)));
    mdlGlobal::g_sDataFolder = Wide(m_folder);
    mdlGlobal::g_sDrawingName = u"RENAMED";
    EXPECT_TRUE(mdlDevelopTools::IsFileInUse(Wide(drawing)));
    EXPECT_FALSE(mdlDevelopTools::IsFileHeldByAnother(Wide(drawing)));
    {
        LockingProcess other(busy);
        EXPECT_TRUE(mdlDevelopTools::IsFileHeldByAnother(Wide(busy)));
    }
    EXPECT_FALSE(mdlDevelopTools::IsFileHeldByAnother(Wide(busy)));
    EXPECT_FALSE(mdlDevelopTools::IsFileHeldByAnother(Wide(m_folder / "NONE.QDX")));
    EXPECT_FALSE(mdlDevelopTools::IsFileHeldByAnother(u""));
    // Released, the file is free; taken by another process, it is theirs.
    mdlDevelopTools::UnlockDrawingFile();
    EXPECT_FALSE(mdlDevelopTools::IsFileHeldByAnother(Wide(drawing)));
    LockingProcess other(drawing);
    EXPECT_TRUE(mdlDevelopTools::IsFileHeldByAnother(Wide(drawing)));
}

TEST_F(FileGuardsTest, SecondInstanceIsRefusedWithMessage) {
    const fs::path lockFile = m_folder / "Tolvane.lock";
    {
        LockingProcess first(lockFile);
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK,
                                         u"このアプリケーションを複数起動することはできません");
        EXPECT_TRUE(mdlDevelopTools::IsAnotherInstanceRunning());
        ASSERT_EQ(m_harness.Dialogs().Messages().size(), 1u);
        EXPECT_EQ(m_harness.Dialogs().Messages()[0].m_Title, u"Tolvane");
        EXPECT_EQ(m_harness.Dialogs().Messages()[0].m_Style, forms::vbExclamation);
    }
    // Once the first copy has gone, this one starts and keeps others out.
    EXPECT_FALSE(mdlDevelopTools::IsAnotherInstanceRunning());
    EXPECT_FALSE(mdlDevelopTools::IsAnotherInstanceRunning());
    EXPECT_FALSE(OtherProcessCanLock(lockFile));
    EXPECT_EQ(m_harness.Dialogs().Messages().size(), 1u);
}

// ---- Presence and backup ----

TEST_F(FileGuardsTest, FilePresenceTakesRegularFilesOnly) {
    WriteFile(m_folder / "A.QDX", "x");
    EXPECT_TRUE(mdlCommon::IsFilePresent(Wide(m_folder / "A.QDX")));
    EXPECT_FALSE(mdlCommon::IsFilePresent(Wide(m_folder / "B.QDX")));
    EXPECT_FALSE(mdlCommon::IsFilePresent(Wide(m_folder)));
    EXPECT_FALSE(mdlCommon::IsFilePresent(u""));
}

TEST_F(FileGuardsTest, BackupOnlyWhenTheSettingIsExactlyOne) {
    const fs::path data = m_folder / "data";
    fs::create_directories(data);
    const fs::path drawing = m_folder / "elsewhere.QDX";
    WriteFile(drawing, "previous version");
    mdlGlobal::g_sDataFolder = Wide(data) + u"/";
    mdlGlobal::g_sDrawingName = u"PLAN1";
    const fs::path backup = data / "PLAN1.QDZ";

    for (const char16_t* value : {u"0", u"2", u"", u"x"}) {
        SetBackUp(value);
        EXPECT_TRUE(mdlCommon::BackupDrawingFile(Wide(drawing)));
        EXPECT_FALSE(fs::exists(backup)) << cp932::Utf8FromWide(value);
    }
    SetBackUp(u"1");
    WriteFile(backup, "older backup");
    EXPECT_TRUE(mdlCommon::BackupDrawingFile(Wide(drawing)));
    // Named after the current drawing, not after the path it was given.
    EXPECT_EQ(ReadFile(backup), "previous version");
    // A drawing not yet on disk has nothing to back up.
    EXPECT_TRUE(mdlCommon::BackupDrawingFile(Wide(m_folder / "new.QDX")));
    EXPECT_EQ(ReadFile(backup), "previous version");
}

TEST_F(FileGuardsTest, FailedBackupIsReportedAndKeepsOlderBackup) {
    SetBackUp(u"1");
    const fs::path drawing = m_folder / "PLAN1.QDX";
    WriteFile(drawing, "previous version");
    mdlGlobal::g_sDrawingName = u"PLAN1";

    mdlGlobal::g_sDataFolder = Wide(m_folder / "missing");
    std::u16string error;
    EXPECT_FALSE(mdlCommon::BackupDrawingFile(Wide(drawing), &error));
    EXPECT_FALSE(error.empty());

    // A backup that cannot be replaced stays as it was.
    const fs::path data = m_folder / "data";
    fs::create_directories(data / "PLAN1.QDZ");
    mdlGlobal::g_sDataFolder = Wide(data);
    EXPECT_FALSE(mdlCommon::BackupDrawingFile(Wide(drawing), &error));
    EXPECT_TRUE(fs::is_directory(data / "PLAN1.QDZ"));
}

// ---- Names, the unnamed-drawing warning, printing ----

TEST(CheckDrawingName, RefusesNamesNoFileCanCarry) {
    const struct {
        const char16_t* name;
        std::int16_t expected;
    } cases[] = {
        {u"", -1},        {u"   ", -1}, {u"\u3000", -1},  {u"PLAN1", 0}, {u"A B", 0},
        {u"一階平面", 0}, {u"a.b", 0},  {u"A\uFF0CB", 1}, {u"A,B", 1},   {u"a!", 1},
        {u"#1", 1},       {u"$", 1},    {u"%", 1},        {u"&", 1},     {u"'", 1},
        {u"a\\b", 1},     {u"a/b", 1},  {u"a*", 1},       {u"c:", 1},    {u"\uFF1A", 1},
        {u"what?", 1},    {u"a\"b", 1}, {u"<a>", 1},      {u"a>b", 1},   {u"a|b", 1},
        {u"\uFF1F", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlCommon::CheckDrawingName(c.name), c.expected) << cp932::Utf8FromWide(c.name);
    }
}

TEST_F(FileGuardsTest, UnnamedDrawingWithContentAsksBeforeItIsDiscarded) {
    const std::u16string prompt =
        u"図面名が登録されていないため、現在の図面が保存されませんがよろしいですか？\r\n"
        u"図面名の登録は基本情報ボタンから行う事が出来ます。";
    auto& dialogs = m_harness.Dialogs();
    // An empty drawing, or one with only a group name, has nothing to lose.
    EXPECT_TRUE(mdlCommon::ConfirmCloseUnnamedDrawing());
    m_harness.View().Document().SetCurrentGroup(u"G1");
    ASSERT_NE(m_harness.View().Document().GroupElementNo(u"G1"), 0);
    EXPECT_TRUE(mdlCommon::ConfirmCloseUnnamedDrawing());
    EXPECT_TRUE(dialogs.Messages().empty());

    // A spline alone is content as much as a line is.
    const double xs[] = {0.0, 50.0, 100.0, 150.0};
    const double ys[] = {0.0, 40.0, 0.0, 40.0};
    ASSERT_NE(View().AddSpline(4, xs, ys), 0);
    dialogs.AnswerMsgBox(forms::vbCancel, prompt);
    EXPECT_FALSE(mdlCommon::ConfirmCloseUnnamedDrawing());
    dialogs.AnswerMsgBox(forms::vbOK, prompt);
    EXPECT_TRUE(mdlCommon::ConfirmCloseUnnamedDrawing());
    ASSERT_EQ(dialogs.Messages().size(), 2u);
    EXPECT_EQ(dialogs.Messages()[0].m_Title, u"確認メッセージ");
    EXPECT_EQ(dialogs.Messages()[0].m_Style, forms::vbExclamation | forms::vbOKCancel);

    // A named drawing is saved by its own commands: no question.
    mdlGlobal::g_sDrawingName = u"PLAN1";
    EXPECT_TRUE(mdlCommon::ConfirmCloseUnnamedDrawing());
    // Without a drawing control to ask, nothing is discarded on a guess.
    mdlGlobal::g_sDrawingName.clear();
    SetCurrentDocument(nullptr);
    EXPECT_FALSE(mdlCommon::ConfirmCloseUnnamedDrawing());
    EXPECT_EQ(dialogs.Messages().size(), 2u);
}

TEST(IsNotPrinting, FollowsThePrintingFlag) {
    mdlGlobal::g_bPrinting = true;
    EXPECT_FALSE(mdlCommon::IsNotPrinting());
    mdlGlobal::g_bPrinting = false;
    EXPECT_TRUE(mdlCommon::IsNotPrinting());
}

// ---- The rotated base drawing ----

TEST_F(FileGuardsTest, RotationTestIgnoresTheResetAngle) {
    const struct {
        double angle;
        bool rotated;
    } cases[] = {{0.0, false},    {0.00001, false}, {-0.00001, false},
                 {0.00002, true}, {30.0, true},     {359.9, true}};
    for (const auto& c : cases) {
        View().SetUserAreaDouble(704, c.angle);
        EXPECT_EQ(mdlCommon::IsBaseDrawingRotated(View()), c.rotated) << c.angle;
        EXPECT_EQ(mdlCommon::IsBaseDrawingRotated(m_harness.View().Document()), c.rotated)
            << c.angle;
    }
}

TEST(UnrotatedTemporaryPath, ComesFromTheFileNamesExtensionOnly) {
    const struct {
        const char16_t* path;
        const char16_t* temporary;
    } cases[] = {
        {u"/home/u/QDX/PLAN1.QDX", u"/home/u/QDX/PLAN1.QDY"},
        {u"/home/u/PLAN1.qdx", u"/home/u/PLAN1.QDY"},
        {u"/home/u/QDX/PLAN1", u"/home/u/QDX/PLAN1.QDY"},
        {u"/home/u/a.QDX/PLAN1", u"/home/u/a.QDX/PLAN1.QDY"},
        {u"/home/u/PLAN1.QDY", u"/home/u/PLAN1.QDY.QDY"},
        {u"C:\\QDX\\PLAN1.QDX", u"C:\\QDX\\PLAN1.QDY"},
        {u"PLAN.QDXQDX", u"PLAN.QDXQDX.QDY"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdlCommon::UnrotatedTemporaryPath(c.path), c.temporary)
            << cp932::Utf8FromWide(c.path);
    }
}

// The first live element of a type (2 line, 3 circle); 0 when there is none. A move gives the
// moved elements new numbers, so the tests find them by type.
std::int32_t FirstOfType(VelmoraAccess& access, std::int16_t type) {
    for (std::int32_t number : access.LiveElementNumbers()) {
        if (access.GetElementType(number) == type) {
            return number;
        }
    }
    return 0;
}

// A line and a circle turned by -30 degrees about (100, 50), as the rotate command leaves a
// drawing, with the angle and centre in the settings area.
struct RotatedDrawing {
    static constexpr double kAngle = 30.0;
    static constexpr double kCx = 100.0;
    static constexpr double kCy = 50.0;

    explicit RotatedDrawing(takeofftest::CommandHarness& h) {
        const std::int32_t numbers[] = {h.AddLine(10.0, 20.0, 250.0, 20.0),
                                        h.AddCircle(300.0, 150.0, 25.0)};
        h.Control().EditMove(2, numbers, kCx, kCy, -kAngle, 1.0, automation::False, kCx, kCy);
        h.Control().SetUserAreaDouble(704, kAngle);
        h.Control().SetUserAreaDouble(712, kCx);
        h.Control().SetUserAreaDouble(720, kCy);
    }
};

TEST_F(FileGuardsTest, RotatedDrawingIsSavedUnrotatedWhateverItsPath) {
    RotatedDrawing rotated(m_harness);
    double rx1 = 0, ry1 = 0, rx2 = 0, ry2 = 0;
    const std::int32_t viewLine = FirstOfType(m_harness.Velmora(), 2);
    m_harness.Velmora().GetLineData(viewLine, rx1, ry1, rx2, ry2);
    ASSERT_GT(std::fabs(ry2 - ry1), 1.0) << "the fixture is not rotated";

    fs::create_directories(m_folder / "QDX");
    for (const char* name : {"QDX/PLAN1.QDX", "QDX/PLAN1", "QDX/PLAN1.qdx"}) {
        SCOPED_TRACE(name);
        const fs::path path = m_folder / name;
        WriteFile(path, "previous version");
        if (std::string(name) == "QDX/PLAN1") {
            // The same through the document views of the two controls.
            VelmoraDocumentControl spare(m_harness.View().VMTmpAccess());
            ASSERT_TRUE(
                mdlCommon::SaveUnrotatedDrawing(Wide(path), m_harness.View().Document(), spare));
        } else {
            ASSERT_TRUE(mdlCommon::SaveUnrotatedDrawing(Wide(path), View(), Spare()));
        }
        EXPECT_TRUE(fs::exists(path));
        EXPECT_FALSE(
            fs::exists(cp932::Utf8FromWide(mdlCommon::UnrotatedTemporaryPath(Wide(path)))));

        // Reloaded, the drawing lies as it was before the rotation.
        CVelmoraCtrl& check = m_harness.View().VMTmp();
        check.Clear();
        ASSERT_NE(check.LoadFile(QString::fromStdString(path.string())), automation::False);
        VelmoraAccess& access = m_harness.View().VMTmpAccess();
        EXPECT_EQ(access.LiveElementNumbers().size(), 2u);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(access.GetLineData(FirstOfType(access, 2), x1, y1, x2, y2));
        EXPECT_NEAR(x1, 10.0, 1e-9);
        EXPECT_NEAR(y1, 20.0, 1e-9);
        EXPECT_NEAR(x2, 250.0, 1e-9);
        EXPECT_NEAR(y2, 20.0, 1e-9);
        double cx = 0, cy = 0, r = 0;
        ASSERT_TRUE(access.GetCircleData(FirstOfType(access, 3), cx, cy, r));
        EXPECT_NEAR(cx, 300.0, 1e-9);
        EXPECT_NEAR(cy, 150.0, 1e-9);
        EXPECT_NEAR(r, 25.0, 1e-9);
        EXPECT_EQ(check.GetUserAreaDouble(704), 0.0);
    }
    // The view keeps showing the rotated drawing.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_harness.Velmora().GetLineData(viewLine, x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(y1, ry1);
    EXPECT_DOUBLE_EQ(y2, ry2);
    EXPECT_EQ(View().GetUserAreaDouble(704), RotatedDrawing::kAngle);
}

TEST_F(FileGuardsTest, UnrotatedSaveWritesNothingWhenItCannot) {
    const fs::path path = m_folder / "PLAN1.QDX";
    // Not rotated: nothing to do.
    m_harness.AddLine(0, 0, 10, 0);
    EXPECT_FALSE(mdlCommon::SaveUnrotatedDrawing(Wide(path), View(), Spare()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(m_folder / "PLAN1.QDY"));

    // The temporary save fails: the drawing file stays as it was.
    RotatedDrawing rotated(m_harness);
    WriteFile(path, "previous version");
    fs::create_directories(m_folder / "PLAN1.QDY");
    EXPECT_FALSE(mdlCommon::SaveUnrotatedDrawing(Wide(path), View(), Spare()));
    EXPECT_EQ(ReadFile(path), "previous version");
    EXPECT_TRUE(fs::is_directory(m_folder / "PLAN1.QDY"));
}

// ---- The whole save ----

TEST_F(FileGuardsTest, SaveBacksUpWritesAndKeepsTheFileLocked) {
    SetBackUp(u"1");
    mdlGlobal::g_sDataFolder = Wide(m_folder);
    mdlGlobal::g_sDrawingName = u"PLAN1";
    const fs::path path = m_folder / "PLAN1.QDX";
    WriteFile(path, "previous version");
    ASSERT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(path)));

    RotatedDrawing rotated(m_harness);
    std::u16string error;
    ASSERT_TRUE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    EXPECT_EQ(ReadFile(m_folder / "PLAN1.QDZ"), "previous version");
    EXPECT_NE(ReadFile(path), "previous version");
    EXPECT_TRUE(g_bFileLocked);
    EXPECT_FALSE(OtherProcessCanLock(path)); // the new file is the locked one
    EXPECT_FALSE(fs::exists(m_folder / "PLAN1.QDY"));

    // Unrotated drawings go through the view's own save.
    View().SetUserAreaDouble(704, 0.00001);
    const std::string before = ReadFile(path);
    ASSERT_TRUE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    EXPECT_EQ(ReadFile(m_folder / "PLAN1.QDZ"), before);
    EXPECT_FALSE(OtherProcessCanLock(path));
}

TEST_F(FileGuardsTest, FailedBackupStopsTheSaveAndRetakesTheLock) {
    SetBackUp(u"1");
    mdlGlobal::g_sDataFolder = Wide(m_folder / "missing");
    mdlGlobal::g_sDrawingName = u"PLAN1";
    const fs::path path = m_folder / "PLAN1.QDX";
    WriteFile(path, "previous version");
    ASSERT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(path)));
    m_harness.AddLine(0, 0, 10, 0);

    std::u16string error;
    EXPECT_FALSE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(path), "previous version");
    EXPECT_TRUE(g_bFileLocked);
    EXPECT_FALSE(OtherProcessCanLock(path));
}

// A save the system refuses names the system's reason after the file.
TEST_F(FileGuardsTest, FailedSaveNamesTheSystemsReason) {
    SetBackUp(u"0");
    m_harness.AddLine(0, 0, 10, 0);
    const fs::path path = m_folder / "missing" / "PLAN1.QDX";
    std::u16string error;
    EXPECT_FALSE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    const std::u16string head = u"図面ファイルを書き込めません。\r\n" + Wide(path) + u"\r\n";
    ASSERT_EQ(error.substr(0, head.size()), head);
    EXPECT_NE(error.find(QString::fromLocal8Bit(std::strerror(ENOENT)).toStdU16String()),
              std::u16string::npos);
}

// ---- One drawing, one writer ----

// Writes `bytes` over the drawing as another program's save does: a new file renamed into
// place.
void ReplaceAsAnotherSave(const fs::path& path, const std::string& bytes) {
    const fs::path theirs = path.parent_path() / ".theirs";
    WriteFile(theirs, bytes);
    fs::rename(theirs, path);
}

TEST_F(FileGuardsTest, SaveNeverWritesAFileAnotherCopyHoldsOrReplaced) {
    SetBackUp(u"1");
    mdlGlobal::g_sDataFolder = Wide(m_folder);
    mdlGlobal::g_sDrawingName = u"PLAN1";
    m_harness.AddLine(0, 0, 10, 0);
    const fs::path path = m_folder / "PLAN1.QDX";
    WriteFile(path, "ours");
    ASSERT_TRUE(mdlDevelopTools::LockDrawingFile(Wide(path)));
    std::u16string error;

    // Another program saved over the file and holds it now; then it lets go. The file is its
    // work either way: no save, no backup of it, and the lock stays where it was.
    ReplaceAsAnotherSave(path, "theirs");
    {
        LockingProcess other(path);
        EXPECT_FALSE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
        EXPECT_NE(error.find(u"書き換えられている"), std::u16string::npos);
    }
    EXPECT_FALSE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    EXPECT_EQ(ReadFile(path), "theirs");
    EXPECT_FALSE(fs::exists(m_folder / "PLAN1.QDZ"));
    EXPECT_TRUE(g_bFileLocked);
    EXPECT_FALSE(mdlDevelopTools::HoldsDrawingLock(Wide(path)));

    // Without a lock of its own on a file another copy holds: refused the same.
    mdlDevelopTools::UnlockDrawingFile();
    {
        LockingProcess other(path);
        EXPECT_FALSE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
        EXPECT_NE(error.find(u"他の人が編集中の図面のため、保存できません"), std::u16string::npos);
        EXPECT_EQ(ReadFile(path), "theirs");
        EXPECT_FALSE(g_bFileLocked);
    }

    // A free file this copy never had locked (a save-as onto it), and a new one: written, and
    // locked from then on.
    for (const char* name : {"PLAN1.QDX", "PLAN2.QDX"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(mdlCommon::SaveDrawingFile(Wide(m_folder / name), View(), Spare(), &error));
        EXPECT_NE(ReadFile(m_folder / name), "theirs");
        EXPECT_TRUE(mdlDevelopTools::HoldsDrawingLock(Wide(m_folder / name)));
        EXPECT_FALSE(OtherProcessCanLock(m_folder / name));
    }
}

// The open's check takes the file's lock at once, so that no one can take it between the
// check and the load; a file another copy holds is refused with the program's warning.
TEST_F(FileGuardsTest, OpenCheckTakesTheLockOrRefusesAFileAnotherCopyHolds) {
    const fs::path path = m_folder / "PLAN1.QDX";
    WriteFile(path, "drawing");
    {
        LockingProcess other(path);
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK,
                                         u"他の人が編集中の図面のため、開くことができません");
        EXPECT_FALSE(mdlDevelopTools::ClaimDrawingFileForOpen(Wide(path)));
        EXPECT_FALSE(g_bFileLocked);
    }
    EXPECT_TRUE(mdlDevelopTools::ClaimDrawingFileForOpen(Wide(path)));
    EXPECT_TRUE(mdlDevelopTools::HoldsDrawingLock(Wide(path)));
    EXPECT_FALSE(OtherProcessCanLock(path));
    // Asked again for the file it holds (the drawing open now): kept, never let go.
    const int handle = mdlDevelopTools::g_nLockFileNo;
    EXPECT_TRUE(mdlDevelopTools::ClaimDrawingFileForOpen(Wide(path)));
    EXPECT_EQ(mdlDevelopTools::g_nLockFileNo, handle);
    EXPECT_EQ(m_harness.Dialogs().PendingAnswers(), 0u);
}

// A save killed while it wrote leaves its temporary files; the next open or save of the
// drawing removes them: only names of exactly the program's pattern for that drawing, only
// regular files, and only while this copy holds the drawing's lock (a save in progress in
// another copy holds it and writes such a file).
TEST_F(FileGuardsTest, LeftoverTemporaryFilesOfTheDrawingGoOnlyUnderItsLock) {
    const fs::path path = m_folder / "図面1.QDX";
    WriteFile(path, "drawing");
    const std::vector<std::string> leftovers = {
        ".図面1.QDX.a1B2c3", ".図面1.QDY.Zz9900", "図面1.QDY", ".図面1.QDZ.abcdef",
        ".RLMData図面1.dat.ABC123"};
    const std::vector<std::string> others = {
        ".図面1.QDX.a1B2c",  ".図面1.QDX.a1B2c3d", ".図面1.QDX.a1_2c3",
        ".図面2.QDX.a1B2c3", "図面1.QDX.a1B2c3",   ".図面1.qdx.a1B2c3",
        "図面1.QDZ",         "RLMData図面1.dat",   ".図面1.QDX.~new",
        "図面1.QDX.~old",    "RLMMst.DAT",         ".図面1.QDX"};
    const auto plant = [&] {
        for (const auto& name : leftovers) {
            WriteFile(m_folder / name, "partial");
        }
        for (const auto& name : others) {
            WriteFile(m_folder / name, "keep");
        }
        std::error_code ignored;
        fs::create_directory(m_folder / ".図面1.QDX.dir123", ignored);
        fs::create_symlink(m_folder / "RLMMst.DAT", m_folder / ".図面1.QDX.link12", ignored);
    };
    const auto present = [&](const std::vector<std::string>& names) {
        int count = 0;
        for (const auto& name : names) {
            count += fs::exists(fs::symlink_status(m_folder / name)) ? 1 : 0;
        }
        return count;
    };
    const int leftoverCount = static_cast<int>(leftovers.size());
    const int otherCount = static_cast<int>(others.size());
    plant();

    // No lock of its own, or another copy saving now: nothing goes.
    EXPECT_TRUE(mdlCommon::RemoveLeftoverFiles(Wide(path)).empty());
    {
        LockingProcess saving(path);
        m_harness.Dialogs().AnswerMsgBox(forms::vbOK);
        EXPECT_FALSE(mdlDevelopTools::ClaimDrawingFileForOpen(Wide(path)));
        EXPECT_EQ(present(leftovers), leftoverCount);
    }

    // The open removes them, and so does the save.
    EXPECT_TRUE(mdlDevelopTools::ClaimDrawingFileForOpen(Wide(path)));
    EXPECT_EQ(present(leftovers), 0);
    EXPECT_EQ(present(others), otherCount);
    EXPECT_TRUE(fs::is_directory(m_folder / ".図面1.QDX.dir123"));
    EXPECT_TRUE(fs::is_symlink(m_folder / ".図面1.QDX.link12"));
    EXPECT_EQ(ReadFile(m_folder / "RLMMst.DAT"), "keep");

    plant();
    SetBackUp(u"0");
    std::u16string error;
    ASSERT_TRUE(mdlCommon::SaveDrawingFile(Wide(path), View(), Spare(), &error));
    EXPECT_EQ(present(leftovers), 0);
    EXPECT_EQ(present(others), otherCount);
    EXPECT_EQ(m_harness.Dialogs().PendingAnswers(), 0u);
}

} // namespace
