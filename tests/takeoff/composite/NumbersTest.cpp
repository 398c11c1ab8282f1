// Numbers typed into the composite forms while a member is placed on a wall: a side that is
// negative, 0, empty or not a number keeps the form open and leaves the wall as it was; the
// corrected side is what the wall loses; every formula left in the drawing evaluates.
#include "CompositeFixture.h"

#include "document/VelmoraDocumentControl.h"
#include "framework/CommandId.h"
#include "harness/FormulaCheck.h"
#include "platform/forms/MsgBoxStyle.h"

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
        wall = WallHatch(0, 0, 10000, 2400, u"10.00*2.40", 24.0);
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
};

TEST_F(ColumnSides, ARefusedWidthKeepsTheFormAndTheCorrectedOneIsDeducted) {
    PlaceColumnTyping(u"0.5", true);
    const mdlCommon::FigureRecord host = Record(wall);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40-0.5*2.4");
    EXPECT_NEAR(host.Slots[0].dArea, 22.8, 1e-9);
    EXPECT_EQ(AreaElements().size(), 3u);
}

// Cancel gives no corrections back: the width as measured is deducted, never a refused one.
TEST_F(ColumnSides, CancelAfterRefusalsKeepsTheMeasuredWidth) {
    PlaceColumnTyping(u"-0.6", false);
    const mdlCommon::FigureRecord host = Record(wall);
    EXPECT_EQ(host.Slots[0].sFormulaArea, u"10.00*2.40-0.6*2.4");
    EXPECT_NEAR(host.Slots[0].dArea, 22.56, 1e-9);
}

} // namespace
} // namespace compositetest
