// Handrail walls along a point row: every member is its own set of lines over the row, the
// openings come off both faces, and the count of places multiplies what it should.
#include "RangeFixture.h"

#include "harness/GridDriver.h"

#include "document/VelmoraDocumentControl.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

namespace compositetest {
namespace {

class Handrail : public RangeFixture {
protected:
    // Height 1100, slab 150, face 200, two places, drawn as a point row.
    static std::vector<std::pair<std::string, std::u16string>> Sizes() {
        return {{"txtSet(8)", u"1100"}, {"txtSet(9)", u"150"}, {"txtSet(11)", u"200"},
                {"txtSet(10)", u"2"},   {"optRenge(0)", u""},  {"optArea(1)", u""}};
    }
    // Segments of 3000 and 2000.
    void DrawRow() {
        AnswerPoint();
        Row({{1000, 1000}, {4000, 1000}, {4000, 3000}});
    }
};

struct MemberCase {
    int code;
    std::u16string formulaArea;
    std::u16string formulaLength;
    double area;
    double length;
    std::int16_t count;
    std::u16string link;
};

void ExpectMembers(const std::vector<TakeoffSlot>& rows, const std::vector<MemberCase>& cases) {
    ASSERT_EQ(rows.size(), cases.size() * 2);
    for (std::size_t m = 0; m < cases.size(); ++m) {
        const MemberCase& c = cases[m];
        for (std::size_t line = 0; line < 2; ++line) {
            const TakeoffSlot& s = rows[m * 2 + line];
            SCOPED_TRACE(c.code);
            EXPECT_EQ(s.nSynchroMemberCode, c.code);
            EXPECT_EQ(s.sFormulaArea, c.formulaArea);
            EXPECT_EQ(s.sFormulaLength, c.formulaLength);
            EXPECT_NEAR(s.dArea, c.area, 1e-9);
            EXPECT_NEAR(s.dLength, c.length, 1e-9);
            EXPECT_EQ(s.nCount, c.count);
            EXPECT_EQ(s.sOpeningLink, c.link);
            // Both lines of a member carry one detail number; members take the next ones.
            EXPECT_EQ(s.nDetailNum, rows[0].nDetailNum + static_cast<std::int16_t>(m));
        }
    }
}

TEST_F(Handrail, AreaMembersLoseTheOpeningAndTakeTheCount) {
    Begin(3, Sizes(), {{1, 0, u"壁"}, {2, 1, u"壁"}, {3, 2, u"壁"}, {4, 3, u"壁"}},
          {{u"器具", u"800", u"500"}});
    EXPECT_EQ(H().Prompt(), u"点列を指定して下さい。　Enter:確定　Esc:終了　F8:パラメータバック");
    // The opening's unit is a count: its figure carries its count and the term it deducts.
    DrawRow();
    const std::vector<TakeoffSlot> rows = Slots(u"Length");
    ExpectMembers(rows, {
                            {400, u"((3+2)*1.1-(0.8*0.5))*2", u"", 10.2, 0, 0, u""},
                            {410, u"((3+2)*(1.1-0.15)-(0.8*0.5))*2", u"", 8.7, 0, 0, u""},
                            {420, u"5*1.1*2", u"", 11, 0, 0, u""},
                            {430, u"(3+2)*0.2*2", u"", 2, 0, 0, u""},
                            {442, u"", u"", 0, 0, 1, u"(0.8*0.5)"},
                        });
    // The figure's header carries the face's area too.
    EXPECT_NEAR(Record(Layer(u"Length")[0]).dFloorArea, 10.2, 1e-9);
    EXPECT_EQ(Record(Layer(u"Length")[0]).nRecNum, RoomNo);
    // The recording is one step: one Undo takes back all ten lines.
    ASSERT_NE(H().Control().Undo(), 0);
    EXPECT_TRUE(Layer(u"Length").empty());
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(Handrail, LengthAndCountMembersKeepTheirOwnFormulas) {
    // An opening without a height is recorded but deducts nothing.
    Begin(3, Sizes(), {{1, 0, u"巾木"}, {2, 1, u"器具"}, {3, 2, u"巾木"}, {4, 3, u"巾木"}},
          {{u"器具", u"800", u"0"}});
    DrawRow();
    ExpectMembers(Slots(u"Length"), {
                                        {401, u"", u"5*2", 0, 10, 0, u""},
                                        {412, u"", u"", 0, 0, 2, u""},
                                        {421, u"", u"(3+2)*2", 0, 10, 0, u""},
                                        {431, u"", u"5.00*2", 0, 10, 0, u""},
                                        {442, u"", u"", 0, 0, 1, u""},
                                    });
    // A face measured by length carries no area, and its length in the header.
    EXPECT_EQ(Record(Layer(u"Length")[0]).dFloorArea, 0.0);
    EXPECT_NEAR(Record(Layer(u"Length")[0]).dFloorLength, 10.0, 1e-9);
    H().Esc();
}

TEST_F(Handrail, CorrectedLengthsAndOneSegment) {
    Begin(3,
          {{"txtSet(8)", u"987.5"},
           {"txtSet(9)", u"150"},
           {"txtSet(11)", u"200"},
           {"txtSet(10)", u"1"}},
          {{1, 0, u"壁"}, {3, 2, u"壁"}});
    // 314.16 shows as 0.31 and is taken so; no count factor with one place.
    AnswerPoint();
    Row({{0, 5000}, {314.16, 5000}});
    std::vector<TakeoffSlot> rows = Slots(u"Length");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].sFormulaArea, u"(0.31)*0.99");
    EXPECT_EQ(rows[1].sFormulaArea, u"0.31*0.9875");
    // A length typed in the form replaces the measured one.
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) {
        takeofftest::GridDriver(d.GetForm(), QStringLiteral("spPt(0)")).SetCell(2, 1, u"2.5");
        d.Click("cmdRet(0)");
    });
    Row({{0, 6000}, {3000, 6000}});
    rows = Slots(u"Length");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].sFormulaArea, u"(2.5)*0.99");
    H().Esc();
}

TEST_F(Handrail, CancelF8AndEnterLeaveNothingBehind) {
    Begin(3, Sizes(), {{1, 0, u"壁"}});
    // Cancel in the length form records nothing and starts the row again.
    CancelPoint();
    Row({{1000, 1000}, {4000, 1000}});
    EXPECT_TRUE(Layer(u"Length").empty());
    EXPECT_EQ(mdlCmdManager::State().InputMode, mdlCmdManager::InputModes::AbsolutePoint);

    // F8 drops the last point: relative input from the one before.
    H().Click(1000, 1000);
    H().Click(4000, 1000);
    H().Click(4000, 3000);
    H().FunctionKey(8);
    EXPECT_EQ(mdlCmdManager::State().InputMode, mdlCmdManager::InputModes::RelativePoint);
    EXPECT_EQ(mdlCmdManager::State().LastPointX, 4000.0);
    EXPECT_EQ(H().Prompt(), u"点列選択終了時はEnterを押してください。");
    H().FunctionKey(8);
    H().FunctionKey(8);
    EXPECT_EQ(mdlCmdManager::State().InputMode, mdlCmdManager::InputModes::AbsolutePoint);

    // Enter on one point: back to the dialog; OK there starts a new row.
    AnswerKind(3, Sizes(), {{1, 0, u"壁"}});
    H().Click(1000, 1000);
    H().Enter();
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_TRUE(Layer(u"Length").empty());

    // F8 on the empty row: the dialog as left; its Cancel ends the command.
    CancelDialog();
    H().FunctionKey(8);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_TRUE(Layer(u"Length").empty());
}

} // namespace
} // namespace compositetest
