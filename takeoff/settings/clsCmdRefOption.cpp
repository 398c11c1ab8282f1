// The reference measurement settings command.
#include "settings/clsCmdRefOption.h"

#include "settings/frmCmdRefOption.h"

#include "platform/forms/qt/Screen.h"

bool clsCmdRefOption::Execute(frmCADView*& /*Form*/) {
    forms::SetMousePointer(forms::vbArrow);
    frmCmdRefOption dialog;
    dialog.Load();
    dialog.ShowModal();
    dialog.Unload();
    return true;
}

bool clsCmdRefOption::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                  std::u16string& /*Str*/, double& /*Value*/,
                                  std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
