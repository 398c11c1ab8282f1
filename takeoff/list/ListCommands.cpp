#include "list/ListCommands.h"

#include "list/clsCmdGatherViewEx.h"

#include "framework/mdlCmdManager.h"

void RegisterListCommands() {
    mdlCmdManager::AddCommandClass<clsCmdGatherViewEx>(CommandId::GatherViewEx);
    RegisterListItemCopyMode();
}
