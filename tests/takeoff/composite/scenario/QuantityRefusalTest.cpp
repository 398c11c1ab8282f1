// What no composite kind may record on the 10 x 8 m room: another member's quantity in the
// list, a balcony floor left with no area inside its walls, handrail openings larger than
// their wall, and a corrected length too small to be written.
#include "ScenarioFixture.h"

#include "harness/GridDriver.h"

#include "framework/CommandId.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

namespace compositescenario {
namespace {

using Rows = std::vector<compositescenario::Row>;

class QuantityRefusal : public ScenarioFixture {
protected:
    void SetUp() override { MakeRoom(); }
    // Nothing is recorded on the room, and the command has ended.
    void ExpectNothing(const std::string& step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(FigureRows(), Rows{});
        EXPECT_EQ(ListRows(), Rows{});
        takeofftest::ExpectAuditClean(f, step);
    }
};

// The parapet (壁, ㎡) and coping (巾木, ｍ) by range show their own quantities in the list,
// not the room's floor area and perimeter.
TEST_F(QuantityRefusal, ParapetAndCopingShowTheirOwnQuantities) {
    const struct {
        std::vector<std::pair<double, double>> points;
        Rows rows;
    } cases[] = {
        {{{0, 0}, {10000, 0}}, {{u"020", u"10", u"10.00"}, {u"030", u"(10)*1.1", u"11.00"}}},
        {{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}, {0, 0}},
         {{u"020", u"10+8+10+8", u"36.00"}, {u"030", u"(10+8+10+8)*1.1", u"39.60"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.size());
        AnswerKind(5, {{8, {u"壁"}}, {1, {u"巾木"}}},
                   {{"txtHeight", u"1100"}, {"optRenge(1)", u""}, {"optInspect(1)", u""}});
        Begin();
        AnswerPoint();
        Points(c.points);
        H().Esc();
        ASSERT_EQ(H().Depth(), 0);
        Expect(c.rows, "parapet and coping");
        Run(static_cast<std::int16_t>(CommandId::Undo));
    }
}

// Walls as thick as the balcony leave its floor no area: refused at measuring, nothing drawn.
TEST_F(QuantityRefusal, ABalconyFloorMustKeepAnAreaInsideItsWalls) {
    constexpr char16_t NoFloor[] =
        u"壁厚がバルコニーの寸法以上のため、バルコニー床の面積が0以下になります。";
    const auto begin = [this](const std::u16string& thickness, const char* method) {
        AnswerKind(4, {{4, {u"床"}}, {5, {u"天井"}}},
                   {{"txtSet(12)", thickness}, {"txtSet(13)", u"1"}, {method, u""}});
        Begin();
    };
    // A rectangle of 3 x 1.5: 2 m walls give (3-2*2)*(1.5-2), two negative factors; 1.5 m walls
    // leave (3-1.5*2)*(1.5-1.5).
    for (const char16_t* thickness : {u"2000", u"1500"}) {
        begin(thickness, "optArea2(0)");
        AnswerRect();
        H().Dialogs().AnswerMsgBox(forms::vbOK, NoFloor);
        H().Click(2000, 2000);
        H().Click(5000, 3500);
        H().Esc();
        ExpectNothing("rectangle");
    }
    // The same as a point row: 4.5 m² less 9 m of walls 0.5 thick is 0.
    begin(u"500", "optArea2(1)");
    AnswerPoint();
    H().Dialogs().AnswerMsgBox(forms::vbOK, NoFloor);
    Points({{2000, 2000}, {5000, 2000}, {5000, 3500}, {2000, 3500}});
    H().Esc();
    ExpectNothing("point row");
    // By reference lines, three sides of the room: walls of 5 m leave (10-5*2) of its 10 m.
    AnswerKind(4, {{4, {u"床"}}, {5, {u"天井"}}},
               {{"txtSet(12)", u"5000"}, {"txtSet(13)", u"1"}, {"optRef(2)", u""}});
    Begin();
    H().Click(5000, 0);
    H().Click(10000, 4000);
    H().Click(5000, 8000);
    AnswerRect();
    H().Dialogs().AnswerMsgBox(forms::vbOK, NoFloor);
    H().Enter();
    H().Esc();
    ExpectNothing("reference");
}

// A handrail opening taller than its wall is refused by the dialog; openings wider together
// than the face are refused at measuring, by range and by reference lines.
TEST_F(QuantityRefusal, HandrailOpeningsStayWithinTheirWall) {
    const std::vector<std::pair<std::string, std::u16string>> sizes = {
        {"txtSet(8)", u"1100"}, {"txtSet(9)", u"150"}, {"txtSet(10)", u"1"}};
    const auto with = [&](const char* option) {
        auto boxes = sizes;
        boxes.push_back({option, u""});
        return boxes;
    };
    AnswerKind(3, {{0, {u"壁"}}}, with("optRenge(0)"), {{u"20000", u"1500", u"1"}},
               u"手摺開口のHは手摺壁高以下の値を入力して下さい");
    Run(static_cast<std::int16_t>(CommandId::SynchroInspect));
    H().Click(0, 4000);
    ExpectNothing("taller than the wall");

    constexpr char16_t OverFace[] = u"手摺開口の合計が手摺壁の面積を超えています。";
    AnswerKind(3, {{0, {u"壁"}}, {1, {u"壁"}}}, with("optRenge(0)"), {{u"20000", u"1000", u"1"}});
    Begin();
    AnswerPoint();
    H().Dialogs().AnswerMsgBox(forms::vbOK, OverFace);
    Points({{0, 0}, {10000, 0}});
    H().Esc();
    ExpectNothing("range: (10)*1.1-(20*1)");

    AnswerKind(3, {{0, {u"壁"}}}, with("optRef(0)"), {{u"6000", u"1000", u"2"}});
    Begin();
    H().Click(0, 4000);
    AnswerPoint();
    H().Dialogs().AnswerMsgBox(forms::vbOK, OverFace);
    H().Enter();
    H().Esc();
    ExpectNothing("reference: (8)*1.1-(6*1*2)");
}

// A corrected length above 0 that the formula would write as 0 is refused like 0.004 in the
// rectangle form; the form stays open and its Cancel records nothing.
TEST_F(QuantityRefusal, ACorrectedLengthIsAboveZeroAsWritten) {
    AnswerKind(5, {{8, {u"壁"}}},
               {{"txtHeight", u"1100"}, {"optRenge(1)", u""}, {"optInspect(1)", u""}});
    Begin();
    H().Dialogs().AnswerForm("frmFormulaPoint", [](forms::FormDriver& d) {
        takeofftest::GridDriver grid(d.GetForm(), QStringLiteral("spPt(0)"));
        grid.SetCell(2, 1, u"0.000001");
        d.Click("cmdRet(0)");
        EXPECT_TRUE(d.IsShown());
        d.Click("cmdRet(1)");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"0より大きい数値を入力して下さい。");
    Points({{0, 0}, {10000, 0}, {10000, 8000}});
    H().Esc();
    ExpectNothing("0.000001");
}

} // namespace
} // namespace compositescenario
