// The drawing file guards: the backup copy, the drawing-name check, the unnamed-drawing warning,
// the printing gate and the unrotated save.
#include "document/mdlCommonFileGuards.h"

#include "document/mdlDevelopToolsFileLock.h"

#include "document/DocumentControl.h"
#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/files/AtomicFile.h"
#include "platform/files/FileLock.h"
#include "platform/files/WholeFile.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

#include <QString>

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// Positions in the drawing settings area: the base drawing's rotation angle (degrees) and the
// centre it was rotated about.
constexpr std::int32_t kRotationAngle = 704;
constexpr std::int32_t kRotationCentreX = 712;
constexpr std::int32_t kRotationCentreY = 720;
// The rotate command's reset stores this instead of 0; it counts as not rotated.
constexpr double kNotRotated = 0.00001;

// The largest drawing file the backup copies (far beyond any real drawing).
constexpr std::size_t kMaxBackupBytes = std::size_t{1} << 31;

std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(cp932::Utf8FromWide(path));
}

void SetError(std::u16string* error, const std::u16string& text) {
    if (error) {
        *error = text;
    }
}

} // namespace

namespace mdlCommon {

bool IsFilePresent(const std::u16string& path) {
    if (path.empty()) {
        return false;
    }
    std::error_code code;
    return std::filesystem::is_regular_file(PathOf(path), code);
}

bool BackupDrawingFile(const std::u16string& path, std::u16string* error) {
    bool autoSave = false;
    std::int32_t interval = 0;
    std::int16_t backUp = 0;
    ReadAutoSaveSettings(autoSave, interval, backUp);
    if (backUp != 1 || !IsFilePresent(path)) {
        return true;
    }
    // The target comes from the current drawing's identity, not from the path.
    const std::filesystem::path target =
        PathOf(mdlGlobal::g_sDataFolder) / PathOf(mdlGlobal::g_sDrawingName + u".QDZ");
    std::vector<std::uint8_t> bytes;
    if (files::ReadWholeFile(PathOf(path), kMaxBackupBytes, bytes) != files::ReadStatus::Read) {
        SetError(error, u"図面ファイルを読み込めません。\r\n" + path);
        return false;
    }
    // Through a temporary file, so that a failed copy leaves the older backup whole.
    std::string why;
    if (!files::ReplaceFileAtomically(target, bytes, &why)) {
        SetError(error, u"バックアップファイルを作成できません。\r\n" + cp932::WideFromUtf8(why));
        return false;
    }
    return true;
}

std::int16_t CheckDrawingName(const std::u16string& name) {
    if (runtime::Trim(name).empty()) {
        return -1;
    }
    // The eleven characters refused from the start, and the ones no file name on a shared
    // folder can hold either.
    static constexpr std::u16string_view kForbidden = u",!#$%&'\\/*:?\"<>|";
    const std::u16string narrow = runtime::StrConvNarrow(name);
    return narrow.find_first_of(kForbidden) == std::u16string::npos ? 0 : 1;
}

bool ConfirmCloseUnnamedDrawing() {
    if (!mdlGlobal::g_sDrawingName.empty()) {
        return true;
    }
    DocumentControl* control = CurrentDocument();
    if (control == nullptr) {
        // No drawing to ask about is no reason to discard one.
        return false;
    }
    // Every kind of drawn element counts; part definitions and group names alone are not
    // content of their own.
    static constexpr std::array<std::int16_t, 17> kContentTypes{1,  2,  3,  4,  5,  6,  7,  8, 9,
                                                                10, 11, 12, 14, 15, 17, 18, 19};
    if (control->MaskedElements(kContentTypes, {}).empty()) {
        return true;
    }
    const int answer = forms::MsgBox(
        u"図面名が登録されていないため、現在の図面が保存されませんがよろしいですか？\r\n"
        u"図面名の登録は基本情報ボタンから行う事が出来ます。",
        forms::vbExclamation | forms::vbOKCancel, u"確認メッセージ");
    return answer == forms::vbOK;
}

bool IsNotPrinting() {
    return !mdlGlobal::g_bPrinting;
}

bool IsBaseDrawingRotated(DocumentControl& control) {
    return std::fabs(control.ReadDrawingArea().GetDouble(kRotationAngle)) > kNotRotated;
}

bool IsBaseDrawingRotated(CVelmoraCtrl& control) {
    return std::fabs(control.GetUserAreaDouble(kRotationAngle)) > kNotRotated;
}

std::u16string UnrotatedTemporaryPath(const std::u16string& path) {
    // Only the file name's own extension is looked at: a folder named with "QDX" stays as it is.
    std::size_t nameStart = path.find_last_of(u"/\\");
    nameStart = nameStart == std::u16string::npos ? 0 : nameStart + 1;
    const std::size_t dot = path.rfind(u'.');
    if (dot != std::u16string::npos && dot >= nameStart &&
        runtime::UCase(path.substr(dot)) == u".QDX") {
        return path.substr(0, dot) + u".QDY";
    }
    return path + u".QDY";
}

bool SaveUnrotatedDrawing(const std::u16string& path, CVelmoraCtrl& view, CVelmoraCtrl& spare) {
    const double angle = view.GetUserAreaDouble(kRotationAngle);
    if (!IsBaseDrawingRotated(view)) {
        return false;
    }
    const std::u16string temporary = UnrotatedTemporaryPath(path);
    const QString temporaryName = QString::fromStdU16String(temporary);
    if (view.SaveFile(temporaryName) == automation::False) {
        return false;
    }
    spare.Clear();
    bool saved = false;
    if (spare.LoadFile(temporaryName) != automation::False) {
        const double centreX = spare.GetUserAreaDouble(kRotationCentreX);
        const double centreY = spare.GetUserAreaDouble(kRotationCentreY);
        std::vector<std::int32_t> numbers;
        if (const auto elements = spare.GetDrawElements()) {
            const std::int32_t count = elements->GetCount();
            numbers.reserve(static_cast<std::size_t>(count));
            for (std::int32_t i = 0; i < count; ++i) {
                if (const auto element = elements->GetItem(i)) {
                    numbers.push_back(element->GetElmNo());
                }
            }
        }
        // Rotating by the stored angle about the stored centre undoes the rotate command,
        // which turned the drawing by the negative angle.
        if (!numbers.empty()) {
            spare.EditMove(static_cast<std::int32_t>(numbers.size()), numbers.data(), centreX,
                           centreY, angle, 1.0, automation::False, centreX, centreY);
        }
        spare.SetUserAreaDouble(kRotationAngle, 0.0);
        saved = spare.SaveFile(QString::fromStdU16String(path)) != automation::False;
    }
    // The temporary name never equals the drawing's, so this never removes the saved file.
    std::error_code ignored;
    std::filesystem::remove(PathOf(temporary), ignored);
    return saved;
}

bool SaveUnrotatedDrawing(const std::u16string& path, DocumentControl& view,
                          DocumentControl& spare) {
    auto* viewControl = dynamic_cast<VelmoraDocumentControl*>(&view);
    auto* spareControl = dynamic_cast<VelmoraDocumentControl*>(&spare);
    if (viewControl == nullptr || spareControl == nullptr) {
        return false;
    }
    return SaveUnrotatedDrawing(path, viewControl->Access().Control(),
                                spareControl->Access().Control());
}

bool ReadFileBytes(const std::u16string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    return !path.empty() && IsFilePresent(path) &&
           files::ReadWholeFile(PathOf(path), kMaxBackupBytes, bytes) == files::ReadStatus::Read;
}

bool ReadSaveBytes(CVelmoraCtrl& view, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // What a save would write, written into a private temporary file and read back.
    static int counter = 0;
    std::error_code code;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(code);
    if (code) {
        return false;
    }
    const std::filesystem::path probe =
        folder / ("tolvane-unsaved-" + std::to_string(::getpid()) + "-" +
                  std::to_string(++counter) + ".QDX");
    const bool written =
        view.SaveFile(QString::fromStdString(probe.string())) != automation::False &&
        files::ReadWholeFile(probe, kMaxBackupBytes, bytes) == files::ReadStatus::Read;
    std::filesystem::remove(probe, code);
    return written;
}

bool DrawingMatchesFile(const std::u16string& path, CVelmoraCtrl& view) {
    if (IsBaseDrawingRotated(view)) {
        return false;
    }
    std::vector<std::uint8_t> saved;
    if (!ReadFileBytes(path, saved)) {
        return false;
    }
    std::vector<std::uint8_t> now;
    return ReadSaveBytes(view, now) && now == saved;
}

std::vector<std::u16string> RemoveLeftoverFiles(const std::u16string& path) {
    std::vector<std::u16string> removed;
    if (!mdlDevelopTools::HoldsDrawingLock(path)) {
        return removed;
    }
    const std::filesystem::path drawing = PathOf(path);
    const std::filesystem::path folder = drawing.parent_path();
    // The drawing name as the open takes it from the title: the text before its first ".QDX".
    const std::u16string title = cp932::WideFromUtf8(drawing.filename().string());
    const std::size_t qdx = runtime::InStr(title, u".QDX", runtime::Compare::Text);
    const std::u16string name = qdx == 0 ? title : title.substr(0, qdx - 1);
    const std::filesystem::path unrotated = PathOf(UnrotatedTemporaryPath(path));
    const std::filesystem::path targets[] = {
        drawing,
        unrotated,
        folder / PathOf(name + u".QDZ"),
        folder / PathOf(u"RLMData" + name + u".dat"),
    };
    for (const std::filesystem::path& target : targets) {
        for (const std::filesystem::path& file : files::RemoveLeftoverTemporaryFiles(target)) {
            removed.push_back(cp932::WideFromUtf8(file.string()));
        }
    }
    // The unrotated save's own temporary file is removed after every save that made it.
    std::error_code code;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(unrotated, code)) &&
        std::filesystem::remove(unrotated, code)) {
        removed.push_back(cp932::WideFromUtf8(unrotated.string()));
    }
    return removed;
}

bool SaveDrawingFile(const std::u16string& path, CVelmoraCtrl& view, CVelmoraCtrl& spare,
                     std::u16string* error) {
    // A file another copy holds, or one replaced by another program's save, is never written;
    // its lock is not taken either.
    if (!mdlDevelopTools::ClaimDrawingFileForSave(path, error)) {
        return false;
    }
    bool saved = BackupDrawingFile(path, error);
    if (saved) {
        saved = IsBaseDrawingRotated(view)
                    ? SaveUnrotatedDrawing(path, view, spare)
                    : view.SaveFile(QString::fromStdU16String(path)) != automation::False;
        if (!saved) {
            // The system's reason (a full disk, a folder that cannot be written) tells the
            // estimator what to mend before the next try.
            QString reason = view.LastSaveError();
            if (reason.isEmpty()) {
                reason = spare.LastSaveError();
            }
            SetError(error, u"図面ファイルを書き込めません。\r\n" + path +
                                (reason.isEmpty() ? u"" : u"\r\n" + reason.toStdU16String()));
        }
    }
    // The save put a new file in place of the locked one: the lock moves to it.
    mdlDevelopTools::LockDrawingFile(path);
    return saved;
}

} // namespace mdlCommon
