// The start-up open of the command-line drawing: naming, caption, ZUMEN01.DAT, draw area,
// rotation menus, the file lock, the failure paths, the mark parts and the undo history.
#include "harness/CommandHarness.h"
#include "harness/ProcessLocks.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Gives each test its own folder tree, with a program folder and one site folder, and sets the
// globals to marker values. The open under test reads its arguments and callbacks from the
// installed StartupHost, so a test calls Install before OpenCommandLineDrawing.
class StartupDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running side by side, the counter separates tests
        // within one. A folder left by an earlier process with the same id is removed below.
        static std::atomic<int> counter{0};
        m_root = fs::temp_directory_path() / ("tolvane-startup-" + std::to_string(::getpid()) +
                                              "-" + std::to_string(counter++));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "program");
        fs::create_directories(m_root / "DATA" / "SITE1");
        SetProgramFolder(m_root / "program");
        // "OLD", "BEFORE", true and "unset" are markers: a test can tell a value the open wrote
        // from one it never reached.
        mdlGlobal::g_sDrawingName = u"OLD";
        mdlGlobal::g_sDataFolder.clear();
        mdlGlobal::g_sDrawingFolder.clear();
        mdlGlobal::g_sConstructionName = u"BEFORE";
        mdlGlobal::g_bNeedScaleCorrection = true;
        m_caption = u"unset";
        m_rotatedCalls.clear();
    }

    void TearDown() override {
        // The lock is held in globals, so it would otherwise carry over into the next test.
        mdlDevelopTools::UnlockDrawingFile();
        // The installed callbacks capture this fixture, so they must be dropped before it is
        // destroyed.
        mdlCommon::SetStartupHost({});
        SetProgramFolder({});
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // Has no trailing separator. Tests add one where they need it, because it decides which folder
    // becomes the construction name.
    std::string Site() const { return (m_root / "DATA" / "SITE1").string(); }

    // The program's arguments, as the system hands them over.
    void Install(const std::vector<std::string>& arguments) {
        mdlCommon::StartupHost host;
        for (const std::string& argument : arguments) {
            host.Arguments.push_back(cp932::WideFromUtf8(argument));
        }
        host.SetCaption = [this](const std::u16string& caption) { m_caption = caption; };
        // Every call is kept, so a test can check how often the menus were set as well as the
        // value.
        host.SetRotationMenus = [this](bool rotated) { m_rotatedCalls.push_back(rotated); };
        mdlCommon::SetStartupHost(std::move(host));
    }

    // Saves the harness drawing (one line, the given scale and rotation) under `name` in the
    // site folder, then clears the control so that only the open can bring it back.
    void SaveDrawing(const std::string& name, double scale = 1.0, double rotation = 0.0) {
        // Starts from an empty control, so the saved file holds exactly one line even when a test
        // calls this in a loop.
        m_harness.Control().Clear();
        m_harness.AddLine(0, 0, 100, 0);
        UserAreaBytes area;
        area.SetDouble(DrawingSettingsArea::Scale.Position, scale);
        area.SetDouble(DrawingSettingsArea::RotationAngle.Position, rotation);
        // Deliberately differs from the file name: the open must replace it with the name taken
        // from the command line.
        area.SetStr(DrawingSettingsArea::DrawingName.Position, u"STORED");
        m_harness.View().Document().WriteDrawingArea(area);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(m_harness.Control().SaveFile(Q(Site() + "/" + name)), 0);
        m_harness.Control().Clear();
    }

    std::string Zumen() const {
        // Reads the raw bytes, so line ends and encoding are compared as written. A missing file
        // gives an empty string.
        std::ifstream in(m_root / "program" / "ZUMEN01.DAT", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    UserAreaBytes Area() { return m_harness.View().Document().ReadDrawingArea(); }

    takeofftest::CommandHarness m_harness;
    fs::path m_root;
    std::u16string m_caption;
    std::vector<bool> m_rotatedCalls;
};

TEST_F(StartupDrawingTest, OpensNamesAndRecordsTheDrawingForEachCommandLineForm) {
    struct Case {
        std::string saved;    // file written in DATA/SITE1
        std::string folder;   // first word, relative to the root
        std::string fileName; // second word
        std::string caption;  // after "Tolvane : "
        std::u16string name;  // drawing name
        std::u16string construction;
    };
    // The construction name is the piece between the last two separators: "DATA/SITE1/" gives
    // SITE1, while "DATA/SITE1" gives DATA. The drawing name loses its extension in either case,
    // and "A.QDX.QDX" loses both. A name given without an extension gains ".QDX" in the caption
    // only; the file on disk is still "PLAN1".
    const Case cases[] = {
        {"PLAN1.QDX", "DATA/SITE1/", "PLAN1.QDX", "PLAN1.QDX", u"PLAN1", u"SITE1"},
        {"plan1.qdx", "DATA/SITE1", "plan1.qdx", "plan1.qdx", u"plan1", u"DATA"},
        {"PLAN1", "DATA/SITE1/", "PLAN1", "PLAN1.QDX", u"PLAN1", u"SITE1"},
        {"A.QDX.QDX", "DATA/SITE1/", "A.QDX.QDX", "A.QDX.QDX", u"A", u"SITE1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        SaveDrawing(c.saved);
        const std::string folder = m_root.string() + "/" + c.folder;
        // The third word shows that extra arguments have no effect.
        Install({folder, c.fileName, "ignored"});

        EXPECT_TRUE(mdlCommon::OpenCommandLineDrawing());
        EXPECT_EQ(m_caption, u"Tolvane : " + cp932::WideFromUtf8(c.caption));
        EXPECT_EQ(mdlGlobal::g_sDrawingName, c.name);
        EXPECT_EQ(mdlGlobal::g_sConstructionName, c.construction);
        EXPECT_EQ(mdlGlobal::g_sDataFolder, cp932::WideFromUtf8(folder));
        // Both spellings of the folder end up here without a trailing separator, while the data
        // folder keeps the text exactly as given.
        EXPECT_EQ(mdlGlobal::g_sDrawingFolder, cp932::WideFromUtf8(Site()));
        EXPECT_EQ(ReadStr(Area(), DrawingSettingsArea::DrawingName), c.name);
        EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
        EXPECT_EQ(m_harness.LiveElementCount(), 1);
        EXPECT_EQ(Zumen(), cp932::Utf8FromWide(c.construction) + "\r\n" +
                               cp932::Utf8FromWide(c.name) + "\r\n");
        mdlDevelopTools::UnlockDrawingFile();
        // Without this, PLAN1.QDX from the first case would still be there when the third case
        // asks for plain "PLAN1".
        fs::remove(Site() + "/" + c.saved);
    }
}

// Whether a separate process can take an exclusive lock of either kind on the file now.
bool LockableFromAnotherProcess(const std::string& path) {
    // The child opens the file anew and so gets its own open file description, against which the
    // parent's locks conflict. It leaves through _exit so that it runs none of the test program's
    // exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDWR);
        if (fd < 0) {
            ::_exit(2);
        }
        // Zero start and length cover the whole file, and an open file description lock requires
        // l_pid to be zero.
        struct flock ofd {};
        ofd.l_type = F_WRLCK;
        ofd.l_whence = SEEK_SET;
        // Both requests return at once instead of waiting, and whatever was taken is released when
        // the child exits.
        const bool locked =
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_OFD_SETLK, &ofd) == 0;
        ::_exit(locked ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only exit code 0 counts as lockable: a file that cannot be opened (2) or a child ended by a
    // signal gives false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StartupDrawingTest, OpenedDrawingIsLockedAgainstOtherProcesses) {
    SaveDrawing("PLAN1.QDX");
    const std::string path = Site() + "/PLAN1.QDX";
    // The file must be free beforehand, or the refusal after the open would prove nothing.
    ASSERT_TRUE(LockableFromAnotherProcess(path));
    Install({Site() + "/", "PLAN1.QDX"});
    ASSERT_TRUE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_FALSE(LockableFromAnotherProcess(path));
    mdlDevelopTools::UnlockDrawingFile();
    EXPECT_TRUE(LockableFromAnotherProcess(path));
}

// A second copy of the program (its own program folder, so the instance lock lets it start)
// given the drawing another copy has open: the warning, and the drawing stays with the other.
TEST_F(StartupDrawingTest, ADrawingAnotherCopyHoldsIsNotOpened) {
    SaveDrawing("PLAN1.QDX");
    const fs::path path = fs::path(Site()) / "PLAN1.QDX";
    harness::LockingProcess copyA(path);
    // SetUp does not reset this global, so it is emptied here to make the check after the refused
    // open meaningful.
    mdlGlobal::g_sDrawingFile.clear();
    Install({Site() + "/", "PLAN1.QDX"});
    m_harness.Dialogs().AnswerMsgBox(forms::vbOK,
                                     u"他の人が編集中の図面のため、開くことができません");
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(m_harness.LiveElementCount(), 0);
    EXPECT_TRUE(mdlGlobal::g_sDrawingFile.empty());
    EXPECT_FALSE(mdlDevelopTools::g_bFileLocked);
    // The queued answer was used up, so the warning really was shown.
    EXPECT_EQ(m_harness.Dialogs().PendingAnswers(), 0u);
}

// The arguments are taken as given: a blank inside a name is part of it.
TEST_F(StartupDrawingTest, NamesWithBlanksOpen) {
    SaveDrawing("PLAN 2.QDX");
    Install({Site() + "/", "PLAN 2.QDX"});
    ASSERT_TRUE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"PLAN 2");
    EXPECT_EQ(m_caption, u"Tolvane : PLAN 2.QDX");
    mdlDevelopTools::UnlockDrawingFile();
}

TEST_F(StartupDrawingTest, BackslashFolderJoinsWithBackslash) {
    // The data folder of a stored command line may use backslashes: the path keeps them.
    Install({"C:\\DATA\\SITE1\\", "PLAN1.QDX"});
    // The names are taken from the folder argument before the file is looked for, so they are set
    // although the open fails.
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing()); // no such file here
    EXPECT_EQ(mdlGlobal::g_sConstructionName, u"SITE1");
    EXPECT_EQ(mdlGlobal::g_sDataFolder, u"C:\\DATA\\SITE1\\");
    EXPECT_EQ(mdlGlobal::g_sDrawingFolder, u"C:\\DATA\\SITE1");
}

// The three command lines get further each time, and the order matters: the last one changes the
// construction name, so the checks for "BEFORE" have to come first.
TEST_F(StartupDrawingTest, IncompleteCommandLineStopsAtTheMissingPiece) {
    Install({});
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(mdlGlobal::g_sConstructionName, u"BEFORE");

    // A folder without any separator is stored as the data folder but yields no construction name.
    Install({"nofolder", "PLAN1.QDX"});
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(mdlGlobal::g_sDataFolder, u"nofolder");
    EXPECT_EQ(mdlGlobal::g_sConstructionName, u"BEFORE");

    Install({Site() + "/"});
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(mdlGlobal::g_sConstructionName, u"SITE1");
    // Nothing else happened: no caption, no current-drawing file, the name kept.
    EXPECT_EQ(m_caption, u"unset");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"OLD");
    EXPECT_TRUE(mdlGlobal::g_bNeedScaleCorrection);
    EXPECT_FALSE(fs::exists(m_root / "program" / "ZUMEN01.DAT"));
}

TEST_F(StartupDrawingTest, MissingDrawingStillFinishesTheStartUp) {
    // This line is there to be lost: the count of 0 below shows that a failed open still empties
    // the control.
    m_harness.AddLine(0, 0, 10, 10);
    Install({Site() + "/", "NOFILE.QDX"});
    EXPECT_FALSE(mdlCommon::OpenCommandLineDrawing());
    EXPECT_EQ(m_caption, u"Tolvane");
    EXPECT_EQ(mdlGlobal::g_sDrawingName, u"");
    EXPECT_TRUE(m_rotatedCalls.empty());
    EXPECT_EQ(m_harness.LiveElementCount(), 0);
    EXPECT_EQ(mdlGlobal::g_sDrawingFolder, cp932::WideFromUtf8(Site()));
    EXPECT_FALSE(mdlGlobal::g_bNeedScaleCorrection);
    // The second line is empty because the drawing name was cleared.
    EXPECT_EQ(Zumen(), "SITE1\r\n\r\n");
    double x1, y1, x2, y2, scale;
    m_harness.Control().GetDrawArea(x1, y1, x2, y2, scale);
    EXPECT_DOUBLE_EQ(x2, 400.0);
    EXPECT_DOUBLE_EQ(y2, 280.0);
    EXPECT_DOUBLE_EQ(scale, 1.0);
}

TEST_F(StartupDrawingTest, DrawAreaFollowsTheScaleAndRotationSetsTheMenus) {
    struct Case {
        double scale;
        double rotation;
        double width;
        bool rotated;
    };
    // The width is 400 times the scale, and a scale of 0 counts as 1. For 0.5 the area is 200 wide
    // and 140 high, shown at 400 / 200 = 2. A rotation of 0.00001 still counts as unrotated.
    const Case cases[] = {
        {0.0, 0.0, 400.0, false}, {2.0, 0.00001, 800.0, false}, {0.5, 30.0, 200.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        SaveDrawing("PLAN1.QDX", c.scale, c.rotation);
        Install({Site() + "/", "PLAN1.QDX"});
        // The comparison below expects exactly one call per open, so calls from the previous case
        // must go.
        m_rotatedCalls.clear();
        ASSERT_TRUE(mdlCommon::OpenCommandLineDrawing());
        double x1, y1, x2, y2, scale;
        m_harness.Control().GetDrawArea(x1, y1, x2, y2, scale);
        EXPECT_DOUBLE_EQ(x1, 0.0);
        EXPECT_DOUBLE_EQ(x2, c.width);
        EXPECT_DOUBLE_EQ(y2, c.width * 0.7);
        EXPECT_DOUBLE_EQ(scale, 400.0 / c.width);
        EXPECT_EQ(m_rotatedCalls, std::vector<bool>{c.rotated});
        mdlDevelopTools::UnlockDrawingFile();
    }
}

TEST_F(StartupDrawingTest, LongFileNameNeverRunsIntoTheStoreyHeight) {
    const std::string name(60, 'N');
    SaveDrawing(name + ".QDX");
    Install({Site() + "/", name + ".QDX"});
    ASSERT_TRUE(mdlCommon::OpenCommandLineDrawing());
    // Of the 60 letters the settings area keeps 39, while the global name keeps them all. A storey
    // height of 0.0 shows that no part of the name landed there.
    EXPECT_EQ(ReadStr(Area(), DrawingSettingsArea::DrawingName),
              cp932::WideFromUtf8(name.substr(0, 39)));
    EXPECT_EQ(ReadDouble(Area(), DrawingSettingsArea::StoreyHeight), 0.0);
    EXPECT_EQ(mdlGlobal::g_sDrawingName, cp932::WideFromUtf8(name));
}

TEST_F(StartupDrawingTest, MarkPartsLoadFromTheProgramFolderAndMissingOnesArePassedOver) {
    CVelmoraCtrl& control = m_harness.Control();
    const std::int32_t line = m_harness.AddLine(0, 0, 10, 0);
    const double base[] = {0.0};
    ASSERT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CIRCLE")), 0);
    ASSERT_NE(control.SavePartFile(QStringLiteral("CIRCLE"),
                                   Q((m_root / "program" / "CIRCLE.PRT").string())),
              0);
    control.Clear();
    // Clearing the control also dropped the part definition, so a later success can only come from
    // the file.
    ASSERT_EQ(control.AddPart(QStringLiteral("CIRCLE"), 0, 0, 0, 0, 1, 0), 0);

    mdlCommon::LoadPartMarkFiles();
    EXPECT_NE(control.AddPart(QStringLiteral("CIRCLE"), 0, 0, 0, 0, 1, 0), 0);
    // No file for this part was saved in the program folder; loading goes on without it and the
    // part stays undefined.
    EXPECT_EQ(control.AddPart(QStringLiteral("DIAMOND"), 0, 0, 0, 0, 1, 0), 0);
}

TEST_F(StartupDrawingTest, ResetUndoHistoryKeepsTheUndoDepthAndForgetsTheSteps) {
    CVelmoraCtrl& control = m_harness.Control();
    control.SetUndoCount(50);
    control.BeginCmd();
    m_harness.AddLine(0, 0, 10, 0);
    control.BeginCmd();
    m_harness.AddLine(0, 0, 0, 10);
    // Undoing one of the two steps leaves something on both the undo and the redo side for the
    // reset to forget.
    ASSERT_NE(control.Undo(), 0);
    ASSERT_NE(control.IsCanRedo(), 0);

    mdlCommon::ResetUndoHistory(m_harness.View());
    EXPECT_EQ(control.GetUndoCount(), 50);
    EXPECT_EQ(control.IsCanUndo(), 0);
    EXPECT_EQ(control.IsCanRedo(), 0);
    // Only the history goes: the line that was not undone stays in the drawing.
    EXPECT_EQ(m_harness.LiveElementCount(), 1);
}

TEST_F(StartupDrawingTest, CurrentDrawingFileIsCp932AndUnwritableFolderIsReported) {
    mdlGlobal::g_sConstructionName = u"工事Ａ";
    UserAreaBytes area;
    // The file takes the drawing name from the settings area, not from the global, which still
    // holds "OLD". The full-width characters make CP932 bytes differ from UTF-8.
    area.SetStr(DrawingSettingsArea::DrawingName.Position, u"図面１");
    m_harness.View().Document().WriteDrawingArea(area);
    ASSERT_TRUE(mdlCommon::WriteCurrentDrawingFile());
    EXPECT_EQ(Zumen(), cp932::FromWide(u"工事Ａ\r\n図面１\r\n"));

    // Neither folder level exists, so the file cannot be created.
    SetProgramFolder(m_root / "missing" / "folder");
    EXPECT_FALSE(mdlCommon::WriteCurrentDrawingFile());
}

} // namespace
