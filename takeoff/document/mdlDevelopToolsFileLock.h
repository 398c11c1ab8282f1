// The lock held on the current drawing file while it is open, and the single-instance check.
#pragma once

#include <string>

namespace mdlDevelopTools {

// True exactly while the current drawing file is open and locked; g_nLockFileNo is the open
// descriptor then (-1 otherwise).
extern bool g_bFileLocked;
extern int g_nLockFileNo;

// Opens and locks the file against other processes while it is the current drawing. A path
// that does not exist changes nothing (and answers true); a lock already held on this very
// file is kept as it is (never let go for a moment), one held on another file is released
// once the new one is taken. False when the file exists but could not be opened or locked:
// the lock held before is then kept (`error`, when given, says why).
bool LockDrawingFile(const std::u16string& path, std::u16string* error = nullptr);
void UnlockDrawingFile();
// The file the drawing lock is held on; empty while none is held.
std::u16string LockedDrawingPath();
// True when this copy holds the drawing lock on the very file the path names now (not on a
// file another program's save has since replaced there).
bool HoldsDrawingLock(const std::u16string& path);

// The one check every open of a drawing file makes before it loads the file: the open command
// (and the start-up's file choice, which opens through it) and the drawing named on the
// command line. Release the lock on the current drawing first, so that opening the drawing
// open now is no "in use". False, after the warning "他の人が編集中の図面のため、開くことが
// できません", when another copy of the program holds the file's lock; otherwise this copy
// holds the lock from now on (a file that cannot be locked at all is left to the load, which
// reports it) and the program's leftover temporary files of the drawing are removed. An open
// that then fails releases the lock again.
bool ClaimDrawingFileForOpen(const std::u16string& path);

// The one check every write of the current drawing's file makes before it writes: the save,
// save-as, the automatic save (all through mdlCommon::SaveDrawingFile) and the room-number
// batch edit. True when this copy holds the lock on the file there now, when no file is there
// yet, or when the file is free and not one this copy had locked (a save-as onto another
// file): this copy then holds its lock. The program's leftover temporary files of the drawing
// are removed then. False, with `why` and nothing locked anew, when another copy holds the
// file, or when the file was replaced since this copy locked it (another program saved over
// it): a write would throw that work away.
bool ClaimDrawingFileForSave(const std::u16string& path, std::u16string* why = nullptr);

// True when another holder has the file locked (another process, or the lock this program
// keeps on its current drawing). A file that cannot be opened at all (missing, no permission)
// is not "in use": the load that follows reports that failure in its own words.
bool IsFileInUse(const std::u16string& path);
// True when the file is locked by another copy of the program: locked, and not by the drawing
// lock this copy holds (whatever the drawing is named now). What a save-as over an existing
// file asks before it writes there: this copy's own lock (the file it opened or last saved,
// the automatic save's among them) is no other user's.
bool IsFileHeldByAnother(const std::u16string& path);
// True, after the message "このアプリケーションを複数起動することはできません", when another
// copy of the program holds the instance lock in the program folder; otherwise this copy takes
// it for the rest of its life and answers false.
bool IsAnotherInstanceRunning();

} // namespace mdlDevelopTools
