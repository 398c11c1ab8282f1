// The ellipse element: shape under a placement, exact extent, sampled tests, area copy into
// ellipses and elliptic arcs, and grab editing of its two radii.
#include "model/CEllipseElement.h"

#include "model/CEllipseArcElement.h"
#include "model/CPointElement.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <cmath>

namespace {

// Scales closer than this count as uniform: the radii are then simply scaled.
constexpr double UniformScaleTolerance = GeomPointTolerance;

// A shape radius below GeomEpsilon (or no number at all) cannot be drawn or tested.
bool UsableRadius(double r) {
    return r >= GeomEpsilon;
}

GeomPoint Mapped(GeomPoint p, const ElementTransform& t) {
    GeomPoint out{};
    GeomTransformPoint(p, t, &out);
    return out;
}

// Corner (x, y) of the ellipse's own frame, rotated and moved to the centre.
GeomPoint FramePoint(double cx, double cy, double c, double s, double x, double y) {
    // Turns (x, y) by the angle whose cosine and sine are c and s, then adds the centre. With
    // centre (10, 0), c = 0 and s = 1, the corner (3, 1) lands on (9, 3).
    return GeomPoint{cx + x * c - y * s, cy + x * s + y * c};
}

// The four axis ends in handle order: +r1, -r1, +r2 towards rotation - pi/2, -r2.
void AxisEnds(double cx, double cy, double r1, double r2, double rotation, GeomPoint* ends) {
    // With centre (0, 0), r1 = 5, r2 = 2 and rotation 0 the ends are (5, 0), (-5, 0), (0, -2) and
    // (0, 2). The grab code relies on this order: an index of 2 or more means the r2 axis, so a
    // reordering would make a drag change the wrong radius.
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    ends[0] = GeomPoint{cx + r1 * c, cy + r1 * s};
    ends[1] = GeomPoint{cx - r1 * c, cy - r1 * s};
    ends[2] = GeomPoint{cx + r2 * s, cy - r2 * c};
    ends[3] = GeomPoint{cx - r2 * s, cy + r2 * c};
}

} // namespace

CEllipseElement::CEllipseElement() : CDrawElement(ElementType::Ellipse) {}

CEllipseElement::CEllipseElement(double cx, double cy, double r1, double r2, double rotation)
    : CDrawElement(ElementType::Ellipse), m_cx(cx), m_cy(cy), m_r1(r1), m_r2(r2),
      m_rotation(rotation) {
    TakeCurrentAttributes();
    // A NaN radius fails its comparison and so also makes the element invalid. The values are
    // stored even then, so callers have to check the valid flag.
    SetValid(r1 >= MinRadius && r2 >= MinRadius);
}

int CEllipseElement::GetData(double& cx, double& cy, double& r1, double& r2,
                             double& rotation) const {
    cx = m_cx;
    cy = m_cy;
    r1 = m_r1;
    r2 = m_r2;
    rotation = m_rotation;
    return 1;
}

// Finds the placed ellipse in two steps: the mapped end of the r1 axis gives the rotation, then
// the scales of the transform decide how the radii are found. Drawing, extent, area tests, cloning
// and area copy all start from this result, while the grab methods work on the stored values.
int CEllipseElement::GetShape(int useTransform, const ElementTransform* transform, double& cx,
                              double& cy, double& r1, double& r2, double& rotation) const {
    if (!UsesTransform(useTransform, transform)) {
        cx = m_cx;
        cy = m_cy;
        r1 = m_r1;
        r2 = m_r2;
        rotation = m_rotation;
        return UsableRadius(r1) && UsableRadius(r2) ? 1 : 0;
    }
    const ElementTransform& t = *transform;
    const GeomPoint centre = Mapped(GeomPoint{m_cx, m_cy}, t);
    GeomPoint axisEnd{};
    GeomPolarPoint(GeomPoint{m_cx, m_cy}, m_rotation, m_r1, &axisEnd);
    const GeomPoint mappedEnd = Mapped(axisEnd, t);
    // Measuring the direction from the mapped centre to the mapped axis end brings in the turn and
    // any mirror of the transform at once. A mirror needs nothing more, because an ellipse is
    // symmetric about its own axes and only their direction can change.
    const double newRotation = GeomVectorAngle(GeomSub(mappedEnd, centre));

    GeomPoint translation{};
    double angle = 0.0, sx = 0.0, sy = 0.0;
    unsigned int mirror = 0;
    // Only sx and sy are used from here on; the other parts are already contained in the mapped
    // points.
    GeomDecomposeTransform(t, &translation, &angle, &sx, &sy, &mirror);
    double newR1 = 0.0;
    double newR2 = 0.0;
    // The scales are compared by their absolute difference. With both at 2, radii 3 and 1 become 6
    // and 2, and the corner construction below is not needed.
    if (std::fabs(sx - sy) < UniformScaleTolerance) {
        newR1 = sx * m_r1;
        newR2 = sx * m_r2;
    } else {
        // The bounding rectangle in the ellipse's own frame, mapped: its height over the first
        // axis gives the second radius, the rest of the top edge the first.
        const double c = std::cos(m_rotation);
        const double s = std::sin(m_rotation);
        // Three corners are enough: p2 to p3 is the edge along the r1 axis and p1 is the corner
        // across from it. With centre (0, 0), r1 = 3, r2 = 1, rotation 0 and scales 2 and 1 they
        // map to (6, -1), (6, 1) and (-6, 1).
        const GeomPoint p1 = Mapped(FramePoint(m_cx, m_cy, c, s, m_r1, -m_r2), t);
        const GeomPoint p2 = Mapped(FramePoint(m_cx, m_cy, c, s, m_r1, m_r2), t);
        const GeomPoint p3 = Mapped(FramePoint(m_cx, m_cy, c, s, -m_r1, m_r2), t);
        GeomPoint foot{};
        GeomPerpendicularFoot(p2, p3, p1, &foot);
        // In that example the foot falls on p2, so offset is 0 and top is 12. The distance from p1
        // to the foot is 2, which gives r2 = 1 and r1 = 6.
        const double top = GeomDistance2P(p2, p3);
        const double offset = GeomDistance2P(p2, foot);
        newR2 = GeomDistance2P(p1, foot) / 2;
        newR1 = std::sqrt(top * top - offset * offset) / 2;
    }
    cx = centre.x;
    cy = centre.y;
    r1 = newR1;
    r2 = newR2;
    rotation = newRotation;
    // The outputs are already written when this returns 0, so callers must test the result before
    // using them. A radius that came out as NaN is refused here too.
    return UsableRadius(newR1) && UsableRadius(newR2) ? 1 : 0;
}

int CEllipseElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                          std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    // This has to come before the pen is selected: an early return after SelectDrawPen would skip
    // the raster operation reset at the end.
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const int drawn =
        DrawEllipse(lineType, static_cast<double>(GetLineFactor()), cx, cy, r1, r2, rotation);
    // Runs whether or not the ellipse was drawn, which is why the result is kept in a variable
    // instead of being returned directly.
    RestoreCopyRasterOp();
    return drawn;
}

int CEllipseElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                               double& ymin, double& xmax, double& ymax) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    // A point of the outline has x = r1 cos(t) c - r2 sin(t) s about the centre, and the largest
    // value of such a sum is the root of the squared factors. With r1 = 5, r2 = 3 and a rotation
    // of 90 degrees the half width is 3 and the half height 5. No sampling is involved, so the box
    // does not depend on the curve divisions.
    const double halfWidth = std::sqrt((r1 * c) * (r1 * c) + (r2 * s) * (r2 * s));
    const double halfHeight = std::sqrt((r1 * s) * (r1 * s) + (r2 * c) * (r2 * c));
    xmin = cx - halfWidth;
    ymin = cy - halfHeight;
    xmax = cx + halfWidth;
    ymax = cy + halfHeight;
    return 1;
}

int CEllipseElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                  double y1, double x2, double y2) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    // Unlike the extent, this test works with the current curve divisions, so its answer for an
    // area that barely touches the outline can depend on that setting.
    return GeomRectTestEllipse(GeomRect{x1, y1, x2, y2}, cx, cy, r1, r2, rotation,
                               CurrentCurveDivisions());
}

int CEllipseElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                     const double* xs, const double* ys) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    return GeomPolyTestEllipse(count, xs, ys, cx, cy, r1, r2, rotation, CurrentCurveDivisions());
}

std::unique_ptr<CEllipseElement>
CEllipseElement::CloneEllipse(const ElementTransform& transform) const {
    // The constructor takes the current drawing attributes, so CopyAttributesFrom must follow it
    // to put those of this element in their place.
    auto copy = std::make_unique<CEllipseElement>(m_cx, m_cy, m_r1, m_r2, m_rotation);
    copy->CopyAttributesFrom(*this);
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    // A placement that collapses the ellipse leaves the copy untransformed.
    if (GetShape(1, &transform, cx, cy, r1, r2, rotation)) {
        // Writing the fields directly does not repeat the constructor's MinRadius test; GetShape
        // has only checked the radii against GeomEpsilon.
        copy->m_cx = cx;
        copy->m_cy = cy;
        copy->m_r1 = r1;
        copy->m_r2 = r2;
        copy->m_rotation = rotation;
    }
    return copy;
}

std::unique_ptr<CDrawElement> CEllipseElement::Clone(const ElementTransform& transform,
                                                     double) const {
    // The angle argument is not needed, because GetShape reads the new rotation from the transform
    // itself.
    return CloneEllipse(transform);
}

int CEllipseElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                              const GeomPoint* area, ElementList& out) const {
    GeomEllipseData shape{};
    // The shape is placed before it is clipped, so the pieces come out in the coordinates of the
    // area and are stored without a further transform.
    if (!GetShape(useTransform, transform, shape.cx, shape.cy, shape.rx, shape.ry,
                  shape.rotation)) {
        return 0;
    }
    int kinds[GeomClipMaxPieces];
    GeomEllipseArcData pieces[GeomClipMaxPieces];
    // kinds and pieces run in parallel. A whole ellipse comes back in the same arc structure, and
    // its start and end are then not read.
    const int count = GeomClipEllipseByQuad(shape, area, side, kinds, pieces);
    for (int i = 0; i < count; ++i) {
        const GeomEllipseArcData& p = pieces[i];
        std::unique_ptr<CDrawElement> piece;
        if (kinds[i] == ElementType::Ellipse) {
            auto ellipse = std::make_unique<CEllipseElement>(p.cx, p.cy, p.rx, p.ry, p.rotation);
            ellipse->CopyAttributesFrom(*this);
            piece = std::move(ellipse);
        } else if (kinds[i] == ElementType::EllipseArc) {
            auto arc = std::make_unique<CEllipseArcElement>(p.cx, p.cy, p.rx, p.ry, p.rotation,
                                                            p.start, p.end);
            arc->CopyAttributesFrom(*this);
            piece = std::move(arc);
        }
        // A kind that is neither ellipse nor elliptic arc leaves piece null and adds nothing to
        // the list.
        if (piece) {
            out.push_back(std::move(piece));
        }
    }
    // The result is 1 even when no piece was added. 0 is kept for an ellipse without a usable
    // shape, so callers learn from the list whether something was copied.
    return 1;
}

int CEllipseElement::Write(ByteWriter& out) const {
    // Read takes the five values back by position, so this order and the one there must change
    // together.
    return WriteDoublesRecord(out, {m_cx, m_cy, m_r1, m_r2, m_rotation});
}

int CEllipseElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        // The values go into a local array first, so a record that ends too early leaves the
        // members as they were. One Ok check after the loop covers all five reads.
        double v[5];
        for (double& d : v) {
            d = f.ReadF64();
        }
        if (!f.Ok()) {
            return false;
        }
        m_cx = v[0];
        m_cy = v[1];
        m_r1 = v[2];
        m_r2 = v[3];
        m_rotation = v[4];
        return true;
    });
}

void CEllipseElement::AppendAxisHandles(GrabSet& set, double cx, double cy, double r1, double r2,
                                        double rotation) {
    GeomPoint ends[4];
    AxisEnds(cx, cy, r1, r2, rotation, ends);
    for (const GeomPoint& p : ends) {
        set.AddHandle(GrabPointHandle, GrabCursorMove, p.x, p.y);
    }
    set.AddHandle(GrabMoveHandle, GrabCursorMove, cx, cy);
}

int CEllipseElement::NearestAxisEnd(GeomPoint p, double cx, double cy, double r1, double r2,
                                    double rotation) {
    GeomPoint ends[4];
    AxisEnds(cx, cy, r1, r2, rotation, ends);
    int nearest = 0;
    double best = GeomDistance2P(p, ends[0]);
    for (int i = 1; i < 4; ++i) {
        const double d = GeomDistance2P(p, ends[i]);
        // The strict comparison keeps the lower index on a tie, so the result does not depend on
        // rounding of equal values in any other way than their order.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int CEllipseElement::AxisGrabDrag(const GrabSet& set, int handleIndex, double cx, double cy,
                                  double r1, double r2, double rotation, CRubberBand& band) {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    GeomPoint ends[4];
    AxisEnds(cx, cy, r1, r2, rotation, ends);
    // The axis is found from the position of the handle and not from its index, so it does not
    // matter where in the set this element's handles stand.
    const int nearest = NearestAxisEnd(handle, cx, cy, r1, r2, rotation);
    // The axis not being dragged keeps its end; the cursor gives the other radius.
    const GeomPoint& kept = nearest >= 2 ? ends[0] : ends[2];
    // Point 1 is the centre and point 2 the end of the axis that stays. Dragging the +r1 handle
    // therefore fixes the +r2 end, and dragging either r2 handle fixes the +r1 end.
    band.SetFixedPoint(1, cx, cy);
    band.SetFixedPoint(2, kept.x, kept.y);
    band.SetRubber(RubberEllipse, 1);
    return 1;
}

std::unique_ptr<CDrawElement>
CEllipseElement::DropAxisHandle(const CDrawElement& element, const GrabSet& set, int handleIndex,
                                double x, double y, double cx, double cy, double r1, double r2,
                                double rotation, const AxisResize& resize) {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    // The centre handle must be handled before the nearest end is looked up, since that search
    // returns an axis end for any position and would turn a move into a resize. The virtual Clone
    // keeps the type, so an elliptic arc moves as an elliptic arc.
    if (set.m_HandleKinds[i] == GrabMoveHandle) {
        return element.Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    const int nearest = NearestAxisEnd(handle, cx, cy, r1, r2, rotation);
    // r1 and r2 are this function's own copies. One of them is replaced here, and both then go to
    // resize.
    if (!DraggedRadii(GeomPoint{x, y}, nearest, cx, cy, r1, r2)) {
        return nullptr;
    }
    return resize(r1, r2);
}

bool CEllipseElement::DraggedRadii(GeomPoint p, int nearestAxisEnd, double cx, double cy,
                                   double& r1, double& r2) {
    // Only the distance counts, so a drop beside the axis does not turn the ellipse. With centre
    // (0, 0) and r1 = 5, dropping the +r1 handle at (6, 8) gives r1 = 10.
    const double d = GeomDistance2P(p, GeomPoint{cx, cy});
    if (nearestAxisEnd >= 2) {
        r2 = d;
    } else {
        r1 = d;
    }
    // Both radii are tested, so an undragged radius that is too small also refuses the drop. A
    // radius of exactly MinRadius fails here although the constructor accepts it.
    return r1 > MinRadius && r2 > MinRadius;
}

int CEllipseElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    AppendAxisHandles(set, m_cx, m_cy, m_r1, m_r2, m_rotation);
    return 1;
}

int CEllipseElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return AxisGrabDrag(set, handleIndex, m_cx, m_cy, m_r1, m_r2, m_rotation, band);
}

std::unique_ptr<CDrawElement> CEllipseElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                             double x, double y) const {
    return DropAxisHandle(*this, set, handleIndex, x, y, m_cx, m_cy, m_r1, m_r2, m_rotation,
                          [this](double r1, double r2) -> std::unique_ptr<CDrawElement> {
                              // Only the dragged radius changes; centre and rotation stay exactly
                              // as stored.
                              auto copy = CloneEllipse(ElementTransform{});
                              // All five geometry fields are overwritten, so CloneEllipse serves
                              // only to bring the attributes along. Its own rotation has been
                              // through trigonometry and could differ from the stored one in the
                              // last digits.
                              copy->m_cx = m_cx;
                              copy->m_cy = m_cy;
                              copy->m_r1 = r1;
                              copy->m_r2 = r2;
                              copy->m_rotation = m_rotation;
                              return copy;
                          });
}
