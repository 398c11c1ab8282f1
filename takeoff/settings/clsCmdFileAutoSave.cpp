// The auto-save settings command.
#include "settings/clsCmdFileAutoSave.h"

#include "settings/frmAutoSave.h"

#include "platform/forms/qt/Screen.h"

bool clsCmdFileAutoSave::Execute(frmCADView*& /*Form*/) {
    forms::SetMousePointer(forms::vbArrow);
    frmAutoSave dialog;
    dialog.ShowModal();
    dialog.Unload();
    return true;
}

bool clsCmdFileAutoSave::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                     std::u16string& /*Str*/, double& /*Value*/,
                                     std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
