// The room number batch edit: the rooms of the folder's drawings in one grid, cell edits and
// their checks, numbering, sorting, and the copy of a name or count to other rows.
#include "harness/GridDriver.h"
#include "harness/PlanBuilder.h"
#include "harness/TakeoffFixture.h"

#include "framework/CommandId.h"
#include "rooms/frmCmdRoomNoBatchEdit.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/ScriptedModalSeam.h"
#include "platform/forms/qt/SpreadGrid.h"
#include "platform/runtime/Runtime.h"

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the room number batch edit dialog from drawn rooms to the values it holds. Each test
// draws rooms in the open drawing, may save copies into the data folder, and then passes a script
// to Open, which starts the command, runs the script inside the modal dialog and cancels it.
// Scripts compare two views of the same list: the grid, whose columns and rows count from 1, and
// the form's Rows(), which count from 0, so grid row r is Rows()[r - 1]. As Open ends with Cancel,
// a later Open in the same test starts again from the values as drawn.
constexpr std::int16_t kBatchEdit = static_cast<std::int16_t>(CommandId::RoomNoBatchEdit);

using takeofftest::GridDriver;
using takeofftest::PlanBuilder;
using Script = std::function<void(frmCmdRoomNoBatchEdit&, GridDriver&)>;

class RoomNoBatchEditTest : public ::testing::Test {
protected:
    void SetUp() override { m_f = std::make_unique<takeofftest::TakeoffFixture>(); }
    void TearDown() override { m_f.reset(); }

    takeofftest::TakeoffFixture& F() { return *m_f; }

    // Each room is 4000 wide, and callers that draw several step x by 5000, so neighbours keep a
    // gap of 1000 and share no wall. The kind decides what the grid shows in column 2: 0 is 内, 1
    // is 雑 and 2 is 外.
    PlanBuilder::Room Room(double x, std::u16string number, std::u16string name = u"事務室",
                           std::int16_t kind = 0) {
        PlanBuilder::Options options;
        options.RoomNo = std::move(number);
        options.Name = std::move(name);
        options.Kind = kind;
        return F().Plan().Rectangle(x, 0, x + 4000, 3000, options);
    }

    // Writes the drawing as it stands at the call; rooms drawn afterwards are in the open drawing
    // but not in the saved file. Tests therefore depend on the order of Room and SaveAs.
    std::filesystem::path SaveAs(const std::u16string& name) {
        const std::filesystem::path path = F().DataFolderPath() / name;
        EXPECT_NE(F().Harness().Control().SaveFile(QString::fromStdU16String(path.u16string())),
                  automation::False);
        return path;
    }

    // Opens the dialog, runs the script on it and closes it with "ｷｬﾝｾﾙ".
    void Open(const Script& script) {
        // Without this flag a command that never showed its dialog would skip the script and all
        // its checks, and the test would pass.
        bool shown = false;
        // The answer has to be queued before Start, because the dialog is modal and is answered
        // while Start runs. That also keeps the captured references valid during the callback.
        F().Harness().Dialogs().AnswerForm(
            "frmCmdRoomNoBatchEdit", [&](forms::FormDriver& d) {
                shown = true;
                auto& form = dynamic_cast<frmCmdRoomNoBatchEdit&>(d.GetForm());
                GridDriver grid(form, "vaSpread");
                script(form, grid);
                // A failed ASSERT in a script returns from the script alone, so this click still
                // closes the dialog and the command can end.
                d.Click("cmdCancel");
            });
        F().Harness().Start(kBatchEdit);
        EXPECT_TRUE(shown);
        EXPECT_EQ(F().Harness().Depth(), 0) << "the command ends with its dialog";
    }

    static void CtrlKey(GridDriver& grid, Qt::Key key) {
        // sendEvent delivers at once and takes no ownership, so the event may live on the stack
        // and the effect is there when the call returns.
        QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
        QCoreApplication::sendEvent(grid.Grid()->View(), &press);
    }

    // Selects the cells of one column from row to row2, as a mouse drag does.
    static void SelectCells(GridDriver& grid, int col, int row, int row2) {
        QTableView* view = grid.Grid()->View();
        const auto* model = view->model();
        // The model counts from 0, hence the - 1 on rows and columns. ClearAndSelect drops any
        // earlier selection; the current cell set by a former click is not moved by it.
        view->selectionModel()->select(
            QItemSelection(model->index(row - 1, col - 1), model->index(row2 - 1, col - 1)),
            QItemSelectionModel::ClearAndSelect);
    }

    static std::vector<std::u16string> Column(GridDriver& grid, int col) {
        std::vector<std::u16string> texts;
        for (int r = 1; r <= grid.RowCount(); ++r) {
            texts.push_back(grid.Cell(col, r));
        }
        return texts;
    }

private:
    std::unique_ptr<takeofftest::TakeoffFixture> m_f;
};

TEST_F(RoomNoBatchEditTest, ListsEachRoomOncePerDrawingOfTheFolderSortedByNumber) {
    Room(0, u"3", u"会議室");
    Room(5000, u"1", u"倉庫");
    SaveAs(u"別棟.QDX");
    // The open drawing's own file under another letter case, and a file that is no drawing:
    // neither adds a row, and the broken one stops nothing.
    SaveAs(F().DrawingName() + u".qdx");
    std::ofstream(F().DataFolderPath() / u"壊れ.QDX") << "not a drawing";
    // Drawn after both saves, so the files hold rooms 3 and 1 while the open drawing holds 3, 1
    // and 2. That makes 2 + 3 = 5 rows, and sorted by number 1, 1, 2, 3, 3; listing the open
    // drawing's own file as well would give 7.
    Room(10000, u"2", u"廊下");

    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 5) << "two rooms of the other file, three of the open one";
        EXPECT_EQ(Column(grid, 1), (std::vector<std::u16string>{u"1", u"1", u"2", u"3", u"3"}));
        // The order of two rows with the same number is not relied on; the rows of each source are
        // counted instead.
        int fromFile = 0;
        for (int r = 1; r <= 5; ++r) {
            const RoomNoRow& row = form.Rows()[static_cast<std::size_t>(r - 1)];
            const std::u16string file = grid.Cell(7, r);
            EXPECT_TRUE(file == u"別棟" || file == u"図面1") << r;
            if (file == u"別棟") {
                ++fromFile;
                // A row from another file carries that file's path, a row of the open drawing just
                // the drawing's name, so File tells the two sources apart.
                EXPECT_EQ(std::filesystem::path(row.File).filename().u16string(), u"別棟.QDX");
            } else {
                EXPECT_EQ(row.File, u"図面1");
            }
            EXPECT_FALSE(row.Changed);
            EXPECT_EQ(grid.Cell(2, r), u"内");
        }
        EXPECT_EQ(fromFile, 2);
        // Rows 1 and 2 are both room 1, one from each source. The record number alone therefore
        // does not identify a row; the file belongs to it.
        EXPECT_EQ(form.Rows()[0].RecNo, form.Rows()[1].RecNo)
            << "the same room record in two files gives two rows";
        EXPECT_TRUE(grid.Grid()->IsLocked(3, 1));
        EXPECT_TRUE(grid.Grid()->IsLocked(7, 1));
        EXPECT_FALSE(grid.Grid()->IsLocked(5, 1));
        EXPECT_TRUE(form.cmdOK->isEnabled());
    });
}

TEST_F(RoomNoBatchEditTest, AFolderWithOnlyTheOpenDrawingListsItsRoomsAndAreasWithTheirStoreys) {
    Room(0, u"1");
    Room(5000, {}, u"ﾊﾞﾙｺﾆｰ", 2);
    Room(10000, {}, u"雑", 1);
    SaveAs(F().DrawingName() + u".QDX");

    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 3);
        for (int r = 1; r <= 3; ++r) {
            const RoomNoRow& row = form.Rows()[static_cast<std::size_t>(r - 1)];
            EXPECT_EQ(grid.Cell(7, r), u"図面1");
            const std::u16string kind = grid.Cell(2, r);
            // The rows are told apart by RoomType, since two of the rooms have no number and their
            // order is not assumed. Only an inside room has a free storey cell; the other kinds
            // have a fixed code in a locked one.
            if (row.RoomType == 2) {
                EXPECT_EQ(kind, u"外");
                EXPECT_EQ(grid.Cell(5, r), u"GG");
                EXPECT_TRUE(grid.Grid()->IsLocked(5, r));
            } else if (row.RoomType == 1) {
                EXPECT_EQ(kind, u"雑");
                EXPECT_EQ(grid.Cell(5, r), u"ZZ");
                EXPECT_TRUE(grid.Grid()->IsLocked(5, r));
            } else {
                EXPECT_EQ(kind, u"内");
                EXPECT_FALSE(grid.Grid()->IsLocked(5, r));
            }
        }
    });
}

TEST_F(RoomNoBatchEditTest, CellEditsAreCheckedAndRefusedOnesComeBack) {
    Room(0, u"1", u"会議室");
    struct Case {
        int col;
        std::u16string text;
        bool accepted;
    };
    // The pairs sit on the limits: 9999 passes as a number and 10000 does not, 999 passes as a
    // count and 1000 does not, and a name may have 12 of these characters but not 13.
    const std::vector<Case> cases{
        {1, u"9999", true},
        {1, u"10000", false},
        {1, u"-1", false},
        {6, u"999", true},
        {6, u"1000", false},
        {4, std::u16string(12, u'東'), true},
        {4, std::u16string(13, u'東'), false},
        {5, u"2F", true},
        {5, u"B2階", true},
        {5, u"B12階", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("column ") + std::to_string(c.col) + " text " +
                     QString::fromStdU16String(c.text).toStdString());
        // The dialog is opened anew for each case, so an accepted edit is gone before the next one
        // and Changed starts out false.
        Open([&c](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
            // A copy, not a reference: the refused cases compare the row after the edit with its
            // values before it.
            const RoomNoRow before = form.Rows()[0];
            const std::u16string old = grid.Cell(c.col, 1);
            grid.SetCell(c.col, 1, c.text);
            const RoomNoRow& row = form.Rows()[0];
            if (c.accepted) {
                EXPECT_EQ(grid.Cell(c.col, 1), c.text);
                EXPECT_TRUE(row.Changed);
                // NameChanged is set by an edit of the name column only, while Changed is set by
                // every accepted edit here.
                EXPECT_EQ(row.NameChanged, c.col == 4);
                const std::u16string stored = c.col == 1   ? runtime::CStr(row.RoomNo)
                                              : c.col == 6 ? runtime::CStr(row.Count)
                                              : c.col == 4 ? row.Name
                                                           : row.Storey;
                EXPECT_EQ(stored, c.text);
            } else {
                EXPECT_EQ(grid.Cell(c.col, 1), old);
                EXPECT_FALSE(row.Changed);
                EXPECT_EQ(row.RoomNo, before.RoomNo);
                EXPECT_EQ(row.Count, before.Count);
                EXPECT_EQ(row.Name, before.Name);
                EXPECT_EQ(row.Storey, before.Storey);
            }
        });
    }
}

TEST_F(RoomNoBatchEditTest, ChangingTheAreaKindSetsTheStoreyAndItsLock) {
    Room(0, u"1");
    Room(5000, {}, u"ﾊﾞﾙｺﾆｰ", 2);
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        ASSERT_EQ(grid.RowCount(), 2);
        const int inside = form.Rows()[0].RoomType == 0 ? 1 : 2;
        // With two rows, 3 - inside is the other one: 1 gives 2 and 2 gives 1.
        const int outside = 3 - inside;

        grid.Choose(2, inside, u"外");
        EXPECT_EQ(form.Rows()[inside - 1].RoomType, 2);
        EXPECT_EQ(grid.Cell(5, inside), u"GG");
        EXPECT_TRUE(grid.Grid()->IsLocked(5, inside));

        grid.Choose(2, outside, u"内");
        EXPECT_EQ(form.Rows()[outside - 1].RoomType, 0);
        // Back to 内 the code GG is cleared, not left behind as a storey, and the cell is free for
        // typing again.
        EXPECT_EQ(grid.Cell(5, outside), u"");
        EXPECT_FALSE(grid.Grid()->IsLocked(5, outside));
        EXPECT_TRUE(form.Rows()[outside - 1].Changed);

        grid.Choose(2, outside, u"雑");
        EXPECT_EQ(form.Rows()[outside - 1].RoomType, 1);
        EXPECT_EQ(grid.Cell(5, outside), u"ZZ");
    });
}

TEST_F(RoomNoBatchEditTest, SortButtonsToggleTheDirectionPerKey) {
    // Numbers and names run in opposite orders, so descending by number (3, 2, 1) is the same row
    // order as ascending by name (A, B, C).
    Room(0, u"2", u"B室");
    Room(5000, u"3", u"A室");
    Room(10000, u"1", u"C室");
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        EXPECT_EQ(Column(grid, 1), (std::vector<std::u16string>{u"1", u"2", u"3"}));
        form.cmdNoSort->click();
        EXPECT_EQ(Column(grid, 1), (std::vector<std::u16string>{u"3", u"2", u"1"}))
            << "the list opens ascending, so the first press sorts descending";
        EXPECT_EQ(Column(grid, 4), (std::vector<std::u16string>{u"A室", u"B室", u"C室"}));
        // Each key has its own direction: the number sort stands at descending, yet the first
        // press for the name sorts ascending.
        form.cmdNameSort->click();
        EXPECT_EQ(Column(grid, 4), (std::vector<std::u16string>{u"A室", u"B室", u"C室"}));
        form.cmdNameSort->click();
        EXPECT_EQ(Column(grid, 4), (std::vector<std::u16string>{u"C室", u"B室", u"A室"}));
        EXPECT_EQ(form.Rows()[0].Name, u"C室") << "whole rows move";
        EXPECT_EQ(form.Rows()[0].RoomNo, 1);
    });
}

TEST_F(RoomNoBatchEditTest, NumberingAllRowsOrARange) {
    for (int i = 0; i < 5; ++i) {
        Room(5000.0 * i, runtime::CStr(10 * (i + 1)));
    }
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        // Numbering follows the rows as shown, not their old numbers: sorted descending, room 50
        // becomes 1 and room 10 becomes 5.
        form.cmdNoSort->click(); // 50, 40, 30, 20, 10
        form.cmdBatchNumber->click();
        EXPECT_EQ(Column(grid, 1), (std::vector<std::u16string>{u"1", u"2", u"3", u"4", u"5"}));
        for (const RoomNoRow& row : form.Rows()) {
            EXPECT_TRUE(row.Changed);
        }
        EXPECT_EQ(form.Rows()[4].RoomNo, 5);
    });
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        // The first selected row gives the start value: row 2 holds 5, so rows 3 and 4 get 6 and
        // 7, while rows 1 and 5 keep 10 and 50.
        grid.SetCell(1, 2, u"5");
        SelectCells(grid, 1, 2, 4);
        form.cmdRangeNumber->click();
        EXPECT_EQ(Column(grid, 1),
                  (std::vector<std::u16string>{u"10", u"5", u"6", u"7", u"50"}));
        EXPECT_EQ(form.Rows()[3].RoomNo, 7);
        EXPECT_FALSE(form.Rows()[4].Changed);
    });
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        grid.Click(7, 1); // a locked column: whole rows are selected
        grid.Grid()->SetRowSelected(2, true);
        grid.Grid()->SetRowSelected(3, true);
        grid.Grid()->SetRowSelected(5, true);
        // The count starts at row 2's own 20 and goes on over the selected rows only: row 3 gets
        // 21, row 4 is passed over with its 40, and row 5 gets 22.
        form.cmdRangeNumber->click();
        EXPECT_EQ(Column(grid, 1),
                  (std::vector<std::u16string>{u"10", u"20", u"21", u"40", u"22"}))
            << "unselected rows in between keep their numbers";
        EXPECT_FALSE(form.Rows()[3].Changed);
        EXPECT_TRUE(form.Rows()[4].Changed);
    });
}

TEST_F(RoomNoBatchEditTest, PastedNamesAndCountsReachTheRowsThatGetWritten) {
    Room(0, u"1", u"会議室");
    Room(5000, u"2", u"倉庫");
    Room(10000, u"3", u"廊下");
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        grid.Click(4, 1);
        CtrlKey(grid, Qt::Key_C);
        EXPECT_FALSE(form.mnuCopy->isEnabled());
        EXPECT_TRUE(form.mnuPaste->isEnabled());
        grid.Click(4, 3);
        CtrlKey(grid, Qt::Key_V);
        EXPECT_EQ(grid.Cell(4, 3), u"会議室");
        // The stored row is checked beside the cell, because a paste that changed only the grid's
        // text would never reach the data to be written.
        EXPECT_EQ(form.Rows()[2].Name, u"会議室");
        EXPECT_TRUE(form.Rows()[2].Changed);
        EXPECT_TRUE(form.Rows()[2].NameChanged);
        EXPECT_EQ(form.Rows()[1].Name, u"倉庫");
        EXPECT_FALSE(form.Rows()[1].Changed);
        EXPECT_TRUE(form.mnuCopy->isEnabled()) << "the paste ends the pending copy";
        EXPECT_FALSE(form.mnuPaste->isEnabled());
    });
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        // Row 1 is marked as changed by this typing, rows 2 and 3 by the paste below.
        grid.SetCell(6, 1, u"7");
        grid.Click(6, 1);
        form.mnuCopy->trigger();
        SelectCells(grid, 6, 1, 3); // the source row among the selected cells stays as it is
        form.mnuPaste->trigger();
        EXPECT_EQ(Column(grid, 6), (std::vector<std::u16string>{u"7", u"7", u"7"}));
        for (const RoomNoRow& row : form.Rows()) {
            EXPECT_EQ(row.Count, 7);
            EXPECT_TRUE(row.Changed);
            EXPECT_FALSE(row.NameChanged);
        }
    });
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        grid.Click(1, 1);
        form.mnuCopy->trigger();
        EXPECT_TRUE(form.mnuCopy->isEnabled()) << "only a name or count is copied";
        grid.Click(4, 2);
        form.mnuCopy->trigger();
        grid.Click(6, 3); // another column: nothing is pasted
        form.mnuPaste->trigger();
        EXPECT_EQ(grid.Cell(6, 3), runtime::CStr(form.Rows()[2].Count));
        EXPECT_FALSE(form.Rows()[2].Changed);
        // A paste into the wrong column changes nothing but still ends the pending copy, so Copy
        // is enabled again.
        EXPECT_TRUE(form.mnuCopy->isEnabled());
    });
}

TEST_F(RoomNoBatchEditTest, CancelLeavesTheDrawingsAsTheyWere) {
    Room(0, u"1", u"会議室");
    const std::filesystem::path other = SaveAs(u"別棟.QDX");
    std::ifstream in(other, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    // Closed before the dialog opens, so the test itself holds no handle on the file while the
    // command works with it.
    in.close();

    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& grid) {
        // The one room is listed twice, from the open drawing and from the saved file, so
        // numbering gives 1 and 2 and both names are edited. Either source would show a trace if
        // Cancel kept anything.
        form.cmdBatchNumber->click();
        grid.SetCell(4, 1, u"倉庫");
        grid.SetCell(4, 2, u"倉庫");
    });

    std::ifstream after(other, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), before);
    // The byte comparison covers the saved file only; opening the dialog again also shows that the
    // open drawing kept its name and number.
    Open([](frmCmdRoomNoBatchEdit& form, GridDriver& /*grid*/) {
        for (const RoomNoRow& row : form.Rows()) {
            EXPECT_EQ(row.Name, u"会議室");
            EXPECT_EQ(row.RoomNo, 1);
        }
    });
}

} // namespace
