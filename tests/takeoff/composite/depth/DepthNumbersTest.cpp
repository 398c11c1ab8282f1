// The depth typed for a depth line: a negative, zero, empty or non-numeric depth keeps the
// dialog open and writes no record; the accepted depth's term evaluates in the wall's formula.
#include "../CompositeFixture.h"

#include "composite/CompositeCommands.h"

#include "core/mdlCalc.h"
#include "core/mdlCommonDepthFormula.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "framework/CommandId.h"
#include "harness/FormulaCheck.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"

#include <QRadioButton>

#include <gtest/gtest.h>

namespace compositetest {
namespace {

// Runs the depth line command once on a 6 m by 2.4 m wall, feeding every refused text and then a
// good one through a single opening of the dialog. The form and message answers are queued first,
// Enter then sets them off, and the checks go from the stored record to the formula term to its
// evaluated value.
TEST_F(CompositeFixture, ADepthIsANumberAboveZero) {
    RegisterCompositeCommands();
    SetDrawingMode(1);
    RoomOutline(0, 0, 6000, 2400);
    const std::int32_t wall = MeasureWall(3000, 0, 0, 0, 6000, 2400);
    const struct {
        const char16_t* text;
        const char16_t* message;
    } refused[] = {
        {u"-100", u"0より大きい数値を入力して下さい。"},
        {u"0", u"0より大きい数値を入力して下さい。"},
        // Written in metres with two decimals, 4 mm would be a depth of 0.00.
        {u"4", u"0より大きい数値を入力して下さい。"},
        {u"", u"数値を入力して下さい"},
        {u"abc", u"数値を入力して下さい"},
    };
    auto depthLines = [this] {
        return Doc().LayerElements(mdlDevelopTools::LayerNoOfName(Doc(), u"Depth"));
    };

    H().Start(static_cast<std::int16_t>(CommandId::AddDepth));
    frmCmdRoomDataSet::Instance().optTenRetsu->click();
    H().Click(3000, 0);
    H().Click(1000, 1000);
    H().Click(4000, 1000);
    // Queued before Enter, because Enter closes the point row and brings up the dialog that this
    // handler answers.
    H().Dialogs().AnswerForm("frmCmdAddDepth", [&](forms::FormDriver& f) {
        for (const auto& r : refused) {
            f.SetText(QStringLiteral("txtDepth"), r.text);
            f.Click(QStringLiteral("cmdOK"));
            EXPECT_TRUE(f.IsShown()) << QString::fromStdU16String(r.text).toStdString();
        }
        f.SetText(QStringLiteral("txtDepth"), u"100");
        f.Click(QStringLiteral("cmdOK"));
    });
    // One answer per refused text, in the table's order, so each text is matched with its own
    // message.
    for (const auto& r : refused) {
        H().Dialogs().AnswerMsgBox(forms::vbOK, r.message);
    }
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    // Nothing left over means every refusal did show its message box.
    EXPECT_EQ(H().Dialogs().PendingAnswers(), 0u);

    const std::vector<std::int32_t> lines = depthLines();
    ASSERT_EQ(lines.size(), 1u);
    // The depth is typed in millimetres and stored in metres: 100 becomes 0.1.
    EXPECT_DOUBLE_EQ(ReadDouble(Doc().ReadElementArea(lines[0]), DepthRecordLayout::dDepth), 0.1);
    // GetDepthFormula gives only the added term with its leading plus, so the wall's own formula
    // goes in front.
    const std::u16string formula = u"6.00*2.40" + mdlCommon::GetDepthFormula(Doc(), wall);
    EXPECT_EQ(formula, u"6.00*2.40+(3.00*0.10)");
    double value = 0.0;
    EXPECT_TRUE(mdlCalc::EvalFormula(Doc(), formula, wall, value));
    // 6.00*2.40 is 14.4, and the 3 m line adds 3.00*0.10 = 0.3.
    EXPECT_NEAR(value, 14.7, 1e-9);
    EXPECT_EQ(takeofftest::UnreadableFormulas(H().Velmora(), Doc()), std::vector<std::string>{});
}

} // namespace
} // namespace compositetest
