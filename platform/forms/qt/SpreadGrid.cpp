// The spreadsheet grid: the cell store and the members the dialogs call.
#include "platform/forms/qt/SpreadGridImpl.h"

#include "platform/forms/Twips.h"
#include "platform/runtime/Runtime.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace forms {

namespace {

// Far beyond what a dialog lists, and small enough that a wrong count cannot exhaust memory.
constexpr int kRowLimit = 200000;
constexpr int kColLimit = 512;

// The QString constructor copies the characters, so the result may outlive the view. The cast
// works because QChar and char16_t are both one 16-bit UTF-16 unit.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

// Borrows the string's buffer without copying: the view is good only while the QString lives
// unchanged, so use it within the same statement or scope.
std::u16string_view TextOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// "0", "0.0", "0.00", ...: the pattern a number cell shows its value with.
const std::u16string& DecimalPattern(int decimals) {
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const std::array<std::u16string, 11> patterns = [] {
        std::array<std::u16string, 11> result;
        for (int i = 0; i < 11; ++i) {
            // With no decimals there must be no point, so 0 gives "0" while 2 gives "0." followed
            // by two zeros, "0.00".
            result[i] = i == 0 ? u"0" : u"0." + std::u16string(static_cast<std::size_t>(i), u'0');
        }
        return result;
    }();
    return patterns[static_cast<std::size_t>(std::clamp(decimals, 0, 10))];
}

} // namespace

// ---- Cell kinds --------------------------------------------------------------------------

SpreadCellType SpreadCellType::Edit(int maxLength) {
    SpreadCellType type;
    type.m_MaxLength = maxLength;
    return type;
}

SpreadCellType SpreadCellType::Number(int decimals) {
    SpreadCellType type;
    type.m_Kind = SpreadCellKind::Number;
    // The same range as the eleven entries in DecimalPattern, so the stored count and the pattern
    // used agree: 12 becomes 10 and -1 becomes 0.
    type.m_Decimals = std::clamp(decimals, 0, 10);
    return type;
}

SpreadCellType SpreadCellType::Integer() {
    SpreadCellType type;
    type.m_Kind = SpreadCellKind::Integer;
    type.m_Decimals = 0;
    return type;
}

SpreadCellType SpreadCellType::CheckBox() {
    SpreadCellType type;
    type.m_Kind = SpreadCellKind::CheckBox;
    return type;
}

SpreadCellType SpreadCellType::Button() {
    SpreadCellType type;
    type.m_Kind = SpreadCellKind::Button;
    return type;
}

SpreadCellType SpreadCellType::ComboBox(std::vector<std::u16string> items, bool typingAllowed) {
    SpreadCellType type;
    type.m_Kind = SpreadCellKind::ComboBox;
    type.m_Items = std::move(items);
    type.m_TypingAllowed = typingAllowed;
    return type;
}

// Works on a copy and returns it, so it can be chained onto a factory call, as in
// Number(2).Aligned(align), without changing a type that is already in use.
SpreadCellType SpreadCellType::Aligned(SpreadAlign align) const {
    SpreadCellType type = *this;
    type.m_Align = align;
    return type;
}

// ---- The store ---------------------------------------------------------------------------

const SpreadCellType& SpreadGrid::Impl::TypeOf(const SpreadCell& cell, int col) const {
    // A type number is a 1-based position in m_types, and 0 means none: number 3 is m_types[2].
    // The cell's own number wins, then the column's, and with neither the cell is a text cell.
    std::uint16_t type = cell.m_type;
    if (type == 0 && col >= 1 && col <= m_cols) {
        type = m_columns[static_cast<std::size_t>(col)].m_type;
    }
    return type == 0 ? m_textType : m_types[type - 1u];
}

// Gives equal types one shared number, so a cell needs to hold 16 bits instead of a whole
// SpreadCellType. The number is the position in m_types plus one, which keeps 0 free for "no type
// of its own".
std::uint16_t SpreadGrid::Impl::Intern(const SpreadCellType& type) {
    // A fill sets the same kind on cell after cell: try the last one first.
    if (m_lastType != 0 && m_types[m_lastType - 1u] == type) {
        return m_lastType;
    }
    const auto found = std::find(m_types.begin(), m_types.end(), type);
    if (found != m_types.end()) {
        m_lastType = static_cast<std::uint16_t>(found - m_types.begin() + 1);
        return m_lastType;
    }
    if (m_types.size() >= 0xFFFEu) {
        return 0; // cannot happen with the program's dialogs; the cell stays a text cell
    }
    m_types.push_back(type);
    m_lastType = static_cast<std::uint16_t>(m_types.size());
    return m_lastType;
}

// The text as displayed, which GetText returns; ValueText is its counterpart for the unformatted
// value. A cell with 2.345 and two decimals is formatted here with the pattern "0.00", while
// ValueText converts the full number.
QString SpreadGrid::Impl::Shown(const SpreadCell& cell, const SpreadCellType& type) const {
    switch (type.m_Kind) {
    case SpreadCellKind::Number:
    case SpreadCellKind::Integer:
        // A number cell that holds nothing also has m_number at 0, so the flag is what tells an
        // empty cell from a real zero.
        if ((cell.m_flags & SpreadCell::HasNumber) == 0) {
            return {};
        }
        return Q(runtime::Format(cell.m_number, DecimalPattern(type.m_Decimals)));
    case SpreadCellKind::CheckBox:
        return cell.m_number != 0.0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return cell.m_text;
    }
}

// Convert carries contents from one kind to another through this text, so it must not lose the
// digits that the decimal pattern hides on screen.
QString SpreadGrid::Impl::ValueText(const SpreadCell& cell, const SpreadCellType& type) const {
    switch (type.m_Kind) {
    case SpreadCellKind::Number:
    case SpreadCellKind::Integer:
        if ((cell.m_flags & SpreadCell::HasNumber) == 0) {
            return {};
        }
        return Q(runtime::CStr(cell.m_number));
    case SpreadCellKind::CheckBox:
        return cell.m_number != 0.0 ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return cell.m_text;
    }
}

// Reads a text according to the cell's kind. The old contents are wiped first, so text that does
// not fit leaves the cell empty, not holding its former value. Type, colours, borders and lock
// stay as they were.
void SpreadGrid::Impl::Store(SpreadCell& cell, const SpreadCellType& type, const QString& text) {
    cell.m_text.clear();
    cell.m_number = 0.0;
    cell.m_combo = -1;
    cell.m_flags &= static_cast<std::uint8_t>(~SpreadCell::HasNumber);
    switch (type.m_Kind) {
    case SpreadCellKind::Number:
    case SpreadCellKind::Integer: {
        const runtime::Result<double> number = runtime::CDbl(TextOf(text));
        // When the conversion fails the flag stays off and the cell counts as empty.
        if (number) {
            cell.m_number = type.m_Kind == SpreadCellKind::Integer ? runtime::Round(number.Value())
                                                                   : number.Value();
            cell.m_flags |= SpreadCell::HasNumber;
        }
        break;
    }
    case SpreadCellKind::CheckBox: {
        const runtime::Result<double> number = runtime::CDbl(TextOf(text));
        // Reduced to exactly 1 or 0: "-2" checks the box, while "0", an empty result or text that
        // is no number unchecks it.
        cell.m_number = number && number.Value() != 0.0 ? 1.0 : 0.0;
        break;
    }
    case SpreadCellKind::ComboBox: {
        const std::u16string_view wanted = TextOf(text);
        // The match is exact, and the first of several equal items wins. A text outside the list
        // is kept with index -1 if typing is allowed, and otherwise dropped, leaving the cell
        // empty.
        const auto found = std::find(type.m_Items.begin(), type.m_Items.end(), wanted);
        if (found != type.m_Items.end()) {
            cell.m_combo = static_cast<std::int16_t>(found - type.m_Items.begin());
            cell.m_text = text;
        } else if (type.m_TypingAllowed) {
            cell.m_text = text;
        }
        break;
    }
    default:
        cell.m_text = text;
        break;
    }
}

// Rewrites the contents for a new kind by way of their value text: 2.75 in a number cell becomes
// "2.75" and then 3 in an integer cell. ValueText returns its own string, so Store may clear the
// cell before reading it.
void SpreadGrid::Impl::Convert(SpreadCell& cell, const SpreadCellType& from,
                               const SpreadCellType& to, const Impl& impl) {
    // Combo boxes are stored again even when the kind is unchanged, because the new list may have
    // the text at another index or not at all.
    if (from.m_Kind == to.m_Kind && to.m_Kind != SpreadCellKind::ComboBox) {
        return; // same contents, other settings (decimals, length, alignment)
    }
    Store(cell, to, impl.ValueText(cell, from));
}

// LockSet says that the cell has a lock state of its own, and Locked says which. With LockSet on
// and Locked off, the cell is open even in a locked column. The position is not checked here, so
// callers test InGrid first.
bool SpreadGrid::Impl::Locked(int col, int row) const {
    const SpreadCell& cell = At(col, row);
    if ((cell.m_flags & SpreadCell::LockSet) != 0) {
        return (cell.m_flags & SpreadCell::Locked) != 0;
    }
    return m_columns[static_cast<std::size_t>(col)].m_lock == 1;
}

// InGrid must come first, since Locked indexes the store directly. This rule is for the user's
// input: SetText, SetValue and the other setters write to locked cells too.
bool SpreadGrid::Impl::UserMay(int col, int row) const {
    return InGrid(col, row) && m_mode == SpreadOperationMode::Normal && !Locked(col, row);
}

// Orders the corners, then clips them to the cells, changing the caller's variables. In a grid of
// 5 columns and 10 rows, (7,3) to (2,1) becomes (2,1) to (5,3). Header row 0 and header column 0
// are cut off. False means nothing is left, as with an empty grid, and the caller must not loop.
bool SpreadGrid::Impl::Clamp(int& col, int& row, int& col2, int& row2) const {
    if (col > col2) {
        std::swap(col, col2);
    }
    if (row > row2) {
        std::swap(row, row2);
    }
    col = std::max(col, 1);
    row = std::max(row, 1);
    col2 = std::min(col2, m_cols);
    row2 = std::min(row2, m_rows);
    return col <= col2 && row <= row2;
}

// While redrawing is off the notice is dropped, not queued; SetReDraw makes up for it with one
// notice for the whole grid when it is switched on again.
void SpreadGrid::Impl::CellChanged(int col, int row) {
    if (m_redraw) {
        m_model->CellsChanged(col, row, col, row);
    }
}

// The corner test drops empty blocks, such as the rows 1 to 0 that SetColType passes for a grid
// without rows.
void SpreadGrid::Impl::BlockChanged(int col, int row, int col2, int row2) {
    if (m_redraw && col <= col2 && row <= row2) {
        m_model->CellsChanged(col, row, col2, row2);
    }
}

QString SpreadGrid::Impl::HeaderText(int col) const {
    const SpreadColumn& column = m_columns[static_cast<std::size_t>(col)];
    // A separate flag, so that a header deliberately set to an empty text stays blank and does not
    // fall back to letters.
    if (column.m_hasHeader) {
        return column.m_header;
    }
    // Unnamed columns are lettered A to Z, then AA, AB, ...
    QString letters;
    // Base 26 without a zero digit, hence the n - 1 in both places. Column 28 gives 27 % 26 = 1,
    // "B", then n = 27 / 26 = 1 gives "A" in front: "AB". Column 26 gives "Z" and stops, as 25 /
    // 26 is 0.
    for (int n = col; n > 0; n = (n - 1) / 26) {
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    }
    return letters;
}

QString SpreadGrid::Impl::RowHeaderText(int row) const {
    // m_rowHeaders stays empty until a row is first named, and a null string in it marks a row
    // without a name. Both cases show the row's number.
    if (static_cast<std::size_t>(row) < m_rowHeaders.size() &&
        !m_rowHeaders[static_cast<std::size_t>(row)].isNull()) {
        return m_rowHeaders[static_cast<std::size_t>(row)];
    }
    return QString::number(row);
}

// A positive width is fixed on the header, 0 hides it, and a negative one shows it at the width it
// has. Hiding column 0 overrides the width, so the width survives until the column is shown again.
void SpreadGrid::Impl::UpdateRowHeaders() {
    QHeaderView* header = m_view->verticalHeader();
    if (m_rowHeaderPixels > 0) {
        header->setFixedWidth(m_rowHeaderPixels);
    }
    header->setVisible(!m_columns[0].m_hidden && m_rowHeaderPixels != 0);
}

// The one step from the grid's 1-based columns and rows to the model's 0-based ones. Headers and
// positions outside the grid give an invalid index, which callers test for.
QModelIndex SpreadGrid::Impl::Index(int col, int row) const {
    return InGrid(col, row) ? m_model->index(row - 1, col - 1) : QModelIndex();
}

// ---- SpreadGrid --------------------------------------------------------------------------

SpreadGrid::SpreadGrid(QWidget* parent) : QWidget(parent), m_impl(std::make_unique<Impl>(*this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_impl->m_view);
    // Giving the focus to the grid puts it in the view, which is where the keys are handled.
    setFocusProxy(m_impl->m_view);
}

SpreadGrid::~SpreadGrid() {
    // The view and the model read the store while they go (a closing window asks its
    // headers for their sizes): they go first, and tell no handler of the dialog.
    m_impl->m_dying = true;
    // A deleted QObject takes itself off its parent's list of children, so the QWidget destructor
    // does not delete the view a second time. The store itself goes after this body, with m_impl.
    delete m_impl->m_view;
    delete m_impl->m_delegate;
    delete m_impl->m_model;
}

void SpreadGrid::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Rows are as high as the grid's font needs, like the toolkit grid's default rows;
        // the heights the program gave keep.
        QHeaderView* rows = m_impl->m_view->verticalHeader();
        rows->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
        // Setting the default size also resizes the rows already there, so the explicit heights
        // have to be put back afterwards.
        for (const auto& [row, pixels] : m_impl->m_rowHeights) {
            if (row <= m_impl->m_rows) {
                rows->resizeSection(row - 1, pixels);
            }
        }
    }
}

int SpreadGrid::MaxRows() const {
    return m_impl->m_rows;
}

void SpreadGrid::SetMaxRows(int rows) {
    Impl& d = *m_impl;
    rows = std::clamp(rows, 0, kRowLimit);
    if (rows == d.m_rows) {
        return;
    }
    // An editor on a row about to disappear must be closed while its cell still exists.
    if (rows < d.m_rows && d.m_editor && d.m_editRow > rows) {
        d.FinishEditing(false);
    }
    const auto cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(d.m_cols);
    if (rows > d.m_rows) {
        // Qt requires the row count to change between the begin and end calls, and the positions
        // are 0-based and inclusive: growing from 3 to 5 rows announces 3 to 4.
        d.m_model->BeginInsertRows(d.m_rows, rows - 1);
        // The cells lie row after row, so new rows belong at the tail and the existing cells keep
        // their places. Shrinking likewise cuts the tail.
        d.m_cells.resize(cells);
        d.m_rows = rows;
        // Resized only if some row has been named. The extra entry is for index 0, so that a row
        // number can be used directly as the index.
        if (!d.m_rowHeaders.empty()) {
            d.m_rowHeaders.resize(static_cast<std::size_t>(rows) + 1);
        }
        d.m_model->EndInsertRows();
    } else {
        // Forgets the heights of the removed rows; otherwise rows added later under the same
        // numbers would get them back at the next font change.
        d.m_rowHeights.erase(d.m_rowHeights.upper_bound(rows), d.m_rowHeights.end());
        d.m_model->BeginRemoveRows(rows, d.m_rows - 1);
        d.m_cells.resize(cells);
        d.m_rows = rows;
        if (!d.m_rowHeaders.empty()) {
            d.m_rowHeaders.resize(static_cast<std::size_t>(rows) + 1);
        }
        d.m_model->EndRemoveRows();
    }
}

int SpreadGrid::MaxCols() const {
    return m_impl->m_cols;
}

void SpreadGrid::SetMaxCols(int cols) {
    Impl& d = *m_impl;
    cols = std::clamp(cols, 0, kColLimit);
    if (cols == d.m_cols) {
        return;
    }
    if (cols < d.m_cols && d.m_editor && d.m_editCol > cols) {
        d.FinishEditing(false);
    }
    // Another column count shifts the start of every row after the first, so a resize is not
    // enough and the cells move into a new store.
    std::vector<SpreadCell> cells(static_cast<std::size_t>(d.m_rows) *
                                  static_cast<std::size_t>(cols));
    const int keep = std::min(cols, d.m_cols);
    for (int row = 0; row < d.m_rows; ++row) {
        // The source steps by the old column count and the target by the new: going from 3 to 5
        // columns, the third row moves from offset 6 to offset 10.
        const auto from = d.m_cells.begin() + static_cast<std::ptrdiff_t>(row) * d.m_cols;
        std::move(from, from + keep, cells.begin() + static_cast<std::ptrdiff_t>(row) * cols);
    }
    if (cols > d.m_cols) {
        d.m_model->BeginInsertColumns(d.m_cols, cols - 1);
        d.m_cells = std::move(cells);
        // Entry 0 holds the settings of the row header column, hence one more than the column
        // count. Columns that are added start with default settings, and the settings of dropped
        // columns are lost.
        d.m_columns.resize(static_cast<std::size_t>(cols) + 1);
        d.m_cols = cols;
        d.m_model->EndInsertColumns();
    } else {
        d.m_model->BeginRemoveColumns(cols, d.m_cols - 1);
        d.m_cells = std::move(cells);
        d.m_columns.resize(static_cast<std::size_t>(cols) + 1);
        d.m_cols = cols;
        d.m_model->EndRemoveColumns();
    }
}

void SpreadGrid::SetText(int col, int row, std::u16string_view text) {
    Impl& d = *m_impl;
    // Row 0 addresses the column headers and column 0 the row headers. The corner (0,0) matches
    // neither branch and is ignored by the InGrid test. Header changes are announced even while
    // redrawing is off.
    if (row == 0 && col >= 1 && col <= d.m_cols) {
        SpreadColumn& column = d.m_columns[static_cast<std::size_t>(col)];
        column.m_header = Q(text);
        column.m_hasHeader = true;
        d.m_model->HeadersChanged(Qt::Horizontal, col - 1, col - 1);
        return;
    }
    if (col == 0 && row >= 1 && row <= d.m_rows) {
        if (d.m_rowHeaders.empty()) {
            d.m_rowHeaders.resize(static_cast<std::size_t>(d.m_rows) + 1);
        }
        d.m_rowHeaders[static_cast<std::size_t>(row)] = Q(text);
        d.m_model->HeadersChanged(Qt::Vertical, row - 1, row - 1);
        return;
    }
    if (!d.InGrid(col, row)) {
        return;
    }
    SpreadCell& cell = d.At(col, row);
    // The text is interpreted by the cell's kind, so "12.345" in a cell with two decimals keeps
    // its full value and is merely shown shorter.
    Impl::Store(cell, d.TypeOf(cell, col), Q(text));
    d.CellChanged(col, row);
}

std::u16string SpreadGrid::GetText(int col, int row) const {
    const Impl& d = *m_impl;
    if (row == 0 && col >= 1 && col <= d.m_cols) {
        return d.HeaderText(col).toStdU16String();
    }
    if (col == 0 && row >= 1 && row <= d.m_rows) {
        return d.RowHeaderText(row).toStdU16String();
    }
    if (!d.InGrid(col, row)) {
        return {};
    }
    const SpreadCell& cell = d.At(col, row);
    return d.Shown(cell, d.TypeOf(cell, col)).toStdU16String();
}

void SpreadGrid::SetValue(int col, int row, double value) {
    Impl& d = *m_impl;
    if (!d.InGrid(col, row)) {
        return;
    }
    SpreadCell& cell = d.At(col, row);
    const SpreadCellType& type = d.TypeOf(cell, col);
    // Infinity and NaN are treated as no value: a number cell becomes empty and a check box
    // unchecked.
    if (!std::isfinite(value)) {
        Impl::Store(cell, type, QString());
        d.CellChanged(col, row);
        return;
    }
    switch (type.m_Kind) {
    // The numeric kinds take the double directly, without a detour through text that could cost
    // digits.
    case SpreadCellKind::Number:
        cell.m_number = value;
        cell.m_flags |= SpreadCell::HasNumber;
        break;
    case SpreadCellKind::Integer:
        cell.m_number = runtime::Round(value);
        cell.m_flags |= SpreadCell::HasNumber;
        break;
    case SpreadCellKind::CheckBox:
        cell.m_number = value != 0.0 ? 1.0 : 0.0;
        break;
    default:
        // Other kinds get the number as text, so in a combo box 12 selects the item that matches
        // its CStr text, if the list has one.
        Impl::Store(cell, type, Q(runtime::CStr(value)));
        break;
    }
    d.CellChanged(col, row);
}

std::u16string SpreadGrid::GetValue(int col, int row) const {
    const Impl& d = *m_impl;
    if (!d.InGrid(col, row)) {
        return GetText(col, row);
    }
    const SpreadCell& cell = d.At(col, row);
    return d.ValueText(cell, d.TypeOf(cell, col)).toStdU16String();
}

bool SpreadGrid::IsChecked(int col, int row) const {
    const Impl& d = *m_impl;
    // The kind has to be tested as well, because number cells keep their value in the same
    // m_number.
    return d.InGrid(col, row) && d.TypeOf(col, row).m_Kind == SpreadCellKind::CheckBox &&
           d.At(col, row).m_number != 0.0;
}

int SpreadGrid::ComboIndex(int col, int row) const {
    const Impl& d = *m_impl;
    // The result -1 covers several cases: no combo box, a position outside the grid, nothing
    // selected, or a typed text that is not in the list.
    if (!d.InGrid(col, row) || d.TypeOf(col, row).m_Kind != SpreadCellKind::ComboBox) {
        return -1;
    }
    return d.At(col, row).m_combo;
}

void SpreadGrid::SetComboIndex(int col, int row, int index) {
    Impl& d = *m_impl;
    if (!d.InGrid(col, row)) {
        return;
    }
    SpreadCell& cell = d.At(col, row);
    const SpreadCellType& type = d.TypeOf(cell, col);
    if (type.m_Kind != SpreadCellKind::ComboBox) {
        return;
    }
    // Index and text are set together so that they agree. Going through Store would pick the first
    // of two equal items, not the one asked for. An index outside the list clears the selection.
    if (index >= 0 && index < static_cast<int>(type.m_Items.size())) {
        cell.m_combo = static_cast<std::int16_t>(index);
        cell.m_text = Q(type.m_Items[static_cast<std::size_t>(index)]);
    } else {
        cell.m_combo = -1;
        cell.m_text.clear();
    }
    d.CellChanged(col, row);
}

void SpreadGrid::ClearRange(int col, int row, int col2, int row2, bool dataOnly) {
    Impl& d = *m_impl;
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            SpreadCell& cell = d.At(c, r);
            // With dataOnly the cell keeps its type, colours, borders and lock. Storing an empty
            // text selects an empty item if a combo box list has one. Otherwise the whole cell is
            // reset and follows its column's type and lock again.
            if (dataOnly) {
                Impl::Store(cell, d.TypeOf(cell, c), QString());
            } else {
                cell = SpreadCell();
            }
        }
    }
    d.BlockChanged(col, row, col2, row2);
}

void SpreadGrid::CopyRange(int col, int row, int col2, int row2, int toCol, int toRow) {
    Impl& d = *m_impl;
    // Taken from the corners as given, before Clamp cuts them, so clipping does not shift the
    // copy. Copying columns 0 to 2 to column 5 gives an offset of 5; column 0 is clipped away and
    // column 1 still lands in 6.
    const int offsetCol = toCol - std::min(col, col2);
    const int offsetRow = toRow - std::min(row, row2);
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    // The block is copied out first because source and target may overlap; writing directly could
    // overwrite cells that are still to be read.
    std::vector<SpreadCell> copied;
    copied.reserve(static_cast<std::size_t>(col2 - col + 1) *
                   static_cast<std::size_t>(row2 - row + 1));
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            copied.push_back(d.At(c, r));
        }
    }
    auto source = copied.begin();
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c, ++source) {
            // Cells that would land outside the grid are skipped, but source advances all the
            // same, so the rest stay aligned.
            if (d.InGrid(c + offsetCol, r + offsetRow)) {
                d.At(c + offsetCol, r + offsetRow) = std::move(*source);
            }
        }
    }
    int destCol = col + offsetCol;
    int destRow = row + offsetRow;
    int destCol2 = col2 + offsetCol;
    int destRow2 = row2 + offsetRow;
    // The target block may stick out of the grid, so it is clipped again before the view is told.
    if (d.Clamp(destCol, destRow, destCol2, destRow2)) {
        d.BlockChanged(destCol, destRow, destCol2, destRow2);
    }
}

void SpreadGrid::SetCellType(int col, int row, const SpreadCellType& type) {
    SetCellType(col, row, col, row, type);
}

void SpreadGrid::SetCellType(int col, int row, int col2, int row2, const SpreadCellType& type) {
    Impl& d = *m_impl;
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    // Interned before any reference to a type is taken, since adding to m_types could move its
    // elements.
    const std::uint16_t index = d.Intern(type);
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            SpreadCell& cell = d.At(c, r);
            // The kind in force so far, its own or its column's, must be looked up before m_type
            // is overwritten; Convert needs it to read the old contents.
            const SpreadCellType& before = d.TypeOf(cell, c);
            const std::uint16_t was = cell.m_type;
            cell.m_type = index;
            // A cell that already carries this type number has nothing to convert.
            if (was != index || was == 0) {
                Impl::Convert(cell, before, d.TypeOf(cell, c), d);
            }
        }
    }
    d.BlockChanged(col, row, col2, row2);
}

void SpreadGrid::SetColType(int col, const SpreadCellType& type) {
    Impl& d = *m_impl;
    if (col < 1 || col > d.m_cols) {
        return;
    }
    const std::uint16_t index = d.Intern(type);
    SpreadColumn& column = d.m_columns[static_cast<std::size_t>(col)];
    // A column's kind replaces the kinds its cells had of their own.
    for (int r = 1; r <= d.m_rows; ++r) {
        SpreadCell& cell = d.At(col, r);
        // The old kind comes from the cell or, failing that, from the column. This relies on
        // column.m_type still holding the old number, which is why it is replaced only after the
        // loop.
        const std::uint16_t was = cell.m_type != 0 ? cell.m_type : column.m_type;
        cell.m_type = 0;
        if (was != index) {
            // The new type is passed explicitly because TypeOf would still find the column's old
            // one at this point.
            Impl::Convert(cell, was == 0 ? d.m_textType : d.m_types[was - 1u],
                          index == 0 ? d.m_textType : d.m_types[index - 1u], d);
        }
    }
    column.m_type = index;
    d.BlockChanged(col, 1, col, d.m_rows);
}

SpreadCellKind SpreadGrid::CellKind(int col, int row) const {
    const Impl& d = *m_impl;
    return d.InGrid(col, row) ? d.TypeOf(col, row).m_Kind : SpreadCellKind::Edit;
}

void SpreadGrid::SetButtonColor(int col, int row, gdi::ColorRef face) {
    Impl& d = *m_impl;
    if (d.InGrid(col, row)) {
        d.At(col, row).m_face = face;
        d.CellChanged(col, row);
    }
}

void SpreadGrid::SetCellColors(int col, int row, int col2, int row2, gdi::ColorRef back,
                               gdi::ColorRef fore) {
    Impl& d = *m_impl;
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            SpreadCell& cell = d.At(c, r);
            cell.m_back = back;
            cell.m_fore = fore;
        }
    }
    d.BlockChanged(col, row, col2, row2);
}

void SpreadGrid::SetBorder(int col, int row, int col2, int row2, unsigned edges, bool on) {
    Impl& d = *m_impl;
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    // Just the top and bottom edges are kept in a cell; other bits in edges have no effect.
    std::uint8_t flags = 0;
    if ((edges & SpreadBorderTop) != 0) {
        flags |= SpreadCell::BorderTop;
    }
    if ((edges & SpreadBorderBottom) != 0) {
        flags |= SpreadCell::BorderBottom;
    }
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            SpreadCell& cell = d.At(c, r);
            // Each cell of the block gets the edges, not just its outline. Switching off removes
            // the named edges and leaves the other one and the lock flags alone.
            cell.m_flags = on ? static_cast<std::uint8_t>(cell.m_flags | flags)
                              : static_cast<std::uint8_t>(cell.m_flags & ~flags);
        }
    }
    d.BlockChanged(col, row, col2, row2);
}

unsigned SpreadGrid::Borders(int col, int row) const {
    const Impl& d = *m_impl;
    if (!d.InGrid(col, row)) {
        return 0;
    }
    const std::uint8_t flags = d.At(col, row).m_flags;
    return ((flags & SpreadCell::BorderTop) != 0 ? SpreadBorderTop : 0u) |
           ((flags & SpreadCell::BorderBottom) != 0 ? SpreadBorderBottom : 0u);
}

void SpreadGrid::SetColWidth(int col, double characters) {
    // The grid's character unit: the width of a digit in the grid's font.
    const int digit = QFontMetrics(m_impl->m_view->font()).horizontalAdvance(QLatin1Char('0'));
    // Four pixels are added as padding: 10 characters with a digit 7 pixels wide give 74 pixels.
    // Zero or less gives width 0 without the padding.
    const int pixels = characters <= 0.0 ? 0 : qRound(characters * digit) + 4;
    SetColWidthTwips(col, static_cast<int>(TwipsFromPixels(pixels)));
}

void SpreadGrid::SetColWidthTwips(int col, int twips) {
    Impl& d = *m_impl;
    const int pixels = std::max(0, PixelsFromTwips(twips));
    if (col == 0) {
        // Column 0 is the row header, not a column of the view. Its width is remembered so that
        // UpdateRowHeaders can apply it together with the hidden state.
        d.m_rowHeaderPixels = pixels;
        d.UpdateRowHeaders();
    } else if (col >= 1 && col <= d.m_cols) {
        d.m_view->setColumnWidth(col - 1, pixels);
    }
}

int SpreadGrid::ColWidthTwips(int col) const {
    const Impl& d = *m_impl;
    if (col == 0) {
        const QHeaderView* header = d.m_view->verticalHeader();
        // isHidden, unlike isVisible, does not depend on the window being shown, so the width can
        // be asked for before the dialog opens.
        return header->isHidden() ? 0 : static_cast<int>(TwipsFromPixels(header->width()));
    }
    if (col < 1 || col > d.m_cols) {
        return 0;
    }
    return static_cast<int>(TwipsFromPixels(d.m_view->horizontalHeader()->sectionSize(col - 1)));
}

void SpreadGrid::SetRowHeightTwips(int row, int twips) {
    Impl& d = *m_impl;
    const int pixels = std::max(0, PixelsFromTwips(twips));
    if (row == 0) {
        d.m_view->horizontalHeader()->setFixedHeight(pixels);
    } else if (row >= 1 && row <= d.m_rows) {
        d.m_view->verticalHeader()->resizeSection(row - 1, pixels);
        // Remembered so that changeEvent can restore the height after a font change.
        d.m_rowHeights[row] = pixels;
    }
}

void SpreadGrid::SetColHidden(int col, bool hidden) {
    Impl& d = *m_impl;
    if (col == 0) {
        d.m_columns[0].m_hidden = hidden;
        d.UpdateRowHeaders();
        return;
    }
    if (col < 1 || col > d.m_cols) {
        return;
    }
    // An editor in this column is finished before its cell goes out of sight.
    if (hidden && d.m_editor && d.m_editCol == col) {
        d.FinishEditing(true);
    }
    d.m_columns[static_cast<std::size_t>(col)].m_hidden = hidden;
    d.m_view->setColumnHidden(col - 1, hidden);
}

bool SpreadGrid::ColHidden(int col) const {
    const Impl& d = *m_impl;
    if (col < 0 || col > d.m_cols) {
        return false;
    }
    return d.m_columns[static_cast<std::size_t>(col)].m_hidden;
}

void SpreadGrid::SetLock(int col, int row, bool locked) {
    SetLock(col, row, col, row, locked);
}

void SpreadGrid::SetLock(int col, int row, int col2, int row2, bool locked) {
    Impl& d = *m_impl;
    if (!d.Clamp(col, row, col2, row2)) {
        return;
    }
    // LockSet goes on for unlocking too: that is how one cell is opened in a column that
    // SetColLock has locked.
    const std::uint8_t set =
        locked ? SpreadCell::LockSet | SpreadCell::Locked : SpreadCell::LockSet;
    for (int r = row; r <= row2; ++r) {
        for (int c = col; c <= col2; ++c) {
            SpreadCell& cell = d.At(c, r);
            cell.m_flags = static_cast<std::uint8_t>((cell.m_flags & ~SpreadCell::Locked) | set);
        }
    }
}

void SpreadGrid::SetColLock(int col, bool locked) {
    Impl& d = *m_impl;
    if (col < 1 || col > d.m_cols) {
        return;
    }
    // A column's lock replaces the locks its cells had of their own.
    for (int r = 1; r <= d.m_rows; ++r) {
        SpreadCell& cell = d.At(col, r);
        // Dropping both flags makes the cells follow the column. A later SetLock on a cell
        // overrides the column again.
        cell.m_flags &= static_cast<std::uint8_t>(~(SpreadCell::LockSet | SpreadCell::Locked));
    }
    d.m_columns[static_cast<std::size_t>(col)].m_lock = locked ? 1 : 0;
}

bool SpreadGrid::IsLocked(int col, int row) const {
    const Impl& d = *m_impl;
    // Reports the lock alone, whatever the operation mode; IsUserEditable also takes the mode into
    // account.
    return d.InGrid(col, row) && d.Locked(col, row);
}

bool SpreadGrid::IsUserEditable(int col, int row) const {
    return m_impl->UserMay(col, row);
}

void SpreadGrid::SetOperationMode(SpreadOperationMode mode) {
    Impl& d = *m_impl;
    // Any open editor is finished while the old mode still holds, since UserMay permits editing in
    // Normal mode only.
    d.FinishEditing(true);
    d.m_mode = mode;
    QTableView& view = *d.m_view;
    switch (mode) {
    case SpreadOperationMode::Normal:
        view.setSelectionBehavior(QAbstractItemView::SelectItems);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        break;
    case SpreadOperationMode::ReadOnly:
        view.setSelectionBehavior(QAbstractItemView::SelectItems);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    case SpreadOperationMode::SingleSelect:
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    case SpreadOperationMode::MultiSelect:
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::MultiSelection);
        break;
    case SpreadOperationMode::ExtendedSelect:
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        break;
    }
}

SpreadOperationMode SpreadGrid::OperationMode() const {
    return m_impl->m_mode;
}

int SpreadGrid::ActiveCol() const {
    const QModelIndex current = m_impl->m_view->currentIndex();
    // Since columns count from 1, 0 is free to mean that there is no active cell.
    return current.isValid() ? current.column() + 1 : 0;
}

int SpreadGrid::ActiveRow() const {
    const QModelIndex current = m_impl->m_view->currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void SpreadGrid::SetActiveCell(int col, int row) {
    Impl& d = *m_impl;
    const QModelIndex index = d.Index(col, row);
    // An editor on another cell is finished before the current cell moves; asking for the cell
    // being edited leaves its editor open.
    if (d.m_editor && (d.m_editCol != col || d.m_editRow != row)) {
        d.FinishEditing(true);
    }
    // NoUpdate moves the current cell without touching the selection. A position outside the grid
    // gives an invalid index, which leaves no cell active.
    d.m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (index.isValid()) {
        d.m_view->scrollTo(index);
    }
}

void SpreadGrid::SetEditMode(bool on) {
    Impl& d = *m_impl;
    if (!on) {
        d.FinishEditing(true);
        return;
    }
    const QModelIndex current = d.m_view->currentIndex();
    if (!current.isValid() || d.m_editor) {
        return;
    }
    const int col = Impl::ColOf(current);
    const int row = Impl::RowOf(current);
    // Switching edit mode on does nothing for a locked cell, in a mode other than Normal, or for a
    // kind that is not edited as text.
    if (!d.UserMay(col, row) || !Impl::TextEditable(d.TypeOf(col, row).m_Kind)) {
        return;
    }
    // Has to be set before OpenEditor, so that it holds for the editor opened by this call.
    d.m_replaceNext = d.m_replace;
    d.m_view->OpenEditor(current);
}

bool SpreadGrid::EditMode() const {
    return !m_impl->m_editor.isNull();
}

void SpreadGrid::SetEditModeReplace(bool replace) {
    m_impl->m_replace = replace;
}

void SpreadGrid::SetRowSelected(int row, bool selected) {
    Impl& d = *m_impl;
    // A grid without columns has no last cell to end the range with, so it is refused here too.
    if (row < 1 || row > d.m_rows || d.m_cols == 0) {
        return;
    }
    const QItemSelection rowCells(d.m_model->index(row - 1, 0),
                                  d.m_model->index(row - 1, d.m_cols - 1));
    // Adds or removes this row and leaves the selection of other rows as it is.
    d.m_view->selectionModel()->select(rowCells, selected ? QItemSelectionModel::Select
                                                          : QItemSelectionModel::Deselect);
}

bool SpreadGrid::IsRowSelected(int row) const {
    const Impl& d = *m_impl;
    return row >= 1 && row <= d.m_rows && d.m_cols > 0 &&
           d.m_view->selectionModel()->isRowSelected(row - 1, QModelIndex());
}

int SpreadGrid::SelectedRowCount() const {
    // Counts rows selected across all their columns; a row with just some cells selected does not
    // count.
    return static_cast<int>(m_impl->m_view->selectionModel()->selectedRows().size());
}

bool SpreadGrid::IsCellSelected(int col, int row) const {
    const QModelIndex index = m_impl->Index(col, row);
    return index.isValid() && m_impl->m_view->selectionModel()->isSelected(index);
}

void SpreadGrid::ClearSelection() {
    m_impl->m_view->selectionModel()->clearSelection();
}

SpreadBlock SpreadGrid::SelBlock() const {
    const QItemSelection selection = m_impl->m_view->selectionModel()->selection();
    // Without a selection the active cell stands in as a block of one, or all zeros if there is no
    // active cell.
    if (selection.isEmpty()) {
        const int col = ActiveCol();
        const int row = ActiveRow();
        return {col, row, col, row};
    }
    // Starts inside out, beyond the last cell and before the first, so that the first range
    // replaces all four values.
    SpreadBlock block{m_impl->m_cols + 1, m_impl->m_rows + 1, 0, 0};
    for (const QItemSelectionRange& range : selection) {
        // The result is the smallest block around all ranges: (1,1) to (2,2) and (4,5) to (4,6)
        // give (1,1) to (4,6). Cells within it need not be selected, which IsCellSelected can
        // tell.
        block.m_Col = std::min(block.m_Col, range.left() + 1);
        block.m_Row = std::min(block.m_Row, range.top() + 1);
        block.m_Col2 = std::max(block.m_Col2, range.right() + 1);
        block.m_Row2 = std::max(block.m_Row2, range.bottom() + 1);
    }
    return block;
}

void SpreadGrid::SetReDraw(bool on) {
    Impl& d = *m_impl;
    if (on == d.m_redraw) {
        return;
    }
    // Set before BlockChanged, which would otherwise drop the notice. Calls are not counted: one
    // SetReDraw(true) ends any number of earlier SetReDraw(false) calls.
    d.m_redraw = on;
    d.m_view->setUpdatesEnabled(on);
    if (on) {
        d.BlockChanged(1, 1, d.m_cols, d.m_rows);
    }
}

QTableView* SpreadGrid::View() const {
    return m_impl->m_view;
}

QRect SpreadGrid::CellRect(int col, int row) {
    Impl& d = *m_impl;
    const QModelIndex index = d.Index(col, row);
    if (!index.isValid() || d.m_columns[static_cast<std::size_t>(col)].m_hidden) {
        return {};
    }
    // Scrolled into view first, so that the rectangle describes where the cell then is. It is in
    // the coordinates of the view's viewport, not of the grid widget.
    d.m_view->scrollTo(index);
    return d.m_view->visualRect(index);
}

QWidget* SpreadGrid::Editor() const {
    return m_impl->m_editor.data();
}

} // namespace forms
