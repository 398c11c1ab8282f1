// The program's table of commands by CommandId. Each part of the program adds its commands
// here as they are written; an identifier without an entry creates nothing.
#include "shell/mdlCmdManager.h"

#include "core/clsCmdAutoGather.h"

#include "files/clsCmdDrawRotate.h"
#include "files/clsCmdDrawRotateReset.h"
#include "files/clsCmdDxfout.h"
#include "files/clsCmdFileDel.h"
#include "files/clsCmdFileOpenNEW.h"
#include "files/clsCmdFileOpenQDX.h"
#include "files/clsCmdFileSave.h"
#include "files/clsCmdFileSaveNew.h"
#include "files/clsCmdScaleCom.h"
#include "files/clscmdPrintOut.h"

#include "shell/ViewCommands.h"
#include "shell/clsCmdRelPoint.h"
#include "shell/clsDebug.h"

#include "settings/clsCmdBaseDataSet.h"
#include "settings/clsCmdEnvSet.h"
#include "settings/clsCmdFileAutoSave.h"
#include "settings/clsCmdRefOption.h"

namespace mdlCmdManager {

// Makes a new object on each call, so nothing kept in a command object carries over to the next
// call. Each class must derive publicly from ICommand for the conversion to the returned pointer
// to compile. The case numbers are written out as literals and are the only link between an
// identifier and its class; giving a number twice does not compile, but a wrong one does and
// starts another command. A new command needs its header above and a case here.
std::shared_ptr<ICommand> CreateShellCommand(std::int16_t commandId) {
    switch (commandId) {
    case 1:
        return std::make_shared<clsCmdZoomIn>();
    case 2:
        return std::make_shared<clsCmdZoomOut>();
    case 9:
        return std::make_shared<clsCmdZoomFit>();
    case 18:
        return std::make_shared<clsCmdUndo>();
    case 19:
        return std::make_shared<clsCmdRedo>();
    case 20:
        return std::make_shared<clsCmdDelete>();
    case 25:
        return std::make_shared<clscmdFileOpen>();
    case 27:
        return std::make_shared<clscmdPrintOut>();
    case 31:
        return std::make_shared<clsCmdRedraw>();
    case 74:
        return std::make_shared<clsDebug>();
    case 80:
        return std::make_shared<clsCmdScaleCom>();
    case 81:
        return std::make_shared<clsCmdDxfout>();
    case 83:
        return std::make_shared<clsCmdBaseDataSet>();
    case 87:
        return std::make_shared<clsCmdEnvSet>();
    case 88:
        return std::make_shared<clsCmdFileSave>();
    case 91:
        return std::make_shared<clsCmdAutoGather>();
    case 93:
        return std::make_shared<clsCmdFileOpenQDX>();
    case 94:
        return std::make_shared<clsCmdFileOpenNEW>();
    case 114:
        return std::make_shared<clsCmdFileDel>();
    case 121:
        return std::make_shared<clsCmdFileSaveNew>();
    case 132:
        return std::make_shared<clsCmdRelPoint>();
    case 134:
        return std::make_shared<clsCmdFileAutoSave>();
    case 147:
        return std::make_shared<clsCmdDrawRotate>();
    case 148:
        return std::make_shared<clsCmdDrawRotateReset>();
    case 150:
        return std::make_shared<clsCmdRefOption>();
    // The numbers have gaps: 3 to 8, for example, end here, as do 0 and negative values. The
    // caller gets an empty pointer and has to test it before using the command.
    default:
        return nullptr;
    }
}

} // namespace mdlCmdManager
