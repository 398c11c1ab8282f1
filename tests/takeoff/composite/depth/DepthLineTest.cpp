// Depth lines through the command harness: a line drawn on a wall figure's room with its depth
// enters the wall's formula in the takeoff output, and deleting it takes the term out again.
#include "../CompositeFixture.h"

#include "composite/CompositeCommands.h"
#include "composite/clsCmdAddDepth.h"

#include "core/mdlCommonDepthFormula.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "harness/TakeoffFile.h"
#include "measure/clsCmdAutoGather.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace compositetest {
namespace {

namespace D = DepthRecordLayout;

constexpr std::int16_t AddDepth = static_cast<std::int16_t>(CommandId::AddDepth);
constexpr std::int16_t DelDepth = static_cast<std::int16_t>(CommandId::DelDepth);

class DepthLineTest : public CompositeFixture {
protected:
    DepthLineTest() {
        RegisterCompositeCommands();
        SetDrawingMode(1);
        RoomOutline(0, 0, 6000, 2400);
        wall = MeasureWall(3000, 0, 0, 0, 6000, 2400);
        wallFigures = AreaElements();
    }

    std::vector<std::int32_t> DepthLines() {
        return Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), u"Depth"));
    }
    // Starts the command and picks the wall; the input method as given.
    void StartOnWall(bool rectangle) {
        H().Start(AddDepth);
        ASSERT_EQ(H().Depth(), 1);
        EXPECT_EQ(H().Prompt(), u"凹凸面積を設定する壁を選択してください");
        (rectangle ? frmCmdRoomDataSet::Instance().optKukei
                   : frmCmdRoomDataSet::Instance().optTenRetsu)
            ->click();
        H().Click(3000, 0);
        ASSERT_EQ(H().Prompt(),
                  u"矩形指定・点列指定を選択して、奥行きを表す線分を描画してください。Enterで終了"
                  u"します。");
    }
    void AnswerDepth(const std::u16string& depth, bool ok = true) {
        H().Dialogs().AnswerForm("frmCmdAddDepth", [depth, ok](forms::FormDriver& f) {
            f.SetText(QStringLiteral("txtDepth"), depth);
            f.Click(ok ? QStringLiteral("cmdOK") : QStringLiteral("cmdCancel"));
        });
    }
    // The wall row's formula in a freshly written takeoff output file.
    std::u16string FileFormula() {
        std::string error;
        EXPECT_TRUE(autogather::WriteTakeoffFile(Doc(), m_fixture->TakeoffFilePath(), &error))
            << error;
        takeofftest::TakeoffFile file;
        EXPECT_TRUE(file.Read(m_fixture->TakeoffFilePath(), &error)) << error;
        for (const auto& room : file.Rooms()) {
            for (const auto& line : room.Details) {
                if (line.Field(2) == u"030") {
                    return line.Field(6);
                }
            }
        }
        return u"(no wall row)";
    }

    std::int32_t wall = 0;
    std::vector<std::int32_t> wallFigures;
};

TEST_F(DepthLineTest, APointRowAddsItsTermToTheWallAndDeletingItTakesItBack) {
    EXPECT_EQ(FileFormula(), u"6.00*2.40");
    StartOnWall(false);
    H().Click(1000, 1000);
    H().Click(4000, 1000);
    AnswerDepth(u"150");
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    EXPECT_TRUE(Doc().SelectElements().empty());
    const std::vector<std::int32_t> lines = DepthLines();
    ASSERT_EQ(lines.size(), 1u);
    const UserAreaBytes a = Doc().ReadElementArea(lines[0]);
    EXPECT_EQ(ReadInt(a, D::nDepthNo), 1);
    EXPECT_EQ(ReadInt(a, D::nWallRecNum), RoomNo);
    EXPECT_EQ(ReadInt(a, D::nWallDetailNum), 1);
    EXPECT_DOUBLE_EQ(ReadDouble(a, D::dLength), 3.0);
    EXPECT_DOUBLE_EQ(ReadDouble(a, D::dDepth), 0.15);
    EXPECT_EQ(ReadInt(a, D::nInputMethod), 0);
    EXPECT_EQ(mdlCommon::GetDepthFormula(Doc(), wall), u"+(3.00*0.15)");
    EXPECT_EQ(FileFormula(), u"6.00*2.40+(3.00*0.15)");
    // The wall figure itself is not touched.
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"6.00*2.40");

    // Deletion: a pick off the line asks nothing; Cancel keeps it; OK deletes it.
    H().Start(DelDepth);
    EXPECT_EQ(H().Prompt(), u"削除する奥行きの線分を選択してください");
    H().Click(3000, 2000);
    EXPECT_EQ(H().Depth(), 1);
    H().Dialogs().AnswerMsgBox(forms::vbCancel, u"削除しますか？");
    H().Click(2000, 1000);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(DepthLines().size(), 1u);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"削除しますか？");
    H().Click(2000, 1000);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(DepthLines().empty());
    EXPECT_EQ(mdlCommon::GetDepthFormula(Doc(), wall), u"");
    EXPECT_EQ(FileFormula(), u"6.00*2.40");
    EXPECT_EQ(H().StateLeaks(), "");
}

// A rectangle keeps its perimeter term; a depth that is no number, or none above 0, is
// refused with the dialog left open.
TEST_F(DepthLineTest, ARectangleGivesItsPerimeterTerm) {
    StartOnWall(true);
    H().Click(1000, 500);
    EXPECT_EQ(H().Prompt(), u"矩形の第二点を入力して下さい。");
    H().Dialogs().AnswerForm("frmCmdAddDepth", [](forms::FormDriver& f) {
        f.SetText(QStringLiteral("txtDepth"), u"abc");
        f.Click(QStringLiteral("cmdOK"));
        EXPECT_TRUE(f.IsShown());
        f.SetText(QStringLiteral("txtDepth"), u"-100");
        f.Click(QStringLiteral("cmdOK"));
        EXPECT_TRUE(f.IsShown());
        f.SetText(QStringLiteral("txtDepth"), u"100");
        f.Click(QStringLiteral("cmdOK"));
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"数値を入力して下さい");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"0より大きい数値を入力して下さい。");
    // The second corner may lie outside the room.
    H().Click(2200, 3000);
    EXPECT_EQ(H().Depth(), 0);
    // The picked wall stays selected after a rectangle, with its outline.
    const std::vector<std::int32_t> selected = Doc().SelectElements();
    EXPECT_NE(std::find(selected.begin(), selected.end(), wall), selected.end());
    for (const std::int32_t e : selected) {
        EXPECT_NE(std::find(wallFigures.begin(), wallFigures.end(), e), wallFigures.end());
    }
    const std::vector<std::int32_t> lines = DepthLines();
    ASSERT_EQ(lines.size(), 1u);
    const UserAreaBytes a = Doc().ReadElementArea(lines[0]);
    EXPECT_DOUBLE_EQ(ReadDouble(a, D::dLength), 7.4);
    EXPECT_EQ(ReadInt(a, D::nInputMethod), 1);
    EXPECT_EQ(mdlCommon::GetDepthFormula(Doc(), wall), u"+(2.50+1.20)*2*0.10");
    EXPECT_EQ(H().StateLeaks(), "");
}

// Ways out that record nothing: no depth line is left without its record, and no rubber band
// outlives the command.
TEST_F(DepthLineTest, ExitsThatRecordNothingLeaveNoLine) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Case> cases = {
        {"depth cancelled",
         [this] {
             StartOnWall(false);
             H().Click(1000, 1000);
             H().Click(4000, 1000);
             AnswerDepth(u"150", false);
             H().Enter();
         }},
        {"depth dialog closed by its frame",
         [this] {
             StartOnWall(true);
             H().Click(1000, 1000);
             H().Dialogs().AnswerForm("frmCmdAddDepth",
                                      [](forms::FormDriver& f) { f.GetForm().close(); });
             H().Click(2000, 2000);
         }},
        {"Esc while drawing a point row",
         [this] {
             StartOnWall(false);
             H().Click(1000, 1000);
             H().Click(4000, 1000);
             H().Esc();
         }},
        {"Esc at the second corner",
         [this] {
             StartOnWall(true);
             H().Click(1000, 1000);
             H().Esc();
         }},
        {"Enter after one point",
         [this] {
             StartOnWall(false);
             H().Click(1000, 1000);
             H().Enter();
         }},
        {"a click outside the room, then F8",
         [this] {
             StartOnWall(false);
             H().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に奥行線を配置してください。");
             H().Click(7000, 1000);
             EXPECT_EQ(H().Depth(), 1);
             H().Click(1000, 1000);
             H().Click(4000, 1000);
             H().FunctionKey(8);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_TRUE(DepthLines().empty());
        EXPECT_EQ(H().StateLeaks(), "");
    }
}

// A pick on the walls of two rooms asks which room is meant; the line then belongs to that
// room's wall and is drawn against that room's outline. Walls of one room take the first.
TEST_F(DepthLineTest, WallsOfTwoRoomsAreChosenBetween) {
    // A taller room over the first, and a second wall row of the first room, picked on its top
    // side, the one side the taller room does not share.
    RoomOutline(0, 0, 6000, 4000, OtherRoomNo, u"会議室");
    MeasureWall(6000, 3000, 0, 0, 6000, 4000);
    MeasureWall(3000, 2400, 0, 0, 6000, 2400);
    H().Dialogs().AnswerForm("frmWallSelect", [](forms::FormDriver& f) {
        if (f.Text(QStringLiteral("txtRoomName")) != u"会議室") {
            f.Click(QStringLiteral("cmdNext"));
        }
        EXPECT_EQ(f.Text(QStringLiteral("txtRoomName")), u"会議室");
        f.Click(QStringLiteral("cmdOk"));
    });
    StartOnWall(false);
    // Inside the taller room only: the first ends at 2400.
    H().Click(1000, 3000);
    H().Click(3000, 3000);
    AnswerDepth(u"100");
    H().Enter();
    ASSERT_EQ(DepthLines().size(), 1u);
    const UserAreaBytes a = Doc().ReadElementArea(DepthLines()[0]);
    EXPECT_EQ(ReadInt(a, D::nWallRecNum), OtherRoomNo);
    EXPECT_EQ(ReadInt(a, D::nWallDetailNum), 1);
    EXPECT_EQ(mdlCommon::GetDepthFormula(Doc(), wall), u"");
    EXPECT_EQ(H().StateLeaks(), "");
}

// The outline walk ends on any set of lines, and a closed chain gives one point per line.
TEST(DepthRoomOutline, TheWalkEndsAndFollowsTheChain) {
    struct Line {
        double x1, y1, x2, y2;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        std::size_t points;
    };
    const std::vector<Case> cases = {
        {"closed, lines reversed and shuffled",
         {{0, 0, 10, 0}, {0, 5, 10, 5}, {10, 5, 10, 0}, {0, 0, 0, 5}},
         4},
        {"a gap", {{0, 0, 10, 0}, {10, 0, 10, 5}, {0, 5, 0, 0}}, 2},
        // The same side twice: without the once-only rule the walk would go back and forth.
        {"a duplicated side", {{0, 0, 10, 0}, {0, 0, 0, 5}, {0, 5, 0, 0}, {0, 5, 10, 0}}, 3},
        {"a branch", {{0, 0, 10, 0}, {0, 0, 0, 5}, {0, 0, -5, 0}, {0, 5, 10, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        takeofftest::TakeoffFixture f;
        f.LeaveOutOfAuditSweep("outline lines of no room, drawn by hand to walk broken chains");
        ASSERT_TRUE(f.Document().SetLayerNameInfo(u"Room", true, true, false));
        for (const Line& l : c.lines) {
            const std::int32_t e = f.Harness().Control().AddLine(l.x1, l.y1, l.x2, l.y2);
            UserAreaBytes a;
            WriteInt(a, RoomRecordLayout::nRecNum, 7);
            ASSERT_TRUE(f.Document().WriteElementArea(e, a));
        }
        std::vector<double> xs, ys;
        clsCmdAddDepth::BuildRoomOutline(f.Document(), 7, xs, ys);
        EXPECT_EQ(xs.size(), c.points);
        EXPECT_EQ(ys.size(), xs.size());
    }
}

} // namespace
} // namespace compositetest
