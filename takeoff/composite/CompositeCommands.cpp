#include "composite/CompositeCommands.h"

#include "composite/clsCmdCopySync.h"
#include "composite/clsCmdSynchroInspect.h"

#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"

void RegisterCompositeCommands() {
    mdlCmdManager::AddCommandClass<clsCmdSynchroInspect>(CommandId::SynchroInspect);
    mdlCmdManager::AddCommandClass<clsCmdCopySync>(CommandId::CopySync);
}
