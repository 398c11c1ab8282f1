/*
 * Ties each fitting command class to its command id in the command manager's table, from which the
 * manager can then start it.
 */
#include "fittings/FittingCommands.h"

#include "fittings/clsCmdAddFits.h"
#include "fittings/clsCmdAddFits2.h"
#include "fittings/clsCmdAddFitsCopy.h"
#include "fittings/clsCmdAddFitsElev.h"
#include "fittings/clsCmdDelFits.h"

#include "framework/CommandId.h"
#include "framework/mdlCmdManager.h"

// A new fitting command needs its own line here, with an id that no other command uses.
void RegisterFittingCommands() {
    mdlCmdManager::AddCommandClass<clsCmdAddFits>(CommandId::AddFits);
    mdlCmdManager::AddCommandClass<clsCmdDelFits>(CommandId::DelFits);
    mdlCmdManager::AddCommandClass<clsCmdAddFits2>(CommandId::AddFits2);
    mdlCmdManager::AddCommandClass<clsCmdAddFitsElev>(CommandId::AddFitsElev);
    mdlCmdManager::AddCommandClass<clsCmdAddFitsMove>(CommandId::AddFitsMove);
    mdlCmdManager::AddCommandClass<clsCmdAddFitsCopy>(CommandId::AddFitsCopy);
    mdlCmdManager::AddCommandClass<clsCmdAddFitsData>(CommandId::AddFitsData);
}
