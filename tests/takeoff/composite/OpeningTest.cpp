// Openings on an elevation wall: the wall's area rows lose the opening, the opening figure
// carries its reveal member or the bare opening row; refusals change nothing.
#include "CompositeFixture.h"

#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"

#include <algorithm>

namespace compositetest {
namespace {

constexpr auto Synchro = static_cast<std::int16_t>(CommandId::SynchroInspect);

class OpeningOnWall : public CompositeFixture {
protected:
    void SetUp() override {
        SetDrawingMode(1);
        RoomOutline(0, 0, 10000, 2400);
        wall = MeasureWall(5000, 0, 0, 0, 10000, 2400);
        kept = AreaElements();
    }
    void Begin(const std::u16string& finish,
               std::vector<std::pair<std::string, std::u16string>> boxes) {
        AnswerDialog(2, finish, std::move(boxes));
        H().Start(Synchro);
        H().Click(5000, 0);
        ASSERT_EQ(H().Depth(), 1);
    }
    // The figures made since `kept` was taken.
    std::vector<std::int32_t> NewFigures() {
        std::vector<std::int32_t> made;
        for (const std::int32_t e : AreaElements()) {
            if (std::find(kept.begin(), kept.end(), e) == kept.end()) {
                made.push_back(e);
            }
        }
        return made;
    }
    std::int32_t wall = 0;
    std::int32_t other = 0;
    std::vector<std::int32_t> kept;
};

TEST_F(OpeningOnWall, ABareOpeningDeductsTheWall) {
    Begin(u"", {});
    EXPECT_EQ(H().Prompt(), u"開口の範囲を矩形で指定して下さい。   Enter：再設定　Esc：終了");
    AnswerRect();
    H().Click(3000, 0);
    H().Click(3900, 2000);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-0.9*2");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 22.2, 1e-9);
    const std::vector<std::int32_t> made = NewFigures();
    ASSERT_EQ(made.size(), 2u);
    for (const std::int32_t e : made) {
        const TakeoffSlot s = Record(e).Slots[0];
        EXPECT_EQ(s.nSynchroMemberCode, 300);
        EXPECT_EQ(s.sFinishCode, u"");
        EXPECT_EQ(s.sFormulaArea, u"0.9*2");
        EXPECT_EQ(s.sFormulaLength, u"(0.9*2+2*2)");
        EXPECT_NEAR(s.dArea, 1.8, 1e-9);
        EXPECT_NEAR(s.dLength, 5.8, 1e-9);
        EXPECT_EQ(s.nCount, 1);
        EXPECT_EQ(s.sOpeningLink, u"0.9*2");
    }
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(OpeningOnWall, ARevealOfTwoOpeningsBesideAColumn) {
    // A column member of the room beside the opening, sharing its edge, is no overlap.
    AnswerDialog(0, u"柱型", {{"txtSet(0)", u"500"}, {"txtSet(1)", u"500"}, {"txtSet(2)", u"0"}});
    H().Start(Synchro);
    H().Click(5000, 0);
    AnswerRect();
    H().Click(1000, 0);
    H().Click(1600, 2400);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(NewFigures().size(), 2u);
    other = NewFigures().front();
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4");
    kept = AreaElements();
    Begin(u"柱型", {{"txtWidth", u"200"}, {"txtNum", u"2"}, {"txtRect(1)", u"0"}});
    AnswerRect();
    H().Click(1600, 300);
    H().Click(3400, 2400);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4-1.8*2.1*2");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 24.0 - 1.44 - 7.56, 1e-9);
    EXPECT_EQ(Record(other).Slots[0].sFormulaArea, u"(0.6+0.5+0.5)*2.4");
    const std::vector<std::int32_t> made = NewFigures();
    ASSERT_EQ(made.size(), 2u);
    const TakeoffSlot s = Record(made[0]).Slots[0];
    EXPECT_EQ(s.sFormulaArea, u"0.2*(1.8*2)*2");
    EXPECT_NEAR(s.dArea, 1.44, 1e-9);
    EXPECT_EQ(s.nSynchroMemberCode, 300);
    EXPECT_EQ(s.sFinishCode, u"001");
    EXPECT_EQ(s.sOpeningLink, u"1.8*2.1*2");
    H().Esc();
}

TEST_F(OpeningOnWall, PointRowAndRefusals) {
    // Another room's wall.
    RoomOutline(20000, 0, 26000, 2400, OtherRoomNo);
    other = MeasureWall(23000, 0, 20000, 0, 26000, 2400);
    kept = AreaElements();
    Begin(u"", {{"optInspect2(1)", u""}});
    EXPECT_EQ(H().Prompt(), u"開口の範囲を点列で指定して下さい。   Enter：再設定　Esc：終了");
    // A triangle on the wall: its area comes from the polygon, confirmed in the value form.
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
    H().Click(3000, 0);
    H().Click(3900, 0);
    H().Click(3900, 2000);
    H().Enter();
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-0.9");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 23.1, 1e-9);
    ASSERT_EQ(NewFigures().size(), 2u);
    EXPECT_EQ(Record(NewFigures()[0]).Slots[0].nRect, 0);

    // On the other room's wall only: refused, nothing drawn.
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) { d.Click("cmdRet(0)"); });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に開口を配置して下さい。");
    H().Click(21000, 0);
    H().Click(21900, 0);
    H().Click(21900, 2000);
    H().Enter();
    EXPECT_EQ(NewFigures().size(), 2u);
    EXPECT_EQ(Record(other).Slots[0].sFormulaArea, u"6.00*2.40");
    EXPECT_EQ(H().Depth(), 1);

    // F8 with no point: the dialog as it was left; Cancel there ends the command.
    CancelDialog();
    H().FunctionKey(8);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(mdlCmdManager::State().InputMode, 0);
}

// The wall's quantity is the value of its formula as written: the term carries the size at the
// term decimals (1.24 for 1.235), and so does the amount taken off. Two openings larger together
// than what is left of the wall are refused whole: nothing drawn, the wall as it was.
TEST_F(OpeningOnWall, TheWallLosesItsTermAndNoMoreThanItHolds) {
    Begin(u"", {});
    AnswerRect();
    H().Click(3000, 0);
    H().Click(4235, 1235);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-1.24*1.24");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 22.46, 1e-9);
    ASSERT_EQ(NewFigures().size(), 2u);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);

    kept = AreaElements();
    Begin(u"", {{"txtNum", u"2"}});
    AnswerRect();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"開口の合計が仕上の数量を超えています。");
    H().Click(4300, 0);
    H().Click(10000, 2400);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-1.24*1.24");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 22.46, 1e-9);
    EXPECT_EQ(NewFigures().size(), 0u);
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
}

} // namespace
} // namespace compositetest
