// Hatch elements switched through the element object's Visible property.
#include "document/mdlHatchVisibility.h"

#include "shell/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

namespace mdlDevelopTools {

namespace {
// Walks the live element numbers of the given control, sets Visible on the hatches among them and
// redraws once after the loop, not per element.
constexpr std::int16_t HatchType = 15;
}

void SetHatchesVisible(VelmoraAccess& control, bool visible) {
    CVelmoraCtrl& ctrl = control.Control();
    for (const std::int32_t number : control.LiveElementNumbers()) {
        if (control.GetElementType(number) != HatchType) {
            continue;
        }
        // A number for which the control returns no element object is passed over.
        if (const std::shared_ptr<DrawElement> element = ctrl.GetDrawElement(number)) {
            element->SetVisible(visible ? automation::True : automation::False);
        }
    }
    control.ReDraw();
}

} // namespace mdlDevelopTools
