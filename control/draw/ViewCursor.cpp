// The XOR cross-hair, the snapping of mouse positions (angle, cursor-angle constraint, grid)
// and the cursor table.
#include "draw/ViewCursor.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/ViewTransform.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"
#include "geometry/GeomPrimitives.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Length of the helper segments that stand for infinite lines in the intersections.
constexpr double kRayLength = 100.0;

// The sum is taken in 64 bits and clamped, so a coordinate near the end of the 32-bit range sticks
// there instead of overflowing: 2147483640 plus 20 gives 2147483647.
std::int32_t Offset(std::int32_t a, std::int64_t d) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + d, INT32_MIN, INT32_MAX));
}

void TwoPointLine(gdi::DeviceContext& dc, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                  std::int32_t y2) {
    const gdi::Point points[2] = {{x1, y1}, {x2, y2}};
    dc.Polyline(points);
}

// The crossing of the line through a in direction da with the line through b in direction db,
// on the helper segments or their extensions; false for parallel lines.
bool CrossLines(GeomPoint a, double da, GeomPoint b, double db, GeomPoint& out) {
    const GeomSegmentData s1{a.x, a.y, a.x + kRayLength * std::cos(da),
                             a.y + kRayLength * std::sin(da)};
    const GeomSegmentData s2{b.x, b.y, b.x + kRayLength * std::cos(db),
                             b.y + kRayLength * std::sin(db)};
    GeomHitBuffer<1, 1> hits;
    if (!GeomIntersectLineLine(s1, s2, hits.Hits())) {
        return false;
    }
    // A hit that is not real is taken from the virtual ones, so a crossing beyond the ends of the
    // 100-unit helper segments counts just as well.
    out = hits.realCount > 0 ? hits.real[0] : hits.virtuals[0];
    return true;
}

// Halves go outward on both sides of zero (2.5 to 3, -2.5 to -3), so grid indices round alike on
// either side of the origin.
double RoundHalfAway(double v) {
    return v >= 0.0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5);
}

// Rounds the offset of q from the grid line p to the nearest multiple of the sub-step d; a
// remainder above d / 2 rounds away from the grid line, on either side.
double SnapToSubStep(double p, double q, double d) {
    const double offset = q - p;
    const double magnitude = std::fabs(offset);
    double steps = std::trunc(magnitude / d);
    // With p = 10 and d = 1, q = 12.6 leaves a remainder of 0.6 and gives 13, while q = 7.4 gives
    // 7. A remainder of exactly d / 2 stays on the multiple nearer to p.
    if (std::fmod(magnitude, d) > d / 2) {
        steps += 1;
    }
    return p + std::copysign(steps * d, offset);
}

// One axis of the plain grid: the nearest grid line at or after `origin`, then the sub-step.
double SnapPlainAxis(double p, double origin, double pitch, int divisions) {
    double i = std::trunc((p - origin) / pitch);
    if (i < 0) {
        i = 0;
    }
    if (std::fmod(p - origin, pitch) > pitch / 2) {
        i += 1;
    }
    const double line = origin + i * pitch;
    if (divisions > 0) {
        // The divisions are the lines between two grid lines, so n of them cut the pitch into n +
        // 1 steps.
        return SnapToSubStep(line, p, pitch / (divisions + 1));
    }
    return line;
}

// Moves p0 onto the line through the base point b whose direction is the nearest multiple of the
// angle step, counted from the base angle. The perpendicular foot is the default result; the
// cursor modes below replace it. The step is a divisor, so the caller checks it first.
GeomPoint AngleSnap(const CDrawSettings& s, GeomPoint p0) {
    const GeomPoint b{s.m_AngleBaseX, s.m_AngleBaseY};
    double a = GeomVectorAngle(GeomSub(p0, b)) - s.m_AngleBase;
    // Truncating after adding half a step finds the nearest step only for non-negative values. In
    // degrees with step 30, -40 would give 0, but as 320 it gives step 11, which is 330 or -30.
    if (a < 0) {
        a += GeomTwoPi;
    }
    const double k = std::trunc((a + s.m_AngleStep / 2) / s.m_AngleStep);
    const double theta = k * s.m_AngleStep + s.m_AngleBase;
    GeomPoint p = p0;
    GeomPerpendicularFoot(
        b, GeomPoint{b.x + kRayLength * std::cos(theta), b.y + kRayLength * std::sin(theta)}, p0,
        &p);

    const int free = s.m_CursorFree;
    if (std::abs(free) == 1 &&
        (std::fabs(s.m_CursorAngle1) > 0.0001 || std::fabs(s.m_CursorAngle2) > 0.0001)) {
        const double a1 = s.m_CursorAngle1 * GeomDegreesToRadians;
        const double a2 = s.m_CursorAngle2 * GeomDegreesToRadians;
        const double c1 = std::fabs(std::cos(theta - a1));
        const double c2 = std::fabs(std::cos(theta - a2));
        // The larger cosine belongs to the cursor angle closer to parallel with theta. Mode 1
        // takes the less parallel one, mode -1 the more parallel one, and a tie takes a1. For
        // angles 0 and 90 degrees and theta at 30, mode 1 picks 90 and mode -1 picks 0.
        const double constraint = (c1 > c2 && free == 1) || (c1 < c2 && free == -1) ? a2 : a1;
        GeomPoint crossing{};
        if (CrossLines(p0, constraint, b, theta, crossing)) {
            p = crossing;
        }
    }
    // Mode 2 keeps the mouse x and mode 3 the mouse y: with b at (0, 0), theta 45 degrees and p0
    // (4, 1) they give (4, 4) and (1, 1). Where the line runs almost along the kept coordinate's
    // axis, the quotient would run away, so the foot stays.
    if (free == 2 && std::fabs(std::cos(theta)) > 0.001) {
        p = GeomPoint{p0.x, b.y + (p0.x - b.x) * std::tan(theta)};
    }
    if (free == 3 && std::fabs(std::sin(theta)) > 0.001) {
        p = GeomPoint{b.x + (p0.y - b.y) / std::tan(theta), p0.y};
    }
    return p;
}

GeomPoint SkewedGridSnap(const CDrawSettings& s, GeomPoint q) {
    const auto& area = s.m_GridArea;
    const GeomPoint origin{area[0], area[1]};
    const double ax = s.m_GridAngleX * GeomDegreesToRadians;
    const double ay = s.m_GridAngleY * GeomDegreesToRadians;
    // A negative division count is read as none: the step never reaches zero or turns round.
    const double sx = s.m_GridPitchX / (std::max<int>(s.m_GridDivX, 0) + 1);
    const double sy = s.m_GridPitchY / (std::max<int>(s.m_GridDivY, 0) + 1);
    GeomPoint r{};
    GeomRotatePoint(q, origin, -ax, &r.x, &r.y);
    // In the frame turned by -ax the skewed y axis still leans by ay - ax, so part of r.x comes
    // from travel along that axis. The tangent term takes this part out, leaving the distance
    // along the x axis, counted in sub-steps.
    const double i = RoundHalfAway(((r.x - origin.x) + std::tan(ay - ax) * (r.y - origin.y)) / sx);
    GeomPoint t{};
    GeomRotatePoint(q, origin, -ay, &t.x, &t.y);
    const double j = RoundHalfAway(((t.y - origin.y) - std::tan(ax - ay) * (t.x - origin.x)) / sy);

    const double yAxis = ay + GeomPi / 2;
    const GeomPoint onX{origin.x + i * sx * std::cos(ax), origin.y + i * sx * std::sin(ax)};
    const GeomPoint onY{origin.x + j * sy * std::cos(yAxis), origin.y + j * sy * std::sin(yAxis)};
    GeomPoint p{};
    // The snapped point is where the two chosen grid lines cross; axes skewed until they are
    // parallel have no crossing, and the point stays unsnapped.
    if (!CrossLines(onX, yAxis, onY, ax, p)) {
        return q;
    }
    if (p.x < area[0] - GeomEpsilon || p.x > area[2] + GeomEpsilon || p.y < area[1] - GeomEpsilon ||
        p.y > area[3] + GeomEpsilon) {
        return q;
    }
    return p;
}

GeomPoint GridSnap(const CDrawSettings& s, GeomPoint p) {
    const auto& area = s.m_GridArea;
    const double px = s.m_GridPitchX;
    const double py = s.m_GridPitchY;
    // A pitch of 0 or less defines no grid lines to snap to.
    if (!(px > 0.0) || !(py > 0.0)) {
        return p;
    }
    // The half-pitch margin lets a point just outside the area still reach its border lines.
    if (!(area[0] - px / 2 < p.x && p.x < area[2] + px / 2 && area[1] - py / 2 < p.y &&
          p.y < area[3] + py / 2)) {
        return p;
    }
    if (std::fabs(s.m_GridAngleX) < GeomEpsilon && std::fabs(s.m_GridAngleY) < GeomEpsilon) {
        return GeomPoint{SnapPlainAxis(p.x, area[0], px, s.m_GridDivX),
                         SnapPlainAxis(p.y, area[1], py, s.m_GridDivY)};
    }
    return SkewedGridSnap(s, p);
}

} // namespace

void CCadCursor::DrawCursor(gdi::DeviceContext& dc, std::int32_t x, std::int32_t y) {
    const CDrawSettings* s = CurrentDrawSettings;
    if (!s || s->m_CursorSize == 0) {
        return;
    }
    // Over plain background, XOR with this pen cancels the background colour and leaves the cursor
    // colour.
    const gdi::ColorRef color = s->PaletteColor(s->m_BackColor) ^ s->PaletteColor(s->m_CursorColor);
    const gdi::Pen previous = dc.SelectPen(gdi::Pen{gdi::PenStyle::Solid, 1, color});
    dc.SetRop2(gdi::RasterOp::XorPen);
    dc.SetBkMode(gdi::BkMode::Transparent);

    const int h = s->m_CursorSize / 2;
    if (std::fabs(s->m_CursorAngle1 + s->m_CursorAngle2) >= 1.0) {
        for (const double degrees : {s->m_CursorAngle1, s->m_CursorAngle2}) {
            const double a = degrees * GeomDegreesToRadians;
            const std::int32_t dx = TruncateToInt32(h * std::cos(a) + 0.5);
            const std::int32_t dy = TruncateToInt32(h * std::sin(a) + 0.5);
            TwoPointLine(dc, Offset(x, dx), Offset(y, dy), Offset(x, -std::int64_t{dx}),
                         Offset(y, -std::int64_t{dy}));
        }
    } else {
        TwoPointLine(dc, x, Offset(y, -h), x, Offset(y, h));
        TwoPointLine(dc, Offset(x, -h), y, Offset(x, h), y);
    }

    const int half = s->m_SelectAreaSize / 2;
    const std::int32_t left = Offset(x, -half);
    const std::int32_t right = Offset(x, half);
    const std::int32_t top = Offset(y, -half);
    const std::int32_t bottom = Offset(y, half);
    // The first corner is repeated because a polyline does not close itself.
    const gdi::Point square[5] = {
        {left, top}, {left, bottom}, {right, bottom}, {right, top}, {left, top}};
    dc.Polyline(square);

    dc.SelectPen(previous);
    dc.SetRop2(gdi::RasterOp::CopyPen);
}

// Erasing redraws the old image with the settings of this moment, so hide the cross-hair before
// changing its size, angles, colours or pick square; otherwise the second drawing does not cancel
// the first.
int CCadCursor::MoveCursor(int show, gdi::DeviceContext& dc, std::int32_t x, std::int32_t y) {
    if (m_Shown && show && x == m_LastX && y == m_LastY) {
        return 1;
    }
    if (m_Shown) {
        DrawCursor(dc, m_LastX, m_LastY);
        m_Shown = 0;
    }
    if (show) {
        DrawCursor(dc, x, y);
        m_LastX = x;
        m_LastY = y;
        m_Shown = 1;
    }
    return 1;
}

int CCadCursor::CalcCursorPos(std::int32_t x, std::int32_t y, double& worldX, double& worldY,
                              std::int32_t& deviceX, std::int32_t& deviceY) const {
    deviceX = x;
    deviceY = y;
    if (!CurrentDrawSettings) {
        worldX = 0.0;
        worldY = 0.0;
        return 1;
    }
    const CDrawSettings& s = *CurrentDrawSettings;
    GeomPoint p0{};
    DeviceToWorld(s, x, y, p0.x, p0.y);
    GeomPoint p = p0;
    if (s.m_AngleSnap != 0 && s.m_AngleStep > GeomPointTolerance) {
        p = AngleSnap(s, p0);
    }
    // The grid works on the angle-snapped point, so with both on, the grid has the last word and
    // the result may leave the angle line.
    if (s.m_GridSnap != 0) {
        p = GridSnap(s, p);
    }
    worldX = p.x;
    worldY = p.y;
    WorldToDevice(s, p.x, p.y, deviceX, deviceY);
    return 1;
}

// Each entry is the shape whose enum value equals its index, so the order of CursorShape and Size
// must change together.
void CursorTable::Load() {
    for (int i = 0; i < Size; ++i) {
        m_Entries[static_cast<std::size_t>(i)] = static_cast<CursorShape>(i);
    }
    m_Loaded = true;
}

CursorShape CursorTable::Get(int index) const {
    if (!m_Loaded || index < 0 || index >= Size) {
        return CursorShape::None;
    }
    return m_Entries[static_cast<std::size_t>(index)];
}
