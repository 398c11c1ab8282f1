// The drawing-file lock and the instance lock.
#include "document/mdlDevelopToolsFileLock.h"

#include "document/mdlCommonFileGuards.h"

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

namespace {

// The instance lock's file in the program folder.
constexpr char16_t kInstanceLockName[] = u"Tolvane.lock";

std::filesystem::path PathOf(const std::u16string& path) {
    return std::filesystem::path(cp932::Utf8FromWide(path));
}

std::u16string WideOf(const std::filesystem::path& path) {
    return cp932::WideFromUtf8(path.string());
}

files::FileLock& DrawingLock() {
    static files::FileLock lock;
    return lock;
}

files::FileLock& InstanceLock() {
    static files::FileLock lock;
    return lock;
}

void SetError(std::u16string* error, const std::u16string& text) {
    if (error) {
        *error = text;
    }
}

} // namespace

namespace mdlDevelopTools {

bool g_bFileLocked = false;
int g_nLockFileNo = -1;

bool LockDrawingFile(const std::u16string& path, std::u16string* error) {
    if (!mdlCommon::IsFilePresent(path)) {
        return true;
    }
    if (g_bFileLocked && DrawingLock().HoldsFileAt(PathOf(path))) {
        return true;
    }
    // One drawing file is locked at a time. The lock held so far goes only once the new one
    // is taken: a lock left on a file that was replaced is what tells the next save that the
    // file there now is someone else's.
    std::string why;
    files::FileLock taken;
    if (taken.Lock(PathOf(path), false, &why) != files::LockStatus::Locked) {
        SetError(error, u"図面ファイルをロックできません。\r\n" + cp932::WideFromUtf8(why));
        return false;
    }
    UnlockDrawingFile();
    DrawingLock() = std::move(taken);
    g_nLockFileNo = DrawingLock().Handle();
    g_bFileLocked = true;
    return true;
}

void UnlockDrawingFile() {
    if (!g_bFileLocked) {
        return;
    }
    DrawingLock().Unlock();
    g_nLockFileNo = -1;
    g_bFileLocked = false;
}

std::u16string LockedDrawingPath() {
    return g_bFileLocked ? WideOf(DrawingLock().Path()) : std::u16string();
}

namespace {

// The drawing lock moved to the file at the path: whatever lock was held is let go first.
files::LockStatus TakeDrawingLock(const std::u16string& path) {
    UnlockDrawingFile();
    const files::LockStatus status =
        path.empty() ? files::LockStatus::Failed : DrawingLock().Lock(PathOf(path));
    if (status == files::LockStatus::Locked) {
        g_nLockFileNo = DrawingLock().Handle();
        g_bFileLocked = true;
    }
    return status;
}

} // namespace

bool HoldsDrawingLock(const std::u16string& path) {
    return g_bFileLocked && !path.empty() && DrawingLock().HoldsFileAt(PathOf(path));
}

bool ClaimDrawingFileForOpen(const std::u16string& path) {
    if (!HoldsDrawingLock(path) && TakeDrawingLock(path) == files::LockStatus::HeldByOther) {
        forms::MsgBox(u"他の人が編集中の図面のため、開くことができません", forms::vbExclamation);
        return false;
    }
    mdlCommon::RemoveLeftoverFiles(path);
    return true;
}

bool ClaimDrawingFileForSave(const std::u16string& path, std::u16string* why) {
    if (path.empty()) {
        return true;
    }
    if (!HoldsDrawingLock(path)) {
        if (!mdlCommon::IsFilePresent(path)) {
            // A new file: its lock is taken once it is written.
            return true;
        }
        // The lock this copy took on a file of that name was left behind on a file another
        // program's save has since replaced: the file there now holds that other work.
        const bool replaced =
            g_bFileLocked &&
            DrawingLock().Path().lexically_normal() == PathOf(path).lexically_normal();
        if (replaced) {
            SetError(why, u"図面ファイルが他のプログラムで書き換えられているため、上書き保存"
                          u"できません。名前をつけて保存で別の図面として保存してください。\r\n" +
                              path);
            return false;
        }
        if (TakeDrawingLock(path) == files::LockStatus::HeldByOther) {
            SetError(why, u"他の人が編集中の図面のため、保存できません。\r\n" + path);
            return false;
        }
    }
    mdlCommon::RemoveLeftoverFiles(path);
    return true;
}

bool IsFileInUse(const std::u16string& path) {
    return !path.empty() && files::ProbeFileLock(PathOf(path)) == files::LockStatus::HeldByOther;
}

bool IsFileHeldByAnother(const std::u16string& path) {
    return !HoldsDrawingLock(path) && IsFileInUse(path);
}

bool IsAnotherInstanceRunning() {
    const std::filesystem::path lockPath = ProgramFile(kInstanceLockName);
    if (InstanceLock().IsLocked() && InstanceLock().Path() == lockPath) {
        return false;
    }
    std::error_code ignored;
    std::filesystem::create_directories(lockPath.parent_path(), ignored);
    if (InstanceLock().Lock(lockPath, true) == files::LockStatus::HeldByOther) {
        forms::MsgBox(u"このアプリケーションを複数起動することはできません", forms::vbExclamation,
                      u"Tolvane");
        return true;
    }
    // A folder where no lock file can be made cannot tell; the program starts.
    return false;
}

} // namespace mdlDevelopTools
