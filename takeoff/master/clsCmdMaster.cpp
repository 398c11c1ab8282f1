// The master registration command.
#include "master/clsCmdMaster.h"

#include "master/frmCmdMaster.h"

#include "platform/forms/qt/Screen.h"

bool clsCmdMaster::Execute(frmCADView*& /*Form*/) {
    forms::SetMousePointer(forms::vbDefault);
    // The dialog's load reads the master file into the master list.
    frmCmdMaster dialog;
    dialog.Load();
    dialog.SetMode(true);
    dialog.ShowModal();
    dialog.Unload();
    return true;
}

bool clsCmdMaster::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                               std::u16string& /*Str*/, double& /*Value*/, std::int16_t& /*Button*/,
                               double& /*X*/, double& /*Y*/) {
    return false;
}
