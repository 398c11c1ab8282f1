// The batch edit dialog "部屋No.一括編集": one grid row per room (inside room, outside area,
// miscellaneous area) of every drawing file in the open drawing's folder and of the open
// drawing. The user renumbers the rooms one by one, all at once or over a range, changes their
// area kind, name, storey and count, sorts the list and copies a name or count to other rows.
// Only the row list is written back, so every accepted change, typed or pasted, goes into it.
// The other drawing files are read through a drawing control of the dialog's own, so the open
// drawing and its view stay as they are.
//
// "更新" writes the changed rows into every drawing they came from, all or nothing: each
// changed drawing is first written in full under a temporary name beside it, and only when
// every one of them has been written are they put in place of the old files (which are kept
// until the last one is in place, and put back should any step fail). A drawing that cannot be
// read or written stops the whole update with a message naming it, and no drawing changes.
// The takeoff output files follow the drawings.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CVelmoraCtrl;
class QAction;
class QMenu;
class QPushButton;
class frmCADView;

namespace forms {
class SpreadGrid;
}

// One room of one drawing.
struct RoomNoRow {
    // The full path of the drawing file; for the open drawing its name alone.
    std::u16string File;
    std::int16_t RecNo = 0;
    // 0 inside room, 1 miscellaneous area, 2 outside area.
    std::int16_t RoomType = 0;
    std::int16_t RoomNo = 0;
    std::int16_t Category = 0;
    std::u16string Name;
    std::u16string Storey;
    std::int16_t Count = 0;
    // Only changed rows are written; rows with a changed name get their name texts anew.
    bool Changed = false;
    bool NameChanged = false;
};

class frmCmdRoomNoBatchEdit : public forms::Form {
public:
    explicit frmCmdRoomNoBatchEdit(frmCADView* view, QWidget* parent = nullptr);
    ~frmCmdRoomNoBatchEdit() override;

    // The rows in grid order (grid row r is entry r - 1).
    const std::vector<RoomNoRow>& Rows() const { return m_rows; }

    void cmdNameSort_Click();
    void cmdNoSort_Click();
    void cmdBatchNumber_Click();
    void cmdRangeNumber_Click();
    void cmdCancel_Click();
    // Writes the changed rows into their drawings; closes the dialog when all were written,
    // keeps it open (nothing written, the rows as they were) when one could not be.
    void cmdOK_Click();
    void mnuCopy_Click();
    void mnuPaste_Click();

    void OnGridCellClick(int col, int row);
    void OnGridEditMode(int col, int row, int mode, bool changeMade);
    void OnGridRightClick(int clickType, int col, int row, int x, int y);
    void OnGridKeyDown(int& keyCode, int shift);

    // Writes the changed rows whose file is `file` (letter case ignored) into the drawing of
    // the control: room number, area kind, name, storey and count on every element of the room
    // on the room, room-name and takeoff layers (the count not on the takeoff sets' part
    // layers, which count for themselves), and a renamed room's name texts made anew with the
    // new wording and their whole user data. False when a name text could not be made anew (it
    // then keeps its old wording, and its record the old name).
    static bool ApplyRoomRows(CVelmoraCtrl& control, const std::vector<RoomNoRow>& rows,
                              const std::u16string& file);
    // The text before the last path separator ("/" or "\"); empty when there is none.
    static std::u16string GetFolderPart(const std::u16string& path);
    // The text after the last path separator, less a final ".QDX" in any letter case.
    static std::u16string GetDrawingNamePart(const std::u16string& path);

    forms::SpreadGrid* vaSpread = nullptr;
    QPushButton* cmdNameSort = nullptr;
    QPushButton* cmdNoSort = nullptr;
    QPushButton* cmdBatchNumber = nullptr;
    QPushButton* cmdRangeNumber = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;

protected:
    void OnLoad() override;

private:
    void SetupGrid();
    void LoadRoomRows();
    void CollectRoomRows(CVelmoraCtrl& control, const std::u16string& file);
    void ShowRows(int row);
    void SortRows(int key, int direction);
    // Checks a cell's text as an edit of that column and takes it into the row; false (the
    // row unchanged) when the column does not take it.
    bool AcceptCell(int col, int row);
    void EndCopy();
    // The whole update; false, after its message, when a drawing could not be written.
    bool WriteRows();
    // The rows with their flags kept only where they differ from what the list showed when it
    // opened: changed where any value does, renamed where the name does.
    std::vector<RoomNoRow> RowsToWrite() const;

    frmCADView* m_view = nullptr;
    // The drawing files other than the open one are read here.
    std::unique_ptr<CVelmoraCtrl> m_files;
    std::vector<RoomNoRow> m_rows;
    // The rows as listed when the dialog opened.
    std::vector<RoomNoRow> m_listed;
    int m_sortKey = -1;
    int m_sortDirection = 0;
    std::u16string m_savedText;
    bool m_copyPending = false;
    int m_copyCol = -1;
    int m_copyRow = -1;
};
