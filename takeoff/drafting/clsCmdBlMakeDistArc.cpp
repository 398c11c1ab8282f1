// The candidates of the rise arc.
#include "drafting/clsCmdBlMakeDistArc.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlAddArc.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

// Builds the two arcs that BlArcCommand offers as candidates, one on each side of the chord, by
// shifting the chord's middle along its normal by the given height.
clsCmdBlMakeDistArc::clsCmdBlMakeDistArc()
    : BlArcCommand(frmBlAddArc::RiseMode, u"円弧の高さを入力して下さい") {}

bool clsCmdBlMakeDistArc::MakeCandidateArcs(frmCADView& form, double x1, double y1, double x2,
                                            double y2, double value,
                                            std::array<std::int32_t, 2>& candidates) {
    CVelmoraCtrl& control = form.VelmoraControl();
    SupportLineScope style(form, kCandidateColor);
    // From (0,0) to (10,0) with height 2 the normal becomes (0,1), so the arcs pass through (5,2)
    // and then (5,-2).
    double nx = -(y2 - y1);
    double ny = x2 - x1;
    const double chord = control.Get2PDist(x1, y1, x2, y2);
    // For nearly coincident ends the normal stays undivided, which avoids dividing by zero.
    if (chord > 0.00001) {
        nx /= chord;
        ny /= chord;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const double mx = (x1 + x2) / 2.0 + value * nx;
        const double my = (y1 + y2) / 2.0 + value * ny;
        candidates[i] = control.AddArc(x1, y1, mx, my, x2, y2);
        nx = -nx;
        ny = -ny;
    }
    // One refused arc makes the pair fail, though the other's number stays in candidates.
    return candidates[0] > 0 && candidates[1] > 0;
}
