// The master choice at the start of a room-definition command.
#include "rooms/RoomMasterChoice.h"

#include "master/MasterList.h"
#include "master/frmCmdMaster.h"

// Runs the master list as a modal dialog and copies the answer out before Unload; on OK the name
// is taken as given, but the record only when the chosen index lies inside the list.
RoomMasterChoice ChooseRoomMaster() {
    frmCmdMaster dialog;
    dialog.Load();
    dialog.SetMode(false);
    dialog.ShowModal();
    RoomMasterChoice choice;
    choice.Cancelled = dialog.IsCancel();
    if (dialog.IsOK()) {
        choice.MasterName = dialog.GetSelMasterName();
        const int index = dialog.GetSelMasterIndex();
        if (index >= 0 && static_cast<std::size_t>(index) < g_MasterList().size()) {
            choice.Master = g_MasterList()[static_cast<std::size_t>(index)];
        }
    }
    dialog.Unload();
    return choice;
}
