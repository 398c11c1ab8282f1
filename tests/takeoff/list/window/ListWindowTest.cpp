// The takeoff list window on its own: the rows a room gives (order, texts, totals, the cells a
// refill must not leave behind, rooms longer than the grid's first thousand rows), the
// selection the command reads, the buttons' refusals and hand-overs, and the resize rules.
#include "ListFixture.h"

#include "list/frmCmdGatherViewEx.h"
#include "list/mdlFormStateProc.h"

#include "framework/MainWindow.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "harness/GridDriver.h"
#include "harness/TakeoffAudit.h"
#include "platform/runtime/Runtime.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace listtest {
namespace {

using takeofftest::GridDriver;
using Script = std::function<void(forms::FormDriver&, GridDriver&)>;

std::u16string Text(QLineEdit* box) {
    return box->text().toStdU16String();
}

// Shows the window modally and runs the script on it, as the user would.
// Message boxes shown meanwhile take the answers in order.
void ShowWith(ListDrawing& d, frmCmdGatherViewEx& w, Script script,
              const std::vector<int>& answers = {}) {
    // The script must be registered before ShowModal, which does not return until the window is
    // gone. The script therefore has to end with something that closes or hides the window. It is
    // captured by value, so the stored handler keeps its own copy.
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), QStringLiteral("vaSpread"));
        script(f, grid);
    });
    for (int answer : answers) {
        d.Harness().Dialogs().AnswerMsgBox(answer);
    }
    w.ShowModal();
}

// Reads a column from top to bottom. Grid rows count from 1, so the first entry of the result is
// row 1.
std::vector<std::u16string> Column(GridDriver& g, int col) {
    std::vector<std::u16string> out;
    for (int r = 1; r <= g.RowCount(); ++r) {
        out.push_back(g.Cell(col, r));
    }
    return out;
}

// Fills the window without showing it and checks a complete list: two measured rows with an
// unmeasured one between them. The skirting has no figure, so its formula is empty and its total
// is 0.00, yet it keeps its place by part code.
TEST(ListFill, RoomRowsInCodeOrderWithTotalsAndHeader) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    GridDriver g(w, QStringLiteral("vaSpread"));
    ASSERT_EQ(g.RowCount(), 3);
    using V = std::vector<std::u16string>;
    EXPECT_EQ(Column(g, GatherCol::PartName), (V{u"床", u"巾木", u"壁"}));
    EXPECT_EQ(Column(g, GatherCol::Finish), (V{u"001", u"001", u"001"}));
    EXPECT_EQ(Column(g, GatherCol::Material), (V{u"フローリング", u"ソフト巾木", u"ビニルクロス"}));
    EXPECT_EQ(Column(g, GatherCol::Unit), (V{u"㎡", u"ｍ", u"㎡"}));
    EXPECT_EQ(Column(g, GatherCol::Formula), (V{u"10.00*8.00", u"", u"36.00*2.40"}));
    EXPECT_EQ(Column(g, GatherCol::Total), (V{u"80.00", u"0.00", u"86.40"}));
    EXPECT_EQ(Column(g, GatherCol::PartCode), (V{u"010", u"020", u"030"}));
    // The part code column is hidden from the user but still filled, so its text can be read just
    // above.
    EXPECT_TRUE(g.Grid()->ColHidden(GatherCol::PartCode));
    EXPECT_TRUE(g.Grid()->IsLocked(GatherCol::Formula, 1));
    EXPECT_FALSE(g.Grid()->IsLocked(GatherCol::Select, 1));

    EXPECT_EQ(Text(w.txtStair), u"1F");
    EXPECT_EQ(Text(w.txtRoomNo), u"101");
    EXPECT_EQ(Text(w.txtRoomName), u"事務室");
    // Storey height 2700 less skirting 60 gives 2640. The label and the member hold the same
    // formula with different spacing, and both spellings are checked.
    EXPECT_EQ(Text(w.txtWallHeight), u"2640");
    EXPECT_EQ(w.lblFormula->text().toStdU16String(), u"(2700-60)");
    EXPECT_EQ(w.m_cWallHeightFormula, u"( 2700 - 60 )");
    EXPECT_EQ(w.lblName->text().toStdU16String(), u"部屋名称");
    EXPECT_FALSE(w.txtStair->isHidden());
}

// One window is filled for an outside area, then for a room, then for a room that is turned down.
// Reusing it shows that the captions and the storey box switch back, which a new window for each
// room would not show.
TEST(ListFill, AreaKindSwitchesTheHeaderAndAnUnnamedRoomIsNotListed) {
    ListDrawing d;
    // The last two arguments are room number 7 and kind 2, and it is the kind that brings up the
    // outside captions.
    const std::int32_t outside = d.AddRoom(2, u"外部1", 0, 0, 1000, 1000, 7, 2);
    // A room without a name, which the room command refuses.
    d.Program().LeaveOutOfAuditSweep("a room without a name, which the room command refuses");
    const std::int32_t unnamed = d.AddRoom(3, u"", 20000, 0, 1000, 1000, 8);
    const OfficeRoom office = AddOfficeRoom(d, 1);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outside, false));
    EXPECT_EQ(w.lblName->text().toStdU16String(), u"外部名称");
    EXPECT_EQ(w.lblNo->text().toStdU16String(), u"NO");
    EXPECT_TRUE(w.txtStair->isHidden());
    ASSERT_TRUE(w.SetGatherData(office.outline, false));
    EXPECT_EQ(w.lblName->text().toStdU16String(), u"部屋名称");
    EXPECT_EQ(w.lblNo->text().toStdU16String(), u"部屋NO");
    EXPECT_FALSE(w.txtStair->isHidden());
    // The refusal comes after the header has been written: the number box already shows this
    // room's 8, while the grid still holds the three office rows.
    EXPECT_FALSE(w.SetGatherData(unnamed, false));
    EXPECT_EQ(Text(w.txtRoomNo), u"8");
    EXPECT_EQ(GridDriver(w, QStringLiteral("vaSpread")).RowCount(), 3); // the last fill stands
}

// Each case lists a single row and compares the texts of its height, factor and total. The cases
// near 5e-7 pin down two different limits, one for showing a factor and one for multiplying by it.
TEST(ListFill, RowTotalsFollowHeightFactorAndCountRounding) {
    struct Case {
        const char* name;
        std::u16string layer; // empty: an item without takeoff
        SlotSpec slot;
        MasterItem item;
        std::u16string height, factor, total;
    };
    // The length cases start from 12.5 * 2.4 = 30.00. Factor 5e-8 is left blank, 5e-7 is shown as
    // 0.00 but not applied, and 5e-6 is applied, so 0.00015 shows as 0.00. The formula 0.005*0.5
    // times 3 is 0.0075, shown as 0.01 although the stored quantity is 0. A formula that already
    // contains the height stays 30.00 and does not become 72.00. Counts keep their fraction, 7 *
    // 0.5 = 3.5, and 30000 * 3 = 90000 would not fit a 16-bit integer.
    const std::vector<Case> cases = {
        {"item without takeoff",
         u"",
         {},
         ListDrawing::Item(u"010", u"001", 2.4),
         u"2.40",
         u"",
         u"0.00"},
        {"length, factor 0",
         u"Length",
         {0, 1, u"020", u"001", u"12.50", 12.5, 0, 2.4, 0.0},
         {},
         u"2.40",
         u"",
         u"30.00"},
        {"factor below the shown threshold",
         u"Length",
         {0, 1, u"020", u"001", u"12.50", 12.5, 0, 2.4, 5e-8},
         {},
         u"2.40",
         u"",
         u"30.00"},
        {"factor shown but below the total's threshold",
         u"Length",
         {0, 1, u"020", u"001", u"12.50", 12.5, 0, 2.4, 5e-7},
         {},
         u"2.40",
         u"0.00",
         u"30.00"},
        {"factor above both thresholds",
         u"Length",
         {0, 1, u"020", u"001", u"12.50", 12.5, 0, 2.4, 5e-6},
         {},
         u"2.40",
         u"0.00",
         u"0.00"},
        {"a quantity that rounds to 0 times a factor: the formula's value, not 0 times 3",
         u"Length",
         {0, 1, u"020", u"001", u"0.005*0.5", 0.0, 0, 0.0, 3},
         {},
         u"",
         u"3.00",
         u"0.01"},
        {"posted with the item's height, which the formula holds already",
         u"Length",
         {0, 1, u"020", u"001", u"(12.50)*2.40", 30.0, 1, 0.0, 0.0},
         ListDrawing::Item(u"020", u"001", 2.4),
         u"2.40",
         u"",
         u"30.00"},
        {"count times a factor, as the output file writes it",
         u"Part",
         {0, 1, u"060", u"001", u"5", 5, 0, 0, 0.5},
         {},
         u"",
         u"0.50",
         u"2.5"},
        {"count times a factor, not rounded to a whole number",
         u"Part",
         {0, 1, u"060", u"001", u"7", 7, 0, 0, 0.5},
         {},
         u"",
         u"0.50",
         u"3.5"},
        {"count total beyond 16 bits",
         u"Part",
         {0, 1, u"060", u"001", u"30000", 30000, 0, 0, 3},
         {},
         u"",
         u"3.00",
         u"90000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own drawing, since a figure or item left by the case before would add
        // a second row and break the row count of 1.
        ListDrawing d;
        const std::int32_t outline = d.AddRoom(1, u"事務室");
        if (c.layer.empty()) {
            d.SetItems(1, {c.item});
        } else {
            // A case with a default item has an empty part code, and then an empty set is stored,
            // so the row can only come from the figure.
            d.SetItems(1, c.item.sPartsCode.empty() ? std::vector<MasterItem>{}
                                                    : std::vector<MasterItem>{c.item});
            d.Figure(c.layer, 1, {c.slot});
        }
        frmCmdGatherViewEx w;
        w.Load();
        ASSERT_TRUE(w.SetGatherData(outline, false));
        GridDriver g(w, QStringLiteral("vaSpread"));
        ASSERT_EQ(g.RowCount(), 1);
        EXPECT_EQ(g.Cell(GatherCol::Height, 1), c.height);
        EXPECT_EQ(g.Cell(GatherCol::Factor, 1), c.factor);
        EXPECT_EQ(g.Cell(GatherCol::Total, 1), c.total);
        // The output file's item line writes the formula of the total the list shows.
        takeofftest::ExpectRuleClean(d.Program(), 4, c.name, {false, true});
    }
}

// Rows are made per detail number and not per figure. Detail 5 lies on three figures and gives one
// row, details 6 and 7 come from further slots of the first figure, and detail 9 has no codes.
// With the other room and the slots of detail 0 left out, four rows remain.
TEST(ListEntries, OneRowPerDetailOfThisRoomInKeyOrder) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.AddRoom(2, u"会議室", 20000, 0);
    d.SetItems(1, {});
    // Detail 5 measured in three actions; one figure carries three rows.
    const std::int32_t first = d.Figure(u"Area", 1,
                                        {{0, 5, u"010", u"001", u"1", 1, 0},
                                         {1, 6, u"030", u"001", u"2", 2, 0},
                                         {7, 7, u"040", u"001", u"3", 3, 0}});
    d.Figure(u"Area", 1, {{0, 5, u"010", u"001", u"1", 1, 0}});
    // The same detail on a second area layer must still join the row, so the layer is not part of
    // what tells rows apart.
    d.Figure(u"Area2", 1, {{0, 5, u"010", u"001", u"1", 1, 0}});
    d.Figure(u"Area", 2, {{0, 8, u"010", u"001", u"9", 9, 0}}); // another room's
    d.Figure(u"Area", 1, {{0, 9, u"", u"", u"3.50", 3.5, 0}});  // an opening
    // Slots without a detail number are no lines of the takeoff, on any layer.
    d.Figure(u"Length", 1, {{0, 0, u"", u"", u"4", 4, 0}});
    d.Figure(u"Part", 1, {{0, 0, u"", u"", u"2", 2, 0}});

    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    GridDriver g(w, QStringLiteral("vaSpread"));
    using V = std::vector<std::u16string>;
    // The opening has empty codes, which sort before 010, so it comes first although it was drawn
    // after the others.
    EXPECT_EQ(Column(g, GatherCol::PartName), (V{u"(開口部)", u"床", u"壁", u"天井"}));
    EXPECT_EQ(g.Cell(GatherCol::Unit, 1), u"㎡");
    EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"3.50");
    ASSERT_EQ(w.m_nEntryCount, 4);
    // The detail and element arrays run in parallel, so the index found in one is used in the
    // other. The element kept for a detail on several figures is the first one drawn.
    const auto floor = std::find(w.m_nDetailNoAry.begin(), w.m_nDetailNoAry.end(), 5);
    ASSERT_NE(floor, w.m_nDetailNoAry.end());
    EXPECT_EQ(w.m_nElmNoAry[static_cast<std::size_t>(floor - w.m_nDetailNoAry.begin())], first);
}

// Rows of one key and item list newest first by their detail numbers, whatever numbers their
// figures have (an undo gives a figure back under a new number, a reopen numbers them afresh);
// an unmeasured item of the set goes by its key like any row.
TEST(ListEntries, RowsOfOneKeyAndItemListNewestFirstWhateverTheFiguresNumbers) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {});
    // The details are drawn in the order 3, 1, 2, so neither drawing order nor its reverse gives
    // the expected 3, 2, 1. Only sorting by detail number does.
    for (std::int16_t detail : {3, 1, 2}) {
        d.Figure(u"Area", 1, {{0, detail, u"040", u"001", u"1", 1, 0}});
    }
    d.Figure(u"Area", 1, {{0, 4, u"010", u"001", u"1", 1, 0}});
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    // Detail 4 leads because its part 010 sorts before 040, and not because it is the newest.
    EXPECT_EQ(w.m_nDetailNoAry, (std::vector<std::int16_t>{4, 3, 2, 1}));
}

// The first fill puts a height, a factor and a part code into row 1. The second puts an opening
// there that has none of them, so a cell the fill merely skipped would still show the old text.
TEST(ListFill, ARefillLeavesNothingOfTheRowThatStoodThere) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {ListDrawing::Item(u"010", u"001", 2.4, 1.5)});
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    GridDriver g(w, QStringLiteral("vaSpread"));
    // These two checks prove the cells were filled at first. Without them the empty cells expected
    // later would prove nothing.
    ASSERT_EQ(g.Cell(GatherCol::Height, 1), u"2.40");
    ASSERT_EQ(g.Cell(GatherCol::PartCode, 1), u"010");

    d.SetItems(1, {});
    d.Figure(u"Area", 1, {{0, 1, u"", u"", u"1.20", 1.2, 0}});
    ASSERT_TRUE(w.SetGatherData(outline, false));
    ASSERT_EQ(g.RowCount(), 1);
    EXPECT_EQ(g.Cell(GatherCol::PartName, 1), u"(開口部)");
    EXPECT_EQ(g.Cell(GatherCol::Height, 1), u"");
    EXPECT_EQ(g.Cell(GatherCol::Factor, 1), u"");
    EXPECT_EQ(g.Cell(GatherCol::PartCode, 1), u"");
    EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"1.20");
    // The lock of a cell is state of the grid just like its text, so it is checked after the
    // refill as well.
    EXPECT_FALSE(g.Grid()->IsLocked(GatherCol::Height, 1));
}

// 1005 rows go just past the first thousand. Each figure's quantity equals its detail number, so
// the total in a row tells which figure stands there: 1005.00 in the first row and 1.00 in the
// last.
TEST(ListFill, RoomsBeyondAThousandRowsListWhole) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {});
    constexpr int Rows = 1005;
    for (int i = 1; i <= Rows; ++i) {
        d.Figure(u"Area", 1,
                 {{0, static_cast<std::int16_t>(i), u"010", u"001", runtime::CStr(i), 1.0 * i, 0}});
    }
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    GridDriver g(w, QStringLiteral("vaSpread"));
    ASSERT_EQ(g.RowCount(), Rows);
    EXPECT_EQ(w.m_RowItems.nCount, Rows);
    // Rows of one key and item list newest first.
    EXPECT_EQ(g.Cell(GatherCol::Total, 1), u"1005.00");
    EXPECT_EQ(g.Cell(GatherCol::Total, Rows), u"1.00");
    // The window is not shown here, so the tick is set in the grid directly. CollectCheckedRows
    // must follow, because GetSelGatherInfo reports the rows of the last scan.
    g.Grid()->SetValue(GatherCol::Select, Rows, 1);
    w.CollectCheckedRows();
    std::int16_t recNo = 0, opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    ASSERT_EQ(w.GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                                 elements, details, formulas),
              1);
    // The last row is the oldest, detail 1, so a selection beyond row 1000 reaches the right
    // figure.
    EXPECT_EQ(details[0], 1);
}

// Both figures carry the same finish and the same item number 1, so rows 1 and 2 are named in the
// warning. The answer is queued before SetGatherData because the message appears during the fill,
// and the fill still succeeds after it.
TEST(ListFill, AFinishListedTwiceIsReportedWithItsRows) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {ListDrawing::Item(u"010", u"001")});
    d.Figure(u"Area", 1, {{0, 1, u"010", u"001", u"1", 1, 1}});
    d.Figure(u"Area", 1, {{0, 2, u"010", u"001", u"2", 2, 1}});
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK,
                                       u"以下の行の仕上げが重複しています。\r重複行 1,2");
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    ASSERT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(d.Harness().Dialogs().Messages()[0].m_Title, u"Warning");
}

// Follows the selection from ticks through CollectCheckedRows to GetSelGatherInfo. The second step
// reads the result of the first, so a tick made after the scan is not seen until the next one.
TEST(ListSelection, TickedRowsInGridOrderWithTheirKindAndItem) {
    ListDrawing d;
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {ListDrawing::Item(u"010", u"001", 2.4), ListDrawing::Item(u"020", u"001"),
                   ListDrawing::Item(u"030", u"001")});
    const std::int32_t wall = d.Figure(u"Area", 1, {{0, 2, u"030", u"001", u"3*2", 6, 0}});
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    w.show();
    GridDriver g(w, QStringLiteral("vaSpread"));
    // Rows: floor (item 1), skirting (item 2), the measured wall. Its figure carries no item
    // number (measured outside the list), and it stands for the room's wall item 3.
    ASSERT_EQ(g.RowCount(), 3);

    // opMode starts at 7 so that the 0 expected below must have been written by the call.
    std::int16_t recNo = 0, opMode = 7;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    w.CollectCheckedRows();
    EXPECT_EQ(w.GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                                 elements, details, formulas),
              0);
    EXPECT_EQ(recNo, 1);
    EXPECT_EQ(opMode, 0);
    // The arrays hold one entry more than the returned count, so 0 selected rows give size 1 and 2
    // rows give size 3 with an empty last entry. Callers must loop to the count and not to the
    // size.
    EXPECT_EQ(parts.size(), 1u);

    // Row 3 is ticked before row 1 to show that the result follows the grid and not the order of
    // the clicks.
    g.Tick(3);
    g.Tick(1);
    w.CollectCheckedRows();
    // m_nSelRow counts from 0, so grid rows 1 and 3 are stored as 0 and 2.
    EXPECT_EQ(w.m_nSelRow, (std::vector<std::int16_t>{0, 2}));
    ASSERT_EQ(w.GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                                 elements, details, formulas),
              2);
    EXPECT_EQ(parts[0], u"010");
    EXPECT_EQ(items[0], 1);
    EXPECT_DOUBLE_EQ(heights[0], 2.4);
    EXPECT_EQ(kinds[0], 1); // an area finish with a height is measured by length
    // An unmeasured row has no detail number, reported as 0, while the measured wall below brings
    // its figure's detail 2.
    EXPECT_EQ(details[0], 0);
    EXPECT_EQ(elements[1], wall);
    EXPECT_EQ(details[1], 2);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(heights[1], 0.0);
    EXPECT_EQ(formulas[1], u"3*2");
    EXPECT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2], u"");

    // Unticks the grid only. The count of 2 below shows that the earlier scan is kept, which a
    // command relies on when it reads the rows after the ticks are gone.
    w.ClearCheck();
    std::vector<std::u16string> memos;
    EXPECT_EQ(w.GetSelGatherInfo2(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                                  elements, details, memos),
              2); // the rows of the last scan, not the grid's ticks
    w.hide();
}

// ---- Buttons ----

struct ButtonCase {
    const char* name;
    const char* button;
    // Grid rows counted from 1, ticked before the button is pressed.
    std::vector<int> ticks;
    std::vector<int> answers;             // message box answers, in order
    std::vector<std::u16string> messages; // texts shown, in order
    std::int16_t exitCode;                // -1: refused, the window stays
};

// Runs each button against the same five rows, of which 1 and 3 are measured and 2, 4 and 5 are
// not. A case either leaves the window open after a message or closes it with the exit code the
// command will act on.
TEST(ListButtons, RefuseOrHandOverAsTheirRowsAllow) {
    using forms::vbNo;
    using forms::vbOK;
    using forms::vbYes;
    const std::u16string notSet = u"選択されている仕上げは未設定です。";
    // The buttons differ in which ticked rows they look at. Aperture tests only the first, so {1,
    // 2} passes and {2, 3} is refused. Fits wants each ticked row measured, so {1, 2} fails. The
    // drawing check is content with one measured row, so {2, 3} passes. Offset works the other way
    // round: it accepts no ticks at all but refuses a measured row.
    const std::vector<ButtonCase> cases = {
        {"gather, nothing ticked",
         "cmdGather",
         {},
         {vbOK},
         {u"拾いを設定する仕上げを選択して下さい。"},
         -1},
        {"gather, area and count",
         "cmdGather",
         {1, 5},
         {vbOK},
         {u"選択されている仕上げは同時に設定出来ません。"},
         -1},
        {"gather, two area rows", "cmdGather", {1, 3}, {}, {}, GatherExit::GatherSet},
        {"gather, a wall without formula or height, No",
         "cmdGather",
         {4},
         {vbNo},
         {u"選択した仕上表の中に、「高さ」に入力のない壁が含まれています。\r\n"
          u"このまま平面積を計測する場合は、「はい」、\r\n"
          u"計測を中止する場合は「いいえ」を選択してください。"},
         -1},
        {"change, two rows",
         "CmdChange",
         {1, 3},
         {vbOK},
         {u"複数の仕上げ変更することは出来ません。"},
         -1},
        {"change, one row", "CmdChange", {2}, {}, {}, GatherExit::ChangeFinish},
        {"offset, nothing ticked", "cmdOffset", {}, {}, {}, GatherExit::Offset},
        {"offset, a measured row",
         "cmdOffset",
         {2, 3},
         {vbOK},
         {u"拾い設定済みの仕上げが選択されています。"},
         -1},
        {"aperture, first row unmeasured", "CmdAperture", {2, 3}, {vbOK}, {notSet}, -1},
        {"aperture, first row measured", "CmdAperture", {1, 2}, {}, {}, GatherExit::Aperture},
        {"fits, one row unmeasured", "cmdFits", {1, 2}, {vbOK}, {notSet}, -1},
        {"fits, all measured", "cmdFits", {1, 3}, {}, {}, GatherExit::FitsAperture},
        {"drawing check, none measured",
         "cmdDrawChk",
         {2},
         {vbOK},
         {u"拾いが未設定の仕上げが選択されています。"},
         -1},
        {"drawing check, one measured", "cmdDrawChk", {2, 3}, {}, {}, GatherExit::DrawCheck},
        {"formula placement, first unmeasured",
         "cmdFormula",
         {2, 3},
         {vbOK},
         {u"拾いが未設定の仕上げが選択されています。"},
         -1},
        {"delete, No",
         "cmdDel",
         {1, 2, 3},
         {vbNo},
         {u"選択されている仕上を3行削除します。\r宜しいですか？"},
         -1},
        {"delete, Yes",
         "cmdDel",
         {1},
         {vbYes},
         {u"選択されている仕上を1行削除します。\r宜しいですか？"},
         GatherExit::Delete},
        {"copy, nothing ticked",
         "CmdCopy",
         {},
         {vbOK},
         {u"コピーする仕上げを選択して下さい。"},
         -1},
        {"copy, Yes",
         "CmdCopy",
         {2},
         {vbYes},
         {u"選択されている仕上を1行コピーします。\r宜しいですか？"},
         GatherExit::Copy},
        {"click measurement", "cmdClick", {2}, {}, {}, GatherExit::ClickMeasure},
        {"item copy", "cmdGatherCopy", {}, {}, {}, GatherExit::ItemCopy},
        {"close", "cmdClose", {}, {}, {}, GatherExit::Close},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        const OfficeRoom room = AddOfficeRoom(d);
        // Row 4: a wall item without formula or height; row 5: fixtures (count).
        MasterRecord items = d.Items(1);
        // The places in the set are not the grid rows. The fixtures are item 4 and the second wall
        // item 5, but the list sorts by part code, so wall 030 lands in row 4 and fixtures 060 in
        // row 5.
        items.Item[3] = ListDrawing::Item(u"060", u"001");
        items.Item[4] = ListDrawing::Item(u"030", u"001");
        items.nCount = 5;
        std::vector<MasterItem> five;
        for (std::size_t k = 0; k < 5; ++k) {
            five.push_back(items.Item[k]);
        }
        d.SetItems(1, five);
        frmCmdGatherViewEx w;
        w.Load();
        ASSERT_TRUE(w.SetGatherData(room.outline, false));
        // None of the cases expects -7, so the code checked at the end must have been set during
        // this showing.
        w.m_nExitCode = -7;
        ShowWith(
            d, w,
            [&c](forms::FormDriver& f, GridDriver& g) {
                for (int row : c.ticks) {
                    g.Tick(row);
                }
                f.Click(QString::fromLatin1(c.button));
                // A refusal is the only outcome that leaves the window up, so this must agree with
                // the sign of the expected code.
                EXPECT_EQ(f.IsShown(), c.exitCode < 0);
                // A refused window has to be closed here, or ShowModal would not return. That is
                // why the expected code after a refusal is Close.
                if (f.IsShown()) {
                    f.Click(QStringLiteral("cmdClose"));
                }
            },
            c.answers);
        EXPECT_EQ(w.m_nExitCode, c.exitCode < 0 ? GatherExit::Close : c.exitCode);
        EXPECT_EQ(d.Harness().Dialogs().MessageTexts(), c.messages);
    }
}

// The first question names the number of rows, and the second asks whether memo, height and factor
// go too. Cancelling the second must undo nothing and lose nothing, so the ticks are checked both
// after a cancel and after a full run.
TEST(ListButtons, ClearAsksTwiceAndUnticksOnlyWhenItGoesOn) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    const std::u16string question = u"選択されている仕上を2行クリアします。\r宜しいですか？";
    const std::u16string alsoMemo = u"メモ、高さ、係数もクリアしますか？";

    // Yes, then Cancel: nothing changes, the rows stay ticked.
    ShowWith(d, w,
             [](forms::FormDriver& f, GridDriver& g) {
                 g.Tick(1);
                 g.Tick(3);
                 f.Click(QStringLiteral("cmdClear"));
                 EXPECT_TRUE(f.IsShown());
                 EXPECT_EQ(g.Value(GatherCol::Select, 1), u"1");
                 f.Click(QStringLiteral("cmdClose"));
             },
             {forms::vbYes, forms::vbCancel});
    EXPECT_EQ(d.Harness().Dialogs().MessageTexts(),
              (std::vector<std::u16string>{question, alsoMemo}));

    // Reset so that the 1 expected afterwards comes from the second Yes and not from an earlier
    // test, since this is a global.
    g_nClearMode = 0;
    ShowWith(d, w,
             [](forms::FormDriver& f, GridDriver& g) {
                 g.Tick(1);
                 g.Tick(3);
                 f.Click(QStringLiteral("cmdClear"));
                 EXPECT_FALSE(f.IsShown());
                 EXPECT_EQ(g.Value(GatherCol::Select, 1), u"0");
                 EXPECT_EQ(g.Value(GatherCol::Select, 3), u"0");
             },
             {forms::vbYes, forms::vbYes});
    EXPECT_EQ(w.m_nExitCode, GatherExit::Clear);
    EXPECT_EQ(g_nClearMode, 1);
    // The count comes from the scan made before the button unticked the rows, so the grid and the
    // selection differ on purpose here.
    EXPECT_EQ(w.m_nSelCount, 2); // the command still reads the rows ticked before
}

// In this drawing mode, pressing the gather button must put the listed room's own height, 2700 -
// 60 = 2640, into the global. It is preset to 999 so that an unchanged value would be noticed.
TEST(ListButtons, AnElevationDrawingTakesThisRoomsWallHeight) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    d.SetDrawingInt(DrawingSettingsArea::DrawingMode.Position, 1);
    g_dWallHeight = 999.0; // what an earlier room left
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    ShowWith(d, w, [](forms::FormDriver& f, GridDriver& g) {
        g.Tick(1);
        f.Click(QStringLiteral("cmdGather"));
    });
    EXPECT_EQ(w.m_nExitCode, GatherExit::GatherSet);
    EXPECT_DOUBLE_EQ(g_dWallHeight, 2640.0);
}

TEST(ListWindow, TheCloseBoxHidesItWithCodeZeroAndKeepsItLoaded) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    // A code other than Close is set first, to show that the close box overwrites it and does not
    // keep what was there.
    w.m_nExitCode = 5;
    // Calls close() on the window itself, not the close button, so the path of the title bar's
    // close box is tested. It hides the window, which also lets ShowModal return.
    ShowWith(d, w, [&w](forms::FormDriver&, GridDriver&) { w.close(); });
    EXPECT_EQ(w.m_nExitCode, GatherExit::Close);
    EXPECT_TRUE(w.IsLoaded());
    EXPECT_FALSE(w.isVisible());
}

// Converts twips to pixels at 15 twips each, rounding to the nearest pixel for sizes of 0 or more.
// For example 14500 gives 14507 / 15 = 967, where plain division would give 966.
int Px(int twips) {
    return (twips + 7) / 15;
}

TEST(ListWindow, ResizeKeepsTheMinimumAndMovesTheButtonBand) {
    ListDrawing d;
    frmCmdGatherViewEx w;
    w.Load();
    w.show();
    // Only the width is too small here, 12000 against 14500. The height of 9000 would be enough,
    // but it also falls back to 8760: one side below its minimum resets both.
    w.resize(12000 / 15, 9000 / 15);
    EXPECT_EQ(w.width(), Px(14500));
    EXPECT_EQ(w.height(), Px(8760));
    // Position and column width at the minimum size are the base from which the moves below are
    // measured.
    const QPoint closeAtMinimum = w.cmdClose->pos();
    const int formulaAtMinimum = w.vaSpread->ColWidthTwips(GatherCol::Formula);
    // Above the minimum in both directions, so the size stands. The close button should move by
    // 1500 / 15 = 100 pixels to the right and 3240 / 15 = 216 down.
    w.resize(16000 / 15, 12000 / 15);
    EXPECT_EQ(w.width(), 16000 / 15);
    // Pixels are whole twips / 15, so places may round one pixel either way.
    EXPECT_NEAR(w.cmdClose->x() - closeAtMinimum.x(), (16000 - 14500) / 15, 1);
    EXPECT_NEAR(w.cmdClose->y() - closeAtMinimum.y(), (12000 - 8760) / 15, 1);
    EXPECT_EQ(w.frmLayer->x(), 90 / 15); // bottom only
    // The grid and its formula column take the extra width.
    EXPECT_NEAR(w.vaSpread->width(), (16000 - (12780 - (12585 - 100))) / 15, 1);
    // The column should grow by 1500 twips. The allowance of 30 twips is two pixels, because a
    // width in twips passes through whole pixels.
    EXPECT_NEAR(w.vaSpread->ColWidthTwips(GatherCol::Formula) - formulaAtMinimum, 16000 - 14500,
                2 * 15);
    w.resize(20000 / 15, 5000 / 15); // only too low: both sizes go back
    EXPECT_EQ(w.width(), Px(14500));
    EXPECT_EQ(w.height(), Px(8760));
    w.hide();
}

// ---- Edits in place ----

TEST(ListEdits, ALongMemoIsShortenedWithAMessageAndSaved) {
    // Covers the path of a typed memo: cut to fit, reported in one message, shown shortened in the
    // cell, and written to the floor's figure without a further button.
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    ShowWith(d, w,
             [](forms::FormDriver& f, GridDriver& g) {
                 // Eleven characters of two bytes each make 22 bytes. Nine take 18, and a tenth
                 // would need 20, one more than the field holds.
                 g.SetCell(GatherCol::Memo, 1, u"あいうえおかきくけこさ");
                 // The memo field holds 19 bytes: nine double-byte characters.
                 EXPECT_EQ(g.Cell(GatherCol::Memo, 1), u"あいうえおかきくけ");
                 // Moving to a row selects that row's lines.
                 g.Click(GatherCol::Place, 3);
                 EXPECT_TRUE(g.Grid()->IsRowSelected(3));
                 EXPECT_FALSE(g.Grid()->IsRowSelected(1));
                 f.Click(QStringLiteral("cmdClose"));
             },
             {forms::vbOK});
    EXPECT_EQ(d.Harness().Dialogs().MessageTexts(),
              (std::vector<std::u16string>{
                  u"メモが既定の文字数を超えたので次のように調整されます\r\nあいうえおかきくけ"}));
    // The text is read from the figure's stored bytes and not from the grid, so the test would
    // fail if only the cell had been shortened. Without an offset the read goes to slot 0, where
    // the floor row lies.
    EXPECT_EQ(ReadStr(d.Doc().ReadElementArea(room.floor), TakeoffSlotLayout::sMemo),
              u"あいうえおかきくけ");
}

// The same choice does two things: a measured row has its figure moved to the matching layer, and
// the room's item set keeps the number. The skirting has no figure, so for it only the second can
// be seen.
TEST(ListEdits, ALayerSetChoiceMovesTheRowsFiguresAndIsRemembered) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    ShowWith(d, w, [](forms::FormDriver& f, GridDriver& g) {
        g.Choose(GatherCol::LayerSet, 1, u"5"); // the measured floor
        g.Choose(GatherCol::LayerSet, 2, u"7"); // the skirting without takeoff
        f.Click(QStringLiteral("cmdClose"));
    });
    std::u16string name;
    bool active = false, visible = false, selectable = false;
    // The layer is compared by name, which needs a lookup from the element's layer number.
    ASSERT_TRUE(d.Doc().GetLayerNoInfo(d.Doc().ElementLayer(room.floor), name, active, visible,
                                       selectable));
    EXPECT_EQ(name, u"Area5");
    // The wall was not touched, so it must still lie on the plain Area layer. This shows that the
    // move is limited to the chosen row's figure.
    ASSERT_TRUE(
        d.Doc().GetLayerNoInfo(d.Doc().ElementLayer(room.wall), name, active, visible, selectable));
    EXPECT_EQ(name, u"Area");
    const MasterRecord items = d.Items(1);
    // The item set counts from 0: entries 0 and 1 are the floor and the skirting of grid rows 1
    // and 2.
    EXPECT_EQ(items.Item[0].nLayerSet, 5);
    EXPECT_EQ(items.Item[1].nLayerSet, 7);
}

// The two formulas lie on either side of the warning limit: 32000 digits pass in silence and 32001
// are reported, with the grid row, the finish and the length.
TEST(ListWindow, FormulasNearTheLengthLimitAreReported) {
    ListDrawing d;
    d.Program().LeaveOutOfAuditSweep("formulas of 32000 digits written by hand, past what the "
                                     "evaluator reads, to see the list report their length");
    const std::int32_t outline = d.AddRoom(1, u"事務室");
    d.SetItems(1, {});
    d.Figure(u"Area", 1, {{0, 1, u"010", u"001", std::u16string(32000, u'1'), 1, 0}});
    d.Figure(u"Area", 1, {{0, 2, u"030", u"001", std::u16string(32001, u'1'), 1, 0}});
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(outline, false));
    // Queued only after the fill, so the answer is there for the message of
    // CheckFormulaStringCount.
    d.Harness().Dialogs().AnswerMsgBox(forms::vbOK);
    w.CheckFormulaStringCount();
    ASSERT_EQ(d.Harness().Dialogs().Messages().size(), 1u);
    EXPECT_EQ(d.Harness().Dialogs().Messages()[0].m_Title, u"文字数上限に近づいています");
    EXPECT_EQ(d.Harness().Dialogs().Messages()[0].m_Prompt,
              u"以下の仕上の増減式の文字数が上限に近づいています。\r\n\r\n   上限の文字数 32767"
              u"\r\n\r\n ・2行目 部位:壁 仕上:001 材料:ビニルクロス\r\n\r\n   現在の文字数 32001");
}

// Besides its normal buttons, the window has two frames with their own OK and Cancel. Each case
// shows one frame, presses one of its buttons and checks the code. An accepted offset returns
// GatherSet, the same code as the gather button.
TEST(ListWindow, TheChoiceLayoutsHandBackTheirOwnCodes) {
    struct Case {
        const char* name;
        const char* frame;
        std::vector<int> ticks;
        const char* button;
        std::vector<std::u16string> messages;
        std::int16_t exitCode; // -1: refused, the window stays
    };
    const std::vector<Case> cases = {
        {"copy, nothing ticked",
         "frmClipBoardCopy",
         {},
         "cmdClipBoardCopy",
         {u"コピーする拾い項目を選択して下さい。"},
         -1},
        {"copy", "frmClipBoardCopy", {2}, "cmdClipBoardCopy", {}, GatherExit::ItemCopy},
        {"copy cancelled", "frmClipBoardCopy", {2}, "cmdClipBoardCancel", {}, GatherExit::Close},
        {"offset, nothing ticked",
         "frmOffset",
         {},
         "cmdOffsetOK",
         {u"オフセット対象の仕上げを選択して下さい。"},
         -1},
        {"offset", "frmOffset", {1}, "cmdOffsetOK", {}, GatherExit::GatherSet},
        {"offset cancelled", "frmOffset", {}, "cmdOffsetCancel", {}, GatherExit::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListDrawing d;
        const OfficeRoom room = AddOfficeRoom(d);
        frmCmdGatherViewEx w;
        w.Load();
        ASSERT_TRUE(w.SetGatherData(room.outline, false));
        // The frame is found by its object name and shown before the window opens. This is what
        // puts the list into the copy or offset layout.
        w.findChild<QWidget*>(QString::fromLatin1(c.frame))->show();
        w.m_nExitCode = -7;
        ShowWith(
            d, w,
            [&c](forms::FormDriver& f, GridDriver& g) {
                for (int row : c.ticks) {
                    g.Tick(row);
                }
                // In these layouts no cell opens for editing.
                g.Grid()->Click(GatherCol::Memo, 1);
                // The memo cell can be edited in the normal layout, so its lock here must come
                // from the frame being shown.
                EXPECT_TRUE(g.Grid()->IsLocked(GatherCol::Memo, 1));
                f.Click(QString::fromLatin1(c.button));
                EXPECT_EQ(f.IsShown(), c.exitCode < 0);
                if (f.IsShown()) {
                    // The frame name is a const char*, and making one side a std::string compares
                    // the characters instead of the addresses. Each frame needs its own Cancel
                    // button to end a refused case.
                    f.Click(c.frame == std::string("frmOffset")
                                ? QStringLiteral("cmdOffsetCancel")
                                : QStringLiteral("cmdClipBoardCancel"));
                }
            },
            std::vector<int>(c.messages.size(), forms::vbOK));
        EXPECT_EQ(w.m_nExitCode, c.exitCode < 0 ? GatherExit::Close : c.exitCode);
        EXPECT_EQ(d.Harness().Dialogs().MessageTexts(), c.messages);
    }
}

// A main window for the parking test: a plain widget.
class FakeMainWindow : public MainWindow {
public:
    QWidget m_widget;
    // Parking moves and resizes this widget, so the tests read its geometry and window state
    // directly. The other overrides return fixed answers or do nothing.
    QWidget* Window() override { return &m_widget; }
    bool SendMessage(std::int16_t) override { return false; }
    QAction* MenuItem(const QString&) const override { return nullptr; }
    void ShowToolButtonsForMode(std::int16_t) override {}
    void PanelReset() override {}
    bool IsHatchVisible() const override { return true; }
};

// The list shown over a main window at (40, 30) 500 x 400.
class MainWindowFit : public ::testing::Test {
protected:
    void SetUp() override {
        // The main window gets a known place that differs from the list's 1000 by 700, so that
        // parked and restored can be told apart by size alone.
        main.m_widget.setGeometry(Home);
        // Load comes before the first show, so that the list is already being watched when a test
        // minimises it.
        w.Load();
        w.setGeometry(0, 0, 1000, 700);
        w.show();
    }
    // Some tests end with the list minimised and the main window still parked, as the unload test
    // does. Both are dealt with here while the fixture's windows still exist, before the members
    // are destroyed.
    void TearDown() override {
        w.hide();
        mdlFormStateProc::ParkMainWindow(w, 0);
    }
    // The window's own move: the platform reports it, as a window manager placing it would.
    static void MoveTo(QWidget& window, int x, int y) {
        window.move(x, y);
        // Runs the pending events, so that a reaction to the move has happened by the time the
        // test checks it.
        QCoreApplication::processEvents();
    }
    static constexpr QRect Home{40, 30, 500, 400};
    // Members are built in this order and destroyed in reverse, so the list goes first, then the
    // main window, and the drawing last.
    ListDrawing d;
    FakeMainWindow main;
    frmCmdGatherViewEx w;
};

// Goes through both starting states, because restoring must bring back the window state as well as
// the place: a main window that was maximised is normal while parked and maximised again
// afterwards.
TEST_F(MainWindowFit, MinimisingParksTheMainWindowOverTheListAndRestoringGivesItBack) {
    for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowMaximized}) {
        SCOPED_TRACE(state);
        main.m_widget.setWindowState(state);
        w.showMinimized();
        ASSERT_TRUE(w.isMinimized());
        EXPECT_TRUE(mdlFormStateProc::IsMainParked());
        EXPECT_EQ(main.m_widget.windowState(), Qt::WindowNoState);
        // While parked, the main window has the size of the list, 1000 by 700, in place of its own
        // 500 by 400.
        EXPECT_EQ(main.m_widget.geometry().size(), QSize(1000, 700));
        w.showNormal();
        EXPECT_FALSE(mdlFormStateProc::IsMainParked());
        EXPECT_EQ(main.m_widget.windowState(), state);
        // The state is set back to normal before the geometry is compared with Home, since a
        // maximised window does not show its normal size. It also leaves a normal window behind
        // for the next pass.
        main.m_widget.setWindowState(Qt::WindowNoState);
        EXPECT_EQ(main.m_widget.geometry(), Home);
    }
}

// A restore must depend on an earlier parking. Nothing is minimised here, so maximising,
// restoring, a direct call with 2 and a move must each leave the main window at Home.
TEST_F(MainWindowFit, RestoringOrMaximisingAListThatParkedNothingLeavesTheMainWindowAlone) {
    w.showMaximized();
    w.showNormal();
    mdlFormStateProc::ParkMainWindow(w, 2);
    EXPECT_EQ(main.m_widget.geometry(), Home);
    EXPECT_EQ(main.m_widget.windowState(), Qt::WindowNoState);
    // Nor does a move of the list while nothing is parked restore anything.
    MoveTo(w, 30, 20);
    EXPECT_EQ(main.m_widget.geometry(), Home);
}

TEST_F(MainWindowFit, AMinimisedListThatIsMovedOrActivatedComesBackByItself) {
    // Two separate events can bring the list back, and each is tried on a freshly minimised list,
    // so that one cannot hide a failure of the other.
    const std::vector<std::pair<const char*, std::function<void(QWidget&)>>> nudges = {
        {"moved", [](QWidget& list) { MoveTo(list, 25, 15); }},
        {"activated",
         [](QWidget& list) {
             QEvent activate(QEvent::WindowActivate);
             // sendEvent delivers the event at once, so unlike the move this needs no run of the
             // event loop before the checks.
             QCoreApplication::sendEvent(&list, &activate);
         }},
    };
    for (const auto& [what, nudge] : nudges) {
        SCOPED_TRACE(what);
        w.showMinimized();
        ASSERT_TRUE(mdlFormStateProc::IsMainParked());
        nudge(w);
        EXPECT_FALSE(w.isMinimized());
        EXPECT_FALSE(mdlFormStateProc::IsMainParked());
        EXPECT_EQ(main.m_widget.geometry(), Home);
    }
}

// Closing only hides the list and keeps the watcher, while Unload removes it. Each half checks the
// hook and then its effect: with the watcher a moved list comes back, and without it the list
// stays minimised.
TEST_F(MainWindowFit, TheCloseBoxKeepsTheWatcherAndTheProgramsUnloadTakesItOff) {
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(mdlFormStateProc::IsListWindowHooked(w));
    w.show();
    w.showMinimized();
    MoveTo(w, 25, 15);
    EXPECT_FALSE(w.isMinimized());

    w.Unload();
    EXPECT_FALSE(mdlFormStateProc::IsListWindowHooked(w));
    w.show();
    w.showMinimized();
    // Minimising still parks the main window after the unload, so parking does not need the
    // watcher. Only the return after a move does.
    ASSERT_TRUE(mdlFormStateProc::IsMainParked());
    MoveTo(w, 35, 25);
    EXPECT_TRUE(w.isMinimized());
}

// Both lists are hooked at once. The test makes sure that loading, using and unloading the second
// neither removes nor replaces the watcher of the first.
TEST_F(MainWindowFit, ASecondListWindowHasItsOwnWatcherAndLeavesTheFirstOneItsOwn) {
    // The offset mode and the item copy load a second list while the first stays hidden.
    w.hide();
    {
        frmCmdGatherViewEx second;
        second.Load();
        EXPECT_TRUE(mdlFormStateProc::IsListWindowHooked(second));
        EXPECT_TRUE(mdlFormStateProc::IsListWindowHooked(w));
        // A size different from the first list's shows which of the two the parked main window
        // follows.
        second.setGeometry(0, 0, 1100, 800);
        second.show();
        second.showMinimized();
        EXPECT_EQ(main.m_widget.geometry().size(), QSize(1100, 800));
        MoveTo(second, 25, 15);
        EXPECT_FALSE(second.isMinimized());
        EXPECT_EQ(main.m_widget.geometry(), Home);
        // Unloaded before the block ends, so the hook is checked as gone while the window object
        // still exists.
        second.Unload();
        EXPECT_FALSE(mdlFormStateProc::IsListWindowHooked(second));
    }
    EXPECT_TRUE(mdlFormStateProc::IsListWindowHooked(w));
    // The first list goes through the same minimise and move once more, because a hook that is
    // merely still registered would not prove that it still works.
    w.show();
    w.showMinimized();
    MoveTo(w, 25, 15);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_EQ(main.m_widget.geometry(), Home);
}

TEST(ListButtons, EnvironmentSettingsOpenForTheDrawingAndTheListStays) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    // Both answers are registered before ShowModal because the windows nest: the click opens the
    // settings window inside this script, that window's own script closes it, and only then does
    // the next line run and find the list still shown.
    d.Harness().Dialogs().AnswerForm("frmCmdGatherViewEx", [](forms::FormDriver& f) {
        f.Click(QStringLiteral("cmdEnvSetting"));
        EXPECT_TRUE(f.IsShown());
        f.Click(QStringLiteral("cmdClose"));
    });
    d.Harness().Dialogs().AnswerForm("frmCmdEnvSet",
                                     [](forms::FormDriver& f) { f.GetForm().close(); });
    w.ShowModal();
    // The order of the names shows that the settings were opened from the list and that the list
    // was not shown a second time.
    EXPECT_EQ(d.Harness().Dialogs().Forms(),
              (std::vector<std::string>{"frmCmdGatherViewEx", "frmCmdEnvSet"}));
    EXPECT_EQ(w.m_nExitCode, GatherExit::Close);
}

// The button in the grid cell works on its own row, without a tick. It closes the list and leaves
// the row's detail and item number in two members, where the attribute edit can pick them up.
TEST(ListButtons, TheHatchingButtonHandsOverItsRowForTheAttributeEdit) {
    ListDrawing d;
    const OfficeRoom room = AddOfficeRoom(d);
    frmCmdGatherViewEx w;
    w.Load();
    ASSERT_TRUE(w.SetGatherData(room.outline, false));
    ShowWith(d, w, [](forms::FormDriver& f, GridDriver& g) {
        g.ClickButton(GatherCol::Hatch, 3); // the wall: detail 2, item 3
        EXPECT_FALSE(f.IsShown());
    });
    EXPECT_EQ(w.m_nExitCode, GatherExit::EditAttributes);
    // Both numbers come from the wall figure of AddOfficeRoom. Grid row 3, detail 2 and item 3 are
    // different counts, and detail 2 shows that the row number was not simply passed on.
    EXPECT_EQ(w.g_nSelDetailNo, 2);
    EXPECT_EQ(w.g_nMasterIndex, 3);
}

} // namespace
} // namespace listtest
