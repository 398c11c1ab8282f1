// The older per-room takeoff list ("仕上拾い一覧"): every takeoff detail measured for one room,
// one row per detail, with the catalogue texts of its finish, its memo, its formula and its row
// total. Formulas and memos are edited in place and saved at once into the detail's figures; the
// layer-set drop-down moves the detail's figures and formula labels to another layer set. A click
// selects the rows of one detail and publishes it (pb_nDetailNum and the codes) for the buttons,
// which hand it to the list's command (clsCmdGatherView) by hiding the window with an exit code.
//
// Behind the rows the window keeps the entries (one per detail, in row order: a figure carrying
// the detail, the detail number, the layer set, the sort key) and one row record per entry (the
// grid row where its rows start and its part code); record i belongs to entry i.
#pragma once

#include "platform/forms/qt/Form.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DocumentControl;

namespace forms {
class SpreadGrid;
}
namespace mdlCommon {
struct FigureRecord;
}

// The grid's columns.
namespace GatherViewCol {
inline constexpr int LayerSet = 1;
inline constexpr int PartName = 2;
inline constexpr int Finish = 3;
inline constexpr int Place = 4;
inline constexpr int Material = 5;
inline constexpr int Standard = 6;
inline constexpr int Unit = 7;
inline constexpr int Memo = 8;
inline constexpr int Formula = 9;
inline constexpr int Total = 10;
inline constexpr int PartCode = 11;
inline constexpr int Count = 11;
} // namespace GatherViewCol

// The exit codes in pb_Ok.
namespace GatherViewExit {
inline constexpr std::int16_t Close = 0;
inline constexpr std::int16_t DrawCheck = 1;
inline constexpr std::int16_t Delete = 2;
inline constexpr std::int16_t FormulaPut = 3;
inline constexpr std::int16_t Hatch = 4;
} // namespace GatherViewExit

// Both lists: no quantity is below 0. A typed formula whose value is, is refused as a negative
// height or factor is, with the lists' message, and cell (col, row) shows the formula (a
// count's count) the row's slot `slot` of figure `elementNo` keeps; nothing is written.
void RefuseNegativeFormula(DocumentControl& doc, forms::SpreadGrid& g, int col, int row,
                           std::int32_t elementNo, int slot);
// Both lists: a typed formula its cell's rule refuses (more than a line, a character code page
// 932 cannot hold) is refused with that message, and the cell shows again what the figure's
// row keeps, as above; nothing is written.
void RefuseFormula(DocumentControl& doc, forms::SpreadGrid& g, int col, int row,
                   std::int32_t elementNo, int slot, const std::u16string& message);

class frmCmdGatherView : public forms::Form {
    Q_OBJECT

public:
    static constexpr int MaxGridRows = 1000;
    static constexpr int DesignWidth = 11925;
    static constexpr int DesignHeight = 7650;

    explicit frmCmdGatherView(QWidget* parent = nullptr);
    ~frmCmdGatherView() override;

    // ---- Filling ----
    // The room header and the rows of the room whose element (an outline line or the name
    // text) is given; false, list and grid untouched, when the room has no name.
    bool SetGatherData(std::int32_t& lngRoomElm);
    // Rebuilds the entries from the drawing: area, then length, then count layers of sets 1
    // to 30, sorted by key (openings first).
    void CollectEntries();
    // After figures were replaced: every entry holding one of the old numbers takes the paired
    // new one (a figure carrying several details is several entries).
    void ElmUpdate(std::int16_t nAryCnt, const std::vector<std::int32_t>& nBeforeAry,
                   const std::vector<std::int32_t>& nUpdateAry);

    // ---- Layer display ----
    void LoadLayerChecks();
    // Every takeoff layer shown (bAll), or as the thirty check boxes say; then redraws.
    void ApplyLayerChecks(bool bAll);

    // ---- Cell edits ----
    // Writes the record to the figure and to every other figure of the room that carries one
    // of its details in slot s, each keeping the deduction lists of its own rows. Always true.
    bool SaveRecordToRoomFigures(const mdlCommon::FigureRecord& record, std::int16_t s,
                                 std::int32_t nElmNo);
    // The room's figures carrying the detail, and its formula labels, in element order.
    bool CollectDetailElements(std::int16_t nRecNo, std::int16_t nDetailNo,
                               std::vector<std::int32_t>& figures, std::int16_t& figureCount,
                               std::vector<std::int32_t>& strings, std::int16_t& stringCount);
    // Moves the figures then the strings to the layer; the number of the first moved element
    // afterwards, 0 when none was moved.
    std::int32_t MoveElementsToLayer(std::int16_t nLayer, std::vector<std::int32_t>& figures,
                                     std::int16_t figureCount, std::vector<std::int32_t>& strings,
                                     std::int16_t stringCount);
    // The takeoff kind (0 area, 1 length, 2 count) of the layer the element lies on, for every
    // one of the thirty sets; -1 for any other layer or a missing element.
    static std::int16_t GetFigureKindByLayerNo(std::int32_t nElmNo);
    // The layer number of kind k in set n (1 to 30); 0 when there is none.
    static std::int16_t GetLayerOfSet(std::int16_t nKind, std::int16_t nSet);
    // Other entries of the same figure show set n too (without moving anything again).
    void SyncLayerSetCombos(std::int32_t nElmNo, std::int16_t nDetailNo, std::int16_t nSet);

    // ---- Grid handlers ----
    void vaSpread_Click(int col, int row);
    void vaSpread_Change(int col, int row);
    void vaSpread_ComboSelChange(int col, int row);

    // ---- What the command reads ----
    std::int16_t pb_Ok = 0;
    std::int16_t pb_nRecordNum = 0;
    std::int16_t pb_nDetailNum = 0;
    std::u16string pb_sPotionSelect;
    std::u16string pb_sFinishCode;

    // ---- The list state ----
    std::int32_t m_nEntryCount = 0;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::int16_t> m_nLayerSetAry;
    std::vector<std::int32_t> m_nSortKeyAry;
    std::int16_t m_nRowRecCount = 0;
    std::vector<std::int16_t> m_nStartRowAry;
    std::vector<std::u16string> m_cPotionCodeAry;

    // ---- Controls ----
    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QGroupBox* frmLayer = nullptr;
    std::array<QCheckBox*, 30> chkView{};
    QPushButton* cmdDisp = nullptr;
    QPushButton* cmdHatch = nullptr;
    QPushButton* cmdFormula = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdDrawChk = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Anchored {
        QWidget* m_Widget = nullptr;
        int m_L0 = 0;
        int m_T0 = 0;
    };

    void BuildControls();
    void FillRows(DocumentControl& doc);
    void SetupGrid();
    void Resize();
    // The row record containing the row; -1 when none does.
    int RecordOfRow(int row) const;
    int LastRowOf(int record) const;
    void SetLayerCell(int row, std::int16_t layerSet);
    // The first slot of the entry's figure carrying its detail; -1 when none does.
    int EntrySlot(DocumentControl& doc, int entry) const;
    void EditFormula(DocumentControl& doc, int row, int entry);
    void EditMemo(DocumentControl& doc, int row, int entry);
    void ActOn(std::int16_t exitCode);
    void SwapEntries(std::size_t p, std::size_t q);

    bool m_bNoComboEvent = false;
    bool m_bLoadedSizes = false;
    int m_nW0 = DesignWidth;
    int m_nH0 = DesignHeight;
    int m_nGw0 = 0;
    int m_nGh0 = 0;
    int m_nFormulaColTwips = 0;
    int m_nFrameTop0 = 0;
    std::vector<Anchored> m_Buttons;
    bool m_bInResize = false;
};
