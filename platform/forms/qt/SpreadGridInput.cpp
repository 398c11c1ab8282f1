// A user's mouse and keys on a spreadsheet grid, as events sent to its view.
#include "platform/forms/qt/SpreadGridInput.h"

#include "platform/forms/qt/SpreadGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>

namespace forms::gridinput {

namespace {

// QChar and char16_t are both 16-bit UTF-16 units, so the view's data can be read in place. The
// length is passed because a string_view need not end in a null.
std::string Utf8(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
        .toStdString();
}

std::string CellName(int col, int row) {
    return "cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
}

// Delivers the event synchronously: the grid's handlers have run by the time this returns, so
// callers can test the outcome at once. That also means a handler may have destroyed the target.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at) {
    // Qt reports the buttons still held after the event, so a release carries none while a press
    // or double-click includes the left button.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void SendKey(QWidget* target, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    if (target != nullptr) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
}

// Where the mouse goes for a cell: the target widget and the point in it; an error when the
// user could not reach the cell.
struct Spot {
    QWidget* m_target = nullptr;
    QPoint m_at;
    std::string m_error;
};

// Tests run from the broadest obstacle to the narrowest, and the first one found becomes the
// message. A non-empty m_error means m_target was never set, so callers must look at the error
// first.
Spot Locate(SpreadGrid& grid, int col, int row, bool onListButton = false) {
    Spot spot;
    if (!grid.isVisible()) {
        spot.m_error = "the grid is not shown";
        return spot;
    }
    // Row 0 and column 0 are headers, but the corner (0, 0) fits none of the three cases and is
    // reported as no cell.
    const bool headerRow = row == 0 && col >= 1 && col <= grid.MaxCols();
    const bool headerCol = col == 0 && row >= 1 && row <= grid.MaxRows();
    const bool cell = col >= 1 && col <= grid.MaxCols() && row >= 1 && row <= grid.MaxRows();
    if (!headerRow && !headerCol && !cell) {
        spot.m_error = "there is no " + CellName(col, row) + ": the grid has " +
                       std::to_string(grid.MaxRows()) + " rows and " +
                       std::to_string(grid.MaxCols()) + " columns";
        return spot;
    }
    if (col >= 1 && grid.ColHidden(col)) {
        spot.m_error = "column " + std::to_string(col) + " is hidden";
        return spot;
    }
    QTableView* view = grid.View();
    if (headerRow || headerCol) {
        QHeaderView* header = headerRow ? view->horizontalHeader() : view->verticalHeader();
        if (header->isHidden()) {
            spot.m_error = "the headers are hidden";
            return spot;
        }
        const int section = headerRow ? col - 1 : row - 1;
        // A header is scrolled through a data cell of its section, taken from the first row or
        // column. This must come before the position is read, since scrolling changes it.
        view->scrollTo(view->model()->index(headerRow ? 0 : section, headerRow ? section : 0));
        // Position along the header, in viewport pixels: a section starting at 120 and 60 wide
        // gives 150.
        const int middle =
            header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        spot.m_target = header->viewport();
        spot.m_at =
            headerRow ? QPoint(middle, header->height() / 2) : QPoint(header->width() / 2, middle);
        return spot;
    }
    // CellRect scrolls the cell into view first, so the rectangle already fits the viewport the
    // events go to.
    const QRect rect = grid.CellRect(col, row);
    if (rect.isEmpty()) {
        spot.m_error = CellName(col, row) + " has no room on the screen";
        return spot;
    }
    spot.m_target = view->viewport();
    // The list button is drawn at the right of the cell, so the point lies 3 pixels inside that
    // edge. For a cell at x 100 and 80 wide, right() is 179 and the point is 176; the centre would
    // be 139.
    spot.m_at = onListButton ? QPoint(rect.right() - 3, rect.center().y()) : rect.center();
    return spot;
}

// An empty result says that the events were sent, not that the cell reacted; callers that need an
// effect test for it afterwards.
std::string ClickAt(SpreadGrid& grid, int col, int row, bool onListButton) {
    const Spot spot = Locate(grid, col, row, onListButton);
    if (!spot.m_error.empty()) {
        return spot.m_error;
    }
    // The press can run a handler that closes the dialog; the guarded pointer then turns null and
    // the release is left out.
    QPointer<QWidget> target(spot.m_target);
    SendMouse(spot.m_target, QEvent::MouseButtonPress, spot.m_at);
    if (target) {
        SendMouse(spot.m_target, QEvent::MouseButtonRelease, spot.m_at);
    }
    return {};
}

// The text in what follows "is not" directly, so it brings its own article: "cell (2, 3) is not a
// button".
std::string KindError(SpreadGrid& grid, int col, int row, SpreadCellKind wanted, const char* what) {
    if (col < 1 || col > grid.MaxCols() || row < 1 || row > grid.MaxRows()) {
        return Locate(grid, col, row).m_error;
    }
    if (grid.CellKind(col, row) != wanted) {
        return CellName(col, row) + " is not " + what;
    }
    return {};
}

std::string LockError(SpreadGrid& grid, int col, int row) {
    if (grid.OperationMode() != SpreadOperationMode::Normal) {
        return "the grid only selects rows; " + CellName(col, row) + " cannot be changed";
    }
    if (grid.IsLocked(col, row)) {
        return CellName(col, row) + " is locked";
    }
    return {};
}

// An open editor alone proves nothing about this cell, so the active cell must match as well.
bool EditingCell(SpreadGrid& grid, int col, int row) {
    return grid.Editor() != nullptr && grid.ActiveCol() == col && grid.ActiveRow() == row;
}

} // namespace

std::string Click(SpreadGrid& grid, int col, int row) {
    return ClickAt(grid, col, row, false);
}

std::string DoubleClick(SpreadGrid& grid, int col, int row) {
    const Spot spot = Locate(grid, col, row);
    if (!spot.m_error.empty()) {
        return spot.m_error;
    }
    QPointer<QWidget> target(spot.m_target);
    // Qt's sequence for a double-click: the second press arrives as MouseButtonDblClick, not as
    // another MouseButtonPress. The target is tested before each event because an earlier one may
    // have destroyed it.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        if (!target) {
            break;
        }
        SendMouse(spot.m_target, type, spot.m_at);
    }
    return {};
}

std::string TypeText(SpreadGrid& grid, int col, int row, std::u16string_view text) {
    if (std::string error = Click(grid, col, row); !error.empty()) {
        return error;
    }
    // The click may already have opened the editor, as it does for a drop-down list; F2 is needed
    // only when it has not.
    if (!EditingCell(grid, col, row)) {
        // A LeaveCell handler can cancel the move. Without this test F2 would go to the cell that
        // stayed active.
        if (grid.ActiveCol() != col || grid.ActiveRow() != row) {
            return "the grid kept its active cell from moving to " + CellName(col, row);
        }
        if (std::string error = LockError(grid, col, row); !error.empty()) {
            return error;
        }
        const SpreadCellKind kind = grid.CellKind(col, row);
        if (kind == SpreadCellKind::CheckBox || kind == SpreadCellKind::Button) {
            return CellName(col, row) + " takes no typing";
        }
        SendKey(grid.View(), Qt::Key_F2);
        if (!EditingCell(grid, col, row)) {
            return CellName(col, row) + " did not open for editing";
        }
    }
    QWidget* editor = grid.Editor();
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        line = combo->lineEdit();
        // A combo box has a line edit only when it is editable. Escape closes the editor that the
        // click opened, so the grid isn't left in editing.
        if (line == nullptr) {
            SendKey(editor, Qt::Key_Escape);
            return CellName(col, row) + " is a list without typing; choose an entry";
        }
    }
    if (line == nullptr) {
        return CellName(col, row) + " has no text editor";
    }
    const QString wanted =
        QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
    // insert() replaces the selection, so selecting everything first swaps the whole text, and an
    // empty text clears the field.
    line->selectAll();
    line->insert(wanted); // as typed: the cell's length limit and number check apply
    // With a length limit of 3, "abcd" leaves "abc", which differs from what was asked. Escape
    // then drops the partial text instead of storing it.
    if (line->text() != wanted) {
        // Copied before Escape, which ends the editing and may take the line edit with it.
        const std::string took = line->text().toStdString();
        SendKey(line, Qt::Key_Escape);
        return CellName(col, row) + " does not take \"" + Utf8(text) + "\" (it took \"" + took +
               "\")";
    }
    SendKey(line, Qt::Key_Return);
    // Return normally closes the editor; one still open on this cell means the text was not
    // accepted. The editor is fetched again rather than reusing the earlier pointer.
    if (EditingCell(grid, col, row)) {
        SendKey(grid.Editor(), Qt::Key_Escape);
        return CellName(col, row) + " refused \"" + Utf8(text) + "\"";
    }
    return {};
}

std::string SetChecked(SpreadGrid& grid, int col, int row, bool checked) {
    if (std::string error = KindError(grid, col, row, SpreadCellKind::CheckBox, "a check box");
        !error.empty()) {
        return error;
    }
    // Comes before the lock test, so asking for the state a locked cell already has succeeds. It
    // is also needed because a click toggles: clicking a ticked box would untick it.
    if (grid.IsChecked(col, row) == checked) {
        return {};
    }
    if (std::string error = LockError(grid, col, row); !error.empty()) {
        return error;
    }
    if (std::string error = Click(grid, col, row); !error.empty()) {
        return error;
    }
    // The click's empty result does not prove a change, so the state is read back.
    if (grid.IsChecked(col, row) != checked) {
        return "the check box of " + CellName(col, row) + " did not change";
    }
    return {};
}

std::string PressButton(SpreadGrid& grid, int col, int row) {
    // The kind is tested before the click, because a click on another kind of cell has that cell's
    // effect, such as ticking a check box.
    if (std::string error = KindError(grid, col, row, SpreadCellKind::Button, "a button");
        !error.empty()) {
        return error;
    }
    return Click(grid, col, row);
}

std::string Choose(SpreadGrid& grid, int col, int row, std::u16string_view item) {
    if (std::string error = KindError(grid, col, row, SpreadCellKind::ComboBox, "a list");
        !error.empty()) {
        return error;
    }
    // Tested before clicking, so a refusal leaves the active cell where it was.
    if (std::string error = LockError(grid, col, row); !error.empty()) {
        return error;
    }
    if (std::string error = ClickAt(grid, col, row, true); !error.empty()) {
        return error;
    }
    auto* combo = qobject_cast<QComboBox*>(grid.Editor());
    if (combo == nullptr || !EditingCell(grid, col, row)) {
        return "the list of " + CellName(col, row) + " did not open";
    }
    const QString wanted =
        QString(reinterpret_cast<const QChar*>(item.data()), static_cast<qsizetype>(item.size()));
    // The whole text must match, case included: "red" does not find "Red". Among equal entries the
    // first is taken.
    const int index = combo->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        // The popup is closed before Escape goes to the combo box, so that the key ends the cell's
        // editing.
        combo->hidePopup();
        SendKey(combo, Qt::Key_Escape);
        return "the list of " + CellName(col, row) + " has no entry \"" + Utf8(item) + "\"";
    }
    // As the open list does when the user picks an entry.
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated(), which Qt keeps for the user's choices, so it is
    // emitted here. It is sent even when the entry was already the current one.
    emit combo->activated(index);
    return {};
}

} // namespace forms::gridinput
