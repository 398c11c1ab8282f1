// Guards around the drawing file and the program's busy state: the lock held on the current
// drawing file while it is open, the single-instance check, the backup copy made before a
// drawing file is overwritten, drawing-name checks, the warning before an unnamed drawing is
// discarded, the printing gate, and the save of a drawing whose base drawing is rotated.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace mdlDevelopTools {

extern bool g_bFileLocked;

// Opens and locks the file against other processes while it is the current drawing; a path
// that does not exist changes nothing.
void LockDrawingFile(const std::u16string& path);
void UnlockDrawingFile();
// True when another process holds the file.
bool IsFileInUse(const std::u16string& path);
bool IsAnotherInstanceRunning();

} // namespace mdlDevelopTools

namespace mdlCommon {

bool IsFilePresent(const std::u16string& path);
// Copies the previous version of the drawing file to <data folder>/<drawing name>.QDZ when
// the settings ask for backups.
void BackupDrawingFile(const std::u16string& path);
// -1 empty, 1 forbidden character, 0 valid.
std::int16_t CheckDrawingName(const std::u16string& name);
// True: go on; False: the user cancelled.
bool ConfirmCloseUnnamedDrawing();
bool IsNotPrinting();
bool IsBaseDrawingRotated(DocumentControl& control);
// True when the drawing file was written.
bool SaveUnrotatedDrawing(const std::u16string& path, DocumentControl& control,
                          DocumentControl& spare);

} // namespace mdlCommon
