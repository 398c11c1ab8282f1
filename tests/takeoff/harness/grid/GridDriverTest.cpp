// The grid verbs of the harness on a small dialog: each runs the form's own handler once,
// and what the user could not do fails the test.
#include "harness/GridDriver.h"
#include "harness/CommandHarness.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"

#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using forms::SpreadCellType;
using takeofftest::GridDriver;

// A dialog with a grid as the list dialogs have one: tick boxes, layer sets, a clear button,
// a memo and a height; row 4 locked. Its handlers log what they were told.
class frmGridTest : public forms::Form {
public:
    frmGridTest() {
        setObjectName(QStringLiteral("frmGridTest"));
        m_grid = new forms::SpreadGrid(this);
        m_grid->setObjectName(QStringLiteral("vaSpread"));
        forms::SetTwipsGeometry(*m_grid, 120, 120, 7200, 2400);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("cmdOK"));
        forms::SetTwipsGeometry(*ok, 6000, 2640, 1200, 375);
        forms::SetTwipsSize(*this, 7440, 3200);
        // m_ok is set only here, so a test can tell a press of OK from a form that was merely
        // hidden.
        QObject::connect(ok, &QPushButton::clicked, [this] {
            m_ok = true;
            Hide();
        });

        forms::SpreadGrid& grid = *m_grid;
        grid.SetMaxCols(5);
        grid.SetMaxRows(4);
        grid.SetColType(1, SpreadCellType::CheckBox());
        // Entries are chosen by text but stored by index from 0, so entry "3" is index 2.
        grid.SetColType(2, SpreadCellType::ComboBox({u"1", u"2", u"3", u"4", u"5"}));
        grid.SetColType(3, SpreadCellType::Button());
        grid.SetColType(4, SpreadCellType::Edit(10));
        grid.SetColType(5, SpreadCellType::Number(2));
        // The rows are filled before any handler is attached below, so this setup cannot leave
        // entries in m_events.
        for (int row = 1; row <= 4; ++row) {
            grid.SetText(3, row, u"クリア");
            grid.SetComboIndex(2, row, 0);
        }
        // The corners are given as column, row, column, row: columns 1 to 5 of row 4.
        grid.SetLock(1, 4, 5, 4, true);
        // Makes a handler that logs its name, column and row, so a click on the header of column 4
        // gives "Click 4 0". The name is kept as a pointer, which is fine for the string literals
        // passed below.
        auto log = [this](const char* name) {
            return [this, name](int col, int row) {
                m_events.push_back(std::string(name) + " " + std::to_string(col) + " " +
                                   std::to_string(row));
            };
        };
        grid.Click = log("Click");
        grid.DblClick = log("DblClick");
        grid.Change = log("Change");
        grid.ComboSelChange = log("ComboSelChange");
        // Check boxes and button cells both report here: ticking row 3 logs "ButtonClicked 1 3",
        // pressing the button in row 2 logs "ButtonClicked 3 2". The third argument is not logged.
        grid.ButtonClicked = [this](int col, int row, int) {
            m_events.push_back("ButtonClicked " + std::to_string(col) + " " + std::to_string(row));
        };
    }

    // Owned by the form as its Qt parent; this is a plain pointer for the tests to read the grid
    // directly.
    forms::SpreadGrid* m_grid = nullptr;
    // Kept in firing order, which the modal test compares as a whole.
    std::vector<std::string> m_events;
    bool m_ok = false;
};

// Matches whole strings, so "Click 4 1" does not count "DblClick 4 1".
int Count(const std::vector<std::string>& events, const std::string& event) {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
}

class GridDriverTest : public ::testing::Test {
protected:
    // Qt needs its application object before the first widget is made, and the test bodies create
    // their forms on the stack.
    void SetUp() override { takeofftest::EnsureApplication(); }
};

// Runs each verb on a form of its own, counts the handler calls in the form's log and then reads
// the cell back through the driver.
TEST_F(GridDriverTest, EachVerbRunsTheFormsHandlerOnce) {
    struct Case {
        const char* name;
        std::function<void(GridDriver&)> verb;
        std::string handled; // the event the verb is for
        std::function<void(GridDriver&)> check;
    };
    // The read-backs show the cell types at work: 2.5 typed into a number cell of 2 decimals reads
    // "2.50", a ticked box has the value "1", and a list gives the chosen entry's text.
    const std::vector<Case> cases = {
        {"set a memo", [](GridDriver& g) { g.SetCell(4, 1, u"南面"); }, "Change 4 1",
         [](GridDriver& g) { EXPECT_EQ(g.Cell(4, 1), u"南面"); }},
        {"set a height", [](GridDriver& g) { g.SetCell(5, 2, u"2.5"); }, "Change 5 2",
         [](GridDriver& g) { EXPECT_EQ(g.Cell(5, 2), u"2.50"); }},
        {"tick a row", [](GridDriver& g) { g.Tick(3); }, "ButtonClicked 1 3",
         [](GridDriver& g) { EXPECT_EQ(g.Value(1, 3), u"1"); }},
        {"click a button cell", [](GridDriver& g) { g.ClickButton(3, 2); }, "ButtonClicked 3 2",
         [](GridDriver&) {}},
        {"double-click a cell", [](GridDriver& g) { g.DoubleClick(4, 3); }, "DblClick 4 3",
         [](GridDriver&) {}},
        {"choose a layer set", [](GridDriver& g) { g.Choose(2, 1, u"4"); }, "ComboSelChange 2 1",
         [](GridDriver& g) { EXPECT_EQ(g.Value(2, 1), u"4"); }},
        {"click a header", [](GridDriver& g) { g.Click(4, 0); }, "Click 4 0", [](GridDriver&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form for each case starts with an empty log, so the counts below belong to this
        // verb alone.
        frmGridTest form;
        form.ShowModeless();
        GridDriver grid(form, QStringLiteral("vaSpread"));
        EXPECT_EQ(grid.RowCount(), 4);
        c.verb(grid);
        // Exactly one: a verb that both calls the handler itself and triggers it through the
        // widget would count 2.
        EXPECT_EQ(Count(form.m_events, c.handled), 1);
        // A cell verb also clicks the cell, once.
        if (c.handled.rfind("Click", 0) != 0) {
            // Keeps the leading space and the coordinates: "Change 4 1" gives " 4 1", so the click
            // looked for is "Click 4 1".
            const std::string cell = c.handled.substr(c.handled.find(' '));
            EXPECT_EQ(Count(form.m_events, "Click" + cell), 1);
        }
        c.check(grid);
    }
}

// Each refused verb must report its own failure and leave the grid's values as they were.
TEST_F(GridDriverTest, WhatTheUserCannotDoFailsTheTest) {
    struct Case {
        const char* name;
        std::function<void(GridDriver&)> verb;
        std::string failure;
    };
    // The second string need only be part of the driver's message. The memo case types 11
    // characters into a cell that takes 10.
    const std::vector<Case> cases = {
        {"type into a locked cell", [](GridDriver& g) { g.SetCell(4, 4, u"x"); },
         "grid vaSpread: cell (4, 4) is locked"},
        {"tick a locked row", [](GridDriver& g) { g.Tick(4); }, "cell (1, 4) is locked"},
        {"choose in a locked list", [](GridDriver& g) { g.Choose(2, 4, u"2"); },
         "cell (2, 4) is locked"},
        {"choose what the list lacks", [](GridDriver& g) { g.Choose(2, 1, u"9"); },
         "has no entry \"9\""},
        {"tick a text cell", [](GridDriver& g) { g.Tick(1, true, 4); }, "is not a check box"},
        {"press a text cell", [](GridDriver& g) { g.ClickButton(4, 1); }, "is not a button"},
        {"type more than the cell takes", [](GridDriver& g) { g.SetCell(4, 1, u"12345678901"); },
         "does not take"},
        {"type letters into a number", [](GridDriver& g) { g.SetCell(5, 1, u"abc"); },
         "does not take"},
        {"a row the grid lacks", [](GridDriver& g) { g.SetCell(4, 5, u"x"); },
         "there is no cell (4, 5): the grid has 4 rows and 5 columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmGridTest form;
        form.ShowModeless();
        GridDriver grid(form, QStringLiteral("vaSpread"));
        // Passes only when the verb raises exactly one nonfatal failure containing the text, so a
        // verb that reports twice fails here too.
        EXPECT_NONFATAL_FAILURE(c.verb(grid), c.failure);
        for (const std::string& event : form.m_events) {
            // rfind from position 0 tests for a prefix. "ButtonClicked 1 4" or "Change 4 4" does
            // not start with "Click" and would show that a refused action got through.
            EXPECT_EQ(event.rfind("Click", 0), 0u) << event; // clicks reach the form, no more
        }
        // These cells are targets of the refused verbs: the locked memo stays empty, the locked
        // box unticked, and the list of row 1 on its first entry.
        EXPECT_EQ(grid.Cell(4, 4), u"");
        EXPECT_EQ(grid.Value(1, 4), u"0");
        EXPECT_EQ(grid.Value(2, 1), u"1");
    }
    frmGridTest form;
    form.ShowModeless();
    // A missing grid is reported by the constructor, before any verb is called.
    EXPECT_NONFATAL_FAILURE(GridDriver(form, QStringLiteral("vaNone")),
                            "frmGridTest has no grid vaNone");
    form.Hide();
    // Built outside the macro on purpose: a driver for a hidden form's grid raises no failure, and
    // it is the verb that checks whether the grid is shown.
    GridDriver hidden(form, QStringLiteral("vaSpread"));
    EXPECT_NONFATAL_FAILURE(hidden.Tick(1), "the grid is not shown");
}

TEST_F(GridDriverTest, AScriptAnswersAModalFormThroughItsGrid) {
    forms::ScriptedModalSeam seam([](const std::string& message) { ADD_FAILURE() << message; });
    // Declared after the seam, so it is destroyed first and never outlives the seam it refers to.
    forms::ModalSeamGuard guard(seam);
    // The answer has to be registered before ShowModal, and the name is the form's object name.
    seam.AnswerForm("frmGridTest", [](forms::FormDriver& driver) {
        GridDriver grid(driver.GetForm(), QStringLiteral("vaSpread"));
        grid.Tick(2);
        grid.SetCell(4, 2, u"床");
        grid.Choose(2, 2, u"3");
        driver.Click(QStringLiteral("cmdOK"));
    });
    frmGridTest form;
    form.ShowModal();
    EXPECT_TRUE(form.m_ok);
    EXPECT_TRUE(form.m_grid->IsChecked(1, 2));
    EXPECT_EQ(form.m_grid->GetText(4, 2), u"床");
    EXPECT_EQ(form.m_grid->ComboIndex(2, 2), 2);
    // Compares the whole log: each verb clicks its cell first and then fires its own event, in
    // script order, with nothing in between.
    EXPECT_EQ(form.m_events,
              (std::vector<std::string>{"Click 1 2", "ButtonClicked 1 2", "Click 4 2", "Change 4 2",
                                        "Click 2 2", "ComboSelChange 2 2"}));
    EXPECT_TRUE(seam.Failures().empty());
}

} // namespace
