// The save command and the save steps it shares with save-as.
#include "files/clsCmdFileSave.h"

#include "files/DrawingFileBinding.h"
#include "files/clsCmdFileSaveNew.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/text/Cp932.h"

#include <exception>

namespace drawingfile {

bool WriteDrawingFile(frmCADView& view, const std::u16string& path, std::u16string& why) {
    bool saved = false;
    try {
        mdlCommon::StoreCatalogInDrawing(view.Document());
        ProgressWindow progress(&view);
        saved = mdlCommon::SaveDrawingFile(path, view.VelmoraControl(), view.VMTmp(), &why);
    } catch (const std::exception& error) {
        why = cp932::WideFromUtf8(error.what());
        saved = false;
        // The guard takes the lock again itself; an error before it got that far must not
        // leave the drawing file unlocked.
        mdlDevelopTools::LockDrawingFile(path);
    }
    return saved;
}

void ShowUnnamedNotSaved() {
    forms::SetMousePointer(forms::vbDefault);
    forms::MsgBox(u"図面名が登録されていないため、図面を保存できません。\r\n"
                  u"図面名の登録は基本情報ボタンから行う事が出来ます。",
                  forms::vbOKOnly | forms::vbExclamation);
}

void WriteTakeoffOutput(frmCADView*& form) {
    // A failing automatic takeoff does not undo the save.
    try {
        if (std::shared_ptr<ICommand> gather =
                mdlCmdManager::CreateCommand(CommandId::AutoGather)) {
            gather->Execute(form);
        }
    } catch (...) {
    }
}

void ShowSaveFailure(const std::u16string& why) {
    forms::MsgBox(u"図面ファイルの保存に失敗しました。\r" + why, forms::vbOKOnly);
}

} // namespace drawingfile

bool clsCmdFileSave::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    // A drawing without a name has no file: a file named ".QDX" would be no drawing anyone
    // could find again.
    if (mdlGlobal::g_sDrawingName.empty()) {
        drawingfile::ShowUnnamedNotSaved();
        return true;
    }
    // A drawing made from an outside file before any drawing was opened has no folder yet: a
    // path without one would put it into whatever folder the process runs in. The folder is
    // asked for as save-as asks, which also writes the takeoff output there.
    // A drawing made from an outside file is put where the user says at its first save, not
    // into the folder of whatever drawing was open before it.
    if (mdlGlobal::g_sDataFolder.empty() || !mdlGlobal::g_sUnsavedImportFolder.empty()) {
        clsCmdFileSaveNew saveAs;
        saveAs.Execute(Form);
        return true;
    }
    const std::u16string path = drawingfile::CurrentDrawingFilePath();
    std::u16string why;
    if (drawingfile::WriteDrawingFile(*Form, path, why)) {
        drawingfile::MarkDrawingWritten();
        // The takeoff output follows the drawing only once the drawing is on disk: written
        // before, a failed save would leave an output file describing a drawing that is not.
        drawingfile::WriteTakeoffOutput(Form);
    } else {
        forms::SetMousePointer(forms::vbDefault);
        drawingfile::ShowSaveFailure(why);
    }
    return true;
}

bool clsCmdFileSave::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                 std::u16string& /*Str*/, double& /*Value*/,
                                 std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return false;
}
