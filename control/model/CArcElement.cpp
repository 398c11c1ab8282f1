// The arc element: drawn, tested, copied and clipped as a circular arc, or as the elliptic arc
// that a non-uniform placement makes of it; grab editing through the arc by three points.
#include "model/CArcElement.h"

#include "geometry/GeomTolerance.h"

#include "model/CEllipseArcElement.h"
#include "model/CPointElement.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <cmath>

namespace {

// Scales further apart than this turn an arc into an elliptic arc.
constexpr double UniformScaleTolerance = GeomPointTolerance;
// A handle this close to an end of the arc is that end.
constexpr double EndTolerance = GeomPointTolerance;
// Angles this large are first reduced by the floating remainder, so that normalising never
// runs for long; smaller ones are stepped by 2pi as they always were.
constexpr double SteppedAngleLimit = 1024 * GeomTwoPi;

// Into [0, 2pi]: 2pi is added while negative, then subtracted while above 2pi.
double NormaliseAngle(double angle) {
    // The remainder keeps the sign of the angle and is smaller than a turn, so one step below is
    // then enough. Stepping a huge value might never end: at 1e20 subtracting 2pi no longer
    // changes the double.
    if (std::fabs(angle) > SteppedAngleLimit) {
        angle = std::fmod(angle, GeomTwoPi);
    }
    while (angle < 0) {
        angle += GeomTwoPi;
    }
    // Exactly 2pi is left as it is and not folded to zero, so an arc from 0 to 2pi keeps two
    // different angles. An angle of -7 is raised twice, to about 5.57.
    while (angle > GeomTwoPi) {
        angle -= GeomTwoPi;
    }
    return angle;
}

// Value-returning form of GeomTransformPoint, so that mapped points can be used directly in
// expressions.
GeomPoint Mapped(GeomPoint p, const ElementTransform& t) {
    GeomPoint out{};
    GeomTransformPoint(p, t, &out);
    return out;
}

} // namespace

CArcElement::CArcElement() : CDrawElement(ElementType::Arc) {}

CArcElement::CArcElement(double cx, double cy, double radius, double start, double end)
    : CDrawElement(ElementType::Arc), m_cx(cx), m_cy(cy), m_radius(radius) {
    // A new arc starts with the current drawing attributes. Code that builds a copy has to call
    // CopyAttributesFrom afterwards, or the copy would take the current attributes in place of the
    // original's.
    TakeCurrentAttributes();
    // Angles that are not numbers cannot be normalised (nor drawn): such an arc is refused.
    const bool finite = std::isfinite(start) && std::isfinite(end);
    m_start = finite ? NormaliseAngle(start) : start;
    m_end = finite ? NormaliseAngle(end) : end;
    // The object exists even when refused, so validity has to be asked for. A radius that is not a
    // number fails the comparison and is refused as well.
    SetValid(radius >= MinRadius && finite);
}

int CArcElement::GetData(double& cx, double& cy, double& radius, double& start, double& end) const {
    cx = m_cx;
    cy = m_cy;
    radius = m_radius;
    start = m_start;
    end = m_end;
    return 1;
}

// Values are stored exactly as given: unlike the constructor, this neither normalises the angles
// nor changes the validity.
int CArcElement::SetData(double cx, double cy, double radius, double start, double end) {
    m_cx = cx;
    m_cy = cy;
    m_radius = radius;
    m_start = start;
    m_end = end;
    return 1;
}

int CArcElement::ShapeWithRotation(int useTransform, const ElementTransform* transform,
                                   double ellipseRotation, int& kind, double& cx, double& cy,
                                   double& radius, double& start, double& end, double& radius2,
                                   double& rotation) const {
    // Set before any branch so that a plain arc needs no further work on them; the elliptic branch
    // overwrites both.
    kind = ShapeArc;
    rotation = 0.0;
    if (!UsesTransform(useTransform, transform)) {
        cx = m_cx;
        cy = m_cy;
        // Both radii are filled for a circular arc too, so callers can read radius2 without
        // looking at kind.
        radius = radius2 = m_radius;
        start = m_start;
        end = m_end;
        return 1;
    }
    GeomPoint translation{};
    double angle = 0.0, sx = 0.0, sy = 0.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(*transform, &translation, &angle, &sx, &sy, &mirror);
    // Scales 2 and 1 make an elliptic arc; 2 and 2.00001 differ by less than the tolerance and
    // still count as uniform.
    if (std::fabs(sx - sy) > UniformScaleTolerance) {
        kind = ShapeEllipseArc;
        // The arc is handed over as an ellipse with two equal radii, and the ellipse class works
        // out the placed shape. The ellipseRotation argument matters in this branch alone. A
        // failure there is passed on as 0.
        const CEllipseArcElement arc(m_cx, m_cy, m_radius, m_radius, ellipseRotation, m_start,
                                     m_end);
        return arc.GetShape(1, transform, cx, cy, radius, radius2, rotation, start, end);
    }
    // The new angles are measured from mapped points and not computed from the decomposed
    // rotation, so rotation and mirroring are both included. A quarter turn takes an arc from 0 to
    // pi/2 to one from pi/2 to pi.
    const GeomPoint centre = Mapped(GeomPoint{m_cx, m_cy}, *transform);
    const GeomPoint startPoint =
        Mapped(GeomPoint{m_cx + m_radius * std::cos(m_start), m_cy + m_radius * std::sin(m_start)},
               *transform);
    const GeomPoint endPoint =
        Mapped(GeomPoint{m_cx + m_radius * std::cos(m_end), m_cy + m_radius * std::sin(m_end)},
               *transform);
    cx = centre.x;
    cy = centre.y;
    // The two scales agree within the tolerance here, so either serves for the radius.
    radius = radius2 = sx * m_radius;
    start = GeomVectorAngle(GeomSub(startPoint, centre));
    end = GeomVectorAngle(GeomSub(endPoint, centre));
    // A mirror reverses the sense of the curve: swapping keeps it counter-clockwise.
    if (mirror != 0) {
        // Mirrored at the x axis, an arc from 0 to pi/2 has its ends mapped to 0 and 3pi/2. Read
        // counter-clockwise that would be the other three quarters of the circle; swapped, it runs
        // from 3pi/2 to 0 as it should.
        std::swap(start, end);
    }
    return 1;
}

int CArcElement::GetShape(int useTransform, const ElementTransform* transform, int& kind,
                          double& cx, double& cy, double& radius, double& start, double& end,
                          double& radius2, double& rotation) const {
    // Drawing, extent and clipping use no extra ellipse rotation; Clone calls the longer form to
    // pass its own angle.
    return ShapeWithRotation(useTransform, transform, 0.0, kind, cx, cy, radius, start, end,
                             radius2, rotation);
}

void CArcElement::CharacteristicPoints(int useTransform, const ElementTransform* transform,
                                       GeomPoint& start, GeomPoint& middle, GeomPoint& end) const {
    // The points are found on the stored arc and then mapped one by one, which works for any
    // placement without decomposing it. Under a mirror, start and end keep the order of the stored
    // arc, unlike in ShapeWithRotation.
    GeomArcPoints(m_cx, m_cy, m_radius, m_start, m_end, &start.x, &start.y, &middle.x, &middle.y,
                  &end.x, &end.y);
    if (UsesTransform(useTransform, transform)) {
        start = Mapped(start, *transform);
        middle = Mapped(middle, *transform);
        end = Mapped(end, *transform);
    }
}

int CArcElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                      std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, start = 0.0, end = 0.0, r2 = 0.0, rotation = 0.0;
    // The shape is worked out before any pen is selected, so a failure here leaves nothing to
    // restore.
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, start, end, r2, rotation)) {
        return 0;
    }
    // The pen is chosen from the element's own attributes and the overrides; a circular arc goes
    // on to select a figure pen as well, which the elliptic branch does without.
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const double factor = static_cast<double>(GetLineFactor());
    int drawn = 0;
    if (kind == ShapeArc) {
        SelectFigurePen(mode, lineType, colorOverride, m_lineWidth, widthOverride);
        drawn = DrawArc(lineType, factor, cx, cy, r1, start, end);
    } else {
        drawn = DrawEllipseArc(lineType, factor, cx, cy, r1, r2, rotation, start, end);
    }
    // Both early returns come before the pen selection, so every path that selects a pen passes
    // here.
    RestoreCopyRasterOp();
    return drawn;
}

int CArcElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                           double& ymin, double& xmax, double& ymax) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r = 0.0, start = 0.0, end = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r, start, end, r2, rotation)) {
        return 0;
    }
    if (kind == ShapeEllipseArc) {
        // The shape already includes the placement, so the temporary ellipse arc is asked without
        // a transform; passing it again would apply it twice.
        const CEllipseArcElement arc(cx, cy, r, r2, rotation, start, end);
        return arc.GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
    }
    const double sx = cx + r * std::cos(start);
    const double sy = cy + r * std::sin(start);
    const double ex = cx + r * std::cos(end);
    const double ey = cy + r * std::sin(end);
    // The box starts from the two end points, which is enough for an arc that passes no quadrant
    // point, and is then widened.
    xmin = std::min(sx, ex);
    ymin = std::min(sy, ey);
    xmax = std::max(sx, ex);
    ymax = std::max(sy, ey);
    // An end below the start means that the arc passes angle zero. From 3pi/2 to pi/2 the end
    // becomes 5pi/2, so the range can be tested with plain comparisons.
    const double unwrappedEnd = end < start ? end + GeomTwoPi : end;
    // The quadrant points 0, pi/2, pi, 3pi/2 (and each plus 2pi) that the arc passes.
    static constexpr double QuadrantX[4] = {1.0, 0.0, -1.0, 0.0};
    // Exact table values put the extremes at exactly cx or cy plus or minus r, free of the
    // rounding that sine and cosine would bring.
    static constexpr double QuadrantY[4] = {0.0, 1.0, 0.0, -1.0};
    for (int turn = 0; turn < 2; ++turn) {
        for (int q = 0; q < 4; ++q) {
            // The second turn is needed for unwrapped arcs. From 3pi/2 to 5pi/2 the rightmost
            // point is met as 2pi, not as 0, and it is what sets xmax to cx + r.
            const double angle = q * (GeomTwoPi / 4) + turn * GeomTwoPi;
            if (angle >= start && angle <= unwrappedEnd) {
                xmin = std::min(xmin, cx + r * QuadrantX[q]);
                ymin = std::min(ymin, cy + r * QuadrantY[q]);
                xmax = std::max(xmax, cx + r * QuadrantX[q]);
                ymax = std::max(ymax, cy + r * QuadrantY[q]);
            }
        }
    }
    return 1;
}

int CArcElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                              double y1, double x2, double y2) const {
    const GeomRect rect{x1, y1, x2, y2};
    if (!UsesTransform(useTransform, transform)) {
        // Without a placement the stored centre, radius and angles go straight into the test.
        return GeomRectTestArc(rect, m_cx, m_cy, m_radius, m_start, m_end);
    }
    // With a placement the test works from three mapped points, so the placed radius and angles
    // need not be worked out.
    GeomPoint start{}, middle{}, end{};
    CharacteristicPoints(useTransform, transform, start, middle, end);
    return GeomRectTestArc3P(rect, start, middle, end);
}

int CArcElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                 const double* xs, const double* ys) const {
    // The polygon test takes three points in either case, so there is no separate path for an arc
    // without a placement.
    GeomPoint start{}, middle{}, end{};
    CharacteristicPoints(useTransform, transform, start, middle, end);
    return GeomPolyTestArc(count, xs, ys, start, middle, end);
}

std::unique_ptr<CDrawElement> CArcElement::Clone(const ElementTransform& transform,
                                                 double angle) const {
    // Built first because it is both the fallback and the result for a uniform placement. Its
    // attributes are replaced by those of this arc, since the constructor took the current ones.
    auto copy = std::make_unique<CArcElement>(m_cx, m_cy, m_radius, m_start, m_end);
    copy->CopyAttributesFrom(*this);
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, start = 0.0, end = 0.0, r2 = 0.0, rotation = 0.0;
    // A placement that collapses the elliptic arc leaves the copy an untransformed arc.
    if (!ShapeWithRotation(1, &transform, angle, kind, cx, cy, r1, start, end, r2, rotation)) {
        return copy;
    }
    if (kind == ShapeEllipseArc) {
        // A non-uniform placement changes the element type, so callers must not assume that a
        // clone of an arc is a CArcElement.
        auto arc = std::make_unique<CEllipseArcElement>(cx, cy, r1, r2, rotation, start, end);
        arc->CopyAttributesFrom(*this);
        return arc;
    }
    // The placed geometry replaces that of the original, while the attributes copied above stay.
    copy->SetData(cx, cy, r1, start, end);
    return copy;
}

int CArcElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                          const GeomPoint* area, ElementList& out) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, start = 0.0, end = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, start, end, r2, rotation)) {
        return 0;
    }
    if (kind == ShapeEllipseArc) {
        // The elliptic pieces are produced by the ellipse class from the placed shape, hence the
        // missing transform. The attributes are set first so that the clipped object carries those
        // of this arc.
        CEllipseArcElement arc(cx, cy, r1, r2, rotation, start, end);
        arc.CopyAttributesFrom(*this);
        arc.ClipCopy(0, nullptr, side, area, out);
        return 1;
    }
    int kinds[GeomClipMaxPieces];
    GeomArcData pieces[GeomClipMaxPieces];
    // The placed arc is clipped, so area has to be in the same coordinates as the placement's
    // result. The two arrays run in parallel: kinds[i] tells what pieces[i] is.
    const int count =
        GeomClipArcByQuad(GeomArcData{cx, cy, r1, start, end}, area, side, kinds, pieces);
    for (int i = 0; i < count; ++i) {
        // Entries of another kind are passed over, so fewer elements than count may be added.
        if (kinds[i] != ElementType::Arc) {
            continue;
        }
        const GeomArcData& p = pieces[i];
        auto piece = std::make_unique<CArcElement>(p.cx, p.cy, p.radius, p.start, p.end);
        piece->CopyAttributesFrom(*this);
        // The list takes ownership of the piece.
        out.push_back(std::move(piece));
    }
    // The result is 1 even when nothing was added; 0 means that the shape could not be worked out.
    return 1;
}

int CArcElement::Write(ByteWriter& out) const {
    // The order of the five values is the record's layout and must match the one in Read.
    return WriteDoublesRecord(out, {m_cx, m_cy, m_radius, m_start, m_end});
}

int CArcElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        // All five values are read into a local array before the reader's state is tested, so a
        // record that ends early leaves the arc as it was.
        double v[5];
        for (double& d : v) {
            d = f.ReadF64();
        }
        if (!f.Ok()) {
            return false;
        }
        SetData(v[0], v[1], v[2], v[3], v[4]);
        return true;
    });
}

int CArcElement::GetGrabPoints(GrabSet& set) const {
    GeomPoint start{}, middle{}, end{};
    // Grab handles are placed on the stored arc without a placement; DrawGrabDrag and
    // MoveGrabPoint compute the same points to recognise them again.
    CharacteristicPoints(0, nullptr, start, middle, end);
    set.m_ElementNumbers.push_back(m_elementNumber);
    set.AddHandle(GrabPointHandle, GrabCursorMove, start.x, start.y);
    set.AddHandle(GrabPointHandle, GrabCursorMove, middle.x, middle.y);
    set.AddHandle(GrabPointHandle, GrabCursorMove, end.x, end.y);
    // The move handle sits halfway along the chord. For a curved arc this is off the curve, which
    // keeps it apart from the middle handle.
    set.AddHandle(GrabMoveHandle, GrabCursorMove, (start.x + end.x) / 2, (start.y + end.y) / 2);
    return 1;
}

int CArcElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    GeomPoint start{}, middle{}, end{};
    CharacteristicPoints(0, nullptr, start, middle, end);
    // The handle is recognised by its position and not by its index in the set. The start is
    // tested before the end, so it wins when both coincide.
    if (GeomDistance2P(handle, start) < EndTolerance) {
        // Dragging the start: the arc through the end, the middle and the cursor.
        band.SetFixedPoint(1, end.x, end.y);
        band.SetFixedPoint(2, middle.x, middle.y);
        band.SetRubber(RubberArc3P, 1);
    } else if (GeomDistance2P(handle, end) < EndTolerance) {
        // Dragging the end is the mirror case: the start and the middle stay fixed and the cursor
        // supplies the third point.
        band.SetFixedPoint(1, start.x, start.y);
        band.SetFixedPoint(2, middle.x, middle.y);
        band.SetRubber(RubberArc3P, 1);
    } else {
        // Dragging the middle: the arc from the start through the cursor to the end.
        band.SetFixedPoint(1, start.x, start.y);
        band.SetFixedPoint(2, end.x, end.y);
        band.SetRubber(RubberArcMid, 1);
    }
    return 1;
}

std::unique_ptr<CDrawElement> CArcElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                         double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        // A null result means no change; this element is const and is never altered here.
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    // The kind has to be tested before the positions, because the move handle matches neither end
    // and would otherwise be taken for the middle. Moving is a clone shifted from the handle to
    // the cursor; a shift keeps both scales equal, so the result is still an arc.
    if (set.m_HandleKinds[i] == GrabMoveHandle) {
        return Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    GeomPoint start{}, middle{}, end{};
    CharacteristicPoints(0, nullptr, start, middle, end);
    const GeomPoint moved{x, y};
    // Same order and tolerance as in DrawGrabDrag, so the point that moves is the one whose drag
    // was shown.
    if (GeomDistance2P(handle, start) < EndTolerance) {
        start = moved;
    } else if (GeomDistance2P(handle, end) < EndTolerance) {
        end = moved;
    } else {
        middle = moved;
    }
    double cx = 0.0, cy = 0.0, radius = 0.0, sa = 0.0, ea = 0.0;
    // The arc is rebuilt from the two points that stayed and the moved one, so centre, radius and
    // both angles may all change.
    if (!GeomArc3P(start, middle, end, &cx, &cy, &radius, &sa, &ea)) {
        return nullptr;
    }
    // The new arc must still be an arc when traced start, end, middle: three points in a line
    // make none.
    GeomPoint newStart{}, newMiddle{}, newEnd{};
    GeomArcPoints(cx, cy, radius, sa, ea, &newStart.x, &newStart.y, &newMiddle.x, &newMiddle.y,
                  &newEnd.x, &newEnd.y);
    double unusedX = 0.0, unusedY = 0.0, unusedR = 0.0, unusedS = 0.0, unusedE = 0.0;
    // The results of this second construction are thrown away; just its success matters.
    if (!GeomArc3P(newStart, newEnd, newMiddle, &unusedX, &unusedY, &unusedR, &unusedS, &unusedE)) {
        return nullptr;
    }
    // Built from the old geometry and then overwritten, so the new arc takes over this one's
    // attributes along with the values from GeomArc3P.
    auto copy = std::make_unique<CArcElement>(m_cx, m_cy, m_radius, m_start, m_end);
    copy->CopyAttributesFrom(*this);
    copy->SetData(cx, cy, radius, sa, ea);
    return copy;
}
