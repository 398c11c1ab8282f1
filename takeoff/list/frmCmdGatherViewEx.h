// The takeoff list window ("仕上拾い一覧"): one room's finish items joined with their measured
// takeoff details, one grid row per line, with the room header above and the buttons that hand
// a list operation or a measuring mode over to the list command (clsCmdGatherViewEx) by hiding
// the window with an exit code. Memo, formula, height and factor are edited in place and saved
// at once into the row's figures, or into the room's item set for an item without takeoff.
//
// Behind the rows the window keeps the entries (one per measured detail or unmeasured item,
// in row order), the row records (the grid row where each listed entry starts) and the row
// items. Every reader goes from a grid row to its entry through the hidden column 16.
//
// Two descriptions of this window name some members differently; the names here, with the
// other name of each pair:
//   m_nRoomRecordNo (m_nRoomNo), m_nEntryCount (m_nDataCount), m_nDetailNoAry (m_nDetailNo),
//   m_nElmNoAry (m_nElmNo), m_nLayerSetAry (m_nLayerSet), m_nSortKeyAry (m_nSortKey),
//   m_nItemNoAry (m_nMasterIndex), m_nRowRecCount (m_nBlockCount), m_nStartRowAry
//   (m_nBlockRow), m_nHatchElmAry / m_nHatchElmCount (m_nHatchElm / m_nHatchCount), m_nSelRow /
//   m_nSelCount (m_nSelRows / m_nSelRowCount), m_dStoreyHeight (m_dCeilHeight),
//   m_dSkirtingHeight (m_dSkirtHeight), m_cWallHeightFormula (m_sWallFormula), m_nCopyCount
//   (m_lngCopyCount); DropOutOfRangeIndexes (DropStaleItemLinks), FindRowHatch
//   (FindFigureHatch), GetMarkShapeCode (GetFigureMarkType), CheckSelectionForMeasure
//   (CheckSelectedFinishes), LoadLayerSetChecks (LoadLayerChecks), ApplyLayerSetVisibility
//   (ApplyLayerChecks), vaSpread_CellClick (OnGridCellClick), SaveRowFormula
//   (RecalcGatherRow), GetSetLayerNo (GetTakeoffLayerNo), HideControlerWindow
//   (HideControlPad), LeaveList (RestoreAfterHide), ItemPasteSnapshot (ItemSetUndo),
//   PasteItems (PasteItemsToRoom).
#pragma once

#include "document/MasterRecord.h"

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
class QRadioButton;
class QWidget;
class DocumentControl;

namespace forms {
class SpreadGrid;
}

// The grid's columns.
namespace GatherCol {
inline constexpr int Select = 1;
inline constexpr int LayerSet = 2;
inline constexpr int Hatch = 3;
inline constexpr int PartName = 4;
inline constexpr int Finish = 5;
inline constexpr int Place = 6;
inline constexpr int Material = 7;
inline constexpr int Standard = 8;
inline constexpr int Unit = 9;
inline constexpr int Memo = 10;
inline constexpr int Formula = 11;
inline constexpr int Height = 12;
inline constexpr int Factor = 13;
inline constexpr int Total = 14;
inline constexpr int PartCode = 15;
inline constexpr int DataIndex = 16;
inline constexpr int Count = 16;
} // namespace GatherCol

// The exit codes with which the window hands over.
namespace GatherExit {
inline constexpr std::int16_t Close = 0;
inline constexpr std::int16_t GatherSet = 1;
inline constexpr std::int16_t Clear = 2;
inline constexpr std::int16_t Delete = 3;
inline constexpr std::int16_t ChangeFinish = 4;
inline constexpr std::int16_t Aperture = 5;
inline constexpr std::int16_t FitsAperture = 6;
inline constexpr std::int16_t Offset = 7;
inline constexpr std::int16_t Copy = 8;
inline constexpr std::int16_t EditAttributes = 9;
inline constexpr std::int16_t DrawCheck = 10;
inline constexpr std::int16_t FormulaPut = 11;
inline constexpr std::int16_t ClickMeasure = 12;
inline constexpr std::int16_t ItemCopy = 13;
} // namespace GatherExit

// The program-wide values the window sets for the list command and its modes.
extern double g_dWallHeight;      // mm, for the measuring modes
extern std::int16_t g_nClearMode; // 1: the clear operation also clears memo, height, factor

class frmCmdGatherViewEx : public forms::Form {
    Q_OBJECT

public:
    // Rows the grid is prepared with during a fill; a room that would list more is refused.
    static constexpr int MaxGridRows = 1000;
    // Width below which the window is widened again, in twips.
    static constexpr int MinWidthTwips = 14500;

    explicit frmCmdGatherViewEx(QWidget* parent = nullptr);
    ~frmCmdGatherViewEx() override;

    // ---- Filling ----
    // The room header and the list of the room whose element (an outline line or arc, or the
    // room-name text) is given; false, grid untouched, when the room has no name.
    bool SetGatherData(std::int32_t nRoomElm, bool bOffset);
    // Rewrites the rows: from the current entries when bDispOnly, else after rebuilding them
    // from the drawing. Always false.
    bool SetGatherList(std::int32_t nRoomElm, bool bDispOnly, bool bOffset);
    void SetupListGrid();

    // ---- Selection (the rows ticked when the last acting button was pressed) ----
    void CollectCheckedRows();
    std::int16_t GetSelGatherInfo(
        std::int16_t& nRecordNo, std::int16_t& nOpMode, std::vector<std::u16string>& cPCodeAry,
        std::vector<std::u16string>& cSCodeAry, std::vector<std::int16_t>& nOpModeAry,
        std::vector<std::int16_t>& nMasterIndexAry, std::vector<double>& dHeightAry,
        std::vector<double>& dFactorAry, std::vector<std::int32_t>& nElmNoAry,
        std::vector<std::int16_t>& nDetailNoAry, std::vector<std::u16string>& cFormula);
    std::int16_t GetSelGatherInfo2(
        std::int16_t& nRecordNo, std::int16_t& nOpMode, std::vector<std::u16string>& cPCodeAry,
        std::vector<std::u16string>& cSCodeAry, std::vector<std::int16_t>& nOpModeAry,
        std::vector<std::int16_t>& nMasterIndexAry, std::vector<double>& dHeightAry,
        std::vector<double>& dFactorAry, std::vector<std::int32_t>& nElmNoAry,
        std::vector<std::int16_t>& nDetailNoAry, std::vector<std::u16string>& cMemoAry);
    // Unticks every row.
    void ClearCheck();
    // Warns about formulas near the length limit.
    void CheckFormulaStringCount();
    // True when the ticked rows may be measured; with the kind check also their common kind
    // goes to m_nOpMode. May ask or refuse.
    bool CheckSelectionForMeasure(bool bSkipKindCheck);
    // Whether a ticked row other than a count row is a source deducted from walls: no range
    // may be posted onto it.
    bool SourceRowTicked() const;

    // ---- Entries and item set ----
    bool CollectMeasuredEntries(std::int32_t nRoomElm);
    bool AddUnmeasuredItems();
    void DropOutOfRangeIndexes();
    void FindRowHatch(std::int16_t nMode, std::int32_t nElmNo, std::int16_t nDetailNo,
                      std::int16_t nSlot, std::int32_t& nHatchElm);
    void GetMarkShapeCode(std::int32_t nElmNo, std::int16_t& nCode);
    void PasteItems(const MasterRecord& record);
    void ItemPasteSnapshot(std::int16_t nMode, bool& bDone);

    // ---- Height multipliers of pasted formulas ----
    // A wall's area formula carries the wall height as "*" and a decimal number behind a length
    // or a bracketed sum of lengths. These rewrite only the characters, never the drawing, and
    // give back the formula unchanged rather than a text whose value would not follow (a
    // bracket pair is kept where a factor stands beside it; unbalanced brackets are refused).
    // Both touch only the multipliers the copied row's height wrote: those on a term added at
    // bracket depth 0, and equal to dHeight (metres) where it is above 0. An opening's own
    // height ("-0.90*2.00") stays in a wall, and goes when the wall becomes a length: the
    // opening then takes off its width ("-0.90").
    static std::u16string RemoveHeightMultiplier(std::u16string& cFormula, double dHeight = 0.0);
    // Whether each bracketed opening a wall's formula takes off is products alone
    // ("-(3.10*0.90)", "-(1.00*0.90+1.00*0.90)"), so that taking out the heights leaves the
    // widths. A number typed in beside them ("-(3.10*0.90+0.125)") is an area no width
    // stands for.
    static bool OpeningWidthsReadable(const std::u16string& cFormula);
    static std::u16string ReplaceHeightMultiplier(std::u16string& cFormula,
                                                  const std::u16string& cHeight,
                                                  double dHeight = 0.0);
    static std::u16string InsertHeightMultiplier(const std::u16string& cFormula,
                                                 const std::u16string& cHeight);
    static void AppendHeightTerm(std::u16string& cTerm, const std::u16string& cHeight,
                                 std::u16string& cOut, bool bNegative);

    // ---- Area figure from pasted length lines ----
    // Closes the chained lines and arcs (adding a closing line when their ends do not meet),
    // gives them the hatch frame width, hatches the outline with the target item's look and
    // gives its area; 0 with nothing added when no hatch could be made.
    static void MakeAreaFromPastedLines(DocumentControl& doc, std::int16_t& nCount,
                                        std::vector<std::int32_t>& nElmList, std::int16_t nRecNo,
                                        std::int16_t nItemNo, double& dArea);
    static void GetOutlinePoints(DocumentControl& doc, std::int16_t nCount,
                                 const std::vector<std::int32_t>& nElmList,
                                 std::int16_t& nPointCount, std::vector<double>& xs,
                                 std::vector<double>& ys);

    // ---- Layers and wall height ----
    void LoadLayerSetChecks();
    bool ApplyLayerSetVisibility(bool bAll);
    std::int16_t GetSetLayerNo(std::int16_t nKind, std::int16_t nSet);
    void optMinus_Click();
    void optOrigin_Click();

    // ---- Grid handlers ----
    void vaSpread_CellClick(int col, int row);
    void vaSpread_CellEdited(int col, int row);
    void vaSpread_ActiveCellMove(int col, int row, int newCol, int newRow, bool& cancel);
    void vaSpread_ButtonCellClick(int col, int row, int buttonDown);
    void vaSpread_LayerSetChange(int col, int row);
    // True when the row holds what its cells show (saved, or nothing to save); false when the
    // edit was refused.
    bool SaveRowFormula(int nRow, int nEntry);
    // One cell's edit saved; false when it was refused.
    bool SaveCellEdit(int col, int row);
    // A row's total as the list shows it, filled or just edited: an area row's (an opening's
    // too) in the drawing's area decimals, a length row's in its length decimals, a count
    // row's as its count gives it. The label shows the same.
    static std::u16string TotalText(double total, std::int16_t mode);

    // ---- Leaving and entering ----
    void HideControlerWindow();
    void LeaveList();

    // ---- The list state ----
    std::int16_t m_nRoomRecordNo = 0;
    std::int16_t m_nEntryCount = 0;
    std::vector<std::int16_t> m_nDetailNoAry;
    std::vector<std::int32_t> m_nElmNoAry;
    std::vector<std::int16_t> m_nLayerSetAry;
    std::vector<std::int32_t> m_nSortKeyAry;
    std::vector<std::int16_t> m_nItemNoAry;
    // The detail numbers of the rows a composite's member measured. A row is one detail number
    // over all its figures, and a posting onto a member's row adds a figure of its own: the
    // row stays the member's whichever of its figures the walk meets first.
    std::vector<std::int16_t> m_nMemberDetailAry;
    std::int16_t m_nRowRecCount = 0;
    std::vector<std::int16_t> m_nStartRowAry;
    std::vector<std::u16string> m_cPotionCodeAry;
    std::vector<std::u16string> m_cFinishCodeAry;
    MasterRecord m_RoomItems;
    MasterRecord m_RowItems;
    std::vector<std::int32_t> m_nHatchElmAry;
    std::int32_t m_nHatchElmCount = 0;

    std::vector<std::int16_t> m_nSelRow;
    std::int16_t m_nSelCount = 0;
    std::int16_t m_nOpMode = 0;

    double m_dStoreyHeight = 0.0;
    double m_dSkirtingHeight = 0.0;
    std::u16string m_cWallHeightFormula;

    std::int16_t m_nExitCode = 0;
    std::int16_t g_nSelDetailNo = 0;
    std::int16_t g_nMasterIndex = 0;
    bool m_bControlerWasShown = false;
    std::int32_t m_nCopyCount = 0;
    // The formula copy: the copied row's figures then its placed formula texts, its formula,
    // unit and entry.
    std::vector<std::int32_t> m_lngCopyElm;
    std::u16string m_cCopyFormula;
    std::u16string m_cCopyUnit;
    std::int32_t m_lngCopyIndex = -1;

    // ---- Controls ----
    QLabel* lblStair = nullptr;
    QLineEdit* txtStair = nullptr;
    QLabel* lblNo = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QLabel* lblName = nullptr;
    QLineEdit* txtRoomName = nullptr;
    // Beside the room's header while the list holds no row: why it is empty.
    QLabel* lblNoItems = nullptr;
    forms::SpreadGrid* vaSpread = nullptr;
    QGroupBox* frmLayer = nullptr;
    std::array<QCheckBox*, 30> chkView{};
    QPushButton* cmdDisp = nullptr;
    QGroupBox* FrmCalcType = nullptr;
    QRadioButton* optReference = nullptr;
    QRadioButton* optRange = nullptr;
    QGroupBox* fraWallHeight = nullptr;
    QRadioButton* optMinus = nullptr;
    QRadioButton* optOrigin = nullptr;
    QLabel* lblWallHeight = nullptr;
    QLineEdit* txtWallHeight = nullptr;
    QLabel* lblMM = nullptr;
    QLabel* lblFormula = nullptr;
    QLabel* lblDepth = nullptr;
    QLineEdit* txtDepth = nullptr;
    QPushButton* cmdFormularCopy = nullptr;
    QPushButton* cmdFormularPaste = nullptr;
    std::array<QPushButton*, 2> cmdSelect{};
    QPushButton* cmdGatherCopy = nullptr;
    QPushButton* cmdGatherPaste = nullptr;
    QPushButton* cmdGatherUndo = nullptr;
    QPushButton* cmdRLMReload = nullptr;
    QPushButton* cmdFormula = nullptr;
    QPushButton* cmdOffset = nullptr;
    QPushButton* cmdEnvSetting = nullptr;
    QPushButton* cmdGather = nullptr;
    QPushButton* CmdAperture = nullptr;
    QPushButton* cmdFits = nullptr;
    QPushButton* CmdCopy = nullptr;
    QPushButton* CmdChange = nullptr;
    QPushButton* cmdDel = nullptr;
    QPushButton* cmdReCalc = nullptr;
    QPushButton* cmdDrawChk = nullptr;
    QPushButton* cmdClick = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;
    QWidget* frmClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardAll = nullptr;
    QPushButton* cmdClipBoardNothing = nullptr;
    QPushButton* cmdClipBoardCopy = nullptr;
    QPushButton* cmdClipBoardCancel = nullptr;
    QWidget* frmOffset = nullptr;
    QPushButton* cmdOffsetOK = nullptr;
    QPushButton* cmdOffsetCancel = nullptr;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    void OnUnload(bool& cancel) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Snapshot {
        bool m_bHeld = false;
        MasterRecord m_Items;
        std::int16_t m_nEntryCount = 0;
        std::vector<std::int16_t> m_nDetailNoAry;
        std::vector<std::int32_t> m_nElmNoAry;
        std::vector<std::int16_t> m_nLayerSetAry;
        std::vector<std::int32_t> m_nSortKeyAry;
        std::vector<std::int16_t> m_nItemNoAry;
        // The room's item set as stored: an undo gives it back byte for byte, however the
        // paste had grown it.
        std::int32_t m_nSetElement = 0;
        std::vector<std::uint8_t> m_SetBytes;
    };
    // A control whose place the resize rules set, with its place at load.
    struct Anchored {
        QWidget* m_Widget = nullptr;
        int m_L0 = 0;
        int m_T0 = 0;
    };

    void BuildControls();
    void Resize();
    void FitFormulaColumn();
    void SelectRowRecord(int row);
    // The hand-over: exit code, hide, leave.
    void HandOver(std::int16_t exitCode);
    bool IsChoiceLayout() const;
    DocumentControl* Doc() const;
    void AppendEntry(std::int16_t detailNo, std::int16_t layerSet, std::int32_t elmNo,
                     std::int32_t sortKey, std::int16_t itemNo);
    void SwapEntries(std::size_t p, std::size_t q);
    std::int32_t EntryOfRow(int row) const;
    // True for the first row of a listed item, the row that takes ticks and input.
    bool IsItemRow(int row) const;
    // Whether the cell takes typing, by a click or by the keyboard alike.
    bool OpensForTyping(int col, int row) const;
    int EntryRowOf(int row, std::int16_t& entry) const;
    void WriteRoomItems();
    // False, with the rule's message, for a memo code page 932 cannot hold or one of more
    // than a line; a memo longer than the field passes, to be shortened.
    bool MemoHeld(const std::u16string& memo) const;
    void ShortenMemo(std::u16string& memo);
    void SetWallHeightTexts(bool minusSkirting);
    void SetWallHeightFromRoom();
    void RowKind(int i, std::u16string part, std::u16string finish, bool volume,
                 std::u16string unit, double height, std::int16_t& kind) const;

    // Buttons.
    void cmdGather_Click();
    void CmdAperture_Click();
    void cmdFits_Click();
    void cmdOffset_Click();
    void CmdCopy_Click();
    void cmdDel_Click();
    void cmdClear_Click();
    void CmdChange_Click();
    void cmdDrawChk_Click();
    void cmdFormula_Click();
    void cmdClick_Click();
    void cmdSelect_Click(int index);
    void cmdRLMReload_Click();
    void cmdEnvSetting_Click();
    void cmdGatherUndo_Click();
    void cmdGatherPaste_Click();
    void cmdFormularCopy_Click();
    void cmdFormularPaste_Click();
    void cmdOffsetOK_Click();
    void cmdClipBoardCopy_Click();

    Snapshot m_Snapshot;
    bool m_bLoadedSizes = false;
    int m_nW0 = 0;
    int m_nH0 = 0;
    int m_nGw0 = 0;
    int m_nGh0 = 0;
    std::vector<Anchored> m_RightBottom;
    std::vector<Anchored> m_Bottom;
    std::vector<Anchored> m_FrameButtons;
    int m_nCopyTop0 = 0;
    bool m_bInResize = false;
};
