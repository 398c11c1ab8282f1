#include "drafting/DraftingCommands.h"

#include "drafting/clsCmdBlMakeNew.h"

#include "framework/mdlCmdManager.h"

void RegisterDraftingCommands() {
    mdlCmdManager::AddCommandClass<clsCmdBlMakeNew>(CommandId::BlMakeNew);
}
