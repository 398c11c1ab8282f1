#include "list/ListCommands.h"

#include "list/ListDecimalsChange.h"
#include "list/ListGatherSetMode.h"
#include "list/clsCmdGatherView.h"
#include "list/clsCmdGatherViewEx.h"

#include "framework/mdlCmdManager.h"

void RegisterListCommands() {
    mdlCmdManager::AddCommandClass<clsCmdGatherViewEx>(CommandId::GatherViewEx);
    mdlCmdManager::AddCommandClass<clsCmdGatherView>(CommandId::GatherView);
    // The list's measuring modes, by the exit code of the list button that starts each.
    ListMeasureModes::RegisterListModes();
    RegisterListItemCopyMode();
    ListDecimalsChange::Install();
}
