/*
 * Binds three command classes to their CommandId values in the command manager; a further
 * measurement command needs its include and registration here.
 */
#include "measure/MeasureCommands.h"

#include "measure/clsCmdAutoGather.h"
#include "measure/clsCmdChangeGather.h"
#include "measure/clsCmdGatherMsr.h"

#include "framework/mdlCmdManager.h"

void RegisterMeasureCommands() {
    mdlCmdManager::AddCommandClass<clsCmdAutoGather>(CommandId::AutoGather);
    mdlCmdManager::AddCommandClass<clsCmdGatherMsr>(CommandId::GatherMsr);
    mdlCmdManager::AddCommandClass<clsCmdChangeGather>(CommandId::ChangeGather);
}
