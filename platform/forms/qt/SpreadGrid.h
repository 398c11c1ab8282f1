// The spreadsheet grid of the program's dialogs: rows and columns of cells addressed as the
// forms toolkit's grid addresses them, 1-based, with row 0 the column headers and column 0
// the row headers. Each cell has a kind (text, number with fixed decimals, whole number,
// check box, push button, drop-down list) and may be locked; columns may be hidden; the row
// and column counts are set by the program and keep the cells they still hold when they
// change. The grid tells its owner what the user did through handlers named after the
// toolkit grid's events (Click, DblClick, ButtonClicked, Change, ComboSelChange, LeaveCell,
// ...), each called once per user action and never for the program's own writes.
//
// Cells are read as the toolkit reads them: GetText gives the text as shown (a number cell
// with 2 decimals holding 2.4 gives "2.40"), GetValue the value (a check box "1" or "0", a
// number cell "2.4", an empty number cell ""). Locks stop the user only; the program writes
// every cell. The grid is a QWidget that holds a QTableView over a model of its own; the
// dialog gives it the control's name as objectName ("vaSpread"), so a test finds it.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QTableView;

namespace forms {

enum class SpreadCellKind : std::uint8_t {
    Edit,     // text; the user types at most MaxLength characters
    Number,   // a number shown with Decimals decimal places
    Integer,  // a whole number
    CheckBox, // a tick box: value "1" ticked, "0" not
    Button,   // a push button showing the cell's text on a face colour
    ComboBox, // a drop-down list of Items, with a chosen position
};

enum class SpreadAlign : std::uint8_t { Default, Left, Center, Right };

// A cell kind with its settings, for one cell, a block or a whole column.
struct SpreadCellType {
    SpreadCellKind m_Kind = SpreadCellKind::Edit;
    SpreadAlign m_Align = SpreadAlign::Default;
    int m_MaxLength = 0;                 // Edit: 0 is the toolkit's limit, 32767
    int m_Decimals = 2;                  // Number
    std::vector<std::u16string> m_Items; // ComboBox
    bool m_TypingAllowed = false;        // ComboBox: the user may also type a text

    static SpreadCellType Edit(int maxLength = 0);
    static SpreadCellType Number(int decimals = 2);
    static SpreadCellType Integer();
    static SpreadCellType CheckBox();
    static SpreadCellType Button();
    static SpreadCellType ComboBox(std::vector<std::u16string> items, bool typingAllowed = false);
    SpreadCellType Aligned(SpreadAlign align) const;

    friend bool operator==(const SpreadCellType&, const SpreadCellType&) = default;
};

// How the user works in the grid: Normal edits cells; the other modes only select (ReadOnly
// single cells, the others whole rows: one, several by clicking, or by Shift and Ctrl).
enum class SpreadOperationMode : std::uint8_t {
    Normal,
    ReadOnly,
    SingleSelect,
    MultiSelect,
    ExtendedSelect,
};

// Border lines of a cell.
enum SpreadBorderEdge : unsigned { SpreadBorderTop = 1u, SpreadBorderBottom = 2u };

// A block of cells, corners included; all 0 when there is none.
struct SpreadBlock {
    int m_Col = 0;
    int m_Row = 0;
    int m_Col2 = 0;
    int m_Row2 = 0;
    friend bool operator==(const SpreadBlock&, const SpreadBlock&) = default;
};

// The colour a cell has when the program has given it none.
constexpr gdi::ColorRef kSpreadDefaultColor = gdi::kInvalidColor;

class SpreadGrid : public QWidget {
public:
    explicit SpreadGrid(QWidget* parent = nullptr);
    ~SpreadGrid() override;

    // ---- Size ----
    // Data rows and columns (headers not counted). Growing keeps every cell; shrinking drops
    // the cells beyond the new count.
    int MaxRows() const;
    void SetMaxRows(int rows);
    int MaxCols() const;
    void SetMaxCols(int cols);

    // ---- Contents (col 1..MaxCols, row 1..MaxRows; row 0 headers, col 0 row headers) ----
    // Writes outside the grid are ignored and reads outside it give "". A header text with a
    // carriage return shows as two lines. Writing a number cell takes the number the text
    // reads as (empty, or not a number: the cell is emptied); a check box is ticked by "1" or
    // any other non-zero number; a drop-down list chooses the entry with that text.
    void SetText(int col, int row, std::u16string_view text);
    std::u16string GetText(int col, int row) const;
    void SetValue(int col, int row, double value);
    std::u16string GetValue(int col, int row) const;
    bool IsChecked(int col, int row) const;
    // The chosen entry of a drop-down list, 0-based; -1 when none.
    int ComboIndex(int col, int row) const;
    void SetComboIndex(int col, int row, int index);
    // Empties a block: only the contents, or the contents and every setting of its cells.
    void ClearRange(int col, int row, int col2, int row2, bool dataOnly);
    // Copies a block's cells (contents and settings) so that its corner lands on (toCol, toRow).
    void CopyRange(int col, int row, int col2, int row2, int toCol, int toRow);

    // ---- Kinds and looks ----
    // A cell's own kind; a cell without one has its column's, else it is a text cell. Setting
    // a column's kind replaces the kinds its cells had of their own (their values are kept
    // as far as the new kind holds them).
    void SetCellType(int col, int row, const SpreadCellType& type);
    void SetCellType(int col, int row, int col2, int row2, const SpreadCellType& type);
    void SetColType(int col, const SpreadCellType& type);
    SpreadCellKind CellKind(int col, int row) const;
    void SetButtonColor(int col, int row, gdi::ColorRef face);
    void SetCellColors(int col, int row, int col2, int row2, gdi::ColorRef back,
                       gdi::ColorRef fore);
    // Sets (on) or clears the given edges (SpreadBorderEdge bits) of every cell of a block.
    void SetBorder(int col, int row, int col2, int row2, unsigned edges, bool on);
    unsigned Borders(int col, int row) const;

    // Column widths in the grid's character units (col 0: the row headers; 0 hides them)
    // or in twips; row heights in twips (row 0: the header row).
    void SetColWidth(int col, double characters);
    void SetColWidthTwips(int col, int twips);
    int ColWidthTwips(int col) const;
    void SetRowHeightTwips(int row, int twips);
    void SetColHidden(int col, bool hidden);
    bool ColHidden(int col) const;

    // ---- Locks ----
    // A cell's own lock wins over its column's; a cell with neither is unlocked. Locking a
    // column locks every cell of it, whatever lock the cell had of its own.
    void SetLock(int col, int row, bool locked);
    void SetLock(int col, int row, int col2, int row2, bool locked);
    void SetColLock(int col, bool locked);
    bool IsLocked(int col, int row) const;
    // The user may change the cell: in the grid, unlocked, and the grid in Normal mode.
    bool IsUserEditable(int col, int row) const;

    // ---- Active cell, editing and selection ----
    void SetOperationMode(SpreadOperationMode mode);
    SpreadOperationMode OperationMode() const;
    // The active cell; 0 when there is none.
    int ActiveCol() const;
    int ActiveRow() const;
    void SetActiveCell(int col, int row);
    // Starts editing the active cell (when the user may edit it) or ends the editing, keeping
    // what was typed. With EditModeReplace the typed text replaces the cell's text, else the
    // caret starts after it.
    void SetEditMode(bool on);
    bool EditMode() const;
    void SetEditModeReplace(bool replace);
    void SetRowSelected(int row, bool selected);
    bool IsRowSelected(int row) const;
    int SelectedRowCount() const;
    bool IsCellSelected(int col, int row) const;
    void ClearSelection();
    // The block the selection spans; the active cell when nothing is selected.
    SpreadBlock SelBlock() const;
    // Stops painting while false (a large fill); true paints everything once.
    void SetReDraw(bool on);

    // ---- Events: what the user did; col and row as above ----
    std::function<void(int col, int row)> Click;
    std::function<void(int col, int row)> DblClick;
    // A check box or button cell pressed: buttonDown is the check box's new state, 0 for a
    // button.
    std::function<void(int col, int row, int buttonDown)> ButtonClicked;
    // The user changed a cell's text (when its editing ended).
    std::function<void(int col, int row)> Change;
    // The user chose another entry of a drop-down list.
    std::function<void(int col, int row)> ComboSelChange;
    // The active cell is about to move; setting cancel keeps it where it is.
    std::function<void(int col, int row, int newCol, int newRow, bool& cancel)> LeaveCell;
    // Editing a cell starts (mode 1) or ends (mode 0, changeMade when the text changed), also
    // when the program opens or closes the editor (SetEditMode).
    std::function<void(int col, int row, int mode, bool changeMade)> EditModeChanged;
    // A right click: clickType 1 single, 2 double; x, y in pixels within the grid.
    std::function<void(int clickType, int col, int row, int x, int y)> RightClick;
    // A key pressed in the grid (virtual-key code; shift bit 0 Shift, 1 Ctrl, 2 Alt); setting
    // keyCode to 0 swallows the key.
    std::function<void(int& keyCode, int shift)> KeyDown;

    // ---- For drivers and tests ----
    QTableView* View() const;
    // The cell's rectangle on the view's viewport, after scrolling it into view; empty when
    // the cell is hidden or outside the grid.
    QRect CellRect(int col, int row);
    // The open cell editor; nullptr when no cell is being edited.
    QWidget* Editor() const;

    class Impl;

protected:
    void changeEvent(QEvent* event) override;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace forms
