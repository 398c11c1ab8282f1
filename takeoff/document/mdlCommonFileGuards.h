// Guards around the drawing file and the program's busy state: the backup copy made before a
// drawing file is overwritten, drawing-name checks, the warning before an unnamed drawing is
// discarded, the printing gate, and the save of a drawing whose base drawing is rotated. The
// lock on the drawing file is mdlDevelopTools' (mdlDevelopToolsFileLock.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;
class DocumentControl;

namespace mdlCommon {

// True when a regular file (or a link to one) is at the path.
bool IsFilePresent(const std::u16string& path);
// Copies the previous version of the drawing file to <data folder>/<drawing name>.QDZ when
// the "BackUp" setting is 1 and the file exists. False, with `error` saying why, when the copy
// failed; an older backup is then left as it was.
bool BackupDrawingFile(const std::u16string& path, std::u16string* error = nullptr);
// -1 empty or blanks only, 1 a character that cannot stand in a file name (full-width forms
// count as their narrow forms), 0 valid.
std::int16_t CheckDrawingName(const std::u16string& name);
// True: go on; False: the user cancelled (or there was no drawing control to ask).
bool ConfirmCloseUnnamedDrawing();
bool IsNotPrinting();
bool IsBaseDrawingRotated(DocumentControl& control);
bool IsBaseDrawingRotated(CVelmoraCtrl& control);
// The temporary file of the rotated save: the drawing path with its file name's extension
// ".QDX" (any case) replaced by ".QDY", or ".QDY" added to a name without that extension, so
// that it lies beside the drawing and never names the drawing itself.
std::u16string UnrotatedTemporaryPath(const std::u16string& path);
// Writes the view's drawing to `path` as it was before the base drawing was rotated, through
// the spare control; the view keeps its rotated drawing. False, writing nothing, when the
// drawing is not rotated or the temporary save fails. True when the drawing file was written.
bool SaveUnrotatedDrawing(const std::u16string& path, CVelmoraCtrl& view, CVelmoraCtrl& spare);
// The same over the document views of the two controls; false when either is not a view of a
// drawing control.
bool SaveUnrotatedDrawing(const std::u16string& path, DocumentControl& view,
                          DocumentControl& spare);
// The temporary files a save of the drawing at `path` leaves when it is cut short (the program
// killed while it writes), removed: those of the drawing file itself, of the temporary file
// of the unrotated save (and that file, <name>.QDY), of the backup copy <name>.QDZ and of the
// takeoff output file RLMData<name>.dat, all in the drawing's folder, the name being the file
// title before its ".QDX". Only names of exactly the program's own pattern, and only while
// this copy holds the drawing's lock (a save in progress elsewhere holds it): otherwise
// nothing. Answers the files removed.
std::vector<std::u16string> RemoveLeftoverFiles(const std::u16string& path);
// The whole save of the current drawing file, in the order every save command uses: the
// lock check (mdlDevelopTools::ClaimDrawingFileForSave: no write of a file another copy holds,
// or that another program replaced since this copy locked it), the backup copy, the save (unrotated when the base drawing is rotated, else the view's SaveFile),
// and the lock taken again on the new file. The lock is kept through the backup and the save,
// so no one else can take the file meanwhile, and it is taken again whatever happened. False,
// with `error` saying why, when the backup or the save failed; a failed backup stops the save
// before the drawing file is touched.
bool SaveDrawingFile(const std::u16string& path, CVelmoraCtrl& view, CVelmoraCtrl& spare,
                     std::u16string* error = nullptr);
// True when a save now would write the very bytes the drawing file at `path` holds, so that
// there is nothing to save. False when the file is missing or unreadable, the drawing differs,
// or its base drawing is rotated (its save goes another way and is not compared).
bool DrawingMatchesFile(const std::u16string& path, CVelmoraCtrl& view);
// The whole file at `path`; false when it is missing or cannot be read.
bool ReadFileBytes(const std::u16string& path, std::vector<std::uint8_t>& bytes);
// The bytes a save of the view would write now (its drawing as it stands, rotated or not);
// false when they could not be had.
bool ReadSaveBytes(CVelmoraCtrl& view, std::vector<std::uint8_t>& bytes);

} // namespace mdlCommon
