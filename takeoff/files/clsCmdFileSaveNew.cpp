// Save-as: the Save dialog and its checks, the write under the new name, and the switch of the
// binding once the write has worked.
#include "files/clsCmdFileSaveNew.h"

#include "files/DialogStartFolder.h"
#include "files/DrawingFileBinding.h"
#include "files/clsCmdFileSave.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopToolsFileLock.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/FieldText.h"
#include "framework/frmCADView.h"
#include "framework/MainWindow.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

namespace {

bool EndsWithQdx(const std::u16string& name) {
    return name.size() >= 4 && runtime::UCase(name.substr(name.size() - 4)) == u".QDX";
}

// The name part of a file title: without a last ".QDX" in any letter case.
std::u16string NameOfTitle(const std::u16string& title) {
    return EndsWithQdx(title) ? title.substr(0, title.size() - 4) : title;
}

bool Exists(const std::u16string& path) {
    return mdlCommon::IsFilePresent(path);
}

} // namespace

std::u16string clsCmdFileSaveNew::TargetPath(const std::u16string& chosen) {
    const std::u16string folder = drawingfile::FolderOf(chosen);
    const std::u16string name = NameOfTitle(drawingfile::FileNameOf(chosen));
    if (EndsWithQdx(chosen) && Exists(chosen)) {
        return chosen;
    }
    return drawingfile::DrawingFilePath(folder, name);
}

bool clsCmdFileSaveNew::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();
    forms::CommonDialog& dialog = MainWindow::dlgCommonDialog();

    std::u16string target;
    std::u16string newName;
    std::u16string newFolder;
    // The first save of an imported plan proposes the drawing's name, given in the basic
    // information: the shared dialog still holds the picture's file name, under which the
    // drawing would be renamed after its picture.
    if (!mdlGlobal::g_sUnsavedImportFolder.empty()) {
        dialog.m_FileName = mdlGlobal::g_sDrawingName.empty()
                                ? std::u16string()
                                : mdlGlobal::g_sDrawingName + u".QDX";
    }
    for (;;) {
        dialog.m_DialogTitle = u"名前をつけて保存";
        dialog.m_InitDir = mdlGlobal::g_sUnsavedImportFolder.empty()
                               ? drawingfile::DialogStartFolder()
                               : mdlGlobal::g_sUnsavedImportFolder;
        dialog.m_Filter = u"図面ファイル(QDX)|*.QDX;|";
        if (!dialog.ShowSave()) {
            forms::SetMousePointer(forms::vbDefault);
            if (MainWindow* window = MainWindow::Instance()) {
                window->SendMessage(0);
            }
            return true;
        }
        const std::u16string chosen = dialog.m_FileName;
        const std::u16string title = drawingfile::FileNameOf(chosen);
        target = TargetPath(chosen);
        newFolder = drawingfile::FolderOf(target);
        newName = NameOfTitle(title);
        // The drawing name goes into a field of the drawing (and the output file's name is made
        // from it): a name that field cannot hold, too long or with a character code page 932
        // has not, would be kept cut or changed there, and the drawing would later save under
        // that other name.
        const FieldText::Reading held = FieldText::Read(
            newName, FieldText::Rule::Bytes(DrawingSettingsArea::DrawingName.Width - 1)
                         .Named(u"図面名"));
        if (!held.Ok()) {
            forms::MsgBox(held.Message, forms::vbOKOnly, u"エラー");
            continue;
        }
        if (Exists(target) &&
            forms::MsgBox(u"指定のファイルは既に存在します。上書き保存しますか？", forms::vbYesNo,
                          u"同じ名前のファイルが存在します") == forms::vbNo) {
            continue;
        }
        if (mdlCommon::CheckDrawingName(title) == 1) {
            forms::MsgBox(u"禁止文字が使用されています", forms::vbOKOnly, u"エラー");
            continue;
        }
        // A title of nothing but the extension would bind the drawing to no name at all.
        if (mdlCommon::CheckDrawingName(newName) == -1) {
            forms::MsgBox(u"ファイル名を指定してください", forms::vbOKOnly, u"エラー");
            continue;
        }
        // Another copy of the program has that drawing open: writing over it would lose the
        // work of one of the two. The lock this copy holds is asked about, not the drawing's
        // present name: a drawing renamed since its file was written (an unnamed drawing
        // saved automatically, then named in 基本情報) still holds that file's lock.
        if (mdlDevelopTools::IsFileHeldByAnother(target)) {
            forms::MsgBox(u"他の人が編集中の図面のため、保存できません", forms::vbExclamation);
            continue;
        }
        break;
    }

    const std::u16string oldStoredName = control.GetUserAreaStr(90).toStdU16String();
    const std::u16string oldName = mdlGlobal::g_sDrawingName;
    const std::u16string oldFolder = mdlGlobal::g_sDataFolder;
    // The file this copy holds locked now (its name may be the drawing's earlier one).
    const std::u16string oldPath = mdlDevelopTools::LockedDrawingPath();

    // The backup copy and the save work on the new name and folder.
    mdlCommon::WriteDrawingNameField(Form->Document(), newName);
    mdlGlobal::g_sDrawingName = newName;
    mdlGlobal::g_sDataFolder = newFolder;

    std::u16string why;
    const bool saved = drawingfile::WriteDrawingFile(*Form, target, why);
    forms::SetMousePointer(forms::vbDefault);
    if (!saved) {
        // Still the previous drawing: its name, folder and stored name back, its lock again.
        // No takeoff output was written: the target's own output file stays as it was.
        mdlCommon::WriteDrawingNameField(Form->Document(), oldStoredName);
        mdlGlobal::g_sDrawingName = oldName;
        mdlGlobal::g_sDataFolder = oldFolder;
        if (!oldPath.empty()) {
            mdlDevelopTools::LockDrawingFile(oldPath);
        }
        drawingfile::ShowSaveFailure(why);
        return true;
    }
    drawingfile::BindDrawingFile(target);
    mdlCommon::SetDrawingCaption(newName + u".QDX");
    drawingfile::RememberDataFolder(newFolder);
    drawingfile::MarkDrawingWritten();
    // The takeoff output goes beside the drawing only once the drawing is there: written
    // before, a failed write would leave another drawing's output file describing this one.
    // Its finishes come from the catalogue of the drawing's new folder.
    try {
        // A folder without a catalogue gets the one the drawing was measured with, so that
        // the drawing opens there whole.
        mdlCommon::CarryCatalogTo(oldFolder, newFolder);
        mdlCommon::LoadCatalogOfFolder(newFolder);
    } catch (...) {
    }
    drawingfile::WriteTakeoffOutput(Form);
    return true;
}

bool clsCmdFileSaveNew::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                    std::u16string& /*Str*/, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
