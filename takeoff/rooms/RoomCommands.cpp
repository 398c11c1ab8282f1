#include "rooms/RoomCommands.h"

#include "rooms/RoomTakeoffState.h"
#include "rooms/clsCmdCopyRoom.h"
#include "rooms/clsCmdCopyRoomPaste.h"
#include "rooms/clsCmdDeleteRoom.h"
#include "rooms/clsCmdMoveRoom.h"
#include "rooms/clsCmdMoveRoomGrab.h"
#include "rooms/clsCmdPlusMinus.h"
#include "rooms/clsCmdRoomDataEdit.h"
#include "rooms/clsCmdRoomDataSet.h"
#include "rooms/clsCmdRoomNoBatchEdit.h"

#include "rooms/mdlRoomPlusMinusOutline.h"

#include "figures/mdlCommonRoomPick.h"
#include "framework/mdlCmdManager.h"

void RegisterRoomCommands() {
    // The takeoff measurement command, below this folder, asks for the input-method window
    // through a hook; the window is this folder's.
    RoomTakeoffState::InstallToolWindow();
    // The room pick of every command, also below this folder, finds a click inside a room by
    // the outlines this folder reads.
    mdlCommon::SetRoomInsideLookup(&mdlRoomPlusMinus::RoomHoldingPoint);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataSet>(CommandId::RoomDataSet);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataSetOut>(CommandId::RoomDataSetOut);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataCoarse>(CommandId::RoomDataCoarse);
    mdlCmdManager::AddCommandClass<clsCmdDeleteRoom>(CommandId::DeleteRoom);
    mdlCmdManager::AddCommandClass<clsCmdRoomDataEdit>(CommandId::RoomDataEdit);
    mdlCmdManager::AddCommandClass<clsCmdMoveRoom>(CommandId::MoveRoom);
    mdlCmdManager::AddCommandClass<clsCmdMoveRoomGrab>(CommandId::MoveRoomGrab);
    mdlCmdManager::AddCommandClass<clsCmdCopyRoom>(CommandId::CopyRoom);
    mdlCmdManager::AddCommandClass<clsCmdCopyRoomPaste>(CommandId::CopyRoomPaste);
    mdlCmdManager::AddCommandClass<clsCmdPlusMinus>(CommandId::PlusMinus);
    mdlCmdManager::AddCommandClass<clsCmdRoomNoBatchEdit>(CommandId::RoomNoBatchEdit);
}
