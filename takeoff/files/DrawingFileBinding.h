// The binding of the program to its current drawing file: the file's path built from the data
// folder and the drawing name, the drawing name taken from a chosen file's title, the time of
// the last save, and the shared steps of the file commands (the save question before another
// drawing replaces this one, the progress window around a long file operation).
#pragma once

#include <cstdint>
#include <string>

class CVelmoraCtrl;
class frmCADView;

namespace drawingfile {

// Folder and file name joined with one separator (the folder's own when it ends in one).
std::u16string JoinPath(const std::u16string& folder, const std::u16string& fileName);
// The folder of a full path: the text before its last separator; empty when it has none.
std::u16string FolderOf(const std::u16string& path);
// The file name of a full path: the text after its last separator.
std::u16string FileNameOf(const std::u16string& path);
// The folder without a separator at its end.
std::u16string WithoutTrailingSeparator(const std::u16string& folder);

// The drawing file of a drawing name in a folder: folder + name + ".QDX". When no file of that
// exact name exists but one whose name differs only in letter case does ("plan.qdx"), that
// one: every save of a drawing then writes the file it was opened from or saved as, never a
// second file beside it.
std::u16string DrawingFilePath(const std::u16string& folder, const std::u16string& name);
// The drawing file of the current binding: the file the open or the save-as chose, exactly as
// it was chosen, while the drawing still has that name and folder; otherwise the file of
// g_sDataFolder and g_sDrawingName as above.
std::u16string CurrentDrawingFilePath();
// Binds the drawing to the file at that exact path: later saves write that file, and the
// drawing folder (the folder the room-number batch edit lists and the clean-up at close looks
// into) becomes the file's folder.
void BindDrawingFile(const std::u16string& path);
// The drawing belongs to no file any more (a new drawing); its folders stay.
void UnbindDrawingFile();
// True when both paths name the same existing file.
bool IsSameFile(const std::u16string& a, const std::u16string& b);

// The drawing name of a file title: the title cut before its first ".QDX" in any letter case;
// the whole title when it holds none.
std::u16string DrawingNameOfTitle(const std::u16string& title);

// Records the time of a save that worked; the auto-save counts its interval from it.
void MarkSaved();
// Records a save of the drawing by the save commands that worked (its time, as MarkSaved), and
// counts it: a starter that asked for a save tells by the count whether it happened.
void MarkDrawingWritten();
// How many saves of the drawing by the save commands worked in this run.
std::uint64_t DrawingWrites();

// Remembers the drawing as the open left it, together with the bytes of the file it was read
// from. The open's own rewrites (the drawing name stored in the drawing follows the file's name,
// an older drawing is brought up to date) are nothing the user changed.
void RememberOpenedDrawing(CVelmoraCtrl& view);
// True when the drawing has nothing to save: a save now would write the very bytes its file
// holds, or its file is still as the open read it and the drawing still as the open left it.
bool NothingToSave(CVelmoraCtrl& view);

// The one save question of every action that would discard the current drawing (new, blank,
// open, import, the program's close): "保存確認" with 保存, 保存しない and ｷｬﾝｾﾙ. DontSave
// without a question when no drawing name is registered or the drawing has nothing to save.
enum class SaveAnswer { Save, DontSave, Cancel };
SaveAnswer AskSaveOfCurrentDrawing();
// Runs the save (which writes the takeoff output once the drawing is written), nested in the
// running command or not; true when the drawing was written.
bool SaveCurrentDrawing(bool nested);
// Asks the save question and runs the save on 保存. True when the action that asked may go on
// and discard the drawing: no question, 保存しない, or 保存 and the drawing written. False on
// ｷｬﾝｾﾙ (the user goes back to the drawing) and when the save asked for did not happen (its
// Save dialog cancelled, the write failed): the drawing would be lost with the action.
bool OfferSaveOfCurrentDrawing(bool nested = true);

// Shows the progress window while it lives and closes it again on every way out.
class ProgressWindow {
public:
    explicit ProgressWindow(frmCADView* owner);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;
};

} // namespace drawingfile
