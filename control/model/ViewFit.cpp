// The view fitted to a box or to the drawing's extent.
#include "model/ViewFit.h"

#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The largest coordinate a fitted view reaches: far below the largest double, so that the
// margins and a window even ten thousand times taller than wide still give a finite view.
constexpr double MaxFitCoordinate = 1e300;

} // namespace

bool FitViewToBox(CDrawSettings& settings, int width, int height, double x1, double y1, double x2,
                  double y2) {
    std::array<double, 4> view = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                  std::max(y1, y2)};
    gdi::Rect& client = settings.m_ClientRect;
    if (client.right - client.left <= 0 || client.bottom - client.top <= 0) {
        client = gdi::Rect{0, 0, width, height};
    }
    const double cw = client.right - client.left;
    const double ch = client.bottom - client.top;
    if (cw > 0.0 && ch > 0.0) {
        const double vw = view[2] - view[0];
        const double vh = view[3] - view[1];
        // r = ch / cw against s = vh / vw, compared without dividing by the view's size; a
        // view so wide that the products overflow compares the sizes of a pixel instead.
        const bool products = std::isfinite(ch * vw) && std::isfinite(vh * cw);
        const bool widerThanWindow = products ? ch * vw > vh * cw : vw / cw > vh / ch;
        if (widerThanWindow) {
            const double h = products ? vw * ch / cw : vw / cw * ch;
            const double cy = view[1] / 2.0 + view[3] / 2.0;
            view[1] = cy - h / 2.0;
            view[3] = cy + h / 2.0;
        } else {
            const double w = products ? vh * cw / ch : vh / ch * cw;
            const double cx = view[0] / 2.0 + view[2] / 2.0;
            view[0] = cx - w / 2.0;
            view[2] = cx + w / 2.0;
        }
    }
    if (!IsUsableView(view, cw, ch)) {
        return false;
    }
    settings.m_ViewArea = view;
    return true;
}

bool IsUsableView(const std::array<double, 4>& view, double clientWidth, double clientHeight) {
    const double vw = view[2] - view[0];
    const double vh = view[3] - view[1];
    for (const double v : {view[0], view[1], view[2], view[3], vw, vh}) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    if (clientWidth <= 0.0 || clientHeight <= 0.0) {
        return true; // a window of no size maps no pixel
    }
    // Every pixel of the window maps to a finite world point and back: the view has some
    // extent, a pixel's size neither overflows nor vanishes, and the mapping's products (a
    // view size times a pixel count, in both directions) stay finite.
    const double pixels = std::max(clientWidth, clientHeight);
    return vw > 0.0 && vh > 0.0 && std::isfinite(clientWidth / vw) &&
           std::isfinite(clientHeight / vh) && vw / clientWidth > 0.0 && vh / clientHeight > 0.0 &&
           std::isfinite(vw * pixels) && std::isfinite(vh * pixels);
}

int FitViewToDrawing(const CDrawDatabase& database, CDrawSettings& settings, int width,
                     int height) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (database.GetExtent(1, x1, y1, x2, y2) == 0 || std::isnan(x1) || std::isnan(y1) ||
        std::isnan(x2) || std::isnan(y2)) {
        return -1;
    }
    // An extent near the largest double would overflow the view's width, its margins and its
    // widening to the window's shape into an infinite or NaN view: what lies beyond the
    // largest coordinate a view reaches is fitted at its edge.
    for (double* v : {&x1, &y1, &x2, &y2}) {
        *v = std::clamp(*v, -MaxFitCoordinate, MaxFitCoordinate);
    }
    if (std::fabs(x1 - x2) < 0.001 && std::fabs(y1 - y2) < 0.001) {
        return -1;
    }
    // The extent's right and bottom edges map to the first pixel past the view: without a
    // margin the elements on them are not seen. 1 % of each side, as a metafile frames its
    // elements, and at least two pixels.
    const double mx = std::fabs(x2 - x1) * 0.01;
    const double my = std::fabs(y2 - y1) * 0.01;
    if (!FitViewToBox(settings, width, height, x1 - mx, y1 - my, x2 + mx, y2 + my)) {
        return -1;
    }
    const std::array<double, 4>& view = settings.m_ViewArea;
    const gdi::Rect& client = settings.m_ClientRect;
    if (client.right - client.left > 0) {
        const double pixel = (view[2] - view[0]) / (client.right - client.left);
        if (std::min(mx, my) < 2.0 * pixel) {
            const double ex = std::max(mx, 2.0 * pixel);
            const double ey = std::max(my, 2.0 * pixel);
            FitViewToBox(settings, width, height, x1 - ex, y1 - ey, x2 + ex, y2 + ey);
        }
    }
    return 0;
}
