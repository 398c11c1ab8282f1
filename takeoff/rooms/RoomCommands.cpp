#include "rooms/RoomCommands.h"

#include "rooms/clsCmdDeleteRoom.h"

#include "framework/mdlCmdManager.h"

void RegisterRoomCommands() {
    mdlCmdManager::AddCommandClass<clsCmdDeleteRoom>(CommandId::DeleteRoom);
}
