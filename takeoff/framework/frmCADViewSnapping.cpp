// Snapping of clicks on the view form: the right-click snapping to intersections, end points
// and midpoints of the lines, arcs, polylines and circles under the cursor, and the Ctrl+click
// snapping to the control's snap point or, through the document above the form, onto the line
// under the cursor.
//
// The candidates are collected in growing lists: every ordered pair of picked elements may
// give two crossings and every element its end points and midpoint, so a fixed-size list
// could overflow when many elements meet in the aperture and the snapping would give up
// silently; with growing lists the nearest candidate always wins.
#include "framework/frmCADView.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlGeneral.h"

#include "automation/VelmoraWidget.h"

#include <cmath>
#include <vector>

namespace {

constexpr double DegToRad = 0.017453292519943295;

// xs and ys run in parallel, index k in both being one point. Add is what keeps their lengths
// equal, and the order of adding decides which of two equally near points is taken.
struct Candidates {
    std::vector<double> xs;
    std::vector<double> ys;
    void Add(double x, double y) {
        xs.push_back(x);
        ys.push_back(y);
    }
};

// half is half the side, and the edges count as inside. It is a square test, not a distance: with
// half 5, an offset of (5, 5) passes although it is about 7.07 away.
bool InSquare(double px, double py, double half, double qx, double qy) {
    return std::abs(qx - px) <= half && std::abs(qy - py) <= half;
}

// The end points of a line or an arc; none for other types.
bool EndPoints(VelmoraAccess& vm, std::int32_t number, double (&pts)[4]) {
    switch (vm.GetElementType(number)) {
    case 2:
        return vm.GetLineData(number, pts[0], pts[1], pts[2], pts[3]);
    case 4: {
        double cx = 0, cy = 0, r = 0, s = 0, e = 0;
        if (!vm.GetArcData(number, cx, cy, r, s, e)) {
            return false;
        }
        // The arc's angles are in degrees, hence the factor. The start goes to pts[0] and pts[1],
        // the end to pts[2] and pts[3], as for a line: centre (0, 0), r 10, s 0, e 90 gives (10,
        // 0) and (0, 10).
        pts[0] = cx + r * std::cos(s * DegToRad);
        pts[1] = cy + r * std::sin(s * DegToRad);
        pts[2] = cx + r * std::cos(e * DegToRad);
        pts[3] = cy + r * std::sin(e * DegToRad);
        return true;
    }
    default:
        return false;
    }
}

// Where the click projects inside segment (a, b): the foot point.
bool FootInside(double ax, double ay, double bx, double by, double px, double py, double& fx,
                double& fy) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double len2 = dx * dx + dy * dy;
    // Two equal points give no direction, and len2 is the divisor below.
    if (len2 <= 0.0) {
        return false;
    }
    // t is the place along the segment, 0 at a and 1 at b. From (0, 0) to (10, 0), a click at (4,
    // 3) gives t 0.4 and the foot (4, 0); a click at (12, 3) gives 1.2 and is refused.
    const double t = ((px - ax) * dx + (py - ay) * dy) / len2;
    if (t < 0.0 || t > 1.0) {
        return false;
    }
    fx = ax + t * dx;
    fy = ay + t * dy;
    return true;
}

bool SnapKindOn(const std::u16string& path, const char16_t* key) {
    std::u16string value = mdlGeneral::GetIniString(path, u"SnapSetting", key);
    // A missing or empty key counts as on. Of the texts that are present, just "1" means on.
    if (value.empty()) {
        value = u"1";
    }
    return value == u"1";
}

} // namespace

double frmCADView::GetPickAperture() {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    m_velmora->GetViewArea(x1, y1, x2, y2);
    const int width = m_window->width();
    // A window without width would make the division fail; with aperture 0, a point passes the
    // square test just when it equals the click.
    if (width <= 0) {
        return 0.0;
    }
    // Units per pixel times the aperture in pixels: a view 2000 units wide in a 1000 pixel window
    // with size 10 gives 20. The result follows the zoom, so it is computed afresh on each call.
    return std::abs(x1 - x2) * m_velmora->GetSelectAreaSize() / width;
}

bool frmCADView::IsInPickAperture(double px, double py, double qx, double qy) {
    return InSquare(px, py, GetPickAperture() / 2.0, qx, qy);
}

bool frmCADView::SnapRightClick(double& x, double& y) {
    VelmoraAccess& vm = *m_velmora;
    const bool cross = SnapKindOn(SystemIniPath, u"交点");
    const bool ends = SnapKindOn(SystemIniPath, u"端点");
    const bool mids = SnapKindOn(SystemIniPath, u"中点");
    // Nothing to search for, so this leaves before PushAttr and the click stays as it is. The
    // result is true here as at the end, so it does not tell whether a snap took place.
    if (!cross && !ends && !mids) {
        vm.ClearSelect();
        vm.ReDraw();
        return true;
    }
    // The click is kept apart because x and y are overwritten while the nearest candidate is being
    // sought, and the distances must still be measured from the click.
    const double px = x;
    const double py = y;
    const double aperture = GetPickAperture();
    const double half = aperture / 2.0;
    // Paired with PopAttr at the end; a return added in between would leave the pair open.
    vm.PushAttr();
    for (const char16_t* layer : {u"Read", u"SupportLine", u"OffsetLine"}) {
        vm.SetLayerPickable(layer);
    }
    // The types are those read below: 2 line, 4 arc, 5 polyline, 3 circle.
    vm.MaskedSelectAt(px, py, {2, 4, 5, 3});
    const std::vector<std::int32_t> picked = vm.SelectElements();
    Candidates found;

    if (cross) {
        std::vector<double> xs;
        std::vector<double> ys;
        for (std::size_t i = 0; i < picked.size(); ++i) {
            // Each pair comes up in both orders. A crossing found twice does no harm, as the
            // second is no nearer than the first.
            for (std::size_t j = 0; j < picked.size(); ++j) {
                if (i == j) {
                    continue;
                }
                double ei[4] = {};
                double ej[4] = {};
                // False as soon as a polyline or circle takes part, so their crossings skip the
                // end test below.
                const bool bothHaveEnds =
                    EndPoints(vm, picked[i], ei) && EndPoints(vm, picked[j], ej);
                vm.GetIntersectPoint(picked[i], picked[j], 2, xs, ys);
                for (std::size_t k = 0; k < xs.size(); ++k) {
                    if (!InSquare(px, py, half, xs[k], ys[k])) {
                        continue;
                    }
                    if (bothHaveEnds) {
                        // A crossing at a shared end point is left to the end-point pass.
                        bool nearEnd = false;
                        // e picks the first or second end, at 2 * e and 2 * e + 1. Lines (0,
                        // 0)-(100, 0) and (0, 0)-(0, 100) cross at distance 0 from an end, so that
                        // crossing is dropped.
                        for (int e = 0; e < 2; ++e) {
                            nearEnd = nearEnd ||
                                      vm.Get2PDist(xs[k], ys[k], ei[2 * e], ei[2 * e + 1]) < 1.0 ||
                                      vm.Get2PDist(xs[k], ys[k], ej[2 * e], ej[2 * e + 1]) < 1.0;
                        }
                        if (nearEnd) {
                            continue;
                        }
                    }
                    found.Add(xs[k], ys[k]);
                }
            }
        }
    }
    if (ends) {
        for (std::int32_t number : picked) {
            double pts[4] = {};
            if (EndPoints(vm, number, pts)) {
                for (int e = 0; e < 2; ++e) {
                    if (InSquare(px, py, half, pts[2 * e], pts[2 * e + 1])) {
                        found.Add(pts[2 * e], pts[2 * e + 1]);
                    }
                }
            } else if (vm.GetElementType(number) == 5) {
                std::vector<double> xs;
                std::vector<double> ys;
                vm.GetPolyData(number, xs, ys);
                for (std::size_t k = 0; k < xs.size(); ++k) {
                    if (InSquare(px, py, half, xs[k], ys[k])) {
                        found.Add(xs[k], ys[k]);
                        break;
                    }
                }
            }
        }
    }
    if (mids) {
        for (std::int32_t number : picked) {
            double mx = 0.0;
            double my = 0.0;
            bool have = false;
            switch (vm.GetElementType(number)) {
            case 2: {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                if (vm.GetLineData(number, x1, y1, x2, y2)) {
                    mx = (x1 + x2) / 2.0;
                    my = (y1 + y2) / 2.0;
                    have = true;
                }
                break;
            }
            case 4: {
                double cx = 0, cy = 0, r = 0, s = 0, e = 0;
                if (vm.GetArcData(number, cx, cy, r, s, e)) {
                    // An arc running through 0 degrees has its end below its start. With s 350 and
                    // e 10, e becomes 370 and the middle 360; without this it would be 180, on the
                    // opposite side.
                    if (e < s) {
                        e += 360.0;
                    }
                    const double m = (s + (e - s) / 2.0) * DegToRad;
                    mx = cx + r * std::cos(m);
                    my = cy + r * std::sin(m);
                    have = true;
                }
                break;
            }
            case 5: {
                std::vector<double> xs;
                std::vector<double> ys;
                vm.GetPolyData(number, xs, ys);
                // Written as k + 1 < size because size() - 1 would wrap round on an empty list.
                for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
                    double fx = 0.0;
                    double fy = 0.0;
                    // The click chooses the segment by its foot point; the midpoint of that
                    // segment must then still lie in the aperture.
                    if (FootInside(xs[k], ys[k], xs[k + 1], ys[k + 1], px, py, fx, fy) &&
                        vm.Get2PDist(px, py, fx, fy) < half) {
                        mx = (xs[k] + xs[k + 1]) / 2.0;
                        my = (ys[k] + ys[k + 1]) / 2.0;
                        have = true;
                        break;
                    }
                }
                break;
            }
            case 3: {
                double r = 0.0;
                have = vm.GetCircleData(number, mx, my, r);
                break;
            }
            default:
                break;
            }
            // Elements whose data could not be read, or with no segment under the click, leave
            // have false and add nothing.
            if (have && InSquare(px, py, half, mx, my)) {
                found.Add(mx, my);
            }
        }
    }
    // The nearest candidate; the earlier one on equal distance.
    double best = -1.0;
    for (std::size_t k = 0; k < found.xs.size(); ++k) {
        const double d = vm.Get2PDist(px, py, found.xs[k], found.ys[k]);
        // A negative best means no candidate yet. The comparison is strict, so on a tie crossings
        // win over end points and those over midpoints, the order in which they were added.
        if (best < 0.0 || d < best) {
            best = d;
            x = found.xs[k];
            y = found.ys[k];
        }
    }
    vm.ClearSelect();
    vm.PopAttr();
    vm.ReDraw();
    return true;
}

void frmCADView::SnapEndPoint(double& x, double& y) {
    double sx = x;
    double sy = y;
    m_velmora->SnapPoint(true, sx, sy);
    // x and y still hold the click here, so the control's point is judged by its offset from the
    // click.
    if (IsInPickAperture(x, y, sx, sy)) {
        x = sx;
        y = sy;
        return;
    }
    // The hook writes into copies, so the click survives when it finds nothing.
    double rx = x;
    double ry = y;
    // The hook is optional; the null test must come before the call.
    if (m_document.SnapToPickedLines != nullptr &&
        m_document.SnapToPickedLines(*this, x, y, rx, ry)) {
        x = rx;
        y = ry;
    }
}
