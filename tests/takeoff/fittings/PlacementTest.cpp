// Fittings placed on plan walls through the commands, deleted and moved: the wall rows' terms,
// lists and quantities, the fitting's record on its elements, and what Esc and refusals leave.
#include "FittingsFixture.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"
#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <functional>
#include <utility>

namespace fittingstest {
namespace {

// The record number the room command gives the first room.
constexpr std::int16_t Room = 1;

class PlanPlacement : public FittingsFixture {
protected:
    void SetUp() override { Rooms(1); }
    // Wall 10.00 x 2.40 along y = 0 from x 0 to 10000.
    std::int32_t Wall(const std::u16string& extraTerm = u"", const std::u16string& list = u"") {
        const std::int32_t wall =
            WallLine(u"Length", 0, 0, 10000, 0, Room,
                     {{0, 3, WallPart, u"10.00*2.40" + extraTerm, u"10.00" + extraTerm, 24.0}});
        if (!list.empty()) {
            mdlCommon::SetDeductionList(Doc(), wall, list, 0);
        }
        return wall;
    }
    void Place(const std::u16string& mark, double x, double markX, double markY) {
        ChooseFitting(mark);
        H().Start(static_cast<std::int16_t>(CommandId::AddFits));
        H().Click(x, 0);
        H().Click(x, 0);
        H().Click(markX, markY);
    }
    void Delete(double x, double y) {
        H().Dialogs().AnswerMsgBox(forms::vbYes, u"選択された建具を削除します。よろしいですか？");
        H().Start(static_cast<std::int16_t>(CommandId::DelFits));
        H().Click(x, y);
    }
};

TEST_F(PlanPlacement, DeductsTheOpeningAndRecordsTheFittingThenDeleteGivesItBack) {
    const std::int32_t wall = Wall();
    Place(u"AW1", 5000, 5000, 1500);
    EXPECT_EQ(H().Depth(), 0);

    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00-AW1");
    EXPECT_NEAR(HeaderArea(wall), 22.20, 1e-9);
    EXPECT_EQ(List(wall, 0), u"1");
    const std::vector<std::int32_t> fits = FitsElements();
    ASSERT_EQ(fits.size(), 2u);
    for (const std::int32_t e : fits) {
        const FittingRecord r = FittingRecord::Read(Doc().ReadElementArea(e));
        EXPECT_EQ(r.nFitsNo, 1);
        EXPECT_EQ(r.sMark, u"AW1");
        EXPECT_EQ(r.nCount, 1);
        EXPECT_NEAR(r.dOpeningArea, 1.80, 1e-9);
        EXPECT_EQ(r.nWallRecNum, Room);
        EXPECT_EQ(r.nWallDetailNum, 3);
    }
    // The mark text landed where it was placed.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const std::int32_t text = Doc().ElementType(fits[0]) == 5 ? fits[1] : fits[0];
    ASSERT_TRUE(Doc().GetArea(text, x1, y1, x2, y2));
    EXPECT_NEAR((x1 + x2) / 2, 5000, 1.0);
    EXPECT_NEAR((y1 + y2) / 2, 1500, 1.0);

    Delete(5000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00");
    EXPECT_NEAR(HeaderArea(wall), 24.00, 1e-9);
    EXPECT_EQ(List(wall, 0), u"");
    EXPECT_TRUE(FitsElements().empty());
    EXPECT_TRUE(AttributesBalanced());
}

// By the mouse on a plan at 1:100: once the wall and the fitting are chosen, the fitting's
// W x 100 outline follows the cursor at the drawing's own lengths, and a click beside the wall
// (the angle snap brings it onto the wall's line) places the symbol there.
TEST_F(PlanPlacement, TheOutlineFollowsAtTheDrawingsLengthsAndAClickBesideTheWallPlacesIt) {
    const std::int32_t wall = Wall();
    ChooseFitting(u"AW1");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits));
    H().MouseClick(5000, 30);
    EXPECT_EQ(H().Prompt(), u"建具を配置する場所を選択してください");
    int width = 0, depth = 0;
    ASSERT_TRUE(H().DraggedRectanglePixels(width, depth));
    ASSERT_GT(H().LengthPixels(900), 5);
    EXPECT_NEAR(width, H().LengthPixels(900), 1);
    EXPECT_NEAR(depth, H().LengthPixels(100), 1);

    // 300 below the wall, more than the outline's half depth: the snap puts it on the wall.
    H().MouseClick(3000, -300);
    EXPECT_EQ(H().Prompt(), u"建具記号を位置決めします");
    const std::vector<std::int32_t> fits = FitsElements();
    ASSERT_EQ(fits.size(), 2u);
    const std::int32_t symbol = Doc().ElementType(fits[0]) == 5 ? fits[0] : fits[1];
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(Doc().GetArea(symbol, x1, y1, x2, y2));
    // Where the pixel under the cursor is: within a pixel (about 60 at this view) of 3000.
    EXPECT_NEAR((x1 + x2) / 2, 3000, 100.0);
    EXPECT_NEAR(x2 - x1, 900, 1.0);
    EXPECT_NEAR((y1 + y2) / 2, 0, 1.0);
    H().MouseClick(3000, 1500);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    EXPECT_TRUE(AttributesBalanced());
}

TEST_F(PlanPlacement, DeletingAW1LeavesAW10) {
    // The fitting AW10 stands as number 1 on the same wall, far from the new one.
    UseLayer(u"Fits");
    const std::int32_t other = Ctrl().AddLine(1000, -50, 2800, -50);
    FittingRecord aw10;
    aw10.nFitsNo = 1;
    aw10.sMark = u"AW10";
    aw10.nCount = 1;
    UserAreaBytes bytes;
    aw10.Write(bytes);
    ASSERT_TRUE(Doc().WriteElementArea(other, bytes));
    const std::int32_t wall = Wall(u"-AW10", u"1 ");

    Place(u"AW1", 7000, 7000, 1500);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW10-AW1");
    EXPECT_EQ(List(wall, 0), u"1 2");
    Delete(7000, 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW10");
    EXPECT_EQ(Formula(wall, 0, false), u"10.00-AW10");
    EXPECT_EQ(List(wall, 0), u"1");
    // AW10 (1800 x 1000) stays deducted by its area.
    EXPECT_NEAR(HeaderArea(wall), 24.0 - 1.8 * 1.0, 1e-9);
}

TEST_F(PlanPlacement, OtherFiguresOfTheRowWhateverLayersAreShownAndEachOnce) {
    const std::int32_t wall = Wall();
    // Same room and row on Length2 (visible): deducted. On a hidden layer: deducted too, so
    // that the row keeps one quantity in all its figures. Another row of the room: not. A
    // figure reached through two rows of the wall: once.
    const std::int32_t twin = WallLine(u"Length2", 0, 5000, 4000, 5000, Room,
                                       {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    Doc().SetLayerNameInfo(u"Length7", false, false, false);
    const std::int32_t hidden = WallLine(u"Length7", 0, 6000, 4000, 6000, Room,
                                         {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    Doc().SetLayerNameInfo(u"Length7", false, false, false);
    const std::int32_t otherRow =
        WallLine(u"Length2", 0, 7000, 4000, 7000, Room, {{0, 4, WallPart, u"8", u"3", 8.0}});
    // The row's figure on an Area layer (a range posted to the wall row), carrying it in slot
    // 1 with its quantity beside it: deducted like the Length figures, the row stays one
    // formula and one quantity. On a hidden Area layer: the same.
    const std::int32_t onArea =
        WallLine(u"Area", 0, 8000, 4000, 8000, Room,
                 {{0, 4, WallPart, u"8", u"3", 8.0}, {1, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    Doc().SetLayerNameInfo(u"Area7", false, false, false);
    const std::int32_t hiddenArea = WallLine(u"Area7", 0, 9000, 4000, 9000, Room,
                                             {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    Doc().SetLayerNameInfo(u"Area7", false, false, false);
    Place(u"AW1", 5000, 5000, 1500);

    EXPECT_EQ(Formula(twin, 0), u"10.00*2.40-AW1");
    EXPECT_NEAR(HeaderArea(twin), 22.2, 1e-9);
    EXPECT_EQ(List(twin, 0), u"1");
    EXPECT_EQ(Formula(hidden, 0), u"10.00*2.40-AW1");
    EXPECT_NEAR(HeaderArea(hidden), 22.2, 1e-9);
    EXPECT_EQ(Formula(otherRow, 0), u"8");
    EXPECT_NEAR(HeaderArea(wall), 22.2, 1e-9);
    EXPECT_EQ(Formula(onArea, 1), u"10.00*2.40-AW1");
    EXPECT_EQ(Formula(onArea, 1, false), u"10.00-AW1");
    EXPECT_NEAR(Record(onArea).Slots[1].dArea, 22.2, 1e-9);
    EXPECT_EQ(List(onArea, 1), u"1");
    EXPECT_EQ(Formula(onArea, 0), u"8");
    EXPECT_EQ(Formula(hiddenArea, 0), u"10.00*2.40-AW1");
    EXPECT_NEAR(Record(hiddenArea).Slots[0].dArea, 22.2, 1e-9);

    // The delete gives the row back in every figure that took the fitting.
    Delete(5000, 0);
    EXPECT_EQ(Formula(onArea, 1), u"10.00*2.40");
    EXPECT_NEAR(Record(onArea).Slots[1].dArea, 24.0, 1e-9);
    EXPECT_EQ(List(onArea, 1), u"");
    EXPECT_EQ(Formula(twin, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(hidden, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(hiddenArea, 0), u"10.00*2.40");
    EXPECT_NEAR(Record(hiddenArea).Slots[0].dArea, 24.0, 1e-9);
}

TEST_F(PlanPlacement, EscAndRefusalsLeaveNoFittingBehind) {
    const std::int32_t wall = Wall();
    // Esc while the mark is being placed.
    ChooseFitting(u"AW1");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits));
    H().Click(5000, 0);
    H().Click(5000, 0);
    ASSERT_EQ(FitsElements().size(), 2u);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(FitsElements().empty());
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");

    // A symbol reaching past the wall's end is refused with the message, the command waits
    // for a wall again.
    ChooseFitting(u"AW1");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    H().Start(static_cast<std::int16_t>(CommandId::AddFits));
    H().Click(9900, 0);
    H().Click(9900, 0);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(FitsElements().empty());
    H().Esc();

    // The chooser cancelled ends the command.
    H().Dialogs().AnswerForm("frmCmdAddFits", [](forms::FormDriver& d) { d.Click("cmdCancel"); });
    H().Start(static_cast<std::int16_t>(CommandId::AddFits));
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(H().Velmora().GetAngleMode());
    EXPECT_TRUE(AttributesBalanced());
}

TEST_F(PlanPlacement, MoveKeepsTheRecordAndTheDeduction) {
    const std::int32_t wall = Wall();
    Place(u"AW1", 5000, 5000, 1500);
    // Off the wall it is deducted from, the move is refused and the fitting stays.
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsMove));
    H().Click(5000, 0);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    H().Click(5000, 3000);
    EXPECT_EQ(H().Depth(), 0);
    H().Start(static_cast<std::int16_t>(CommandId::AddFitsMove));
    H().Click(5000, 0);
    H().Click(7000, 0);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1");
    const std::vector<std::int32_t> fits = FitsElements();
    ASSERT_EQ(fits.size(), 2u);
    for (const std::int32_t e : fits) {
        EXPECT_EQ(FittingRecord::Read(Doc().ReadElementArea(e)).nFitsNo, 1);
    }
    // Nothing of the fitting is left at the old place; the delete finds it at the new one.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具を選択して下さい");
    H().Start(static_cast<std::int16_t>(CommandId::DelFits));
    H().Click(5000, 0);
    EXPECT_EQ(H().Depth(), 1);
    H().Dialogs().AnswerMsgBox(forms::vbYes);
    H().Click(7000, 0);
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40");
}

// Two fittings of one mark side by side, both within the aperture of a click on either: the
// move takes the one clicked (its symbol nearest the click), not whichever the drawing lists
// first, and the other stays where it stood.
TEST_F(PlanPlacement, MoveTakesTheFittingClickedOfTwoSideBySide) {
    const std::int32_t wall = Wall();
    Place(u"AW1", 5000, 5000, 1500);
    Place(u"AW1", 6000, 6000, 1500);
    const auto extent = [this](std::int16_t number) {
        for (const std::int32_t e : FitsElements()) {
            std::vector<double> xs, ys;
            if (FittingRecord::Read(Doc().ReadElementArea(e)).nFitsNo == number &&
                Doc().GetPolyData(e, xs, ys) && !xs.empty()) {
                return std::make_pair(*std::min_element(xs.begin(), xs.end()),
                                      *std::max_element(xs.begin(), xs.end()));
            }
        }
        return std::make_pair(0.0, 0.0);
    };
    ASSERT_EQ(extent(1), std::make_pair(4550.0, 5450.0));
    ASSERT_EQ(extent(2), std::make_pair(5550.0, 6450.0));
    // Each clicked inside its symbol near the gap between them (the fitting the drawing lists
    // first is the left one).
    for (const auto& [clicked, number] : {std::pair{5600.0, 2}, std::pair{5400.0, 1}}) {
        const auto before = extent(static_cast<std::int16_t>(number));
        const auto other = extent(static_cast<std::int16_t>(3 - number));
        H().Start(static_cast<std::int16_t>(CommandId::AddFitsMove));
        H().Click(clicked, 0);
        H().Click(clicked + 2000, 0);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(extent(static_cast<std::int16_t>(number)),
                  std::make_pair(before.first + 2000, before.second + 2000))
            << "fitting " << number;
        EXPECT_EQ(extent(static_cast<std::int16_t>(3 - number)), other) << "fitting " << number;
    }
    EXPECT_EQ(Formula(wall, 0), u"10.00*2.40-AW1-AW1");
}

// A wall both rooms share asks which room's wall it is. ｷｬﾝｾﾙ and Esc go back to the wall
// pick with nothing placed; after a choice and the fitting the prompt asks where to place it.
TEST_F(FittingsFixture, SharedWallCandidatesCancelOrEscBackToTheWallPick) {
    Rooms(2);
    const std::int32_t first =
        WallLine(u"Length", 0, 0, 10000, 0, 1, {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    const std::int32_t second =
        WallLine(u"Length", 0, 0, 10000, 0, 2, {{0, 3, WallPart, u"10.00*2.40", u"10.00", 24.0}});
    const DrawingState before = Snapshot();
    H().Start(static_cast<std::int16_t>(CommandId::AddFits));
    EXPECT_EQ(H().Prompt(), u"建具を配置する壁を選択してください");

    using Leave = std::function<void(forms::FormDriver&)>;
    const std::pair<const char*, Leave> ways[] = {
        {"cmdCancel", [](forms::FormDriver& d) { d.Click("cmdCancel"); }},
        {"Esc",
         [](forms::FormDriver& d) {
             QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&d.GetForm(), &esc);
         }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        bool shown = false;
        H().Dialogs().AnswerForm("frmWallSelect", [&, leave = leave](forms::FormDriver& d) {
            shown = true;
            EXPECT_EQ(d.Text("cmdCancel"), u"ｷｬﾝｾﾙ");
            leave(d);
            EXPECT_FALSE(d.IsShown());
        });
        H().Click(5000, 0);
        EXPECT_TRUE(shown);
        EXPECT_EQ(H().Depth(), 1);
        EXPECT_EQ(H().Prompt(), u"建具を配置する壁を選択してください");
        EXPECT_TRUE(FitsElements().empty());
        EXPECT_EQ(Differences(Snapshot(), before), 0u);
        EXPECT_FALSE(H().Velmora().GetAngleMode());
    }

    // The second room, then the fitting: the prompt moves on to the placing.
    H().Dialogs().AnswerForm("frmWallSelect", [](forms::FormDriver& d) {
        d.Click("cmdNext");
        d.Click("cmdOk");
    });
    ChooseFitting(u"AW1");
    H().Click(5000, 0);
    EXPECT_EQ(H().Prompt(), u"建具を配置する場所を選択してください");
    H().Click(5000, 0);
    H().Click(5000, 1500);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Formula(first, 0), u"10.00*2.40");
    EXPECT_EQ(Formula(second, 0), u"10.00*2.40-AW1");
    EXPECT_TRUE(AttributesBalanced());
}

} // namespace
} // namespace fittingstest
