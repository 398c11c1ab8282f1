#include "rooms/RoomCommands.h"

#include "rooms/clsCmdDeleteRoom.h"
#include "rooms/clsCmdPlusMinus.h"
#include "rooms/clsCmdRoomDataSet.h"

#include "framework/mdlCmdManager.h"

void RegisterRoomCommands() {
    mdlCmdManager::AddCommandClass<clsCmdRoomDataSet>(CommandId::RoomDataSet);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataSetOut>(CommandId::RoomDataSetOut);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataCoarse>(CommandId::RoomDataCoarse);
    mdlCmdManager::AddCommandClass<clsCmdDeleteRoom>(CommandId::DeleteRoom);
    mdlCmdManager::AddCommandClass<clsCmdPlusMinus>(CommandId::PlusMinus);
}
