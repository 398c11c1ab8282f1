// Grid verbs for takeoff tests: a dialog's spreadsheet grid, found by its objectName, driven
// as the user drives it (mouse clicks, F2, typing, Enter), so that every verb runs the form's
// own grid handlers exactly once. What the user could not do fails the running test where
// the verb was called: a locked cell, a cell of another kind, a hidden column, a missing row,
// an entry the list does not have.
//
//     harness.Dialogs().AnswerForm("frmCmdMasterDetail", [](forms::FormDriver& form) {
//         takeofftest::GridDriver grid(form.GetForm(), "vaMasterList");
//         grid.Tick(2);                  // the check box in column 1 of row 2
//         grid.SetCell(10, 2, u"南面");   // the memo
//         grid.Choose(2, 2, u"3");       // layer set 3
//         form.Click("cmdOK");
//     });
#pragma once

#include <QString>

#include <source_location>
#include <string>
#include <string_view>

class QWidget;

namespace forms {
class SpreadGrid;
}

namespace takeofftest {

class GridDriver {
public:
    using Where = std::source_location;

    // The grid named `name` among the children of `root`; when there is none the test fails
    // and every verb does nothing.
    GridDriver(QWidget& root, const QString& name, Where where = Where::current());

    forms::SpreadGrid* Grid() const { return m_grid; }

    // Types the text into the cell and confirms it with Enter.
    void SetCell(int col, int row, std::u16string_view text, Where where = Where::current());
    // The cell's text as shown, and its value (a check box "1" or "0").
    std::u16string Cell(int col, int row) const;
    std::u16string Value(int col, int row) const;
    // Ticks (or unticks) a row's check box, in column 1 unless told.
    void Tick(int row, bool ticked = true, int col = 1, Where where = Where::current());
    void ClickButton(int col, int row, Where where = Where::current());
    void Click(int col, int row, Where where = Where::current());
    void DoubleClick(int col, int row, Where where = Where::current());
    // Opens the cell's drop-down list and chooses the entry with that text.
    void Choose(int col, int row, std::u16string_view item, Where where = Where::current());
    // The grid's data rows.
    int RowCount() const;

private:
    void Report(const std::string& error, const Where& where) const;

    QString m_name;
    forms::SpreadGrid* m_grid = nullptr;
};

} // namespace takeofftest
