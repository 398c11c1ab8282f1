// The master choice at the start of a room-definition command.
#include "rooms/RoomMasterChoice.h"

#include "master/frmCmdMaster.h"

RoomMasterChoice ChooseRoomMaster() {
    frmCmdMaster dialog;
    dialog.Load();
    dialog.SetMode(false);
    dialog.ShowModal();
    RoomMasterChoice choice;
    choice.Cancelled = dialog.IsCancel();
    if (dialog.IsOK()) {
        choice.MasterName = dialog.GetSelMasterName();
    }
    dialog.Unload();
    return choice;
}
