#include "drafting/DraftingCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterDraftingCommands() {
    // None yet.
}
