// The fitting openings mode of the takeoff list: the chooser cycle, the labels and the
// deduction from the ticked rows.
#include "list/ListFitsApertureMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonSlots.h"
#include "figures/mdlRoomPlusMinus.h"
#include "fittings/FittingPlacement.h"
#include "fittings/FittingWall.h"
#include "fittings/frmCmdAddFits.h"
#include "framework/CommandId.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"

#include <QPushButton>

#include <algorithm>

namespace {

namespace T = TakeoffSlotLayout;

constexpr char16_t PlacePrompt[] = u"建具を配置する仕上げを選択して下さい。";
// Both refusal texts tell the user that the placed fittings were taken back. Commit only shows
// them; the deleting is done by the Enter branch of Eventaction once Commit has returned false.
constexpr char16_t FormulaRefused[] =
    u"計算式の括弧の数が合わないため、建具を差し引けませんでした。配置した建具は取り消しました。";
constexpr char16_t FittingsOverRow[] =
    u"建具の合計が仕上の数量を超えるため、建具を差し引けませんでした。配置した建具は取り消しました。";

// Drawing settings the mode reads.
constexpr std::int32_t MarkColorPosition = 678;
constexpr std::int32_t FittingTextColorPosition = 684;
constexpr std::int32_t FittingTextFontPosition = 612;
constexpr std::int16_t MarkWidth = 3;

// Key presses arrive as one-character strings, so an empty or longer text never matches a key.
bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

// The value written with the decimals and read back, as the rows keep it.
double RoundToDecimals(double value, std::int16_t decimals) {
    const std::u16string pattern = mdlCommon::GetDecimalFormat(decimals);
    // Without a pattern there is nothing to round by, and the value goes back unchanged.
    if (pattern.empty()) {
        return value;
    }
    // Rounding goes through the written text, so the number equals what the pattern shows: with
    // two decimals 12.3456 becomes 12.35. If the text cannot be read back, the unrounded value is
    // kept.
    const auto back = runtime::CDbl(runtime::Format(value, pattern));
    return back ? back.Value() : value;
}

} // namespace

ListFitsApertureMode::~ListFitsApertureMode() {
    // Cut short (all commands cancelled): the cycle in progress leaves nothing behind.
    if (m_started) {
        // The placed labels are deleted here because End only removes the marking and the
        // template. A mode that ended normally has m_started cleared and skips this block.
        StopDrag();
        DeletePlaced();
        End();
    }
}

double ListFitsApertureMode::GetFitsOpeningArea(std::int32_t roomElementNo, double w, double h,
                                                double c, double d, const std::u16string& shape,
                                                std::int16_t skirtingFlag) {
    double k = 0.0;
    // k is the room's skirting height in metres. Without a room element or a document it stays 0,
    // and every skirting formula below then gives the same area as its plain counterpart.
    if (roomElementNo > 0) {
        if (DocumentControl* doc = CurrentDocument()) {
            k = doc->ReadElementArea(roomElementNo)
                    .GetDouble(RoomRecordLayout::dWoodHeight.Position) /
                1000.0;
        }
    }
    w /= 1000.0;
    h /= 1000.0;
    c /= 1000.0;
    d /= 1000.0;
    const bool skirting = skirtingFlag != 0;
    // Blanks around the code are dropped before comparing, so a code of blanks alone counts as the
    // plain rectangle, like "0".
    const std::u16string code = runtime::Trim(shape);
    auto is = [&](std::initializer_list<const char16_t*> codes) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](const char16_t* s) { return code == s; });
    };
    if (is({u"", u"0"})) {
        return skirting ? w * (h - k) : w * h;
    }
    // The notch reaches the floor here, so with skirting it is shortened by k too; otherwise the
    // strip already taken off the full width would be deducted twice. With w 900, h 2000, c 300, d
    // 500 the area is 1.8 - 0.15 = 1.65; with k 0.1 it is 1.71 - 0.12 = 1.59.
    if (is({u"1", u"4", u"5"})) {
        return skirting ? w * (h - k) - c * (d - k) : w * h - c * d;
    }
    // The notch stays clear of the skirting strip, so only the rectangle loses k and c * d comes
    // off whole.
    if (is({u"2", u"3", u"6", u"7", u"8"})) {
        return skirting ? w * (h - k) - c * d : w * h - c * d;
    }
    // A full-width part above height d stands on a part c wide, and only that lower part loses k.
    // With w 900, h 2000, c 600, d 800 the area is 1.08 + 0.48 = 1.56; with k 0.1 it is 1.08 +
    // 0.42 = 1.5.
    if (is({u"9"})) {
        return skirting ? w * (h - d) + c * (d - k) : w * (h - d) + c * d;
    }
    // Only the part of width w - c runs down to the floor and loses k; the piece c by d is added
    // whole.
    if (is({u"10", u"12"})) {
        return skirting ? (w - c) * (h - k) + c * d : (w - c) * h + c * d;
    }
    // The reverse of code 9: the full-width part loses k, and the piece c by d is added whole.
    if (is({u"11"})) {
        return skirting ? w * (h - d - k) + c * d : w * (h - d) + c * d;
    }
    if (is({u"13"})) {
        return w * w * 3.14;
    }
    return 0.0;
}

bool ListFitsApertureMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form,
                                       std::int16_t& EvtId, std::u16string& Str, double& /*Value*/,
                                       std::int16_t& /*Button*/, double& X, double& Y) {
    m_list = &list;
    // The view of the latest event that brought one is kept; the command manager's view is the
    // fallback only while none is known.
    if (Form != nullptr) {
        m_view = Form;
    } else if (m_view == nullptr) {
        m_view = mdlCmdManager::State().ViewForm;
    }
    // The result is true when the mode is over and false while it waits for more events, so the
    // results of StartCycle and End are passed straight on.
    if (EvtId == ListModeFirstEvent) {
        return StartCycle();
    }
    if (EvtId == CommandEventId::Point) {
        if (m_dragging) {
            Click(X, Y);
        }
        return false;
    }
    if (EvtId == CommandEventId::Cancel) {
        // The labels must go before End, which does not touch them and would leave undeducted
        // fittings on the drawing.
        StopDrag();
        DeletePlaced();
        return End();
    }
    if (EvtId != CommandEventId::Text) {
        return false;
    }
    // Enter closes the cycle. A successful Commit empties the label list, so the labels stay on
    // the drawing; a refused one leaves the list filled for DeletePlaced. Without labels the rows
    // are not touched and the chooser simply opens again.
    if (IsKey(Str, char16_t(13))) {
        StopDrag();
        if (!m_placedLabels.empty() && !Commit()) {
            DeletePlaced();
        }
        // The marking and the template have to go before StartCycle, which resets m_templateLabel
        // and m_marked without touching the figures; they would otherwise stay on the drawing with
        // nothing left to find them by.
        Unmark();
        DeleteTemplate();
        return StartCycle();
    }
    // This key takes back the last label placed, one per press; with no label left it ends the
    // mode. Label and fitting number are removed together because the two lists run in parallel.
    if (IsKey(Str, char16_t(119))) {
        if (!m_placedLabels.empty()) {
            if (DocumentControl* doc = CurrentDocument()) {
                const std::int32_t last[] = {m_placedLabels.back()};
                doc->Delete(last);
                doc->ReDraw();
            }
            m_placedLabels.pop_back();
            m_placedFitNos.pop_back();
            return false;
        }
        StopDrag();
        return End();
    }
    return false;
}

bool ListFitsApertureMode::StartCycle() {
    // Set before anything is created, so that the destructor cleans up a cycle cut short at any
    // later step.
    m_started = true;
    if (m_view != nullptr) {
        m_view->FocusControl();
    }
    mdlGlobal::g_nCreatedCount = 0;
    m_templateLabel = 0;
    m_placedLabels.clear();
    m_placedFitNos.clear();
    m_dragging = false;

    frmCmdGatherViewEx* form = m_list != nullptr ? m_list->ListWindow() : nullptr;
    std::int16_t rows = 0;
    if (form != nullptr) {
        std::int16_t opMode = 0;
        std::vector<std::int16_t> kinds, items;
        std::vector<double> heights, factors;
        std::vector<std::u16string> formulas;
        // The ticked rows are read anew for each cycle. The kinds, items, heights, factors and
        // formulas are only filled by the call and not used here; Commit reads each formula again
        // when it needs it.
        rows = form->GetSelGatherInfo(m_nRecordNo, opMode, m_cPCodeAry, m_cSCodeAry, kinds, items,
                                      heights, factors, m_nElmNoAry, m_nDetailNoAry, formulas);
    }
    if (rows < 1) {
        // The list hands over only with ticked rows; without any there is nothing to deduct
        // from, and a mode waiting for nothing could not be left.
        return End();
    }
    const auto n = static_cast<std::size_t>(rows);
    // The four lists are brought to the row count because Commit reads them with one common index.
    m_cPCodeAry.resize(n);
    m_cSCodeAry.resize(n);
    m_nElmNoAry.resize(n);
    m_nDetailNoAry.resize(n);

    frmCmdAddFits chooser;
    chooser.Load();
    // Cancelling the chooser ends the whole mode, not just one choice, and the button's text says
    // so.
    chooser.cmdCancel->setText(forms::QText(u"終了"));
    chooser.ShowModal();
    m_gcMark = chooser.gcMark;
    m_gdW = chooser.gdW;
    m_gdH = chooser.gdH;
    m_gdC = chooser.gdC;
    m_gdD = chooser.gdD;
    m_gnHaba = chooser.gnHaba;
    m_gcType = chooser.gcType;
    m_gnFitCount = chooser.gnFitCount;
    chooser.Unload();
    // An empty mark means no fitting was chosen. It must not go further, since Commit would append
    // a bare "-" to the formulas.
    if (m_gcMark.empty()) {
        return End();
    }

    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_view == nullptr) {
        return End();
    }
    CVelmoraCtrl& control = m_view->VelmoraControl();
    doc->ClearSelect();
    mdlGeneral::SetPromptText(PlacePrompt);

    // The figures of the ticked rows are marked while the labels are placed.
    m_marked.clear();
    // A figure can serve several rows, one per slot, so it is marked when any slot of this record
    // holds a ticked detail number; 0 is an empty slot. The search stops at the first hit, which
    // keeps each figure in m_marked once.
    for (const std::int32_t e : doc->DrawElements()) {
        if (doc->GetUserAreaInt(e, 0) != m_nRecordNo) {
            continue;
        }
        bool hit = false;
        for (std::int32_t slot = 0; slot < T::SlotCount && !hit; ++slot) {
            const std::int16_t detail =
                doc->GetUserAreaInt(e, T::nDetailNum.Position + slot * T::SlotStride);
            hit = detail != 0 && std::find(m_nDetailNoAry.begin(), m_nDetailNoAry.end(), detail) !=
                                     m_nDetailNoAry.end();
        }
        if (hit) {
            m_marked.push_back(e);
        }
    }
    const UserAreaBytes settings = doc->ReadDrawingArea();
    const std::int16_t markColor = settings.GetInt(MarkColorPosition);
    for (const std::int32_t e : m_marked) {
        doc->DispElement(e, markColor, -1, MarkWidth);
        mdlCommon::SetZOrderUnlessRoom(e, 1);
    }

    // The pushed attributes are put back by PopAttr below, so no return may be added between the
    // two.
    mdlRoomPlusMinus::PushAttrAndSetLayer(u"Fits");
    control.SetTextFrameType(0);
    control.SetTextAngle(0.0);
    control.SetTextPosition(0);
    control.SetTextColor(settings.GetInt(FittingTextColorPosition));
    control.SetTextFont(forms::QText(settings.GetStr(FittingTextFontPosition)));
    m_templateLabel = mdlCommon::AddFittingMarkText(control, *doc, m_gcMark, 0.0, m_labelPoint);
    if (m_templateLabel > 0) {
        // The template follows the cursor from m_labelPoint, the same base point from which Click
        // copies it. If no template could be made, m_dragging stays false and clicks are ignored.
        control.SetDrag(1, &m_templateLabel, m_labelPoint[0], m_labelPoint[1], 0.0, 1.0,
                        automation::False);
        m_dragging = true;
    }
    doc->PopAttr();
    doc->ReDraw();
    return false;
}

void ListFitsApertureMode::Click(double x, double y) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_view == nullptr || m_templateLabel <= 0) {
        return;
    }
    CVelmoraCtrl& control = m_view->VelmoraControl();
    std::int16_t detail = 0;
    mdlCommon::GetNextDetailNo(m_nRecordNo, detail);
    // The click places a copy moved from the base point to x, y; the template itself remains for
    // the next click.
    if (control.EditCopy(1, &m_templateLabel, m_labelPoint[0], m_labelPoint[1], 0.0, 1.0,
                         automation::False, x, y) == automation::False) {
        return;
    }
    // The copy's element number is only available from this call, and the record cannot be written
    // without it.
    std::int32_t group = 0;
    std::int32_t label = 0;
    control.GetUpdatedElmNo(1, &group, &label);
    if (label <= 0) {
        return;
    }
    const std::int16_t fitNo = mdlCommon::GetNextFittingNo();
    // No room is given, so nothing is taken off for skirting whatever the flag: a plain 900 by
    // 2000 fitting gives 1.8.
    m_dOpeningArea = GetFitsOpeningArea(0, m_gdW, m_gdH, m_gdC, m_gdD, m_gcType, m_gnHaba);
    FittingRecord record;
    record.nFitsNo = fitNo;
    record.dOpeningArea = m_dOpeningArea;
    record.sMark = m_gcMark;
    record.nCount = m_gnFitCount;
    record.nWallRecNum = m_nRecordNo;
    record.nWallDetailNum = detail;
    const std::int32_t one[] = {label};
    if (!WriteFittingRecord(*doc, one, record)) {
        // A label without its record would be a fitting no deletion can find.
        doc->Delete(one);
        return;
    }
    // Only labels with a written record enter the lists, so the terms and fitting numbers in
    // Commit match real fittings.
    m_placedLabels.push_back(label);
    m_placedFitNos.push_back(fitNo);
}

// Works in two passes: all new formulas and quantities are first computed and checked in
// `changes`, and only then is any row written. A return of false therefore leaves every row as it
// was, with the labels still listed for the caller to delete.
bool ListFitsApertureMode::Commit() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return false;
    }
    // One term per label, so that each fitting's own term can be taken out again.
    std::u16string terms;
    for (std::size_t i = 0; i < m_placedLabels.size(); ++i) {
        terms += u"-" + m_gcMark;
    }
    struct RowChange {
        std::u16string formula;
        std::u16string layer;
        double value = 0.0;
    };
    // One entry per ticked row, in the order of m_nDetailNoAry. The layer is read only to be
    // handed back unchanged when the row is written.
    std::vector<RowChange> changes(m_nDetailNoAry.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
        RowChange& c = changes[i];
        mdlCommon::GetDetailValue(m_nRecordNo, m_nDetailNoAry[i], c.formula, c.layer, c.value);
        c.formula += terms;
        double value = 0.0;
        if (!mdlCalc::EvalFormula(c.formula, m_nElmNoAry[i], value)) {
            // Storing the new formula with the old quantity would leave a row whose number no
            // longer follows its formula: nothing is written.
            forms::MsgBox(FormulaRefused, forms::vbOKOnly | forms::vbExclamation, u"エラー");
            return false;
        }
        // Measure code 1 takes the decimals set for lengths, any other code those for areas.
        const bool length = mdlCommon::GetFinishMeasureCode(m_cPCodeAry[i], m_cSCodeAry[i]) == 1;
        const UserAreaBytes settings = doc->ReadDrawingArea();
        const std::int16_t decimals =
            settings.GetInt(length ? DrawingSettingsArea::LengthDecimals.Position
                                   : DrawingSettingsArea::AreaDecimals.Position);
        // Rounded before the check below, so the quantity checked is the very one stored.
        c.value = RoundToDecimals(value, decimals);
    }
    // The labels stand anywhere on the drawing: of the placement check only the rows remain,
    // none of which the fittings may take below zero.
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Fitting;
    placement.Unplaced = true;
    for (const RowChange& c : changes) {
        placement.RowsAfter.push_back(c.value);
    }
    if (mdlCommon::CheckPlacement(*doc, placement).Fault != mdlCommon::PlacementFault::None) {
        // Fittings larger together than the row would leave it a negative quantity.
        forms::MsgBox(FittingsOverRow, forms::vbOKOnly | forms::vbExclamation, u"エラー");
        return false;
    }
    // Each number is followed by a blank, so lists can be joined directly: an existing "3 " with
    // new fittings 7 and 8 becomes "3 7 8 ".
    std::u16string numbers;
    for (const std::int16_t no : m_placedFitNos) {
        numbers += runtime::CStr(static_cast<int>(no)) + u" ";
    }
    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::vector<std::int16_t> slotList;
        std::vector<std::int32_t> elements;
        // The formula belongs to the row, but the deduction list is kept in each figure's slot, so
        // the numbers are added to every figure found for the row. slotList and elements are read
        // as pairs; a row without figures still gets its new formula.
        const std::int32_t found = mdlGatherCommon::CollectDetailFigureSlots(
            m_nRecordNo, m_nDetailNoAry[i], slotList, elements);
        for (std::int32_t k = 0; k < found; ++k) {
            const auto j = static_cast<std::size_t>(k);
            std::u16string list;
            mdlCommon::GetDeductionList(*doc, elements[j], list, slotList[j]);
            mdlCommon::SetDeductionList(*doc, elements[j], list + numbers, slotList[j]);
        }
        mdlCommon::SetDetailValue(m_nRecordNo, m_nDetailNoAry[i], changes[i].formula,
                                  changes[i].layer, changes[i].value, false);
    }
    // From here on the labels are permanent: with the lists empty, neither DeletePlaced nor the
    // destructor can reach them.
    m_placedLabels.clear();
    m_placedFitNos.clear();
    doc->ReDraw();
    return true;
}

void ListFitsApertureMode::DeletePlaced() {
    DocumentControl* doc = CurrentDocument();
    std::vector<std::int32_t> labels;
    for (const std::int32_t e : m_placedLabels) {
        if (e > 0) {
            labels.push_back(e);
        }
    }
    if (doc != nullptr && !labels.empty()) {
        doc->Delete(labels);
        doc->ReDraw();
    }
    // The lists are emptied even without a document, so no stale element number survives into a
    // later cycle.
    m_placedLabels.clear();
    m_placedFitNos.clear();
}

void ListFitsApertureMode::StopDrag() {
    // The flag makes repeated calls harmless; the Enter and Cancel branches stop the drag and End
    // does so again.
    if (m_dragging && m_view != nullptr) {
        m_view->VelmoraControl().ResetDrag();
    }
    m_dragging = false;
}

void ListFitsApertureMode::Unmark() {
    if (DocumentControl* doc = CurrentDocument()) {
        for (const std::int32_t e : m_marked) {
            // Passing -1 for all three display values withdraws the colour and width set in
            // StartCycle.
            doc->DispElement(e, -1, -1, -1);
        }
        if (!m_marked.empty()) {
            doc->ReDraw();
        }
    }
    m_marked.clear();
}

// Callers stop the drag first, so the label is no longer attached to the cursor when it is
// deleted. The number is reset to 0, which makes a second call do nothing.
void ListFitsApertureMode::DeleteTemplate() {
    if (m_templateLabel > 0) {
        if (DocumentControl* doc = CurrentDocument()) {
            const std::int32_t one[] = {m_templateLabel};
            doc->Delete(one);
            doc->ReDraw();
        }
    }
    m_templateLabel = 0;
}

// Returns true so that callers can leave the mode with `return End()`. Placed labels are not
// handled here; a caller that may still have some deletes them first.
bool ListFitsApertureMode::End() {
    StopDrag();
    Unmark();
    DeleteTemplate();
    m_started = false;
    return true;
}
