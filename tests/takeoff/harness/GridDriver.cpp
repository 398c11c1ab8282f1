// Grid verbs for takeoff tests, over the grid's own user input.
#include "harness/GridDriver.h"

#include "platform/forms/qt/SpreadGrid.h"
#include "platform/forms/qt/SpreadGridInput.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace takeofftest {

GridDriver::GridDriver(QWidget& root, const QString& name, Where where) : m_name(name) {
    // The grid is found as a widget and then checked for its class: it has no meta-object of
    // its own, so a typed findChild would take any widget of that name.
    m_grid = dynamic_cast<forms::SpreadGrid*>(root.findChild<QWidget*>(name));
    // The failure is recorded once, at the place the caller's where gives. The driver then stays
    // usable with a null grid: its actions do nothing and its readers return empty results.
    if (m_grid == nullptr) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << root.objectName().toStdString() << " has no grid " << name.toStdString();
    }
}

// The grid input functions return their error as text, empty on success. The failure is non-fatal,
// so the test runs on after a refused action.
void GridDriver::Report(const std::string& error, const Where& where) const {
    if (!error.empty()) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "grid " << m_name.toStdString() << ": " << error;
    }
}

void GridDriver::SetCell(int col, int row, std::u16string_view text, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::TypeText(*m_grid, col, row, text), where);
    }
}

// A missing grid also reads as empty text, so an empty result alone does not prove that the cell
// exists.
std::u16string GridDriver::Cell(int col, int row) const {
    return m_grid != nullptr ? m_grid->GetText(col, row) : std::u16string();
}

std::u16string GridDriver::Value(int col, int row) const {
    return m_grid != nullptr ? m_grid->GetValue(col, row) : std::u16string();
}

// Here the row comes first and the column after the state, unlike the other actions, which take
// column then row.
void GridDriver::Tick(int row, bool ticked, int col, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::SetChecked(*m_grid, col, row, ticked), where);
    }
}

void GridDriver::ClickButton(int col, int row, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::PressButton(*m_grid, col, row), where);
    }
}

void GridDriver::Click(int col, int row, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::Click(*m_grid, col, row), where);
    }
}

void GridDriver::DoubleClick(int col, int row, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::DoubleClick(*m_grid, col, row), where);
    }
}

// The item is picked by its text, not by its position in the list.
void GridDriver::Choose(int col, int row, std::u16string_view item, Where where) {
    if (m_grid != nullptr) {
        Report(forms::gridinput::Choose(*m_grid, col, row, item), where);
    }
}

// With no grid this is 0, so a loop over rows 1 to RowCount() does not run.
int GridDriver::RowCount() const {
    return m_grid != nullptr ? m_grid->MaxRows() : 0;
}

} // namespace takeofftest
