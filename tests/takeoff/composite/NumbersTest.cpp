// Numbers typed into the composite forms while a member is placed on a wall: a side that is
// negative, 0, empty or not a number keeps the form open and leaves the wall as it was; the
// corrected side is what the wall loses; every formula left in the drawing evaluates.
#include "CompositeFixture.h"

#include "core/mdlCalc.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "harness/FormulaCheck.h"
#include "platform/forms/MsgBoxStyle.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace compositetest {
namespace {

constexpr auto Synchro = static_cast<std::int16_t>(CommandId::SynchroInspect);

struct Refused {
    const char16_t* text;
    const char16_t* message;
};
const Refused RefusedSides[] = {
    {u"-0.6", u"0より大きい数値を入力して下さい。"},
    {u"0", u"0より大きい数値を入力して下さい。"},
    {u"", u"数値を入力して下さい"},
    {u"abc", u"数値を入力して下さい"},
};

class ColumnSides : public CompositeFixture {
protected:
    void SetUp() override {
        SetDrawingMode(1);
        RoomOutline(0, 0, 10000, 2400);
        wall = MeasureWall(5000, 0, 0, 0, 10000, 2400);
        wallFigures = AreaElements().size();
    }
    // A column drawn over 2000..2600 of the wall, its width typed as each refused text in turn
    // (each checked to keep the form open with the wall untouched), then `finalWidth` typed and
    // OK or Cancel pressed.
    void PlaceColumnTyping(const std::u16string& finalWidth, bool ok) {
        AnswerDialog(0, u"柱型", {{"txtSet(0)", u"150"}, {"txtSet(1)", u"150"}});
        H().Start(Synchro);
        H().Click(5000, 0);
        H().Dialogs().AnswerForm("frmFormulaRect", [this, finalWidth, ok](forms::FormDriver& d) {
            for (const Refused& r : RefusedSides) {
                d.SetText("txtRect(0)", r.text);
                d.Click("cmdRet(0)");
                EXPECT_TRUE(d.IsShown()) << QString::fromStdU16String(r.text).toStdString();
                EXPECT_EQ(Record(wall).Slots[0].sFormulaArea, u"10.00*2.40");
            }
            d.SetText("txtRect(0)", finalWidth);
            d.Click(ok ? "cmdRet(0)" : "cmdRet(1)");
        });
        for (const Refused& r : RefusedSides) {
            H().Dialogs().AnswerMsgBox(forms::vbOK, r.message);
        }
        H().Click(2000, 0);
        H().Click(2600, 2400);
        EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
        EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), Doc()),
                  std::vector<std::string>{});
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
    }
    std::int32_t wall = 0;
    // The wall row's figures (its hatch and outline).
    std::size_t wallFigures = 0;
};

TEST_F(ColumnSides, ARefusedWidthKeepsTheFormAndTheCorrectedOneIsDeducted) {
    PlaceColumnTyping(u"0.5", true);
    const mdlCommon::FigureRecord host = Record(wall);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40-0.5*2.4");
    EXPECT_NEAR(host.Slots[0].dArea, 22.8, 1e-9);
    // The column's hatch and outline.
    EXPECT_EQ(AreaElements().size(), wallFigures + 2);
}

// Cancel gives no corrections back: the width as measured is deducted, never a refused one.
TEST_F(ColumnSides, CancelAfterRefusalsKeepsTheMeasuredWidth) {
    PlaceColumnTyping(u"-0.6", false);
    const mdlCommon::FigureRecord host = Record(wall);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4");
    EXPECT_NEAR(host.Slots[0].dArea, 22.56, 1e-9);
}

// The column's depths are written as typed, in metres: a tiny one in plain digits, the largest
// the box takes (100 m) as well, and the member's formula gives the area stored with it.
TEST_F(ColumnSides, TinyAndHugeDepthsAreWrittenInPlainDigits) {
    const struct {
        const char16_t* left;
        const char16_t* right;
        const char16_t* formula;
        double x;
    } cases[] = {
        {u"0.05", u"150", u"(0.6+0.00005+0.15)*2.4", 2000},
        {u"150", u"1E5", u"(0.6+0.15+100)*2.4", 5000},
    };
    for (const auto& c : cases) {
        AnswerDialog(0, u"柱型",
                     {{"txtSet(0)", c.left}, {"txtSet(1)", c.right}, {"txtSet(2)", u"0"}});
        H().Start(Synchro);
        H().Click(5000, 0);
        AnswerRect();
        H().Click(c.x, 0);
        H().Click(c.x + 600, 2400);
        H().Esc();
        EXPECT_EQ(H().Depth(), 0);
        std::int32_t member = 0;
        for (const std::int32_t e : AreaElements()) {
            member = e != wall ? std::max(member, e) : member;
        }
        const TakeoffSlot slot = Record(member).Slots[0];
        EXPECT_EQ(slot.sFormulaArea, c.formula);
        double value = 0.0;
        EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), slot.sFormulaArea, member, value));
        EXPECT_EQ(runtime::Format(value, u"0.00"), runtime::Format(slot.dArea, u"0.00"));
    }
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);
    EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), Doc()), std::vector<std::string>{});
}

} // namespace
} // namespace compositetest
