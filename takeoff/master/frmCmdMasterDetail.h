// The master item dialog "拾い一覧マスタ選択": the items of one master joined with the
// catalogue (part name, place, material, standard, unit), one main row per item and an extra
// row for every further catalogue row of the same finish. The user ticks the items a room
// receives, chooses layer sets, edits display attributes, memo, height and factor, adds
// finishes from the finish table and removes items. Edit mode works on a copy that OK stores
// into the master list; clipboard mode only changes the ticks and "ｺﾋﾟｰ" puts the ticked items
// on the master clipboard.
//
// Items whose finish the catalogue no longer has get no row; they stay in the master as they
// are.
#pragma once

#include "document/MasterRecord.h"

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FieldRules;
class QLabel;
class QPushButton;
class QWidget;

namespace forms {
class SpreadGrid;
}

class frmCmdMasterDetail : public forms::Form {
public:
    explicit frmCmdMasterDetail(QWidget* parent = nullptr);

    // Takes a copy of master `nIndex` (0-based) of the master list and shows it.
    void SetEditIndex(std::int16_t nIndex);
    // Clipboard mode: only the tick column changes; ｺﾋﾟｰ and its ｷｬﾝｾﾙ replace the buttons.
    void SetClipBoardMode();
    bool IsClipBoardMode() const;

    // The dialog's copy of the master, as shown.
    const MasterRecord& Record() const { return m_record; }

    // Index sort of the keys: -1 ascending, 0 descending, anything else leaves 0, 1, 2, ...
    static bool SortLngArray(std::int16_t bSortFlg, const std::vector<std::int32_t>& nArray,
                             std::int16_t nAryCnt, std::vector<std::int16_t>& nIndex);
    // The sort key of an item: its joined codes read as a leading number.
    static std::int32_t ItemKey(const MasterItem& item);

    void cmdSelect_Click(int index);
    void cmdAdd_Click();
    void cmdDel_Click();
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdClipBoardCopy_Click();
    void vaMasterList_Click(int col, int row);
    void vaMasterList_DblClick(int col, int row);

    // True after ｺﾋﾟｰ put items on the master clipboard.
    bool g_bOk = false;

    QLabel* lblMasterName = nullptr;
    forms::SpreadGrid* vaMasterList = nullptr;
    std::array<QPushButton*, 2> cmdSelect{};
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QWidget* frmClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardCancel = nullptr;

protected:
    void OnLoad() override;

private:
    void FillGrid();
    // Every memo, height and factor of the items by the rules declared for their columns; the
    // first refused shows its message and false is returned.
    bool FieldsHeld();
    FieldRules* m_rules = nullptr;
    void ReadGridBack();
    // The item of a grid row (main or extra); -1 for none.
    int ItemOfRow(int row) const;

    std::int16_t m_index = -1;
    MasterRecord m_record;
    std::vector<std::int16_t> m_rowMap;
    // A row the user chose (clicked, or moved to from another cell) since the grid was last
    // filled: 仕上げ削除 removes only the item of a chosen row, never the grid's first by
    // default.
    bool m_rowChosen = false;
};
