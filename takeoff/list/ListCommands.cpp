#include "list/ListCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterListCommands() {
    // None yet.
}
