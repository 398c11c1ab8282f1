// The takeoff list command ("拾い一覧"): asks for a room on the drawing, then shows the room's
// takeoff list (frmCmdGatherViewEx) modally, again and again. Each button of the list that
// needs the drawing hides the window with an exit code: the command carries out a list
// operation at once (clear, delete, finish change, copy) and shows the list again, or starts
// the measuring mode registered for the code (ListMeasureMode.h), feeds it the drawing's
// events until it is done, and then shows the list again. Closing the list ends the command.
//
// The command also lends its modes the posting of measured terms to a row (RepFormula) and
// the checks that keep formulas within their limits.
//
// Two descriptions of the command name two members differently; the names here, with the
// other name: ShowList (ShowListLoop), CopyTakeoffItems (ItemCopyEventaction).
#pragma once

#include "framework/Command.h"
#include "list/ListMeasureMode.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class frmCmdGatherViewEx;
class DocumentControl;

class clsCmdGatherViewEx : public ICommand {
public:
    clsCmdGatherViewEx();
    ~clsCmdGatherViewEx() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The list window of this run; null before the room pick and after the end.
    frmCmdGatherViewEx* ListWindow() const { return m_frmGatherView.get(); }

    // ---- The list operations (exit codes 2, 3, 4, 8) ----
    bool ClearRows();
    bool DeleteRows();
    bool ChangeRowFinish();
    bool CopyRows();
    // Gives the one selected row (its item and every figure slot carrying it) the finish chosen
    // for it; false when not exactly one row is selected.
    bool ReplaceRowFinish(const std::u16string& partCode, const std::u16string& finishCode);
    // Moves the row's takeoff to the new finish in every figure carrying the row: codes, and
    // formula and quantity converted to the new finish's measure (area, length or count).
    void ChangeFigureFinish(std::int32_t elementNo, const std::u16string& oldPart,
                            const std::u16string& oldFinish, std::int16_t recNum,
                            std::int16_t detailNum, const std::u16string& newPart,
                            const std::u16string& newFinish, double height);
    // An area formula with the height that wrote it taken off: "(12.5+3.2)*2.400" gives
    // "12.5+3.2", "3.0*2.40+1.5*2.40" gives "3.0+1.5"; a group keeps its brackets where the
    // value would change. Only a formula whose every term is a length times that height is
    // rewritten; any other (a floor's "10.00*8.00", a wall with a deduction of its own) is kept.
    // `height` in metres: 0 when no height wrote the formula, below 0 when it is not known and
    // any multiplier with a point counts as the height.
    static std::u16string AreaToLengthFormula(const std::u16string& formula, double height = -1.0);

    // ---- Posting measured terms to a row ----
    // Appends the term (formula and value) to the row's formula in every figure that carries
    // the row, in whichever slot; the first term of a row without figures of its own is posted
    // as it stands. An empty term, or a formula that no longer evaluates, posts nothing; a
    // count above 32767 or below 0 posts nothing after its message. True when the row was
    // written (with bCheckOnly: when it would be, and nothing is written).
    bool RepFormula(std::int16_t nRecNum, std::int16_t nDetailNum, std::int32_t nElmNo,
                    const std::u16string& sFormula, std::u16string& sLayerName, double dValue,
                    bool bCalcHeight, bool bCheckOnly = false);
    // The height stored with the row's lowest-numbered figure, in metres; 0 without one.
    double GetStoredHeight(std::int16_t nRecNum, std::int16_t nDetailNum);
    // False, after the warning, when a point-list term would make the row formula too long.
    bool CheckRowFormulaLength(frmCADView& view, std::int16_t nRecNum, std::int16_t nDetailNum,
                               std::span<const double> xs, std::span<const double> ys,
                               std::int16_t pointCount, double height,
                               const std::u16string& rowFormula);
    // The same for a term of picked lines against a figure's formula limit.
    bool CheckFigureFormulaLength(frmCADView& view, std::int16_t nRecNum, std::int16_t nDetailNum,
                                  std::int16_t lineCount, std::span<const std::int32_t> lines,
                                  double height, const std::u16string& figureFormula);
    // Gives every formula field of the figure a fresh key of its own (a copied figure must not
    // share its texts with the original).
    static bool RenewFormulaKeys(std::int32_t elementNo);

    std::int16_t m_nMode = 0;
    std::int32_t m_nRoomElm = 0;

    // Limits of the formula texts and where their warnings start.
    static constexpr std::size_t RowFormulaLimit = 32767;
    static constexpr std::size_t RowFormulaWarning = 32000;
    static constexpr std::size_t FigureFormulaLimit = 1024;
    static constexpr std::size_t FigureFormulaWarning = 950;

private:
    bool PickRoom(frmCADView*& Form, double X, double Y);
    bool ShowList(frmCADView*& Form, bool bCheckLength);
    bool Finish();
    // Writes formula and value into slot `slot` of the figure by the slot's measure mode.
    void PostToSlot(DocumentControl& doc, std::int32_t elementNo, std::int16_t slot,
                    const std::u16string& formula, double value);
    void DeleteRowFigures(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum);
    // Copies of the row's line and arc figures carrying it as a new row with the item given.
    void CopyRowFigures(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                        std::int16_t itemNo);

    std::unique_ptr<frmCmdGatherViewEx> m_frmGatherView;
    // The view the list was opened from: the list operations are undone through its control.
    frmCADView* m_pView = nullptr;
    std::unique_ptr<IListMeasureMode> m_Mode;
};
