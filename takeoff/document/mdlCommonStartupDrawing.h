// Opening the drawing named on the command line at start-up, recording the current drawing
// for the next start, loading the part and mark files after every clear or load of the
// drawing, and starting a fresh undo history once a drawing is loaded.
//
// The routines work on the visible control of the view form the command framework hands to
// commands (mdlCmdManager's view form); without one they do nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class DocumentControl;
class frmCADView;

namespace mdlCommon {

// What the start-up open and the basic information command ask of the main window, which
// installs it at load (tests install their own). Missing pieces are passed over.
struct StartupHost {
    // The program's arguments as given (a path may hold blanks): the data folder, then the
    // drawing file name.
    std::vector<std::u16string> Arguments;
    std::function<void(const std::u16string& caption)> SetCaption;
    // rotated: `mnuDrawRotate` disabled and `mnuDrawRotateReset` enabled; else the reverse.
    std::function<void(bool rotated)> SetRotationMenus;
};
void SetStartupHost(StartupHost host);
// Sets the main window's caption through the installed host.
void SetMainCaption(const std::u16string& caption);
// The main window's caption for a drawing file: "Tolvane : " and the file's name as given.
void SetDrawingCaption(const std::u16string& fileName);
// Enables the rotation menus through the installed host: rotated disables "下図回転(&D)" and
// enables "下図回転解除(&R)"; not rotated the reverse.
void SetRotationMenus(bool rotated);
// Writes the drawing name into its field of the settings area (Str 90), cut to the field so
// that it never runs into the value behind it.
void WriteDrawingNameField(DocumentControl& doc, const std::u16string& name);

// True when the drawing file was loaded. The data folder may use either separator; the path
// of the drawing is joined with the separator the data folder uses.
bool OpenCommandLineDrawing();
// Replaces ZUMEN01.DAT in the program folder; false when it could not be written (the
// previous file then stays as it was).
bool WriteCurrentDrawingFile();
void LoadPartMarkFiles();
void ResetUndoHistory(frmCADView& view);

} // namespace mdlCommon
