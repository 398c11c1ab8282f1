// The followers of the control's undo and redo.
#include "framework/UndoFollowers.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include <algorithm>
#include <vector>

namespace mdlUndoFollowers {

namespace {

std::vector<std::shared_ptr<IUndoFollower>>& Followers() {
    static std::vector<std::shared_ptr<IUndoFollower>> followers;
    return followers;
}

std::int32_t Step(frmCADView& form, bool redo) {
    // A copy: a follower may add another while it runs.
    const std::vector<std::shared_ptr<IUndoFollower>> followers = Followers();
    // The copied pointers also keep each follower alive until its AfterStep, even if Reset runs in
    // between. One added during the step gets neither call until the next step.
    for (const auto& follower : followers) {
        follower->BeforeStep(form);
    }
    const std::int32_t stepped = redo ? form.Velmora().Redo() : form.Velmora().Undo();
    // Runs even when the control had nothing to undo or redo, so each BeforeStep gets its
    // AfterStep; `stepped` is then false.
    for (const auto& follower : followers) {
        follower->AfterStep(form, redo, stepped != 0);
    }
    return stepped;
}

} // namespace

void Add(const std::shared_ptr<IUndoFollower>& follower) {
    auto& followers = Followers();
    // Compared by pointer: two separate objects of one class both get in. A null is ignored.
    if (follower && std::find(followers.begin(), followers.end(), follower) == followers.end()) {
        followers.push_back(follower);
    }
}

std::int32_t Undo(frmCADView& form) {
    return Step(form, false);
}

std::int32_t Redo(frmCADView& form) {
    return Step(form, true);
}

void HistoryReset(frmCADView& form) {
    // Copied for the same reason as in Step.
    const std::vector<std::shared_ptr<IUndoFollower>> followers = Followers();
    for (const auto& follower : followers) {
        follower->HistoryReset(form);
    }
}

void Reset() {
    Followers().clear();
}

} // namespace mdlUndoFollowers
