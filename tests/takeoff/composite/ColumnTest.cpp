// Columns and beams on an elevation wall: the wall's rows lose the shape's area, the shape
// becomes a figure of its own carrying member 0; refusals place nothing.
#include "CompositeFixture.h"

#include "composite/frmSynchroInspection.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"
#include "platform/forms/MsgBoxStyle.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>

namespace compositetest {
namespace {

constexpr auto Synchro = static_cast<std::int16_t>(CommandId::SynchroInspect);

class ColumnOnWall : public CompositeFixture {
protected:
    void SetUp() override {
        SetDrawingMode(1);
        RoomOutline(0, 0, 10000, 2400);
        wall = MeasureWall(5000, 0, 0, 0, 10000, 2400);
        kept = AreaElements();
    }
    // Starts the command, picks the room by its bottom line (the dialog must be answered).
    void PickRoom() {
        H().Start(Synchro);
        EXPECT_EQ(H().Prompt(), u"拾い計測をする部屋を選択して下さい");
        H().Click(5000, 0);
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
    // Another room's wall at 20000..26000, and a bare opening 1.00 x 2.00 on this room's wall
    // at 8000..9000: what the refusals and the copy are tried against. The other room's wall
    // hatch.
    std::int32_t OtherWallAndOpening() {
        RoomOutline(20000, 0, 26000, 2400, OtherRoomNo);
        const std::int32_t other = MeasureWall(23000, 0, 20000, 0, 26000, 2400);
        AnswerDialog(2, u"", {});
        H().Start(Synchro);
        H().Click(5000, 0);
        AnswerRect();
        H().Click(8000, 0);
        H().Click(9000, 2000);
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-1*2");
        kept = AreaElements();
        return other;
    }
    std::int32_t wall = 0;
    std::vector<std::int32_t> kept;
};

TEST_F(ColumnOnWall, AColumnDeductsTheWallAndPostsItsFaces) {
    AnswerDialog(0, u"柱型", {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
    PickRoom();
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(H().Prompt(), u"柱型の範囲を矩形で指定して下さい。   Enter：再設定　Esc：終了");
    AnswerRect();
    H().Click(2000, 0);
    H().Click(2600, 2400);

    const mdlCommon::FigureRecord host = Record(wall);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4");
    EXPECT_NEAR(host.Slots[0].dArea, 22.56, 1e-9);

    const std::vector<std::int32_t> made = NewFigures();
    ASSERT_EQ(made.size(), 2u); // the hatch and its outline
    for (const std::int32_t e : made) {
        const mdlCommon::FigureRecord r = Record(e);
        EXPECT_EQ(r.nRecNum, RoomNo);
        EXPECT_EQ(r.sRoomName, u"事務室");
        const TakeoffSlot& s = r.Slots[0];
        EXPECT_EQ(s.sPartsCode, u"070");
        EXPECT_EQ(s.sFinishCode, u"001");
        EXPECT_EQ(s.nSynchroMemberCode, 100);
        // The room's next row after the wall's.
        EXPECT_EQ(s.nDetailNum, 2);
        EXPECT_EQ(s.sFormulaArea, u"(0.6+0.15+0.15)*2.4");
        EXPECT_NEAR(s.dArea, 2.16, 1e-9);
        EXPECT_EQ(s.sOpeningLink, u"0.6*2.4");
    }
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Control().GetAutoSnap(), automation::False);
}

TEST_F(ColumnOnWall, OneUndoTakesThePlacementBackWhole) {
    AnswerDialog(0, u"柱型", {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
    PickRoom();
    AnswerRect();
    H().Click(2000, 0);
    H().Click(2600, 2400);
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    ASSERT_EQ(NewFigures().size(), 2u);

    H().Start(static_cast<std::int16_t>(CommandId::Undo));
    // The wall comes back with its own formula and value (under a new element number: the
    // control keeps the written wall's old state as another element), and the shape is gone.
    const std::vector<std::int32_t> left = AreaElements();
    ASSERT_EQ(left.size(), kept.size());
    std::int32_t hatch = 0;
    for (const std::int32_t e : left) {
        hatch = Doc().ElementType(e) == 15 ? e : hatch;
    }
    const mdlCommon::FigureRecord host = Record(hatch);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40");
    EXPECT_NEAR(host.Slots[0].dArea, 24.0, 1e-9);
}

TEST_F(ColumnOnWall, BeamCountAndCorrectedSizes) {
    // A beam 3.6 wide and 0.6 high, three places, its width corrected to 3.5 in the form.
    AnswerDialog(
        1, u"柱型",
        {{"txtSet(5)", u"600"}, {"txtSet(6)", u"300"}, {"txtSet(7)", u"300"}, {"txtSet(4)", u"3"}});
    PickRoom();
    AnswerRect(u"3.5");
    H().Click(1000, 1000);
    H().Click(4600, 1600);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-(3.5*0.6)*3");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 24.0 - 3.5 * 0.6 * 3, 1e-9);
    const std::vector<std::int32_t> made = NewFigures();
    ASSERT_EQ(made.size(), 2u);
    const TakeoffSlot s = Record(made[0]).Slots[0];
    EXPECT_EQ(s.sFormulaArea, u"(0.6+0.6+0.3+0.3)*3.5*3");
    EXPECT_EQ(s.nSynchroMemberCode, 200);
    // Enter ends the pass: the dialog comes back, Cancel ends the command.
    CancelDialog();
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().Control().GetAutoSnap(), automation::False);
}

TEST_F(ColumnOnWall, RefusalsPlaceNothing) {
    OtherWallAndOpening();
    AnswerDialog(0, u"柱型", {});
    PickRoom();
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に図形を配置して下さい。");
    H().Click(21000, 0);
    H().Click(21600, 2400);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"開口部の為図形を配置出来ません");
    H().Click(8200, 200);
    H().Click(8600, 1800);
    EXPECT_TRUE(NewFigures().empty());
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-1*2");
    // The pass goes on after a refusal.
    EXPECT_EQ(H().Depth(), 1);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(ColumnOnWall, RoomPickAndCancel) {
    H().Start(Synchro);
    // Nothing there, and F8 before a room: the command waits.
    H().Click(5000, 9000);
    EXPECT_EQ(H().Depth(), 1);
    CancelDialog();
    H().Click(0, 1200);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(NewFigures().empty());
}

} // namespace
} // namespace compositetest

namespace compositetest {
namespace {

TEST_F(ColumnOnWall, ACopyDeductsFromTheWallUnderIt) {
    const std::int32_t otherWall = OtherWallAndOpening();
    AnswerDialog(0, u"柱型", {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}, {"txtSet(2)", u"0"}});
    PickRoom();
    AnswerRect();
    H().Click(2000, 0);
    H().Click(2600, 2400);
    H().Esc();
    const std::vector<std::int32_t> shape = NewFigures();
    ASSERT_EQ(shape.size(), 2u);

    H().Start(static_cast<std::int16_t>(CommandId::CopySync));
    EXPECT_EQ(H().Prompt(), u"複写する梁型・柱型を選択して下さい");
    H().Click(2300, 1200);
    EXPECT_EQ(H().Prompt(), u"基準点を指定して下さい");
    H().Click(2000, 0);
    // Over the opening, then over nothing: refused.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"他の開口・建具・図形と重なるため配置出来ません。");
    H().Click(8100, 0);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"壁の上に図形を配置して下さい。");
    H().Click(15000, 5000);
    H().Click(21000, 0);

    // The other room's wall loses the shape; the original's wall is left as it was.
    EXPECT_EQ(Record(otherWall).Slots[0].sFormulaArea, u"6.00*2.40-0.6*2.4");
    EXPECT_NEAR(Record(otherWall).Slots[0].dArea, 12.96, 1e-9);
    EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40-1*2-0.6*2.4");
    EXPECT_NEAR(Record(wall).Slots[0].dArea, 20.56, 1e-9);
    std::vector<std::int32_t> copies;
    for (const std::int32_t e : NewFigures()) {
        if (std::find(shape.begin(), shape.end(), e) == shape.end()) {
            copies.push_back(e);
        }
    }
    ASSERT_EQ(copies.size(), 2u);
    for (const std::int32_t e : copies) {
        const mdlCommon::FigureRecord r = Record(e);
        EXPECT_EQ(r.nRecNum, OtherRoomNo);
        // The other room's next row after its wall's.
        EXPECT_EQ(r.Slots[0].nDetailNum, 2);
        EXPECT_EQ(r.Slots[0].nSynchroMemberCode, 100);
        EXPECT_NEAR(r.Slots[0].dArea, 2.16, 1e-9);
    }
    // The copy's formula is its own.
    ASSERT_TRUE(mdlCommon::StoreFormulaString(Doc(), copies[0],
                                              TakeoffSlotLayout::sFormulaArea.Position, 0, u"1*1"));
    EXPECT_EQ(Record(shape[0]).Slots[0].sFormulaArea, u"(0.6+0.15+0.15)*2.4");
    // The copy's own text back: the row's figures agree again.
    ASSERT_TRUE(mdlCommon::StoreFormulaString(Doc(), copies[0],
                                              TakeoffSlotLayout::sFormulaArea.Position, 0,
                                              u"(0.6+0.15+0.15)*2.4"));
    H().Enter();
    EXPECT_EQ(H().Prompt(), u"複写する梁型・柱型を選択して下さい");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
} // namespace compositetest
