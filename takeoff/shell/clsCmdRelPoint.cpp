// Relative-point input.
#include "shell/clsCmdRelPoint.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

namespace {
// Takes two Point events: the first fixes the base and switches the prompt line to relative input,
// the second is left with mdlCmdManager as the pending point. m_nState tells the two steps apart.
constexpr std::int16_t RubberLine = 1;
} // namespace

bool clsCmdRelPoint::Execute(frmCADView*& Form) {
    Form->Velmora().SetAngleMode(false);
    mdlGeneral::SetPromptText(u"基準点を指定して下さい。");
    return false;
}

bool clsCmdRelPoint::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    VelmoraAccess& vm = Form->Velmora();
    if (m_nState == 0) {
        if (EvtId == CommandEventId::Point) {
            m_dBaseX = X;
            m_dBaseY = Y;
            vm.SetFixedPoint(1, X, Y);
            vm.SetRubber(RubberLine);
            mdlGeneral::SetPromptText(u"オフセット量を入力して下さい。");
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
            m_nState = 1;
            return false;
        }
        // No rubber line exists before the base is set, so a cancel has nothing to remove.
        return EvtId == CommandEventId::Cancel;
    }
    if (EvtId == CommandEventId::Point) {
        vm.ResetRubber();
        // X and Y go on as they came; no base is added here, so the event must already carry the
        // resulting point.
        mdlCmdManager::SetPendingPoint(X, Y);
        return true;
    }
    if (EvtId == CommandEventId::Cancel) {
        vm.ResetRubber();
        return true;
    }
    return false;
}
