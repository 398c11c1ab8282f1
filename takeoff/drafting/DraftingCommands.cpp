#include "drafting/DraftingCommands.h"

#include "drafting/clsCmdBlMake2pLine.h"
#include "drafting/clsCmdBlMakeNew.h"
#include "drafting/clsCmdBlMakeParaLine.h"

#include "framework/mdlCmdManager.h"

void RegisterDraftingCommands() {
    mdlCmdManager::AddCommandClass<clsCmdBlMakeNew>(CommandId::BlMakeNew);
    mdlCmdManager::AddCommandClass<clsCmdBlMake2pLine>(CommandId::BlMake2pLine);
    mdlCmdManager::AddCommandClass<clsCmdBlMakeParaLine>(CommandId::BlMakeParaLine);
}
