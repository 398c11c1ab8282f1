// The candidates of the radius arc.
#include "drafting/clsCmdBlMakeRadiArc.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlAddArc.h"

#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

// Finds the two possible arc centres by intersecting circles of the typed radius around both end
// points, because a centre must lie at that distance from each. BlArcCommand receives the dialog
// mode and the prompt here, and MakeCandidateArcs supplies one arc per centre.
clsCmdBlMakeRadiArc::clsCmdBlMakeRadiArc()
    : BlArcCommand(frmBlAddArc::RadiusMode, u"円弧の半径を入力して下さい") {}

bool clsCmdBlMakeRadiArc::MakeCandidateArcs(frmCADView& form, double x1, double y1, double x2,
                                            double y2, double value,
                                            std::array<std::int32_t, 2>& candidates) {
    CVelmoraCtrl& control = form.VelmoraControl();
    SupportLineScope style(form, kCandidateColor);
    const std::array<double, 3> circle1{x1, y1, value};
    const std::array<double, 3> circle2{x2, y2, value};
    std::int16_t count = 0;
    std::int16_t virtualCount = 0;
    std::array<double, 2> xs{};
    std::array<double, 2> ys{};
    std::array<double, 1> none{};
    // End points (0, 0) and (6, 0) with radius 5 give the centres (3, 4) and (3, -4). A radius
    // below half the chord gives no crossing; the method then returns false before any arc is
    // added.
    const bool found = control.GetIntersectPoint2(3, circle1.data(), 3, circle2.data(), count, 2,
                                                  xs.data(), ys.data(), virtualCount, 0,
                                                  none.data(), none.data()) != automation::False &&
                       count == 2;
    if (!found) {
        return false;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        const double cx = xs[i];
        const double cy = ys[i];
        // Angle in degrees from the start to the end as seen from the centre. For centre (3, 4) it
        // is about 73.7, so the arc runs from start to end; for (3, -4) it is about -73.7, becomes
        // 286.3, and the ends are swapped.
        double theta = control.Get2VectAngle((x1 - cx) / value, (y1 - cy) / value,
                                             (x2 - cx) / value, (y2 - cy) / value);
        if (theta < 0.0) {
            theta += 360.0;
        }
        // Counter-clockwise from start to end: the shorter way round, at most half a circle.
        candidates[i] = theta < 180.0 ? control.AddArc3(cx, cy, x1, y1, x2, y2)
                                      : control.AddArc3(cx, cy, x2, y2, x1, y1);
    }
    return true;
}
