// The states of the auxiliary-arc commands: end points, the value dialog, the choice and F8.
#include "drafting/BlArcCommand.h"

#include "document/mdlDevelopToolsPick.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlAddArc.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

namespace {

// Runs an auxiliary-arc command as a small state machine: state 0 waits for the first end point, 1
// for the second, 2 for a click on a candidate arc. Execute resets it, and Eventaction feeds it
// points, the step-back text and cancel, answering true once the command is over. The second point
// opens a modal value dialog, after which the candidates are drawn within m_step. Only Choose
// commits that step; the other ways out drop it.
constexpr char16_t kFirstPoint[] = u"円弧の第1端点を選択して下さい";
constexpr char16_t kSecondPoint[] = u"円弧の第2端点を選択して下さい";
constexpr char16_t kChoose[] = u"補助線として作成する円弧を選択して下さい";
constexpr char16_t kF8[] = u"w";
constexpr std::int16_t kArcType = 4;

} // namespace

BlArcCommand::BlArcCommand(std::int16_t dialogMode, const char16_t* valuePrompt)
    : m_dialogMode(dialogMode), m_valuePrompt(valuePrompt) {}

bool BlArcCommand::Execute(frmCADView*& /*Form*/) {
    m_state = 0;
    forms::SetMousePointer(forms::vbDefault);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kFirstPoint);
    return false;
}

bool BlArcCommand::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    if (EvtId == CommandEventId::Cancel) {
        // Only state 1 runs with relative input, so only there must a cancel put the absolute mode
        // back.
        if (Form != nullptr && m_state == 1) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        }
        return Finish(Form);
    }
    if (Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    // Goes back one state: from 2 the candidates are dropped and the second point is asked for
    // again with the first one kept; in state 0 nothing changes.
    if (EvtId == CommandEventId::Text && Str == kF8) {
        if (m_state == 1) {
            m_state = 0;
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_rubber.reset();
            mdlGeneral::SetPromptText(kFirstPoint);
        } else if (m_state == 2) {
            TakeBackCandidates();
            AskSecondPoint(form);
        }
        return false;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    switch (m_state) {
    case 0:
        m_x1 = X;
        m_y1 = Y;
        AskSecondPoint(form);
        return false;
    case 1: {
        // Set when the dialog was dismissed, which ends the whole command.
        bool finished = false;
        TakeSecondPoint(form, X, Y, finished);
        return finished ? Finish(Form) : false;
    }
    case 2:
        return Choose(form, X, Y) ? Finish(Form) : false;
    default:
        return false;
    }
}

void BlArcCommand::AskSecondPoint(frmCADView& form) {
    // The second end point may be typed as an offset from the first or as a distance toward
    // the cursor, also after a step back from the choice.
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    s.InputMode = mdlCmdManager::InputModes::RelativePoint;
    s.LastPointX = m_x1;
    s.LastPointY = m_y1;
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetFixedPoint(1, m_x1, m_y1);
    m_rubber.emplace(control, 1);
    mdlGeneral::SetPromptText(kSecondPoint);
    m_state = 1;
}

void BlArcCommand::TakeSecondPoint(frmCADView& form, double x, double y, bool& finished) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_x2 = x;
    m_y2 = y;
    // Relative input ends before the dialog opens, so dismissing the dialog needs no clean-up of
    // the mode.
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    m_rubber.reset();
    mdlGeneral::SetPromptText(m_valuePrompt);

    frmBlAddArc dialog(MainWindowOwner());
    dialog.Load();
    std::int16_t mode = m_dialogMode;
    dialog.SetMkArcInfo(mode, control.Get2PDist(m_x1, m_y1, m_x2, m_y2));
    forms::SetMousePointer(forms::vbDefault);
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    if (!dialog.IsOK()) {
        dialog.Unload();
        finished = true;
        return;
    }
    m_value = dialog.GetValue();
    dialog.Unload();
    m_candidates = {0, 0};
    // Opened before the arcs are made, so that they belong to the step and go with it if it is
    // never committed.
    m_step.emplace(control);
    MakeCandidateArcs(form, m_x1, m_y1, m_x2, m_y2, m_value, m_candidates);
    mdlGeneral::SetPromptText(kChoose);
    m_state = 2;
}

bool BlArcCommand::Choose(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    std::int32_t hits = 0;
    {
        mdlCommon::AttrScope attributes(form.Document());
        control.SetLayerNameInfo(QString::fromStdU16String(kSupportLineLayer), automation::True,
                                 automation::True, automation::True);
        ElementMaskScope mask(control);
        const std::int16_t arcType[] = {kArcType};
        mask.Set(ElementMaskScope::Types, arcType);
        // The 1 applies the arc mask set above; false leaves hidden elements out of the pick.
        hits = mdlCommon::PickNearestFirst(form.Document(), x, y, 1, false);
    }
    // A miss keeps state 2, so the user can click again.
    if (hits <= 0) {
        return false;
    }
    const auto selection = control.GetSelectElements();
    // Item 0 is the nearest hit, because PickNearestFirst has ordered the selection.
    const auto first = selection ? selection->GetItem(0) : nullptr;
    const std::int32_t picked = first ? first->GetElmNo() : 0;
    control.ClearSelect();
    // Other arcs may be caught as well: with candidates 41 and 42, a click on 17 is ignored. Zero
    // is refused separately, since an unfilled candidate slot also holds 0 and would match.
    if (picked <= 0 || (picked != m_candidates[0] && picked != m_candidates[1])) {
        return false;
    }
    // The chosen one becomes an auxiliary line and the other goes, in the candidates' step.
    for (std::int32_t& candidate : m_candidates) {
        if (candidate == picked) {
            control.AttrChange(candidate, kSupportLineColor, -1, -1, -1);
        } else if (candidate > 0) {
            control.Delete(1, &candidate);
        }
        candidate = 0;
    }
    // Committed before the reset, so the TakeBackCandidates call in Finish finds no open step and
    // the chosen arc stays.
    if (m_step) {
        m_step->Commit();
        m_step.reset();
    }
    return true;
}

void BlArcCommand::TakeBackCandidates() {
    // Destroying the uncommitted step is all that removes the arcs here; no Delete is called.
    m_step.reset();
    m_candidates = {0, 0};
}

// Shared by cancel, a dismissed dialog and a completed choice; resetting what is already empty
// does nothing.
bool BlArcCommand::Finish(frmCADView* /*form*/) {
    m_rubber.reset();
    TakeBackCandidates();
    return true;
}
