// Roof floors and parapets: the roof floor as one hatch and outline on "Area", the parapet and
// coping as lines per segment on "Length", each with its own quantity; refusals and Cancel
// record nothing.
#include "RangeFixture.h"

#include "document/VelmoraDocumentControl.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

namespace compositetest {
namespace {

constexpr char16_t ParapetPrompt[] = u"パラペット・笠木の範囲を点列で指定して下さい";
constexpr char16_t GoOn[] = u"続けてパラペット/笠木の計測に入りますか？";

class Roof : public RangeFixture {
protected:
    // Empty parts are not chosen.
    void BeginRoof(const std::u16string& floor, const std::u16string& parapet,
                   const std::u16string& coping, const std::u16string& height, bool rect) {
        std::vector<Finish> finishes;
        if (!floor.empty()) {
            finishes.push_back({0, 6, floor});
        }
        if (!parapet.empty()) {
            finishes.push_back({1, 8, parapet});
        }
        if (!coping.empty()) {
            finishes.push_back({2, 1, coping});
        }
        Begin(5,
              {{"txtHeight", height},
               {"optRenge(1)", u""},
               {rect ? "optInspect(0)" : "optInspect(1)", u""}},
              finishes);
    }
    // Segments of 3.2 m and 4.5 m.
    void DrawParapet(double y = 1000) {
        AnswerPoint();
        Row({{1000, y}, {4200, y}, {4200, y + 4500}});
    }
};

TEST_F(Roof, ParapetByCountIsOnePerRun) {
    BeginRoof(u"", u"器具", u"巾木", u"600", false);
    EXPECT_EQ(H().Prompt(), ParapetPrompt);
    DrawParapet();
    DrawParapet(8000);
    const std::vector<TakeoffSlot> rows = Slots(u"Length");
    const std::vector<std::int32_t> lines = Layer(u"Length");
    ASSERT_EQ(rows.size(), 8u);
    for (std::size_t run = 0; run < 2; ++run) {
        const TakeoffSlot* s = &rows[run * 4];
        for (int line = 0; line < 2; ++line) {
            // A line figure's quantity is in its header; its slot's quantities stay 0.
            const mdlCommon::FigureRecord parapet = Record(lines[run * 4 + line]);
            const mdlCommon::FigureRecord coping = Record(lines[run * 4 + 2 + line]);
            EXPECT_EQ(s[line].nSynchroMemberCode, 612);
            EXPECT_EQ(s[line].nCount, 0);
            EXPECT_EQ(parapet.nPart, 1);
            EXPECT_EQ(s[line].sFormulaArea, u"");
            EXPECT_EQ(s[line].dLength, 0.0);
            EXPECT_EQ(s[2 + line].nSynchroMemberCode, 621);
            EXPECT_EQ(s[2 + line].sFormulaLength, u"3.2+4.5");
            EXPECT_EQ(s[2 + line].dLength, 0.0);
            EXPECT_NEAR(coping.dFloorLength, 7.7, 1e-9);
            EXPECT_EQ(coping.nPart, 0);
            EXPECT_EQ(s[2 + line].nDetailNum, s[0].nDetailNum + 1);
        }
    }
    EXPECT_EQ(rows[4].nDetailNum, rows[2].nDetailNum + 1);
    // Each run is one step.
    ASSERT_NE(H().Control().Undo(), 0);
    EXPECT_EQ(Layer(u"Length").size(), 4u);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(Roof, ParapetAndCopingFormulasByUnit) {
    struct Case {
        std::u16string parapet, coping;
        std::u16string parapetFormula, copingFormula;
        double parapetValue, copingValue;
    };
    const Case cases[] = {
        {u"壁", u"壁", u"(3.2+4.5)*0.6", u"(3.2+4.5)*0.6", 4.62, 4.62},
        {u"巾木", u"巾木", u"7.7", u"3.2+4.5", 7.7, 7.7},
    };
    for (const Case& c : cases) {
        BeginRoof(u"", c.parapet, c.coping, u"600", false);
        DrawParapet();
        const std::vector<TakeoffSlot> rows = Slots(u"Length");
        const std::vector<std::int32_t> lines = Layer(u"Length");
        ASSERT_EQ(rows.size(), 4u);
        const bool area = c.parapet == u"壁";
        for (int line = 0; line < 2; ++line) {
            const TakeoffSlot& p = rows[line];
            const TakeoffSlot& k = rows[2 + line];
            const mdlCommon::FigureRecord ph = Record(lines[line]);
            const mdlCommon::FigureRecord kh = Record(lines[2 + line]);
            EXPECT_EQ(area ? p.sFormulaArea : p.sFormulaLength, c.parapetFormula);
            EXPECT_EQ(area ? k.sFormulaArea : k.sFormulaLength, c.copingFormula);
            EXPECT_NEAR(area ? ph.dFloorArea : ph.dFloorLength, c.parapetValue, 1e-9);
            EXPECT_NEAR(area ? kh.dFloorArea : kh.dFloorLength, c.copingValue, 1e-9);
            EXPECT_EQ(area ? ph.dFloorLength : ph.dFloorArea, 0.0);
            EXPECT_EQ(p.nSynchroMemberCode, area ? 610 : 611);
            EXPECT_EQ(k.nSynchroMemberCode, area ? 620 : 621);
        }
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_NE(H().Control().Undo(), 0);
    }
}

TEST_F(Roof, RefusalsAndCancelRecordNothing) {
    // A coping by area needs the parapet height.
    BeginRoof(u"", u"", u"壁", u"", false);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"パラペット高さの値が未入力です。");
    Row({{1000, 1000}, {4200, 1000}});
    EXPECT_TRUE(Layer(u"Length").empty());
    EXPECT_EQ(mdlCmdManager::State().InputMode, mdlCmdManager::InputModes::AbsolutePoint);
    H().Esc();

    // Cancel in the length form; then Enter on one point ends the pass.
    BeginRoof(u"", u"巾木", u"", u"600", false);
    CancelPoint();
    Row({{1000, 1000}, {4200, 1000}});
    EXPECT_TRUE(Layer(u"Length").empty());
    CancelDialog();
    Row({{1000, 1000}});
    EXPECT_EQ(H().Depth(), 0);

    // A roof floor row that is only a line, and one cancelled in the value form.
    BeginRoof(u"壁", u"", u"", u"", false);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"範囲は3点以上の異なる点で指定して下さい。");
    Row({{1000, 1000}, {4000, 1000}, {1000, 1000}});
    CancelPoint();
    Row({{1000, 1000}, {4000, 1000}, {4000, 3000}});
    EXPECT_TRUE(Layer(u"Area").empty());
    EXPECT_EQ(H().Prompt(), u"屋上床の範囲を点列で指定して下さい");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(Roof, RectangleFloorThenItsParapet) {
    BeginRoof(u"壁", u"巾木", u"", u"600", true);
    AnswerRect();
    H().Dialogs().AnswerMsgBox(forms::vbYes, GoOn);
    // Upper-right corner first.
    H().Click(11000, 6250);
    H().Click(1000, 1000);
    const std::vector<std::int32_t> floor = Layer(u"Area");
    ASSERT_EQ(floor.size(), 2u);
    const mdlCommon::FigureRecord hatch = Record(floor[0]);
    const mdlCommon::FigureRecord outline = Record(floor[1]);
    EXPECT_EQ(hatch.nRecNum, RoomNo);
    EXPECT_EQ(hatch.Slots[0].nSynchroMemberCode, 600);
    EXPECT_EQ(hatch.Slots[0].sFormulaArea, u"10*5.25");
    EXPECT_NEAR(hatch.Slots[0].dArea, 52.5, 1e-9);
    EXPECT_EQ(outline.Slots[0].nDetailNum, hatch.Slots[0].nDetailNum);
    EXPECT_EQ(outline.Slots[0].sFormulaArea, u"10*5.25");
    // Only the roof floor's slot is written.
    EXPECT_EQ(hatch.Slots[1].nDetailNum, 0);
    EXPECT_EQ(H().Prompt(), ParapetPrompt);

    DrawParapet();
    const std::vector<TakeoffSlot> parapet = Slots(u"Length");
    ASSERT_EQ(parapet.size(), 2u);
    EXPECT_EQ(parapet[0].sFormulaLength, u"7.7");
    EXPECT_EQ(parapet[0].nDetailNum, hatch.Slots[0].nDetailNum + 1);
    H().Esc();
}

TEST_F(Roof, PointRowFloorClosesAndGoesOn) {
    BeginRoof(u"壁", u"巾木", u"", u"600", false);
    // A triangle of 3 m by 2 m, confirmed; then no parapet yet: the next roof floor.
    AnswerPoint();
    H().Dialogs().AnswerMsgBox(forms::vbNo, GoOn);
    Row({{1000, 1000}, {4000, 1000}, {4000, 3000}});
    ASSERT_EQ(Layer(u"Area").size(), 2u);
    EXPECT_EQ(Record(Layer(u"Area")[0]).Slots[0].sFormulaArea, u"3");
    EXPECT_EQ(H().Prompt(), u"屋上床の範囲を点列で指定して下さい");
    // Enter on two points skips to the parapet.
    Row({{1000, 1000}, {4000, 1000}});
    EXPECT_EQ(H().Prompt(), ParapetPrompt);
    EXPECT_EQ(Layer(u"Area").size(), 2u);
    // F8 on the empty parapet row: back to the dialog, whose Cancel ends the command.
    CancelDialog();
    H().FunctionKey(8);
    EXPECT_EQ(H().Depth(), 0);
}

} // namespace
} // namespace compositetest
