// The finish table picker (ticks across parts, groups of catalogue rows) and the formula check
// dialog (sizes by row count, live totals, the OK check).
#include "MasterTestSupport.h"

#include "harness/GridDriver.h"

#include "master/frmCmdMasterGatherList.h"
#include "master/frmFormulaEdit.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

using mastertest::MasterFolder;
using takeofftest::GridDriver;

// Runs two modal dialogs by script and checks what they hand back. A script queued with AnswerForm
// runs while ShowModal has the dialog up, so each test queues its answers first and reads the
// results after the modal call returns. For the finish picker, RunPicker does the whole cycle from
// Load to Unload and returns the OK state with the codes. The formula tests work on the dialog
// object itself, and one of them shows the same object twice.
struct Picked {
    bool ok = false;
    std::vector<std::u16string> codes;
};

// Reads the results between ShowModal and Unload, while the picker still holds its ticks. The
// script is captured by reference, which holds because it runs inside ShowModal, before this
// function returns. `inner` queues answers for boxes that the script itself brings up.
Picked RunPicker(MasterFolder& folder,
                 const std::function<void(forms::FormDriver&, GridDriver&)>& script,
                 const std::function<void()>& inner = {}) {
    frmCmdMasterGatherList picker;
    picker.Load();
    folder.Dialogs().AnswerForm("frmCmdMasterGatherList", [&script](forms::FormDriver& f) {
        GridDriver grid(f.GetForm(), "vaSpread");
        script(f, grid);
    });
    // These answers go behind the picker's own, which is the order in which the boxes appear.
    if (inner) {
        inner();
    }
    picker.ShowModal();
    Picked picked;
    picked.ok = picker.IsOK();
    std::int16_t count = 0;
    picker.GetCheckedRstCode(count, picked.codes);
    EXPECT_EQ(count, static_cast<std::int16_t>(picked.codes.size()));
    picker.Unload();
    return picked;
}

// Part 010 gets a second finish of three catalogue rows (one group) behind its first.
std::vector<std::u16string> GroupRows() {
    // The three rows share part 010 and finish 002 and differ only in the size text, so they make
    // one finish, 010002, shown on three grid rows.
    return {u"B\t010\t002\t床\tタイル\t300角\t㎡\t2", u"B\t010\t002\t床\tタイル\t150角\t㎡\t2",
            u"B\t010\t002\t床\tタイル\t100角\t㎡\t2"};
}

TEST(FinishPicker, TicksAcrossPartsComeBackInTheOrderOfTheirFirstTick) {
    MasterFolder folder({}, GroupRows());
    const Picked picked = RunPicker(folder, [](forms::FormDriver& f, GridDriver& grid) {
        f.SelectIndex("cmbPortion", 2); // 壁
        grid.Tick(1);                   // 030001
        f.SelectIndex("cmbPortion", 0); // 床
        // One row for finish 001 and three for 002. Row 2 is therefore the first row of the group,
        // the one that can be ticked.
        ASSERT_EQ(grid.RowCount(), 4);
        grid.Tick(2);        // 010002 (the group of three)
        grid.Tick(1);        // 010001
        grid.Tick(2, false); // unticked: left out, but keeps its place
        grid.Tick(2);
        f.SelectIndex("cmbPortion", 2);
        EXPECT_EQ(grid.Value(1, 1), u"1") << "the part shows its ticks again";
        f.Click("cmdOK");
    });
    EXPECT_TRUE(picked.ok);
    // Sorted by code, 030001 would come last; by latest tick, 010002 would. Only the order of
    // first ticks gives this list.
    EXPECT_EQ(picked.codes, (std::vector<std::u16string>{u"030001", u"010002", u"010001"}));
}

TEST(FinishPicker, AGroupOfRowsHasOneTickAndIsSelectedWhole) {
    MasterFolder folder({}, GroupRows());
    RunPicker(folder, [](forms::FormDriver& f, GridDriver& grid) {
        f.SelectIndex("cmbPortion", 0);
        forms::SpreadGrid& g = *grid.Grid();
        EXPECT_EQ(g.CellKind(1, 2), forms::SpreadCellKind::CheckBox);
        // Rows 3 and 4 continue the group that starts in row 2.
        for (const int row : {3, 4}) {
            EXPECT_NE(g.CellKind(1, row), forms::SpreadCellKind::CheckBox) << row;
            EXPECT_EQ(grid.Cell(2, row), u"") << row;
        }
        // Column 5 of the group's last row, away from the tick and from the first row: the
        // selection must still spread up to row 2 and stop short of row 1.
        grid.Click(5, 4);
        EXPECT_FALSE(g.IsRowSelected(1));
        for (const int row : {2, 3, 4}) {
            EXPECT_TRUE(g.IsRowSelected(row)) << row;
        }
        f.Click("cmdCancel");
    });
}

TEST(FinishPicker, NothingTickedOrTheCloseBoxGivesNoFinish) {
    MasterFolder folder({});
    const Picked refused = RunPicker(
        folder,
        [](forms::FormDriver& f, GridDriver&) {
            // OK with nothing ticked brings the message and leaves the picker up, so the script
            // has to leave it by cancel.
            f.Click("cmdOK");
            EXPECT_TRUE(f.IsShown());
            f.Click("cmdCancel");
        },
        [&folder] { folder.Dialogs().AnswerMsgBox(forms::vbOK, u"仕上げを選択して下さい。"); });
    EXPECT_FALSE(refused.ok);
    const Picked closed = RunPicker(folder, [](forms::FormDriver& f, GridDriver& grid) {
        f.SelectIndex("cmbPortion", 0);
        // Ticked before closing, so that the result is false because of the close box and not
        // because nothing was chosen.
        grid.Tick(1);
        f.GetForm().close();
    });
    EXPECT_FALSE(closed.ok);
}

// ---- The formula check dialog ----

TEST(FormulaCheck, TheDialogFitsItsRows) {
    MasterFolder folder({});
    struct Case {
        std::int16_t rows;
        int height, okTop, cancelTop; // twips
    };
    // At 15 twips to the pixel, 1590 is 106 pixels and 10230 is 682. The eight further rows add
    // 8640 twips, 1080 each, and both buttons move down by the same 8640.
    for (const Case& c : {Case{1, 1590, 120, 600}, Case{9, 10230, 8760, 9240}}) {
        frmFormulaEdit dialog;
        const std::vector<std::u16string> formulas(9, u"1+2");
        // The lists have nine entries in both cases; only the row count changes, so the size has
        // to follow the count and not the list length.
        dialog.setData(formulas, std::vector<double>(9, 3.0), std::vector<std::u16string>(9, u"壁"),
                       c.rows, 0);
        EXPECT_EQ(dialog.height(), c.height / 15) << c.rows;
        EXPECT_EQ(dialog.cmdRet[0]->y(), c.okTop / 15) << c.rows;
        EXPECT_EQ(dialog.cmdRet[1]->y(), c.cancelTop / 15) << c.rows;
        dialog.Unload();
    }
}

TEST(FormulaCheck, CorrectedTotalsFollowTheTypingAndOkNeedsEveryRowValid) {
    MasterFolder folder({});
    frmFormulaEdit dialog;
    std::vector<std::u16string> formulas = {u"1+2", u"4*5"};
    // 1+2 is given the total 9, not 3, so that a total passed in can be told from one worked out
    // by the dialog.
    std::vector<double> totals = {9.0, 20.0};
    dialog.setData(formulas, totals, {u"壁A", u"壁B"}, 2, 0);
    // The caller's total stands until the corrected formula is edited.
    EXPECT_EQ(dialog.txtResult[0]->text(), QStringLiteral("9"));
    EXPECT_EQ(dialog.txtResult[1]->text(), QStringLiteral("9"));
    folder.Dialogs().AnswerForm("frmFormulaEdit", [](forms::FormDriver& f) {
        for (const char16_t* bad : {u"(1+2", u"   "}) {
            f.SetText("txtFormula(1)", bad);
            f.Click("cmdRet(0)");
            EXPECT_TRUE(f.IsShown()) << "refused";
        }
        // The last refused text was the blank one, so blanks count as an error and not as zero.
        EXPECT_EQ(f.Text("txtResult(1)"), u"Err");
        f.SetText("txtFormula(1)", u"(1+2)*2");
        EXPECT_EQ(f.Text("txtResult(1)"), u"6");
        f.Click("cmdRet(0)");
    });
    dialog.ShowModal();
    ASSERT_TRUE(dialog.GetData(formulas, totals));
    EXPECT_EQ(formulas, (std::vector<std::u16string>{u"(1+2)*2", u"4*5"}));
    EXPECT_EQ(totals, (std::vector<double>{6.0, 20.0}));

    // キャンセル: nothing is handed back.
    folder.Dialogs().AnswerForm("frmFormulaEdit", [](forms::FormDriver& f) {
        // A valid formula this time, so only the cancel button can keep it back. GetData must not
        // repeat the result of the earlier OK.
        f.SetText("txtFormula(1)", u"7");
        f.Click("cmdRet(1)");
    });
    dialog.ShowModal();
    EXPECT_FALSE(dialog.GetData(formulas, totals));
    // Still the 6 from the first showing; 7 would mean the cancelled text got through.
    EXPECT_EQ(totals[0], 6.0);
    dialog.Unload();
}

} // namespace
