// Relative-point input, the prompt line and INI wrappers, the cursor-position text, the work
// lists, the progress window and the display defaults of older drawings.
#include "harness/CommandHarness.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/frmStatus.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "document/mdlGeneralDrawingDefaults.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using takeofftest::CommandHarness;
using takeofftest::ScriptCommand;

namespace {

// Exercises the framework's shell services, mostly through a CommandHarness that feeds clicks,
// keys and cursor moves to the view and logs the events a scripted command receives. The
// relative-point tests stack command 132 on a waiting command and read the waiting command's log
// to see what was handed down. The other tests call mdlGeneral, mdlGlobal and frmStatus directly.
// Some of these services keep a callback in global state, so a test that installs one takes it out
// again before the locals it captures go away.
constexpr std::int16_t RoomCorner = 230; // a command waiting for its next corner

TEST(RelPoint, TypedOffsetFromTheBasePointGoesToTheCommandBelow) {
    CommandHarness h;
    ScriptCommand::Script waiting;
    waiting.Prompt = u"次の点";
    waiting.InputMode = 1;
    auto log = h.Define(RoomCorner, waiting);
    h.Start(RoomCorner);
    // The waiting command stays underneath while 132 runs on top, so it receives nothing until 132
    // has its point.
    h.Start(132);
    EXPECT_EQ(h.Depth(), 2);
    EXPECT_EQ(h.Prompt(), u"基準点を指定して下さい。");
    h.Click(1000, 2000);
    EXPECT_EQ(h.Prompt(), u"オフセット量を入力して下さい。");
    // The waiting command had set mode 1 in its Execute; 132 switches to 3 for the offset.
    EXPECT_EQ(mdlCmdManager::State().InputMode, 3);
    // The offset is added to the base point: 1000 + 500 and 2000 + 0 give (1500, 2000). The single
    // log entry shows that neither the base click nor the typed keys reached the command below.
    h.Enter(u"500,0");
    EXPECT_EQ(h.Depth(), 1);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ((*log)[0].EvtId, CommandEventId::Point);
    EXPECT_EQ((*log)[0].Button, 1);
    EXPECT_EQ((*log)[0].Str, u"");
    EXPECT_DOUBLE_EQ((*log)[0].X, 1500.0);
    EXPECT_DOUBLE_EQ((*log)[0].Y, 2000.0);
    EXPECT_EQ(h.Prompt(), u"次の点 ");
}

TEST(RelPoint, DistanceTowardsTheCursorAndShiftOrtho) {
    CommandHarness h;
    auto log = h.Define(RoomCorner, {});
    h.Start(RoomCorner);
    h.Start(132);
    h.Click(0, 0);
    h.KeyDown(16); // ortho steps of 90 from the base point
    EXPECT_TRUE(h.Velmora().GetAngleMode());
    // The cursor only gives the direction, straight up from the base point. The typed 10 is the
    // length, so the point is (0, 10) and not the cursor's (0, 30).
    h.MoveCursor(0, 30);
    h.Enter(u"10");
    ASSERT_EQ(log->size(), 1u);
    EXPECT_DOUBLE_EQ((*log)[0].X, 0.0);
    EXPECT_DOUBLE_EQ((*log)[0].Y, 10.0);
}

TEST(RelPoint, EscAfterTheBasePointEndsOnlyTheRelativeInput) {
    CommandHarness h;
    auto log = h.Define(RoomCorner, {});
    h.Start(RoomCorner);
    h.Start(132);
    h.Click(5, 5);
    // The empty log shows that the waiting command gets neither a point nor the Esc itself.
    h.Esc();
    EXPECT_EQ(h.Depth(), 1);
    EXPECT_TRUE(log->empty());
}

TEST(PromptLine, ShownOnTheLabelAndKeptPerLevel) {
    CommandHarness h;
    // No command is running, so the text is kept in slot 0.
    mdlGeneral::SetPromptText(u"レベル0");
    EXPECT_EQ(h.View().lblMessage->text(), QStringLiteral("レベル0"));
    EXPECT_EQ(mdlCmdManager::State().SavedPrompt[0], u"レベル0");
}

TEST(CursorPosition, OneDecimalEach) {
    EXPECT_EQ(mdlGeneral::FormatCursorPosition(123.456, -40.0), u"X:123.5 Y:-40.0");
    std::u16string shown;
    mdlGeneral::SetCursorPositionSink([&shown](const std::u16string& t) { shown = t; });
    CommandHarness h;
    h.MoveCursor(1.25, 2.0);
    // 1.25 lies exactly halfway between two decimals and must come out as 1.3. Six characters are
    // compared, which leaves the Y part out.
    EXPECT_EQ(shown.substr(0, 6), u"X:1.3 ");
    // The sink holds a reference to the local string and would dangle if it stayed installed.
    mdlGeneral::SetCursorPositionSink({});
}

TEST(IniAccess, WriteThenReadWithoutTrailingBlanks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::u16string path = (dir.path() + QStringLiteral("/system.ini")).toStdU16String();
    {
        // The inner scope closes the stream, so the text is in the file before the wrappers open
        // it.
        std::ofstream out((dir.path() + QStringLiteral("/system.ini")).toStdString());
        out << "[Other]\r\nKeep=1\r\n";
    }
    // The section does not exist yet; the write has to add it and leave [Other] readable.
    EXPECT_TRUE(mdlGeneral::WriteIniString(path, u"SnapSetting", u"交点", u"1   "));
    EXPECT_EQ(mdlGeneral::GetIniString(path, u"SnapSetting", u"交点"), u"1");
    EXPECT_EQ(mdlGeneral::GetIniString(path, u"Other", u"Keep"), u"1");
    // A missing key, and below it a missing file, read as an empty string.
    EXPECT_EQ(mdlGeneral::GetIniString(path, u"SnapSetting", u"端点"), u"");
    EXPECT_EQ(mdlGeneral::GetIniString(path + u"x", u"SnapSetting", u"交点"), u"");
}

TEST(WorkLists, ResetsBringTheListsBackToOneEmptyEntry) {
    // Stale values go in first, so a reset that did nothing would fail the checks.
    mdlGlobal::g_nInputElmNext = 4;
    mdlGlobal::g_lInputElms = {0, 7, 8, 9};
    mdlGlobal::g_nInputPointCount = 3;
    mdlGlobal::g_bAreaAsLength = true;
    int raisedCleared = 0;
    mdlGlobal::SetClearRaisedElements([&raisedCleared] { ++raisedCleared; });
    mdlGlobal::ResetAreaInput();
    // The empty state is one zero entry at index 0 with the next index at 1, not a list of size 0.
    EXPECT_EQ(mdlGlobal::g_nInputElmNext, 1);
    EXPECT_EQ(mdlGlobal::g_lInputElms, std::vector<std::int32_t>{0});
    EXPECT_EQ(mdlGlobal::g_dInputX.size(), 1u);
    EXPECT_EQ(mdlGlobal::g_nInputPointCount, 0);
    EXPECT_FALSE(mdlGlobal::g_bAreaAsLength);
    EXPECT_EQ(raisedCleared, 1);
    mdlGlobal::SetClearRaisedElements({});

    mdlGlobal::g_nMarkCount = 2;
    mdlGlobal::g_lCreatedElms = {0, 1};
    mdlGlobal::g_nCreatedCount = 1;
    mdlGlobal::g_bPlusMinusFirst = true;
    mdlGlobal::ResetMarkList();
    mdlGlobal::ResetCreatedElementList();
    mdlGlobal::ResetPlusMinusInput();
    EXPECT_EQ(mdlGlobal::g_nMarkCount, 0);
    EXPECT_EQ(mdlGlobal::g_lCreatedElms.size(), 1u);
    EXPECT_EQ(mdlGlobal::g_nCreatedCount, 0);
    EXPECT_FALSE(mdlGlobal::g_bPlusMinusFirst);
}

TEST(ProgressWindow, ShowsThePercentageAndNeverCancels) {
    // Widgets need a QApplication, and no harness is built here to create it.
    takeofftest::EnsureApplication();
    frmStatus window;
    for (std::int16_t percent : {0, 45, 100}) {
        std::int16_t status = percent;
        // Starts at 1 so that the expected 0 can only come from UpdateStatus.
        std::int16_t cancel = 1;
        window.UpdateStatus(status, cancel);
        EXPECT_EQ(cancel, 0);
        EXPECT_EQ(window.ProgressBar->value(), percent);
    }
    EXPECT_EQ(window.lblStatus->text(), QStringLiteral("( 100% )"));
}

TEST(DrawingDisplayDefaults, ADrawingWithoutThemGetsAllNineInOrder) {
    CommandHarness h;
    DocumentControl& doc = h.View().Document();
    h.Control().SetTextFont(QStringLiteral("ＭＳ 明朝"));
    // Twenty bytes end far before position 610, so none of the defaults is present.
    ASSERT_TRUE(doc.WriteDrawingArea(UserAreaBytes(std::vector<std::uint8_t>(20, 7))));

    mdlGeneral::SetDrawingDisplayDefaults(doc);
    const UserAreaBytes area = doc.ReadDrawingArea();
    EXPECT_EQ(area.GetInt(610), 80);
    EXPECT_EQ(area.GetStr(612), u"ＭＳ 明朝");
    // With 610 and 612 above, these seven make up the nine.
    const std::pair<std::int32_t, std::int16_t> ints[] = {{676, 13},  {678, 12}, {680, 9}, {682, 9},
                                                          {688, 300}, {684, 10}, {686, 30}};
    for (const auto& [position, value] : ints) {
        EXPECT_EQ(area.GetInt(position), value) << position;
    }
    // What lies before the defaults stays.
    EXPECT_EQ(area.GetInt(0), 0x0707);

    // A font name longer than its field runs on; the values written after it win.
    ASSERT_TRUE(doc.WriteDrawingBytes(610, std::vector<std::uint8_t>(2, 0)));
    // Zeroing position 610 just above makes the next call write the defaults again. The name field
    // runs from 612 to 676, 64 bytes, so 70 characters overrun it even at one byte each.
    h.Control().SetTextFont(QString(70, QLatin1Char('F')));
    mdlGeneral::SetDrawingDisplayDefaults(doc);
    const UserAreaBytes longFont = doc.ReadDrawingArea();
    EXPECT_EQ(longFont.GetInt(676), 13);
    EXPECT_EQ(longFont.GetInt(680), 9);
    EXPECT_EQ(longFont.GetInt(610), 80);
}

TEST(DrawingDisplayDefaults, ADrawingThatHasThemIsLeftAlone) {
    CommandHarness h;
    DocumentControl& doc = h.View().Document();
    UserAreaBytes area;
    // The nonzero value at 610 marks the defaults as present. Positions 678 to 686 are left unset,
    // and the byte comparison shows that they are not filled in one by one.
    area.SetInt(610, 100);
    area.SetStr(612, u"Font");
    area.SetInt(676, 1);
    area.SetInt(688, 2);
    ASSERT_TRUE(doc.WriteDrawingArea(area));
    mdlGeneral::SetDrawingDisplayDefaults(doc);
    EXPECT_EQ(doc.ReadDrawingArea().Bytes(), area.Bytes());
}

} // namespace
