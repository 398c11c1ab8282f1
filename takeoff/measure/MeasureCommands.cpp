#include "measure/MeasureCommands.h"

#include "measure/clsCmdAutoGather.h"

#include "framework/mdlCmdManager.h"

void RegisterMeasureCommands() {
    mdlCmdManager::AddCommandClass<clsCmdAutoGather>(CommandId::AutoGather);
}
