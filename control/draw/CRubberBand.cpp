// The rubber band's stack of figures and the drawers of its geometric rubber types; the
// dimension previews are in DimensionPreview.cpp.
#include "draw/CRubberBand.h"

#include "geometry/GeomTolerance.h"

#include "draw/CDrawSettings.h"
#include "draw/DrawPrimitives.h"
#include "draw/DrawStateOverride.h"
#include "draw/ViewTransform.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"
#include "geometry/GeomIntersect.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

GeomPoint Add(GeomPoint a, GeomPoint b) {
    return {a.x + b.x, a.y + b.y};
}
GeomPoint Sub(GeomPoint a, GeomPoint b) {
    return {a.x - b.x, a.y - b.y};
}
GeomPoint Mul(GeomPoint a, double k) {
    return {a.x * k, a.y * k};
}
double Length(GeomPoint v) {
    return GeomDistance2P(0.0, 0.0, v.x, v.y);
}
GeomPoint Direction(double angle) {
    return {std::cos(angle), std::sin(angle)};
}

// Fixed point k (1-based) of an entry that has at least k points.
GeomPoint Fp(const RubberEntry& e, int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    return {e.m_FixedX[i], e.m_FixedY[i]};
}

// Every figure is drawn solid with factor 1: the pen carries the look of the feedback.
int Line(GeomPoint a, GeomPoint b) {
    return DrawLine(0, 1.0, a.x, a.y, b.x, b.y);
}

int Polyline(const std::vector<GeomPoint>& points) {
    std::vector<double> xs;
    std::vector<double> ys;
    xs.reserve(points.size());
    ys.reserve(points.size());
    for (const GeomPoint& p : points) {
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    return DrawPolyline(0, 1.0, static_cast<int>(points.size()), xs.data(), ys.data());
}

// The fixed points, with point p (1-based) replaced by the pointer when p lies within them.
std::vector<GeomPoint> PointsWithReplaced(const RubberEntry& e, int p, GeomPoint c) {
    std::vector<GeomPoint> points;
    const int n = e.PointCount();
    points.reserve(static_cast<std::size_t>(n) + 1);
    for (int k = 1; k <= n; ++k) {
        points.push_back(k == p ? c : Fp(e, k));
    }
    return points;
}

// The fixed points followed by the pointer.
std::vector<GeomPoint> PointsThenPointer(const RubberEntry& e, GeomPoint c) {
    std::vector<GeomPoint> points = PointsWithReplaced(e, 0, c);
    points.push_back(c);
    return points;
}

// An open Bezier curve through the anchors; nothing when the handles cannot be formed.
int BezierThrough(const std::vector<GeomPoint>& anchors) {
    const int n = static_cast<int>(anchors.size());
    if (n < 3) {
        return 0;
    }
    std::vector<GeomPoint> bezier(static_cast<std::size_t>(3 * n - 2));
    if (GeomBezierHandles(0, n, anchors.data(), bezier.data()) != 0) {
        return 0;
    }
    return DrawBezier(0, 1.0, 0, n, bezier.data());
}

// The foot of p on the line through a and b; false for a line without length.
bool FootOnLine(GeomPoint a, GeomPoint b, GeomPoint p, GeomPoint& foot) {
    return GeomPerpendicularFoot(a, b, p, &foot) != -1;
}

// Grows both point lists to n points, new points (0, 0). The capacity grows in steps of an
// eighth of the count (at least 4, at most 1024) so that a long point row set one by one does
// not reallocate at every point.
void GrowPoints(RubberEntry& e, std::size_t n) {
    if (e.m_FixedX.size() >= n) {
        return;
    }
    if (e.m_FixedX.capacity() < n) {
        const std::size_t step = std::max<std::size_t>(4, std::min<std::size_t>(1024, n / 8));
        const std::size_t capacity = std::max(n, e.m_FixedX.capacity() + step);
        e.m_FixedX.reserve(capacity);
        e.m_FixedY.reserve(capacity);
    }
    e.m_FixedX.resize(n, 0.0);
    e.m_FixedY.resize(n, 0.0);
}

void EmptyPoints(RubberEntry& e) {
    e.m_FixedX.clear();
    e.m_FixedY.clear();
}

} // namespace

CRubberBand::CRubberBand() = default;
CRubberBand::~CRubberBand() = default;

RubberEntry* CRubberBand::PendingEntry() {
    return m_Depth < MaxEntries ? &m_Entries[static_cast<std::size_t>(m_Depth)] : nullptr;
}

int CRubberBand::SetFixedPoint(std::int16_t n, double x, double y) {
    RubberEntry* pending = PendingEntry();
    // With ten entries pushed there is no pending entry to write into.
    if (n == 0 || !pending) {
        return 0;
    }
    if (n < 0) {
        pending->m_Parameter = -static_cast<std::int32_t>(n);
        return 1;
    }
    const auto count = static_cast<std::size_t>(n);
    GrowPoints(*pending, count);
    pending->m_FixedX[count - 1] = x;
    pending->m_FixedY[count - 1] = y;
    return 1;
}

int CRubberBand::SetRubber(std::int32_t type, std::int32_t owner) {
    RubberEntry* pending = PendingEntry();
    if (!pending) {
        return 0;
    }
    pending->m_Owner = owner;
    pending->m_Type = type;
    if (type == 4 && pending->PointCount() > 1) {
        m_ArcMiddle = Fp(*pending, 2);
    }
    ++m_Depth;
    return 1;
}

int CRubberBand::ResetRubber(gdi::DeviceContext* dc, std::int32_t owner) {
    if (m_Depth == 0) {
        return 1;
    }
    RubberEntry& top = m_Entries[static_cast<std::size_t>(m_Depth - 1)];
    if (top.m_Owner != owner) {
        return 0;
    }
    if (m_Shown) {
        DrawRubber(dc, m_LastPos.x, m_LastPos.y);
        m_Shown = 0;
    }
    // Points written into the pending entry above belong to no figure once the entry below is
    // popped; left there they would reappear in the next figure pushed after this one.
    if (RubberEntry* abandoned = PendingEntry()) {
        EmptyPoints(*abandoned);
    }
    EmptyPoints(top);
    --m_Depth;
    return 1;
}

int CRubberBand::GetRubberArcMPos(double& x, double& y) const {
    if (m_Depth == 0) {
        return 0;
    }
    x = m_ArcMiddle.x;
    y = m_ArcMiddle.y;
    return 1;
}

int CRubberBand::MoveRubber(int show, gdi::DeviceContext* dc, std::int32_t x, std::int32_t y) {
    if (m_Depth == 0) {
        return 0;
    }
    if (m_Shown) {
        DrawRubber(dc, m_LastPos.x, m_LastPos.y);
        m_Shown = 0;
    }
    // Without a context nothing is drawn, so nothing is shown that a later move would erase.
    if (show == 1 && dc) {
        DrawRubber(dc, x, y);
        m_LastPos = gdi::Point{x, y};
        m_Shown = 1;
    }
    return 1;
}

int CRubberBand::DrawRubber(gdi::DeviceContext* dc, std::int32_t x, std::int32_t y) {
    CDrawSettings* s = CurrentDrawSettings;
    if (m_Depth == 0 || !dc || !s) {
        return 0;
    }
    // The rubber colour over the background, and the background again where it is drawn twice.
    const gdi::ColorRef color = s->PaletteColor(s->m_RubberColor) ^ s->PaletteColor(s->m_BackColor);
    const gdi::Pen pen{gdi::PenStyle::Solid, std::max<int>(0, s->m_RubberWidth), color};
    const gdi::Pen previousPen = dc->SelectPen(pen);
    dc->SetRop2(gdi::RasterOp::XorPen);
    dc->SetBkMode(gdi::BkMode::Transparent);
    int result = 0;
    {
        const DrawStateOverride target(s->m_TargetDC, dc);
        GeomPoint c{};
        DeviceToWorld(*s, x, y, c.x, c.y);
        result = DrawTop(m_Entries[static_cast<std::size_t>(m_Depth - 1)], c);
    }
    dc->SetRop2(gdi::RasterOp::CopyPen);
    dc->SelectPen(previousPen);
    return result;
}

const RubberEntry* CRubberBand::GetEntry(int i) const {
    return i >= 0 && i < m_Depth ? &m_Entries[static_cast<std::size_t>(i)] : nullptr;
}

const RubberEntry& CRubberBand::GetPending() const {
    static const RubberEntry none;
    return m_Depth < MaxEntries ? m_Entries[static_cast<std::size_t>(m_Depth)] : none;
}

void CRubberBand::Clear() {
    for (RubberEntry& e : m_Entries) {
        e = RubberEntry{};
    }
    m_Depth = 0;
    m_Shown = 0;
}

// ---- The drawers ----

int CRubberBand::DrawTop(const RubberEntry& e, GeomPoint c) {
    int previewClass = 0;
    int use = 0;
    if (DimRubberClass(e.m_Type, previewClass, use)) {
        return DrawDimRubber(e, previewClass, use, c);
    }
    switch (e.m_Type) {
    case 1:
        return DrawLineRubber(e, c);
    case 2:
        return DrawCircleRubber(e, c);
    case 3:
        return DrawCircle3PRubber(e, c);
    case 4:
        return DrawCenterArcRubber(e, c);
    case 5:
        return DrawArc3PRubber(e, c);
    case 6:
        return DrawEllipseRubber(e, c);
    case 7:
        return DrawRectRubber(e, c);
    case 8:
    case 9:
    case 33:
    case 34:
        return DrawPolyRubber(e, c);
    case 27:
    case 35:
        return DrawSplineRubber(e, c);
    case 28:
    case 32:
        return DrawBezierRubber(e, c);
    case 29:
        return DrawCornerStretchRubber(e, c);
    case 30:
        return DrawEdgeStretchRubber(e, c);
    case 31:
        return DrawArcMidRubber(e, c);
    case 36:
        return DrawFrameRotateRubber(e, c);
    case 37:
        return DrawFrameMoveRubber(e, c);
    case 38:
        return DrawSectorMoveRubber(e, c);
    case 39:
        return DrawSectorStretchRubber(e, c);
    case 40:
        return DrawSectorArcRubber(e, c);
    case 42:
        return DrawPrismRubber(e, c);
    case 43:
        return DrawBoxRubber(e, c);
    case 44:
        return DrawParallelogramRubber(e, c);
    case 46:
    case 47:
        return DrawRegularPolygonRubber(e, c);
    default:
        return 0;
    }
}

int CRubberBand::DrawLineRubber(const RubberEntry& e, GeomPoint c) {
    return e.PointCount() >= 1 ? Line(Fp(e, 1), c) : 0;
}

int CRubberBand::DrawCircleRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 1) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const double r = GeomDistance2P(centre, c);
    return r < GeomPointTolerance ? 0 : DrawCircle(0, 1.0, centre.x, centre.y, r);
}

int CRubberBand::DrawCircle3PRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    if (!GeomCircle3P(Fp(e, 1), Fp(e, 2), c, &cx, &cy, &r)) {
        return 0;
    }
    return DrawCircle(0, 1.0, cx, cy, r);
}

// The arc about fixed point 1 from its start point (fixed point 2) towards the pointer. Its
// middle point is the one of the two candidates nearer to the last one drawn, so the arc stays
// on the side the pointer came from however often the pointer crosses the start direction.
int CRubberBand::DrawCenterArcRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const GeomPoint start = Fp(e, 2);
    const double r = GeomDistance2P(start, centre);
    const double toPointer = GeomDistance2P(c, centre);
    if (r < GeomPointTolerance || toPointer < GeomPointTolerance) {
        return 0;
    }
    const GeomPoint end = Add(centre, Mul(Sub(c, centre), r / toPointer));
    const double mu =
        (GeomVectorAngle(Sub(end, centre)) + GeomVectorAngle(Sub(start, centre))) / 2.0;
    const GeomPoint offset = Mul(Direction(mu), r);
    const GeomPoint plus = Add(centre, offset);
    const GeomPoint minus = Sub(centre, offset);
    const double dPlus = std::fabs(plus.x - m_ArcMiddle.x) + std::fabs(plus.y - m_ArcMiddle.y);
    const double dMinus = std::fabs(minus.x - m_ArcMiddle.x) + std::fabs(minus.y - m_ArcMiddle.y);
    m_ArcMiddle = dPlus < dMinus ? plus : minus;
    return DrawArc3P(0, 1.0, start.x, start.y, m_ArcMiddle.x, m_ArcMiddle.y, end.x, end.y);
}

int CRubberBand::DrawArc3PRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint a = Fp(e, 1);
    const GeomPoint b = Fp(e, 2);
    return DrawArc3P(0, 1.0, a.x, a.y, b.x, b.y, c.x, c.y);
}

int CRubberBand::DrawArcMidRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint a = Fp(e, 1);
    const GeomPoint b = Fp(e, 2);
    return DrawArc3P(0, 1.0, a.x, a.y, c.x, c.y, b.x, b.y);
}

// Centre at fixed point 1, first axis to fixed point 2, second radius the pointer's distance
// from the first axis.
int CRubberBand::DrawEllipseRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    const GeomPoint axis = Fp(e, 2);
    const double r1 = GeomDistance2P(axis, centre);
    GeomPoint foot{};
    if (r1 < GeomPointTolerance || !FootOnLine(centre, axis, c, foot)) {
        return 0;
    }
    const double r2 = GeomDistance2P(c, foot);
    if (r2 < GeomPointTolerance) {
        return 0;
    }
    return DrawEllipse(0, 1.0, centre.x, centre.y, r1, r2, GeomVectorAngle(Sub(axis, centre)));
}

int CRubberBand::DrawRectRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 1) {
        return 0;
    }
    const GeomPoint a = Fp(e, 1);
    return DrawRectangle(0, 1.0, a.x, a.y, c.x, c.y);
}

// Types 8 and 9 append the pointer to the fixed points; 33 and 34 put it in place of the
// vertex their parameter names (0: appended as 8 and 9). 9 and 34 close the outline.
int CRubberBand::DrawPolyRubber(const RubberEntry& e, GeomPoint c) {
    const int n = e.PointCount();
    if (n < 1) {
        return 0;
    }
    const bool replacing = (e.m_Type == 33 || e.m_Type == 34) && e.m_Parameter != 0;
    const bool closed = e.m_Type == 9 || e.m_Type == 34;
    const std::vector<GeomPoint> points =
        replacing ? PointsWithReplaced(e, e.m_Parameter, c) : PointsThenPointer(e, c);
    int result = Polyline(points);
    if (closed && n >= 2) {
        result |= Line(points.back(), points.front());
    }
    return result;
}

int CRubberBand::DrawSplineRubber(const RubberEntry& e, GeomPoint c) {
    const bool replacing = e.m_Type == 35;
    if (e.PointCount() < (replacing ? 3 : 2)) {
        return 0;
    }
    const std::vector<GeomPoint> points =
        replacing ? PointsWithReplaced(e, e.m_Parameter, c) : PointsThenPointer(e, c);
    return DrawSpline(0, 1.0, 0, static_cast<int>(points.size()), points.data());
}

int CRubberBand::DrawBezierRubber(const RubberEntry& e, GeomPoint c) {
    const bool replacing = e.m_Type == 32;
    if (e.PointCount() < (replacing ? 3 : 2)) {
        return 0;
    }
    return BezierThrough(replacing ? PointsWithReplaced(e, e.m_Parameter, c)
                                   : PointsThenPointer(e, c));
}

// A rectangle with one corner fixed at fixed point 1, its sides along fixed point 1 -> 2 and its
// normal, and the opposite corner at the pointer.
int CRubberBand::DrawCornerStretchRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    const GeomPoint p2 = Fp(e, 2);
    const GeomPoint d = Sub(p2, p1);
    GeomPoint q1{};
    GeomPoint q2{};
    if (!FootOnLine(p1, p2, c, q1) || !FootOnLine(p1, Add(p1, GeomPoint{-d.y, d.x}), c, q2)) {
        return 0;
    }
    int result = Line(p1, q1);
    result |= Line(q1, c);
    result |= Line(c, q2);
    result |= Line(q2, p1);
    return result;
}

// A rectangle with one side from fixed point 1 to fixed point 2 and the opposite side through
// the pointer.
int CRubberBand::DrawEdgeStretchRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    const GeomPoint p2 = Fp(e, 2);
    const GeomPoint normal{-(p2.y - p1.y), p2.x - p1.x};
    GeomPoint q1{};
    GeomPoint q2{};
    if (!FootOnLine(p2, Add(p2, normal), c, q2) || !FootOnLine(p1, Add(p1, normal), c, q1)) {
        return 0;
    }
    return Polyline({p2, q2, q1, p1, p2});
}

// Fixed points 1 to 4 turned about fixed point 5 by the angle from fixed point 6 to the pointer.
int CRubberBand::DrawFrameRotateRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 6) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 5);
    const GeomPoint picked = Sub(Fp(e, 6), centre);
    const GeomPoint pointer = Sub(c, centre);
    if (Length(picked) < GeomPointTolerance || Length(pointer) < GeomPointTolerance) {
        return 0;
    }
    ElementTransform rotation;
    GeomMakeTransform(centre, GeomAngle2Vectors(picked, pointer), 1.0, 1.0, 0, centre, &rotation);
    std::vector<GeomPoint> outline(5);
    for (int k = 0; k < 4; ++k) {
        GeomTransformPoint(Fp(e, k + 1), rotation, &outline[static_cast<std::size_t>(k)]);
    }
    outline[4] = outline[0];
    return Polyline(outline);
}

// The lines between fixed points 2 to n, moved by the pointer's offset from fixed point 1.
int CRubberBand::DrawFrameMoveRubber(const RubberEntry& e, GeomPoint c) {
    const int n = e.PointCount();
    if (n < 3) {
        return 0;
    }
    const GeomPoint d = Sub(c, Fp(e, 1));
    int result = 0;
    for (int k = 2; k <= n - 1; ++k) {
        result |= Line(Add(Fp(e, k), d), Add(Fp(e, k + 1), d));
    }
    return result;
}

// The annular sector from p0 (its radius and start angle) to p1 (its radius and end angle)
// about the centre: both arcs and the two radial lines joining them.
int CRubberBand::DrawSector(GeomPoint p0, GeomPoint p1, GeomPoint centre) {
    const double r0 = GeomDistance2P(p0, centre);
    const double r1 = GeomDistance2P(p1, centre);
    if (r0 < GeomPointTolerance || r1 < GeomPointTolerance) {
        return 0;
    }
    const double alpha = GeomVectorAngle(Sub(p0, centre));
    const double beta = GeomVectorAngle(Sub(p1, centre));
    int result = DrawArc(0, 1.0, centre.x, centre.y, r0, alpha, beta);
    result |= DrawArc(0, 1.0, centre.x, centre.y, r1, alpha, beta);
    result |= Line(Add(centre, Mul(Direction(alpha), r0)), Add(centre, Mul(Direction(alpha), r1)));
    result |= Line(Add(centre, Mul(Direction(beta), r0)), Add(centre, Mul(Direction(beta), r1)));
    return result;
}

int CRubberBand::DrawSectorMoveRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 4) {
        return 0;
    }
    const GeomPoint d = Sub(c, Fp(e, 4));
    return DrawSector(Add(Fp(e, 1), d), Add(Fp(e, 2), d), Add(Fp(e, 3), d));
}

// The sector (outer start at fixed point 1, inner end at fixed point 2, centre fixed point 3)
// stretched by the handle at keypad position p: rows 1-3 move the inner arc, 7-9 the outer one,
// columns 1/4/7 the end side, 3/6/9 the start side, and 5 moves the whole sector to follow the
// pointer keeping its sweep and width.
int CRubberBand::DrawSectorStretchRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 3) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 3);
    const GeomPoint a = Sub(Fp(e, 1), centre);
    const GeomPoint b = Sub(Fp(e, 2), centre);
    const double r0 = Length(a);
    const double r1 = Length(b);
    if (r0 < GeomPointTolerance || r1 < GeomPointTolerance) {
        return 0;
    }
    GeomPoint s = Mul(a, 1.0 / r0);
    GeomPoint en = Mul(b, 1.0 / r1);
    double outer = std::max(r0, r1);
    double inner = std::min(r0, r1);
    const GeomPoint toPointer = Sub(c, centre);
    const double g = Length(toPointer);
    if (g < GeomPointTolerance) {
        return 0;
    }
    const int p = e.m_Parameter;
    if (p == 1 || p == 2 || p == 3) {
        if (g >= outer) {
            return 0;
        }
        inner = g;
    }
    if (p == 7 || p == 8 || p == 9) {
        if (g <= inner) {
            return 0;
        }
        outer = g;
    }
    if (p == 3 || p == 6 || p == 9) {
        s = Mul(toPointer, 1.0 / g);
    }
    if (p == 1 || p == 4 || p == 7) {
        en = Mul(toPointer, 1.0 / g);
    }
    if (p == 5) {
        const double startAngle = GeomVectorAngle(s);
        double endAngle = GeomVectorAngle(en);
        if (endAngle < startAngle) {
            endAngle += GeomTwoPi;
        }
        const double half = (endAngle - startAngle) / 2.0;
        const double gamma = GeomVectorAngle(toPointer);
        s = Direction(gamma - half);
        en = Direction(gamma + half);
        const double w = (outer - inner) / 2.0;
        outer = g + w;
        inner = g - w;
    }
    return DrawSector(Add(centre, Mul(s, outer)), Add(centre, Mul(en, inner)), centre);
}

// The sector whose middle arc (halfway between its arcs) is edited: keypad 1 moves its start,
// 2 its middle, 3 its end point to the pointer; the band keeps its width about the new arc.
int CRubberBand::DrawSectorArcRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 3) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 3);
    const GeomPoint a = Sub(Fp(e, 1), centre);
    const GeomPoint b = Sub(Fp(e, 2), centre);
    const double r0 = Length(a);
    const double r1 = Length(b);
    if (r0 < GeomPointTolerance || r1 < GeomPointTolerance) {
        return 0;
    }
    const double outer = std::max(r0, r1);
    const double inner = std::min(r0, r1);
    // Fixed point 1 lies on the outer arc and fixed point 2 on the inner one as the grab
    // handling sets them; each is divided by its own radius so that a swapped pair still gives
    // unit directions.
    const GeomPoint startDir = Mul(a, 1.0 / r0);
    const GeomPoint endDir = Mul(b, 1.0 / r1);
    const double m = (outer + inner) / 2.0;
    const double startAngle = GeomVectorAngle(startDir);
    double endAngle = GeomVectorAngle(endDir);
    if (endAngle < startAngle) {
        endAngle += GeomTwoPi;
    }
    GeomPoint s = Add(centre, Mul(startDir, m));
    GeomPoint mid = Add(centre, Mul(Direction((startAngle + endAngle) / 2.0), m));
    GeomPoint en = Add(centre, Mul(endDir, m));
    switch (e.m_Parameter) {
    case 1:
        s = c;
        break;
    case 2:
        mid = c;
        break;
    case 3:
        en = c;
        break;
    default:
        break;
    }
    double cx = 0.0;
    double cy = 0.0;
    double rho = 0.0;
    double alpha = 0.0;
    double beta = 0.0;
    if (!GeomArc3P(s, mid, en, &cx, &cy, &rho, &alpha, &beta)) {
        return 0;
    }
    const GeomPoint arcCentre{cx, cy};
    const double w = (outer - inner) / 2.0;
    return DrawSector(Add(arcCentre, Mul(Direction(alpha), rho + w)),
                      Add(arcCentre, Mul(Direction(beta), rho - w)), arcCentre);
}

// The parallelogram of fixed points 1 to 3 and its copy moved along the line fixed point 3 -> 4
// to follow the pointer, with the edges joining them.
int CRubberBand::DrawPrismRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 4) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    const GeomPoint p2 = Fp(e, 2);
    const GeomPoint p3 = Fp(e, 3);
    const GeomPoint p4 = Fp(e, 4);
    const double dx = p4.x - p3.x;
    const double dy = p4.y - p3.y;
    GeomPoint t{};
    if (std::fabs(dx) <= std::fabs(dy)) {
        // The line has no direction when fixed points 3 and 4 coincide.
        if (std::fabs(dy) < GeomEpsilon) {
            return 0;
        }
        t = {p3.x + (c.y - p3.y) * dx / dy, c.y};
    } else {
        t = {c.x, p3.y + (c.x - p3.x) * dy / dx};
    }
    const GeomPoint d = Sub(t, p3);
    const std::vector<GeomPoint> face{p1, p2, p3, Sub(Add(p1, p3), p2), p1};
    std::vector<GeomPoint> moved;
    moved.reserve(face.size());
    for (const GeomPoint& p : face) {
        moved.push_back(Add(p, d));
    }
    int result = Polyline(face);
    result |= Polyline(moved);
    for (std::size_t k = 0; k < 4; ++k) {
        result |= Line(face[k], moved[k]);
    }
    return result;
}

// A box standing on the line through fixed point 1 along fixed point 1 -> 2, its top face through
// the pointer.
int CRubberBand::DrawBoxRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 2) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    GeomPoint u = Sub(Fp(e, 2), p1);
    const double length = Length(u);
    if (length > GeomEpsilon) {
        u = Mul(u, 1.0 / length);
    }
    const bool neg = u.y < 0.0;
    u.y = std::fabs(u.y);
    // A vertical base line has no height at the pointer's x.
    if (std::fabs(u.x) <= GeomEpsilon) {
        return 0;
    }
    const double ly = p1.y + (c.x - p1.x) * u.y / u.x;
    const double h = c.y - ly;
    const GeomPoint a{p1.x, p1.y + h};
    const double baseLength = GeomDistance2P(GeomPoint{c.x, ly}, p1);
    const double depth = std::max(baseLength, std::fabs(h));
    const bool big = std::fabs(h) > baseLength;
    const GeomPoint v = neg ? GeomPoint{u.x, -u.y} : GeomPoint{-u.x, u.y};
    const bool rightward = p1.x <= c.x;
    const std::vector<GeomPoint> top =
        rightward ? std::vector<GeomPoint>{c, a, Add(a, Mul(v, depth)), Add(c, Mul(v, depth)), c}
                  : std::vector<GeomPoint>{a, c, Add(c, Mul(v, depth)), Add(a, Mul(v, depth)), a};
    std::vector<GeomPoint> bottom;
    bottom.reserve(top.size());
    for (const GeomPoint& p : top) {
        bottom.push_back(Add(p, GeomPoint{0.0, -h}));
    }
    int result = Polyline(top);
    result |= Polyline(bottom);
    for (std::size_t k = 0; k < 4; ++k) {
        result |= Line(top[k], bottom[k]);
    }
    if (rightward && !(!big && neg)) {
        result |= Line(top[3], bottom[1]);
    } else if (!rightward && !(!big && !neg)) {
        result |= Line(top[2], bottom[0]);
    }
    return result;
}

// A parallelogram with a corner at fixed point 1, one side along fixed point 1 -> 2, the other
// parallel to fixed point 1 -> 3, and the opposite corner at the pointer, with its diagonal.
int CRubberBand::DrawParallelogramRubber(const RubberEntry& e, GeomPoint c) {
    if (e.PointCount() < 3) {
        return 0;
    }
    const GeomPoint p1 = Fp(e, 1);
    const GeomPoint p2 = Fp(e, 2);
    const GeomPoint side = Sub(Fp(e, 3), p1);
    GeomPoint real{};
    GeomPoint virtuals{};
    int realCount = 0;
    int virtualCount = 0;
    GeomIntersectLineLine(GeomSegmentData{p1.x, p1.y, p2.x, p2.y},
                          GeomSegmentData{c.x, c.y, c.x + side.x, c.y + side.y}, &realCount, 1,
                          &real, &virtualCount, 1, &virtuals);
    if (realCount < 1 && virtualCount < 1) {
        return 0;
    }
    const GeomPoint i = realCount > 0 ? real : virtuals;
    const GeomPoint d = Add(p1, Sub(c, i));
    int result = Line(i, p1);
    result |= Line(d, p1);
    result |= Line(i, c);
    result |= Line(d, c);
    result |= Line(c, p1);
    return result;
}

// A regular polygon about fixed point 1 with as many sides as the entry has points: type 46
// with the pointer at the middle of an edge, type 47 with the pointer at a vertex.
int CRubberBand::DrawRegularPolygonRubber(const RubberEntry& e, GeomPoint c) {
    const int k = e.PointCount();
    // Fewer than three sides make no polygon (two would put the first vertex at infinity).
    if (k < 3) {
        return 0;
    }
    const GeomPoint centre = Fp(e, 1);
    GeomPoint q = c;
    if (e.m_Type == 46) {
        const GeomPoint r = Sub(c, centre);
        if (Length(r) < GeomPointTolerance) {
            return 0;
        }
        // The pointer is the middle of an edge: the first vertex lies half an edge further on,
        // across the pointer's radius.
        const double length = Length(r);
        const double t = length * std::tan(GeomPi / k);
        q = Add(c, Mul(GeomPoint{r.y, -r.x}, t / length));
    }
    const double step = GeomTwoPi / k;
    int result = 0;
    GeomPoint vertex = q;
    for (int i = 1; i < k; ++i) {
        GeomPoint next{};
        GeomRotatePoint(vertex, centre, step, &next.x, &next.y);
        result |= Line(vertex, next);
        vertex = next;
    }
    result |= Line(vertex, q);
    return result;
}
