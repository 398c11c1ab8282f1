// Faults a review of the takeoff lists found: a factor's total rounded a second way, viewing
// and cancelled actions that left undo steps, negative formulas taken, and a change of the
// drawing's decimals that left rows rounded two ways. Each is driven as an estimator does it on
// a room made by the room command.
#include "ListScenario.h"

#include "document/DrawingSettingsArea.h"

namespace reviewfaults {
namespace {

using namespace listscenario;

using ReviewFaults = ListScenario;

constexpr char16_t NotNegative[] = u"0以上の数値を入力して下さい。";

// 3.85 x 5.70 is 21.945: stored as 21.95, while the row times 2 is (3.85*5.70)*2 = 43.89. The
// list, the label and the output file all give the written formula's value, rounded once.
TEST_F(ReviewFaults, AFactorsTotalIsTheWrittenFormulasValue) {
    MeasureRange(u"040", 0, 0, 3850, 5700);
    PlaceLabel(u"040", 3000, 3000);
    labelled = {u"040"};
    Expect({{u"040", u"3.85*5.70", 21.95}}, "ceiling measured");
    Type(u"040", GatherCol::Factor, u"2");
    const std::vector<Shown> listed = ListedRows();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].total, u"43.89");
    EXPECT_EQ(Labels(listed[0].detail),
              std::vector<std::u16string>{u"天井\r\n(3.85*5.70)*2=43.89"});
    const auto file = FileRows();
    ASSERT_EQ(file.size(), 1u);
    EXPECT_EQ(file[0].second, u"(3.85*5.70)*2");
    double value = 0.0;
    ASSERT_TRUE(deductiontest::HandEvaluator(file[0].second, {}).Value(value));
    EXPECT_EQ(runtime::Format(value, u"0.00"), u"43.89");
}

// Viewing records no undo step: the drawing check of either list, and a deletion in the older
// list cancelled at its question. Undo afterwards takes back the measurement before them.
TEST_F(ReviewFaults, ViewingAndCancelledDeletionsRecordNoUndoStep) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    const std::int32_t measured = H().UndoTarget();
    ASSERT_NE(measured, 0);

    // The list's drawing check, ended by a click.
    OnList([](forms::FormDriver& d, GridDriver& g) {
        g.Tick(RowOf(g, u"010"));
        d.Click("cmdDrawChk");
    });
    OnList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    OpenList();
    ASSERT_EQ(H().Depth(), 1);
    H().Click(20000, 20000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().UndoTarget(), measured) << "the list's drawing check";

    // The older list's drawing check, ended by a click.
    OnOlderList([](forms::FormDriver& d, GridDriver& g) {
        g.Click(GatherViewCol::PartName, OlderRowOf(g, u"010"));
        d.Click("cmdDrawChk");
    });
    OnOlderList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    OpenOlderList();
    ASSERT_EQ(H().Depth(), 1);
    H().Click(20000, 20000);
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().UndoTarget(), measured) << "the older list's drawing check";

    // The older list's deletion, cancelled at its question.
    OnOlderList([](forms::FormDriver& d, GridDriver& g) {
        g.Click(GatherViewCol::PartName, OlderRowOf(g, u"010"));
        d.Click("cmdDel");
    });
    H().Dialogs().AnswerMsgBox(forms::vbCancel, u"削除しますか？");
    OnOlderList([](forms::FormDriver& d, GridDriver&) { d.Click("cmdClose"); });
    OpenOlderList();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().UndoTarget(), measured) << "the older list's cancelled deletion";
    Expect({{u"010", u"10.00*8.00", 80.0}}, "after viewing");

    Run(CommandId::Undo);
    Expect({}, "the measurement undone");
}

// A typed formula whose value is below 0 is refused in both lists with the lists' message, as a
// negative height or factor is: the row keeps its formula.
TEST_F(ReviewFaults, NegativeFormulasAreRefusedInBothLists) {
    MeasureRange(u"010", 0, 0, 10000, 8000);
    const Want floor{u"010", u"10.00*8.00", 80.0};
    const std::int32_t measured = H().UndoTarget();

    OnList([](forms::FormDriver& d, GridDriver& g) {
        g.SetCell(GatherCol::Formula, RowOf(g, u"010"), u"0-5");
        EXPECT_EQ(g.Cell(GatherCol::Formula, RowOf(g, u"010")), u"10.00*8.00");
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, NotNegative);
    OpenList();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().UndoTarget(), measured);
    Expect({floor}, "refused in the list");

    OnOlderList([](forms::FormDriver& d, GridDriver& g) {
        const int r = OlderRowOf(g, u"010");
        g.SetCell(GatherViewCol::Formula, r, u"10.00*8.00-100");
        EXPECT_EQ(g.Cell(GatherViewCol::Formula, r), u"10.00*8.00");
        d.Click("cmdClose");
    });
    H().Dialogs().AnswerMsgBox(forms::vbOK, NotNegative);
    OpenOlderList();
    ASSERT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().UndoTarget(), measured);
    Expect({floor}, "refused in the older list");
}

// The drawing's area decimals changed from 2 to 3 in 環境設定 (here from the list): every stored
// area is its formula's value at 3 decimals, rows measured before the change included, and
// their labels follow; the change is one undo step, which takes the decimals back with it.
TEST_F(ReviewFaults, AChangeOfDecimalsRequantifiesEveryRowAsOneStep) {
    MeasureRange(u"010", 0, 0, 1350, 1250);
    MeasureRange(u"040", 2000, 0, 5850, 5700);
    PlaceLabel(u"040", 3000, 3000);
    const std::int32_t measured = H().UndoTarget();
    const auto setAreaDecimals = [this](const std::u16string& decimals) {
        OnList([](forms::FormDriver& d, GridDriver&) {
            d.Click("cmdEnvSetting");
            d.Click("cmdClose");
        });
        H().Dialogs().AnswerForm("frmCmdEnvSet", [decimals](forms::FormDriver& d) {
            d.SetText("cmbAreaBeam", decimals);
            d.Click("cmdOK");
        });
        OpenList();
        ASSERT_EQ(H().Depth(), 0);
    };
    struct Stored {
        double floor = 0.0;
        double ceiling = 0.0;
        std::vector<std::u16string> label;
        std::int16_t decimals = 0;
    };
    const auto stored = [this] {
        Stored s;
        std::u16string formula, layer;
        mdlCommon::GetDetailValue(room.RecordNo, 1, formula, layer, s.floor);
        EXPECT_EQ(formula, u"1.35*1.25");
        mdlCommon::GetDetailValue(room.RecordNo, 2, formula, layer, s.ceiling);
        EXPECT_EQ(formula, u"3.85*5.70");
        s.label = Labels(2);
        s.decimals = ReadInt(Doc().ReadDrawingArea(), DrawingSettingsArea::AreaDecimals);
        return s;
    };
    const Stored two = stored();
    EXPECT_EQ(two.floor, 1.69);
    EXPECT_EQ(two.ceiling, 21.95);
    EXPECT_EQ(two.label, std::vector<std::u16string>{u"天井\r\n3.85*5.70=21.95"});

    setAreaDecimals(u"3");
    const Stored three = stored();
    EXPECT_EQ(three.decimals, 3);
    EXPECT_EQ(three.floor, 1.688);
    EXPECT_EQ(three.ceiling, 21.945);
    EXPECT_EQ(three.label, std::vector<std::u16string>{u"天井\r\n3.85*5.70=21.945"});
    EXPECT_NE(H().UndoTarget(), measured) << "the change is an undo step of its own";
    takeofftest::ExpectAuditClean(f, "3 decimals");

    Run(CommandId::Undo);
    const Stored undone = stored();
    EXPECT_EQ(undone.decimals, 2);
    EXPECT_EQ(undone.floor, 1.69);
    EXPECT_EQ(undone.ceiling, 21.95);
    EXPECT_EQ(undone.label, two.label);
    EXPECT_EQ(H().UndoTarget(), measured);
    takeofftest::ExpectAuditClean(f, "the change undone");

    Run(CommandId::Redo);
    const Stored redone = stored();
    EXPECT_EQ(redone.decimals, 3);
    EXPECT_EQ(redone.ceiling, 21.945);
    EXPECT_EQ(redone.label, three.label);
    takeofftest::ExpectAuditClean(f, "the change redone");
}

} // namespace
} // namespace reviewfaults
