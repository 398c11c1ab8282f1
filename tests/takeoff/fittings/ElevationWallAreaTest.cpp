// A fitting on an elevation wall is refused when the wall would be left with less than no
// area, as the plan refuses a fitting that does not sit on its wall: on an elevation room of
// 10 x 8 m entered by the room command, a wall of 2.00 x 2.40 measured by rectangle, a window
// of 3.00 x 2.00 is refused and one of 1.20 x 1.00 taken off; each step with its undo and redo.
#include <QRadioButton>

#include "../list/deductions/WallScenario.h"

#include "harness/TakeoffAudit.h"

namespace {

using namespace wallscenario;

takeofftest::TakeoffFixture::Options Catalogue() {
    takeofftest::TakeoffFixture::Options o;
    o.CatalogRows.push_back(u"F\tAW1\tアルミ窓\t1200\t1000\t1\t0\t0\t0\t0\t");
    o.CatalogRows.push_back(u"F\tAW9\tアルミ窓\t3000\t2000\t1\t0\t0\t0\t0\t");
    return o;
}

class ElevationWallArea : public WallScenario {
protected:
    ElevationWallArea() : WallScenario(Catalogue(), {{u"AW1", 1.20 * 1.00}, {u"AW9", 6.00}}) {
        labelLayer = u"Area";
    }
    bool IsWallRow(GridDriver& g, int r) override {
        return g.Cell(GatherCol::Formula, r).starts_with(u"2.00*2.40");
    }
    std::int16_t WallDetail() override { return 1; }
    bool OfWallRow(std::int32_t e, std::int16_t detail) override {
        return Doc().GetUserAreaInt(e, R::nRecNum.Position) == room.RecordNo &&
               Doc().GetUserAreaInt(e, T::nDetailNum.Position) == detail &&
               Doc().ReadElementStr(e, T::sPartsCode.Position) == u"030";
    }

    // The drawing made an elevation, the room entered, formula labels wanted, and the wall
    // measured by a rectangle of 2.00 x 2.40 at the room's lower left corner.
    void MakeWall() {
        H().Dialogs().AnswerForm("frmCmdBaseDataSet", [](forms::FormDriver& d) {
            d.SetText("txtHeight", u"2400");
            d.SetChecked("optElevational", true);
            d.Click("cmdOK");
        });
        Run(CommandId::BaseDataSet);
        ASSERT_EQ(H().Depth(), 0);
        room = f.Plan().Rectangle(0, 0, 10000, 8000);
        ASSERT_NE(room.RecordNo, 0);
        WantLabels();
        ChooseWall({"optRange"});
        H().Dialogs().AnswerMsgBox(forms::vbYes,
                                   u"仕上は壁ですが「壁高」に入力がありません。\r\n"
                                   u"このまま平面積を計測する場合は、「はい」、\r\n"
                                   u"計測を中止する場合は「いいえ」を選択してください。");
        Run(CommandId::GatherMsr);
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmCmdGather_3", [](forms::FormDriver& d) { d.Click("cmdEnd"); });
        H().Click(0, 0);
        H().Click(2000, 2400);
        // The label placed.
        H().Click(3000, 5000);
        H().Click(6000, 5500);
        ASSERT_EQ(H().Depth(), 0);
    }
    // The fitting picked for the wall and placed inside the room at (x, y), its mark above it.
    void PlaceFitting(const std::u16string& mark, double x, double y) {
        ChooseFitting(mark);
        Run(CommandId::AddFitsElev);
        H().Click(1000, 1200);
        H().Click(x, y);
        H().Click(x, y + 1100);
        H().Enter();
        ASSERT_EQ(H().Depth(), 0);
    }
};

TEST_F(ElevationWallArea, AFittingLargerThanTheWallIsRefused) {
    MakeWall();
    const WallState measured{u"2.00*2.40", 4.80, 4.80};
    Expect(measured, "measured");
    takeofftest::ExpectAuditClean(f, "measured");

    // 3.00 x 2.00 would leave 2.00*2.40-AW9 = -1.20: refused at its placement, the run goes on
    // with nothing placed and Enter records nothing.
    ChooseFitting(u"AW9");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    Run(CommandId::AddFitsElev);
    H().Click(1000, 1200);
    H().Click(5000, 3000);
    EXPECT_EQ(H().Depth(), 1);
    H().Enter();
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    Expect(measured, "larger fitting refused");
    takeofftest::ExpectAuditClean(f, "larger fitting refused");

    // Two of 1.20 x 1.00 stand on the wall one above the other; a third over them, and one
    // half off the wall, are refused, each with what is wrong, and the run goes on.
    ChooseFitting(u"AW1");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"他の開口・建具・図形と重なるため配置出来ません。");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    Run(CommandId::AddFitsElev);
    H().Click(1000, 1200);
    H().Click(1000, 700);
    H().Click(1000, 6500);
    H().Click(1000, 1800);
    H().Click(1000, 7000);
    H().Click(1000, 1200);
    H().Click(1900, 700);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    H().Enter();
    ASSERT_EQ(H().Depth(), 0);
    Expect({u"2.00*2.40-AW1-AW1", 2.40, 4.80}, "two windows, the overlapping and the half off refused");
    takeofftest::ExpectAuditClean(f, "two windows, the overlapping and the half off refused");
}

// A copy takes its fitting off the wall it lands on as a placement does, and is refused as a
// placement is: over another fitting, or half off the wall. A refused copy waits for another
// place and records nothing.
TEST_F(ElevationWallArea, ACopyOverAFittingOrHalfOffTheWallIsRefused) {
    MakeWall();
    const WallState measured{u"2.00*2.40", 4.80, 4.80};
    Expect(measured, "measured");
    const WallState window{u"2.00*2.40-AW1", 3.60, 4.80};
    PlaceFitting(u"AW1", 1000, 700);
    Expect(window, "window");

    // The window's left edge picks it; the copy is centred at (x, y).
    const auto copy = [this](double x, double y) {
        Run(CommandId::AddFitsCopy);
        H().Click(400, 700);
        H().Click(x - 600, y);
    };
    const WallState two{u"2.00*2.40-AW1-AW1", 2.40, 4.80};
    Step(
        "copy above the window",
        [&] {
            copy(1000, 1800);
            ASSERT_EQ(H().Depth(), 0);
        },
        window, two);

    H().Dialogs().AnswerMsgBox(forms::vbOK, u"他の開口・建具・図形と重なるため配置出来ません。");
    copy(1000, 1200);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    Expect(two, "copy over the windows refused");
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"建具が壁上に正しく配置されていません。");
    copy(2000, 600);
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    Expect(two, "copy half off the wall refused");

    // Nothing was recorded: the next Undo takes back the copy.
    Run(CommandId::Undo);
    Expect(window, "undo after the refused copies");
}

} // namespace
