#include "composite/CompositeCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterCompositeCommands() {
    // None yet.
}
