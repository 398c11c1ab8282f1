// The opening mode of the takeoff list: start and start over, the range and reference-line
// inputs, and what follows each posting.
#include "list/ListApertureMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdAperture.h"
#include "list/frmCmdApertureHeight.h"
#include "list/frmCmdGatherViewEx.h"

#include "core/mdlGatherCommon.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonAreaFigure.h"
#include "figures/mdlCommonAttributes.h"
#include "figures/mdlCommonFigurePick.h"
#include "figures/mdlCommonFormulaCarriers.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonOrder.h"
#include "figures/mdlCommonPlacement.h"
#include "figures/mdlCommonSlots.h"
#include "framework/CommandId.h"
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"
#include "rooms/frmCmdRoomDataSet.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include "automation/CVelmoraCtrl.h"

#include <QRadioButton>

#include <algorithm>
#include <optional>
#include <cmath>
#include <numbers>

namespace {

constexpr char16_t RangePrompt[] = u"矩形・点列を選択して、開口の領域を指定して下さい。";
constexpr char16_t LinePrompt[] = u"線を選択して、開口の領域を指定して下さい。";
constexpr char16_t F8Prompt[] = u"参照する線を入力して下さい。Enterで終了します。";
constexpr char16_t ChoicePrompt[] =
    u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定";

// Compared with the sum of the x and y distances, not the straight distance: offsets of 0.004 and
// 0.005 add up to 0.009 and count as the same point, while 0.006 and 0.006 give 0.012 and make a
// new one.
constexpr double DuplicateTolerance = 0.01;
constexpr std::int16_t RubberRectangle = 7;
constexpr std::int16_t RubberPolyline = 8;
constexpr std::int16_t LineType = 2;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t HighlightWidth = 3;

// A key arrives as a text of one character holding the key code, so longer typed text can never
// match.
bool IsKey(const std::u16string& str, char16_t key) {
    return str.size() == 1 && str[0] == key;
}

// Gives a pointer so that callers handle a missing view with a single null test.
VelmoraAccess* Velmora(frmCADView* view) {
    return view != nullptr ? &view->Velmora() : nullptr;
}

} // namespace

ListApertureMode::ListApertureMode() = default;

// Finish clears m_active, so a run that ended through Eventaction passes here without being
// cleaned up twice.
ListApertureMode::~ListApertureMode() {
    // Cut short (all commands cancelled): nothing was posted, so nothing of the run stays.
    if (m_active) {
        CancelInput();
        DeleteUnpostedFigures();
        Finish();
    }
}

// A later test overrides an earlier one, so a part that is both wall and floor follows the floor
// rule. In mode 1 with k 2, a wall gives ByArea and a floor ByHeight; in any other mode the two
// swap.
ListApertureMode::Variant ListApertureMode::ChooseVariant(std::int16_t drawingMode, bool wallPart,
                                                          bool floorPart, std::int16_t k) {
    const bool sized = k == 2 || k == 3;
    int variant = -1;
    if (drawingMode == 1) {
        if (wallPart && sized) {
            variant = ByArea;
        }
        if (floorPart && sized) {
            variant = ByHeight;
        }
    } else {
        if (wallPart && sized) {
            variant = ByHeight;
        }
        if (floorPart && sized) {
            variant = ByArea;
        }
    }
    // Reached with no match: k 1 is never sized and so gives ByLength whatever the part, and the
    // rest, such as k 2 on a part that is neither wall nor floor, falls back to ByArea.
    if (variant < 0) {
        variant = k == 1 ? ByLength : ByArea;
    }
    return static_cast<Variant>(variant);
}

// Returns true when the run is over. The handlers only report that; Finish is called here, in one
// place, after they have returned, so they must not release the run's windows themselves.
bool ListApertureMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& Form, std::int16_t& EvtId,
                                   std::u16string& Str, double& /*Value*/, std::int16_t& /*Button*/,
                                   double& X, double& Y) {
    m_list = &list;
    if (Form != nullptr) {
        m_view = Form;
    } else if (m_view == nullptr) {
        // An event without a form keeps the view of an earlier event; the command manager's view
        // is taken when none is known yet.
        m_view = mdlCmdManager::State().ViewForm;
    }
    bool done = false;
    if (EvtId == ListModeFirstEvent) {
        m_active = true;
        // The figures made before this run (a measurement just posted from the list) belong
        // to their rows: the run's start-over must not take them for its own.
        mdlGlobal::ResetCreatedElementList();
        done = Start();
    } else if (EvtId == CommandEventId::Point) {
        done = PointEvent(X, Y);
    } else if (EvtId == CommandEventId::Text) {
        done = TextEvent(Str);
    } else if (EvtId == CommandEventId::Cancel) {
        CancelInput();
        // Esc posts nothing: the figures of openings kept with 連続拾い go with it.
        DeleteUnpostedFigures();
        done = true;
    }
    if (done) {
        Finish();
    }
    return done;
}

// ---- Start ----

bool ListApertureMode::Start() {
    // The loop repeats in one case: the height dialog was cancelled, which leads back to the
    // opening dialog. A return of true means no row is ticked or the opening dialog was not
    // confirmed, and the caller then finishes the run.
    for (;;) {
        // A start over drops what the run has not posted.
        CancelInput();
        DeleteUnpostedFigures();
        m_bWindowShown = false;
        forms::SetMousePointer(forms::vbDefault);

        frmCmdGatherViewEx* form = m_list != nullptr ? m_list->ListWindow() : nullptr;
        m_nSelCount = 0;
        // Kept for the room name in the message AcceptPick shows when a click finds no line.
        m_lngRoomElm = m_list != nullptr ? m_list->m_nRoomElm : 0;
        if (form != nullptr) {
            std::int16_t opMode = 0;
            std::vector<std::int16_t> items;
            std::vector<double> heights, factors;
            std::vector<std::u16string> formulas;
            m_nSelCount = form->GetSelGatherInfo(m_nRecordNo, opMode, m_cPCodeAry, m_cSCodeAry,
                                                 m_nOpModeAry, items, heights, factors, m_nElmNoAry,
                                                 m_nDetailNoAry, formulas);
        }
        if (m_nSelCount < 1) {
            return true;
        }
        const auto rows = static_cast<std::size_t>(m_nSelCount);
        // Brings the row arrays to exactly m_nSelCount entries, since later loops index them by
        // that count or search them whole.
        m_cPCodeAry.resize(rows);
        m_cSCodeAry.resize(rows);
        m_nOpModeAry.resize(rows);
        m_nElmNoAry.resize(rows);
        m_nDetailNoAry.resize(rows);
        m_rec.fill(AperturePostRecord{});

        // Created once and reused when the run starts over; Finish unloads and frees it.
        if (!m_frmAperture) {
            m_frmAperture = std::make_unique<frmCmdAperture>();
            m_frmAperture->Load();
        }
        if (m_frmInputMethod != nullptr) {
            m_frmInputMethod->Hide();
        }
        // Preset to cancel so that a result left from the dialog's previous showing cannot pass
        // for OK.
        m_frmAperture->m_nExitCode = frmCmdAperture::ExitCancel;
        m_frmAperture->ShowModal();
        if (m_frmAperture->m_nExitCode != frmCmdAperture::ExitOK) {
            return true;
        }
        m_cPotionCode1 = m_frmAperture->m_cPotionCode1;
        m_cFinishCode1 = m_frmAperture->m_cFinishCode1;
        m_cPotionCode2 = m_frmAperture->m_cPotionCode2;
        m_cFinishCode2 = m_frmAperture->m_cFinishCode2;
        m_nPosCount = m_frmAperture->m_nPosCount;

        m_bRange = m_frmAperture->optRange->isChecked();
        if (m_bRange) {
            mdlGeneral::SetPromptText(RangePrompt);
            ShowInputWindow();
        } else {
            mdlGeneral::SetPromptText(LinePrompt);
        }
        // CancelInput leaves these counts alone, so they are zeroed here, before the first input
        // of the new round.
        m_nPNum = 0;
        m_nLineCount = 0;
        m_dPickedLength = 0.0;

        // The first ticked row alone decides the posting variant for all of them. Index 0 exists
        // because the count was tested above.
        const std::u16string& p = m_cPCodeAry[0];
        const std::u16string& f = m_cSCodeAry[0];
        m_nVariant = ChooseVariant(mdlCommon::GetDrawingMode(), mdlGatherCommon::IsWallPartCode(p),
                                   mdlGatherCommon::IsFloorPartCode(p),
                                   mdlCommon::GetFinishMeasureCode(p, f));
        if (m_nVariant == ByHeight && m_bRange && m_frmInputMethod != nullptr) {
            // The height variant takes its range as a point list only.
            m_frmInputMethod->Hide();
            // Clearing the flag also keeps F8, F11 and ReadyForNext from bringing the window back
            // during this run.
            m_bWindowShown = false;
            m_frmInputMethod->optTenRetsu->setChecked(true);
            m_frmInputMethod->pb_nOptCode = 1;
        }
        m_dOpeningHeight = 0.0;
        // The height is needed before any input is taken; without it the run goes back to the
        // opening dialog.
        if (m_nVariant == ByHeight && !AskHeight()) {
            continue;
        }
        if (m_view != nullptr) {
            m_view->FocusControl();
        }
        return false;
    }
}

// The window is a raw pointer owned by this class and deleted in Finish. It is modeless, so the
// focus is handed back to the drawing view at once.
bool ListApertureMode::ShowInputWindow() {
    // One window for the whole run: a start over shows the same one again.
    if (m_frmInputMethod == nullptr) {
        m_frmInputMethod = new frmCmdRoomDataSet();
        m_frmInputMethod->Load();
    }
    m_frmInputMethod->ShowModeless();
    if (m_view != nullptr) {
        m_view->FocusControl();
    }
    // Means that the window takes part in this run, not that it is visible: it stays true while
    // PointEvent has the window hidden, and ReadyForNext and F8Event rely on it to show the window
    // again.
    m_bWindowShown = true;
    return true;
}

// m_dOpeningHeight changes on OK alone, so a cancelled dialog leaves the previous value in place.
bool ListApertureMode::AskHeight() {
    frmCmdApertureHeight dialog;
    dialog.Load();
    dialog.ShowModal();
    if (dialog.m_nExitCode != frmCmdApertureHeight::ExitOK) {
        return false;
    }
    m_dOpeningHeight = dialog.Height();
    dialog.Unload();
    return true;
}

// Releases the windows and resets the command state but deletes no figures. A caller that abandons
// a run must call DeleteUnpostedFigures first. The tests before each release allow it to run when
// some parts were never created.
void ListApertureMode::Finish() {
    if (m_frmInputMethod != nullptr) {
        m_frmInputMethod->Hide();
        delete m_frmInputMethod;
        m_frmInputMethod = nullptr;
    }
    if (DocumentControl* doc = CurrentDocument()) {
        doc->ReDraw();
    }
    if (m_frmAperture) {
        m_frmAperture->Unload();
        m_frmAperture.reset();
    }
    if (m_bChoosing) {
        mdlCmdManager::PickOneOfMany(-1);
        m_bChoosing = false;
    }
    mdlCmdManager::DeleteTempLines();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    m_active = false;
}

// ---- Inputs ----

void ListApertureMode::ResetRubber() {
    // The flag limits the reset to a rubber band that this mode has set itself.
    if (m_bRubber) {
        if (VelmoraAccess* vm = Velmora(m_view)) {
            vm->ResetRubber();
        }
        m_bRubber = false;
    }
}

// Rebuilds the whole band from the stored points, which serves both adding a point and taking one
// back with F8.
void ListApertureMode::SetPointRubber() {
    ResetRubber();
    VelmoraAccess* vm = Velmora(m_view);
    if (vm == nullptr || m_nPNum < 1) {
        return;
    }
    // Runs to m_nPNum and not to the vector size, because F8 lowers the count and leaves old
    // coordinates behind it. Fixed points are numbered from 1, so m_dX[0] becomes fixed point 1.
    for (std::int16_t i = 0; i < m_nPNum; ++i) {
        const auto k = static_cast<std::size_t>(i);
        vm->SetFixedPoint(static_cast<std::int16_t>(i + 1), m_dX[k], m_dY[k]);
    }
    vm->SetRubber(RubberPolyline);
    m_bRubber = true;
}

// Clears what is shown of an unfinished input and a pending choice. The point and line counts stay
// as they are.
void ListApertureMode::CancelInput() {
    ResetRubber();
    UnhighlightPicks();
    if (m_bChoosing) {
        mdlCmdManager::PickOneOfMany(-1);
        m_bChoosing = false;
    }
}

// Takes back the highlight AcceptPick gave each picked line. m_nLineCount is kept, because
// EnterEvent still needs the picks after calling this.
void ListApertureMode::UnhighlightPicks() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || m_nLineCount <= 0) {
        return;
    }
    for (std::int16_t i = 0; i < m_nLineCount; ++i) {
        doc->DispElement(m_nLineElms[static_cast<std::size_t>(i)], -1, -1, -1);
    }
    doc->ReDraw();
}

// Returns true only when the second corner of a rectangle posts the opening and that posting ends
// the run; the other paths wait for more input.
bool ListApertureMode::PointEvent(double X, double Y) {
    if (!m_bRange) {
        // While a choice among several lines is open, a click belongs to that choice and must not
        // start a new pick; Enter settles it in TextEvent.
        if (m_bChoosing) {
            mdlCmdManager::PickOneOfMany(1);
            return false;
        }
        PickReference(X, Y);
        return false;
    }
    if (m_nPNum == 0) {
        // The method is read once, at the first point, and holds for the whole opening. Without
        // the window, and for the height variant, it is 1, the point list; 0 is the rectangle.
        m_nInputMethod = m_frmInputMethod != nullptr ? m_frmInputMethod->pb_nOptCode : 1;
        if (m_nVariant == ByHeight) {
            m_nInputMethod = 1;
        }
        if (m_frmInputMethod != nullptr) {
            m_frmInputMethod->Hide();
            // Put away with the method fixed: F11 no longer brings it back.
            frmCmdRoomDataSet::DropShowAgainHint();
        }
    }
    // Tests against all points so far, not just the last one. Clicking the first point again
    // therefore does not close the outline but is ignored, and so is a second rectangle corner on
    // top of the first.
    for (std::int16_t i = 0; i < m_nPNum; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (std::abs(X - m_dX[k]) + std::abs(Y - m_dY[k]) < DuplicateTolerance) {
            return false;
        }
    }
    const auto n = static_cast<std::size_t>(m_nPNum);
    // Also cuts off coordinates left behind by F8: with 4 stored and a count of 2, the resize to 3
    // drops the fourth and the new point overwrites the third.
    m_dX.resize(n + 1);
    m_dY.resize(n + 1);
    m_dX[n] = X;
    m_dY[n] = Y;
    ++m_nPNum;
    // From here on, typed coordinates are relative to this point, until F8 removes the last point
    // or the next opening begins.
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    mdlCmdManager::State().LastPointX = X;
    mdlCmdManager::State().LastPointY = Y;
    if (m_nInputMethod == 0) {
        if (m_nPNum == 1) {
            ResetRubber();
            if (VelmoraAccess* vm = Velmora(m_view)) {
                vm->SetFixedPoint(1, X, Y);
                vm->SetRubber(RubberRectangle);
                m_bRubber = true;
            }
            return false;
        }
        // The second corner completes the rectangle, so it is posted at once without waiting for
        // Enter.
        ResetRubber();
        return PostOpening();
    }
    SetPointRubber();
    return false;
}

void ListApertureMode::PickReference(double X, double Y) {
    DocumentControl* doc = CurrentDocument();
    VelmoraAccess* vm = Velmora(m_view);
    if (doc == nullptr || vm == nullptr) {
        return;
    }
    doc->ReDraw();
    // The layer changes below serve this one pick. PopAttr must follow on the same path, so no
    // early return may be put in between.
    doc->PushAttr();
    mdlCommon::SetTakeoffLayersPickable(0);
    mdlDevelopTools::ResetLayerStates();
    for (const char16_t* layer : {u"Room", u"RoomName", u"Read", u"SupportLine", u"OffsetLine"}) {
        doc->SetLayerNameInfo(layer, false, true, true);
    }
    mdlCommon::SetTakeoffLayersPickable(1);
    {
        // The block ends the mask's scope before PopAttr and the steps that follow, so the limit
        // to lines and polylines applies to this selection alone.
        ElementMaskScope mask(vm->Control());
        const std::int16_t types[] = {LineType, PolylineType};
        mask.Set(ElementMaskScope::Types, types);
        vm->MaskedSelectAt(X, Y, {LineType, PolylineType});
    }
    doc->PopAttr();
    // Copies, so that KeepReferencePick below still receives the position as clicked.
    double px = X;
    double py = Y;
    mdlCmdManager::AddTempLinesOnPolylines(px, py);
    mdlCommon::KeepReferencePick(m_nRecordNo, X, Y, [this](std::int32_t e) {
        // Searches the counted picks alone; entries past m_nLineCount are lines already taken back
        // with F8.
        const auto end = m_nLineElms.begin() + m_nLineCount;
        return std::find(m_nLineElms.begin(), end, e) != end;
    });
    AcceptPick();
}

// Works on the document's current selection, so it serves both a fresh click and the Enter that
// settles a choice. With several lines selected it opens the choice and returns, and TextEvent
// calls it again later.
void ListApertureMode::AcceptPick() {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::vector<std::int32_t> selected = doc->SelectElements();
    if (selected.empty()) {
        forms::MsgBox(u"「" + mdlCommon::GetRoomName(m_lngRoomElm) + u"」の線を選択してください");
        if (m_view != nullptr) {
            m_view->FocusControl();
        }
        return;
    }
    if (selected.size() > 1) {
        // The room's own line before a neighbour's that lies over it.
        if (mdlCmdManager::PickOneOfMany(0, m_nRecordNo)) {
            m_bChoosing = true;
            mdlGeneral::SetPromptText(ChoicePrompt);
            return;
        }
        // No choice was opened, so the selection is read again instead of trusting the list taken
        // before the call.
        selected = doc->SelectElements();
        if (selected.empty()) {
            return;
        }
    }
    const std::int32_t element = selected.front();
    const auto k = static_cast<std::size_t>(m_nLineCount);
    // Grows when needed and never shrinks. After F8 lowers the count from 3 to 2, the next pick
    // overwrites index 2.
    m_nLineElms.resize(std::max(m_nLineElms.size(), k + 1));
    m_nLineElms[k] = element;
    ++m_nLineCount;
    // The selection is narrowed to the accepted line because RaiseSelectedElements works on the
    // selection; it is cleared again afterwards so that the next click starts empty.
    doc->ClearSelect();
    doc->AddSelect(element);
    VelmoraAccess* vm = Velmora(m_view);
    doc->DispElement(element, vm != nullptr ? vm->GetSelectColor() : 1, 1, HighlightWidth);
    mdlCommon::SetZOrderUnlessRoom(element, 1);
    mdlCommon::RaiseSelectedElements(*doc);
    doc->ClearSelect();
    doc->ReDraw();
}

// Compares key codes: 13 is Enter, 119 is F8 and 122 is F11. Other text is ignored.
bool ListApertureMode::TextEvent(const std::u16string& Str) {
    const bool enter = IsKey(Str, char16_t(13));
    const bool f8 = IsKey(Str, char16_t(119));
    if (m_bChoosing) {
        // Enter here settles the choice and stops, so it does not also end the line input; a
        // second Enter is needed for that.
        if (enter) {
            mdlGeneral::SetPromptText(LinePrompt);
            mdlCmdManager::PickOneOfMany(2);
            m_bChoosing = false;
            AcceptPick();
            return false;
        }
        // No return here: F8 drops the open choice and then goes on to F8Event, which also takes
        // back the last accepted line or, with none, starts over.
        if (f8) {
            mdlGeneral::SetPromptText(F8Prompt);
            mdlCmdManager::PickOneOfMany(-1);
            m_bChoosing = false;
        }
    }
    if (enter) {
        return EnterEvent();
    }
    if (f8) {
        return F8Event();
    }
    // F11 brings back the input-method window the user closed, while the range has no point:
    // from the first point on the method is fixed and the window is put away.
    if (IsKey(Str, char16_t(122)) && m_bRange && m_bWindowShown && m_nPNum == 0 &&
        m_frmInputMethod != nullptr) {
        frmCmdRoomDataSet::ShowAgain(*m_frmInputMethod);
    }
    return false;
}

// The minimum depends on the ticked rows. If any has operation mode 0, three points or two lines
// are needed; otherwise two points or one line will do. With less, Enter is ignored without a
// message, as it is after the first corner of a rectangle.
bool ListApertureMode::EnterEvent() {
    const bool areaRow = std::any_of(m_nOpModeAry.begin(), m_nOpModeAry.end(),
                                     [](std::int16_t k) { return k == 0; });
    const bool enough = m_bRange ? m_nPNum >= (areaRow ? 3 : 2) : m_nLineCount >= (areaRow ? 2 : 1);
    if (!enough) {
        return false;
    }
    if (m_bRange) {
        ResetRubber();
    } else if (DocumentControl* doc = CurrentDocument()) {
        UnhighlightPicks();
        const std::span<const std::int32_t> picks(m_nLineElms.data(),
                                                  static_cast<std::size_t>(m_nLineCount));
        std::int16_t chained = 0;
        std::vector<std::int32_t> chain;
        std::vector<bool> middles;
        // The vertices of the chained lines go into the same arrays as clicked points, so the
        // posting finds both kinds of input in one place. If no vertices result, the count is 0
        // and the posting still runs with the length measured below.
        m_nPNum = 0;
        mdlGatherCommon::ChainLines(*doc, m_nLineCount, picks, chained, chain, false);
        if (!mdlGatherCommon::GetChainVertices(*doc, chained, chain, m_nPNum, m_dX, m_dY,
                                               middles)) {
            m_nPNum = 0;
        }
        m_dPickedLength = mdlGatherCommon::GetLinesTotalLength(*doc, chained, chain);
    }
    return PostOpening();
}

// Takes back one step at a time: first a point or a picked line, then, with no input left, the
// opening height where the variant uses one, and finally the whole run through Start.
bool ListApertureMode::F8Event() {
    if (m_bRange && m_nPNum > 0) {
        ResetRubber();
        // A rectangle in progress has just its first corner, so it is dropped whole; a point list
        // loses its last point, 4 becoming 3.
        if (m_nInputMethod == 0) {
            m_nPNum = 0;
        } else {
            --m_nPNum;
        }
        if (m_nPNum > 0) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
            SetPointRubber();
        } else {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            // With no point left the method is open again, so the window PointEvent hid comes
            // back.
            if (m_bWindowShown && m_frmInputMethod != nullptr) {
                m_frmInputMethod->ShowModeless();
                if (m_view != nullptr) {
                    m_view->FocusControl();
                }
            }
        }
        return false;
    }
    if (!m_bRange && m_nLineCount > 0) {
        if (DocumentControl* doc = CurrentDocument()) {
            const std::int32_t last = m_nLineElms[static_cast<std::size_t>(m_nLineCount - 1)];
            doc->DispElement(last, -1, -1, -1);
            doc->RemoveSelect(last);
            doc->ReDraw();
        }
        --m_nLineCount;
        return false;
    }
    // A confirmed new height continues the run with the openings kept so far. Cancelling falls
    // through to Start, which deletes their figures.
    if (m_nVariant == ByHeight) {
        if (AskHeight()) {
            return false;
        }
    }
    return Start();
}

// ---- After a posting ----

bool ListApertureMode::OpeningPlaceable() {
    // Builds the outline and the figures that may carry it, then leaves the decision to
    // PlacementAllowed. Line input, a missing document or fewer than two points pass unchecked.
    DocumentControl* doc = CurrentDocument();
    if (!m_bRange || doc == nullptr || m_nPNum < 2) {
        return true;
    }
    mdlCommon::SourcePlacement placement;
    placement.Source = mdlCommon::PlacedSource::Opening;
    const auto n = static_cast<std::size_t>(m_nPNum);
    // A rectangle is stored as two opposite corners and is widened to four in order: (0,0) and
    // (200,100) become (0,0), (200,0), (200,100), (0,100).
    if (m_nInputMethod == 0) {
        const double x0 = m_dX[0], y0 = m_dY[0], x1 = m_dX[1], y1 = m_dY[1];
        placement.Xs = {x0, x1, x1, x0};
        placement.Ys = {y0, y0, y1, y1};
    } else {
        placement.Xs.assign(m_dX.begin(), m_dX.begin() + static_cast<std::ptrdiff_t>(n));
        placement.Ys.assign(m_dY.begin(), m_dY.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The opening lies wholly on a figure of a ticked row.
    for (const std::int32_t e : doc->DrawElements()) {
        const std::int16_t detail = doc->GetUserAreaInt(e, TakeoffSlotLayout::nDetailNum.Position);
        // A host must meet three conditions: it belongs to this room record, it lies on a takeoff
        // layer, and its detail number is among the ticked rows.
        if (doc->GetUserAreaInt(e, RoomRecordLayout::nRecNum.Position) == m_nRecordNo &&
            mdlDevelopTools::GetTakeoffKindByLayerNo(doc->ElementLayer(e)) >= 0 &&
            std::find(m_nDetailNoAry.begin(), m_nDetailNoAry.end(), detail) !=
                m_nDetailNoAry.end()) {
            placement.Hosts.push_back(e);
        }
    }
    // And the row's hatches, which the opening is cut out of once posted, wherever they lie
    // (the lookup leaves the element mask set: the scope clears it).
    std::optional<ElementMaskScope> mask;
    if (VelmoraAccess* vm = Velmora(m_view)) {
        mask.emplace(vm->Control());
    }
    for (const std::int16_t detail : m_nDetailNoAry) {
        // Fresh copies for each row, so that a lookup cannot alter the outline that
        // PlacementAllowed is given.
        std::vector<double> xs = placement.Xs, ys = placement.Ys;
        const std::int32_t hatch =
            mdlCommon::FindHatchFigureHolding(*doc, m_nRecordNo, detail, xs, ys);
        if (hatch > 0 && std::find(placement.Hosts.begin(), placement.Hosts.end(), hatch) ==
                             placement.Hosts.end()) {
            placement.Hosts.push_back(hatch);
        }
    }
    return mdlCommon::PlacementAllowed(*doc, placement);
}

// Checks the place, posts, notes the outline to cut and then acts on the answer. A refused
// placement drops the input but keeps the run and its earlier openings.
bool ListApertureMode::PostOpening() {
    if (!OpeningPlaceable()) {
        ReadyForNext();
        return false;
    }
    // Marks where this posting's figures begin in the list of created ones: with 2 before and 5
    // after, its own are at indexes 2 to 4.
    const std::int16_t before = mdlGlobal::g_nCreatedCount;
    const std::int16_t c = PostAperture();
    DocumentControl* doc = CurrentDocument();
    if (m_nVariant == ByArea && (c == PostEnd || c == PostContinue) && doc != nullptr) {
        // The outline cuts only when this posting built it: an outline left from an earlier
        // figure (or none at all) would cut another figure's hole.
        std::vector<std::int32_t> outline;
        // The last entry of the outline list is left out of the count. The test for empty keeps
        // the unsigned subtraction from wrapping round.
        const std::size_t n =
            mdlCommon::g_lLastAreaOutline.empty() ? 0 : mdlCommon::g_lLastAreaOutline.size() - 1;
        const auto madeFrom = mdlGlobal::g_lCreatedElms.begin() + before;
        const auto madeTo =
            mdlGlobal::g_lCreatedElms.begin() +
            std::min<std::size_t>(static_cast<std::size_t>(mdlGlobal::g_nCreatedCount),
                                  mdlGlobal::g_lCreatedElms.size());
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t e = mdlCommon::g_lLastAreaOutline[i];
            if (e > 0 && std::find(madeFrom, madeTo, e) != madeTo) {
                outline.push_back(e);
            }
        }
        // All or nothing: if one of four elements was not made by this posting, the outline is
        // dropped, since a partial one would not enclose the opening.
        if (!outline.empty() && outline.size() == n) {
            m_cutOutlines.push_back(std::move(outline));
        }
    }
    switch (c) {
    case PostEnd: {
        // The room is taken from the first figure created in the run; if none was, the record of
        // the ticked rows is used.
        const std::int16_t room =
            mdlGlobal::g_nCreatedCount > 0 && !mdlGlobal::g_lCreatedElms.empty()
                ? mdlCommon::GetRoomRecordNo(mdlGlobal::g_lCreatedElms[0])
                : m_nRecordNo;
        CutPostedHatches(room);
        // Posted: the figures belong to their rows now.
        mdlGlobal::g_nCreatedCount = 0;
        return true;
    }
    // The created figures and noted outlines are kept, so a later PostEnd cuts all of them and a
    // later cancel deletes all of them.
    case PostContinue:
        ReadyForNext();
        return false;
    case PostCancel:
        DeleteUnpostedFigures();
        return true;
    // Any other answer drops this input and lets the user mark again, with the run still open.
    default:
        ReadyForNext();
        return false;
    }
}

// Clears the input of one opening. The rows, variant, height, chosen finishes, created figures and
// noted outlines carry over to the next.
void ListApertureMode::ReadyForNext() {
    m_nPNum = 0;
    m_nLineCount = 0;
    m_dPickedLength = 0.0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(m_bRange ? RangePrompt : LinePrompt);
    if (m_bWindowShown && m_frmInputMethod != nullptr) {
        m_frmInputMethod->ShowModeless();
        if (m_view != nullptr) {
            m_view->FocusControl();
        }
    }
}

void ListApertureMode::DeleteUnpostedFigures() {
    DocumentControl* doc = CurrentDocument();
    // Limits the count to between 0 and the list's length before it is used as an index bound.
    const auto n = std::min<std::size_t>(
        static_cast<std::size_t>(std::max<std::int16_t>(mdlGlobal::g_nCreatedCount, 0)),
        mdlGlobal::g_lCreatedElms.size());
    std::vector<std::int32_t> figures;
    for (std::size_t i = 0; i < n; ++i) {
        if (mdlGlobal::g_lCreatedElms[i] > 0) {
            figures.push_back(mdlGlobal::g_lCreatedElms[i]);
        }
    }
    if (doc != nullptr && !figures.empty()) {
        // The formula texts only these figures held go with them.
        mdlCommon::DeleteFiguresAndFormulaTexts(*doc, figures);
        doc->ReDraw();
    }
    // Zeroed even when there is no document, so a second call finds nothing to delete. The
    // outlines go too, because they name elements that were just removed.
    mdlGlobal::g_nCreatedCount = 0;
    m_cutOutlines.clear();
}

// Collects points along each noted outline, looks up for each ticked row the hatch that holds
// them, and reshapes that hatch. One opening can thus be cut from several rows.
void ListApertureMode::CutPostedHatches(std::int16_t roomNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    VelmoraAccess* vm = Velmora(m_view);
    // A row may hold several figures (its wall and a range posted beside it): the opening is
    // cut out of the one it lies in. Cut out of another, its hole could take more than that
    // figure covers; lying in none, it cuts none, and the row still deducts it.
    for (const auto& outline : m_cutOutlines) {
        std::vector<double> xs;
        std::vector<double> ys;
        for (const std::int32_t e : outline) {
            std::vector<double> px;
            std::vector<double> py;
            double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
            double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, end = 0.0;
            // An element is tried as a polyline, then as a line, then as an arc; one that is none
            // of these adds no points.
            if (vm != nullptr && vm->GetPolyData(e, px, py) && !px.empty() &&
                px.size() == py.size()) {
                xs.insert(xs.end(), px.begin(), px.end());
                ys.insert(ys.end(), py.begin(), py.end());
            } else if (doc->GetLineData(e, x1, y1, x2, y2)) {
                xs.insert(xs.end(), {x1, x2});
                ys.insert(ys.end(), {y1, y2});
            } else if (doc->GetArcData(e, cx, cy, r, start, end)) {
                // An arc by its ends and its middle (degrees, counter-clockwise from its start).
                const double sweep = end > start ? end - start : end - start + 360.0;
                for (const double a : {start, start + sweep / 2.0, start + sweep}) {
                    xs.push_back(cx + r * std::cos(a * std::numbers::pi / 180.0));
                    ys.push_back(cy + r * std::sin(a * std::numbers::pi / 180.0));
                }
            }
        }
        // Without any point there is nothing to look up a hatch by, so this outline is skipped.
        if (xs.empty()) {
            continue;
        }
        for (std::int16_t i = 0; i < m_nSelCount; ++i) {
            const std::int32_t hatch = mdlCommon::FindHatchFigureHolding(
                *doc, roomNo, m_nDetailNoAry[static_cast<std::size_t>(i)], xs, ys);
            if (hatch > 0) {
                mdlCommon::ReshapeHatchFigure(*doc, hatch, outline);
            }
        }
    }
    if (vm != nullptr) {
        // The hatch lookup leaves the element mask set, and no scope object is used here, so it
        // has to be cleared by hand.
        vm->Control().ClearElementMask();
    }
    m_cutOutlines.clear();
    doc->ReDraw();
}
