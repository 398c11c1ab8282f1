// Balconies: the floor less the handrail walls on its edges and the soffit, recorded in one
// hatch and one outline; Cancel in a value form and an outline that is only a line record
// nothing.
#include "RangeFixture.h"

#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"

#include "document/VelmoraDocumentControl.h"
#include "figures/mdlCommonSlots.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

namespace compositetest {
namespace {

class Balcony : public RangeFixture {
protected:
    void BeginBalcony(const std::u16string& thickness, const std::u16string& places, bool rect,
                      const std::u16string& floor = u"壁", const std::u16string& soffit = u"壁") {
        std::vector<Finish> finishes;
        if (!floor.empty()) {
            finishes.push_back({1, 4, floor});
        }
        if (!soffit.empty()) {
            finishes.push_back({2, 5, soffit});
        }
        Begin(4,
              {{"txtSet(12)", thickness},
               {"txtSet(13)", places},
               {"optRenge(2)", u""},
               {rect ? "optArea2(0)" : "optArea2(1)", u""}},
              finishes);
    }
    // The 3000 x 1500 outline as a point row; the house wall (the first side) unticked.
    void DrawAgainstWall() {
        H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) {
            takeofftest::GridDriver(d.GetForm(), QStringLiteral("spPt(2)")).Tick(1, false, 3);
            d.Click("cmdRet(0)");
        });
        Row({{1000, 1000}, {4000, 1000}, {4000, 2500}, {1000, 2500}});
    }
};

TEST_F(Balcony, PointRowFloorLosesTheTickedHandrailWalls) {
    struct Case {
        std::u16string thickness;
        std::u16string floor;
        double area;
    };
    for (const Case& c : {Case{u"0", u"4.5-(6*0)", 4.5}, Case{u"100", u"4.5-(6*0.1)", 3.9}}) {
        SCOPED_TRACE(std::string(c.thickness.begin(), c.thickness.end()));
        BeginBalcony(c.thickness, u"1", false);
        DrawAgainstWall();
        const std::vector<std::int32_t> made = Layer(u"Area");
        ASSERT_EQ(made.size(), 2u);
        for (const std::int32_t e : made) {
            const mdlCommon::FigureRecord r = Record(e);
            EXPECT_EQ(r.nRecNum, RoomNo);
            EXPECT_EQ(r.Slots[0].nSynchroMemberCode, 500);
            EXPECT_EQ(r.Slots[0].sFormulaArea, c.floor);
            EXPECT_NEAR(r.Slots[0].dArea, c.area, 1e-9);
            EXPECT_EQ(r.Slots[1].nSynchroMemberCode, 510);
            EXPECT_EQ(r.Slots[1].sFormulaArea, u"4.5");
            EXPECT_NEAR(r.Slots[1].dArea, 4.5, 1e-9);
            EXPECT_EQ(r.Slots[1].nDetailNum, r.Slots[0].nDetailNum + 1);
            EXPECT_EQ(r.Slots[1].nDetailNum, Record(made[0]).Slots[1].nDetailNum);
        }
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        ASSERT_NE(H().Control().Undo(), 0);
        ASSERT_TRUE(Layer(u"Area").empty());
    }
}

TEST_F(Balcony, RectangleInAnyCornerOrderWithTwoPlaces) {
    BeginBalcony(u"100", u"2", true);
    EXPECT_EQ(H().Prompt(), u"矩形の一点目を指定して下さい。   Enter：再設定　Esc：終了");
    AnswerRect();
    H().Click(4600, 3200);
    H().Click(1000, 2000);
    const std::vector<std::int32_t> made = Layer(u"Area");
    ASSERT_EQ(made.size(), 2u);
    const mdlCommon::FigureRecord r = Record(made[1]);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"(3.6-0.1*2)*(1.2-0.1)*2");
    EXPECT_NEAR(r.Slots[0].dArea, 7.48, 1e-9);
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"3.6*1.2*2");
    EXPECT_NEAR(r.Slots[1].dArea, 8.64, 1e-9);
    // The outline starts at the lower-left corner whichever corner came first.
    std::vector<double> xs, ys;
    ASSERT_TRUE(H().Velmora().GetPolyData(made[1], xs, ys));
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs[0], 1000.0);
    EXPECT_EQ(ys[0], 2000.0);
    H().Esc();
}

// One place's floor is 3.645: rounded before the places it would be 3.65 * 2 = 7.30, which is
// not the value of the text written, 7.29.
TEST_F(Balcony, PlacesAreTakenInTheFormulaBeforeTheAreaIsRounded) {
    // The fixture writes the room outline directly: the quantities rule is the one that speaks here.
    takeofftest::ExpectRuleClean(*m_fixture, 1, "room drawn");
    BeginBalcony(u"150", u"2", true);
    AnswerRect();
    H().Click(1000, 1000);
    H().Click(4000, 2500);
    const std::vector<std::int32_t> made = Layer(u"Area");
    ASSERT_EQ(made.size(), 2u);
    for (const std::int32_t e : made) {
        const mdlCommon::FigureRecord r = Record(e);
        EXPECT_EQ(r.Slots[0].sFormulaArea, u"(3-0.15*2)*(1.5-0.15)*2");
        EXPECT_NEAR(r.Slots[0].dArea, 7.29, 1e-9);
    }
    H().Esc();
    ASSERT_EQ(H().Depth(), 0);
    takeofftest::ExpectRuleClean(*m_fixture, 1, "balcony recorded");
}

TEST_F(Balcony, LengthAndCountMembers) {
    BeginBalcony(u"100", u"2", true, u"巾木", u"器具");
    AnswerRect();
    H().Click(1000, 2000);
    H().Click(4600, 3200);
    const mdlCommon::FigureRecord r = Record(Layer(u"Area")[0]);
    EXPECT_EQ(r.Slots[0].nSynchroMemberCode, 501);
    EXPECT_EQ(r.Slots[0].sFormulaLength, u"(3.6+1.2)*2*2");
    EXPECT_NEAR(r.Slots[0].dLength, 19.2, 1e-9);
    EXPECT_EQ(r.Slots[1].nSynchroMemberCode, 512);
    EXPECT_EQ(r.Slots[1].nCount, 2);
    EXPECT_EQ(r.Slots[1].sFormulaArea, u"");
    // The count member's row is its two places in the list, the label and the output file
    // alike, not the room's one place.
    double quantity = 0.0;
    std::u16string formula;
    std::int16_t count = 0;
    EXPECT_EQ(mdlCommon::GetSlotQuantity(Doc(), Layer(u"Area")[0], 1, r.Slots[1].sPartsCode,
                                         r.Slots[1].sFinishCode, quantity, formula, count),
              2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(formula, u"2");
    H().Esc();
    takeofftest::ExpectAuditClean(*m_fixture, "balcony with a count member");
}

TEST_F(Balcony, AreaValuesTakeTheAreaDecimals) {
    // Length values with three decimals, areas and area terms with two and three.
    SetDecimals(30, 3);
    SetDecimals(28, 3);
    BeginBalcony(u"125", u"1", false, u"壁", u"");
    // Only the 1.5 m side is handrail wall: 4.5 - 1.5 * 0.125 = 4.3125.
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) {
        takeofftest::GridDriver list(d.GetForm(), QStringLiteral("spPt(2)"));
        list.Tick(1, false, 3);
        list.Tick(3, false, 3);
        list.Tick(4, false, 3);
        d.Click("cmdRet(0)");
    });
    Row({{1000, 1000}, {4000, 1000}, {4000, 2500}, {1000, 2500}});
    const mdlCommon::FigureRecord r = Record(Layer(u"Area")[0]);
    EXPECT_EQ(r.Slots[0].sFormulaArea, u"4.5-(1.5*0.125)");
    EXPECT_NEAR(r.Slots[0].dArea, 4.31, 1e-9);
    // The soffit takes no part: its slot is not written.
    EXPECT_EQ(r.Slots[1].nDetailNum, 0);
    H().Esc();
}

TEST_F(Balcony, CancelAndASingleLineRecordNothing) {
    BeginBalcony(u"100", u"1", false);
    CancelPoint();
    Row({{1000, 1000}, {4000, 1000}, {4000, 2500}});
    EXPECT_TRUE(Layer(u"Area").empty());
    // There and back along one line is no outline.
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"範囲は3点以上の異なる点で指定して下さい。");
    Row({{1000, 1000}, {4000, 1000}, {1000, 1000}});
    EXPECT_TRUE(Layer(u"Area").empty());
    EXPECT_EQ(H().Depth(), 1);
    // Enter on two points goes back to the dialog; Cancel there ends the command.
    CancelDialog();
    Row({{1000, 1000}, {4000, 1000}});
    EXPECT_EQ(H().Depth(), 0);

    BeginBalcony(u"100", u"1", true);
    H().Dialogs().AnswerForm("frmFormulaRect", [](forms::FormDriver& d) { d.Click("cmdRet(1)"); });
    H().Click(1000, 1000);
    H().Click(4000, 2500);
    EXPECT_TRUE(Layer(u"Area").empty());
    H().Esc();
}

} // namespace
} // namespace compositetest
