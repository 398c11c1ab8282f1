// Inside the spreadsheet grid: the cell store and the Qt model, delegate and view over it.
// Only SpreadGrid's own sources include this header.
#pragma once

#include "platform/forms/qt/SpreadGrid.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstdint>
#include <map>
#include <vector>

namespace forms {

// One cell. Its contents live by its kind: text cells, lists and buttons in m_text, numbers
// and check boxes in m_number. Settings the cell does not have come from its column.
struct SpreadCell {
    enum Flag : std::uint8_t {
        HasNumber = 1,
        LockSet = 2,
        Locked = 4,
        BorderTop = 8,
        BorderBottom = 16,
    };
    QString m_text;
    double m_number = 0.0;
    gdi::ColorRef m_back = kSpreadDefaultColor;
    gdi::ColorRef m_fore = kSpreadDefaultColor;
    gdi::ColorRef m_face = kSpreadDefaultColor;
    std::uint16_t m_type = 0; // 0: the column's kind; else 1 + index into the type table
    std::int16_t m_combo = -1;
    std::uint8_t m_flags = 0;
};

struct SpreadColumn {
    std::uint16_t m_type = 0;
    std::int8_t m_lock = -1; // -1 not set, 0 unlocked, 1 locked
    bool m_hidden = false;
    QString m_header;
    bool m_hasHeader = false;
};

class SpreadModel;
class SpreadDelegate;
class SpreadView;

class SpreadGrid::Impl {
public:
    explicit Impl(SpreadGrid& grid);

    bool InGrid(int col, int row) const {
        return col >= 1 && col <= m_cols && row >= 1 && row <= m_rows;
    }
    SpreadCell& At(int col, int row) {
        return m_cells[static_cast<std::size_t>(row - 1) * m_cols + (col - 1)];
    }
    const SpreadCell& At(int col, int row) const {
        return m_cells[static_cast<std::size_t>(row - 1) * m_cols + (col - 1)];
    }
    const SpreadCellType& TypeOf(const SpreadCell& cell, int col) const;
    const SpreadCellType& TypeOf(int col, int row) const { return TypeOf(At(col, row), col); }
    std::uint16_t Intern(const SpreadCellType& type);

    // Contents as shown and as read by value; storing a text by the cell's kind.
    QString Shown(const SpreadCell& cell, const SpreadCellType& type) const;
    QString ValueText(const SpreadCell& cell, const SpreadCellType& type) const;
    static void Store(SpreadCell& cell, const SpreadCellType& type, const QString& text);
    static void Convert(SpreadCell& cell, const SpreadCellType& from, const SpreadCellType& to,
                        const Impl& impl);

    bool Locked(int col, int row) const;
    bool UserMay(int col, int row) const;
    static bool TextEditable(SpreadCellKind kind) {
        return kind == SpreadCellKind::Edit || kind == SpreadCellKind::Number ||
               kind == SpreadCellKind::Integer || kind == SpreadCellKind::ComboBox;
    }

    // Clamps a block to the data cells; false when nothing is left.
    bool Clamp(int& col, int& row, int& col2, int& row2) const;
    void CellChanged(int col, int row);
    void BlockChanged(int col, int row, int col2, int row2);

    QModelIndex Index(int col, int row) const;
    // Header texts as shown: the program's, else letters for columns and numbers for rows.
    QString HeaderText(int col) const;
    QString RowHeaderText(int row) const;
    void UpdateRowHeaders();
    static int ColOf(const QModelIndex& index) { return index.column() + 1; }
    static int RowOf(const QModelIndex& index) { return index.row() + 1; }

    // ---- What the user does, called by the view ----
    // Asks LeaveCell whether the active cell may move; true when it may.
    bool AllowMove(const QModelIndex& from, const QModelIndex& to);
    // A click (or Space) that presses the cell: ticks a check box, presses a button, opens a
    // drop-down list. Only in Normal mode on unlocked cells.
    void PressCell(int col, int row, bool openList);
    // Ends the open editor, keeping (commit) or dropping what was typed.
    void FinishEditing(bool commit);
    void EditorCreated(QWidget* editor, int col, int row);
    void CommitEditor(QWidget* editor);
    void ComboChosen(QWidget* editor);
    // After the view has closed the editor: the end-of-editing events.
    void EditorClosed(QWidget* editor);

    // Calls a handler; false when the grid was destroyed by it.
    template <class Handler, class... Args> bool Fire(const Handler& handler, Args&&... args) {
        if (!handler || m_dying) {
            return !m_dying;
        }
        QPointer<QWidget> alive(&m_grid);
        handler(std::forward<Args>(args)...);
        return !alive.isNull();
    }

    SpreadGrid& m_grid;
    SpreadModel* m_model = nullptr;
    SpreadDelegate* m_delegate = nullptr;
    SpreadView* m_view = nullptr;

    int m_rows = 0;
    int m_cols = 0;
    std::vector<SpreadCell> m_cells;     // row-major, m_rows x m_cols
    std::vector<SpreadColumn> m_columns; // 0..m_cols; entry 0 the row-header column
    std::vector<QString> m_rowHeaders;   // 0..m_rows when any was set
    std::map<int, int> m_rowHeights;     // row -> pixels, the heights the program gave
    std::vector<SpreadCellType> m_types; // the kinds in use, shared by the cells
    SpreadCellType m_textType;
    std::uint16_t m_lastType = 0;
    SpreadOperationMode m_mode = SpreadOperationMode::Normal;
    bool m_redraw = true;
    bool m_replace = false;
    bool m_dying = false;
    int m_rowHeaderPixels = -1; // -1: as wide as the numbers need

    // The open editor and what its editing did.
    QPointer<QWidget> m_editor;
    int m_editCol = 0;
    int m_editRow = 0;
    bool m_editorNew = false; // created; its start event not yet fired
    bool m_editCommitted = false;
    bool m_editChanged = false;  // the text changed by typing
    bool m_comboChanged = false; // another list entry chosen
    bool m_comboChosen = false;  // the list's choice ends the editing (not typing)
    bool m_replaceNext = false;  // the next editor starts with its text selected

    // The mouse press that a release completes as a click.
    QPersistentModelIndex m_pressIndex;
    bool m_pressCancelled = false;
    bool m_skipRelease = false;
    bool m_skipHeaderRelease = false;
};

class SpreadModel : public QAbstractTableModel {
public:
    explicit SpreadModel(SpreadGrid::Impl& impl, QObject* parent)
        : QAbstractTableModel(parent), m_impl(impl) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The store changes beside the model; these announce it.
    void CellsChanged(int col, int row, int col2, int row2) {
        emit dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
    }
    void HeadersChanged(Qt::Orientation orientation, int first, int last) {
        emit headerDataChanged(orientation, first, last);
    }
    void BeginInsertRows(int first, int last) { beginInsertRows({}, first, last); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int first, int last) { beginRemoveRows({}, first, last); }
    void EndRemoveRows() { endRemoveRows(); }
    void BeginInsertColumns(int first, int last) { beginInsertColumns({}, first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns({}, first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }

private:
    SpreadGrid::Impl& m_impl;
};

class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(SpreadGrid::Impl& impl, QObject* parent)
        : QStyledItemDelegate(parent), m_impl(impl) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // Width of the drop-down button drawn at the right of a list cell.
    static int ArrowWidth(const QWidget* widget);
    void Commit(QWidget* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    SpreadGrid::Impl& m_impl;
};

class SpreadView : public QTableView {
public:
    SpreadView(SpreadGrid::Impl& impl, QWidget* parent);
    using QTableView::edit;

    void CommitEditor(QWidget* editor) { commitData(editor); }
    void CloseEditor(QWidget* editor) { closeEditor(editor, QAbstractItemDelegate::NoHint); }
    bool OpenEditor(const QModelIndex& index) {
        return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyboardSearch(const QString& search) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    SpreadGrid::Impl& m_impl;
};

} // namespace forms
