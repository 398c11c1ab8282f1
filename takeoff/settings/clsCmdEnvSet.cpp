// The system-mode environment settings command.
#include "settings/clsCmdEnvSet.h"

#include "settings/frmCmdEnvSet.h"

#include "framework/mdlGeneral.h"

#include "platform/forms/qt/Screen.h"

bool clsCmdEnvSet::Execute(frmCADView*& Form) {
    (void)Form;
    mdlGeneral::SetPromptText(u"図面の基本情報を設定します");
    forms::SetMousePointer(forms::vbArrow);
    // True selects system mode. The view is not passed on, because the dialog then edits defaults
    // and not a drawing, so a null Form does no harm here.
    frmCmdEnvSet::Open(true);
    return true;
}

bool clsCmdEnvSet::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                               double& Value, std::int16_t& Button, double& X, double& Y) {
    (void)Form;
    (void)Str;
    (void)Value;
    (void)Button;
    (void)X;
    (void)Y;
    // Only the event id decides; the other arguments are ignored.
    return EvtId == CommandEventId::Text || EvtId == CommandEventId::Cancel;
}
