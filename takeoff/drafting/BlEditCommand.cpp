// Move, rotate, continuous copy and array copy of auxiliary lines: the shared selection steps,
// the base point, the drag with its mirror and turn keys, and each command's last step.
#include "drafting/BlEditCommand.h"

#include "drafting/BlDialog.h"
#include "drafting/frmBlArrayCopy.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <cmath>

namespace {

// Runs the four edits as one state machine driven by Eventaction. Points first select lines
// (states 0 and 1), Enter freezes the selection into the element list (state 2), the next point
// becomes the base, and state 3 takes the destination or angle. Move and rotate then call Execute
// to start over, copy stays in state 3 for further destinations, and array copy ends. The stored
// base coordinates serve twice: as the first corner of a selection window, then as the base point.
// A handler returns true to end the command.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kF9[] = u"x";
constexpr char16_t kF10[] = u"y";
constexpr char16_t kEditPrompt[] =
    u"選択追加または除外する部位を指定して下さい。Enterで終了します。";
// A step shorter than this has no direction to place a row of copies along.
constexpr double kNoStep = 0.00002;

struct Prompts {
    const char16_t* First;
    const char16_t* Window;
    const char16_t* Base;
    const char16_t* Last;
};

// Copy and array copy leave the switch and share the texts returned after it.
Prompts PromptsOf(BlEditCommand::Kind kind) {
    switch (kind) {
    case BlEditCommand::Kind::Move:
        return {u"移動する補助線を指定して下さい(Enterキー確定)",
                u"補助線を移動する領域の第2点を指定して下さい", u"移動の基準点を指定して下さい",
                u"移動先の点を指定して下さい"};
    case BlEditCommand::Kind::Rotate:
        return {u"回転する補助線を指定して下さい(Enterキー確定)",
                u"補助線を回転する領域の第2点を指定して下さい", u"回転の基準点を指定して下さい",
                u"回転する角度を入力して下さい"};
    case BlEditCommand::Kind::Copy:
    case BlEditCommand::Kind::ArrayCopy:
        break;
    }
    return {u"複写する補助線を指定して下さい(Enterキー確定)",
            u"補助線を複写する領域の第2点を指定して下さい", u"複写の基準点を指定して下さい",
            u"複写先の点を指定して下さい"};
}

void SetInputMode(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

} // namespace

// Also called after a finished move or rotation to begin the next round. It does not remove a
// rubber band or dragged image, so a caller must do that first.
bool BlEditCommand::Execute(frmCADView*& Form) {
    m_nState = 0;
    m_bAppend = false;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    forms::SetMousePointer(forms::vbDefault);
    if (Form != nullptr) {
        Form->VelmoraControl().ClearSelect();
        Form->VelmoraControl().ReDraw();
    }
    mdlGeneral::SetPromptText(PromptsOf(m_kind).First);
    return false;
}

bool BlEditCommand::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                double& Value, std::int16_t& /*Button*/, double& X, double& Y) {
    // Cancel comes before the null check because it has to reset the state and input mode even
    // without a form.
    if (EvtId == CommandEventId::Cancel) {
        return Cancel(Form);
    }
    if (Form == nullptr || m_nState < 0) {
        return false;
    }
    frmCADView& form = *Form;
    // The pending choice sees each event before the state switch does; otherwise a click or key
    // meant for the choice would be taken as a new point or as Enter.
    if (m_select.FilterPickEvent(form.VelmoraControl(), EvtId, Str)) {
        // The choice among the lines under the click is over: the pick counts as made.
        Picked(form);
        return false;
    }
    switch (EvtId) {
    case CommandEventId::Point:
        switch (m_nState) {
        case 0:
            PickAt(form, X, Y);
            return false;
        case 1:
            WindowTo(form, X, Y);
            return false;
        case 2:
            BasePoint(form, X, Y);
            return false;
        case 3:
            // A rotation takes its angle from a Number event only, so clicks in this state are
            // ignored.
            return m_kind == Kind::Rotate ? false : Destination(form, X, Y);
        default:
            return false;
        }
    case CommandEventId::Number:
        if (m_kind == Kind::Rotate && m_nState == 3) {
            CVelmoraCtrl& control = form.VelmoraControl();
            // Base and destination are the same point, so the lines turn in place without being
            // shifted.
            control.EditMove(static_cast<std::int32_t>(m_nElmNoAry.size()), m_nElmNoAry.data(),
                             m_dBaseX, m_dBaseY, Value, 1.0, automation::False, m_dBaseX, m_dBaseY);
            frmCADView* self = &form;
            Execute(self);
        }
        return false;
    case CommandEventId::Text:
        if (Str == EnterText) {
            if (m_nState == 0) {
                TakeSelection(form);
            }
        } else if (m_nState == 3 && m_kind != Kind::Rotate && (Str == kF9 || Str == kF10)) {
            m_drag.Update(form.VelmoraControl(), Str == kF9 ? 2 : 1);
        }
        return false;
    default:
        return false;
    }
}

// Tries the click as a window of no size. A hit counts as a pick, a miss makes the point the first
// corner of a window, and several lines under the click leave a choice pending.
void BlEditCommand::PickAt(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_dBaseX = x;
    m_dBaseY = y;
    m_nState = 1;
    bool hit = false;
    {
        // The inner block ends the mask's lifetime before SetSelectMode(0) runs.
        mdlSelect::SupportLineMask mask(control);
        hit = mask.Set() && m_select.Start(control, m_bAppend, x, y, x, y);
    }
    control.SetSelectMode(0);
    // State 1 stays while the choice is open; Eventaction calls Picked when the filter reports it
    // finished.
    if (m_select.Pending()) {
        return;
    }
    if (hit) {
        Picked(form);
        return;
    }
    SetRubberFrom(form, 7, x, y);
    mdlGeneral::SetPromptText(PromptsOf(m_kind).Window);
}

// The window runs from the corner PickAt stored to this point. An empty window also goes on to
// Picked, so the user returns to selecting.
void BlEditCommand::WindowTo(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    ResetRubber(form);
    {
        mdlSelect::SupportLineMask mask(control);
        if (mask.Set()) {
            m_select.Start(control, m_bAppend, m_dBaseX, m_dBaseY, x, y);
        }
    }
    control.SetSelectMode(0);
    if (m_select.Pending()) {
        return;
    }
    Picked(form);
}

void BlEditCommand::Picked(frmCADView& /*form*/) {
    m_nState = 0;
    m_bAppend = true;
    mdlGeneral::SetPromptText(kEditPrompt);
}

void BlEditCommand::TakeSelection(frmCADView& form) {
    m_nElmNoAry = mdlSelect::SelectedElements(form.VelmoraControl());
    // Enter with nothing selected is ignored and selecting goes on, so the later states can count
    // on a non-empty list.
    if (m_nElmNoAry.empty()) {
        return;
    }
    m_nState = 2;
    mdlGeneral::SetPromptText(PromptsOf(m_kind).Base);
    if (m_kind == Kind::Move || m_kind == Kind::Rotate) {
        SetInputMode(mdlCmdManager::InputModes::RelativePoint);
    }
}

void BlEditCommand::BasePoint(frmCADView& form, double x, double y) {
    m_dBaseX = x;
    m_dBaseY = y;
    m_nState = 3;
    if (m_kind == Kind::Rotate) {
        SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
        mdlGeneral::SetPromptText(PromptsOf(m_kind).Last);
        return;
    }
    if (m_kind == Kind::Copy) {
        CopyToClipboard(form);
    }
    SetRubberFrom(form, 1, x, y);
    // The base must be set before mode 0, which shows the image at once and clears any turn or
    // mirror left from an earlier round.
    m_drag.SetBase(x, y);
    m_drag.Update(form.VelmoraControl(), 0, m_nElmNoAry);
    SetInputMode(mdlCmdManager::InputModes::RelativePoint);
    mdlGeneral::SetPromptText(PromptsOf(m_kind).Last);
}

bool BlEditCommand::Destination(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const auto count = static_cast<std::int32_t>(m_nElmNoAry.size());
    switch (m_kind) {
    case Kind::Move: {
        ResetRubber(form);
        // Hide keeps the transform, so the edit below still gets the angle and mirror the user
        // saw.
        m_drag.Hide(control);
        control.EditMove(count, m_nElmNoAry.data(), m_dBaseX, m_dBaseY, m_drag.Angle(), 1.0,
                         automation::ToBool(m_drag.Mirrored()), x, y);
        frmCADView* self = &form;
        Execute(self);
        return false;
    }
    case Kind::Copy:
        ResetRubber(form);
        m_drag.Hide(control);
        // Each copy is made from the original lines and the first base point; only the rubber band
        // restarts at the last destination. With base (0,0), destinations (10,0) and (20,0) put
        // copies 10 and 20 away from the originals.
        control.EditCopy(count, m_nElmNoAry.data(), m_dBaseX, m_dBaseY, m_drag.Angle(), 1.0,
                         automation::ToBool(m_drag.Mirrored()), x, y);
        m_drag.Show(control);
        SetRubberFrom(form, 1, x, y);
        return false;
    case Kind::ArrayCopy:
        return ArrayCopy(form, x, y);
    case Kind::Rotate:
        break;
    }
    return false;
}

bool BlEditCommand::ArrayCopy(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const double step = control.Get2PDist(m_dBaseX, m_dBaseY, x, y);
    // Written as a negated comparison so that a NaN distance is rejected too. It also guards the
    // divisions by `step` below.
    if (!(step >= kNoStep)) {
        // A second point on the base point gives no direction: the point is not taken, the
        // lines still hang at the cursor.
        return false;
    }
    ResetRubber(form);
    // Stopping empties the image's own element list but keeps its angle and mirror, which the copy
    // loop still reads.
    m_drag.Update(control, -1);
    frmBlArrayCopy dialog(MainWindowOwner());
    dialog.Load();
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    // The count is read before Unload, and an unconfirmed dialog gives 0, so the loop makes no
    // copies.
    const std::int16_t copies = dialog.IsOK() ? dialog.m_nCopyCnt : 0;
    dialog.Unload();
    const double ux = (x - m_dBaseX) / step;
    const double uy = (y - m_dBaseY) / step;
    double qx = m_dBaseX;
    double qy = m_dBaseY;
    const auto count = static_cast<std::int32_t>(m_nElmNoAry.size());
    for (std::int16_t i = 0; i < copies; ++i) {
        // Each pass moves one full step along the unit direction. Base (0,0) and point (3,4) give
        // step 5 and direction (0.6, 0.8), so the copies land on (3,4), (6,8), (9,12) and so on.
        qx += step * ux;
        qy += step * uy;
        control.EditCopy(count, m_nElmNoAry.data(), m_dBaseX, m_dBaseY, m_drag.Angle(), 1.0,
                         automation::ToBool(m_drag.Mirrored()), qx, qy);
    }
    // The dialog ends the command, whichever way it was closed: the copies are made, nothing
    // stays selected and the idle prompt comes back.
    control.ClearSelect();
    control.ReDraw();
    // Eventaction ignores events other than Cancel from here until Execute runs again.
    m_nState = -1;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    return true;
}

void BlEditCommand::CopyToClipboard(frmCADView& form) {
    if (m_nElmNoAry.empty()) {
        return;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    // A temporary point carries the base coordinates and data type as user text. It is copied with
    // the lines and deleted afterwards, so it does not stay in the drawing.
    std::int32_t marker = control.AddPoint(m_dBaseX, m_dBaseY);
    // Returning here, before ClipboardEmpty, leaves the clipboard's earlier content in place.
    if (marker <= 0) {
        return;
    }
    if (const auto element = control.GetDrawElement(marker)) {
        const std::u16string first =
            u"CLIPBORD_COPY_POINT=" + runtime::CStr(m_dBaseX) + u"," + runtime::CStr(m_dBaseY);
        element->SetUserAreaStr(0, QString::fromStdU16String(first));
        // The type text starts well behind the first one, where the clipboard reader looks.
        const auto at = static_cast<std::int32_t>(4 * first.size() + 1);
        element->SetUserAreaStr(at, QStringLiteral("CLIPBORD_DATA_TYPE=BaseLine"));
    }
    control.ClipboardEmpty();
    std::vector<std::int32_t> numbers = m_nElmNoAry;
    numbers.push_back(marker);
    control.ClipboardCopy(static_cast<std::int32_t>(numbers.size()), numbers.data(), m_dBaseX,
                          m_dBaseY);
    control.Delete(1, &marker);
}

void BlEditCommand::SetRubberFrom(frmCADView& form, std::int16_t type, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetFixedPoint(1, x, y);
    control.SetRubber(type);
    m_rubber = true;
}

// The flag limits the control call to a band this command set itself, so calling this at any time
// does no harm.
void BlEditCommand::ResetRubber(frmCADView& form) {
    if (m_rubber) {
        form.VelmoraControl().ResetRubber();
        m_rubber = false;
    }
}

bool BlEditCommand::Cancel(frmCADView* form) {
    if (form != nullptr) {
        CVelmoraCtrl& control = form->VelmoraControl();
        std::int16_t f8 = CommandEventId::Text;
        // Feeding F8 to the filter ends a choice that is still pending. The event id needs a local
        // variable of its own, as the caller's holds Cancel.
        m_select.FilterPickEvent(control, f8, kF8);
        ResetRubber(*form);
        // Mode -1 may run in any state: with no image shown it only empties the list.
        m_drag.Update(control, -1);
        if (m_kind == Kind::ArrayCopy) {
            control.ClearSelect();
        }
        control.ReDraw();
    }
    m_nState = -1;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    return true;
}
