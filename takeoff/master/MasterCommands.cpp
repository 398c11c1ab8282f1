#include "master/MasterCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterMasterCommands() {
    // None yet.
}
