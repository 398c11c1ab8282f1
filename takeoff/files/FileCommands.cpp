/*
 * Fills the command manager's table with the drawing-file commands, pairing each command id with
 * the class that carries it out, so that callers start a command by its id alone and need not know
 * its class.
 */
#include "files/FileCommands.h"

#include "files/clsCmdFileOpenNEW.h"
#include "files/clscmdPrintOut.h"
#include "files/clsCmdScaleCom.h"
#include "files/clsCmdDxfout.h"
#include "files/clsCmdFileSave.h"
#include "files/clsCmdFileOpenQDX.h"
#include "files/clsCmdFileDel.h"
#include "files/clsCmdFileSaveNew.h"
#include "files/clsCmdDrawRotate.h"
#include "files/clsCmdDrawRotateReset.h"

#include "framework/mdlCmdManager.h"

void RegisterFileCommands() {
    mdlCmdManager::AddCommandClass<clscmdFileOpen>(CommandId::FileOpen);
    mdlCmdManager::AddCommandClass<clsCmdFileOpenNEW>(CommandId::FileOpenNEW);
    mdlCmdManager::AddCommandClass<clscmdPrintOut>(CommandId::PrintOut);
    mdlCmdManager::AddCommandClass<clsCmdScaleCom>(CommandId::ScaleCom);
    mdlCmdManager::AddCommandClass<clsCmdDxfout>(CommandId::Dxfout);
    // SaveCurrentDrawing starts the save through this id, so the save offered before a drawing is
    // discarded depends on this entry too.
    mdlCmdManager::AddCommandClass<clsCmdFileSave>(CommandId::FileSave);
    mdlCmdManager::AddCommandClass<clsCmdFileOpenQDX>(CommandId::FileOpenQDX);
    mdlCmdManager::AddCommandClass<clsCmdFileDel>(CommandId::FileDel);
    mdlCmdManager::AddCommandClass<clsCmdFileSaveNew>(CommandId::FileSaveNew);
    mdlCmdManager::AddCommandClass<clsCmdDrawRotate>(CommandId::DrawRotate);
    mdlCmdManager::AddCommandClass<clsCmdDrawRotateReset>(CommandId::DrawRotateReset);
}
