// The takeoff measurement command: room pick, finish choice, measuring, confirmation.
#include "measure/clsCmdGatherMsr.h"
#include "figures/mdlCommonRoomPick.h"

#include "measure/MeasureHistory.h"
#include "measure/TakeoffToolWindow.h"
#include "measure/frmCmdGather_3.h"
#include "measure/mdlCommonInputSteps.h"
#include "measure/mdlCommonInputStepsShared.h"
#include "measure/mdlTakeoffFormula.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchPlace.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonRowLabels.h"
#include "figures/mdlErrorMssage.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "platform/forms/qt/Form.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Gives null while no view form is current, so each caller here tests the result before using it
// and looks it up again instead of keeping it between events.
VelmoraAccess* ViewControl() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Velmora() : nullptr;
}

void Prompt(const std::u16string& text) {
    mdlGeneral::SetPromptText(text);
}

std::u16string U(const QString& text) {
    return text.toStdU16String();
}
constexpr char16_t PromptRoom[] = u"拾い計測をする部屋を選択して下さい。";
constexpr char16_t PromptArea[] = u"矩形・点列を選択して、部屋の領域を選択して下さい。";
// OnLength compares the prompt line with this text, so it has to match the displayed prompt
// character for character, wide blanks included; a change on one side alone would stop the switch
// to the reference-line prompt.
constexpr char16_t PromptLengthStart[] =
    u"部屋の線を指定して下さい、長さ拾いを実行します。　　ENTERで計測終了";

} // namespace

clsCmdGatherMsr::clsCmdGatherMsr() {
    // 1 is the value Confirm tests for when lines are measured by reference: while it stands, the
    // running length formula is not merged with the new one.
    mdlGlobal::g_nInputElmNext = 1;
    ClearMeasureResult();
    mdlCommon::ClearRaisedElements();
    Prompt(PromptRoom);
}

// The tool window is reached through static calls and not owned by a member, so m_toolWindowShown
// decides whether this command has one to close.
clsCmdGatherMsr::~clsCmdGatherMsr() {
    if (m_confirm) {
        m_confirm->Unload();
    }
    if (m_msr) {
        m_msr->Unload();
    }
    if (m_toolWindowShown) {
        TakeoffToolWindow::Unload();
    }
}

// An empty sRunFormula is the sign that no total is being carried on: OnArea and OnLength then
// pass their event number unchanged, and Confirm shows the new formula without a prefix.
void clsCmdGatherMsr::ClearMeasureResult() {
    sRunFormula.clear();
    dRunValue = 0.0;
}

// Only the combo index and the row are forgotten; bWood and dHeight keep their last values and are
// handed to the next finish choice.
void clsCmdGatherMsr::ResetBackData() {
    BackData.nCmbIdx = -1;
    BackData.nSpRow = -1;
}

std::u16string clsCmdGatherMsr::MergeLengthFormula(const std::u16string& sPrev,
                                                   const std::u16string& sNew) {
    return mdlTakeoffFormula::MergeLengthFormula(sPrev, sNew);
}

bool clsCmdGatherMsr::Execute(frmCADView*& Form) {
    (void)Form;
    ResetBackData();
    MeasureHistory::Clear();
    return false;
}

// Starts with the room already known, so the pick phase is skipped. roomElm is used as it is,
// without the RoomRecordElement step of OnRoomPick, so it must be the element that holds the room
// record. m_roomTakeoff then keeps Confirm from opening and filling the measure history and lets a
// count continue as a further row.
bool clsCmdGatherMsr::StartOnRoom(std::int32_t roomElm) {
    ResetBackData();
    MeasureHistory::Clear();
    m_roomTakeoff = true;
    lngRoomElm = roomElm;
    nRecordNo = mdlCommon::GetRoomRecordNoSafe(roomElm);
    mdlCommon::GetNextDetailNo(nRecordNo, CurrentRoomValues.nDetailNum);
    return FinishChoice();
}

// Routes the event by nPhase: room pick, measuring, or waiting for the confirmation's label. A
// true result ends the command and clears the input mode; false keeps it waiting for the next
// event in whatever phase the handler left.
bool clsCmdGatherMsr::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                  double& Value, std::int16_t& Button, double& X, double& Y) {
    (void)Form;
    (void)Value;
    (void)Button;
    // F11 brings back the input-method window the user closed while a range is measured.
    if (EvtId == CommandEventId::Text && Str == u"z" && nPhase == PhaseMeasuring &&
        m_toolWindowShown) {
        TakeoffToolWindow::ShowAgain();
        return false;
    }
    bool finished = false;
    switch (nPhase) {
    case PhaseRoom:
        finished = OnRoomPick(EvtId, X, Y);
        break;
    case PhaseMeasuring:
        finished = OnMeasuring(EvtId, Str, X, Y);
        break;
    case PhaseLabel:
        // Only the confirmation's own call after its label resumes the command.
        if (m_confirm && m_confirm->pb_nEventID != 0) {
            // The phase goes back to measuring before the answer is handled, because the continue
            // branch of AfterConfirm returns false without setting a phase. Left at PhaseLabel,
            // the next clicks would never reach OnMeasuring.
            nPhase = PhaseMeasuring;
            finished = AfterConfirm();
        }
        break;
    default:
        break;
    }
    if (finished) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    }
    return finished;
}

// Event 1 picks a room and event 5 ends the command; other events are ignored. Without a view or
// document nothing can be picked, but event 5 still gets the user out.
bool clsCmdGatherMsr::OnRoomPick(std::int16_t evtId, double x, double y) {
    VelmoraAccess* vm = ViewControl();
    DocumentControl* doc = CurrentDocument();
    if (vm == nullptr || doc == nullptr) {
        return evtId == 5;
    }
    if (evtId == 5) {
        vm->ResetRubber();
        vm->ClearSelect();
        MeasureHistory::Clear();
        return true;
    }
    if (evtId != 1) {
        return false;
    }
    lngRoomElm = mdlCommon::PickRoom(*doc, u"拾う部屋を選択してください", x, y);
    // No room was hit: the phase is unchanged, so the next click simply tries again.
    if (lngRoomElm == -1) {
        vm->ClearSelect();
        return false;
    }
    // A line of a hole holds no room record of its own: the room is taken by its name text.
    lngRoomElm = mdlCommon::RoomRecordElement(lngRoomElm);
    nRecordNo = mdlCommon::GetRoomRecordNoSafe(lngRoomElm);
    // The detail number is fixed before the dialog opens, since WriteRow later stores the result
    // under this record and detail number.
    mdlCommon::GetNextDetailNo(nRecordNo, CurrentRoomValues.nDetailNum);
    return FinishChoice();
}

// Shows the finish dialog and branches on its answer. Cancel, or a count without its mark part,
// returns true and ends the command; the whole-room area goes straight to the confirmation; the
// other choices set PhaseMeasuring and return false. AfterConfirm and the measuring steps call it
// again for each new choice.
bool clsCmdGatherMsr::FinishChoice() {
    VelmoraAccess* vm = ViewControl();
    DocumentControl* doc = CurrentDocument();
    Prompt(u"拾い設定後、計測方法を選択し、OKボタンを押してください。 ｷｬﾝｾﾙ・・・終了");
    if (!m_msr) {
        m_msr = std::make_unique<frmCmdGatherMsr>();
    }
    // The form object is reused, so it is unloaded and loaded afresh each time; what should
    // survive from the previous choice travels through BackData.
    m_msr->Unload();
    m_msr->Load();
    m_msr->SetGatherData(lngRoomElm, BackData.nCmbIdx, BackData.nSpRow, BackData.bWood,
                         BackData.dHeight);
    m_msr->ShowModal();
    // Read back before pb_Ok is looked at, so a cancelled dialog updates BackData too.
    m_msr->GetPBackData(BackData.nCmbIdx, BackData.nSpRow, BackData.bWood, BackData.dHeight);
    if (vm != nullptr) {
        vm->ClearSelect();
        // Notes the last live element before anything is measured, 0 in an empty drawing. Confirm
        // hands it to its dialog as pv_nLastElmNo, so it has to be taken before the first new
        // figure is drawn.
        const std::vector<std::int32_t> live = vm->LiveElementNumbers();
        lngLastElmNo = live.empty() ? 0 : live.back();
    }
    if (!m_msr->pb_Ok) {
        MeasureHistory::Clear();
        return MeasuringStart(true);
    }
    nMeasureMode = m_msr->pb_optMode;
    switch (nMeasureMode) {
    case 0:
        // Range input sets the phase and bRangeMode itself and does not go through MeasuringStart,
        // so the area prompt set here stays on the prompt line.
        if (m_msr->optRange->isChecked()) {
            Prompt(PromptArea);
            nPhase = PhaseMeasuring;
            bRangeMode = true;
            TakeoffToolWindow::Show();
            m_toolWindowShown = true;
            return false;
        }
        // The whole room needs no drawing, so measuring is skipped. Event 1 at 0, 0 stands in for
        // a click and is kept for TakeoffWholeRoomArea, which runs only after the user has
        // confirmed.
        return Confirm(true, 1, 0.0, 0.0);
    case 2:
        // A count needs its mark part: without it no click could place a mark, and the count
        // would go on to a confirmation and a label of nothing. It is refused here, before
        // anything more is asked for, and the choice ends as its Cancel does.
        if (doc == nullptr ||
            !mdlCommon::LocationMarkPartAvailable(*doc, mdlCommon::GetLocationMarkPartName())) {
            mdlCommon::ShowMissingMarkPart(mdlCommon::GetLocationMarkPartName());
            MeasureHistory::Clear();
            return MeasuringStart(true);
        }
        if (vm != nullptr) {
            // The mark part hangs on the cursor at the drawing's own scale, read from the drawing
            // settings area.
            const double scale =
                doc->ReadDrawingArea().GetDouble(DrawingSettingsArea::Scale.Position);
            vm->Control().SetPartDrag(forms::QText(mdlCommon::GetLocationMarkPartName()), 0, 0.0, scale,
                                      automation::False);
        }
        // Confirm takes this counter as the quantity, so it must start from 0 or marks of an
        // earlier count would be added in.
        mdlGlobal::g_nMarkCount = 0;
        return MeasuringStart(false);
    default:
        return MeasuringStart(false);
    }
}

// Prepares the view for measuring and passes result through untouched, so a caller can end the
// command with true or go on with false in one statement.
bool clsCmdGatherMsr::MeasuringStart(bool result) {
    bRangeMode = m_msr && m_msr->optRange->isChecked();
    if (VelmoraAccess* vm = ViewControl()) {
        vm->ClearSelect();
        // GetMeasurePrompt receives the phase as an argument, and it is asked here for the
        // room-phase text; the real phase is set again straight afterwards.
        nPhase = PhaseRoom;
        Prompt(mdlErrorMssage::GetMeasurePrompt(nMeasureMode, nPhase));
        nPhase = PhaseMeasuring;
        vm->ReDraw();
    }
    // Set once more outside the block so that the phase is right even when there is no view.
    nPhase = PhaseMeasuring;
    return result;
}

// Ends the command from the measuring phase by putting back the rubber band, selection, element
// order, area input and dragged part. It returns true in every case, and the steps that need a
// view or document are skipped when there is none.
bool clsCmdGatherMsr::OnCancelMeasuring() {
    VelmoraAccess* vm = ViewControl();
    DocumentControl* doc = CurrentDocument();
    if (nMeasureMode == 2) {
        // Marks of a count never confirmed would carry no count: they go with the cancel.
        mdlCommon::AbandonCountMarks();
    }
    if (vm != nullptr) {
        vm->ResetRubber();
        vm->ClearSelect();
    }
    if (doc != nullptr) {
        mdlCommon::RestoreElementOrder(*doc, false);
    }
    mdlGlobal::ResetAreaInput();
    if (vm != nullptr) {
        vm->ReDraw();
        vm->ResetDrag();
    }
    if (m_toolWindowShown) {
        TakeoffToolWindow::Unload();
        m_toolWindowShown = false;
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    MeasureHistory::Clear();
    return true;
}

bool clsCmdGatherMsr::OnMeasuring(std::int16_t& evtId, std::u16string& str, double x, double y) {
    // Event 5 is caught before the mode is looked at, so the area, length and count input steps
    // are never called with it from here.
    if (evtId == 5) {
        return OnCancelMeasuring();
    }
    switch (nMeasureMode) {
    case 0:
        return OnArea(evtId, str, x, y);
    case 1:
        return OnLength(evtId, str, x, y);
    case 2: {
        std::int32_t last = 0;
        const std::int16_t r = mdlCommon::InputCountMarks(evtId, x, y, lngRoomElm, str, last);
        // Any result other than 0 takes the count to its confirmation; there is no way back to the
        // finish choice as in OnArea and OnLength.
        return r != 0 ? Confirm(false, evtId, x, y) : false;
    }
    default:
        return false;
    }
}

// Feeds one event to the area input and acts on its result: -1 goes back to the finish choice, 1
// goes to the confirmation, and anything else waits for more input.
bool clsCmdGatherMsr::OnArea(std::int16_t& evtId, std::u16string& str, double x, double y) {
    if (!sRunFormula.empty()) {
        // A negative event number tells the input step that a total is being carried on: event 1
        // arrives as -1. evtId is a reference, so Confirm also stores the changed number.
        evtId = static_cast<std::int16_t>(-evtId);
    }
    std::int32_t last = 0;
    const std::int16_t r = mdlCommon::InputAreaByRectOrPoints(
        evtId, x, y, lngRoomElm, str, nAreaStep, last, m_msr ? m_msr->pb_sPotionCode : u"",
        TakeoffToolWindow::OptCode());
    if (r == -1) {
        // The tool window belongs to range input only; FinishChoice shows it again if the user
        // chooses a range once more.
        if (m_toolWindowShown) {
            TakeoffToolWindow::Unload();
            m_toolWindowShown = false;
        }
        m_msr->Unload();
        return FinishChoice();
    }
    if (r == 1) {
        return Confirm(false, evtId, x, y);
    }
    return false;
}

// Same result codes and negated event as OnArea. bRangeMode decides whether the length comes from
// points entered by the user or from reference lines picked in the drawing.
bool clsCmdGatherMsr::OnLength(std::int16_t& evtId, std::u16string& str, double x, double y) {
    if (!sRunFormula.empty()) {
        evtId = static_cast<std::int16_t>(-evtId);
    }
    const std::u16string part = m_msr ? m_msr->pb_sPotionCode : u"";
    const std::u16string finish = m_msr ? m_msr->pb_sFnishCode : u"";
    std::int16_t r = 0;
    if (bRangeMode) {
        Prompt(u"範囲を指定する線を入力して下さい。Enterで終了します。");
        r = mdlCommon::InputLengthByPoints(evtId, x, y, str, lngRoomElm, part, finish, sRunFormula);
    } else {
        // Replaces the prompt only while the starting text is still shown; after that the
        // comparison fails and prompts set by later steps are left alone.
        if (mdlGeneral::PromptLine() == PromptLengthStart) {
            Prompt(u"参照する線を入力して下さい。Enterで終了します。");
        }
        r = mdlCommon::InputLengthByRefLines(evtId, x, y, str, lngRoomElm, part, finish,
                                             sRunFormula);
    }
    if (r == -1) {
        m_msr->Unload();
        return FinishChoice();
    }
    if (r == 1) {
        return Confirm(false, evtId, x, y);
    }
    return false;
}

// Works out quantity and formula, shows them in the confirmation dialog and hands over to
// AfterConfirm. If the dialog closes with pb_nEventID still 0, its label is yet to be placed: the
// method returns false in PhaseLabel, and the Done callback resumes the command later.
bool clsCmdGatherMsr::Confirm(bool wholeRoom, std::int16_t evtId, double x, double y) {
    // The arguments are stored because AfterConfirm may run in a later event, when they are gone.
    m_wholeRoom = wholeRoom;
    m_confirmEvt = evtId;
    m_confirmX = x;
    m_confirmY = y;
    if (!m_roomTakeoff) {
        MeasureHistory::Open();
    }
    Prompt(wholeRoom
               ? u"拾い設定を継続する場合は「次の仕上」、入力を取り消す場合「ｷｬﾝｾﾙ」、"
                 u"終了する場合は「終了」ﾎﾞﾀﾝを押してください。"
               : u"同じ拾いを実行「連続拾い」、拾い設定継続「次の仕上」、取り消す場合「ｷｬﾝｾﾙ」");
    if (!m_confirm) {
        m_confirm = std::make_unique<frmCmdGather_3>();
    }
    frmCmdGather_3& dialog = *m_confirm;
    dialog.Unload();
    dialog.Load();
    dialog.txtStair->setText(m_msr->txtStair->text());
    dialog.txtRoomNo->setText(m_msr->txtRoomNo->text());
    dialog.txtRoomName->setText(m_msr->txtRoomName->text());
    dialog.pb_sPotionCode = m_msr->pb_sPotionCode;
    dialog.pb_sFnishCode = m_msr->pb_sFnishCode;
    dialog.lblPotion->setText(m_msr->cmbPortion->currentText());
    dialog.pv_nMeasureMode = nMeasureMode;
    dialog.pv_nLastElmNo = lngLastElmNo;

    DocumentControl* doc = CurrentDocument();
    std::u16string value;
    std::u16string formula;
    if (wholeRoom) {
        value = runtime::CStr(m_msr->pb_dFloorArea);
        formula = m_msr->pb_sFloorCul;
    } else if (nMeasureMode == 0) {
        // Only the carried total is rounded here, then the new area is added. With 12 carried from
        // 3*4 and a new 2*5 of 10, the dialog shows 22 and the formula 3*4+2*5.
        const double run =
            doc != nullptr
                ? mdlCommon::inputsteps::Rounded(*doc, dRunValue, DrawingSettingsArea::AreaDecimals)
                : dRunValue;
        value = runtime::CStr(run + CurrentRoomValues.dFloorArea);
        formula = sRunFormula.empty() ? CurrentRoomValues.sFormulaArea
                                      : sRunFormula + u"+" + CurrentRoomValues.sFormulaArea;
    } else if (nMeasureMode == 1) {
        const double run = doc != nullptr
                               ? mdlCommon::inputsteps::Rounded(*doc, dRunValue,
                                                                DrawingSettingsArea::LengthDecimals)
                               : dRunValue;
        value = runtime::CStr(run + CurrentRoomValues.dFloorLength);
        // The condition comes down to one test per input kind, both needing a running formula:
        // with points, g_nInputPointCount must not be 0; with reference lines, g_nInputElmNext
        // must not be 1. Otherwise the new formula is shown alone.
        const bool merge =
            ((!sRunFormula.empty() && mdlGlobal::g_nInputElmNext != 1) || bRangeMode) &&
            ((!sRunFormula.empty() && mdlGlobal::g_nInputPointCount != 0) || !bRangeMode);
        formula = merge ? MergeLengthFormula(sRunFormula, CurrentRoomValues.sFormulaLength)
                        : CurrentRoomValues.sFormulaLength;
    } else {
        // A count has no calculation behind it, so quantity and formula are the same text: five
        // marks give "5" for both.
        value = runtime::CStr(static_cast<int>(mdlGlobal::g_nMarkCount));
        formula = value;
    }
    dialog.txtCulValue->setText(forms::QText(value));
    dialog.txtCulFormula->setText(forms::QText(formula));
    if (!m_roomTakeoff) {
        MeasureHistory::Fill(U(dialog.txtCulFormula->text()), U(dialog.txtCulValue->text()));
    }
    // The count has been copied into value by now, so the list of marks can be emptied for the
    // next count.
    if (nMeasureMode == 2 && !wholeRoom) {
        mdlGlobal::ResetMarkList();
    }
    // A room's count goes on with "連続拾い" as a new row of the same finish.
    const bool single = wholeRoom || (nMeasureMode == 2 && !m_roomTakeoff);
    dialog.cmdContinues->setEnabled(!single);
    if (single) {
        dialog.cmdUndo->setEnabled(false);
    }
    dialog.setData(lngRoomElm);
    // Has to be set before ShowModal, since the label may be finished at any time after the dialog
    // appears. The event goes through the command manager, so it arrives in Eventaction like user
    // input.
    dialog.Done = [] {
        // The label is placed or given up: the command takes its event again.
        std::int16_t id = 3;
        std::u16string text;
        double number = 0.0;
        std::int16_t button = 0;
        mdlCmdManager::DispatchEvent(id, text, number, button, 0.0, 0.0);
    };
    dialog.ShowModal();
    // Leaving here returns control to the event loop, so that the user can click in the drawing to
    // place the label.
    if (dialog.pb_nEventID == 0) {
        nPhase = PhaseLabel;
        return false;
    }
    return AfterConfirm();
}

void clsCmdGatherMsr::DropLabel(std::int32_t textElm) {
    // The formula label was placed before the whole-room figure was tried: with no figure
    // built it would show a quantity that no row holds.
    DocumentControl* doc = CurrentDocument();
    if (textElm > 0 && doc != nullptr) {
        const std::int32_t label[] = {textElm};
        doc->Delete(label);
        doc->ReDraw();
    }
}

// Stores the confirmed quantity and formula in the current row and ties the label to it. It reads
// the dialog's text boxes, so it must run before the dialog is unloaded and before nDetailNum
// moves to the next row.
void clsCmdGatherMsr::WriteRow(std::int32_t textElm) {
    // The count step has written the count into every mark already.
    const bool counted = m_roomTakeoff && nMeasureMode == 2 && !m_wholeRoom;
    const std::u16string formula = U(m_confirm->txtCulFormula->text());
    const auto value = runtime::Val(U(m_confirm->txtCulValue->text()));
    if (!counted) {
        // Text that is not a number leaves the row as it was, and the label is not linked either.
        // The skipped test for a counted row lets its label be linked without rewriting the value.
        if (!runtime::IsNumeric(U(m_confirm->txtCulValue->text())) || !value) {
            return;
        }
        mdlCommon::SetDetailValue(nRecordNo, CurrentRoomValues.nDetailNum, formula, u"",
                                  value.Value(), false);
    }
    // The label placed with the confirmation is the row's, in the room command's own takeoff
    // too: it carries the row's key, so that it follows every later change of the row and goes
    // with it.
    // Linked, it shows what the row holds: the confirmation's value is rounded as a length
    // is, and a wall measured by its lines is an area, in the area's decimals.
    if (DocumentControl* doc = CurrentDocument();
        doc != nullptr && textElm != 0 &&
        mdlCommon::LinkFormulaText(*doc, textElm, nRecordNo, CurrentRoomValues.nDetailNum)) {
        mdlCommon::RewriteRowLabels(*doc, nRecordNo, CurrentRoomValues.nDetailNum);
    }
}

// Unloading keeps both objects alive, so FinishChoice and Confirm can load them again.
void clsCmdGatherMsr::UnloadDialogs() {
    if (m_confirm) {
        m_confirm->Unload();
    }
    if (m_msr) {
        m_msr->Unload();
    }
}

// Empties the list of created elements, so anything that still needs it, such as DeleteRowFigures,
// has to run first.
void clsCmdGatherMsr::ClearRow() {
    ClearMeasureResult();
    mdlGlobal::ResetCreatedElementList();
    MeasureHistory::Clear();
}

// Removes the figures of the current measurement, taken from the first g_nCreatedCount entries of
// the created list. Entries of 0 or below name no element and are skipped; an empty result deletes
// nothing.
void clsCmdGatherMsr::DeleteRowFigures() {
    VelmoraAccess* vm = ViewControl();
    std::vector<std::int32_t> figures;
    for (std::int16_t i = 0; i < mdlGlobal::g_nCreatedCount; ++i) {
        const std::int32_t number = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (number > 0) {
            figures.push_back(number);
        }
    }
    if (vm != nullptr && !figures.empty()) {
        // With the formula texts only these figures held.
        if (DocumentControl* doc = CurrentDocument()) {
            mdlCommon::DeleteFiguresAndFormulaTexts(*doc, figures);
        } else {
            vm->Delete(static_cast<std::int32_t>(figures.size()), figures.data());
        }
        vm->ReDraw();
    }
}

// Carries out the button chosen in the confirmation. Measured rows are written first, whatever the
// button; a whole-room row is written only once TakeoffWholeRoomArea has built its figure. True
// ends the command, false goes on measuring.
bool clsCmdGatherMsr::AfterConfirm() {
    frmCmdGather_3& dialog = *m_confirm;
    const std::int32_t textElm = dialog.pb_nTmpNo;
    if (!m_wholeRoom) {
        WriteRow(textElm);
    }
    const std::u16string part = m_msr->pb_sPotionCode;
    switch (dialog.pb_nCommandKind) {
    case frmCmdGather_3::KindEnd:
        // The whole room is the room's own outline: nothing is left to place after it.
        m_endedWithArea = nMeasureMode == 0 && !m_wholeRoom;
        if (m_wholeRoom) {
            const bool made = mdlCommon::TakeoffWholeRoomArea(m_confirmEvt, m_confirmX, m_confirmY,
                                                              lngRoomElm, part);
            if (made) {
                WriteRow(textElm);
            } else {
                DropLabel(textElm);
            }
            // Comes after WriteRow, which still reads the quantity and formula from the dialog.
            UnloadDialogs();
            mdlGlobal::ResetCreatedElementList();
            MeasureHistory::Clear();
            mdlGlobal::ResetAreaInput();
            if (!made) {
                // Nothing was built: back to the choice of the item, nothing half made.
                return FinishChoice();
            }
            // Used here for its reset of selection and prompt; the true it passes back ends the
            // command.
            return MeasuringStart(true);
        }
        UnloadDialogs();
        ClearRow();
        mdlGlobal::ResetAreaInput();
        if (m_toolWindowShown) {
            TakeoffToolWindow::Unload();
            m_toolWindowShown = false;
        }
        return true;
    case frmCmdGather_3::KindContinue: {
        if (m_roomTakeoff && nMeasureMode == 2 && !m_wholeRoom) {
            dialog.Unload();
            mdlGlobal::ResetAreaInput();
            if (VelmoraAccess* vm = ViewControl()) {
                vm->ResetRubber();
            }
            Prompt(u"個所を入力して下さい。   ENTERで終了");
            // Each further count of a room gets its own detail number, so the marks that follow
            // belong to a new row and the finished one keeps its quantity.
            mdlCommon::GetNextDetailNo(nRecordNo, CurrentRoomValues.nDetailNum);
            return false;
        }
        // The confirmed figures become the running total, including edits made in the dialog; a
        // text that gives no number keeps the previous total. nDetailNum stays, so the next
        // confirmation overwrites the same row with the larger sum: 12 first, then 22 after adding
        // 10.
        dRunValue = runtime::Val(U(dialog.txtCulValue->text())).ValueOr(dRunValue);
        sRunFormula = U(dialog.txtCulFormula->text());
        dialog.Unload();
        // Saved and put back around the reset, so that continued input is still taken as area or
        // length just as before.
        const bool asLength = mdlGlobal::g_bAreaAsLength;
        mdlGlobal::ResetAreaInput();
        mdlGlobal::g_bAreaAsLength = asLength;
        if (VelmoraAccess* vm = ViewControl()) {
            vm->ResetRubber();
        }
        if (nMeasureMode == 0) {
            Prompt(PromptArea);
            // Puts the area input back to its waiting step, so the next click begins a new shape.
            nAreaStep = mdlCommon::AreaStepState::Waiting;
        } else {
            Prompt(u"部屋の線を選択して下さい。");
        }
        return false;
    }
    case frmCmdGather_3::KindNext:
        if (m_wholeRoom) {
            if (mdlCommon::TakeoffWholeRoomArea(m_confirmEvt, m_confirmX, m_confirmY, lngRoomElm,
                                                part)) {
                WriteRow(textElm);
            } else {
                DropLabel(textElm);
            }
            UnloadDialogs();
            // Only after WriteRow may the number move on, otherwise the whole-room quantity would
            // land in the following row.
            mdlCommon::GetNextDetailNo(nRecordNo, CurrentRoomValues.nDetailNum);
            mdlGlobal::ResetCreatedElementList();
            MeasureHistory::Clear();
            ResetBackData();
            return FinishChoice();
        }
        nAreaStep = 0;
        UnloadDialogs();
        mdlGlobal::ResetAreaInput();
        if (m_toolWindowShown) {
            TakeoffToolWindow::Unload();
            m_toolWindowShown = false;
        }
        mdlCommon::GetNextDetailNo(nRecordNo, CurrentRoomValues.nDetailNum);
        ClearRow();
        // The next finish starts without the remembered combo index and row; the cancel branch
        // leaves them, so the dialog gets the same choice back.
        ResetBackData();
        return FinishChoice();
    default:
        // "ｷｬﾝｾﾙ" (and the close box): the row's figures go, the item is chosen again.
        if (!m_wholeRoom) {
            DeleteRowFigures();
        }
        nAreaStep = 0;
        UnloadDialogs();
        mdlGlobal::ResetAreaInput();
        if (m_toolWindowShown) {
            TakeoffToolWindow::Unload();
            m_toolWindowShown = false;
        }
        // Must follow DeleteRowFigures, which reads the list cleared here. No new detail number is
        // taken, so the item chosen next uses the same one.
        ClearRow();
        return FinishChoice();
    }
}
