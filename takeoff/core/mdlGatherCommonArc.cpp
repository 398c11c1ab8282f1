// Arcs through three points, the three points of an arc element, and the plane cross product.
// Distances and directions are the control's Get2PDist and GetVectAngle, in the static forms
// that need no control at hand.
#include "core/mdlGatherCommon.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"

#include "automation/CVelmoraCtrl.h"

#include <cmath>
#include <stdexcept>
#include <utility>

namespace mdlGatherCommon {

namespace {

// The element type GetArcThreePoints requires before it asks the control for arc data.
constexpr std::int16_t ArcType = 4;

} // namespace

double DegToRad(const double& degrees) {
    return degrees / 180.0 * 3.141592654;
}

bool CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                       double& cy, double& r) {
    // Twice the signed area of the triangle of the three points, up to sign. It vanishes for
    // points on one line and for coinciding points, and the division below relies on it being
    // clear of zero.
    const double det = (x2 - x3) * (y1 - y2) - (y3 - y2) * (x2 - x1);
    if (std::fabs(det) <= 1e-7) {
        return false;
    }
    // The centre lies on the perpendicular through the middle of points 1 and 2, and t is the step
    // along it that also reaches the perpendicular bisector of points 2 and 3. For (0,0), (2,0),
    // (2,2): det = -4, t = 0.5, centre (1,1).
    const double t = ((x2 - x3) * (x3 - x1) / 2.0 - (y3 - y1) / 2.0 * (y3 - y2)) / det;
    cx = (x1 + x2) / 2.0 + t * (y1 - y2);
    cy = (y1 + y2) / 2.0 + t * (x2 - x1);
    r = CVelmoraCtrl::Distance2P(x1, y1, cx, cy);
    return true;
}

bool ArcFrom3Points(double sx, double sy, double mx, double my, double ex, double ey, double& cx,
                    double& cy, double& r, double& sa, double& ea) {
    double x = 0.0;
    double y = 0.0;
    double radius = 0.0;
    if (!CircleFrom3Points(sx, sy, mx, my, ex, ey, x, y, radius)) {
        return false;
    }
    // Positive when the middle point lies left of the line from start to end. Start (0,0), middle
    // (1,1), end (2,0) gives 2, so the ends are exchanged and the arc runs from 0 to 180 degrees
    // about (1,0).
    const double side = (ex - sx) * (my - sy) - (ey - sy) * (mx - sx);
    if (side >= 0.0) {
        // Clockwise from start through middle to end: the counter-clockwise arc runs backwards.
        std::swap(sx, ex);
        std::swap(sy, ey);
    }
    cx = x;
    cy = y;
    r = radius;
    sa = CVelmoraCtrl::VectorAngle(sx - x, sy - y);
    ea = CVelmoraCtrl::VectorAngle(ex - x, ey - y);
    return true;
}

bool GetArcThreePoints(DocumentControl& doc, const std::int32_t& elementNo, double& sx, double& sy,
                       double& mx, double& my, double& ex, double& ey) {
    if (!doc.ElementExists(elementNo)) {
        throw ElementError("no element", elementNo);
    }
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double sa = 0.0;
    double ea = 0.0;
    if (doc.ElementType(elementNo) != ArcType || !doc.GetArcData(elementNo, cx, cy, r, sa, ea)) {
        return false;
    }
    sx = cx + r * std::cos(DegToRad(sa));
    sy = cy + r * std::sin(DegToRad(sa));
    // An arc across the zero direction needs its end lifted by a full turn before averaging: 350
    // to 10 becomes 350 to 370 with middle 360, where the plain mean of 180 would lie on the
    // opposite side.
    if (ea < sa) {
        ea += 360.0;
    }
    const double middle = (sa + ea) / 2.0;
    mx = cx + r * std::cos(DegToRad(middle));
    my = cy + r * std::sin(DegToRad(middle));
    ex = cx + r * std::cos(DegToRad(ea));
    ey = cy + r * std::sin(DegToRad(ea));
    return true;
}

// Positive when b points counter-clockwise of a, zero when they are parallel; entries beyond the
// second are ignored.
double Cross2D(std::span<const double> a, std::span<const double> b) {
    if (a.size() < 2 || b.size() < 2) {
        throw std::out_of_range("Cross2D needs two entries of each vector");
    }
    return a[0] * b[1] - a[1] * b[0];
}

} // namespace mdlGatherCommon
