/*
 * Binds four command classes to their ids in mdlCmdManager, each class passed as a template
 * argument; a further command of this group needs its include and its own AddCommandClass line.
 */
#include "composite/CompositeCommands.h"

#include "composite/clsCmdAddDepth.h"
#include "composite/clsCmdCopySync.h"
#include "composite/clsCmdDelDepth.h"
#include "composite/clsCmdSynchroInspect.h"

#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"

void RegisterCompositeCommands() {
    mdlCmdManager::AddCommandClass<clsCmdSynchroInspect>(CommandId::SynchroInspect);
    mdlCmdManager::AddCommandClass<clsCmdCopySync>(CommandId::CopySync);
    mdlCmdManager::AddCommandClass<clsCmdAddDepth>(CommandId::AddDepth);
    mdlCmdManager::AddCommandClass<clsCmdDelDepth>(CommandId::DelDepth);
}
