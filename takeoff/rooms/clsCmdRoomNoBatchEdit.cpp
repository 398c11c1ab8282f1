// The room number batch edit command: shows the batch edit dialog and ends with it.
#include "rooms/clsCmdRoomNoBatchEdit.h"

#include "rooms/frmCmdRoomNoBatchEdit.h"

bool clsCmdRoomNoBatchEdit::Execute(frmCADView*& Form) {
    frmCmdRoomNoBatchEdit dialog(Form);
    dialog.ShowModal();
    if (dialog.IsLoaded()) {
        dialog.Unload();
    }
    return true;
}

bool clsCmdRoomNoBatchEdit::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                        std::u16string& /*Str*/, double& /*Value*/,
                                        std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
