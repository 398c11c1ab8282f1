#include "rooms/RoomCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterRoomCommands() {
    // None yet.
}
