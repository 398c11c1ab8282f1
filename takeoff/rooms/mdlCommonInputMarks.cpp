// Input marks of a point row.
#include "rooms/mdlCommonInputMarks.h"

#include "core/mdlGatherCommon.h"
#include "framework/frmCADView.h"
#include "rooms/RoomPointRow.h"

#include "automation/CVelmoraCtrl.h"

namespace mdlCommon {

namespace {

// Rubber band kinds of the control.
constexpr std::int16_t kRubberLine = 1;
constexpr std::int16_t kRubberArc = 5;
// Marks drawn with this flag stay until cleared.
constexpr std::int16_t kMarkFlag = -1;

} // namespace

// The outline comes from the flags: WalkPoints splits the row into line and arc segments, and how
// the walk ends picks the rubber band set last.
void RedrawInputMarks(frmCADView& form, std::int16_t n, std::span<const double> xs,
                      std::span<const double> ys, std::span<const std::int16_t> flags,
                      bool& arcClosed, bool& rubberActive) {
    CVelmoraCtrl& c = form.VelmoraControl();
    // The old rubber band goes first and its flag with it, so the early return below leaves the
    // caller with none set.
    if (rubberActive) {
        c.ResetRubber();
        rubberActive = false;
    }
    c.MarkClear();
    const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 0;
    // Zero or negative n, or more points than either coordinate span holds, only clears the marks.
    if (count == 0 || count > xs.size() || count > ys.size()) {
        arcClosed = false;
        return;
    }
    const std::int16_t color = c.GetRubberColor();
    const std::int16_t width = c.GetRubberWidth();
    c.SetMarkZOrder(1);
    const roompointrow::Walk walk = roompointrow::WalkPoints(count, flags);
    for (const roompointrow::Segment& s : walk.Segments) {
        if (!s.Arc) {
            c.AddMarkLine(kMarkFlag, color, 0, width, xs[s.From], ys[s.From], xs[s.To], ys[s.To]);
            continue;
        }
        double cx = 0.0;
        double cy = 0.0;
        double r = 0.0;
        double sa = 0.0;
        double ea = 0.0;
        // An arc for which no geometry comes back gets no mark; the remaining segments are still
        // drawn.
        if (mdlGatherCommon::ArcFrom3Points(xs[s.From], ys[s.From], xs[s.Middle], ys[s.Middle],
                                            xs[s.To], ys[s.To], cx, cy, r, sa, ea)) {
            c.AddMarkArc(kMarkFlag, color, 0, width, cx, cy, r, sa, ea);
        }
    }
    arcClosed = walk.ArcClosed;
    const std::size_t last = count - 1;
    // An open arc takes the last two points as its start and middle: with count 3 these are
    // indices 1 and 2. Otherwise the line starts at the last point alone.
    if (walk.ArcOpen && count >= 2) {
        c.SetFixedPoint(1, xs[last - 1], ys[last - 1]);
        c.SetFixedPoint(2, xs[last], ys[last]);
        c.SetRubber(kRubberArc);
    } else {
        c.SetFixedPoint(1, xs[last], ys[last]);
        c.SetRubber(kRubberLine);
    }
    rubberActive = true;
}

} // namespace mdlCommon
