// The roof by reference lines: the roof floor from a chained outline, then the parapet and
// coping runs, each row on its own copies; a coping area needs the parapet height.
#include "RefFixture.h"

#include "platform/forms/MsgBoxStyle.h"

namespace compositetest {
namespace {

class RoofByLines : public RefFixture {
protected:
    // A parapet height too small to show in the formulas' two decimals is refused first.
    void BeginRoof(std::map<int, Finish> grids, const std::u16string& height) {
        AnswerKind(5, std::move(grids), {{"txtHeight", height}, {"optRef(1)", u""}}, {},
                   {{"txtHeight", u"4", u"0より大きい数値を入力して下さい。"}});
        Begin(10, 0);
    }
};

TEST_F(RoofByLines, ParapetTotalsAndCopingRuns) {
    RoomOutline(0, 0, 12347, 8200);
    // Parapet (grid 8) by length, coping (grid 1) by area.
    BeginRoof({{8, LengthFinish}, {1, AreaFinish}}, u"600");
    EXPECT_EQ(H().Prompt(), u"パラペット・笠木の範囲を点列で指定して下さい");
    H().Click(6000, 0);
    H().Click(12347, 4000);
    EXPECT_EQ(H().Prompt(), u"部屋図形を参照指定して下さい　Enter:確定　Esc:キャンセル");
    ConfirmValues();
    H().Enter();

    const std::vector<std::int32_t> parapet = WithCode(u"Length", 611);
    const std::vector<std::int32_t> coping = WithCode(u"Length", 620);
    ASSERT_EQ(parapet.size(), 2u);
    ASSERT_EQ(coping.size(), 2u);
    const mdlCommon::FigureRecord p = Record(parapet[1]);
    EXPECT_EQ(p.Slots[0].sFormulaLength, u"20.55");
    EXPECT_NEAR(p.dFloorLength, 20.55, 1e-9);
    EXPECT_EQ(p.Slots[0].dLength, 0.0);
    const mdlCommon::FigureRecord c = Record(coping[0]);
    EXPECT_EQ(c.Slots[0].sFormulaArea, u"(12.35+8.2)*0.6");
    EXPECT_NEAR(c.dFloorArea, 12.33, 1e-9);
    EXPECT_EQ(c.Slots[0].nDetailNum, p.Slots[0].nDetailNum + 1);

    // No roof floor row: the next Enter with nothing picked ends the pass.
    CancelDialog();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(RoofByLines, ACopingAreaWithoutHeightIsRefused) {
    RoomOutline(0, 0, 4000, 2500);
    BeginRoof({{1, AreaFinish}}, u"");
    const std::int32_t before = H().LiveElementCount();
    H().Click(2000, 0);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"パラペット高さの値が未入力です。");
    CancelDialog();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), before);
}

TEST_F(RoofByLines, AnOpenFloorOutlineIsClosedThenTheParapetFollows) {
    RoomOutline(0, 0, 4000, 2500);
    BeginRoof({{6, AreaFinish}, {8, LengthFinish}}, u"600");
    const std::size_t before = OffArea();
    H().Click(2000, 0);
    H().Click(4000, 1250);
    H().Click(2000, 2500);
    // A click on nothing picks nothing.
    H().Click(0, 10000);
    ConfirmValues();
    H().Dialogs().AnswerMsgBox(forms::vbYes, u"続けてパラペット/笠木の計測に入りますか？");
    H().Enter();

    // The hatch and four outline copies carry the floor; the closing line itself is gone.
    const std::vector<std::int32_t> floor = WithCode(u"Area", 600);
    ASSERT_EQ(floor.size(), 5u);
    EXPECT_EQ(OffArea(), before);
    const mdlCommon::FigureRecord f = Record(floor[0]);
    EXPECT_EQ(f.Slots[0].sFormulaArea, u"10");
    EXPECT_NEAR(f.Slots[0].dArea, 10.0, 1e-9);
    EXPECT_EQ(f.Slots[1].nDetailNum, 0);

    // Parapet stage: any line of the room, no chain test.
    EXPECT_EQ(H().Prompt(), u"パラペット・笠木の範囲を要素選択で指定して下さい");
    H().Click(4000, 1250);
    ConfirmValues();
    H().Enter();
    const std::vector<std::int32_t> parapet = WithCode(u"Length", 611);
    ASSERT_EQ(parapet.size(), 1u);
    EXPECT_EQ(Record(parapet[0]).Slots[0].sFormulaLength, u"2.5");

    // A cancelled value form on the next floor records nothing.
    H().Click(2000, 0);
    H().Click(4000, 1250);
    H().Click(2000, 2500);
    const std::int32_t now = H().LiveElementCount();
    CancelValues();
    H().Enter();
    EXPECT_EQ(H().LiveElementCount(), now);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().LiveElementCount(), now);
}

TEST_F(RoofByLines, AFloorByLengthThenCancelReturnsToTheDialog) {
    RoomOutline(0, 0, 4000, 2500);
    BeginRoof({{6, LengthFinish}, {8, LengthFinish}}, u"600");
    H().Click(2000, 0);
    H().Click(4000, 1250);
    H().Click(2000, 2500);
    H().Click(0, 1250);
    ConfirmValues();
    H().Dialogs().AnswerMsgBox(forms::vbCancel);
    CancelDialog();
    H().Enter();
    const std::vector<std::int32_t> floor = WithCode(u"Area", 601);
    ASSERT_EQ(floor.size(), 5u);
    EXPECT_EQ(Record(floor[0]).Slots[0].sFormulaLength, u"13");
    EXPECT_NEAR(Record(floor[0]).Slots[0].dLength, 13.0, 1e-9);
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
} // namespace compositetest
