// Auxiliary line delete: picks, windows, the choice among several hits, Enter and Esc.
#include "drafting/clsCmdBlDelete.h"

#include "drafting/SupportLineStyle.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <array>

namespace {

// Routes each event first to any open choice in m_select, then to the pick or window step that
// m_state names, and on Enter to DeleteSelection. The selected elements live in the control; this
// command keeps just the first corner, the rubber band and whether the next pick replaces or
// toggles. SelectLines is the one way a pick or window reaches the control, and Selected closes
// such a step. LineLayers and LayerOf together decide which elements count, once at the start and
// again before the deletion.
constexpr char16_t kPick[] = u"削除する補助線を指定して下さい";
constexpr char16_t kSecondCorner[] = u"補助線を削除する領域の第2点を指定して下さい";
constexpr char16_t kEdit[] = u"選択追加または除外する部位を指定して下さい。Enterで終了します。";
constexpr char16_t kF8[] = u"w";
constexpr std::array<const char16_t*, 3> kLayers{kBaseLineLayer, kSupportLineLayer,
                                                 kOffsetLineLayer};

// GetAttr hands out five attributes together, so the other four are received only to get at the
// layer. A number without an element gives -1.
std::int16_t LayerOf(CVelmoraCtrl& control, std::int32_t number) {
    std::int16_t color = 0, type = 0, width = 0, layer = -1;
    double factor = 0.0;
    if (const auto element = control.GetDrawElement(number)) {
        element->GetAttr(color, type, width, factor, layer);
    }
    return layer;
}

} // namespace

// The result has one entry for each name in kLayers, in the same order, and is looked up afresh on
// each call.
std::vector<std::int16_t> clsCmdBlDelete::LineLayers(frmCADView& form) {
    std::vector<std::int16_t> numbers;
    for (const char16_t* name : kLayers) {
        std::int16_t number = -1;
        bool active = false;
        bool visible = false;
        bool selectable = false;
        if (!form.Document().GetLayerNameInfo(name, number, active, visible, selectable)) {
            // Sets the marker again in case the refused call wrote something into number.
            number = -1;
        }
        numbers.push_back(number);
    }
    return numbers;
}

bool clsCmdBlDelete::Execute(frmCADView*& Form) {
    m_state = 0;
    // False makes the first pick of this run replace the selection; Selected turns it on for the
    // later ones.
    m_addMode = false;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    forms::SetMousePointer(forms::vbDefault);
    if (Form != nullptr) {
        // Only lines of the three layers may be deleted here, whatever was selected before.
        CVelmoraCtrl& control = Form->VelmoraControl();
        const std::vector<std::int16_t> layers = LineLayers(*Form);
        bool changed = false;
        for (std::int32_t number : mdlSelect::SelectedElements(control)) {
            if (std::find(layers.begin(), layers.end(), LayerOf(control, number)) == layers.end()) {
                control.RemoveSelect(number);
                changed = true;
            }
        }
        if (changed) {
            control.ReDraw();
        }
    }
    mdlGeneral::SetPromptText(kPick);
    return false;
}

bool clsCmdBlDelete::SelectLines(frmCADView& form, double x1, double y1, double x2, double y2) {
    CVelmoraCtrl& control = form.VelmoraControl();
    // All three answers are taken before the loop below writes layer settings, so none can depend
    // on a setting this call has just changed.
    std::array<bool, 3> shown{};
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        shown[i] = IsLineLayerShown(form, kLayers[i]);
    }
    mdlCommon::AttrScope attributes(form.Document());
    ElementMaskScope mask(control);
    std::vector<std::int16_t> numbers;
    for (std::size_t i = 0; i < kLayers.size(); ++i) {
        const QString name = QString::fromStdU16String(kLayers[i]);
        std::int16_t number = 0;
        automation::Bool active = automation::False;
        automation::Bool visible = automation::False;
        automation::Bool selectable = automation::False;
        // The active and visible flags are written back as read and only selectable is replaced. A
        // layer the control does not know is skipped and stays out of the mask.
        if (control.GetLayerNameInfo(name, number, active, visible, selectable) !=
            automation::False) {
            control.SetLayerNameInfo(name, active, visible, automation::ToBool(shown[i]));
            numbers.push_back(number);
        }
    }
    bool found = false;
    // With none of the three layers present nothing is picked and the result is false. The list
    // also holds layers that are not shown; for those it is the selectable flag, turned off above,
    // that differs.
    if (!numbers.empty() && mask.Set(ElementMaskScope::Layers, numbers)) {
        found = m_select.Start(control, m_addMode, x1, y1, x2, y2);
    }
    return found;
}

// Also reached after a window that caught nothing, so it is the completed step, not a hit, that
// switches later picks to toggling.
void clsCmdBlDelete::Selected() {
    m_state = 0;
    m_addMode = true;
    mdlGeneral::SetPromptText(kEdit);
}

bool clsCmdBlDelete::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        m_rubber.reset();
        // Esc is handed to m_select as an F8 text event, through a local variable so that EvtId
        // keeps its value. Whatever the answer, the command ends here.
        std::int16_t f8 = CommandEventId::Text;
        m_select.FilterPickEvent(control, f8, kF8);
        control.ClearSelect();
        control.ReDraw();
        return true;
    }
    // Asked before the switch, because a click or key that answers an open choice would otherwise
    // be taken as a corner or as Enter.
    if (m_select.FilterPickEvent(control, EvtId, Str)) {
        // The choice among the lines under the pick is over: the pick counts as made.
        Selected();
        return false;
    }
    switch (EvtId) {
    case CommandEventId::Point:
        if (m_state == 0) {
            m_x1 = X;
            m_y1 = Y;
            // Set before the attempt: a miss leaves this click standing as the first corner, while
            // a hit is put back to 0 by Selected.
            m_state = 1;
            // Equal corners make this a pick at one point instead of a window.
            const bool found = SelectLines(form, X, Y, X, Y);
            // No band and no new prompt while a choice is open; its answer comes with a later
            // event through FilterPickEvent, which leads to Selected.
            if (m_select.Pending()) {
                return false;
            }
            if (found) {
                Selected();
            } else {
                control.SetFixedPoint(1, m_x1, m_y1);
                m_rubber.emplace(control, 7);
                mdlGeneral::SetPromptText(kSecondCorner);
            }
        } else {
            m_rubber.reset();
            // The result is not needed: a window without hits finishes the step too.
            SelectLines(form, m_x1, m_y1, X, Y);
            if (m_select.Pending()) {
                return false;
            }
            Selected();
        }
        return false;
    case CommandEventId::Text:
        if (Str == kF8) {
            // F8 only drops the first corner. The selection and m_addMode are left alone, and
            // without a corner the key does nothing.
            if (m_state == 1) {
                m_rubber.reset();
                mdlGeneral::SetPromptText(kPick);
                m_state = 0;
            }
            return false;
        }
        if (Str != EnterText) {
            // Other keys (F9 to F11) are no answer here.
            return false;
        }
        m_rubber.reset();
        // Enter works in both states, so an open first corner is simply dropped, and the command
        // ends even when nothing was deleted.
        DeleteSelection(form);
        m_addMode = false;
        return true;
    default:
        return false;
    }
}

void clsCmdBlDelete::DeleteSelection(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    // The layers are checked again because Execute filtered only what was selected at the start,
    // and the selection is held by the control, outside this class.
    const std::vector<std::int16_t> layers = LineLayers(form);
    std::vector<std::int32_t> doomed;
    for (std::int32_t number : mdlSelect::SelectedElements(control)) {
        if (std::find(layers.begin(), layers.end(), LayerOf(control, number)) != layers.end()) {
            doomed.push_back(number);
        }
    }
    // Leaves before the UndoStep is built, so an empty selection opens no undo step.
    if (doomed.empty()) {
        return;
    }
    UndoStep step(control);
    if (control.Delete(static_cast<std::int32_t>(doomed.size()), doomed.data()) !=
        automation::False) {
        step.Commit();
    }
}
