// Opening the drawing named on the command line at start-up, recording the current drawing
// for the next start, loading the part and mark files after every clear or load of the
// drawing, and starting a fresh undo history once a drawing is loaded.
#pragma once

class frmCADView;

namespace mdlCommon {

// True when the drawing file was loaded.
bool OpenCommandLineDrawing();
void WriteCurrentDrawingFile();
void LoadPartMarkFiles();
void ResetUndoHistory(frmCADView& view);

} // namespace mdlCommon
