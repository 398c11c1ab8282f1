// Undo and redo of scale corrections. The control takes back the corrected bitmap, but the
// drawing's scale, its draw area and the view live outside its elements: left alone, undo
// would shrink the plan back while the scale stayed multiplied (every later measurement wrong,
// and the plan a dot in the corrected view). Each correction notes the bitmap it replaced and
// the one it made, with the state that goes with each; when an undo or redo brings back one of
// these bitmaps in place of another, the state that goes with it comes back too.
#pragma once

#include <cstdint>

class frmCADView;

namespace clsCmdScaleComUndo {

// The drawing-level state a correction changes.
struct DrawingState {
    double Scale = 0.0; // settings Double 34 as stored (0 read as 1.0)
    double Area[4] = {0.0, 0.0, 0.0, 0.0};
    double AreaScale = 1.0;
    double View[4] = {0.0, 0.0, 0.0, 0.0};
};

// The bitmap a correction is about to replace, with the state before it.
struct Before {
    std::int32_t Image = 0;
    double Frame[4] = {0.0, 0.0, 0.0, 0.0};
    bool IsBitmap = false;
    DrawingState State;
};

DrawingState Capture(frmCADView& form);
Before CaptureBefore(frmCADView& form, std::int32_t image);
// Records a correction that replaced `before.Image` by `image` (the transformed bitmap); the
// state after it is read from the control now.
void Record(frmCADView& form, const Before& before, std::int32_t image);
// Forgets every recorded correction (tests).
void Reset();

} // namespace clsCmdScaleComUndo
