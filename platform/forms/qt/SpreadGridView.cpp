// The spreadsheet grid on the screen: the table model over the cell store, the delegate that
// paints and edits the cell kinds, and the view that turns mouse and keys into the grid's
// events, each once per user action.
#include "platform/forms/qt/SpreadGridImpl.h"

#include "platform/runtime/Runtime.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace forms {

namespace {

QString Q(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QColor ToQColor(gdi::ColorRef color) {
    return QColor(gdi::GetRValue(color), gdi::GetGValue(color), gdi::GetBValue(color));
}

// An explicit alignment wins; `Default` breaks out of the first switch and the cell's kind
// decides. An Integer cell set to `Left` is left-aligned, the same cell on `Default`
// right-aligned. The model and the line editor both ask here, so a text keeps its side when
// editing opens.
Qt::Alignment AlignmentOf(const SpreadCellType& type) {
    switch (type.m_Align) {
    case SpreadAlign::Left:
        return Qt::AlignLeft | Qt::AlignVCenter;
    case SpreadAlign::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case SpreadAlign::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case SpreadAlign::Default:
        break;
    }
    switch (type.m_Kind) {
    case SpreadCellKind::Number:
    case SpreadCellKind::Integer:
        return Qt::AlignRight | Qt::AlignVCenter;
    case SpreadCellKind::CheckBox:
    case SpreadCellKind::Button:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// What a user may type into a number cell: a sign, digits, and for decimals one stop with at
// most the cell's places; full-width forms too, as a Japanese input method gives them.
QValidator* NumberValidator(const SpreadCellType& type, QObject* parent) {
    // Every part of the pattern is optional, so an empty text or a sign alone passes the
    // validator; CommitEditor decides what becomes of those. With `m_Decimals` 2 the second part
    // allows "12", "12." and "12.34" but stops the third place of "12.345"; an Integer cell gets
    // no stop at all.
    QString pattern = QStringLiteral("[-+\uFF0D\uFF0B]?[0-9\uFF10-\uFF19]*");
    if (type.m_Kind == SpreadCellKind::Number && type.m_Decimals > 0) {
        pattern += QStringLiteral("([.\uFF0E][0-9\uFF10-\uFF19]{0,%1})?").arg(type.m_Decimals);
    }
    return new QRegularExpressionValidator(QRegularExpression(pattern), parent);
}

// The virtual-key code of a key, as the toolkit's key events give it; 0 for keys without one.
int VirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
        return key; // the codes of letters and digits are their capitals' character codes
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // The function keys run on from F1 at 112, so F5 gives 116.
        return 112 + (key - Qt::Key_F1);
    }
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    // Shift+Tab arrives as a key of its own; it gets Tab's code, and the Shift shows in ShiftState
    // instead.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    // keyPressEvent takes 0 as "no code" and then handles the key without firing KeyDown.
    default:
        return 0;
    }
}

// Packs the modifiers into bits for the KeyDown event: Shift and Control together give 1 | 2 = 3.
int ShiftState(Qt::KeyboardModifiers modifiers) {
    return ((modifiers & Qt::ShiftModifier) != 0 ? 1 : 0) |
           ((modifiers & Qt::ControlModifier) != 0 ? 2 : 0) |
           ((modifiers & Qt::AltModifier) != 0 ? 4 : 0);
}

} // namespace

// ---- The grid's inner parts --------------------------------------------------------------

SpreadGrid::Impl::Impl(SpreadGrid& grid) : m_grid(grid), m_columns(1) {
    m_model = new SpreadModel(*this, &grid);
    m_delegate = new SpreadDelegate(*this, &grid);
    m_view = new SpreadView(*this, &grid);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setWordWrap(false);
    m_view->setTextElideMode(Qt::ElideNone);
    // Editing starts by typing, F2 or a double click (the view opens it itself, after the
    // double-click event), never by a single click.
    m_view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_view->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);

    QHeaderView* columns = m_view->horizontalHeader();
    columns->setSectionsClickable(false); // a header click is the grid's Click, not a selection
    columns->setHighlightSections(false);
    // Without this Qt would widen a narrow section to the style's minimum, and a small width set
    // by the form would not hold.
    columns->setMinimumSectionSize(0);
    columns->setDefaultAlignment(Qt::AlignCenter);
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionsClickable(false);
    rows->setHighlightSections(false);
    rows->setMinimumSectionSize(0);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // The row height follows the view's font with 6 pixels to spare: a font 15 pixels high gives
    // rows of 21.
    rows->setDefaultSectionSize(QFontMetrics(m_view->font()).height() + 6);
    rows->setDefaultAlignment(Qt::AlignCenter);
    // A header receives its mouse events on its viewport, so the filter sits there;
    // SpreadView::eventFilter tells the two headers apart by comparing against these same
    // viewports.
    columns->viewport()->installEventFilter(m_view);
    rows->viewport()->installEventFilter(m_view);
}

// Asks the form through LeaveCell whether the active cell may move. `cancel` starts as false, so a
// handler that leaves it alone allows the move; with no handler, no valid cell on either side or
// no real move, nothing is asked. After the event only the local flag is read, as the handler may
// have destroyed the grid.
bool SpreadGrid::Impl::AllowMove(const QModelIndex& from, const QModelIndex& to) {
    if (!from.isValid() || !to.isValid() || from == to || !m_grid.LeaveCell) {
        return true;
    }
    bool cancel = false;
    Fire(m_grid.LeaveCell, ColOf(from), RowOf(from), ColOf(to), RowOf(to), cancel);
    return !cancel;
}

// Does what a click or the space bar means for a check box, button or list cell; other kinds do
// nothing here. `openList` is true for a click on the arrow and for the space bar. A cell that
// UserMay refuses is left alone without an event.
void SpreadGrid::Impl::PressCell(int col, int row, bool openList) {
    if (!UserMay(col, row)) {
        return;
    }
    SpreadCell& cell = At(col, row);
    const SpreadCellType& type = TypeOf(cell, col);
    switch (type.m_Kind) {
    case SpreadCellKind::CheckBox: {
        // Any value other than 0 counts as checked and turns to 0; 0 turns to 1. The new state is
        // stored and announced with CellChanged before ButtonClicked, so the form's handler
        // already finds it in the cell.
        cell.m_number = cell.m_number != 0.0 ? 0.0 : 1.0;
        const int state = cell.m_number != 0.0 ? 1 : 0;
        CellChanged(col, row);
        Fire(m_grid.ButtonClicked, col, row, state);
        break;
    }
    case SpreadCellKind::Button:
        Fire(m_grid.ButtonClicked, col, row, 0);
        break;
    case SpreadCellKind::ComboBox: {
        // Where typing is allowed, a click on the text part does not drop the list; a cell that
        // takes list entries alone opens it wherever it is clicked.
        if (!openList && type.m_TypingAllowed) {
            return;
        }
        const QModelIndex index = Index(col, row);
        if (!m_editor) {
            m_replaceNext = false;
            // Opening the editor can run form code that destroys the grid, and this object's
            // members with it, so the grid is checked before `m_editor` is read again.
            QPointer<QWidget> alive(&m_grid);
            m_view->OpenEditor(index);
            if (!alive) {
                return;
            }
        }
        // The editor may not have been created, or may belong to another cell; the list drops down
        // only when the open editor is this cell's own combo box.
        if (auto* combo = qobject_cast<QComboBox*>(m_editor.data());
            combo != nullptr && m_editCol == col && m_editRow == row) {
            combo->showPopup();
        }
        break;
    }
    default:
        break;
    }
}

// Ends the current editing, if there is one. The commit has to come before the close: CommitEditor
// works out what changed, and EditorClosed reports that and resets it. With `commit` false the
// typed text is dropped.
void SpreadGrid::Impl::FinishEditing(bool commit) {
    QWidget* editor = m_editor.data();
    if (editor == nullptr) {
        return;
    }
    if (commit) {
        m_view->CommitEditor(editor);
    }
    m_view->CloseEditor(editor);
}

// Called by the delegate as soon as an editor exists. It records which cell is edited and clears
// what the last editing left behind. `m_editorNew` stays set until SpreadView::edit has announced
// the editing, which makes that event come once per editor.
void SpreadGrid::Impl::EditorCreated(QWidget* editor, int col, int row) {
    m_editor = editor;
    m_editCol = col;
    m_editRow = row;
    m_editorNew = true;
    m_editCommitted = false;
    m_editChanged = false;
    m_comboChanged = false;
    m_comboChosen = false;
}

// Ends the editing when the user picks an entry. A signal from an editor that is no longer
// current, or from one already committed, is ignored.
void SpreadGrid::Impl::ComboChosen(QWidget* editor) {
    if (editor != m_editor || m_editCommitted) {
        return;
    }
    // Must be set before the commit: CommitEditor reads it to take the chosen list entry rather
    // than the text in the edit box.
    m_comboChosen = true;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->hidePopup();
    }
    m_delegate->Commit(editor);
}

// Writes the editor's content into the cell, once per editing: Enter followed by a loss of focus
// would otherwise store twice. The cell is checked against the grid again, because the grid may
// have shrunk while the editor was open. What changed is left in flags for EditorClosed, which
// fires the events.
void SpreadGrid::Impl::CommitEditor(QWidget* editor) {
    if (editor != m_editor || m_editCommitted || !InGrid(m_editCol, m_editRow)) {
        return;
    }
    m_editCommitted = true;
    SpreadCell& cell = At(m_editCol, m_editRow);
    const SpreadCellType& type = TypeOf(cell, m_editCol);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // The cell may have been given another kind while its list was open; then nothing is
        // stored.
        if (type.m_Kind != SpreadCellKind::ComboBox) {
            return;
        }
        const int oldIndex = cell.m_combo;
        const QString oldText = cell.m_text;
        const int chosen = combo->currentIndex();
        // A picked entry, or whatever entry is current in a cell without typing, is stored as
        // index and text together: picking the third of "A", "B", "C" gives `m_combo` 2 and the
        // text "C". An index of -1 leaves such a cell as it was. Text typed into the box goes
        // through Store instead.
        if ((m_comboChosen || !type.m_TypingAllowed) && chosen >= 0 &&
            chosen < static_cast<int>(type.m_Items.size())) {
            cell.m_combo = static_cast<std::int16_t>(chosen);
            cell.m_text = Q(type.m_Items[static_cast<std::size_t>(chosen)]);
        } else if (type.m_TypingAllowed && !m_comboChosen) {
            Store(cell, type, combo->currentText());
        }
        // The two flags lead to different events. A picked entry counts as a list change alone, so
        // it brings ComboSelChange without Change; when nothing was picked, a differing text also
        // counts as an edit, and both events can follow.
        m_comboChanged = cell.m_combo != oldIndex;
        m_editChanged = !m_comboChosen && cell.m_text != oldText;
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        // The comparison is between the cell's value text before and after the store, not with
        // what was typed, so an entry that comes out as the same value is no change.
        const QString before = ValueText(cell, type);
        const QString typed = line->text();
        const bool number =
            type.m_Kind == SpreadCellKind::Number || type.m_Kind == SpreadCellKind::Integer;
        // An empty text is let through to Store; what is stopped here is text that is there but is
        // no number, such as "-".
        if (number && !typed.trimmed().isEmpty() && !runtime::IsNumeric(typed.toStdU16String())) {
            return; // a sign or stop alone: the cell keeps its number
        }
        Store(cell, type, typed);
        m_editChanged = ValueText(cell, type) != before;
    }
    CellChanged(m_editCol, m_editRow);
}

// Reports a finished editing to the form: first EditModeChanged with 0, then Change, then
// ComboSelChange, the last two only when their flag was set.
void SpreadGrid::Impl::EditorClosed(QWidget* editor) {
    if (editor != m_editor) {
        return;
    }
    // Everything the events need is copied and the editing state cleared first, so a handler finds
    // no editor open and may start a new editing without this one's flags mixing in.
    const int col = m_editCol;
    const int row = m_editRow;
    const bool textChanged = m_editChanged;
    const bool comboChanged = m_comboChanged;
    m_editor = nullptr;
    m_editorNew = false;
    m_editCommitted = false;
    m_editChanged = false;
    m_comboChanged = false;
    m_comboChosen = false;
    m_replaceNext = false;
    // The handler may have destroyed the grid; a false result from Fire ends the sequence before
    // another member is touched.
    if (!Fire(m_grid.EditModeChanged, col, row, 0, textChanged || comboChanged)) {
        return;
    }
    if (textChanged && !Fire(m_grid.Change, col, row)) {
        return;
    }
    if (comboChanged) {
        Fire(m_grid.ComboSelChange, col, row);
    }
}

// ---- Model -------------------------------------------------------------------------------

int SpreadModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children in a table model, so any valid parent has zero rows.
    return parent.isValid() ? 0 : m_impl.m_rows;
}

int SpreadModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_impl.m_cols;
}

QVariant SpreadModel::data(const QModelIndex& index, int role) const {
    // Qt counts rows and columns from 0, the cell store from 1, since 0 means a header there:
    // model index (0, 0) is column 1, row 1. The same shift is made wherever an index enters from
    // Qt.
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!m_impl.InGrid(col, row)) {
        return {};
    }
    const SpreadCell& cell = m_impl.At(col, row);
    const SpreadCellType& type = m_impl.TypeOf(cell, col);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // A check box has no text to show; the delegate draws its state from the cell's number.
        return type.m_Kind == SpreadCellKind::CheckBox ? QVariant()
                                                       : QVariant(m_impl.Shown(cell, type));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(AlignmentOf(type));
    case Qt::BackgroundRole:
        // With no colour of its own the cell returns an empty value, and the view's palette
        // applies.
        return cell.m_back == kSpreadDefaultColor ? QVariant() : QVariant(ToQColor(cell.m_back));
    case Qt::ForegroundRole:
        return cell.m_fore == kSpreadDefaultColor ? QVariant() : QVariant(ToQColor(cell.m_fore));
    default:
        return {};
    }
}

QVariant SpreadModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_impl.m_cols) {
            return {};
        }
        QString text = m_impl.HeaderText(section + 1);
        // The pairs must be replaced before the single returns, or "A\r\nB" would become two line
        // breaks instead of one.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return text;
    }
    if (section < 0 || section >= m_impl.m_rows) {
        return {};
    }
    return m_impl.RowHeaderText(section + 1);
}

// Qt opens no editor on a cell without the editable flag, so this keeps typing and F2 away from
// locked cells and from kinds without text. Such cells stay enabled and selectable, so the user
// can still move to them.
Qt::ItemFlags SpreadModel::flags(const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!m_impl.InGrid(col, row)) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (m_impl.UserMay(col, row) &&
        SpreadGrid::Impl::TextEditable(m_impl.TypeOf(col, row).m_Kind)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

// ---- Delegate ----------------------------------------------------------------------------

int SpreadDelegate::ArrowWidth(const QWidget* widget) {
    const QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
}

void SpreadDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!m_impl.InGrid(col, row)) {
        return;
    }
    const SpreadCell& cell = m_impl.At(col, row);
    const SpreadCellType& type = m_impl.TypeOf(cell, col);
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    QStyleOptionViewItem item(option);
    // Fills the copied option from the model's data, so the colours and alignment returned there
    // reach the style.
    initStyleOption(&item, index);

    switch (type.m_Kind) {
    case SpreadCellKind::CheckBox: {
        // The item is drawn first for its background and selection, and the indicator then goes on
        // top, centred in the cell.
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QStyleOptionButton box;
        box.rect = QRect(0, 0, style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget));
        box.rect.moveCenter(option.rect.center());
        box.state =
            QStyle::State_Enabled | (cell.m_number != 0.0 ? QStyle::State_On : QStyle::State_Off);
        box.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        break;
    }
    case SpreadCellKind::Button: {
        // The push button below draws the caption itself; left in the item, the text would be
        // painted underneath as well.
        item.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QStyleOptionButton button;
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = cell.m_text;
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        if (cell.m_face != kSpreadDefaultColor) {
            button.palette.setColor(QPalette::Button, ToQColor(cell.m_face));
        }
        style->drawControl(QStyle::CE_PushButton, &button, painter, widget);
        break;
    }
    case SpreadCellKind::ComboBox: {
        // The arrow takes at most half the cell, so a narrow cell keeps room for text: at a width
        // of 20 and a scroll bar of 16 it is 10 wide.
        const int arrow = std::min(ArrowWidth(widget), option.rect.width() / 2);
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        QStyleOptionButton button;
        // QRect's right edge is the last pixel inside. With a right edge of 99 and an arrow of 16
        // the button starts at 84 and is 15 wide, ending at 98, so a pixel stays free at the edge
        // as it does above and below.
        button.rect = QRect(option.rect.right() - arrow + 1, option.rect.top() + 1, arrow - 1,
                            option.rect.height() - 2);
        button.state = QStyle::State_Enabled | QStyle::State_Raised;
        button.palette = option.palette;
        style->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, painter, widget);
        QStyleOption down;
        down.rect = button.rect.adjusted(3, 3, -3, -3);
        down.state = QStyle::State_Enabled;
        down.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &down, painter, widget);
        break;
    }
    default:
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
        break;
    }

    // Borders are drawn last, over the cell's content. The lines run one pixel past the rectangle
    // so that those of neighbouring cells meet across the grid line.
    if ((cell.m_flags & (SpreadCell::BorderTop | SpreadCell::BorderBottom)) != 0) {
        painter->save();
        painter->setPen(QPen(Qt::black, 1));
        const QRect& r = option.rect;
        if ((cell.m_flags & SpreadCell::BorderTop) != 0) {
            painter->drawLine(r.left(), r.top(), r.right() + 1, r.top());
        }
        if ((cell.m_flags & SpreadCell::BorderBottom) != 0) {
            painter->drawLine(r.left(), r.bottom(), r.right() + 1, r.bottom());
        }
        painter->restore();
    }
}

// Builds the combo box or line edit for a cell and registers it with EditorCreated before handing
// it to the view. The rest of the editing relies on that: commits and closes from an unregistered
// editor are ignored.
QWidget* SpreadDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!m_impl.InGrid(col, row)) {
        return nullptr;
    }
    const SpreadCellType& type = m_impl.TypeOf(col, row);
    QWidget* editor = nullptr;
    if (type.m_Kind == SpreadCellKind::ComboBox) {
        auto* combo = new QComboBox(parent);
        combo->setFrame(false);
        for (const std::u16string& item : type.m_Items) {
            combo->addItem(Q(item));
        }
        combo->setEditable(type.m_TypingAllowed);
        if (type.m_TypingAllowed) {
            // Without this Enter would add the typed text to the list as a new entry, and the
            // completer would turn typed text into an entry that begins the same way.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        SpreadGrid::Impl* impl = &m_impl;
        // `activated` comes from the user's choice and not from setCurrentIndex, so filling the
        // editor in setEditorData does not count as one. With the combo box as context, the
        // connection ends when it is destroyed.
        QObject::connect(combo, &QComboBox::activated, combo,
                         [impl, combo](int) { impl->ComboChosen(combo); });
        editor = combo;
    } else {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setAlignment(AlignmentOf(type));
        if (type.m_Kind == SpreadCellKind::Edit) {
            // A limit of 0 or less means none was set and gives 32767, which is also the ceiling:
            // 50 stays 50, 100000 becomes 32767.
            line->setMaxLength(type.m_MaxLength > 0 ? std::min(type.m_MaxLength, 32767) : 32767);
        } else {
            line->setValidator(NumberValidator(type, line));
        }
        editor = line;
    }
    m_impl.EditorCreated(editor, col, row);
    return editor;
}

void SpreadDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!m_impl.InGrid(col, row)) {
        return;
    }
    const SpreadCell& cell = m_impl.At(col, row);
    const SpreadCellType& type = m_impl.TypeOf(cell, col);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // A text that is not from the list has no index. The index is cleared first, because
        // changing it also replaces the edit text; the cell's text is put in afterwards.
        if (cell.m_combo < 0 && combo->isEditable()) {
            combo->setCurrentIndex(-1);
            combo->setEditText(cell.m_text);
        } else {
            combo->setCurrentIndex(cell.m_combo);
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(m_impl.Shown(cell, type));
    }
}

// The value bypasses the model's own setData: CommitEditor writes to the store, using the cell
// recorded when the editor was created.
void SpreadDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const {
    m_impl.CommitEditor(editor);
}

bool SpreadDelegate::eventFilter(QObject* object, QEvent* event) {
    // Enter ends the editing at once (Qt's delegate would end it from the event loop), so
    // that the cell's change has happened when the key press returns.
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor != nullptr && editor == m_impl.m_editor && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // While the number is not acceptable to the validator, Enter is swallowed and the
            // editor stays open.
            if (auto* line = qobject_cast<QLineEdit*>(editor);
                line != nullptr && !line->hasAcceptableInput()) {
                return true;
            }
            auto* combo = qobject_cast<QComboBox*>(editor);
            // A list without typing leaves Enter to Qt's own handling; the line edit and the
            // typing list are committed here.
            if (combo == nullptr || combo->isEditable()) {
                Commit(editor);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// ---- View --------------------------------------------------------------------------------

SpreadView::SpreadView(SpreadGrid::Impl& impl, QWidget* parent)
    : QTableView(parent), m_impl(impl) {}

// Prepares the click that the release completes, and moves the active cell on a left press. The
// order is fixed: finish the open editor, ask LeaveCell, then let Qt move. Each of the first two
// can run form code, so the view's survival is checked after them.
void SpreadView::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    m_impl.m_skipRelease = false;
    m_impl.m_pressCancelled = false;
    m_impl.m_pressIndex = index;
    if (!index.isValid()) {
        QTableView::mousePressEvent(event);
        return;
    }
    QPointer<SpreadView> self(this);
    if (event->button() == Qt::RightButton) {
        // The form gets the position relative to the whole grid, not the scrolled viewport. The
        // leading 1 stands for a single click; a double click passes 2. The active cell does not
        // move.
        const QPoint at = viewport()->mapTo(&m_impl.m_grid, pos);
        m_impl.Fire(m_impl.m_grid.RightClick, 1, index.column() + 1, index.row() + 1, at.x(),
                    at.y());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    if (index != currentIndex()) {
        // The cell being edited is finished before the active cell may move.
        m_impl.FinishEditing(true);
        if (!self) {
            return;
        }
        // Read again because handlers run by the finished editing may have removed or moved cells;
        // a press on a cell that is gone ends here.
        const QModelIndex target = m_impl.m_pressIndex;
        if (!target.isValid()) {
            event->accept();
            return;
        }
        if (!m_impl.AllowMove(currentIndex(), target)) {
            if (self) {
                // The release still fires Click for a refused move, but it must neither reach Qt,
                // which saw no press, nor operate the cell.
                m_impl.m_pressCancelled = true;
                event->accept();
            }
            return;
        }
        if (!self) {
            return;
        }
    }
    QTableView::mousePressEvent(event);
}

void SpreadView::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const bool skip = m_impl.m_skipRelease;
    const bool cancelled = m_impl.m_pressCancelled;
    m_impl.m_skipRelease = false;
    QPointer<SpreadView> self(this);
    if (cancelled) {
        event->accept();
    } else {
        QTableView::mouseReleaseEvent(event);
        if (!self) {
            return;
        }
    }
    const QModelIndex index = indexAt(pos);
    // A click needs the left button pressed and released on the same cell; dragging to another one
    // gives none. `skip` drops the release that follows a double click, so a double click brings
    // one Click and one DblClick.
    if (event->button() != Qt::LeftButton || skip || !index.isValid() ||
        index != QModelIndex(m_impl.m_pressIndex)) {
        return;
    }
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // Measured before Click is fired, because the handler may change column widths or scroll. With
    // the cell's right edge at 99 and an arrow of 16, positions from 84 on count as the arrow.
    const bool onArrow = pos.x() > visualRect(index).right() - SpreadDelegate::ArrowWidth(this);
    // Click comes before the cell acts, so a form sees Click ahead of ButtonClicked.
    if (!m_impl.Fire(m_impl.m_grid.Click, col, row) || !self) {
        return;
    }
    if (!cancelled) {
        m_impl.PressCell(col, row, onArrow);
    }
}

void SpreadView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Kept as a persistent index so that it follows its cell, or turns invalid, if the DblClick
    // handler adds or removes rows.
    const QPersistentModelIndex index(indexAt(pos));
    // The release that ends a double click is not a click of its own.
    m_impl.m_skipRelease = true;
    event->accept();
    if (!index.isValid()) {
        return;
    }
    QPointer<SpreadView> self(this);
    if (event->button() == Qt::RightButton) {
        const QPoint at = viewport()->mapTo(&m_impl.m_grid, pos);
        m_impl.Fire(m_impl.m_grid.RightClick, 2, index.column() + 1, index.row() + 1, at.x(),
                    at.y());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (!m_impl.Fire(m_impl.m_grid.DblClick, index.column() + 1, index.row() + 1) || !self) {
        return;
    }
    // A double click on a text cell starts editing it, as typing does.
    if (!index.isValid() || m_impl.m_pressCancelled || QModelIndex(index) != currentIndex() ||
        m_impl.m_editor) {
        return;
    }
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const SpreadCellKind kind = m_impl.TypeOf(col, row).m_Kind;
    // List cells are left out, as the release of the first click has already dealt with them
    // through PressCell.
    if (m_impl.UserMay(col, row) && SpreadGrid::Impl::TextEditable(kind) &&
        kind != SpreadCellKind::ComboBox) {
        // `m_replace` decides whether the old text starts out selected, to be typed over, or keeps
        // the caret at its end.
        m_impl.m_replaceNext = m_impl.m_replace;
        OpenEditor(index);
    }
}

// Offers the key to the form first, then handles the space bar on cells that are pressed rather
// than typed into, and leaves the rest to Qt, which moves through moveCursor and opens editors
// through edit.
void SpreadView::keyPressEvent(QKeyEvent* event) {
    QPointer<SpreadView> self(this);
    if (m_impl.m_grid.KeyDown) {
        int code = VirtualKey(*event);
        if (code != 0) {
            if (!m_impl.Fire(m_impl.m_grid.KeyDown, code, ShiftState(event->modifiers())) ||
                !self) {
                return;
            }
            // The handler can set the code to 0 to swallow the key. Another changed value has no
            // effect on the grid, since Qt still receives the original event.
            if (code == 0) {
                event->accept();
                return;
            }
        }
    }
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && !m_impl.m_editor &&
        current.isValid()) {
        const int col = current.column() + 1;
        const int row = current.row() + 1;
        const SpreadCellKind kind = m_impl.TypeOf(col, row).m_Kind;
        if (kind == SpreadCellKind::CheckBox || kind == SpreadCellKind::Button ||
            kind == SpreadCellKind::ComboBox) {
            // Passing true opens the list even where typing is allowed, as the keyboard has no
            // arrow to aim at.
            m_impl.PressCell(col, row, true);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// Keyboard moves pass through here, and so does Tab out of an editor. A move refused by LeaveCell
// returns the current cell, so the view stays where it is.
QModelIndex SpreadView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableView::moveCursor(action, modifiers);
    const QModelIndex current = currentIndex();
    if (next.isValid() && current.isValid() && next != current &&
        !m_impl.AllowMove(current, next)) {
        return current;
    }
    return next;
}

void SpreadView::keyboardSearch(const QString&) {
    // Typed letters edit cells; they never jump to a row that starts with them.
}

bool SpreadView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // With an editor already open its replace mode must stay. Other triggers keep what the caller
    // set: PressCell sets false, a double click the grid's own setting.
    if (!m_impl.m_editor) {
        if (trigger == QAbstractItemView::AnyKeyPressed) {
            m_impl.m_replaceNext = true; // typing replaces the cell's text
        } else if (trigger == QAbstractItemView::EditKeyPressed) {
            m_impl.m_replaceNext = m_impl.m_replace;
        }
    }
    QPointer<SpreadView> self(this);
    const bool result = QTableView::edit(index, trigger, event);
    // Qt creates the editor within the call above, and EditorCreated sets this flag, so it is true
    // here just when this call opened one. It is cleared before the event, as the handler may
    // itself start or end an editing.
    if (self && m_impl.m_editorNew) {
        m_impl.m_editorNew = false;
        // The view selects a new editor's text; without replacing, the caret goes after it.
        if (auto* line = qobject_cast<QLineEdit*>(m_impl.m_editor.data());
            line != nullptr && !m_impl.m_replaceNext) {
            line->deselect();
            line->end(false);
        }
        // Fired last, with 1 for opening where EditorClosed sends 0; afterwards only the local
        // result is used, as the handler may destroy the view.
        m_impl.Fire(m_impl.m_grid.EditModeChanged, m_impl.m_editCol, m_impl.m_editRow, 1, false);
    }
    return result;
}

void SpreadView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    if (editor == nullptr || editor != m_impl.m_editor) {
        return; // already closed by an earlier Enter, choice or focus change
    }
    const bool next = hint == QAbstractItemDelegate::EditNextItem;
    const bool previous = hint == QAbstractItemDelegate::EditPreviousItem;
    QPointer<SpreadView> self(this);
    // Given a next or previous hint, Qt would move at once and open the neighbour for editing. The
    // hint is held back and the move made below, after EditorClosed has told the form about the
    // finished cell.
    QTableView::closeEditor(editor, next || previous ? QAbstractItemDelegate::NoHint : hint);
    if (!self) {
        return;
    }
    m_impl.EditorClosed(editor);
    if (!self || !(next || previous)) {
        return;
    }
    // Tab moves on after the cell's events, and only moves: the next cell is not opened.
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (self && to.isValid()) {
        const QItemSelectionModel::SelectionFlags flags =
            QItemSelectionModel::ClearAndSelect |
            (selectionBehavior() == SelectRows ? QItemSelectionModel::Rows
                                               : QItemSelectionModel::NoUpdate);
        selectionModel()->setCurrentIndex(to, flags);
    }
}

// Turns left clicks on the headers into the grid's Click and DblClick, with 0 for the missing
// coordinate: section 2 of the column header gives column 3, row 0, and section 4 of the row
// header column 0, row 5. A position past the last section gives -1 and no event.
bool SpreadView::eventFilter(QObject* object, QEvent* event) {
    const bool columns = object == horizontalHeader()->viewport();
    const bool rows = object == verticalHeader()->viewport();
    if ((columns || rows) && (event->type() == QEvent::MouseButtonRelease ||
                              event->type() == QEvent::MouseButtonDblClick)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QHeaderView* header = columns ? horizontalHeader() : verticalHeader();
        const int section = header->logicalIndexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && section >= 0) {
            const int col = columns ? section + 1 : 0;
            const int row = columns ? 0 : section + 1;
            bool alive = true;
            if (event->type() == QEvent::MouseButtonDblClick) {
                // As with cells, the release after a double click must not fire a second Click, so
                // it is marked here and used up by the next branch.
                m_impl.m_skipHeaderRelease = true;
                alive = m_impl.Fire(m_impl.m_grid.DblClick, col, row);
            } else if (m_impl.m_skipHeaderRelease) {
                m_impl.m_skipHeaderRelease = false;
            } else {
                alive = m_impl.Fire(m_impl.m_grid.Click, col, row);
            }
            // The handler destroyed the grid and this view with it, so the event ends here without
            // touching a member or the base class.
            if (!alive) {
                return true;
            }
        }
    }
    return QTableView::eventFilter(object, event);
}

} // namespace forms
