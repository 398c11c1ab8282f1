// The offset takeoff mode: entry, the source and method dialogs, the step dispatch, the
// finishing step that measures and posts, and the end of the mode.
#include "list/ListOffsetMode.h"

#include "list/ListMeasureHistory.h"
#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherConfirm.h"
#include "list/frmCmdGatherViewEx.h"
#include "list/frmCmdOffset.h"

#include "core/mdlCalc.h"
#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonLengthFigure.h"
#include "figures/mdlCommonLookups.h"
#include "framework/FieldNumber.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "master/frmCmdGatherOffset.h"
#include "master/mdlMasterIOClip.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include "automation/CVelmoraCtrl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <exception>
#include <optional>

namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;

bool IsF8(std::int16_t evtId, const std::u16string& str) {
    return evtId == CommandEventId::Text && str.size() == 1 && str[0] == char16_t(119);
}

std::u16string S(const QLineEdit* box) {
    return box->text().toStdU16String();
}

bool NumberIn(const QLineEdit* box, double& value) {
    const FieldNumber::Reading reading = FieldNumber::Read(S(box));
    if (!reading.Ok()) {
        return false;
    }
    value = reading.Value;
    return true;
}

} // namespace

std::vector<std::int32_t> ListOffsetMode::CreatedElements() {
    const auto n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(mdlGlobal::g_nCreatedCount, 0)),
        mdlGlobal::g_lCreatedElms.size());
    return {mdlGlobal::g_lCreatedElms.begin(),
            mdlGlobal::g_lCreatedElms.begin() + static_cast<std::ptrdiff_t>(n)};
}

ListOffsetMode::ListOffsetMode() = default;

ListOffsetMode::~ListOffsetMode() {
    // Cut short (all commands cancelled): the marks, temporary lines and windows go too.
    if (m_bActive) {
        EndSelectStep();
        EndRangeStep();
        EndOfMode();
    }
}

DocumentControl* ListOffsetMode::Doc() const {
    return CurrentDocument();
}

VelmoraAccess* ListOffsetMode::Velmora() const {
    return m_view != nullptr ? &m_view->Velmora() : nullptr;
}

void ListOffsetMode::FocusDrawing() {
    if (m_view != nullptr) {
        m_view->FocusControl();
    }
}

bool ListOffsetMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                                 std::u16string& Str, double& /*Value*/, std::int16_t& /*Button*/,
                                 double& X, double& Y) {
    m_list = &list;
    if (Form != nullptr) {
        m_view = Form;
    } else if (m_view == nullptr) {
        m_view = mdlCmdManager::State().ViewForm;
    }
    bool done = false;
    try {
        done = EvtId == ListModeFirstEvent ? Entry() : LaterEvent(EvtId, Str, X, Y);
    } catch (const std::exception&) {
        // A drawing that no longer answers as it did ends the run; nothing half-built stays.
        EndSelectStep();
        EndRangeStep();
        done = true;
    }
    if (done) {
        EndOfMode();
    }
    return done;
}

// ---- Entry and dialogs ----

bool ListOffsetMode::Entry() {
    m_bActive = true;
    m_nSrcElms.clear();
    m_nBaseElms.clear();
    for (OffsetCandidate& c : m_Candidates) {
        c = {};
    }
    mdlGlobal::ResetCreatedElementList();
    m_nRoomElm = m_list->m_nRoomElm;
    m_nSelCount = 0;
    std::int16_t opMode = 0;
    if (frmCmdGatherViewEx* form = m_list->ListWindow()) {
        m_nSelCount = form->GetSelGatherInfo(m_nRecordNo, opMode, m_cPCodeAry, m_cSCodeAry,
                                             m_nOpModeAry, m_nMasterIndexAry, m_dHeightAry,
                                             m_dFactorAry, m_nElmNoAry, m_nDetailNoAry,
                                             m_cFormula);
    }
    const auto rows = static_cast<std::size_t>(std::max<std::int16_t>(m_nSelCount, 0));
    m_cPCodeAry.resize(rows);
    m_cSCodeAry.resize(rows);
    m_nOpModeAry.resize(rows);
    m_nMasterIndexAry.resize(rows);
    if (VelmoraAccess* vm = Velmora()) {
        vm->Control().SetMarkZOrder(1);
    }
    if (m_nSelCount <= 0) {
        m_nSource = Reference;
        m_nStep = SelectStep;
        return StartStep();
    }
    mdlGeneral::SetPromptText(u"オフセットのモードを選択して下さい。");
    {
        frmCmdGatherOffset dialog;
        dialog.Load();
        dialog.optReference->setChecked(true);
        dialog.ShowModal();
        const bool ok = dialog.pb_Ok();
        m_nSource = static_cast<std::int16_t>(dialog.Source());
        dialog.Unload();
        if (!ok) {
            return true;
        }
    }
    mdlMasterIO::ResetClip();
    switch (m_nSource) {
    case GatherLine:
        m_nStep = GatherLineStep;
        return StartStep();
    case RoomAreaLine:
        CollectRoomOutline();
        return ChooseMethod();
    case Range:
        m_nStep = RangeStep;
        SetTempLayer(OffsetLine::BaseLayerNo, OffsetLine::BaseLayer);
        return StartStep();
    default:
        m_nStep = SelectStep;
        return StartStep();
    }
}

void ListOffsetMode::AddSource(std::int32_t element) {
    m_nSrcElms.push_back(element);
}

void ListOffsetMode::CollectRoomOutline() {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    std::int16_t room = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc->GetLayerNameInfo(u"Room", room, active, visible, selectable)) {
        return;
    }
    const std::int16_t types[] = {LineType, ArcType};
    const std::int16_t layers[] = {room};
    bool hole = false;
    for (std::int32_t e : doc->MaskedElements(types, layers)) {
        // The outer outline only: a hole's loop never chains with it, and with it in the set
        // no chain would form and nothing could be offset.
        if (doc->GetUserAreaInt(e, 0) != m_nRecordNo) {
            continue;
        }
        if (mdlCommon::IsRoomHoleLine(*doc, e)) {
            hole = true;
        } else {
            AddSource(e);
        }
    }
    if (hole) {
        // The estimator is told that the hole is neither offset nor taken off the rows.
        forms::MsgBox(HoleLeftOut, forms::vbOKOnly | forms::vbInformation, u"オフセット");
    }
}

bool ListOffsetMode::ChooseMethod() {
    DocumentControl* doc = Doc();
    if (doc != nullptr && !m_nSrcElms.empty()) {
        OffsetLine::MakeHighLightMarkElm(*doc, m_nSrcElms);
    }
    mdlGeneral::SetPromptText(u"オフセット方法を選択して下さい。");
    forms::SetMousePointer(0);
    frmCmdGatherOffsetMode dialog;
    dialog.Load();
    dialog.optOffsetAll->setChecked(true);
    dialog.SetOffsetAllDistEnabled();
    dialog.ShowModal();
    bool end = !dialog.pb_Ok();
    if (!end && dialog.optOffsetAll->isChecked()) {
        m_nStep = AllStep;
        const FieldNumber::Reading amount = FieldNumber::Read(S(dialog.txtOffsetAllDist));
        m_dAllDist = amount.Ok() ? amount.Value : 0.0;
        SetTempLayer(OffsetLine::SelectLayerNo, OffsetLine::SelectLayer);
    } else if (!end) {
        m_nStep = SelectStep;
    }
    dialog.Unload();
    if (end) {
        return true;
    }
    return StartStep();
}

bool ListOffsetMode::StartStep() {
    FocusDrawing();
    const std::u16string none;
    switch (m_nStep) {
    case SelectStep:
        return SelectEvent(ListModeFirstEvent, none, 0.0, 0.0);
    case AllStep:
        return AllEntry();
    case GatherLineStep:
        if (GatherLineEntry()) {
            return m_nSrcElms.empty() ? true : ChooseMethod();
        }
        if (!m_nSrcElms.empty() && Doc() != nullptr) {
            OffsetLine::MakeHighLightMarkElm(*Doc(), m_nSrcElms);
        }
        return false;
    case RangeStep:
        return RangeEntry();
    default:
        return true;
    }
}

bool ListOffsetMode::LaterEvent(std::int16_t EvtId, const std::u16string& Str, double X,
                                double Y) {
    const bool f8 = IsF8(EvtId, Str);
    const bool fromLines = m_nSource != Reference;
    switch (m_nStep) {
    case SelectStep:
        if (!SelectEvent(EvtId, Str, X, Y)) {
            return false;
        }
        if (f8 && fromLines) {
            // Back to the method: the source lines keep their place, their marks come again.
            if (DocumentControl* doc = Doc()) {
                OffsetLine::UnmarkElm(*doc, m_nSrcElms);
            }
            return ChooseMethod();
        }
        return true;
    case AllStep:
        if (!AllEvent(EvtId, Str, X, Y)) {
            return false;
        }
        if (f8 && fromLines) {
            DeleteCandidates();
            if (DocumentControl* doc = Doc()) {
                doc->ReDraw();
            }
            return ChooseMethod();
        }
        return true;
    case GatherLineStep:
        if (!GatherLineEvent(EvtId, Str, X, Y)) {
            return false;
        }
        return m_nSrcElms.empty() ? true : ChooseMethod();
    case RangeStep:
        if (!RangeEvent(EvtId, Str, X, Y)) {
            return false;
        }
        return m_nBaseElms.empty() ? true : ChooseMethod();
    default:
        return true;
    }
}

// ---- Temporary layers and the end ----

void ListOffsetMode::SetTempLayer(std::int16_t layer, const char16_t* name) {
    if (DocumentControl* doc = Doc()) {
        doc->SetLayerNoInfo(layer, name, false, true, true);
    }
    (layer == OffsetLine::BaseLayerNo ? m_bTempLayer253 : m_bTempLayer254) = true;
}

void ListOffsetMode::ResetTempLayer(std::int16_t layer) {
    if (DocumentControl* doc = Doc()) {
        doc->SetLayerNoInfo(layer, u"", false, false, false);
    }
}

void ListOffsetMode::RestoreSources() {
    if (DocumentControl* doc = Doc()) {
        OffsetLine::UnmarkElm(*doc, m_nSrcElms);
    }
    m_nSrcElms.clear();
}

void ListOffsetMode::DeleteBaseLines() {
    DocumentControl* doc = Doc();
    if (doc != nullptr && !m_nBaseElms.empty()) {
        doc->Delete(m_nBaseElms);
    }
    m_nBaseElms.clear();
}

void ListOffsetMode::DeleteCandidates() {
    DocumentControl* doc = Doc();
    for (OffsetCandidate& c : m_Candidates) {
        if (doc != nullptr && !c.nElms.empty()) {
            doc->Delete(c.nElms);
        }
        c = {};
    }
}

void ListOffsetMode::EndOfMode() {
    if (!m_bActive) {
        return;
    }
    m_bActive = false;
    RestoreSources();
    DeleteBaseLines();
    DeleteCandidates();
    ResetTempLayer(OffsetLine::BaseLayerNo);
    ResetTempLayer(OffsetLine::SelectLayerNo);
    if (DocumentControl* doc = Doc()) {
        doc->ReDraw();
    }
}

void ListOffsetMode::RefuseOffset() {
    forms::MsgBox(CannotOffset, forms::vbOKOnly | forms::vbExclamation, u"エラー");
    FocusDrawing();
}

// ---- Finishing: the offset lines, one figure per row, confirmation and posting ----

void ListOffsetMode::Finish(const OffsetRow& row, std::span<const OffsetLine::SourceLook> looks,
                            bool wholeAmount) {
    DocumentControl* doc = Doc();
    if (doc == nullptr) {
        return;
    }
    // A single line encloses nothing: an area row measured on it would be posted as 0.
    const bool areaRow = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t mode) { return mode == 0; });
    if (m_nSelCount > 0 && areaRow && row.nPNum < 3) {
        forms::MsgBox(NoAreaFromOneLine, forms::vbOKOnly | forms::vbExclamation, u"エラー");
        FocusDrawing();
        return;
    }
    // The mode's own marks and temporary lines go first, outside the posting: an undo of the
    // posting must not bring back candidates and base lines the mode has let go of.
    if (wholeAmount && m_nSelCount > 0) {
        RestoreSources();
        DeleteCandidates();
    }
    if (m_nSelCount > 0) {
        DeleteBaseLines();
    }
    // The offset lines, the rows' figures and their posting are one undo step; a posting not
    // made takes all of it back.
    std::optional<UndoStep> step;
    if (VelmoraAccess* vm = Velmora()) {
        step.emplace(vm->Control());
    }
    mdlGlobal::ResetCreatedElementList();
    // Every segment is drawn or none is measured: a length without a segment beside an area
    // with it would be two answers to one measurement.
    bool built = OffsetLine::MakeOffsetLine(*doc, row, looks, u"");
    // The new offset lines are taken from the created list: the last element of the drawing
    // order is no guide, since marked source lines were brought to the front.
    const std::vector<std::int32_t> lines = CreatedElements();
    const auto lineCount = static_cast<std::int16_t>(lines.size());

    const auto rows = static_cast<std::size_t>(std::max<std::int16_t>(m_nSelCount, 0));
    m_RowResults.assign(rows, {});
    std::vector<std::int16_t> flags(static_cast<std::size_t>(row.nPNum), 0);
    for (std::size_t i = 0; i < flags.size() && i < row.bArc.size(); ++i) {
        flags[i] = row.bArc[i] ? 1 : 0;
    }
    for (std::size_t i = 0; built && i < rows; ++i) {
        OffsetRowResult& result = m_RowResults[i];
        CurrentRoomValues.sPartsCode = m_cPCodeAry[i];
        CurrentRoomValues.sFinishCode = m_cSCodeAry[i];
        CurrentRoomValues.sAutoOperation.clear();
        mdlCommon::GetNextDetailNo(m_nRecordNo, CurrentRoomValues.nDetailNum);
        result.nDetailNo = CurrentRoomValues.nDetailNum;
        const std::int32_t before = mdlGlobal::g_nCreatedCount;
        try {
            if (m_nOpModeAry[i] != 0) {
                mdlCommon::MakeLineAreaFigure(lineCount, lines, m_nRoomElm, m_cPCodeAry[i],
                                              m_cSCodeAry[i], m_nMasterIndexAry[i]);
                result.nKind = 1;
                result.sFormula = CurrentRoomValues.sFormulaLength;
                result.dValue = CurrentRoomValues.dFloorLength;
            } else {
                mdlCommon::MakePolylineAreaFigure(1, row.nPNum, row.dX, row.dY, flags, m_nRoomElm,
                                                  m_cPCodeAry[i], m_cSCodeAry[i],
                                                  m_nMasterIndexAry[i]);
                result.nKind = 0;
                result.sFormula = CurrentRoomValues.sFormulaArea;
                result.dValue = CurrentRoomValues.dFloorArea;
            }
        } catch (const std::exception&) {
            built = false;
        }
        // A row whose figure could not be made would be posted without anything to measure.
        if (mdlGlobal::g_nCreatedCount == before) {
            built = false;
        }
    }
    if (m_nSelCount > 0) {
        doc->ReDraw();
    }
    auto deleteBuild = [&] {
        const std::vector<std::int32_t> created = CreatedElements();
        if (!created.empty()) {
            doc->Delete(created);
        }
        mdlGlobal::ResetCreatedElementList();
    };
    if (m_nSelCount <= 0 && built) {
        // No row to post: the offset lines are all there is, and they stay.
        if (step) {
            step->Commit();
        }
        doc->ReDraw();
        return;
    }
    if (!built) {
        deleteBuild();
        RefuseOffset();
        doc->ReDraw();
        return;
    }

    ListMeasureHistory history;
    std::u16string lengthFormula, areaFormula;
    double lengthValue = 0.0, areaValue = 0.0;
    frmCmdGatherConfirm dialog;
    dialog.SetHistory(history);
    dialog.Load();
    for (const OffsetRowResult& r : m_RowResults) {
        // With the decimals the confirmation shows for its kind, whichever row is the last of
        // its kind.
        const std::u16string pattern = mdlCommon::GetDecimalFormat(
            mdlCommon::GetDecimals(r.nKind == 0 ? DrawingSettingsArea::AreaDecimals
                                                : DrawingSettingsArea::LengthDecimals));
        const std::u16string value =
            pattern.empty() ? runtime::CStr(r.dValue) : runtime::Format(r.dValue, pattern);
        if (r.nKind == 0) {
            dialog.txtAreaValue->setText(forms::QText(value));
            dialog.txtAreaFormula->setText(forms::QText(r.sFormula));
            areaFormula = r.sFormula;
            areaValue = r.dValue;
        } else {
            dialog.txtLengthValue->setText(forms::QText(value));
            dialog.txtLengthFormula->setText(forms::QText(r.sFormula));
            lengthFormula = r.sFormula;
            lengthValue = r.dValue;
        }
    }
    history.Append(CreatedElements(), lengthFormula, lengthValue, areaFormula, areaValue, u"",
                   0.0);
    dialog.cmdContinues->setEnabled(false);
    forms::SetMousePointer(0);
    dialog.ShowModal();
    if (dialog.m_nExitCode == frmCmdGatherConfirm::ExitEnd && CreatedElements().empty()) {
        // 直前の計測を取消 took the offset lines and the figures away: there is nothing left
        // that the typed formulas could be posted to, and the estimator is told so.
        deleteBuild();
        forms::MsgBox(NothingPosted, forms::vbOKOnly | forms::vbExclamation, u"エラー");
    } else if (dialog.m_nExitCode == frmCmdGatherConfirm::ExitEnd) {
        // Length and count rows were measured along the offset lines: their value is in the
        // length boxes (the area boxes stay empty for them).
        bool posted = true;
        std::vector<std::pair<std::u16string, double>> terms;
        for (std::size_t i = 0; i < rows; ++i) {
            const bool length = m_nOpModeAry[i] != 0;
            const QLineEdit* valueBox = length ? dialog.txtLengthValue : dialog.txtAreaValue;
            const QLineEdit* formulaBox = length ? dialog.txtLengthFormula : dialog.txtAreaFormula;
            // The row takes the value of the formula it is given, never the number of the value
            // box beside it, which may be left behind a formula the user changed.
            double value = 0.0;
            if (!NumberIn(valueBox, value) || S(formulaBox).empty() ||
                !mdlCalc::EvalFormula(S(formulaBox), m_nRoomElm, value)) {
                posted = false;
                break;
            }
            terms.emplace_back(S(formulaBox), value);
        }
        if (posted) {
            for (std::size_t i = 0; i < rows; ++i) {
                mdlCommon::SetDetailValue(m_nRecordNo, m_RowResults[i].nDetailNo, terms[i].first,
                                          u"", terms[i].second, true);
            }
            if (step) {
                step->Commit();
            }
        } else {
            deleteBuild();
            forms::MsgBox(u"計算式または数量が正しくないため、拾いを登録しませんでした。",
                          forms::vbOKOnly | forms::vbExclamation, u"エラー");
        }
    } else {
        deleteBuild();
    }
    dialog.Unload();
    doc->ReDraw();
}
