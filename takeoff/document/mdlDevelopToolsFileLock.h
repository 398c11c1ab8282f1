// The lock held on the current drawing file while it is open, and the single-instance check.
#pragma once

#include <string>

namespace mdlDevelopTools {

// True exactly while the current drawing file is open and locked; g_nLockFileNo is the open
// descriptor then (-1 otherwise).
extern bool g_bFileLocked;
extern int g_nLockFileNo;

// Opens and locks the file against other processes while it is the current drawing. A path
// that does not exist changes nothing (and answers true); a lock already held is released
// first. False when the file exists but could not be opened or locked (it is then not locked;
// `error`, when given, says why).
bool LockDrawingFile(const std::u16string& path, std::u16string* error = nullptr);
void UnlockDrawingFile();
// The file the drawing lock is held on; empty while none is held.
std::u16string LockedDrawingPath();
// True when another holder has the file locked (another process, or the lock this program
// keeps on its current drawing). A file that cannot be opened at all (missing, no permission)
// is not "in use": the load that follows reports that failure in its own words.
bool IsFileInUse(const std::u16string& path);
// True, after the message "このアプリケーションを複数起動することはできません", when another
// copy of the program holds the instance lock in the program folder; otherwise this copy takes
// it for the rest of its life and answers false.
bool IsAnotherInstanceRunning();

} // namespace mdlDevelopTools
