#include "drafting/DraftingCommands.h"

#include "drafting/clsCmdBlDelete.h"
#include "drafting/clsCmdBlMake2pLine.h"
#include "drafting/clsCmdBlMakeDistArc.h"
#include "drafting/clsCmdBlMakeNew.h"
#include "drafting/clsCmdBlMakeParaLine.h"
#include "drafting/clsCmdBlMakePiller.h"
#include "drafting/clsCmdBlMakeRadiArc.h"

#include "framework/mdlCmdManager.h"

void RegisterDraftingCommands() {
    mdlCmdManager::AddCommandClass<clsCmdBlMakeNew>(CommandId::BlMakeNew);
    mdlCmdManager::AddCommandClass<clsCmdBlMake2pLine>(CommandId::BlMake2pLine);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeParaLine>(CommandId::BlMakeParaLine);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeRadiArc>(CommandId::BlMakeRadiArc);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeDistArc>(CommandId::BlMakeDistArc);
    mdlCmdManager::AddCommandClass<clsCmdBlMakePiller>(CommandId::BlMakePiller);
    mdlCmdManager::AddCommandClass<clsCmdBlDelete>(CommandId::BlDelete);
}
