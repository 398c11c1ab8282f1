// The scale corrections' follower of undo and redo: bitmaps the corrections replaced or made,
// each with the drawing-level state that goes with it.
#include "files/clsCmdScaleComUndo.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonSettings.h"

#include "framework/UndoFollowers.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace clsCmdScaleComUndo {

namespace {

constexpr std::int16_t kBitmapType = 14;
// Enough for any session's corrections; the oldest go first.
constexpr std::size_t kMaxNodes = 256;

// One bitmap a correction replaced or made. The frame tells it from another element that
// comes to carry the same number.
struct Node {
    std::int32_t Image = 0;
    double Frame[4] = {0.0, 0.0, 0.0, 0.0};
    DrawingState State;
    std::uint64_t Order = 0;
};

bool FrameOf(CVelmoraCtrl& control, std::int32_t image, double frame[4]) {
    if (image <= 0 || control.IsDeleted(image) != automation::False) {
        return false;
    }
    const auto element = control.GetDrawElement(image);
    if (!element || element->GetType() != kBitmapType) {
        return false;
    }
    return element->GetBitmapData(frame[0], frame[1], frame[2], frame[3]) != automation::False;
}

bool SameFrame(const double a[4], const double b[4]) {
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-9 * std::max({1.0, std::fabs(a[i]), std::fabs(b[i])})) {
            return false;
        }
    }
    return true;
}

void Apply(frmCADView& form, const DrawingState& state) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::int32_t position = DrawingSettingsArea::Scale.Position;
    // The settings that follow the scale (hatch scale among them) are applied for the scale as
    // it is read: a stored 0 is read as 1.0. The stored value itself comes back unchanged.
    control.SetUserAreaDouble(position, state.Scale == 0.0 ? 1.0 : state.Scale);
    mdlCommon::ApplyDrawingSettings(form.Document());
    control.SetUserAreaDouble(position, state.Scale);
    control.SetDrawArea(state.Area[0], state.Area[1], state.Area[2], state.Area[3],
                        state.AreaScale);
    form.Velmora().SetViewArea(state.View[0], state.View[1], state.View[2], state.View[3]);
}

class Follower : public IUndoFollower {
public:
    void Clear() {
        m_nodes.clear();
        m_owner = nullptr;
    }

    void Add(CVelmoraCtrl& control, std::int32_t image, const double frame[4],
             const DrawingState& state) {
        if (m_owner != &control) {
            Clear();
            m_owner = &control;
        }
        // A bitmap already known (made by an earlier correction) keeps the state it was made
        // with.
        for (const Node& node : m_nodes) {
            if (node.Image == image && SameFrame(node.Frame, frame)) {
                return;
            }
        }
        Node node;
        node.Image = image;
        std::copy(frame, frame + 4, node.Frame);
        node.State = state;
        node.Order = ++m_order;
        m_nodes.push_back(node);
        if (m_nodes.size() > kMaxNodes) {
            m_nodes.erase(m_nodes.begin());
        }
    }

    void BeforeStep(frmCADView& form) override { m_liveBefore = Live(form); }

    void AfterStep(frmCADView& form, bool redo, bool stepped) override {
        if (!stepped || m_liveBefore.size() != m_nodes.size()) {
            return;
        }
        const std::vector<bool> liveAfter = Live(form);
        const double current =
            form.VelmoraControl().GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
        bool leftCurrent = false;
        const Node* target = nullptr;
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            const Node& node = m_nodes[i];
            if (m_liveBefore[i] && !liveAfter[i] && node.State.Scale == current) {
                leftCurrent = true;
            }
            if (!m_liveBefore[i] && liveAfter[i]) {
                // Undo goes back to the oldest state it brings back, redo on to the newest.
                if (target == nullptr ||
                    (redo ? node.Order > target->Order : node.Order < target->Order)) {
                    target = &node;
                }
            }
        }
        // Only when the bitmap whose state the drawing has now went away: a state changed
        // since by other means is left as it is.
        if (leftCurrent && target != nullptr) {
            Apply(form, target->State);
        }
    }

private:
    std::vector<bool> Live(frmCADView& form) {
        std::vector<bool> live(m_nodes.size(), false);
        CVelmoraCtrl& control = form.VelmoraControl();
        if (&control != m_owner) {
            return live;
        }
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            double frame[4];
            live[i] =
                FrameOf(control, m_nodes[i].Image, frame) && SameFrame(frame, m_nodes[i].Frame);
        }
        return live;
    }

    std::vector<Node> m_nodes;
    std::vector<bool> m_liveBefore;
    CVelmoraCtrl* m_owner = nullptr;
    std::uint64_t m_order = 0;
};

std::shared_ptr<Follower>& TheFollower() {
    static std::shared_ptr<Follower> follower = std::make_shared<Follower>();
    return follower;
}

} // namespace

DrawingState Capture(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    DrawingState state;
    state.Scale = control.GetUserAreaDouble(DrawingSettingsArea::Scale.Position);
    control.GetDrawArea(state.Area[0], state.Area[1], state.Area[2], state.Area[3],
                        state.AreaScale);
    form.Velmora().GetViewArea(state.View[0], state.View[1], state.View[2], state.View[3]);
    return state;
}

Before CaptureBefore(frmCADView& form, std::int32_t image) {
    Before before;
    before.Image = image;
    before.IsBitmap = FrameOf(form.VelmoraControl(), image, before.Frame);
    before.State = Capture(form);
    return before;
}

void Record(frmCADView& form, const Before& before, std::int32_t image) {
    CVelmoraCtrl& control = form.VelmoraControl();
    double frame[4];
    if (!before.IsBitmap || !FrameOf(control, image, frame) ||
        control.IsDeleted(before.Image) == automation::False) {
        return; // no bitmap was replaced: the control has no step to follow
    }
    Follower& follower = *TheFollower();
    follower.Add(control, before.Image, before.Frame, before.State);
    follower.Add(control, image, frame, Capture(form));
    mdlUndoFollowers::Add(TheFollower());
}

void Reset() {
    TheFollower()->Clear();
}

} // namespace clsCmdScaleComUndo
