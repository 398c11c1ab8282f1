// The delete command: the file choice, the confirmation, the deletion and the report of what
// stayed.
#include "files/clsCmdFileDel.h"

#include "files/DrawingFileBinding.h"

#include "document/mdlCommonFileGuards.h"
#include "document/mdlDevelopToolsFileLock.h"

#include "framework/MainWindow.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/FileDialog.h"
#include "platform/forms/qt/CommonDialog.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/text/Cp932.h"

#include <filesystem>
#include <system_error>

namespace {

// Explorer-style dialog, several files, each must exist, long names, no read-only box.
constexpr int kDeleteDialogFlags = forms::cdlOFNExplorer | forms::cdlOFNAllowMultiselect |
                                   forms::cdlOFNFileMustExist | forms::cdlOFNLongNames |
                                   forms::cdlOFNHideReadOnly;

// Both deletions convert their path here, so a Japanese file name is handed to the file system as
// UTF-8.
std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(cp932::Utf8FromWide(path));
}

} // namespace

// Gives one name per line, then an empty line and the question.
std::u16string clsCmdFileDel::ConfirmationText(const std::vector<std::u16string>& names) {
    std::u16string text;
    for (const std::u16string& name : names) {
        text += name + u"\r\n";
    }
    return text + u"\r\n以上のファイルを削除します｡\r\nよろしいですか?";
}

std::u16string clsCmdFileDel::TakeoffFileOf(const std::u16string& folder,
                                            const std::u16string& name) {
    // Only the last dot counts: "Plan.v2.qdx" gives "RLMDataPlan.v2.dat", and ".qdx" gives
    // "RLMData.dat".
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string::npos) {
        return {};
    }
    return drawingfile::JoinPath(folder, u"RLMData" + name.substr(0, dot) + u".dat");
}

// The whole command runs in this one call, and each way out returns true, a cancelled dialog or a
// refused confirmation included.
bool clsCmdFileDel::Execute(frmCADView*& /*Form*/) {
    forms::CommonDialog& dialog = MainWindow::dlgCommonDialog();
    dialog.m_DialogTitle = u"削除ファイル選択";
    dialog.m_Filter = u"図面ファイル(*.QDX)|*.qdx";
    // The dialog belongs to the main window and is shared with other commands, so a file name left
    // from an earlier use is cleared.
    dialog.m_FileName.clear();
    dialog.m_Flags = kDeleteDialogFlags;
    if (!dialog.ShowOpen()) {
        return true;
    }
    const std::vector<std::u16string> paths = dialog.m_FileNames;
    std::vector<std::u16string> names;
    for (const std::u16string& path : paths) {
        // names[i] belongs to paths[i]; the deletion loop relies on the two lists keeping the same
        // order and length.
        names.push_back(drawingfile::FileNameOf(path));
    }
    if (forms::MsgBox(ConfirmationText(names), forms::vbOKCancel) != forms::vbOK) {
        return true;
    }

    // A drawing without a name leaves this path empty, as there is no named file to protect.
    const std::u16string openDrawing = mdlGlobal::g_sDrawingName.empty()
                                           ? std::u16string()
                                           : drawingfile::CurrentDrawingFilePath();
    std::u16string kept;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::u16string& path = paths[i];
        const std::u16string& name = names[i];
        // The open drawing stays with its takeoff output, and so does one that another copy
        // of the program holds open: deleting it would take the file from under its editor.
        if (drawingfile::IsSameFile(path, openDrawing) || mdlDevelopTools::IsFileInUse(path)) {
            kept += name + u"（編集中の図面）\r\n";
            continue;
        }
        std::error_code code;
        // With an error code, remove does not throw, so one failure does not stop the remaining
        // files. It returns false without an error for a file that is already gone; that one is
        // listed as not deleted too.
        if (!std::filesystem::remove(PathOf(path), code) || code) {
            kept += name + u"\r\n";
            continue;
        }
        // Reached only once the drawing itself is gone, so a drawing that could not be deleted
        // keeps its takeoff output.
        const std::u16string takeoff = TakeoffFileOf(drawingfile::FolderOf(path), name);
        // Many drawings may have no takeoff file. Presence is checked first because remove would
        // return false for a missing one and it would be reported as a failure.
        if (!takeoff.empty() && mdlCommon::IsFilePresent(takeoff) &&
            (!std::filesystem::remove(PathOf(takeoff), code) || code)) {
            kept += drawingfile::FileNameOf(takeoff) + u"\r\n";
        }
    }
    // Failures are gathered over the whole loop and shown in one message; when everything was
    // deleted, no message appears.
    if (!kept.empty()) {
        forms::MsgBox(u"次のファイルは削除できませんでした。\r\n\r\n" + kept,
                      forms::vbOKOnly | forms::vbExclamation);
    }
    return true;
}

bool clsCmdFileDel::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                std::u16string& /*Str*/, double& /*Value*/,
                                std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}
