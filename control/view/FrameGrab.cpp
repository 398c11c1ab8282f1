// Frame grab sets: box frames around elements or an area (stretch and rotate handles) and
// annular sectors, their creation, outlines, the feedback of a picked frame handle, and how a
// move of a frame handle transforms the frame and its elements or rebuilds the sector.
#include "view/FrameGrab.h"

#include "geometry/GeomTolerance.h"
#include "view/CGrabPoints.h"

#include "view/CElementDrag.h"

#include "model/CDrawDatabase.h"
#include "model/CDrawElement.h"
#include "model/FiniteExtent.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawPrimitives.h"

#include "geometry/ElementTransform.h"

#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A sector that would close into a full ring has its end turned back by 0.1 degree.
constexpr double RingGap = 0.0017453292519943296;
// Sector outlines: one chord per 6 degrees of sweep.
constexpr double ChordsPerRadian = 9.549296585513721;

// The point at distance `radius` from `c` in the unit direction `u`.
GeomPoint Along(GeomPoint c, double radius, GeomPoint u) {
    // The direction must have length 1, otherwise the point lands at a different distance than
    // `radius`.
    return GeomPoint{radius * u.x + c.x, radius * u.y + c.y};
}

GeomPoint Direction(double angle) {
    return GeomPoint{std::cos(angle), std::sin(angle)};
}

// Foot of p on the line a-b; clears `ok` when the line is degenerate.
GeomPoint Foot(GeomPoint a, GeomPoint b, GeomPoint p, bool& ok) {
    GeomPoint foot = p;
    if (GeomPerpendicularFoot(a, b, p, &foot) == -1) {
        ok = false;
    }
    return foot;
}

bool ToDevice(GeomPoint p, gdi::Point& out) {
    return WorldToDevice(p.x, p.y, &out.x, &out.y) != 0;
}

// Draws the polyline through the world points; nothing when a point leaves the device range.
void DrawWorldPolyline(gdi::DeviceContext& dc, const std::vector<GeomPoint>& points) {
    std::vector<gdi::Point> device(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Points are all converted before the single Polyline call, so an outline is drawn whole
        // or not at all.
        if (!ToDevice(points[i], device[i])) {
            return;
        }
    }
    dc.Polyline(device);
}

// The polyline of the arc about c of radius `radius` from angle `start` over `sweep`.
std::vector<GeomPoint> ArcChords(GeomPoint c, double radius, double start, double sweep,
                                 double end) {
    // The chord count is truncated but never below one: a sweep of 95 degrees gives 15 chords, one
    // of 3 degrees a single chord.
    const int n = std::max(1, static_cast<int>(sweep * ChordsPerRadian));
    std::vector<GeomPoint> points;
    points.reserve(static_cast<std::size_t>(n) + 1);
    points.push_back(GeomPolar(c, start, radius));
    for (int k = 1; k < n; ++k) {
        points.push_back(GeomPolar(c, start + sweep * k / n, radius));
    }
    // The last point is taken from `end` itself rather than from start + sweep, so it coincides
    // with the side line that DrawFrameOutline draws at the same angle.
    points.push_back(GeomPolar(c, end, radius));
    return points;
}

bool IsOneOf(std::uint8_t code, std::initializer_list<std::uint8_t> codes) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// ---- Handle layouts and outlines ----

void AddBoxFrameHandles(GrabSet& set, GeomPoint tl, GeomPoint bl, GeomPoint br, GeomPoint tr) {
    const bool rotate = set.m_Kind == GrabSet::RotateFrame;
    // The corners are expected as a rectangle or parallelogram, for which the midpoint of one
    // diagonal is the centre.
    const GeomPoint centre = GeomMidpoint(tl, br);
    if (rotate) {
        set.AddHandle(GrabCode::RotationCentre, GrabCursorCentre, centre.x, centre.y);
        set.AddHandle(GrabCode::RotateTopLeft, GrabCursorRotate, tl.x, tl.y);
        set.AddHandle(GrabCode::RotateTopRight, GrabCursorRotate, tr.x, tr.y);
        set.AddHandle(GrabCode::RotateBottomRight, GrabCursorRotate, br.x, br.y);
        set.AddHandle(GrabCode::RotateBottomLeft, GrabCursorRotate, bl.x, bl.y);
    } else {
        set.AddHandle(GrabCode::Move, GrabCursorMove, centre.x, centre.y);
        set.AddHandle(GrabCode::TopLeft, GrabCursorDiagonal2, tl.x, tl.y);
        set.AddHandle(GrabCode::TopRight, GrabCursorDiagonal1, tr.x, tr.y);
        set.AddHandle(GrabCode::BottomRight, GrabCursorDiagonal2, br.x, br.y);
        set.AddHandle(GrabCode::BottomLeft, GrabCursorDiagonal1, bl.x, bl.y);
    }
    // The edge handles have the same codes in both kinds of frame, so a rotate frame can still be
    // stretched by its edges, and SetGrabRotateMode has to swap just the centre and the corners.
    const GeomPoint top = GeomMidpoint(tl, tr);
    const GeomPoint bottom = GeomMidpoint(bl, br);
    const GeomPoint left = GeomMidpoint(tl, bl);
    const GeomPoint right = GeomMidpoint(br, tr);
    set.AddHandle(GrabCode::TopMiddle, GrabCursorVertical, top.x, top.y);
    set.AddHandle(GrabCode::BottomMiddle, GrabCursorVertical, bottom.x, bottom.y);
    set.AddHandle(GrabCode::LeftMiddle, GrabCursorHorizontal, left.x, left.y);
    set.AddHandle(GrabCode::RightMiddle, GrabCursorHorizontal, right.x, right.y);
}

void AddSectorHandles(GrabSet& set, GeomPoint c, double outer, double inner, GeomPoint start,
                      GeomPoint middle, GeomPoint end) {
    // The band is treated like a bent box: top is the outer arc, bottom the inner arc, left the
    // end side and right the start side. The directions must be unit vectors. Handles between the
    // arcs sit at the mean radius, so radii 10 and 6 put them at 8.
    const double m = (outer + inner) / 2;
    // The centre is stored in the set because no handle marks it, and the outline and later edits
    // measure radii and angles from it.
    set.m_CentreX = c.x;
    set.m_CentreY = c.y;
    const auto add = [&set](std::uint8_t code, std::uint8_t cursor, GeomPoint p) {
        set.AddHandle(code, cursor, p.x, p.y);
    };
    const bool middleArc = set.m_Kind == GrabSet::SectorMiddleArc;
    add(GrabCode::Move, GrabCursorMove, Along(c, m, middle));
    add(GrabCode::TopLeft, GrabCursorDiagonal2, Along(c, outer, end));
    add(GrabCode::TopRight, GrabCursorDiagonal1, Along(c, outer, start));
    add(GrabCode::BottomRight, GrabCursorDiagonal2, Along(c, inner, start));
    add(GrabCode::BottomLeft, GrabCursorDiagonal1, Along(c, inner, end));
    add(GrabCode::TopMiddle, GrabCursorVertical, Along(c, outer, middle));
    add(GrabCode::BottomMiddle, GrabCursorVertical, Along(c, inner, middle));
    // The two side handles stand in the same places for both kinds of sector, but carry other
    // codes for a middle arc: there they move an end of the arc instead of turning a side.
    if (middleArc) {
        add(GrabCode::ArcEnd, GrabCursorVertical, Along(c, m, end));
        add(GrabCode::ArcStart, GrabCursorVertical, Along(c, m, start));
    } else {
        add(GrabCode::LeftMiddle, GrabCursorHorizontal, Along(c, m, end));
        add(GrabCode::RightMiddle, GrabCursorHorizontal, Along(c, m, start));
    }
}

void DrawFrameOutline(const GrabSet& set, gdi::DeviceContext& dc) {
    if (set.m_Kind == GrabSet::BoxFrame || set.m_Kind == GrabSet::RotateFrame) {
        // Each corner is looked up under its stretch code and its rotate code, so one path serves
        // both frame kinds.
        const int tl = set.FindLastHandle(GrabCode::TopLeft, GrabCode::RotateTopLeft);
        const int bl = set.FindLastHandle(GrabCode::BottomLeft, GrabCode::RotateBottomLeft);
        const int br = set.FindLastHandle(GrabCode::BottomRight, GrabCode::RotateBottomRight);
        const int tr = set.FindLastHandle(GrabCode::TopRight, GrabCode::RotateTopRight);
        if (tl < 0 || bl < 0 || br < 0 || tr < 0) {
            return;
        }
        // The first corner is repeated to close the outline.
        DrawWorldPolyline(dc, {set.HandlePoint(tl), set.HandlePoint(bl), set.HandlePoint(br),
                               set.HandlePoint(tr), set.HandlePoint(tl)});
        return;
    }
    if (!set.IsSector()) {
        return;
    }
    // Two handles are enough to recover the sector: the outer end corner gives the outer radius
    // and the end angle, the inner start corner gives the inner radius and the start angle.
    const int outerHandle = set.FindLastHandle(GrabCode::TopLeft, GrabCode::TopLeft);
    const int innerHandle = set.FindLastHandle(GrabCode::BottomRight, GrabCode::BottomRight);
    if (outerHandle < 0 || innerHandle < 0) {
        return;
    }
    const GeomPoint c{set.m_CentreX, set.m_CentreY};
    const GeomPoint toOuter = GeomSub(set.HandlePoint(outerHandle), c);
    const GeomPoint toInner = GeomSub(set.HandlePoint(innerHandle), c);
    const double outer = GeomLength(toOuter);
    const double inner = GeomLength(toInner);
    const double end = GeomVectorAngle(toOuter);
    const double start = GeomVectorAngle(toInner);
    double sweep = end - start;
    // The sweep runs counter-clockwise from start to end, so a difference that is not positive
    // gains a full turn: from 350 to 20 degrees is -330 + 360 = 30.
    if (sweep < GeomEpsilon) {
        sweep += GeomTwoPi;
    }
    DrawWorldPolyline(dc, ArcChords(c, outer, start, sweep, end));
    DrawWorldPolyline(dc, ArcChords(c, inner, start, sweep, end));
    DrawWorldPolyline(dc, {GeomPolar(c, start, inner), GeomPolar(c, start, outer)});
    DrawWorldPolyline(dc, {GeomPolar(c, end, inner), GeomPolar(c, end, outer)});
}

// ---- Creation ----

std::int16_t CGrabPoints::MakeElementFrame(int flag, const std::vector<std::int32_t>& numbers) {
    auto set = std::make_unique<GrabSet>();
    set->m_Kind = flag == 2 ? GrabSet::RotateFrame : GrabSet::BoxFrame;
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    for (const std::int32_t number : numbers) {
        const CDrawElement* element = m_Database->GetElement(ElementNumber{number});
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        // An element that is gone or has no extent is left out of the box and also of the element
        // list, so a later frame move does not touch it.
        if (element == nullptr || element->GetExtent(0, nullptr, x1, y1, x2, y2) == 0) {
            continue;
        }
        // The first usable element sets the box. Starting from the zeros above would wrongly pull
        // the origin into the frame.
        if (set->m_ElementNumbers.empty()) {
            xmin = x1, ymin = y1, xmax = x2, ymax = y2;
        } else {
            xmin = std::min(xmin, x1), ymin = std::min(ymin, y1);
            xmax = std::max(xmax, x2), ymax = std::max(ymax, y2);
        }
        set->m_ElementNumbers.push_back(number);
    }
    // Elements none of which has an extent have no frame: no set.
    if (set->m_ElementNumbers.empty()) {
        return -1;
    }
    // World y grows upwards, so ymax is the top edge.
    AddBoxFrameHandles(*set, GeomPoint{xmin, ymax}, GeomPoint{xmin, ymin}, GeomPoint{xmax, ymin},
                       GeomPoint{xmax, ymax});
    return AppendSet(std::move(set));
}

std::int16_t CGrabPoints::SetGrabPointArea(int flag, const std::array<double, 3>& x,
                                           const std::array<double, 3>& y) {
    // The sign of the flag is dropped here; just its size selects the kind.
    const int kind = std::abs(flag);
    if (kind < GrabSet::BoxFrame || kind > GrabSet::SectorMiddleArc) {
        return -1;
    }
    const GeomPoint p0{x[0], y[0]};
    const GeomPoint p1{x[1], y[1]};
    const GeomPoint p2{x[2], y[2]};
    auto set = std::make_unique<GrabSet>();
    set->m_Kind = kind;
    if (kind == GrabSet::BoxFrame || kind == GrabSet::RotateFrame) {
        const double d01 = GeomDistance2P(p0, p1);
        const double d12 = GeomDistance2P(p1, p2);
        // No two of the three points may coincide: the first two distances are divisors below, and
        // the frame needs three distinct points.
        if (d01 < GeomPointTolerance || d12 < GeomPointTolerance ||
            GeomDistance2P(p0, p2) < GeomPointTolerance) {
            return 0;
        }
        const GeomPoint d{(p0.x - p1.x) / d01, (p0.y - p1.y) / d01};
        const GeomPoint f{(p2.x - p1.x) / d12, (p2.y - p1.y) / d12};
        // The cross product tells which way the points turn at p1. Swapping the outer two when
        // they turn clockwise makes the corners run the same way round however the user gave them.
        const bool counterClockwise = d.x * f.y - d.y * f.x >= 0.0;
        const GeomPoint a = counterClockwise ? p0 : p2;
        const GeomPoint b = counterClockwise ? p2 : p0;
        // The angle at p1 need not be square. The side towards b is squared by using the foot of b
        // on the line p1-a as the bottom left corner. For p1 (0, 0), a (4, 0) and b (1, 3) the
        // foot is (1, 0) and the fourth corner (4, 3), so the frame spans 1 to 4 across.
        GeomPoint q = b;
        GeomPerpendicularFoot(p1, a, b, &q);
        const GeomPoint corner{a.x + b.x - q.x, a.y + b.y - q.y};
        AddBoxFrameHandles(*set, b, q, a, corner);
    } else {
        const GeomPoint c = p2;
        const double r0 = GeomDistance2P(p0, c);
        const double r1 = GeomDistance2P(p1, c);
        // A point at the centre gives no direction, and equal radii would leave a band without
        // width.
        if (r0 < GeomPointTolerance || r1 < GeomPointTolerance ||
            std::fabs(r0 - r1) < GeomPointTolerance) {
            return -1;
        }
        const GeomPoint start{(p0.x - c.x) / r0, (p0.y - c.y) / r0};
        GeomPoint end{(p1.x - c.x) / r1, (p1.y - c.y) / r1};
        const double startAngle = GeomVectorAngle(start);
        const auto sweepTo = [startAngle](GeomPoint e) {
            // Two equal directions give a difference of 0, which becomes a full turn here and is
            // then shortened below.
            double sweep = GeomVectorAngle(e) - startAngle;
            if (sweep < GeomEpsilon) {
                sweep += GeomTwoPi;
            }
            return sweep;
        };
        double sweep = sweepTo(end);
        if (std::fabs(sweep - GeomTwoPi) < GeomPointTolerance) {
            // Never a full ring: the end comes back by a tenth of a degree.
            end = Direction(GeomVectorAngle(end) - RingGap);
            sweep = sweepTo(end);
        }
        // The middle direction is found by halving the sweep, not by averaging the two vectors,
        // which would point the wrong way for a sweep of more than half a turn.
        const GeomPoint middle = Direction(startAngle + sweep / 2);
        // The radii are sorted, so either point may lie on the outer arc: p0 always gives the
        // start side and p1 the end side.
        AddSectorHandles(*set, c, std::max(r0, r1), std::min(r0, r1), start, middle, end);
    }
    const std::int16_t number = AppendSet(std::move(set));
    DrawGrabPoints(1);
    return number;
}

bool CGrabPoints::SetGrabRotateMode(std::int16_t number, bool rotate) {
    struct Swap {
        std::uint8_t stretch;
        std::uint8_t stretchCursor;
        std::uint8_t turn;
        std::uint8_t turnCursor;
    };
    // Each row pairs a stretch handle and its cursor with the rotate handle that takes its place,
    // and it is read in either direction. The two corner cursors differ by diagonal, so they
    // cannot be derived from the rotate cursor and are listed.
    static constexpr Swap Swaps[] = {
        {GrabCode::Move, GrabCursorMove, GrabCode::RotationCentre, GrabCursorCentre},
        {GrabCode::TopLeft, GrabCursorDiagonal2, GrabCode::RotateTopLeft, GrabCursorRotate},
        {GrabCode::BottomLeft, GrabCursorDiagonal1, GrabCode::RotateBottomLeft, GrabCursorRotate},
        {GrabCode::BottomRight, GrabCursorDiagonal2, GrabCode::RotateBottomRight, GrabCursorRotate},
        {GrabCode::TopRight, GrabCursorDiagonal1, GrabCode::RotateTopRight, GrabCursorRotate},
    };
    DrawGrabPoints(0);
    bool switched = false;
    for (auto& set : m_Sets) {
        // Number 0 addresses every set.
        if (number != 0 && set->m_Number != number) {
            continue;
        }
        const bool toRotate = rotate && set->m_Kind == GrabSet::BoxFrame;
        const bool toStretch = !rotate && set->m_Kind == GrabSet::RotateFrame;
        // A sector, or a frame already in the wanted mode, is passed over and does not count as
        // switched.
        if (!toRotate && !toStretch) {
            continue;
        }
        // The kind and the handle codes must change together, since other code tests one or the
        // other. Handle positions stay as they are, so no frame is laid out anew.
        set->m_Kind = toRotate ? GrabSet::RotateFrame : GrabSet::BoxFrame;
        for (std::size_t i = 0; i < set->m_HandleKinds.size(); ++i) {
            for (const Swap& s : Swaps) {
                if (toRotate && set->m_HandleKinds[i] == s.stretch) {
                    set->m_HandleKinds[i] = s.turn;
                    set->m_CursorCodes[i] = s.turnCursor;
                    break;
                }
                if (toStretch && set->m_HandleKinds[i] == s.turn) {
                    set->m_HandleKinds[i] = s.stretch;
                    set->m_CursorCodes[i] = s.stretchCursor;
                    break;
                }
            }
        }
        switched = true;
    }
    DrawGrabPoints(1);
    return switched;
}

void CGrabPoints::GetHandleBox(int setIndex, std::array<GeomPoint, 8>& box) const {
    // An index without a set leaves the caller's box untouched.
    if (const GrabSet* set = GetSet(setIndex)) {
        ::GetHandleBox(*set, box);
    }
}

int CGrabPoints::MoveFrameGrabPoint(const GrabSet& set, int handleIndex, double x, double y,
                                    std::array<GeomPoint, 4>& oldCorners,
                                    std::array<GeomPoint, 4>& newCorners) {
    // The leading :: picks the free function; without it the member would call itself.
    return ::MoveFrameGrabPoint(set, handleIndex, x, y, oldCorners, newCorners);
}

// ---- Picking a frame handle ----

void CGrabPoints::SelectFrameHandle(const GrabSet& set, int handleIndex) {
    const std::uint8_t code = set.m_HandleKinds[static_cast<std::size_t>(handleIndex)];
    const GeomPoint picked = set.HandlePoint(handleIndex);
    std::array<GeomPoint, 8> box{};
    ::GetHandleBox(set, box);
    const GeomPoint tl = box[HandleBox::TopLeft];
    const GeomPoint bl = box[HandleBox::BottomLeft];
    const GeomPoint br = box[HandleBox::BottomRight];
    const GeomPoint tr = box[HandleBox::TopRight];
    if (!set.IsSector() && code == GrabCode::RotationCentre) {
        // Dragging the rotation centre moves a marker, so it needs no rubber band entry and works
        // without a band.
        m_DragMode = DragMarker;
        return;
    }
    if (m_Rubber == nullptr) {
        return;
    }
    CRubberBand& band = *m_Rubber;
    const auto fix = [&band](std::int16_t n, GeomPoint p) { band.SetFixedPoint(n, p.x, p.y); };
    std::int32_t type = 0;
    if (!set.IsSector()) {
        if (IsOneOf(code, {GrabCode::RotateTopLeft, GrabCode::RotateBottomLeft,
                           GrabCode::RotateBottomRight, GrabCode::RotateTopRight})) {
            // Points 1 to 4 are the frame corners, 5 the centre of the turn and 6 the handle that
            // was picked, which gives the angle the turn starts from.
            const int centre =
                set.FindLastHandle(GrabCode::RotationCentre, GrabCode::RotationCentre);
            fix(1, tl);
            fix(2, bl);
            fix(3, br);
            fix(4, tr);
            fix(5, centre >= 0 ? set.HandlePoint(centre) : GeomPoint{0.0, 0.0});
            fix(6, picked);
            type = RubberFrameRotate;
        } else if (code == GrabCode::Move) {
            // The picked point comes first as the reference for the offset; points 2 to 6 are the
            // closed outline, with the top left corner repeated.
            fix(1, picked);
            fix(2, tl);
            fix(3, bl);
            fix(4, br);
            fix(5, tr);
            fix(6, tl);
            type = RubberFrameMove;
        } else if (IsOneOf(code, {GrabCode::TopLeft, GrabCode::BottomLeft, GrabCode::BottomRight,
                                  GrabCode::TopRight})) {
            // The opposite corner, then the corner sharing a horizontal edge with it.
            const GeomPoint opposite[4][2] = {{br, bl}, {tr, tl}, {tl, tr}, {bl, br}};
            // Corner and edge codes alternate around the frame, so halving the offset from the
            // first corner gives the row: bottom left is at offset 2 and uses row 1, top right and
            // top left.
            const auto& pair = opposite[(code - GrabCode::TopLeft) / 2];
            fix(1, pair[0]);
            fix(2, pair[1]);
            type = RubberCornerStretch;
        } else if (IsOneOf(code, {GrabCode::LeftMiddle, GrabCode::BottomMiddle,
                                  GrabCode::RightMiddle, GrabCode::TopMiddle})) {
            // The ends of the opposite edge.
            const GeomPoint opposite[4][2] = {{br, tr}, {tl, tr}, {tl, bl}, {bl, br}};
            // The same halving, counted from the left middle: the right middle is at offset 4 and
            // uses row 2, the left edge.
            const auto& pair = opposite[(code - GrabCode::LeftMiddle) / 2];
            fix(1, pair[0]);
            fix(2, pair[1]);
            type = RubberEdgeStretch;
        }
    } else {
        const int outerStart = set.FindLastHandle(GrabCode::TopRight, GrabCode::TopRight);
        const int innerEnd = set.FindLastHandle(GrabCode::BottomLeft, GrabCode::BottomLeft);
        // The outer start, the inner end and the centre describe the whole sector, as two opposite
        // corners describe a box.
        fix(1, outerStart >= 0 ? set.HandlePoint(outerStart) : GeomPoint{0.0, 0.0});
        fix(2, innerEnd >= 0 ? set.HandlePoint(innerEnd) : GeomPoint{0.0, 0.0});
        fix(3, GeomPoint{set.m_CentreX, set.m_CentreY});
        // Each stretch handle's place on a numeric keypad: rows 1-3 the inner arc, 7-9 the
        // outer arc, columns 1/4/7 the end side, 3/6/9 the start side.
        static constexpr std::int16_t Keypad[8] = {7, 4, 1, 2, 3, 6, 9, 8};
        if (code == GrabCode::Move) {
            fix(4, picked);
            type = RubberSectorMove;
        } else if (code >= GrabCode::TopLeft && code <= GrabCode::TopMiddle) {
            // A negative number stores a parameter instead of a point, so the coordinates do not
            // matter. The inner start corner, at offset 4, is stored as parameter 3.
            band.SetFixedPoint(static_cast<std::int16_t>(-Keypad[code - GrabCode::TopLeft]), 0.0,
                               0.0);
            type = RubberSectorStretch;
        } else if (code == GrabCode::ArcStart || code == GrabCode::ArcEnd) {
            band.SetFixedPoint(code == GrabCode::ArcStart ? -1 : -3, 0.0, 0.0);
            type = RubberSectorArc;
        }
    }
    // A code that matched no case pushes nothing and leaves the drag mode alone. The push comes
    // last, because SetRubber takes the points and the parameter fixed so far as its entry.
    if (type != 0) {
        band.SetRubber(type, Owner);
        m_DragMode = DragRubber;
    }
}

// ---- Applying a frame move ----

bool CGrabPoints::FixBoxFrame(std::size_t setIndex, int handleIndex, std::int32_t devX,
                              std::int32_t devY, double x, double y) {
    GrabSet& set = *m_Sets[setIndex];
    const std::uint8_t code = set.m_HandleKinds[static_cast<std::size_t>(handleIndex)];
    GeomPoint p{x, y};
    // Moving the rotation centre changes this one handle; the elements and the other handles stay.
    // A grab point found near the cursor takes precedence over the cursor position.
    if (code == GrabCode::RotationCentre) {
        DrawGrabPoints(0);
        std::int32_t sx = devX;
        std::int32_t sy = devY;
        double wx = 0.0;
        double wy = 0.0;
        if (SnapToGrabPoint(sx, sy, wx, wy)) {
            p = GeomPoint{wx, wy};
        }
        set.m_X[static_cast<std::size_t>(handleIndex)] = p.x;
        set.m_Y[static_cast<std::size_t>(handleIndex)] = p.y;
        DrawGrabPoints(1);
        return true;
    }
    const GeomPoint handle = set.HandlePoint(handleIndex);
    ElementTransform t;
    double angle = 0.0;
    if (code == GrabCode::Move) {
        // A pure shift: the picked handle is taken to p with no turn and a scale of 1.
        GeomMakeTransform(handle, 0.0, 1.0, 1.0, 0, p, &t);
    } else if (code >= GrabCode::RotateTopLeft && code <= GrabCode::RotateTopRight) {
        const int centreHandle =
            set.FindLastHandle(GrabCode::RotationCentre, GrabCode::RotationCentre);
        // Without a centre handle there is no point to turn about, so the move is refused.
        if (centreHandle < 0) {
            DrawGrabPoints(1);
            return false;
        }
        const GeomPoint centre = set.HandlePoint(centreHandle);
        // The turn is the angle between the directions from the centre to the handle and to the
        // cursor, so the cursor's distance from the centre has no effect.
        angle = GeomAngle2Vectors(GeomSub(handle, centre), GeomSub(p, centre));
        GeomMakeTransform(centre, angle, 1.0, 1.0, 0, centre, &t);
    } else if (code >= GrabCode::TopLeft && code <= GrabCode::TopMiddle) {
        std::array<GeomPoint, 8> box{};
        ::GetHandleBox(set, box);
        const GeomPoint tl = box[HandleBox::TopLeft];
        const GeomPoint bl = box[HandleBox::BottomLeft];
        const GeomPoint br = box[HandleBox::BottomRight];
        const GeomPoint tr = box[HandleBox::TopRight];
        // c0, c1 and c2 become the top left, bottom left and bottom right corners of the stretched
        // frame. They are used for its new width and height; the corners a case leaves alone keep
        // their old values. The anchor is the corner or edge middle opposite the handle, which
        // must not move.
        GeomPoint c0 = tl;
        GeomPoint c1 = bl;
        GeomPoint c2 = br;
        GeomPoint anchor{};
        bool ok = true;
        switch (code) {
        case GrabCode::TopLeft:
            c0 = p;
            c1 = Foot(bl, br, p, ok);
            // This foot is computed just for its effect on `ok`: it refuses the stretch when the
            // right edge has no length.
            Foot(br, tr, p, ok);
            anchor = br;
            break;
        case GrabCode::LeftMiddle: {
            // The offset is measured square to the opposite edge, so sliding the cursor along the
            // edge has no effect on the stretch.
            const GeomPoint d = GeomSub(p, Foot(br, tr, p, ok));
            c0 = GeomAdd(tr, d);
            c1 = GeomAdd(br, d);
            anchor = box[HandleBox::RightMiddle];
            break;
        }
        case GrabCode::BottomLeft:
            c0 = Foot(tl, tr, p, ok);
            c2 = Foot(br, tr, p, ok);
            c1 = p;
            anchor = tr;
            break;
        case GrabCode::BottomMiddle: {
            // Taking d from the top edge and adding it to both top corners gives the new bottom
            // edge, while c0 keeps the old top left.
            const GeomPoint d = GeomSub(p, Foot(tl, tr, p, ok));
            c1 = GeomAdd(tl, d);
            c2 = GeomAdd(tr, d);
            anchor = box[HandleBox::TopMiddle];
            break;
        }
        case GrabCode::BottomRight:
            c1 = Foot(tl, bl, p, ok);
            Foot(tr, tl, p, ok);
            c2 = p;
            anchor = tl;
            break;
        case GrabCode::RightMiddle: {
            const GeomPoint d = GeomSub(p, Foot(tl, bl, p, ok));
            c2 = GeomAdd(bl, d);
            anchor = box[HandleBox::LeftMiddle];
            break;
        }
        case GrabCode::TopRight:
            c0 = Foot(tl, bl, p, ok);
            c2 = Foot(bl, br, p, ok);
            anchor = bl;
            break;
        default: {
            const GeomPoint d = GeomSub(p, Foot(bl, br, p, ok));
            c0 = GeomAdd(bl, d);
            anchor = box[HandleBox::BottomMiddle];
            break;
        }
        }
        // These two calls test the new frame: they clear `ok` when c0-c1 or c1-c2 has no length,
        // as when a handle is dropped on the opposite edge. A scale of 0 would flatten the
        // elements beyond recovery.
        Foot(c0, c1, c2, ok);
        Foot(c1, c2, c0, ok);
        // A frame without width or height cannot be stretched along that side: the scale
        // would divide by its zero length.
        const GeomPoint bottomEdge = GeomSub(br, bl);
        const GeomPoint leftEdge = GeomSub(tl, bl);
        if (GeomDot(bottomEdge, bottomEdge) <= GeomEpsilon ||
            GeomDot(leftEdge, leftEdge) <= GeomEpsilon) {
            ok = false;
        }
        if (!ok) {
            DrawGrabPoints(1);
            return false;
        }
        angle = GeomVectorAngle(bottomEdge);
        // The scales are ratios of new to old edge length. A frame from (0, 0) to (4, 2) with its
        // top right corner dragged to (6, 3) gives 6 / 4 and 3 / 2, both 1.5. Being ratios of
        // distances, they carry no sign, so a stretch does not mirror.
        const double sx = GeomDistance2P(c1, c2) / GeomDistance2P(bl, br);
        const double sy = GeomDistance2P(c0, c1) / GeomDistance2P(tl, bl);
        ElementTransform unturn;
        ElementTransform scale;
        ElementTransform turn;
        // Scaling works along the axes, so a tilted frame is first turned level about the anchor,
        // then scaled, then turned back. Since each step is made about the anchor, that point
        // stays in place.
        GeomMakeTransform(anchor, -angle, 1.0, 1.0, 0, anchor, &unturn);
        GeomMakeTransform(anchor, 0.0, sx, sy, 0, anchor, &scale);
        GeomMakeTransform(anchor, angle, 1.0, 1.0, 0, anchor, &turn);
        ElementTransform partial;
        GeomComposeTransform(unturn, scale, &partial);
        GeomComposeTransform(partial, turn, &t);
    } else {
        DrawGrabPoints(1);
        return false;
    }

    // A frame move that would take an element past finite numbers is refused whole.
    for (const std::int32_t number : set.m_ElementNumbers) {
        const CDrawElement* element =
            m_Database != nullptr ? m_Database->GetElement(ElementNumber{number}) : nullptr;
        // This check runs over the whole set before the first element is replaced, so a refusal
        // leaves neither the drawing nor the frame half moved.
        if (element != nullptr && !HasFiniteExtent(*element, &t)) {
            DrawGrabPoints(1);
            return false;
        }
    }
    // Replace every element of the set by its transformed copy; the database's deletions must
    // not edit the set meanwhile.
    m_Busy = 1;
    std::vector<std::int32_t> replaced;
    bool changed = false;
    for (const std::int32_t number : set.m_ElementNumbers) {
        const CDrawElement* element =
            m_Database != nullptr ? m_Database->GetElement(ElementNumber{number}) : nullptr;
        // An element no longer in the database is dropped from the set's list, as its number is
        // not carried into `replaced`.
        if (element == nullptr) {
            continue;
        }
        std::unique_ptr<CDrawElement> copy = element->Clone(t, angle);
        if (!copy) {
            continue;
        }
        // An element the move leaves as it was (a stretch along a side it has no length in)
        // stays itself: no edit.
        if (WritesSameRecord(*copy, *element)) {
            // The unchanged element keeps its number and must stay in the list, or the next move
            // of the frame would leave it behind.
            replaced.push_back(number);
            continue;
        }
        // The selection state is read before the deletion, while the old number still refers to an
        // element.
        const bool wasSelected = m_Database->IsSelectedIndex(ToIndex(ElementNumber{number}));
        // Reached only when an element is really about to change, so a move without effect does
        // not begin a step.
        BeginStepBeforeChange();
        const std::int32_t deleted[1] = {number};
        m_Database->Delete(deleted);
        // The raw pointer is kept because ownership moves to the database on the next line, and
        // the new number is read from the element after it has been added.
        CDrawElement* added = copy.get();
        m_Database->AddElement(std::move(copy));
        if (wasSelected) {
            m_Database->AddSelect(ElementNumber{added->GetElementNumber()});
        }
        replaced.push_back(added->GetElementNumber());
        changed = true;
    }
    m_Busy = 0;
    // A set with no elements, such as a frame drawn around an area, passes this test and still has
    // its handles moved below.
    if (!changed && !set.m_ElementNumbers.empty()) {
        DrawGrabPoints(1); // none of its elements moved: the frame stays where it was
        return false;
    }
    // The replacements have new numbers, so the list is exchanged once the loop over the old one
    // is finished.
    set.m_ElementNumbers = std::move(replaced);
    for (int i = 0; i < set.GetHandleCount(); ++i) {
        GeomPoint moved{};
        // Handles go through the same transform as the elements, so the frame keeps fitting them
        // without a new extent. In a turn the centre handle maps onto itself.
        GeomTransformPoint(set.HandlePoint(i), t, &moved);
        set.m_X[static_cast<std::size_t>(i)] = moved.x;
        set.m_Y[static_cast<std::size_t>(i)] = moved.y;
    }
    DrawGrabPoints(1);
    return changed;
}

void CGrabPoints::RebuildSector(std::size_t setIndex, int flag, GeomPoint p0, GeomPoint p1,
                                GeomPoint c) {
    // The number must be read before the set is removed. The points arrive by value for the same
    // reason: the callers compute them from the set that is destroyed here, and must not use their
    // reference to it afterwards.
    const std::int16_t oldNumber = m_Sets[setIndex]->m_Number;
    RemoveSetAt(setIndex);
    const std::int16_t made = SetGrabPointArea(flag, {p0.x, p1.x, c.x}, {p0.y, p1.y, c.y});
    if (made > 0) {
        // The new set is appended, so it need not be at `setIndex` and is looked up by its
        // temporary number. It then takes over the old number, so that whoever holds that number
        // still finds the sector.
        m_Sets[static_cast<std::size_t>(FindGrabSet(made))]->m_Number = oldNumber;
    } else {
        // SetGrabPointArea draws the handles after making a set but not when it refuses the
        // points, so the redraw is done here.
        DrawGrabPoints(1);
    }
}

bool CGrabPoints::FixSector(std::size_t setIndex, int handleIndex, double x, double y) {
    const GrabSet& set = *m_Sets[setIndex];
    const std::uint8_t code = set.m_HandleKinds[static_cast<std::size_t>(handleIndex)];
    const int outerEnd = set.FindLastHandle(GrabCode::TopLeft, GrabCode::TopLeft);
    const int innerStart = set.FindLastHandle(GrabCode::BottomRight, GrabCode::BottomRight);
    GeomPoint c{set.m_CentreX, set.m_CentreY};
    const GeomPoint p{x, y};
    if (outerEnd < 0 || innerStart < 0) {
        DrawGrabPoints(1);
        return false;
    }
    const GeomPoint toOuter = GeomSub(set.HandlePoint(outerEnd), c);
    const GeomPoint toInner = GeomSub(set.HandlePoint(innerStart), c);
    double outer = GeomLength(toOuter);
    double inner = GeomLength(toInner);
    const GeomPoint toPoint = GeomSub(p, c);
    const double g = GeomLength(toPoint);
    // A radius or direction the point cannot give (at the centre, or an outer radius inside
    // the inner one) refuses the edit.
    bool ok = outer >= GeomPointTolerance && inner >= GeomPointTolerance;
    // The placeholder direction avoids dividing by a radius near zero; it is not used further,
    // because `ok` is already false then.
    GeomPoint end = ok ? GeomPoint{toOuter.x / outer, toOuter.y / outer} : GeomPoint{1.0, 0.0};
    GeomPoint start = ok ? GeomPoint{toInner.x / inner, toInner.y / inner} : GeomPoint{1.0, 0.0};
    const bool changesDirection =
        IsOneOf(code, {GrabCode::BottomRight, GrabCode::RightMiddle, GrabCode::TopRight,
                       GrabCode::TopLeft, GrabCode::LeftMiddle, GrabCode::BottomLeft});
    if (IsOneOf(code, {GrabCode::TopLeft, GrabCode::TopRight, GrabCode::TopMiddle})) {
        // An outer handle sets the outer radius to the cursor's distance from the centre, which
        // may not fall below the inner one.
        ok = ok && g >= GeomPointTolerance && g >= inner;
        outer = g;
    }
    if (IsOneOf(code, {GrabCode::BottomLeft, GrabCode::BottomMiddle, GrabCode::BottomRight})) {
        ok = ok && g >= GeomPointTolerance;
        // The inner radius is not compared with the outer one here, since SetGrabPointArea sorts
        // the two radii.
        inner = g;
    }
    // This also covers the two side handles, which change no radius but still need a direction
    // from the cursor.
    if (changesDirection && g < GeomPointTolerance) {
        ok = false;
    }
    if (!ok) {
        DrawGrabPoints(1);
        return false;
    }
    if (IsOneOf(code, {GrabCode::BottomRight, GrabCode::RightMiddle, GrabCode::TopRight})) {
        // A corner handle changes both a radius and a side, an edge handle one of them. With
        // centre (0, 0) and radii 10 and 6, dragging the outer end corner to (0, 12) makes the
        // outer radius 12 and the end direction (0, 1).
        start = GeomPoint{toPoint.x / g, toPoint.y / g};
    }
    if (IsOneOf(code, {GrabCode::TopLeft, GrabCode::LeftMiddle, GrabCode::BottomLeft})) {
        end = GeomPoint{toPoint.x / g, toPoint.y / g};
    }
    if (code == GrabCode::Move) {
        // Moving shifts the centre by the cursor's offset from the handle; radii and directions
        // are kept.
        c = GeomAdd(c, GeomSub(p, set.HandlePoint(handleIndex)));
    }
    // One point on the outer arc at the start side and one on the inner arc at the end side carry
    // both radii and both directions in the form SetGrabPointArea expects.
    RebuildSector(setIndex, GrabSet::Sector, Along(c, outer, start), Along(c, inner, end), c);
    return true;
}

bool CGrabPoints::FixSectorMiddleArc(std::size_t setIndex, int handleIndex, double x, double y,
                                     std::int32_t& arcReversed) {
    GrabSet& set = *m_Sets[setIndex];
    const std::uint8_t code = set.m_HandleKinds[static_cast<std::size_t>(handleIndex)];
    const GeomPoint c{set.m_CentreX, set.m_CentreY};
    const GeomPoint p{x, y};
    const auto at = [&set](std::uint8_t handleCode) {
        const int i = set.FindLastHandle(handleCode, handleCode);
        return i >= 0 ? set.HandlePoint(i) : GeomPoint{0.0, 0.0};
    };
    double outer = GeomDistance2P(at(GrabCode::TopLeft), c);
    double inner = GeomDistance2P(at(GrabCode::BottomRight), c);
    // v, m and h are the start, middle and end of the arc halfway between the two edges, each
    // taken as the midpoint of an outer and an inner handle.
    GeomPoint v = GeomMidpoint(at(GrabCode::TopRight), at(GrabCode::BottomRight));
    const GeomPoint m = GeomMidpoint(at(GrabCode::TopMiddle), at(GrabCode::BottomMiddle));
    GeomPoint h = GeomMidpoint(at(GrabCode::TopLeft), at(GrabCode::BottomLeft));
    // The sign of this cross product tells whether the path v-m-h turns left or right; it is
    // compared again after the edit.
    const double turnBefore = GeomCross(GeomSub(m, v), GeomSub(h, m));

    if (code == GrabCode::Move) {
        // The move handle lies on the middle arc at m, so the offset is taken from there. Nothing
        // but the position changes, so the centre and the handles are shifted in place and the set
        // is not rebuilt.
        const GeomPoint d = GeomSub(p, m);
        set.m_CentreX += d.x;
        set.m_CentreY += d.y;
        for (std::size_t i = 0; i < set.m_X.size(); ++i) {
            set.m_X[i] += d.x;
            set.m_Y[i] += d.y;
        }
        DrawGrabPoints(1);
        return true;
    }
    const double g = GeomDistance2P(p, c);
    const bool radiusEdit = code != GrabCode::ArcStart && code != GrabCode::ArcEnd;
    if (IsOneOf(code, {GrabCode::TopLeft, GrabCode::TopRight, GrabCode::TopMiddle})) {
        if (g < GeomPointTolerance || g < inner) {
            DrawGrabPoints(1);
            return false;
        }
        outer = g;
    } else if (IsOneOf(code,
                       {GrabCode::BottomLeft, GrabCode::BottomMiddle, GrabCode::BottomRight})) {
        if (g < GeomPointTolerance) {
            DrawGrabPoints(1);
            return false;
        }
        inner = g;
    } else if (code == GrabCode::ArcStart) {
        // Dragging an end replaces that one point. The middle and the other end stay, so the new
        // arc is bent through them and gets a new centre and radius.
        v = p;
    } else if (code == GrabCode::ArcEnd) {
        h = p;
    }
    const double turnAfter = GeomCross(GeomSub(m, v), GeomSub(h, m));
    // A change of sign means that the dragged end has crossed the line through the other two
    // points and the arc now bends the other way. The flag is set but never cleared here, so the
    // caller has to initialise it. A radius edit leaves the three points alone and cannot set it.
    if ((turnBefore > 0.0 && turnAfter < 0.0) || (turnBefore < 0.0 && turnAfter > 0.0)) {
        arcReversed = 1;
    }
    double cx = 0.0, cy = 0.0, rho = 0.0, alpha = 0.0, beta = 0.0;
    // Three points on a line have no circle through them; the edit is refused and the old sector
    // stays.
    if (GeomArc3P(v, m, h, &cx, &cy, &rho, &alpha, &beta) == 0) {
        DrawGrabPoints(1);
        return false;
    }
    const GeomPoint centre{cx, cy};
    GeomPoint p0{};
    GeomPoint p1{};
    if (radiusEdit) {
        // In a radius edit the circle supplies just the centre and the two angles; the radii are
        // the edited ones, sorted so that the outer comes first.
        p0 = GeomPolar(centre, alpha, std::max(outer, inner));
        p1 = GeomPolar(centre, beta, std::min(outer, inner));
    } else {
        // The band keeps its width about the new middle arc.
        const double w = std::fabs(outer - inner) / 2;
        // Half the old width goes to each side of the new radius: radii 10 and 6 give w = 2, so a
        // new middle radius of 20 makes a band from 18 to 22.
        p0 = GeomPolar(centre, alpha, rho + w);
        p1 = GeomPolar(centre, beta, rho - w);
    }
    RebuildSector(setIndex, GrabSet::SectorMiddleArc, p0, p1, centre);
    return true;
}
