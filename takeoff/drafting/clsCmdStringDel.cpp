// Comment delete: picks, windows and Esc.
#include "drafting/clsCmdStringDel.h"

#include "drafting/CommentLayers.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

namespace {

// Deletes comments picked with one click, or with a window when that click hits nothing. m_step
// carries the state between clicks: at 0 a hit is deleted at once, while a miss keeps the point in
// m_x and m_y, starts a rubber rectangle and sets 1, so that the next click closes the window.
// Both ways go through SelectDeletable, which leaves the deletable elements selected in the
// control for the delete that follows. Point events return false, so the command goes on until
// Cancel.
constexpr std::int16_t kRubberRectangle = 7;

constexpr char16_t kPickPrompt[] = u"削除を行なうコメントを選択します";

void MakeStringPickable(CVelmoraCtrl& control) {
    control.SetLayerNameInfo(QStringLiteral("String"), automation::True, automation::True,
                             automation::True);
}

} // namespace

bool clsCmdStringDel::Execute(frmCADView*& /*Form*/) {
    StartDeletePick();
    return false;
}

bool clsCmdStringDel::StartDeletePick() {
    m_step = 0;
    mdlGeneral::SetPromptText(kPickPrompt);
    return true;
}

// A single pick passes the same point as both corners. The type and layer masks narrow the
// selection first, and KeepDeletable then drops what the two masks together still let through. The
// result is 0 both when nothing was hit and when all that was hit had to be dropped.
std::int32_t clsCmdStringDel::SelectDeletable(frmCADView& form, double x1, double y1, double x2,
                                              double y2) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ClearSelect();
    ElementMaskScope mask(control);
    // Strings, leader lines and arrowheads; and polylines, for the frame of a legend, which
    // goes on "String" too (KeepDeletable leaves every element of the takeoff layers but their
    // formula labels alone).
    const std::int16_t types[] = {11, 2, 17, 5};
    mask.Set(ElementMaskScope::Types, types);
    mask.Set(ElementMaskScope::Layers, CommentLayers::Numbers(form.Document(), {u"String"}));
    control.SetSelectMode(0);
    return mdlCommon::SelectWithHidden(form.Document(), false, x1, y1, x2, y2, 1) < 1
               ? 0
               : KeepDeletable(form);
}

std::int32_t clsCmdStringDel::KeepDeletable(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::int16_t comments = mdlDevelopTools::LayerNoOfName(form.Document(), u"String");
    const auto selected = control.GetSelectElements();
    // The numbers are gathered first and removed in a second loop, so that the selection does not
    // change while it is walked by index. With five elements selected and two of them lines on a
    // takeoff layer, 3 is returned.
    std::vector<std::int32_t> foreign;
    const std::int32_t count = selected ? selected->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto element = selected->GetItem(i);
        // On the takeoff layers only the formula labels are comments (their leaders are part
        // of the string); a line, paint or polyline there is a takeoff figure, which only the
        // takeoff commands remove with its row kept whole.
        if (element && element->GetType() != 11 &&
            form.Document().ElementLayer(element->GetElmNo()) != comments) {
            foreign.push_back(element->GetElmNo());
        }
    }
    for (const std::int32_t number : foreign) {
        control.RemoveSelect(number);
    }
    return count - static_cast<std::int32_t>(foreign.size());
}

bool clsCmdStringDel::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                  double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                  double& Y) {
    // Cancel is tested before Form, so the command can end without a drawing.
    if (EvtId == CommandEventId::Cancel) {
        m_rubber.reset();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    }
    if (EvtId != CommandEventId::Point || Form == nullptr) {
        return false;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    if (m_step == 0) {
        mdlCommon::AttrScope attributes(form.Document());
        control.SetDrawLock(automation::True);
        mdlDevelopTools::SaveRestoreTakeoffLayerStates(false);
        MakeStringPickable(control);
        mdlDevelopTools::SaveRestoreTakeoffLayerStates(true);
        const std::int32_t found = SelectDeletable(form, X, Y, X, Y);
        if (found < 1) {
            // The missed pick becomes fixed point 1 before the rubber starts, since the rectangle
            // is stretched from it. m_rubber is a member because it has to outlive this event.
            control.SetFixedPoint(1, X, Y);
            m_rubber.emplace(control, kRubberRectangle);
            m_x = X;
            m_y = Y;
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_step = 1;
        } else {
            // No element numbers are passed: the delete works on the selection SelectDeletable
            // left.
            control.Delete(0, nullptr);
        }
        control.SetDrawLock(automation::False);
        control.ReDraw();
        return false;
    }
    m_rubber.reset();
    {
        mdlCommon::AttrScope attributes(form.Document());
        MakeStringPickable(control);
        const std::int32_t found = SelectDeletable(form, m_x, m_y, X, Y);
        if (found < 1) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        } else {
            control.Delete(0, nullptr);
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        }
    }
    // An empty window also goes back to 0, so the next click is a fresh pick and not another
    // second corner.
    m_step = 0;
    return false;
}
