// Formula text show: every hidden annotation string visible again.
#include "drafting/clsCmdFormulaShow.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

// Walks all elements of the drawing once, without a layer filter, and switches on those of type 11
// that are hidden; other hidden elements keep their state. The draw lock spans the loop, so one
// ReDraw shows the whole result. Everything happens in Execute, whose true result ends the
// command, so Eventaction has no work and answers true to whatever arrives.
bool clsCmdFormulaShow::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();
    control.SetDrawLock(automation::True);
    const auto elements = control.GetDrawElements();
    const std::int32_t count = elements ? elements->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto element = elements->GetItem(i);
        if (element && element->GetType() == 11 && element->GetVisible() == automation::False) {
            element->SetVisible(automation::True);
        }
    }
    control.SetDrawLock(automation::False);
    control.ReDraw();
    return true;
}

bool clsCmdFormulaShow::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                    std::u16string& /*Str*/, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
