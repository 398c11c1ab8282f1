// The composite measurement command's frame: room pick, dialog, dispatch to the kind routines
// and what their results mean, the member slots and the host slot update.
#include "composite/clsCmdSynchroInspect.h"

#include "composite/frmSynchroInspection.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "document/FigureIndex.h"
#include "figures/mdlCommonHatchEdit.h"
#include "figures/mdlCommonLookups.h"
#include "figures/mdlCommonRowLabels.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "figures/mdlCommonRoomPick.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <span>

namespace {

constexpr char16_t RoomPrompt[] = u"拾い計測をする部屋を選択して下さい";
constexpr char16_t DialogPrompt[] =
    u"拾い設定後、計測方法を選択し、OKボタンを押して下さい。キャンセル・・・終了";
// Compared with the only character of a Text event: the key reaches the command as a one-character
// string, not as an event of its own.
constexpr char16_t F8Key = 119;
constexpr std::int32_t DrawingModeField = 250;
constexpr char16_t ShapeOverRow[] = u"開口の合計が仕上の数量を超えています。";

// The mode lives in the command manager's shared state, so it outlasts this object; that is why
// EndCommand and a cancelled dialog both set it back to None.
std::int16_t InputMode(std::int16_t mode) {
    return mdlCmdManager::State().InputMode = mode;
}

std::int16_t DrawingInt(DocumentControl& doc, std::int32_t field) {
    return doc.ReadDrawingArea().GetInt(field);
}

} // namespace

clsCmdSynchroInspect::clsCmdSynchroInspect() = default;

// Defined here because the header only forward-declares the dialog class, and the unique_ptr needs
// the complete type to destroy it. A command destroyed while the dialog is still loaded unloads it
// first.
clsCmdSynchroInspect::~clsCmdSynchroInspect() {
    UnloadDialog();
}

// Clearing pv_bRoomSel is what sends the following events to PickRoom; the kind routines get none
// until a room is held.
bool clsCmdSynchroInspect::Execute(frmCADView*& /*Form*/) {
    mdlGeneral::SetPromptText(RoomPrompt);
    pv_bRoomSel = false;
    pv_nRoomRecNo = 0;
    pv_nRoomElm = 0;
    return false;
}

// Replaces the form, so whatever the user had entered in the old one is gone. Call it only where
// the dialog is to start afresh; to show the entries again, run RunSettingsDialog on the existing
// form.
void clsCmdSynchroInspect::LoadDialog(frmCADView& form) {
    UnloadDialog();
    m_dialog = std::make_unique<frmSynchroInspection>();
    m_dialog->Load();
    m_dialog->setData(DrawingInt(form.Document(), DrawingModeField));
}

// Harmless when nothing is loaded, so LoadDialog, EndCommand and the destructor call it without
// asking.
void clsCmdSynchroInspect::UnloadDialog() {
    if (m_dialog) {
        m_dialog->Unload();
        m_dialog.reset();
    }
}

// The answer is always true, so a caller can return it directly as "the command is over". The
// selection is not touched here; a caller that wants it cleared does so itself.
bool clsCmdSynchroInspect::EndCommand(frmCADView& form) {
    m_rubber.reset();
    form.VelmoraControl().SetAutoSnap(automation::False);
    InputMode(mdlCmdManager::InputModes::None);
    UnloadDialog();
    return true;
}

// True ends the command: Esc before a room is held, or a cancelled dialog. A successful pick goes
// straight on to the dialog within the same event, so the next event already belongs to a kind
// routine.
bool clsCmdSynchroInspect::PickRoom(frmCADView& form, std::int16_t EvtId, const std::u16string& Str,
                                    double X, double Y) {
    if (EvtId == CommandEventId::Cancel) {
        return true;
    }
    // No point exists yet that F8 could take back, hence just the beep.
    if (EvtId == CommandEventId::Text && Str.size() == 1 && Str[0] == F8Key) {
        forms::Beep();
        return false;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    DocumentControl& doc = form.Document();
    m_rubber.reset();
    mdlDevelopTools::ResetLayerStates();
    doc.SetLayerNameInfo(u"Room", true, true, true);
    doc.SetLayerNameInfo(u"RoomName", false, true, true);
    // A click that names no room passes without a word, as a click beside a room always did.
    const std::int32_t picked = mdlCommon::PickRoom(doc, u"", X, Y);
    // 0 stands for both "nothing picked" and "picked element without a room number"; either way no
    // room is taken and the command goes on waiting.
    const std::int16_t room =
        picked > 0 ? doc.GetUserAreaInt(picked, RoomRecordLayout::nRecNum.Position) : 0;
    if (room != 0) {
        pv_nRoomRecNo = room;
        pv_nRoomElm = picked;
        pv_bRoomSel = true;
    }
    // Drops whatever the pick left selected, so that the chosen room alone is highlighted behind
    // the dialog.
    doc.ClearSelect();
    if (pv_bRoomSel) {
        doc.AddSelect(pv_nRoomElm);
    }
    doc.ReDraw();
    if (!pv_bRoomSel) {
        return false;
    }
    mdlGeneral::SetPromptText(DialogPrompt);
    LoadDialog(form);
    // On cancel RunSettingsDialog has already reset snapping and input mode, which leaves only the
    // form and the selection to clear.
    if (RunSettingsDialog(form)) {
        UnloadDialog();
        doc.ClearSelect();
        return true;
    }
    return false;
}

// Needs a form from LoadDialog. After OK the order matters: GetData fills m_settings, the slots
// are copied from it, and the prompt and start state depend on it. On cancel m_settings keeps its
// earlier values.
bool clsCmdSynchroInspect::RunSettingsDialog(frmCADView& form) {
    forms::SetMousePointer(forms::vbDefault);
    m_dialog->ShowModal();
    if (!m_dialog->pb_Ok) {
        form.VelmoraControl().SetAutoSnap(automation::False);
        InputMode(mdlCmdManager::InputModes::None);
        return true;
    }
    m_dialog->GetData(m_settings);
    FillMemberSlots();
    pv_nState = 0;
    InputMode(mdlCmdManager::InputModes::AbsolutePoint);
    mdlGeneral::SetPromptText(GetRangePrompt());
    if (m_settings.nCode == synchro::Roof) {
        // Without a roof floor row the input starts with the parapet runs.
        const bool floor = !m_settings.Members.empty() && m_settings.Members[0].Chosen();
        if (m_settings.bRef) {
            ResetElementPick();
        } else {
            ResetPointInput();
        }
        // Has to follow the resets above, since ResetPointInput puts pv_nState back to 0. Without
        // a floor row, input by reference lines starts at state 1 and input by points at state 2.
        if (!floor) {
            pv_nState = m_settings.bRef ? 1 : 2;
        }
    }
    // Each kind starts its own input (and replaces the prompt).
    if (m_settings.bRef) {
        StartReferenceInput(form);
    } else if (m_settings.nCode == synchro::HandrailWall) {
        StartRailInput(form);
    } else if (m_settings.nCode == synchro::Balcony) {
        StartBalconyInput(form);
    }
    return false;
}

// Slot i always belongs to member i, chosen or not, so an index is valid in both lists. The ten
// slots are recreated each time, so nothing of an earlier pass survives: with three members, slots
// 0 to 2 are filled and 3 to 9 stay default. Members beyond the tenth are left out.
void clsCmdSynchroInspect::FillMemberSlots() {
    pv_udtFigure.Slots.assign(10, TakeoffSlot{});
    const std::size_t count = std::min<std::size_t>(m_settings.Members.size(), 10);
    for (std::size_t i = 0; i < count; ++i) {
        const synchro::SynchroMember& m = m_settings.Members[i];
        TakeoffSlot& s = pv_udtFigure.Slots[i];
        s.nDetailNum = m.nDetailNumber;
        s.sPartsCode = m.sPartsCode;
        s.sFinishCode = m.sFinishCode;
        s.sMemo = m.sMemo;
        s.sAutoOperation = m.sAutoOperation;
        s.nRect = m_settings.bRect ? 1 : 0;
        s.sFormulaArea = m.sFormulaArea;
    }
}

// pv_nPntCount, not the vector size, tells how many points exist: after the reset both vectors
// hold one placeholder while the count is 0.
bool clsCmdSynchroInspect::ResetPointInput() {
    pv_dPntX.assign(1, 0.0);
    pv_dPntY.assign(1, 0.0);
    pv_nPntCount = 0;
    pv_nState = 0;
    InputMode(mdlCmdManager::InputModes::AbsolutePoint);
    return true;
}

// The picked elements are kept in globals rather than in this object. Unlike ResetPointInput, this
// leaves pv_nState alone, so the caller sets the state itself.
bool clsCmdSynchroInspect::ResetElementPick() {
    mdlGlobal::g_nInputElmNext = 0;
    mdlGlobal::g_lInputElms.assign(1, 0);
    InputMode(mdlCmdManager::InputModes::AbsolutePoint);
    return false;
}

// Index 2 is the hundreds digit: {2, 1, 3} in index order gives 3 * 100 + 1 * 10 + 2 = 312. The
// two lower entries must stay below 10 or they run into the next digit.
std::int16_t clsCmdSynchroInspect::MemberCode() const {
    return static_cast<std::int16_t>(pv_nMemberCode[2] * 100 + pv_nMemberCode[1] * 10 +
                                     pv_nMemberCode[0]);
}

// Rounds by way of the formatted text, so the number agrees with what FormatDecimal prints. If
// that text does not convert back, the value is returned unrounded.
double clsCmdSynchroInspect::RoundBySetting(DocumentControl& doc, double value,
                                            std::int32_t field) {
    const std::u16string text = mdlCommon::FormatDecimal(value, DrawingInt(doc, field));
    return runtime::CDbl(text).ValueOr(value);
}

// Only calculates; nothing is written to the drawing. All rows pass or `changes` ends up empty, so
// a caller never applies half a deduction. Formula "12.5" with term "0.6*2.4" becomes
// "12.5-0.6*2.4", worth 11.06 before rounding. The term is appended without brackets, and the
// entries of `rows` must be valid indices into host.Slots.
bool clsCmdSynchroInspect::HostDeduction(DocumentControl& doc, std::int32_t element,
                                         const mdlCommon::FigureRecord& host,
                                         const std::vector<std::size_t>& rows,
                                         const std::u16string& term,
                                         std::vector<HostRowChange>& changes) {
    changes.clear();
    for (const std::size_t k : rows) {
        HostRowChange c;
        c.Slot = k;
        c.Formula = host.Slots[k].sFormulaArea + u"-" + term;
        if (!mdlCommon::FormulaQuantity(doc, c.Formula, element, 0, c.Value)) {
            changes.clear();
            forms::Beep();
            return false;
        }
        // Exactly 0 is accepted: a shape may use up the whole rest of the wall.
        if (c.Value < 0.0) {
            changes.clear();
            forms::MsgBox(ShapeOverRow, forms::vbOKOnly | forms::vbExclamation, u"エラー");
            return false;
        }
        changes.push_back(std::move(c));
    }
    return true;
}

// The layer name serves only as a check: an unknown one returns false before anything is written.
// The writes themselves go by room number and detail number.
bool clsCmdSynchroInspect::UpdateHostSlots(DocumentControl& doc, const mdlCommon::FigureRecord& rec,
                                           const TakeoffSlot& slot, const std::u16string& sFormula,
                                           const std::u16string& sLayerName, double dValue,
                                           std::int16_t source) {
    std::int16_t layer = -1;
    bool a = false, v = false, s = false;
    if (!doc.GetLayerNameInfo(sLayerName, layer, a, v, s)) {
        return false;
    }
    // Every figure of the row takes the new formula and its value, whatever layer it lies on
    // (a wall measured by a range and by its lines has figures on the area and the length
    // layers): a row holds one quantity.
    mdlCommon::SetDetailValue(rec.nRecNum, slot.nDetailNum, sFormula, u"", dValue, false);
    // Gets just the room and row numbers, so the new value must be stored before this call.
    mdlCommon::RewriteRowLabels(doc, rec.nRecNum, slot.nDetailNum);
    // A shape without a term of its own (no link text) posts no key.
    return source == 0 || mdlCommon::AddDetailDeductionKey(rec.nRecNum, slot.nDetailNum, source);
}

// Reads two signals from a kind routine: its result and EvtId, which it may change. True with
// Cancel ends the command, true with another event is a finished pass, a negative EvtId asks for
// the dialog again, and anything else just redraws and waits.
bool clsCmdSynchroInspect::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                       double& /*Value*/, std::int16_t& Button, double& X,
                                       double& Y) {
    frmCADView& form = *Form;
    if (!pv_bRoomSel) {
        return PickRoom(form, EvtId, Str, X, Y);
    }
    bool result = false;
    switch (m_settings.nCode) {
    case synchro::Column:
    case synchro::Beam:
        result = EventAction1(form, EvtId, Str, X, Y);
        break;
    case synchro::Opening:
        result = EventAction2(form, EvtId, Str, X, Y);
        break;
    case synchro::HandrailWall:
    case synchro::Balcony:
    case synchro::Roof:
        if (m_settings.bRef) {
            // Set anew before each event of the reference input, whatever mode the previous event
            // left behind.
            InputMode(mdlCmdManager::InputModes::AbsolutePoint);
            result = ReferenceAction(form, EvtId, Str, Button, X, Y);
        } else if (m_settings.nCode == synchro::HandrailWall) {
            result = EventAction3(form, EvtId, Str, X, Y);
        } else if (m_settings.nCode == synchro::Balcony) {
            result = EventAction4(form, EvtId, Str, X, Y);
        } else {
            result = EventAction5(form, EvtId, Str, X, Y);
        }
        break;
    default:
        return false;
    }
    pv_nMemberCode[2] = static_cast<std::int16_t>(m_settings.nCode + 1);

    DocumentControl& doc = form.Document();
    // Tested after the routine has run, so an EvtId it changed counts here, not the one that came
    // in.
    if (result && EvtId == CommandEventId::Cancel) {
        return EndCommand(form);
    }
    if (result) {
        // A finished pass: the dialog starts again from its saved values.
        LoadDialog(form);
        if (RunSettingsDialog(form)) {
            return EndCommand(form);
        }
        return false;
    }
    if (EvtId < 0) {
        // The routine asked for the dialog as the user left it.
        mdlGeneral::SetPromptText(DialogPrompt);
        if (RunSettingsDialog(form)) {
            EndCommand(form);
            doc.ClearSelect();
            return true;
        }
        return false;
    }
    // The redraw runs flicker-free, then the user's own setting is put back.
    const bool flicker = doc.GetFlickerFree();
    doc.SetFlickerFree(true);
    doc.ReDraw();
    doc.SetFlickerFree(flicker);
    return false;
}

// Overlapping hatches are all returned, so the caller may get several walls for one point. A room
// number of 0 or less gives an empty list.
std::vector<std::int32_t> clsCmdSynchroInspect::RoomHatchesAt(DocumentControl& doc,
                                                              std::int16_t recNum, double x,
                                                              double y) {
    constexpr std::int16_t HatchType = 15;
    std::vector<std::int32_t> found;
    if (recNum <= 0) {
        return found;
    }
    // A copy: reading the outlines may refresh the index.
    const std::vector<std::int32_t> elements = doc.Index().ElementsOfRoom(doc, recNum);
    for (const std::int32_t e : elements) {
        // A row moved to another layer set is still the room's figure there.
        if (doc.ElementType(e) != HatchType ||
            mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e)) != 0) {
            continue;
        }
        std::int16_t count = 0;
        std::vector<double> xs, ys;
        if (!mdlCommon::GetHatchOutline(doc, e, count, xs, ys) || count < 3) {
            continue;
        }
        // The point count reported with the outline, not the length of the vectors, bounds the
        // polygon that is tested.
        const auto n = static_cast<std::size_t>(count);
        if (doc.PointInPoly(x, y, std::span<const double>(xs.data(), n),
                            std::span<const double>(ys.data(), n))) {
            found.push_back(e);
        }
    }
    // Makes the order independent of how the index lists the room's elements, so the same point
    // gives the same first wall each time.
    std::sort(found.begin(), found.end());
    return found;
}
