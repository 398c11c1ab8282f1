/*
 * Ties CommandId::Master to the class clsCmdMaster in the command manager's table.
 */
#include "master/MasterCommands.h"

#include "master/clsCmdMaster.h"

#include "framework/mdlCmdManager.h"

void RegisterMasterCommands() {
    mdlCmdManager::AddCommandClass<clsCmdMaster>(CommandId::Master);
}
