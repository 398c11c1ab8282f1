// The spreadsheet grid: cell kinds and values as read back, locks, hidden columns, growth,
// selection, and the events a user's mouse and keys give (once per action, never for the
// program's own writes).
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace forms;
namespace input = forms::gridinput;

// Converts to std::string so that a failed EXPECT_EQ prints readable UTF-8 text. The comparison
// itself is unaffected, because equal UTF-16 strings give equal UTF-8 bytes.
std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// sendEvent delivers the key synchronously, so the grid's handlers have run by the time this
// returns and a test can check the log at once. It does not take ownership, which is why the event
// may live on the stack. No key release follows, and the event carries no text.
void SendKey(QWidget* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Each entry differs from its zero-based index: index 1 is "2" and index 2 is "3". A mix-up of
// index and entry text therefore shows up in the expectations.
const std::vector<std::u16string> kSets = {u"1", u"2", u"3"};

// A shown grid of 4 rows: column 1 text, 2 number, 3 check box, 4 button, 5 list, 6 text;
// every event the grid raises is logged.
class GridFixture : public ::testing::Test {
protected:
    // The handlers are attached after the grid is filled and the active cell is placed, so every
    // test starts with an empty log and with cell (1, 1) active.
    void SetUp() override {
        grid.resize(640, 240);
        grid.SetMaxCols(6);
        grid.SetMaxRows(4);
        grid.SetColType(2, SpreadCellType::Number(2));
        grid.SetColType(3, SpreadCellType::CheckBox());
        grid.SetColType(4, SpreadCellType::Button());
        grid.SetColType(5, SpreadCellType::ComboBox(kSets));
        grid.show();
        grid.SetActiveCell(1, 1);
        auto cell = [this](const char* name, int col, int row) {
            log.push_back(std::string(name) + " " + std::to_string(col) + " " +
                          std::to_string(row));
        };
        // The helper is a local of SetUp, so the handlers take a copy of it; a reference would
        // dangle once SetUp returns. The copy still reaches the log through the fixture pointer.
        grid.Click = [=](int col, int row) { cell("Click", col, row); };
        grid.DblClick = [=](int col, int row) { cell("DblClick", col, row); };
        grid.Change = [=](int col, int row) { cell("Change", col, row); };
        grid.ComboSelChange = [=](int col, int row) { cell("ComboSelChange", col, row); };
        // For a check box, down is the new state (1 when ticked). For a push button the tests
        // expect 0.
        grid.ButtonClicked = [this](int col, int row, int down) {
            log.push_back("ButtonClicked " + std::to_string(col) + " " + std::to_string(row) + " " +
                          std::to_string(down));
        };
        // Mode is 1 when a cell opens and 0 when it closes. The last number tells whether the
        // closing changed the cell, so "EditMode 6 2 0 1" is an edit of (6, 2) that ended with new
        // contents.
        grid.EditModeChanged = [this](int col, int row, int mode, bool changed) {
            log.push_back("EditMode " + std::to_string(col) + " " + std::to_string(row) + " " +
                          std::to_string(mode) + " " + std::to_string(changed ? 1 : 0));
        };
        grid.LeaveCell = [this](int col, int row, int newCol, int newRow, bool& cancel) {
            log.push_back("LeaveCell " + std::to_string(col) + " " + std::to_string(row) + " " +
                          std::to_string(newCol) + " " + std::to_string(newRow));
            // The move is logged before it is answered, so a refused move leaves its LeaveCell
            // entry too. The answer depends on the target column alone, whatever the row.
            cancel = newCol == refusedCol;
        };
    }

    SpreadGrid grid;
    std::vector<std::string> log;
    // The default -1 matches no column that the tests move to, so moves are allowed until a test
    // sets this.
    int refusedCol = -1;
};

TEST(SpreadGridCells, KindsReadBackAsShownAndAsValues) {
    struct Case {
        const char* name;
        SpreadCellType type;
        std::u16string written;
        std::u16string text;
        std::u16string value;
    };
    // Text is what the cell shows and value is what it holds. A number cell rounds for display
    // alone: 0.0000005 shows "0.00" but still reads back as "5E-07". An integer cell rounds the
    // value as well, so 2.5 holds "2". The -1.005 row is the delicate one: the nearest double is
    // slightly closer to zero than -1.005, so rounding the raw binary value would show -1.00
    // instead of the expected -1.01.
    const std::vector<Case> cases = {
        {"text", SpreadCellType::Edit(), u"床 フローリング", u"床 フローリング",
         u"床 フローリング"},
        {"number, 2 decimals", SpreadCellType::Number(2), u"2.4", u"2.40", u"2.4"},
        {"number rounds as shown", SpreadCellType::Number(2), u"0.0000005", u"0.00", u"5E-07"},
        {"number, halves away from zero", SpreadCellType::Number(2), u"-1.005", u"-1.01",
         u"-1.005"},
        {"number, 3 decimals", SpreadCellType::Number(3), u"2", u"2.000", u"2"},
        {"number, full-width digits", SpreadCellType::Number(2), u"１２．５", u"12.50", u"12.5"},
        {"number, empty", SpreadCellType::Number(2), u"", u"", u""},
        {"number, not a number", SpreadCellType::Number(2), u"abc", u"", u""},
        {"integer, halves to even", SpreadCellType::Integer(), u"2.5", u"2", u"2"},
        {"integer, 3.5", SpreadCellType::Integer(), u"3.5", u"4", u"4"},
        {"check box ticked", SpreadCellType::CheckBox(), u"1", u"1", u"1"},
        {"check box, any non-zero ticks", SpreadCellType::CheckBox(), u"-2", u"1", u"1"},
        {"check box, empty", SpreadCellType::CheckBox(), u"", u"0", u"0"},
        {"list entry", SpreadCellType::ComboBox(kSets), u"2", u"2", u"2"},
        {"list, unknown entry", SpreadCellType::ComboBox(kSets), u"9", u"", u""},
        {"list with typing", SpreadCellType::ComboBox(kSets, true), u"9", u"9", u"9"},
        {"button", SpreadCellType::Button(), u"クリア", u"クリア", u"クリア"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case keeps one case's kind and contents from reaching the next.
        SpreadGrid grid;
        grid.SetMaxCols(1);
        grid.SetMaxRows(1);
        grid.SetCellType(1, 1, c.type);
        EXPECT_EQ(grid.CellKind(1, 1), c.type.m_Kind);
        grid.SetText(1, 1, c.written);
        EXPECT_EQ(Utf8(grid.GetText(1, 1)), Utf8(c.text));
        EXPECT_EQ(Utf8(grid.GetValue(1, 1)), Utf8(c.value));
    }
}

TEST(SpreadGridCells, ValuesListsAndKindChanges) {
    SpreadGrid grid;
    grid.SetMaxCols(4);
    grid.SetMaxRows(2);
    grid.SetCellType(1, 1, SpreadCellType::Number(2));
    grid.SetValue(1, 1, 12.5 * 2.4);
    EXPECT_EQ(grid.GetText(1, 1), u"30.00");
    grid.SetCellType(2, 1, SpreadCellType::Integer());
    grid.SetValue(2, 1, 2.5); // a count total: halves to the even neighbour
    EXPECT_EQ(grid.GetText(2, 1), u"2");

    grid.SetCellType(3, 1, SpreadCellType::ComboBox(kSets));
    // List indexes count from zero, so 2 picks the third entry, "3". Index 7 is past the three
    // entries: it clears the choice, giving index -1 and empty text, and does not keep the old
    // entry.
    grid.SetComboIndex(3, 1, 2);
    EXPECT_EQ(grid.GetText(3, 1), u"3");
    EXPECT_EQ(grid.ComboIndex(3, 1), 2);
    grid.SetComboIndex(3, 1, 7);
    EXPECT_EQ(grid.ComboIndex(3, 1), -1);
    EXPECT_EQ(grid.GetText(3, 1), u"");

    // A cell keeps its value through a change of kind.
    grid.SetText(4, 1, u"3");
    // What carries over is the held value, not the displayed text. "3" shows as "3.0" in the
    // number cell, yet the list still finds its entry "3" at index 2; "3.0" would match none. As a
    // check box, the same 3 is non-zero and so reads as ticked.
    grid.SetCellType(4, 1, SpreadCellType::Number(1));
    EXPECT_EQ(grid.GetText(4, 1), u"3.0");
    grid.SetCellType(4, 1, SpreadCellType::ComboBox(kSets));
    EXPECT_EQ(grid.ComboIndex(4, 1), 2);
    grid.SetCellType(4, 1, SpreadCellType::CheckBox());
    EXPECT_TRUE(grid.IsChecked(4, 1));

    // A column's kind applies to rows added later and replaces the cells' own kinds.
    grid.SetColType(1, SpreadCellType::CheckBox());
    EXPECT_EQ(grid.CellKind(1, 1), SpreadCellKind::CheckBox);
    EXPECT_TRUE(grid.IsChecked(1, 1)); // 30 reads as ticked
    grid.SetMaxRows(5);
    EXPECT_EQ(grid.CellKind(1, 5), SpreadCellKind::CheckBox);
    // A check box that was never written reads "0", not empty. The change to a text cell below
    // carries that "0" over as the cell's value.
    EXPECT_EQ(grid.GetValue(1, 5), u"0");
    grid.SetCellType(1, 5, SpreadCellType::Edit());
    EXPECT_EQ(grid.GetValue(1, 5), u"0");
    EXPECT_EQ(grid.CellKind(1, 5), SpreadCellKind::Edit);
}

TEST(SpreadGridCells, HeadersAndOutsideCells) {
    SpreadGrid grid;
    grid.SetMaxCols(28);
    grid.SetMaxRows(3);
    grid.SetText(2, 0, u"表\r示");
    EXPECT_EQ(grid.GetText(2, 0), u"表\r示");
    EXPECT_EQ(grid.GetText(1, 0), u"A");
    // Column letters run on past Z in two places: 28 is 26 + 2, so the second column of the second
    // round is "AB". These default captions give way to text written to row 0 or column 0.
    EXPECT_EQ(grid.GetText(28, 0), u"AB");
    EXPECT_EQ(grid.GetText(0, 3), u"3");
    grid.SetText(0, 3, u"計");
    EXPECT_EQ(grid.GetText(0, 3), u"計");
    // Outside the grid nothing is written and nothing is read.
    grid.SetText(29, 1, u"x");
    grid.SetText(1, 4, u"x");
    grid.SetValue(0, 0, 1.0);
    EXPECT_EQ(grid.GetText(29, 1), u"");
    EXPECT_EQ(grid.GetText(1, 4), u"");
    EXPECT_EQ(grid.GetText(-1, -1), u"");
}

TEST(SpreadGridCells, CountsGrowKeepingCellsAndShrinkDroppingThem) {
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(2);
    grid.SetText(1, 1, u"a");
    grid.SetText(2, 2, u"d");
    // Cell (2, 2) carries both a text and a lock, so the growing and shrinking below can be
    // checked for contents and settings alike.
    grid.SetLock(2, 2, true);
    grid.SetMaxCols(3); // the cells keep their places when the rows get longer
    grid.SetMaxRows(4);
    EXPECT_EQ(grid.GetText(1, 1), u"a");
    EXPECT_EQ(grid.GetText(2, 2), u"d");
    EXPECT_TRUE(grid.IsLocked(2, 2));
    EXPECT_EQ(grid.GetText(3, 4), u"");
    grid.SetText(3, 4, u"z");
    // The view's model counts data cells and leaves out the header row and header column, so its
    // counts equal MaxRows and MaxCols.
    EXPECT_EQ(grid.View()->model()->rowCount(), 4);
    EXPECT_EQ(grid.View()->model()->columnCount(), 3);

    // Shrinking to one cell and growing back must not bring old cells to life: the "d" and its
    // lock at (2, 2) and the "z" at (3, 4) are gone, while (1, 1) was inside the grid throughout
    // and keeps "a".
    grid.SetMaxRows(1);
    grid.SetMaxCols(1);
    grid.SetMaxRows(4);
    grid.SetMaxCols(3);
    EXPECT_EQ(grid.GetText(1, 1), u"a");
    EXPECT_EQ(grid.GetText(2, 2), u"");
    EXPECT_FALSE(grid.IsLocked(2, 2));
    EXPECT_EQ(grid.GetText(3, 4), u"");
    // A negative count is taken as zero.
    grid.SetMaxRows(-5);
    EXPECT_EQ(grid.MaxRows(), 0);
}

TEST(SpreadGridCells, ClearAndCopyBlocks) {
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(3);
    grid.SetCellType(1, 1, SpreadCellType::CheckBox());
    grid.SetValue(1, 1, 1);
    grid.SetText(2, 1, u"memo");
    grid.SetLock(2, 1, true);
    grid.SetBorder(1, 1, 3, 1, SpreadBorderTop, true);

    // The arguments are the source block's two corners, column before row, then the top left cell
    // of the target. Row 1, columns 1 to 2, lands in row 3, columns 2 to 3, so (1, 1) goes to (2,
    // 3) and (2, 1) to (3, 3). Kind, value and lock travel together.
    grid.CopyRange(1, 1, 2, 1, 2, 3);
    EXPECT_EQ(grid.CellKind(2, 3), SpreadCellKind::CheckBox);
    EXPECT_TRUE(grid.IsChecked(2, 3));
    EXPECT_EQ(grid.GetText(3, 3), u"memo");
    EXPECT_TRUE(grid.IsLocked(3, 3));

    // Contents only: the kinds, locks and borders stay.
    grid.ClearRange(2, 1, 1, 1, true); // corners in any order
    EXPECT_FALSE(grid.IsChecked(1, 1));
    EXPECT_EQ(grid.CellKind(1, 1), SpreadCellKind::CheckBox);
    EXPECT_EQ(grid.GetText(2, 1), u"");
    EXPECT_TRUE(grid.IsLocked(2, 1));
    EXPECT_EQ(grid.Borders(2, 1), SpreadBorderTop);
    // Contents and settings.
    grid.ClearRange(1, 1, 1000, 1000, false);
    EXPECT_EQ(grid.CellKind(1, 1), SpreadCellKind::Edit);
    EXPECT_FALSE(grid.IsLocked(2, 1));
    EXPECT_EQ(grid.Borders(3, 1), 0u);
    EXPECT_EQ(grid.GetText(3, 3), u"");
}

TEST(SpreadGridCells, CellLocksWinOverColumnLocksUntilTheColumnIsLockedAgain) {
    SpreadGrid grid;
    grid.SetMaxCols(2);
    grid.SetMaxRows(3);
    grid.SetColLock(1, true);
    grid.SetLock(1, 2, false);
    EXPECT_TRUE(grid.IsLocked(1, 1));
    EXPECT_FALSE(grid.IsLocked(1, 2));
    EXPECT_FALSE(grid.IsUserEditable(1, 1));
    EXPECT_TRUE(grid.IsUserEditable(1, 2));
    // The column is already marked as locked, yet this call must still have an effect: it drops
    // the exception made for (1, 2). Treating an unchanged column lock as nothing to do would
    // leave that cell open.
    grid.SetColLock(1, true); // "every row of the column locked"
    EXPECT_TRUE(grid.IsLocked(1, 2));
    // This overload takes a block, here columns 1 to 2 and rows 1 to 3, and overrides the column
    // lock for each cell in it.
    grid.SetLock(1, 1, 2, 3, false);
    EXPECT_FALSE(grid.IsLocked(1, 3));
    // The program writes locked cells.
    grid.SetLock(2, 3, true);
    grid.SetText(2, 3, u"計算式");
    EXPECT_EQ(grid.GetText(2, 3), u"計算式");
    // Selection modes leave every cell to the program.
    grid.SetOperationMode(SpreadOperationMode::MultiSelect);
    EXPECT_FALSE(grid.IsUserEditable(1, 3));
}

TEST_F(GridFixture, EachUserActionFiresItsEventsOnce) {
    struct Case {
        const char* name;
        std::function<std::string(SpreadGrid&)> act;
        std::vector<std::string> events;
    };
    // The order within each list is part of the contract. LeaveCell comes first, and only if the
    // active cell would change; then Click; then what the action did. An edit closes before Change
    // is raised, and Change is left out when the text is the same. Lists report ComboSelChange
    // instead of Change. Ticking a ticked box does not even click, hence no events.
    const std::vector<Case> cases = {
        {"click a text cell",
         [](SpreadGrid& g) { return input::Click(g, 6, 2); },
         {"LeaveCell 1 1 6 2", "Click 6 2"}},
        {"click the active cell",
         [](SpreadGrid& g) { return input::Click(g, 1, 1); },
         {"Click 1 1"}},
        {"click a header", [](SpreadGrid& g) { return input::Click(g, 2, 0); }, {"Click 2 0"}},
        {"double-click a text cell",
         [](SpreadGrid& g) { return input::DoubleClick(g, 6, 2); },
         {"LeaveCell 1 1 6 2", "Click 6 2", "DblClick 6 2", "EditMode 6 2 1 0"}},
        {"double-click a button",
         [](SpreadGrid& g) { return input::DoubleClick(g, 4, 1); },
         {"LeaveCell 1 1 4 1", "Click 4 1", "ButtonClicked 4 1 0", "DblClick 4 1"}},
        {"type into a text cell",
         [](SpreadGrid& g) { return input::TypeText(g, 6, 2, u"巾木"); },
         {"LeaveCell 1 1 6 2", "Click 6 2", "EditMode 6 2 1 0", "EditMode 6 2 0 1", "Change 6 2"}},
        {"type the text a cell already has",
         [](SpreadGrid& g) { return input::TypeText(g, 1, 1, u"old"); },
         {"Click 1 1", "EditMode 1 1 1 0", "EditMode 1 1 0 0"}},
        {"type into a number cell",
         [](SpreadGrid& g) { return input::TypeText(g, 2, 3, u"1.5"); },
         {"LeaveCell 1 1 2 3", "Click 2 3", "EditMode 2 3 1 0", "EditMode 2 3 0 1", "Change 2 3"}},
        {"tick a check box",
         [](SpreadGrid& g) { return input::SetChecked(g, 3, 2, true); },
         {"LeaveCell 1 1 3 2", "Click 3 2", "ButtonClicked 3 2 1"}},
        {"tick a ticked check box",
         [](SpreadGrid& g) { return input::SetChecked(g, 3, 4, true); },
         {}},
        {"press a button",
         [](SpreadGrid& g) { return input::PressButton(g, 4, 2); },
         {"LeaveCell 1 1 4 2", "Click 4 2", "ButtonClicked 4 2 0"}},
        {"choose in a list",
         [](SpreadGrid& g) { return input::Choose(g, 5, 2, u"3"); },
         {"LeaveCell 1 1 5 2", "Click 5 2", "EditMode 5 2 1 0", "EditMode 5 2 0 1",
          "ComboSelChange 5 2"}},
        {"choose the entry a list has",
         [](SpreadGrid& g) { return input::Choose(g, 5, 3, u"2"); },
         {"LeaveCell 1 1 5 3", "Click 5 3", "EditMode 5 3 1 0", "EditMode 5 3 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one grid, so the cells whose starting contents matter are put back
        // first: "old" for retyping the same text, "2" in list (5, 3), a tick at (3, 4) and none
        // at (3, 2). Clearing the log comes last, so closing the previous case's editor leaves no
        // trace in it.
        grid.SetActiveCell(1, 1);
        grid.SetText(1, 1, u"old");
        grid.SetComboIndex(5, 3, 1);
        grid.SetValue(3, 4, 1);
        grid.SetValue(3, 2, 0);
        log.clear();
        EXPECT_EQ(c.act(grid), "");
        EXPECT_EQ(log, c.events);
        grid.SetEditMode(false); // a double click leaves its cell open
    }
    // These cells are not reset in the loop, so they still hold what the typing and choosing cases
    // left: "1.5" shows with its two decimals, and "3" is index 2.
    EXPECT_EQ(grid.GetText(6, 2), u"巾木");
    EXPECT_EQ(grid.GetText(2, 3), u"1.50");
    EXPECT_EQ(grid.ComboIndex(5, 2), 2);
}

TEST_F(GridFixture, ProgramWritesRaiseNoEvents) {
    grid.SetText(1, 2, u"x");
    grid.SetValue(3, 1, 1);
    grid.SetComboIndex(5, 1, 1);
    grid.SetText(4, 1, u"クリア");
    // Moving the active cell from the program asks no LeaveCell. A handler can therefore move it
    // without calling itself again.
    grid.SetActiveCell(2, 2);
    grid.SetRowSelected(3, true);
    grid.ClearRange(1, 1, 6, 4, true);
    grid.SetMaxRows(10);
    EXPECT_TRUE(log.empty());
}

TEST_F(GridFixture, LockedCellsRefuseTheUserButStillReportTheClick) {
    // Locks the whole of row 2, one cell of each kind. The text written next goes in regardless,
    // since locks bind the user and not the program.
    grid.SetLock(1, 2, 6, 2, true);
    grid.SetText(1, 2, u"locked");
    struct Case {
        const char* name;
        std::function<std::string(SpreadGrid&)> act;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"type", [](SpreadGrid& g) { return input::TypeText(g, 1, 2, u"new"); },
         "cell (1, 2) is locked"},
        {"tick", [](SpreadGrid& g) { return input::SetChecked(g, 3, 2, true); },
         "cell (3, 2) is locked"},
        {"choose", [](SpreadGrid& g) { return input::Choose(g, 5, 2, u"2"); },
         "cell (5, 2) is locked"},
        {"double-click", [](SpreadGrid& g) { return input::DoubleClick(g, 1, 2); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.act(grid), c.error);
        EXPECT_EQ(grid.Editor(), nullptr);
    }
    // The user's clicks still reach the form, but nothing changed.
    input::Click(grid, 3, 2);
    input::Click(grid, 4, 2);
    EXPECT_EQ(grid.GetText(1, 2), u"locked");
    EXPECT_FALSE(grid.IsChecked(3, 2));
    for (const std::string& event : log) {
        // rfind with position 0 tests for a prefix, and npos means the event does not start with
        // that name. "Change" thus does not match inside "ComboSelChange", which has its own
        // check.
        EXPECT_EQ(event.rfind("ButtonClicked", 0), std::string::npos) << event;
        EXPECT_EQ(event.rfind("Change", 0), std::string::npos) << event;
        EXPECT_EQ(event.rfind("ComboSelChange", 0), std::string::npos) << event;
    }
    EXPECT_NE(std::find(log.begin(), log.end(), "Click 4 2"), log.end());
}

TEST_F(GridFixture, AClickHandlerMayUnlockAndOpenTheCellItClicked) {
    // The takeoff lists keep their memo cells locked and open one when it is clicked.
    grid.SetColLock(6, true);
    // Replaces the fixture's logging handler. The cell is still locked when the click arrives, so
    // TypeText succeeds only if the lock is judged after the Click handler has run; judged before,
    // it would report a locked cell.
    grid.Click = [this](int col, int row) {
        if (col == 6) {
            grid.SetLock(col, row, false);
            grid.SetActiveCell(col, row);
            grid.SetEditModeReplace(false);
            grid.SetEditMode(true);
        }
    };
    grid.SetText(6, 3, u"12");
    EXPECT_EQ(input::TypeText(grid, 6, 3, u"123"), "");
    EXPECT_EQ(grid.GetText(6, 3), u"123");
    // The handler unlocked just the clicked cell; the column lock still holds for the other rows.
    EXPECT_TRUE(grid.IsLocked(6, 1));
}

TEST_F(GridFixture, EditModeStartsWithTheCaretAfterTheTextOrWithTheTextReplaced) {
    grid.SetText(1, 2, u"memo");
    for (bool replace : {false, true}) {
        SCOPED_TRACE(replace);
        grid.SetActiveCell(1, 2);
        grid.SetEditModeReplace(replace);
        grid.SetEditMode(true);
        auto* line = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text(), QStringLiteral("memo"));
        EXPECT_EQ(line->hasSelectedText(), replace);
        // The caret stands at 4, the length of "memo", in both modes. The difference is the
        // selection: with replace on, the whole text is selected, so the first key typed
        // overwrites it.
        EXPECT_EQ(line->cursorPosition(), 4);
        line->setText(QStringLiteral("memo2"));
        grid.SetEditMode(false);
        EXPECT_EQ(grid.GetText(1, 2), u"memo2");
        grid.SetText(1, 2, u"memo");
    }
    // Cells the user may not change do not open.
    grid.SetActiveCell(3, 1);
    grid.SetEditMode(true);
    EXPECT_FALSE(grid.EditMode());
}

TEST_F(GridFixture, TypingIsBoundByTheCellsKind) {
    grid.SetCellType(6, 1, SpreadCellType::Edit(4));
    struct Case {
        const char* name;
        int col;
        std::u16string text;
        bool taken;
        std::u16string shown;
    };
    // The cases build on each other, as column 2 and column 6 each use one cell throughout. A
    // refused text leaves the earlier contents: the five characters of the last case are turned
    // down and the four from the case before stay.
    const std::vector<Case> cases = {
        {"letters into a number", 2, u"abc", false, u""},
        {"more decimals than the cell shows", 2, u"1.234", false, u""},
        {"a full-width number", 2, u"２．５", true, u"2.50"},
        {"an emptied number", 2, u"", true, u""},
        {"within the length", 6, u"メモ四字", true, u"メモ四字"},
        {"beyond the length", 6, u"メモ五文字", false, u"メモ四字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TypeText returns an empty string on success and a message on refusal, so emptiness is
        // compared with taken. Either way the editor must be closed afterwards.
        EXPECT_EQ(input::TypeText(grid, c.col, 1, c.text).empty(), c.taken);
        EXPECT_EQ(grid.GetText(c.col, 1), c.shown);
        EXPECT_EQ(grid.Editor(), nullptr);
    }
    // A sign alone is no number: the cell keeps the one it had.
    grid.SetValue(2, 1, 7);
    grid.SetActiveCell(2, 1);
    grid.SetEditModeReplace(true);
    grid.SetEditMode(true);
    // setText on a line edit does not run its validator, so the lone sign reaches the closing of
    // the editor, where the grid has to turn it down itself.
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("-"));
    grid.SetEditMode(false);
    EXPECT_EQ(grid.GetText(2, 1), u"7.00");
}

TEST_F(GridFixture, LeaveCellCanKeepTheActiveCellFromMoving) {
    refusedCol = 1;
    // The program's own move to (2, 2) is not put to LeaveCell; the user actions that follow are.
    grid.SetActiveCell(2, 2);
    EXPECT_EQ(input::Click(grid, 1, 3), "");
    EXPECT_EQ(grid.ActiveCol(), 2);
    EXPECT_EQ(grid.ActiveRow(), 2);
    // Refusing the move does not swallow the click: Click still names the cell under the mouse
    // while the active cell stays at (2, 2). Typing needs the active cell to arrive, so TypeText
    // reports the refusal.
    EXPECT_EQ(log, (std::vector<std::string>{"LeaveCell 2 2 1 3", "Click 1 3"}));
    EXPECT_EQ(input::TypeText(grid, 1, 3, u"x"),
              "the grid kept its active cell from moving to cell (1, 3)");
    // Keys ask the same.
    log.clear();
    SendKey(grid.View(), Qt::Key_Left);
    EXPECT_EQ(grid.ActiveCol(), 2);
    SendKey(grid.View(), Qt::Key_Down);
    EXPECT_EQ(grid.ActiveRow(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"LeaveCell 2 2 1 2", "LeaveCell 2 2 2 3"}));
}

TEST_F(GridFixture, TabEndsTheEditingBeforeTheActiveCellMoves) {
    grid.SetActiveCell(1, 2);
    grid.SetEditMode(true);
    qobject_cast<QLineEdit*>(grid.Editor())->setText(QStringLiteral("x"));
    log.clear();
    // The key goes to the open editor, not to the view. The edit must be stored and Change raised
    // before LeaveCell, so that a LeaveCell handler reads the new text. The cell reached by Tab is
    // active but not open.
    SendKey(grid.Editor(), Qt::Key_Tab);
    EXPECT_EQ(log,
              (std::vector<std::string>{"EditMode 1 2 0 1", "Change 1 2", "LeaveCell 1 2 2 2"}));
    EXPECT_EQ(grid.ActiveCol(), 2);
    EXPECT_EQ(grid.Editor(), nullptr);
}

TEST_F(GridFixture, CheckBoxesToggleByClickAndSpaceOnlyWhereTheUserMayChangeThem) {
    EXPECT_EQ(input::Click(grid, 3, 1), "");
    EXPECT_TRUE(grid.IsChecked(3, 1));
    EXPECT_EQ(input::Click(grid, 3, 1), "");
    EXPECT_FALSE(grid.IsChecked(3, 1));
    // Space acts on the active cell, which the clicks above made (3, 1).
    SendKey(grid.View(), Qt::Key_Space);
    EXPECT_TRUE(grid.IsChecked(3, 1));
    EXPECT_EQ(log.back(), "ButtonClicked 3 1 1");
    // In the row-selection modes a click selects and ticks nothing.
    grid.SetOperationMode(SpreadOperationMode::MultiSelect);
    log.clear();
    EXPECT_EQ(input::Click(grid, 3, 2), "");
    EXPECT_FALSE(grid.IsChecked(3, 2));
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_EQ(input::SetChecked(grid, 3, 2, true),
              "the grid only selects rows; cell (3, 2) cannot be changed");
}

TEST_F(GridFixture, RowsAreSelectedByTheProgramAndByTheUser) {
    grid.SetRowSelected(2, true);
    grid.SetRowSelected(4, true);
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_EQ(grid.SelectedRowCount(), 2);
    EXPECT_TRUE(grid.IsCellSelected(5, 4));
    // The block is the smallest one around all selected rows, over all six columns. With rows 2
    // and 4 selected it runs from row 2 to row 4 and so includes row 3, which is not selected; ask
    // IsRowSelected for single rows.
    EXPECT_EQ(grid.SelBlock(), (SpreadBlock{1, 2, 6, 4}));
    grid.SetRowSelected(2, false);
    EXPECT_EQ(grid.SelectedRowCount(), 1);
    grid.ClearSelection();
    EXPECT_EQ(grid.SelectedRowCount(), 0);
    EXPECT_EQ(grid.SelBlock(), (SpreadBlock{1, 1, 1, 1})); // the active cell

    grid.SetOperationMode(SpreadOperationMode::MultiSelect);
    // In this mode each click flips its own row and leaves the others alone, whichever column is
    // hit: rows 1 and 3 are in, then the click in column 6 takes row 3 out. In SingleSelect the
    // clicked row 4 ends up as the only one, although row 1 was selected before.
    input::Click(grid, 1, 1);
    input::Click(grid, 2, 3);
    EXPECT_EQ(grid.SelectedRowCount(), 2);
    input::Click(grid, 6, 3); // a second click takes the row out again
    EXPECT_FALSE(grid.IsRowSelected(3));
    grid.SetOperationMode(SpreadOperationMode::SingleSelect);
    input::Click(grid, 4, 4);
    EXPECT_EQ(grid.SelectedRowCount(), 1);
    EXPECT_TRUE(grid.IsRowSelected(4));
}

TEST_F(GridFixture, HiddenColumnsKeepTheirCellsButCannotBeReached) {
    grid.SetColHidden(6, true);
    grid.SetText(6, 1, u"DataIndex 0");
    EXPECT_TRUE(grid.ColHidden(6));
    EXPECT_EQ(grid.GetText(6, 1), u"DataIndex 0");
    EXPECT_TRUE(grid.CellRect(6, 1).isEmpty());
    // The click helper gives up with a message before any event is raised, so the log stays empty.
    // The program can still read and write the hidden cells.
    EXPECT_EQ(input::Click(grid, 6, 1), "column 6 is hidden");
    EXPECT_TRUE(log.empty());
    grid.SetColHidden(6, false);
    EXPECT_EQ(input::Click(grid, 6, 1), "");
    // The row headers are column 0: width 0 or hidden takes them away.
    grid.SetColWidthTwips(0, 0);
    EXPECT_EQ(grid.ColWidthTwips(0), 0);
    EXPECT_EQ(input::Click(grid, 0, 1), "the headers are hidden");
}

TEST(SpreadGridLayout, WidthsAndHeightsInTwips) {
    SpreadGrid grid;
    grid.SetMaxCols(3);
    grid.SetMaxRows(2);
    grid.SetColWidthTwips(1, 600);
    // The view counts columns and rows from 0 without headers, so its column 0 is the grid's
    // column 1. At 15 twips to the pixel (1440 per inch at 96 dpi), 600 twips are 40 pixels, and
    // the row height of 450 below gives 30.
    EXPECT_EQ(grid.View()->columnWidth(0), 40);
    EXPECT_EQ(grid.ColWidthTwips(1), 600);
    grid.SetColWidth(2, 8.0);
    EXPECT_GT(grid.ColWidthTwips(2), grid.ColWidthTwips(1));
    grid.SetColWidth(3, 0.0);
    EXPECT_EQ(grid.ColWidthTwips(3), 0);
    grid.SetRowHeightTwips(1, 450);
    EXPECT_EQ(grid.View()->rowHeight(0), 30);
    // The other rows follow the grid's font.
    const int before = grid.View()->rowHeight(1);
    QFont big = grid.font();
    big.setPointSize(big.pointSize() * 3);
    grid.setFont(big);
    EXPECT_GT(grid.View()->rowHeight(1), before);
    // A height set explicitly survives the font change; row 2, which was never given one, grows
    // with the font.
    EXPECT_EQ(grid.View()->rowHeight(0), 30);
}

} // namespace
