// The auxiliary-line attributes and the main window's view switches of the line layers.
#include "drafting/SupportLineStyle.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

SupportLineScope::SupportLineScope(frmCADView& form, std::int16_t color)
    : m_attributes(form.Document()) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetLayerNameInfo(QString::fromStdU16String(kSupportLineLayer), automation::True,
                             automation::True, automation::True);
    control.SetLineColor(color);
    control.SetLineWidth(kSupportLineWidth);
    control.SetLineType(kSupportLineType);
}

bool IsLineLayerShown(frmCADView& form, const std::u16string& layer) {
    // The standard layer state shows the grid, auxiliary and offset lines exactly as the main
    // window's switches say; it is set for the question only.
    mdlCommon::AttrScope attributes(form.Document());
    mdlDevelopTools::ResetLayerStates();
    std::int16_t number = 0;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    return form.Document().GetLayerNameInfo(layer, number, active, visible, selectable) && visible;
}
