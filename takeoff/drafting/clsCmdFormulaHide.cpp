// Formula text hide: the pick over "String" and the takeoff layers.
#include "drafting/clsCmdFormulaHide.h"

#include "document/mdlDevelopToolsPick.h"

#include "drafting/CommentLayers.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

namespace {

// Each point event runs one pick cycle: HideAt masks the selection by layer, picks at the point
// and hides at most one string, then BeginPick drops the selection and sets up the next pick.
// Nothing is kept in the object between picks; the only state outside the drawing is the shared
// InputMode, which BeginPick sets and the ending branch of Eventaction resets.
constexpr char16_t kPrompt[] = u"非表示にする計算式を選択して下さい";

} // namespace

bool clsCmdFormulaHide::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    BeginPick(*Form);
    return false;
}

// Runs at the start and again after each pick, because HideAt leaves its picked elements selected
// and the next pick must start from an empty selection.
bool clsCmdFormulaHide::BeginPick(frmCADView& form) {
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kPrompt);
    form.VelmoraControl().ClearSelect();
    return true;
}

bool clsCmdFormulaHide::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                    double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                    double& Y) {
    // The tests share one branch so that InputMode is reset on each way out. Without a form, a
    // point event gives false and the command goes on, while Cancel or any text ends it.
    if (EvtId == CommandEventId::Cancel ||
        (EvtId == CommandEventId::Text && Str == EnterText) || Form == nullptr) {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return EvtId == CommandEventId::Cancel || EvtId == CommandEventId::Text;
    }
    if (EvtId == CommandEventId::Point) {
        HideAt(*Form, X, Y);
        BeginPick(*Form);
    }
    return false;
}

void clsCmdFormulaHide::HideAt(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCommon::AttrScope attributes(form.Document());
    // Held until the end of the method, so the layer changes and the hiding show up in the single
    // ReDraw.
    control.SetDrawLock(automation::True);
    mdlDevelopTools::SaveRestoreTakeoffLayerStates(false);
    control.SetLayerNameInfo(QStringLiteral("String"), automation::True, automation::True,
                             automation::True);
    mdlDevelopTools::SaveRestoreTakeoffLayerStates(true);
    std::vector<std::int16_t> layers = CommentLayers::Numbers(form.Document(), {u"String"});
    control.ClearElementMask();
    control.SetSelectMode(0);
    control.SetElementMask(2, static_cast<std::int16_t>(layers.size()), layers.data());
    const std::int32_t found = mdlCommon::PickNearestFirst(form.Document(), x, y, 1, false);
    control.ClearElementMask();
    if (found > 0) {
        const auto selected = control.GetSelectElements();
        const std::int32_t count = selected ? selected->GetCount() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            const auto element = selected->GetItem(i);
            // The mask filters by layer only, so the selection can hold other element types; type
            // 11 is the annotation string. The break keeps it to one string per pick, even where
            // several overlap.
            if (element && element->GetType() == 11) {
                element->SetVisible(automation::False);
                break;
            }
        }
    }
    control.SetDrawLock(automation::False);
    control.ReDraw();
}
