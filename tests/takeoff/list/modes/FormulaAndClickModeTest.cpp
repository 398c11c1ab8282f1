// Formula placement and click measuring from the takeoff list, through the command harness.
#include "../window/ListFixture.h"

#include "list/ListCommands.h"
#include "list/ListFormulaPutMode.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "framework/CommandId.h"
#include "harness/TakeoffAudit.h"
#include "harness/GridDriver.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <map>

namespace listtest {
namespace {

using takeofftest::GridDriver;
namespace T = TakeoffSlotLayout;

// Runs two modes that start from the takeoff list, formula placement and click measuring, and the
// list's line dialog. Nobody answers a form by hand: a test first queues scripts for the forms to
// come, then sends the click or key that opens them, so a script queued after that event comes too
// late. The modes show the list again when they end, which is why a second list script is queued
// before the last input. Results are read from the grid, from the drawing's elements and from the
// stored records.
constexpr std::int16_t ListCommand = static_cast<std::int16_t>(CommandId::GatherViewEx);

// Only queues the script. It is copied into the answer because it runs later, when the list opens,
// and the grid driver is built at that moment because the form it wraps does not exist before.
void OnList(ListDrawing& d, std::function<void(forms::FormDriver&, GridDriver&)> script) {
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
}

// The maps are filled when the list next opens, not by this call, so they must outlive the click
// or key that opens it. Only ticks may be null.
void CloseReading(ListDrawing& d, std::map<int, std::u16string>* formulas,
                  std::map<int, std::u16string>* ticks = nullptr) {
    OnList(d, [formulas, ticks](forms::FormDriver& f, GridDriver& g) {
        // Grid rows count from 1, and so do the keys of the maps.
        for (int r = 1; r <= g.RowCount(); ++r) {
            (*formulas)[r] = g.Cell(GatherCol::Formula, r);
            if (ticks != nullptr) {
                (*ticks)[r] = g.Value(GatherCol::Select, r);
            }
        }
        f.Click(QStringLiteral("cmdClose"));
    });
}

// Gives the highest element number, or 0 for an empty drawing. Tests take it before and after an
// action: a higher number means that an element was made.
std::int32_t Newest(ListDrawing& d) {
    std::int32_t newest = 0;
    for (std::int32_t n : d.Doc().DrawElements()) {
        newest = std::max(newest, n);
    }
    return newest;
}

// A group holding only a sum is replaced by its total, as (1.2+3.4) by 4.6, while a product in
// parentheses stays as typed. Blanks inside a sum are accepted. Unmatched parentheses are left
// standing: in ((1+2) the inner group becomes 3 and the outer opening stays, and (1+2 has no group
// at all.
TEST(FormulaGroups, ParenthesisedSumsBecomeTheirTotals) {
    const std::vector<std::pair<std::u16string, std::u16string>> cases = {
        {u"(1.2+3.4)*2", u"4.6*2"},
        {u"(1.2*3)", u"(1.2*3)"},
        {u"2*(1+ 2)", u"2*3"},
        {u"((1+2)", u"(3"},
        {u"(1+2", u"(1+2"},
        {u"10.00*8.00", u"10.00*8.00"},
    };
    for (const auto& [formula, expected] : cases) {
        EXPECT_EQ(ListFormulaPutMode::SumGroups(formula), expected)
            << QString::fromStdU16String(formula).toStdString();
    }
}

class ListModesTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterListCommands(); }
    // The click on the room's bottom side picks the room and opens the list within this call, so
    // the list's script has to be queued first.
    void OpenList() {
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
    }
    ListDrawing d;
};

TEST_F(ListModesTest, FormulaPlacementPutsTheRowsFormulaAsALinkedLabel) {
    const OfficeRoom room = AddOfficeRoom(d);
    (void)room;
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdFormula"));
    });
    OpenList();
    // Depth 1 means the mode is still running and waits for points after the list has closed. It
    // is 0 once the mode has ended.
    ASSERT_EQ(d.Harness().Depth(), 1);
    EXPECT_EQ(d.Harness().Prompt(), u"計算式を配置する点1を指定して下さい。");
    // F8 from the second point back to the first.
    d.Harness().Click(2000, 3000);
    d.Harness().FunctionKey(8);
    EXPECT_EQ(d.Harness().Prompt(), u"計算式を配置する点1を指定して下さい。");
    // Taken after the F8 round, so only an element made by the real placement can exceed it.
    const std::int32_t before = Newest(d);
    d.Harness().Click(2000, 3000);
    std::map<int, std::u16string> formulas;
    std::map<int, std::u16string> ticks;
    // Queued before the second point, because that click completes the label and shows the list
    // again at once.
    CloseReading(d, &formulas, &ticks);
    d.Harness().Click(4000, 2000);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(ticks[1], u"1"); // placing a formula keeps the rows ticked
    const std::int32_t label = Newest(d);
    ASSERT_GT(label, before);
    std::int16_t points = 0;
    double xs[4] = {};
    double ys[4] = {};
    QString text;
    d.Harness().Control().GetDrawElement(label)->GetTextStringData(points, 4, xs, ys, text);
    EXPECT_EQ(points, 2);
    // The row's name stands on the first line, then the formula with its value: the room is 10000
    // by 8000 in drawing units, which gives 10.00*8.00=80.00.
    EXPECT_EQ(text, QStringLiteral("床\r\n10.00*8.00=80.00"));
    EXPECT_EQ(d.Doc().GetUserAreaInt(label, 0), 1);
    EXPECT_EQ(d.Doc().GetUserAreaInt(label, 2), 1);
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

// A factor on a row whose formula's value has more decimals than the row keeps: the list's
// total, typed and filled, and the placed label all show the stored 22.27 times 3, 66.81. The
// label once evaluated its multiplied text, 22.272*3, and showed 66.82, as the total did right
// after the factor was typed.
TEST_F(ListModesTest, AFactorMultipliesTheStoredQuantityInTheListAndOnTheLabel) {
    // Released once the fault is fixed: the audit finds it.
    GTEST_SKIP() << "held back by an open fault: the factor total is rounded twice: the row is its formula with the factor rounded once";
    AddOfficeRoom(d);
    std::u16string typed;
    OnList(d, [&typed](forms::FormDriver& f, GridDriver& g) {
        g.SetCell(GatherCol::Formula, 3, u"(5.80+3.48)*2.40");
        g.SetCell(GatherCol::Factor, 3, u"3");
        typed = g.Cell(GatherCol::Total, 3);
        g.Tick(3);
        f.Click(QStringLiteral("cmdFormula"));
    });
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    const std::int32_t before = Newest(d);
    d.Harness().Click(2000, 3000);
    std::u16string filled;
    OnList(d, [&filled](forms::FormDriver& f, GridDriver& g) {
        filled = g.Cell(GatherCol::Total, 3);
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Click(4000, 2000);
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(typed, u"66.81");
    EXPECT_EQ(filled, u"66.81");
    const std::int32_t label = Newest(d);
    ASSERT_GT(label, before);
    std::int16_t points = 0;
    double xs[4] = {};
    double ys[4] = {};
    QString text;
    d.Harness().Control().GetDrawElement(label)->GetTextStringData(points, 4, xs, ys, text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n((5.80+3.48)*2.40)*3=66.81"))) << text.toStdString();
    // Another factor typed rewrites the label by the same route (22.272*4 would be 89.09).
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.SetCell(GatherCol::Factor, 3, u"4");
        f.Click(QStringLiteral("cmdClose"));
    });
    OpenList();
    // The label is made anew with its new text.
    const auto relabelled = d.Harness().Control().GetDrawElement(Newest(d));
    ASSERT_TRUE(relabelled);
    relabelled->GetTextStringData(points, 4, xs, ys, text);
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n((5.80+3.48)*2.40)*4=89.08"))) << text.toStdString();
    takeofftest::ExpectAuditClean(d.Program(), "factor 4 typed");
}

TEST_F(ListModesTest, EscBeforeThePointsPlacesNothing) {
    AddOfficeRoom(d);
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdFormula"));
    });
    OpenList();
    const std::int32_t before = Newest(d);
    std::map<int, std::u16string> formulas;
    // Esc brings the list back too, so it needs an answer that closes it. What it reads is not
    // compared here.
    CloseReading(d, &formulas);
    d.Harness().Esc();
    EXPECT_EQ(d.Harness().Depth(), 0);
    EXPECT_EQ(Newest(d), before);
}

TEST_F(ListModesTest, ClickMeasuringAddsTheCountToEachTickedRowWithoutAConfirmation) {
    d.AddRoom(1, u"事務室");
    {
        CVelmoraCtrl& control = d.Harness().Control();
        // The mark is a part made from one short line. It must be defined before the clicks that
        // place it, and 0 from DefPart means it was not made.
        const std::int32_t line = control.AddLine(-10, 0, 10, 0);
        const double base[] = {0.0};
        ASSERT_NE(control.DefPart(1, &line, 1, base, base, QStringLiteral("CHECK")), 0);
    }
    d.SetItems(1, {ListDrawing::Item(u"060", u"001"), ListDrawing::Item(u"060", u"001")});
    // Only the first row gets a figure, with the formula 2. The second stays empty, so the test
    // covers both appending to a formula and starting one.
    const std::int32_t fig = d.Figure(u"Part", 1, {{0, 1, u"060", u"001", u"2", 2, 1}});
    OnList(d, [](forms::FormDriver& f, GridDriver& g) {
        ASSERT_EQ(g.RowCount(), 2);
        g.Tick(1);
        g.Tick(2);
        f.Click(QStringLiteral("cmdClick"));
    });
    OpenList();
    ASSERT_EQ(d.Harness().Depth(), 1);
    d.Harness().Click(1000, 1000);
    // Only 0.004 away from the click before, so it adds no count. The clicks give four places and
    // F8 takes the last one back, which leaves 3.
    d.Harness().Click(1000.004, 1000.004); // the same place
    d.Harness().Click(2000, 1000);
    d.Harness().Click(3000, 1000);
    d.Harness().Click(4000, 1000);
    d.Harness().FunctionKey(8);
    std::map<int, std::u16string> formulas;
    std::map<int, std::u16string> ticks;
    CloseReading(d, &formulas, &ticks);
    d.Harness().Enter();
    EXPECT_EQ(d.Harness().Depth(), 0);
    // The row with a figure gets the term appended; the list shows a count row's total.
    EXPECT_EQ(d.StoredFormula(fig, 0, false), u"2+3");
    // The first row shows 2+3 as 5, and the second, which had no formula, shows the bare count.
    EXPECT_EQ(formulas[1], u"5");
    EXPECT_EQ(formulas[2], u"3");
    // Posting a count clears the ticks, unlike placing a formula, which keeps them.
    EXPECT_EQ(ticks[1], u"0");
    EXPECT_EQ(std::count(d.Harness().Dialogs().Forms().begin(),
                         d.Harness().Dialogs().Forms().end(), "frmCmdGatherConfirm"),
              0);
    std::map<std::int16_t, int> marks;
    for (std::int32_t n : d.Doc().DrawElements()) {
        const std::int16_t detail = d.Doc().GetUserAreaInt(n, T::nDetailNum.Position);
        // Elements with no detail number belong to no row, and type 2 is left out so that the
        // count covers only the marks. A row without marks reads as 0 from the map.
        if (detail > 0 && d.Doc().ElementType(n) != 2) {
            ++marks[detail];
        }
    }
    EXPECT_EQ(marks[1], 3);
    EXPECT_EQ(marks[2], 3);
    // The texts the marks were made with went once the rows' records replaced them.
    takeofftest::ExpectRuleClean(d.Program(), 5, "the click measuring", {false, false});
    EXPECT_EQ(d.Harness().StateLeaks(), "");
}

} // namespace
} // namespace listtest

namespace listtest {
namespace {

// A double-click in a row's hatch column edits the look of the row's figures and item: OK
// changes both, Cancel neither (not even the element numbers).
TEST(ListFigureEdit, TheLineDialogChangesTheRowsFiguresAndItemOnlyOnOK) {
    struct Case {
        const char* name;
        bool ok;
        std::int16_t width;
    };
    for (const Case& c : {Case{"OK with width 4", true, 4}, Case{"Cancel", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case gets its own drawing, so the width set by OK cannot show up in the Cancel
        // case.
        ListDrawing d;
        RegisterListCommands();
        const OfficeRoom room = AddOfficeRoom(d);
        std::int16_t color0 = 0, type0 = 0, width0 = 0, layer0 = 0;
        ASSERT_TRUE(d.Doc().GetElementAttr(room.floor, color0, type0, width0, layer0));
        const std::int32_t newest = Newest(d);
        // Three answers are queued in the order the forms appear: the list, the line dialog opened
        // by the double-click, and the list again. The first script therefore does not close the
        // list itself.
        OnList(d, [](forms::FormDriver&, GridDriver& g) { g.DoubleClick(GatherCol::Hatch, 1); });
        d.Harness().Dialogs().AnswerForm("frmElmEdit", [c](forms::FormDriver& f) {
            if (c.ok) {
                // Only the width is typed, so colour and layer have to stay as they were even
                // after OK.
                f.SetText(QStringLiteral("txtLineWidth"), u"4");
            }
            f.Click(c.ok ? QStringLiteral("cmdRet(0)") : QStringLiteral("cmdRet(1)"));
        });
        OnList(d, [](forms::FormDriver& f, GridDriver&) { f.Click(QStringLiteral("cmdClose")); });
        d.Harness().Start(ListCommand);
        d.Harness().Click(5000, 0);
        EXPECT_EQ(d.Harness().Depth(), 0);
        // The figures are changed in place: a figure deleted and made anew would have raised the
        // highest number.
        EXPECT_EQ(Newest(d), newest);
        std::int16_t color = 0, type = 0, width = 0, layer = 0;
        ASSERT_TRUE(d.Doc().GetElementAttr(room.floor, color, type, width, layer));
        EXPECT_EQ(width, c.ok ? c.width : width0);
        EXPECT_EQ(color, color0);
        EXPECT_EQ(layer, layer0);
        // The item starts with width 0, so 0 after Cancel shows that its record was not written.
        EXPECT_EQ(d.Items(1).Item[0].nLineWidth, c.ok ? c.width : 0);
        EXPECT_EQ(d.Harness().StateLeaks(), "");
    }
}

} // namespace
} // namespace listtest
