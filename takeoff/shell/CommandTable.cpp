/*
 * Ties command classes to their CommandId through AddCommandClass, first the shell's own nine and
 * then, through one registration function for each feature folder, the rest.
 */
#include "shell/CommandTable.h"

#include "composite/CompositeCommands.h"
#include "drafting/DraftingCommands.h"
#include "files/FileCommands.h"
#include "fittings/FittingCommands.h"
#include "list/ListCommands.h"
#include "master/MasterCommands.h"
#include "measure/MeasureCommands.h"
#include "rooms/RoomCommands.h"
#include "settings/SettingsCommands.h"

#include "shell/ViewCommands.h"
#include "shell/clsCmdRelPoint.h"
#include "shell/clsDebug.h"

#include "framework/mdlCmdManager.h"

void RegisterCommandTable() {
    using mdlCmdManager::AddCommandClass;
    AddCommandClass<clsCmdZoomIn>(CommandId::ZoomIn);
    AddCommandClass<clsCmdZoomOut>(CommandId::ZoomOut);
    AddCommandClass<clsCmdZoomFit>(CommandId::ZoomFit);
    AddCommandClass<clsCmdUndo>(CommandId::Undo);
    AddCommandClass<clsCmdRedo>(CommandId::Redo);
    AddCommandClass<clsCmdDelete>(CommandId::Delete);
    AddCommandClass<clsCmdRedraw>(CommandId::Redraw);
    AddCommandClass<clsDebug>(CommandId::Debug);
    AddCommandClass<clsCmdRelPoint>(CommandId::RelPoint);

    // Each folder keeps its own list, so a command added to an existing folder needs no change
    // here, while a new folder needs its header and its call.
    RegisterSettingsCommands();
    RegisterFileCommands();
    RegisterMeasureCommands();
    RegisterMasterCommands();
    RegisterRoomCommands();
    RegisterFittingCommands();
    RegisterListCommands();
    RegisterCompositeCommands();
    RegisterDraftingCommands();
}
