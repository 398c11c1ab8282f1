#include "fittings/FittingCommands.h"

#include "framework/mdlCmdManager.h"

void RegisterFittingCommands() {
    // None yet.
}
