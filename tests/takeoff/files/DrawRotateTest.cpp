// Base-drawing rotation and its reset through the view: the picked line becomes horizontal,
// the angle and centre are recorded, the reset turns the drawing back exactly enough and marks
// it unrotated, and a save of the rotated drawing writes it unturned.
#include "harness/CommandHarness.h"

#include "document/DrawingSettingsArea.h"
#include "document/ProgramFolder.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr char16_t kRotateWarning[] = u"下図回転後、UNDO情報がクリアされますが、よろしいですか?";
constexpr char16_t kResetWarning[] = u"下図回転解除後、UNDO情報がクリアされますが、よろしいですか?";
// Positions of three doubles in the drawing's user area, 8 bytes apart (704, 712, 720): the
// recorded angle in degrees, then the centre's x and y.
constexpr std::int32_t kAngle = 704;
constexpr std::int32_t kCentreX = 712;
constexpr std::int32_t kCentreY = 720;

struct Line {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

class DrawRotateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so it counts on across the tests of one process; with the process id it gives
        // each test its own folder, also when several test processes run at once (…-0, …-1).
        static std::atomic<int> counter{0};
        m_folder = fs::temp_directory_path() / ("tolvane-rotate-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(counter++));
        fs::create_directories(m_folder);
        // The catalogue every installed program folder holds.
        fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "RLMMst.DAT", m_folder / "RLMMst.DAT");
        SetProgramFolder(m_folder);
        mdlDevelopTools::CreateLayerTable();
    }
    void TearDown() override {
        // Runs after every test, whether or not it took a lock, because the lock is held outside
        // the fixture and would otherwise reach the next test.
        mdlDevelopTools::UnlockDrawingFile();
        SetProgramFolder({});
        // The error_code overload keeps a folder that cannot be deleted from throwing out of the
        // teardown.
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }

    CVelmoraCtrl& C() { return m_h.Control(); }

    // The live lines in element-number order.
    std::vector<Line> Lines(VelmoraAccess& v) {
        // Takes the access as a parameter so that the drawing in the view and a reopened copy are
        // read alike. Elements for which GetLineData returns false are left out, so index 0 is the
        // lowest-numbered line, not necessarily the first element.
        std::vector<Line> lines;
        for (std::int32_t n : v.LiveElementNumbers()) {
            Line l;
            if (v.GetLineData(n, l.x1, l.y1, l.x2, l.y2)) {
                lines.push_back(l);
            }
        }
        return lines;
    }

    void Rotate(double x1, double y1, double x2, double y2) {
        // The answer is queued before Start, since the command shows its warning at once, before
        // it asks for a point.
        m_h.Dialogs().AnswerMsgBox(forms::vbOK, kRotateWarning);
        m_h.Start(147);
        // The first point becomes the recorded centre; the second only gives the direction.
        m_h.Click(x1, y1);
        m_h.Click(x2, y2);
    }

    // Built with the fixture object, before SetUp sets the program folder, and destroyed only
    // after TearDown has run.
    takeofftest::CommandHarness m_h;
    fs::path m_folder;
};

TEST_F(DrawRotateTest, PickedLineBecomesHorizontalAndTheResetTurnsItBack) {
    m_h.AddLine(10, 0, 20, 5);
    m_h.AddLine(-3, 7, 4, -2);
    const std::vector<Line> before = Lines(m_h.Velmora());

    m_h.Dialogs().AnswerMsgBox(forms::vbOK, kRotateWarning);
    m_h.Start(147);
    EXPECT_EQ(m_h.Prompt(), u"水平にしたい線分の1点目を指定してください");
    m_h.Click(10, 0);
    EXPECT_EQ(m_h.Prompt(), u"水平にしたい線分の2点目を指定してください");
    // From (10, 0) to (0, 0) the direction is (-10, 0), which is 180 degrees. The second point
    // need not lie on a drawn line.
    m_h.Click(0, 0);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(kAngle), 180.0);
    EXPECT_EQ(C().GetUserAreaDouble(kCentreX), 10.0);
    EXPECT_EQ(C().GetUserAreaDouble(kCentreY), 0.0);
    const std::vector<Line> turned = Lines(m_h.Velmora());
    ASSERT_EQ(turned.size(), 2u);
    // A half turn about (10, 0) takes (x, y) to (20 - x, -y): the start (10, 0) stays and the end
    // (20, 5) goes to (0, -5).
    EXPECT_NEAR(turned[0].x1, 10.0, 1e-9);
    EXPECT_NEAR(turned[0].x2, 0.0, 1e-9);
    EXPECT_NEAR(turned[0].y2, -5.0, 1e-9);
    // Undo cannot take the turn back, though two lines were added before it; command 148 is the
    // way back.
    EXPECT_EQ(C().IsCanUndo(), automation::False);

    m_h.Dialogs().AnswerMsgBox(forms::vbOK, kResetWarning);
    m_h.Start(148);
    // The reset leaves a small marker angle, not 0, so code must ask IsBaseDrawingRotated instead
    // of comparing the angle with 0.
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(kAngle), 0.00001);
    EXPECT_FALSE(mdlCommon::IsBaseDrawingRotated(C()));
    const std::vector<Line> back = Lines(m_h.Velmora());
    ASSERT_EQ(back.size(), before.size());
    // Compared within a tolerance, because turning there and back in floating point need not
    // restore the last bits.
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_NEAR(back[i].x1, before[i].x1, 1e-9);
        EXPECT_NEAR(back[i].y1, before[i].y1, 1e-9);
        EXPECT_NEAR(back[i].x2, before[i].x2, 1e-9);
        EXPECT_NEAR(back[i].y2, before[i].y2, 1e-9);
    }
    // The reset waits for one input event, which only ends it.
    EXPECT_EQ(m_h.Depth(), 1);
    m_h.Click(50, 50);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(m_h.LiveElementCount(), 2);
}

TEST_F(DrawRotateTest, NoDirectionOrNoTurnKeepsWaitingForTheSecondPoint) {
    m_h.AddLine(0, 0, 10, 10);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK, kRotateWarning);
    m_h.Start(147);
    m_h.Click(0, 0);
    m_h.Click(10, 0); // already horizontal: theta 0
    m_h.Click(0, 0);  // the first point again: no direction
    EXPECT_EQ(m_h.Depth(), 1);
    // Neither refused click may record an angle, even for a moment between the picks.
    EXPECT_EQ(C().GetUserAreaDouble(kAngle), 0.0);
    // The angle is measured from the first click, still (0, 0), to (10, 10), which gives 45
    // degrees.
    m_h.Click(10, 10);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_DOUBLE_EQ(C().GetUserAreaDouble(kAngle), 45.0);
}

TEST_F(DrawRotateTest, DecliningTheWarningOrEndingEarlyChangesNothing) {
    m_h.AddLine(0, 0, 10, 10);
    m_h.Dialogs().AnswerMsgBox(forms::vbCancel, kRotateWarning);
    m_h.Start(147);
    EXPECT_EQ(m_h.Depth(), 0);

    // Both ways out are tried after the first point, when the command already holds a centre that
    // must not be recorded as a rotation.
    for (bool esc : {true, false}) {
        m_h.Dialogs().AnswerMsgBox(forms::vbOK, kRotateWarning);
        m_h.Start(147);
        m_h.Click(0, 0);
        if (esc) {
            m_h.Esc();
        } else {
            m_h.Enter(); // a key: event 3
        }
        EXPECT_EQ(m_h.Depth(), 0) << esc;
    }
    m_h.Dialogs().AnswerMsgBox(forms::vbCancel, kResetWarning);
    m_h.Start(148);
    EXPECT_EQ(m_h.Depth(), 0);
    const std::vector<Line> lines = Lines(m_h.Velmora());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].x2, 10.0);
    // Still 0 and not 0.00001: the declined reset must not write its marker either.
    EXPECT_EQ(C().GetUserAreaDouble(kAngle), 0.0);
}

// A reset of a drawing that is not rotated (or has no elements) only writes the marker: it
// neither turns the drawing by the marker angle nor moves the selection.
TEST_F(DrawRotateTest, ResetOfAnUnrotatedDrawingTurnsNothing) {
    m_h.AddLine(100, 0, 200, 0);
    // Sets by hand the state a finished reset leaves.
    C().SetUserAreaDouble(kAngle, 0.00001);
    m_h.Dialogs().AnswerMsgBox(forms::vbOK, kResetWarning);
    m_h.Start(148);
    m_h.Esc();
    const std::vector<Line> lines = Lines(m_h.Velmora());
    ASSERT_EQ(lines.size(), 1u);
    // Exact on purpose: a turn by the marker angle about the origin would lift (200, 0) by only
    // about 0.000035, which a loose tolerance could hide.
    EXPECT_EQ(lines[0].y2, 0.0);
    EXPECT_EQ(lines[0].x2, 200.0);
}

// Open, rotate, save and reopen: the file holds the drawing unturned with the recorded
// centre, while the view stays turned.
TEST_F(DrawRotateTest, SaveOfARotatedDrawingWritesItUnturned) {
    const fs::path file = m_folder / "PLAN1.QDX";
    const QString name = QString::fromStdString(file.string());
    m_h.AddLine(10, 0, 20, 5);
    // A setting unrelated to the rotation, read back at the end to show that the save carries the
    // rest of the user area along.
    C().SetUserAreaDouble(DrawingSettingsArea::Scale.Position, 100.0);
    ASSERT_NE(C().SaveFile(name), automation::False);
    C().Clear();
    ASSERT_NE(C().LoadFile(name), automation::False);
    Rotate(10, 0, 0, 0);
    ASSERT_TRUE(mdlCommon::IsBaseDrawingRotated(C()));

    std::u16string error;
    ASSERT_TRUE(mdlCommon::SaveDrawingFile(file.u16string(), C(), m_h.View().VMTmp(), &error))
        << QString::fromStdU16String(error).toStdString();
    // No PLAN1.QDY may be left beside the drawing once the save has succeeded.
    EXPECT_FALSE(fs::exists(m_folder / "PLAN1.QDY"));
    EXPECT_NEAR(Lines(m_h.Velmora()).front().x2, 0.0, 1e-9); // the view stays turned

    mdlDevelopTools::UnlockDrawingFile();
    // Reads the file into the second control, emptied first, so the turned drawing in the view
    // cannot stand in for what was written.
    CVelmoraCtrl& reopened = m_h.View().VMTmp();
    reopened.Clear();
    ASSERT_NE(reopened.LoadFile(name), automation::False);
    // The file gets a true 0 here, unlike the reset command, which writes the marker.
    EXPECT_EQ(reopened.GetUserAreaDouble(kAngle), 0.0);
    EXPECT_EQ(reopened.GetUserAreaDouble(kCentreX), 10.0);
    EXPECT_EQ(reopened.GetUserAreaDouble(kCentreY), 0.0);
    EXPECT_EQ(reopened.GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
    VelmoraAccess access(reopened);
    const std::vector<Line> lines = Lines(access);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 10.0, 1e-9);
    EXPECT_NEAR(lines[0].y1, 0.0, 1e-9);
    // The end is back at (20, 5); a file written as the view shows it would give (0, -5).
    EXPECT_NEAR(lines[0].x2, 20.0, 1e-9);
    EXPECT_NEAR(lines[0].y2, 5.0, 1e-9);
}

// The same through the program's own commands: open (93) -> rotate -> save (88) -> open again
// shows the file unturned, with the rotation values the unrotated save leaves (angle 0, the
// centre kept), and the drawing file locked.
TEST_F(DrawRotateTest, OpenRotateSaveReopenThroughTheFileCommands) {
    fs::copy_file(fs::path(VT_SOURCE_DIR) / "data" / "system.ini", m_folder / "system.ini");
    const fs::path file = m_folder / "PLAN1.QDX";
    m_h.AddLine(10, 0, 20, 5);
    C().SetUserAreaDouble(DrawingSettingsArea::Scale.Position, 100.0);
    ASSERT_NE(C().SaveFile(QString::fromStdString(file.string())), automation::False);
    C().Clear();
    // These names are globals that outlive the fixture, so the test sets them itself and does not
    // rely on what ran before.
    mdlGlobal::g_sDrawingName.clear();
    mdlGlobal::g_sDataFolder = m_folder.u16string();

    m_h.Dialogs().AnswerFileDialog({file.u16string()});
    m_h.Start(93);
    ASSERT_EQ(mdlGlobal::g_sDrawingName, u"PLAN1");
    Rotate(10, 0, 0, 0);
    ASSERT_DOUBLE_EQ(C().GetUserAreaDouble(kAngle), 180.0);
    m_h.Start(88);
    // The whole list is compared, so this also proves that neither the open nor the save showed a
    // message.
    EXPECT_EQ(m_h.Dialogs().MessageTexts(), std::vector<std::u16string>{kRotateWarning});
    EXPECT_NEAR(Lines(m_h.Velmora()).front().x2, 0.0, 1e-9); // the view stays turned

    // Goes on without saving, so what is loaded next is what command 88 wrote.
    m_h.Dialogs().AnswerForm("frmSaveCheck", [](forms::FormDriver& d) { d.Click("cmdNo"); });
    m_h.Dialogs().AnswerFileDialog({file.u16string()});
    m_h.Start(93);
    EXPECT_EQ(m_h.Depth(), 0);
    EXPECT_EQ(C().GetUserAreaDouble(kAngle), 0.0);
    EXPECT_EQ(C().GetUserAreaDouble(kCentreX), 10.0);
    EXPECT_EQ(C().GetUserAreaDouble(kCentreY), 0.0);
    EXPECT_EQ(C().GetUserAreaDouble(DrawingSettingsArea::Scale.Position), 100.0);
    const std::vector<Line> lines = Lines(m_h.Velmora());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].x1, 10.0, 1e-9);
    EXPECT_NEAR(lines[0].y1, 0.0, 1e-9);
    EXPECT_NEAR(lines[0].x2, 20.0, 1e-9);
    EXPECT_NEAR(lines[0].y2, 5.0, 1e-9);
    // This lock belongs to the second open and is released in TearDown.
    EXPECT_TRUE(mdlDevelopTools::g_bFileLocked);
    // TearDown does not reset this global, so the name is cleared here for the tests that follow.
    mdlGlobal::g_sDrawingName.clear();
}

} // namespace
