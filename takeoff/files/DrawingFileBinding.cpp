// The current drawing file's path, names from file titles, the last-save time, the save
// question and the progress window of the file commands.
#include "files/DrawingFileBinding.h"

#include "document/mdlCommonFileGuards.h"

#include "framework/frmCADView.h"
#include "framework/MainWindow.h"
#include "files/frmSaveCheck.h"
#include "framework/frmStatus.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

namespace drawingfile {

namespace {

// The drawing as the last open left it, and the file it was read from.
struct OpenedDrawing {
    // An empty path marks that no opened drawing is remembered; NothingToSave tests it before it
    // compares any bytes.
    std::u16string Path;
    std::vector<std::uint8_t> FileBytes;
    std::vector<std::uint8_t> DrawingBytes;
};

// One snapshot for the whole program, created at first use, replaced by RememberOpenedDrawing and
// emptied by UnbindDrawingFile.
OpenedDrawing& Opened() {
    static OpenedDrawing opened;
    return opened;
}

bool IsSeparator(char16_t c) {
    return c == u'/' || c == u'\\';
}

std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(cp932::Utf8FromWide(path));
}

bool IsRegularFile(const std::u16string& path) {
    std::error_code code;
    return !path.empty() && std::filesystem::is_regular_file(PathOf(path), code);
}

} // namespace

std::u16string JoinPath(const std::u16string& folder, const std::u16string& fileName) {
    if (folder.empty()) {
        return fileName;
    }
    if (IsSeparator(folder.back())) {
        return folder + fileName;
    }
    return folder + u"/" + fileName;
}

std::u16string FolderOf(const std::u16string& path) {
    const std::size_t last = path.find_last_of(u"/\\");
    return last == std::u16string::npos ? std::u16string() : path.substr(0, last);
}

std::u16string FileNameOf(const std::u16string& path) {
    const std::size_t last = path.find_last_of(u"/\\");
    return last == std::u16string::npos ? path : path.substr(last + 1);
}

std::u16string WithoutTrailingSeparator(const std::u16string& folder) {
    std::u16string result = folder;
    // The root folder keeps its one separator.
    while (result.size() > 1 && IsSeparator(result.back())) {
        result.pop_back();
    }
    return result;
}

std::u16string DrawingFilePath(const std::u16string& folder, const std::u16string& name) {
    const std::u16string fileName = name + u".QDX";
    const std::u16string exact = JoinPath(folder, fileName);
    // An exact match wins over names that differ in case and spares the folder scan. An empty name
    // is not searched for, as it would match a file called just ".qdx".
    if (IsRegularFile(exact) || name.empty()) {
        return exact;
    }
    const std::u16string wanted = runtime::UCase(fileName);
    std::error_code code;
    const std::filesystem::path dir = folder.empty() ? std::filesystem::path(".") : PathOf(folder);
    // The error code ends the loop both when the folder cannot be opened and when a later step
    // fails, so nothing is thrown and the exact path is returned.
    for (std::filesystem::directory_iterator it(dir, code), end; !code && it != end;
         it.increment(code)) {
        const std::u16string found = cp932::WideFromUtf8(it->path().filename().string());
        if (runtime::UCase(found) == wanted && IsRegularFile(JoinPath(folder, found))) {
            return JoinPath(folder, found);
        }
    }
    // No file matches yet, as for a drawing about to be saved for the first time: the path is
    // where it would be created.
    return exact;
}

std::u16string CurrentDrawingFilePath() {
    const std::u16string& bound = mdlGlobal::g_sDrawingFile;
    const std::u16string& name = mdlGlobal::g_sDrawingName;
    // The binding counts only while its folder and the data folder are the same text apart from
    // separators at the end. A data folder changed elsewhere thus makes the binding lapse without
    // anyone clearing it.
    if (!bound.empty() && !name.empty() &&
        WithoutTrailingSeparator(FolderOf(bound)) ==
            WithoutTrailingSeparator(mdlGlobal::g_sDataFolder)) {
        // The name is the title up to ".QDX" (open) or without a last ".QDX" (save-as).
        const std::u16string title = FileNameOf(bound);
        const bool lastQdx =
            title.size() >= 4 && runtime::UCase(title.substr(title.size() - 4)) == u".QDX";
        // Save-as binds "house" to an existing HOUSE.qdx: the name's letter case may differ.
        const std::u16string wanted = runtime::UCase(name);
        // Both ways of naming are tried. For the title "a.qdx.QDX" the open gives the name "a" and
        // the save-as "a.qdx"; either one keeps the binding.
        if (runtime::UCase(DrawingNameOfTitle(title)) == wanted ||
            runtime::UCase(lastQdx ? title.substr(0, title.size() - 4) : title) == wanted) {
            return bound;
        }
    }
    return DrawingFilePath(mdlGlobal::g_sDataFolder, name);
}

void BindDrawingFile(const std::u16string& path) {
    mdlGlobal::g_sDrawingFile = path;
    mdlGlobal::g_sUnsavedImportFolder.clear();
    const std::u16string folder = FolderOf(path);
    // A path without a folder part leaves the drawing folder at the data folder instead of making
    // it empty.
    mdlGlobal::g_sDrawingFolder = folder.empty() ? mdlGlobal::g_sDataFolder : folder;
}

void UnbindDrawingFile() {
    mdlGlobal::g_sDrawingFile.clear();
    mdlGlobal::g_sUnsavedImportFolder.clear();
    // The snapshot goes too, so that a new drawing is not measured against the one opened before
    // it.
    Opened() = OpenedDrawing{};
}

bool IsSameFile(const std::u16string& a, const std::u16string& b) {
    if (a.empty() || b.empty()) {
        return false;
    }
    std::error_code code;
    // The file system decides, not the text, so two spellings of one file match. A file that does
    // not exist gives an error and counts as not the same.
    return std::filesystem::equivalent(PathOf(a), PathOf(b), code) && !code;
}

std::u16string DrawingNameOfTitle(const std::u16string& title) {
    const std::size_t at = runtime::InStr(title, u".QDX", runtime::Compare::Text);
    // InStr counts from 1 and gives 0 for not found. In "plan.qdx" it gives 5, so the first 4
    // characters, "plan", are the name.
    return at == 0 ? title : title.substr(0, at - 1);
}

void MarkSaved() {
    mdlGlobal::g_dtLastAutoSave = MainWindow::Now();
}

namespace {

std::uint64_t& WriteCount() {
    static std::uint64_t count = 0;
    return count;
}

} // namespace

void MarkDrawingWritten() {
    MarkSaved();
    // SaveCurrentDrawing compares this count before and after the command, so it may go up only
    // once the file is really written; MarkSaved alone leaves it unchanged.
    ++WriteCount();
}

std::uint64_t DrawingWrites() {
    return WriteCount();
}

void RememberOpenedDrawing(CVelmoraCtrl& view) {
    OpenedDrawing opened;
    opened.Path = CurrentDrawingFilePath();
    // All or nothing: with a rotated base drawing, or when the file or the drawing's save bytes
    // cannot be read, the snapshot is emptied, so NothingToSave cannot match half of one.
    if (mdlCommon::IsBaseDrawingRotated(view) ||
        !mdlCommon::ReadFileBytes(opened.Path, opened.FileBytes) ||
        !mdlCommon::ReadSaveBytes(view, opened.DrawingBytes)) {
        opened = OpenedDrawing{};
    }
    Opened() = std::move(opened);
}

bool NothingToSave(CVelmoraCtrl& view) {
    const std::u16string path = CurrentDrawingFilePath();
    // A rotated base drawing always counts as something to save, before any bytes are compared.
    if (mdlCommon::IsBaseDrawingRotated(view)) {
        return false;
    }
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> now;
    // When either side cannot be read, for instance because the drawing has no file yet, the
    // answer is false, so the user is asked rather than the drawing dropped.
    if (!mdlCommon::ReadFileBytes(path, file) || !mdlCommon::ReadSaveBytes(view, now)) {
        return false;
    }
    if (now == file) {
        return true;
    }
    // Once the file was written again (a save, the room-number batch edit) only the file
    // counts: a drawing taken back to the state of the open then differs from what is saved.
    const OpenedDrawing& opened = Opened();
    // All three must hold: same path, file bytes as at the open, drawing bytes as at the open.
    // This covers a drawing whose save bytes differ from its file only through what the open
    // itself changed.
    return !opened.Path.empty() && opened.Path == path && opened.FileBytes == file &&
           opened.DrawingBytes == now;
}

SaveAnswer AskSaveOfCurrentDrawing() {
    if (mdlGlobal::g_sDrawingName.empty()) {
        return SaveAnswer::DontSave;
    }
    // A drawing with nothing to save gets no question and no write.
    if (frmCADView* view = mdlCmdManager::State().ViewForm;
        view != nullptr && NothingToSave(view->VelmoraControl())) {
        return SaveAnswer::DontSave;
    }
    forms::SetMousePointer(forms::vbDefault);
    MainWindow* window = MainWindow::Instance();
    return frmSaveCheck::Ask(window != nullptr ? window->Window() : nullptr, u"保存確認",
                             u"現在の図面「" + mdlGlobal::g_sDrawingName +
                                 u"」を保存します。よろしいですか？");
}

bool SaveCurrentDrawing(bool nested) {
    const std::uint64_t before = DrawingWrites();
    mdlCmdManager::StartCommand(CommandId::FileSave, nested);
    // The command's outcome is read from the write count: a cancelled Save dialog leaves it as it
    // was and gives false.
    return DrawingWrites() != before;
}

bool OfferSaveOfCurrentDrawing(bool nested) {
    switch (AskSaveOfCurrentDrawing()) {
    case SaveAnswer::DontSave:
        return true;
    case SaveAnswer::Save:
        return SaveCurrentDrawing(nested);
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

ProgressWindow::ProgressWindow(frmCADView* owner) {
    frmStatus& status = frmStatus::Instance();
    // Only a window without a parent is placed here, its centre put on the owner's centre in
    // screen coordinates.
    if (owner != nullptr && status.parentWidget() == nullptr) {
        status.move(owner->mapToGlobal(owner->rect().center()) - status.rect().center());
    }
    status.show();
    // Lets the window be drawn now, since the long operation that follows may not return to the
    // event loop for a while.
    forms::DoEvents();
}

ProgressWindow::~ProgressWindow() {
    // The window is one shared instance, so it is hidden, not destroyed, and the next operation
    // shows it again.
    frmStatus::Instance().hide();
}

} // namespace drawingfile
