// Undo and redo of the drawing control, with what the control's own undo does not cover kept in
// step. The control takes back elements only; state that a command changes alongside them
// (the drawing's scale in its settings area, the draw area, the view) would otherwise stay as
// the command left it while its elements go back. A follower watches one such kind of state: it
// notes what it needs before the control steps and puts its state right after.
#pragma once

#include <cstdint>
#include <memory>

class frmCADView;

class IUndoFollower {
public:
    virtual ~IUndoFollower() = default;
    // Called just before the control's Undo or Redo.
    virtual void BeforeStep(frmCADView& form) = 0;
    // Called after it; `redo` tells which it was, `stepped` whether the control changed anything.
    virtual void AfterStep(frmCADView& form, bool redo, bool stepped) = 0;
    // Called when the control's history was compressed (a drawing opened or started): no step
    // before it can be undone, and elements are numbered anew.
    virtual void HistoryReset(frmCADView& /*form*/) {}
};

namespace mdlUndoFollowers {

// Adds a follower once (adding the same one again changes nothing).
void Add(const std::shared_ptr<IUndoFollower>& follower);
// The control's Undo / Redo with every follower put right; 1 when the control did it, else 0.
std::int32_t Undo(frmCADView& form);
std::int32_t Redo(frmCADView& form);
// Tells every follower that the form's history was compressed.
void HistoryReset(frmCADView& form);
// Forgets every follower (tests).
void Reset();

} // namespace mdlUndoFollowers
