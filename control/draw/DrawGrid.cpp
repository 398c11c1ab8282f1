// The grid of crosses or lines, axis-aligned or skewed, and the draw-area frame.
#include "draw/DrawGrid.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/DrawPrimitives.h"
#include "draw/ViewTransform.h"

#include "geometry/GeomPrimitives.h"

#include "geometry/GeomTolerance.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kMinPitch = GeomPointTolerance;
// Grid points within this of the grid area count as inside it.
constexpr double kAreaTolerance = 1.1920929e-7;
// Axis angles within this of 0 (degrees) make an axis-aligned grid.
constexpr double kAngleTolerance = 1.1920929e-7;
// Axes closer to parallel than this span no plane: no skewed grid is drawn.
constexpr double kParallelAxes = 1e-9;
// More grid marks or lines than this in the view means a pitch far below one pixel; such a
// grid is not drawn, rather than keeping the view busy for minutes.
constexpr double kMaxGridMarks = 4194304.0;

// A world box: x1 <= x2 and y1 <= y2 when it is not empty.
struct Box {
    double x1;
    double y1;
    double x2;
    double y2;
    bool IsEmpty() const { return !(x1 <= x2 && y1 <= y2); }
};

Box Intersect(const Box& a, const Box& b) {
    return {std::max(a.x1, b.x1), std::max(a.y1, b.y1), std::min(a.x2, b.x2), std::min(a.y2, b.y2)};
}

// The world box of the view's device rectangle, widened by `marginPixels` on every side; empty
// when the device rectangle or the view has no width.
Box VisibleBox(const CDrawSettings& s, int marginPixels) {
    const gdi::Rect& c = s.m_ClientRect;
    if (c.right <= c.left || !(s.m_ViewArea[2] > s.m_ViewArea[0])) {
        return {1.0, 1.0, 0.0, 0.0};
    }
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    DeviceToWorld(s, c.left, c.top, left, top);
    DeviceToWorld(s, c.right, c.bottom, right, bottom);
    const double m = DeviceToWorldLength(s, marginPixels);
    return {left - m, bottom - m, right + m, top + m};
}

// Half away from zero, held within the 32-bit range.
std::int32_t Round(double d) {
    return TruncateToInt32(d >= 0.0 ? d + 0.5 : d - 0.5);
}

void Stroke(gdi::Point from, gdi::Point to) {
    DrawOnTargets([&](gdi::DeviceContext& dc) {
        dc.MoveTo(from.x, from.y);
        return dc.LineTo(to.x, to.y);
    });
}

// The multiples of `step` among the integers of [lo, hi] (doubles, so that a huge area
// cannot overflow): first and last, or first > last when there are none.
struct IndexRange {
    double first;
    double last;
    double Count(double step) const { return first > last ? 0.0 : (last - first) / step + 1.0; }
};

// Visits from, from + step, ... while not beyond to (from, from - step, ... while not below to
// for a negative step). The marks are counted rather than stepped to: far out on a huge area an
// index beyond 2^53 no longer changes by one step, and the walk would never end.
template <typename Visit> void VisitSteps(double from, double to, double step, Visit&& visit) {
    const double count = std::floor((to - from) / step) + 1.0;
    for (double n = 0.0; n < count; n += 1.0) {
        visit(from + n * step);
    }
}

IndexRange MultiplesIn(double lo, double hi, double step) {
    return {std::ceil(lo / step) * step, std::floor(hi / step) * step};
}

// ---- Axis-aligned grid ----

void DrawAlignedCrosses(const CDrawSettings& s, const Box& area, const Box& visible, double nx,
                        double ny, double stepX, double stepY) {
    const double px = s.m_GridPitchX;
    const double py = s.m_GridPitchY;
    const IndexRange cols = MultiplesIn(std::max(0.0, (visible.x1 - area.x1) / px),
                                        std::min(nx, (visible.x2 - area.x1) / px), stepX);
    const IndexRange rows = MultiplesIn(std::max(0.0, (visible.y1 - area.y1) / py),
                                        std::min(ny, (visible.y2 - area.y1) / py), stepY);
    if (cols.Count(stepX) * rows.Count(stepY) > kMaxGridMarks) {
        return;
    }
    const int g = s.m_GridSize;
    VisitSteps(cols.first, cols.last, stepX, [&](double i) {
        VisitSteps(rows.first, rows.last, stepY, [&](double j) {
            gdi::Point p;
            if (!WorldToDevice(s, area.x1 + i * px, area.y1 + j * py, p.x, p.y)) {
                return;
            }
            Stroke({p.x - g, p.y}, {p.x + g + 1, p.y});
            Stroke({p.x, p.y - g}, {p.x, p.y + g + 1});
        });
    });
}

void DrawAlignedLines(const CDrawSettings& s, const Box& area, const Box& visible, double nx,
                      double ny, double stepX, double stepY) {
    const double px = s.m_GridPitchX;
    const double py = s.m_GridPitchY;
    const IndexRange cols = MultiplesIn(std::max(0.0, (visible.x1 - area.x1) / px),
                                        std::min(nx, (visible.x2 - area.x1) / px), stepX);
    const IndexRange rows = MultiplesIn(std::max(0.0, (visible.y1 - area.y1) / py),
                                        std::min(ny, (visible.y2 - area.y1) / py), stepY);
    if (cols.Count(stepX) + rows.Count(stepY) > kMaxGridMarks) {
        return;
    }
    // The corners held to the visible box: what lies beyond it is off the device anyway, and the
    // lines stay within the 32-bit range.
    const double x1 = std::clamp(area.x1, visible.x1, visible.x2);
    const double x2 = std::clamp(area.x2, visible.x1, visible.x2);
    const double y1 = std::clamp(area.y1, visible.y1, visible.y2);
    const double y2 = std::clamp(area.y2, visible.y1, visible.y2);
    gdi::Point c1;
    gdi::Point c2;
    if (!WorldToDevice(s, x1, y1, c1.x, c1.y) || !WorldToDevice(s, x2, y2, c2.x, c2.y)) {
        return;
    }
    const std::int32_t height = c1.y - c2.y;
    const std::int32_t width = c2.x - c1.x;
    VisitSteps(cols.first, cols.last, stepX, [&](double i) {
        gdi::Point p;
        if (WorldToDevice(s, area.x1 + i * px, y1, p.x, p.y)) {
            Stroke({p.x, c1.y}, {p.x, c1.y - height - 1});
        }
    });
    VisitSteps(rows.first, rows.last, stepY, [&](double j) {
        gdi::Point p;
        if (WorldToDevice(s, x1, area.y1 + j * py, p.x, p.y)) {
            Stroke({c1.x, p.y}, {c1.x + width + 1, p.y});
        }
    });
}

// ---- Skewed grid ----

// The grid's frame: origin at the area's first corner, the x axis at GridAngleX degrees and
// the y axis at GridAngleY + 90 degrees.
struct SkewFrame {
    GeomPoint origin;
    GeomPoint ux;
    GeomPoint uy;
    double det;

    GeomPoint At(double a, double b) const {
        return {origin.x + a * ux.x + b * uy.x, origin.y + a * ux.y + b * uy.y};
    }
    // The ranges of the axis coordinates (a along ux, b along uy) over the box's corners.
    void Ranges(const Box& box, double& aLo, double& aHi, double& bLo, double& bHi) const {
        const GeomPoint corners[4] = {
            {box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
        aLo = bLo = HUGE_VAL;
        aHi = bHi = -HUGE_VAL;
        for (const GeomPoint& c : corners) {
            const GeomPoint d = GeomSub(c, origin);
            const double a = GeomCross(d, uy) / det;
            const double b = GeomCross(ux, d) / det;
            aLo = std::min(aLo, a);
            aHi = std::max(aHi, a);
            bLo = std::min(bLo, b);
            bHi = std::max(bHi, b);
        }
    }
};

// Visits the multiples of `step` in the range from 0 outward: 0, step, 2 step ... up to the
// top, then -step, -2 step ... down to the bottom, as the grid walks its rows and points.
template <typename Visit> void VisitOutward(const IndexRange& range, double step, Visit&& visit) {
    VisitSteps(std::max(range.first, 0.0), range.last, step, visit);
    VisitSteps(std::min(range.last, -step), range.first, -step, visit);
}

bool InsideArea(const GeomPoint& p, const Box& area) {
    return p.x >= area.x1 - kAreaTolerance && p.x <= area.x2 + kAreaTolerance &&
           p.y >= area.y1 - kAreaTolerance && p.y <= area.y2 + kAreaTolerance;
}

// A device stroke of half-length g pixels through p along the world direction u (device y
// grows downward); one that rounds to a single pixel is lengthened by 1 pixel in x.
void SkewStroke(const gdi::Point& p, const GeomPoint& u, int g) {
    const gdi::Point from{Round(p.x - g * u.x), Round(p.y + g * u.y)};
    gdi::Point to{Round(p.x + g * u.x), Round(p.y - g * u.y)};
    if (from == to) {
        to.x += 1;
    }
    Stroke(from, to);
}

void DrawSkewedCrosses(const CDrawSettings& s, const SkewFrame& f, const Box& area,
                       const Box& reach, double stepX, double stepY) {
    const double px = s.m_GridPitchX;
    const double py = s.m_GridPitchY;
    double aLo = 0.0;
    double aHi = 0.0;
    double bLo = 0.0;
    double bHi = 0.0;
    f.Ranges(reach, aLo, aHi, bLo, bHi);
    const IndexRange cols = MultiplesIn(aLo / px, aHi / px, stepX);
    const IndexRange rows = MultiplesIn(bLo / py, bHi / py, stepY);
    if (cols.Count(stepX) * rows.Count(stepY) > kMaxGridMarks) {
        return;
    }
    const int g = s.m_GridSize;
    VisitOutward(rows, stepY, [&](double j) {
        VisitOutward(cols, stepX, [&](double i) {
            const GeomPoint w = f.At(i * px, j * py);
            gdi::Point p;
            if (!InsideArea(w, area) || !WorldToDevice(s, w.x, w.y, p.x, p.y)) {
                return;
            }
            SkewStroke(p, f.ux, g);
            SkewStroke(p, f.uy, g);
        });
    });
}

// One grid line: the segment cut to the grid area, as a device segment. A piece whose device
// points leave the 32-bit range is cut to the visible box first.
void GridLine(const CDrawSettings& s, const GeomPoint& a, const GeomPoint& b, const Box& area,
              const Box& visible) {
    ClippedSegment seg;
    if (ClipSegmentToView(a.x, a.y, b.x, b.y, seg, area.x1, area.y1, area.x2, area.y2) ==
        ClipOutside) {
        return;
    }
    gdi::Point p1;
    gdi::Point p2;
    if (!WorldToDevice(s, seg.x1, seg.y1, p1.x, p1.y) ||
        !WorldToDevice(s, seg.x2, seg.y2, p2.x, p2.y)) {
        ClippedSegment inner;
        if (ClipSegmentToView(seg.x1, seg.y1, seg.x2, seg.y2, inner, visible.x1, visible.y1,
                              visible.x2, visible.y2) == ClipOutside ||
            !WorldToDevice(s, inner.x1, inner.y1, p1.x, p1.y) ||
            !WorldToDevice(s, inner.x2, inner.y2, p2.x, p2.y)) {
            return;
        }
    }
    Stroke(p1, p2);
}

void DrawSkewedLines(const CDrawSettings& s, const SkewFrame& f, const Box& area, const Box& reach,
                     const Box& visible, double stepX, double stepY) {
    const double px = s.m_GridPitchX;
    const double py = s.m_GridPitchY;
    double aLo = 0.0;
    double aHi = 0.0;
    double bLo = 0.0;
    double bHi = 0.0;
    f.Ranges(reach, aLo, aHi, bLo, bHi);
    const IndexRange rows = MultiplesIn(bLo / py, bHi / py, stepY);
    const IndexRange cols = MultiplesIn(aLo / px, aHi / px, stepX);
    if (rows.Count(stepY) + cols.Count(stepX) > kMaxGridMarks) {
        return;
    }
    const double half = 2.0 * std::hypot(area.x2 - area.x1, area.y2 - area.y1);
    VisitOutward(rows, stepY, [&](double j) {
        const GeomPoint c = f.At(0.0, j * py);
        GridLine(s, {c.x - half * f.ux.x, c.y - half * f.ux.y},
                 {c.x + half * f.ux.x, c.y + half * f.ux.y}, area, visible);
    });
    VisitOutward(cols, stepX, [&](double i) {
        const GeomPoint c = f.At(i * px, 0.0);
        GridLine(s, {c.x - half * f.uy.x, c.y - half * f.uy.y},
                 {c.x + half * f.uy.x, c.y + half * f.uy.y}, area, visible);
    });
}

void SelectSolidPen(gdi::ColorRef color) {
    const gdi::Pen pen = GetCachedPen(static_cast<int>(gdi::PenStyle::Solid), 1, color);
    DrawOnTargets([&](gdi::DeviceContext& dc) {
        dc.SelectPen(pen);
        return true;
    });
}

} // namespace

int DrawGrid(int show) {
    CDrawSettings* state = CurrentDrawSettings;
    if (!state || !state->m_TargetDC) {
        return 0;
    }
    const CDrawSettings& s = *state;
    // Also refuses a pitch that is not a number.
    if (!(s.m_GridPitchX >= kMinPitch) || !(s.m_GridPitchY >= kMinPitch)) {
        return 0;
    }
    SelectSolidPen(s.PaletteColor(show != 0 ? s.m_GridColor : s.m_BackColor));

    const Box area{s.m_GridArea[0], s.m_GridArea[1], s.m_GridArea[2], s.m_GridArea[3]};
    const int g = std::max<int>(s.m_GridSize, 0);
    const Box visible = VisibleBox(s, g + 2);
    const Box reach = Intersect(area, visible);
    if (area.IsEmpty() || visible.IsEmpty()) {
        return 1;
    }
    // A negative step would never advance; it counts as every pitch.
    const double stepX = std::max(1, s.m_GridStepX + 1);
    const double stepY = std::max(1, s.m_GridStepY + 1);

    if (std::fabs(s.m_GridAngleX) <= kAngleTolerance &&
        std::fabs(s.m_GridAngleY) <= kAngleTolerance) {
        const double nx = std::trunc((area.x2 - area.x1) / s.m_GridPitchX);
        const double ny = std::trunc((area.y2 - area.y1) / s.m_GridPitchY);
        if (s.m_GridSize > 0) {
            DrawAlignedCrosses(s, area, visible, nx, ny, stepX, stepY);
        } else {
            DrawAlignedLines(s, area, visible, nx, ny, stepX, stepY);
        }
        return 1;
    }

    const double ax = s.m_GridAngleX * GeomDegreesToRadians;
    const double ay = (s.m_GridAngleY + 90.0) * GeomDegreesToRadians;
    SkewFrame f{{area.x1, area.y1}, {std::cos(ax), std::sin(ax)}, {std::cos(ay), std::sin(ay)}, 0};
    f.det = GeomCross(f.ux, f.uy);
    if (std::fabs(f.det) < kParallelAxes || reach.IsEmpty()) {
        return 1;
    }
    if (s.m_GridSize > 0) {
        DrawSkewedCrosses(s, f, area, reach, stepX, stepY);
    } else {
        DrawSkewedLines(s, f, area, reach, visible, stepX, stepY);
    }
    return 1;
}

int DrawAreaFrame(int show) {
    CDrawSettings* state = CurrentDrawSettings;
    if (!state || !state->m_TargetDC) {
        return 1;
    }
    const CDrawSettings& s = *state;
    SelectSolidPen(s.PaletteColor(show != 0 ? s.m_DrawAreaColor : s.m_BackColor));
    const auto& d = s.m_DrawArea;
    const auto& v = s.m_ViewArea;
    const GeomPoint corners[5] = {
        {d[0], d[1]}, {d[0], d[3]}, {d[2], d[3]}, {d[2], d[1]}, {d[0], d[1]}};
    for (int i = 0; i < 4; ++i) {
        ClippedSegment seg;
        if (ClipSegmentToView(corners[i].x, corners[i].y, corners[i + 1].x, corners[i + 1].y, seg,
                              v[0], v[1], v[2], v[3]) == ClipOutside) {
            continue;
        }
        gdi::Point pts[2];
        if (!WorldToDevice(s, seg.x1, seg.y1, pts[0].x, pts[0].y) ||
            !WorldToDevice(s, seg.x2, seg.y2, pts[1].x, pts[1].y)) {
            continue;
        }
        DrawOnTargets([&](gdi::DeviceContext& dc) { return dc.Polyline(pts); });
    }
    return 1;
}
