// The circle element: drawn, tested, copied and clipped as a circle, or as the ellipse that a
// non-uniform placement makes of it; grab editing of its radius.
#include "model/CCircleElement.h"

#include "model/CArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CPointElement.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <cmath>

namespace {

// Scales further apart than this turn a circle into an ellipse.
constexpr double UniformScaleTolerance = GeomPointTolerance;

} // namespace

// Centre and radius stay zero until Read fills them. The current attributes are not taken here,
// and no radius test is made.
CCircleElement::CCircleElement() : CDrawElement(ElementType::Circle) {}

CCircleElement::CCircleElement(double cx, double cy, double radius)
    : CDrawElement(ElementType::Circle), m_cx(cx), m_cy(cy), m_radius(radius) {
    TakeCurrentAttributes();
    // A radius that is too small still gives a complete object with the values passed in; only the
    // valid flag tells the caller. A NaN radius fails the comparison too.
    SetValid(radius >= MinRadius);
}

int CCircleElement::GetData(double& cx, double& cy, double& radius) const {
    cx = m_cx;
    cy = m_cy;
    radius = m_radius;
    return 1;
}

// The valid flag is not worked out again, so callers answer for the radius they pass. Clone and
// Read both store their values through here.
int CCircleElement::SetData(double cx, double cy, double radius) {
    m_cx = cx;
    m_cy = cy;
    m_radius = radius;
    return 1;
}

// The single place where a placement is applied to the circle. GetShape calls it with ellipse
// rotation 0 for drawing, extent, tests and clipping, while Clone passes its own angle. Callers
// must look at the kind before using the numbers, since radius2 and rotation matter only for an
// ellipse.
int CCircleElement::ShapeWithRotation(int useTransform, const ElementTransform* transform,
                                      double ellipseRotation, int& kind, double& cx, double& cy,
                                      double& radius, double& radius2, double& rotation) const {
    kind = ShapeCircle;
    rotation = 0.0;
    if (!UsesTransform(useTransform, transform)) {
        cx = m_cx;
        cy = m_cy;
        radius = radius2 = m_radius;
        return 1;
    }
    GeomPoint translation{};
    double angle = 0.0, sx = 0.0, sy = 0.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(*transform, &translation, &angle, &sx, &sy, &mirror);
    // The absolute difference of the scales decides, not their ratio. Scales 2 and 2 keep a
    // circle; 2 and 1 make an ellipse. Angle and mirror are not needed for the circle case,
    // because turning or mirroring a circle about its centre changes nothing.
    if (std::fabs(sx - sy) > UniformScaleTolerance) {
        kind = ShapeEllipse;
        // A temporary ellipse with two equal radii lets the ellipse class do the mapping. Its
        // result is passed on, so a refusal there becomes a 0 from this method.
        const CEllipseElement ellipse(m_cx, m_cy, m_radius, m_radius, ellipseRotation);
        return ellipse.GetShape(1, transform, cx, cy, radius, radius2, rotation);
    }
    GeomPoint centre{};
    GeomTransformPoint(GeomPoint{m_cx, m_cy}, *transform, &centre);
    cx = centre.x;
    cy = centre.y;
    // Both scales agree within the tolerance here, so sx stands for either: radius 5 under scales
    // 2 and 2 gives 10.
    radius = radius2 = sx * m_radius;
    return 1;
}

int CCircleElement::GetShape(int useTransform, const ElementTransform* transform, int& kind,
                             double& cx, double& cy, double& radius, double& radius2,
                             double& rotation) const {
    return ShapeWithRotation(useTransform, transform, 0.0, kind, cx, cy, radius, radius2, rotation);
}

int CCircleElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                         std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const double factor = static_cast<double>(GetLineFactor());
    // The result is kept in a variable so that the raster operation is restored before returning,
    // whether or not the curve was drawn. A return added between selecting the pen and restoring
    // would skip that step.
    const int drawn = kind == ShapeCircle ? DrawCircle(lineType, factor, cx, cy, r1)
                                          : DrawEllipse(lineType, factor, cx, cy, r1, r2, rotation);
    RestoreCopyRasterOp();
    return drawn;
}

int CCircleElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                              double& ymin, double& xmax, double& ymax) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    if (kind == ShapeEllipse) {
        // The numbers from GetShape are already placed, so the ellipse is asked without a
        // transform; passing it again would apply the placement twice.
        const CEllipseElement ellipse(cx, cy, r1, r2, rotation);
        return ellipse.GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
    }
    // Centre (10, 5) with radius 3 gives x from 7 to 13 and y from 2 to 8.
    xmin = cx - r1;
    ymin = cy - r1;
    xmax = cx + r1;
    ymax = cy + r1;
    return 1;
}

int CCircleElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                 double y1, double x2, double y2) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation)) {
        // A shape that cannot be made gives the same answer as one lying wholly outside.
        return 0;
    }
    const GeomRect rect{x1, y1, x2, y2};
    if (kind == ShapeEllipse) {
        return GeomRectTestEllipse(rect, cx, cy, r1, r2, rotation, CurrentCurveDivisions());
    }
    return GeomRectTestCircle(rect, cx, cy, r1);
}

int CCircleElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                    const double* xs, const double* ys) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    if (kind == ShapeEllipse) {
        return GeomPolyTestEllipse(count, xs, ys, cx, cy, r1, r2, rotation,
                                   CurrentCurveDivisions());
    }
    return GeomPolyTestCircle(count, xs, ys, cx, cy, r1);
}

std::unique_ptr<CDrawElement> CCircleElement::Clone(const ElementTransform& transform,
                                                    double angle) const {
    auto copy = std::make_unique<CCircleElement>(m_cx, m_cy, m_radius);
    // The constructor took the current attributes, so this element's own must replace them
    // afterwards.
    copy->CopyAttributesFrom(*this);
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    // A placement that collapses the ellipse leaves the copy an untransformed circle.
    if (!ShapeWithRotation(1, &transform, angle, kind, cx, cy, r1, r2, rotation)) {
        return copy;
    }
    if (kind == ShapeEllipse) {
        // The type changes here: the caller receives an ellipse element and the prepared circle
        // copy is dropped. Code that clones a circle must therefore not assume a circle comes
        // back.
        auto ellipse = std::make_unique<CEllipseElement>(cx, cy, r1, r2, rotation);
        ellipse->CopyAttributesFrom(*this);
        return ellipse;
    }
    copy->SetData(cx, cy, r1);
    return copy;
}

// Pieces are appended to `out`. The result is 1 even when nothing of the circle remains on the
// wanted side; 0 means only that the placed shape could not be made.
int CCircleElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                             const GeomPoint* area, ElementList& out) const {
    int kind = 0;
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    if (!GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation)) {
        return 0;
    }
    if (kind == ShapeEllipse) {
        CEllipseElement ellipse(cx, cy, r1, r2, rotation);
        // The attributes go on before clipping because the ellipse makes its pieces from this
        // temporary and knows nothing of the circle.
        ellipse.CopyAttributesFrom(*this);
        ellipse.ClipCopy(0, nullptr, side, area, out);
        return 1;
    }
    int kinds[GeomClipMaxPieces];
    GeomArcData pieces[GeomClipMaxPieces];
    const int count = GeomClipCircleByQuad(GeomCircleData{cx, cy, r1}, area, side, kinds, pieces);
    for (int i = 0; i < count; ++i) {
        const GeomArcData& p = pieces[i];
        // A piece is either a full circle or an arc, told apart by its entry in `kinds`; another
        // kind is passed over. Each piece gets this circle's attributes in place of the current
        // ones its constructor took.
        if (kinds[i] == ElementType::Circle) {
            auto circle = std::make_unique<CCircleElement>(p.cx, p.cy, p.radius);
            circle->CopyAttributesFrom(*this);
            out.push_back(std::move(circle));
        } else if (kinds[i] == ElementType::Arc) {
            auto arc = std::make_unique<CArcElement>(p.cx, p.cy, p.radius, p.start, p.end);
            arc->CopyAttributesFrom(*this);
            out.push_back(std::move(arc));
        }
    }
    return 1;
}

int CCircleElement::Write(ByteWriter& out) const {
    // The order centre x, centre y, radius is the record layout that Read depends on, so both must
    // change together.
    return WriteDoublesRecord(out, {m_cx, m_cy, m_radius});
}

int CCircleElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        const double cx = f.ReadF64();
        const double cy = f.ReadF64();
        const double radius = f.ReadF64();
        // The values go into locals first, so a record that ends early leaves the element's
        // geometry as it was.
        if (!f.Ok()) {
            return false;
        }
        SetData(cx, cy, radius);
        return true;
    });
}

// With centre (10, 5) and radius 3 the radius handles stand at (13, 5), (7, 5), (10, 8) and (10,
// 2). MoveGrabPoint tells them from the centre handle by kind, not by index, so their order
// carries no meaning there.
int CCircleElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    set.AddHandle(GrabPointHandle, GrabCursorHorizontal, m_cx + m_radius, m_cy);
    set.AddHandle(GrabPointHandle, GrabCursorHorizontal, m_cx - m_radius, m_cy);
    set.AddHandle(GrabPointHandle, GrabCursorVertical, m_cx, m_cy + m_radius);
    set.AddHandle(GrabPointHandle, GrabCursorVertical, m_cx, m_cy - m_radius);
    set.AddHandle(GrabMoveHandle, GrabCursorMove, m_cx, m_cy);
    return 1;
}

int CCircleElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    // The centre is the fixed point, just as MoveGrabPoint measures the new radius from it.
    band.SetFixedPoint(1, m_cx, m_cy);
    band.SetRubber(RubberCircle, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CCircleElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                            double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    if (set.m_HandleKinds[i] == GrabMoveHandle) {
        return Clone(MakeTranslation(set.m_X[i], set.m_Y[i], x, y), 0.0);
    }
    // Whichever radius handle was taken, only the distance to the centre counts. With centre (10,
    // 5), a drop at (13, 9) gives radius 5, even from a handle marked for horizontal movement.
    const double radius = GeomDistance2P(GeomPoint{x, y}, GeomPoint{m_cx, m_cy});
    // Written as a negation so that a NaN distance is refused as well. The null result means there
    // is no replacement element.
    if (!(radius > MinRadius)) {
        return nullptr;
    }
    auto copy = std::make_unique<CCircleElement>(m_cx, m_cy, m_radius);
    copy->CopyAttributesFrom(*this);
    copy->m_radius = radius;
    return copy;
}
