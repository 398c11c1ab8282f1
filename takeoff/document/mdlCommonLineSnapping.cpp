// The Ctrl+click snapping onto the line or polyline under the cursor, used when the control's
// own snap point lies outside the pick aperture: the nearest point on the picked line, or,
// with angle snapping on, where the ray from the angle base point through the click meets it.
// It picks on the takeoff layers, so it belongs to the document the view form is given.
#include "document/mdlCommonLineSnapping.h"

#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"

#include <cmath>
#include <vector>

namespace mdlCommon {

namespace {

// Turns a click into a point on a line or polyline in two stages: a pick fills the control's
// selection, then the selected elements are searched for the candidate closest to the click. The
// angle mode chooses the search, which ranks either points on the elements or intersections with
// the line from the base point through the click. The stages share only the control's selection,
// so the pick has to come before either search. For the intersection, a polyline is first reduced
// to a single segment.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t PolylineType = 5;

bool IsLineOrPolyline(VelmoraAccess& vm, std::int32_t number) {
    const std::int16_t type = vm.GetElementType(number);
    return type == LineType || type == PolylineType;
}

} // namespace

// The return value alone tells whether rx and ry hold a result: when nothing is picked or no
// candidate passes, they keep the caller's values.
bool SnapToPickedLines(frmCADView& form, double x, double y, double& rx, double& ry) {
    VelmoraAccess& vm = form.Velmora();
    bool found = false;
    if (PickAtPoint(form, x, y) > 0) {
        found = vm.GetAngleMode() ? AngleRayIntersection(form, x, y, rx, ry)
                                  : NearestPointOnPicked(form, x, y, rx, ry);
    }
    // Clearing has to wait until here, because both searches read their elements from the
    // selection.
    vm.ClearSelect();
    return found;
}

std::int32_t PickAtPoint(frmCADView& form, double x, double y) {
    VelmoraAccess& vm = form.Velmora();
    vm.PushAttr();
    for (const char16_t* name : {u"Read", u"Room"}) {
        vm.SetLayerNameInfo(name, false, true, true);
    }
    // For area and length layers 0 to 29, the visible flag is passed on as the selectable flag
    // too, so a hidden takeoff layer becomes unselectable and a shown one selectable. A name the
    // control does not know is skipped.
    for (std::int16_t i = 0; i < 30; ++i) {
        for (const std::u16string& name :
             {mdlDevelopTools::GetAreaLayerName(i), mdlDevelopTools::GetLengthLayerName(i)}) {
            std::int16_t layer = 0;
            bool active = false;
            bool visible = false;
            bool selectable = false;
            if (vm.GetLayerNameInfo(name, layer, active, visible, selectable)) {
                vm.SetLayerNameInfo(name, false, visible, visible);
            }
        }
    }
    const std::int32_t picked = mdlCommon::PickNearestFirst(form.Document(), x, y, 0, false);
    vm.PopAttr();
    return picked;
}

bool NearestPointOnPicked(frmCADView& form, double x, double y, double& rx, double& ry) {
    VelmoraAccess& vm = form.Velmora();
    bool found = false;
    double best = 0.0;
    for (std::int32_t number : vm.SelectElements()) {
        if (!IsLineOrPolyline(vm, number)) {
            continue;
        }
        double px = x;
        double py = y;
        vm.GetOnPointElm(number, x, y, px, py);
        const double d = vm.Get2PDist(x, y, px, py);
        // The found flag admits the first candidate, since best starts at 0 and no distance is
        // below that. Distances 5, 3, 4 end at the 3; on a tie the earlier element stays.
        if (!found || d < best) {
            found = true;
            best = d;
            rx = px;
            ry = py;
        }
    }
    return found;
}

bool AngleRayIntersection(frmCADView& form, double x, double y, double& rx, double& ry) {
    VelmoraAccess& vm = form.Velmora();
    double bx = 0.0, by = 0.0, baseAngle = 0.0, step = 0.0;
    if (!vm.GetAngleInfo(bx, by, baseAngle, step)) {
        return false;
    }
    bool found = false;
    double best = 0.0;
    for (std::int32_t number : vm.SelectElements()) {
        if (!IsLineOrPolyline(vm, number)) {
            continue;
        }
        double segment[4] = {};
        std::int16_t kind = 0;
        if (!GetPickedSegment(form, number, segment, kind, x, y)) {
            continue;
        }
        const double a1 = vm.GetVectAngle(segment[0] - segment[2], segment[1] - segment[3]);
        const double a2 = vm.GetVectAngle(bx - x, by - y);
        const double d = std::abs(a1 - a2);
        // Whole half-turns in d, the angle rounded to the nearest degree (halves to even).
        const double k = std::floor(std::nearbyint(d) / 180.0);
        // A line has no direction, so differences near 0, 180 and 360 all count as parallel.
        // Angles 30 and 210.05 give d 180.05, k 1 and a rest of 0.05, so the element is skipped;
        // 30 and 120 give k 0 and a rest of 90, so it is intersected.
        if (d - 180.0 * k < 0.1) {
            continue; // parallel to the ray
        }
        std::vector<double> xs, ys, vxs, vys;
        vm.GetIntersectPoint2(LineType, {bx, by, x, y}, kind,
                              {segment[0], segment[1], segment[2], segment[3]}, 2, xs, ys, vxs,
                              vys);
        // Points from both result lists are candidates. They are ranked together by distance to
        // the click, not to the base point.
        xs.insert(xs.end(), vxs.begin(), vxs.end());
        ys.insert(ys.end(), vys.begin(), vys.end());
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const double dist = vm.Get2PDist(x, y, xs[i], ys[i]);
            if (!found || dist < best) {
                found = true;
                best = dist;
                rx = xs[i];
                ry = ys[i];
            }
        }
    }
    return found;
}

bool GetPickedSegment(frmCADView& form, std::int32_t number, double segment[4], std::int16_t& kind,
                      double x, double y) {
    VelmoraAccess& vm = form.Velmora();
    switch (vm.GetElementType(number)) {
    case LineType:
        kind = LineType;
        return vm.GetLineData(number, segment[0], segment[1], segment[2], segment[3]);
    case PolylineType: {
        std::vector<double> xs, ys;
        // Two points are the minimum because k + 1 is read below. The index stays within size - 2,
        // being either a segment found in the same points or the fallback 0.
        if (!vm.GetPolyData(number, xs, ys) || xs.size() < 2 || ys.size() != xs.size()) {
            return false;
        }
        std::int32_t index = 0;
        if (!FindPolylineSegmentAt(form, number, x, y, index)) {
            index = 0;
        }
        const auto k = static_cast<std::size_t>(index);
        segment[0] = xs[k];
        segment[1] = ys[k];
        segment[2] = xs[k + 1];
        segment[3] = ys[k + 1];
        kind = LineType;
        return true;
    }
    default:
        return false;
    }
}

bool FindPolylineSegmentAt(frmCADView& form, std::int32_t number, double x, double y,
                           std::int32_t& index) {
    if (number == 0) {
        return false;
    }
    VelmoraAccess& vm = form.Velmora();
    double fx = x;
    double fy = y;
    // This nearest point on the whole polyline is the reference that the foot point on each
    // segment is compared with.
    vm.GetOnPointElm(number, x, y, fx, fy);
    std::vector<double> xs, ys;
    if (!vm.GetPolyData(number, xs, ys) || ys.size() != xs.size()) {
        return false;
    }
    for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
        double gx = 0.0;
        double gy = 0.0;
        // With the nearest point at (5, 0), a foot at (5.004, 0) matches and one at (5, 2) does
        // not. At a shared corner the earlier segment wins.
        if (vm.GetOnPoint(xs[k], ys[k], xs[k + 1], ys[k + 1], x, y, gx, gy) == 0 &&
            std::abs(gx - fx) < 0.01 && std::abs(gy - fy) < 0.01) {
            index = static_cast<std::int32_t>(k);
            return true;
        }
    }
    return false;
}

} // namespace mdlCommon
