// The line element: one segment drawn, tested, clipped, copied and grab-edited.
#include "model/CLineElement.h"

#include "model/CPointElement.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>

// Holds one straight segment as two end points. Drawing, extent, picking and clipping fetch the
// ends through GetShape, which applies the optional transform. Cloning, clipping and grab moves
// leave the source untouched and hand out new lines that carry its attributes. GetGrabPoints
// records handle positions from the stored ends, and the drag and drop methods later find the end
// that is meant by measuring from those positions, so a handle set must be taken from the line in
// its present state.
CLineElement::CLineElement() : CDrawElement(ElementType::Line) {}

CLineElement::CLineElement(double x1, double y1, double x2, double y2)
    : CDrawElement(ElementType::Line), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {
    TakeCurrentAttributes();
    // A line that is too short keeps its ends and is only flagged invalid, so the caller has to
    // check the flag.
    SetValid(GeomDistance2P(x1, y1, x2, y2) >= MinLength);
}

int CLineElement::GetData(double& x1, double& y1, double& x2, double& y2) const {
    x1 = m_x1;
    y1 = m_y1;
    x2 = m_x2;
    y2 = m_y2;
    return 1;
}

// Both results are worked out in locals before an output is written. Without a usable transform
// the stored ends come back unchanged.
int CLineElement::GetShape(int useTransform, const ElementTransform* transform, double& x1,
                           double& y1, double& x2, double& y2) const {
    GeomPoint a{m_x1, m_y1};
    GeomPoint b{m_x2, m_y2};
    if (UsesTransform(useTransform, transform)) {
        GeomTransformPoint(GeomPoint{m_x1, m_y1}, *transform, &a);
        GeomTransformPoint(GeomPoint{m_x2, m_y2}, *transform, &b);
    }
    x1 = a.x;
    y1 = a.y;
    x2 = b.x;
    y2 = b.y;
    return 1;
}

// The validity flag stays as it was, whatever the new length.
int CLineElement::SetData(double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    return 1;
}

int CLineElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                       std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    // This test comes before any pen is selected, so the early return has no drawing state to
    // restore.
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    GetShape(useTransform, transform, x1, y1, x2, y2);
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    SelectFigurePen(mode, lineType, colorOverride, m_lineWidth, widthOverride);
    const int drawn = DrawLine(lineType, static_cast<double>(GetLineFactor()), x1, y1, x2, y2);
    // The raster operation is restored whether or not the line was drawn, which is why the result
    // is kept in a local first.
    RestoreCopyRasterOp();
    return drawn;
}

// The box covers the bare segment without its line width: ends (5,1) and (2,4) give 2,1 to 5,4. A
// horizontal or vertical line gives a box with one side of zero.
int CLineElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                            double& ymin, double& xmax, double& ymax) const {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    GetShape(useTransform, transform, x1, y1, x2, y2);
    xmin = std::min(x1, x2);
    ymin = std::min(y1, y2);
    xmax = std::max(x1, x2);
    ymax = std::max(y1, y2);
    return 1;
}

int CLineElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                               double y1, double x2, double y2) const {
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    GetShape(useTransform, transform, ax, ay, bx, by);
    // The caller may pass the rectangle's corners in any order, such as the two ends of a drag to
    // the left.
    const GeomRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return GeomRectTestSegment(rect, GeomPoint{ax, ay}, GeomPoint{bx, by});
}

int CLineElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                  const double* xs, const double* ys) const {
    double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
    // Only the segment is mapped, so the polygon must already be in the coordinates the transform
    // leads to.
    GetShape(useTransform, transform, ax, ay, bx, by);
    return GeomPolyTestSegment(count, xs, ys, GeomPoint{ax, ay}, GeomPoint{bx, by});
}

std::unique_ptr<CLineElement> CLineElement::CloneLine(const ElementTransform& transform) const {
    // The copy's validity is decided on the untransformed ends.
    auto copy = std::make_unique<CLineElement>(m_x1, m_y1, m_x2, m_y2);
    // The constructor took the current attributes, so the source's own must be copied over them
    // afterwards.
    copy->CopyAttributesFrom(*this);
    GetShape(1, &transform, copy->m_x1, copy->m_y1, copy->m_x2, copy->m_y2);
    return copy;
}

// The angle is not needed, because mapping both ends already turns the line.
std::unique_ptr<CDrawElement> CLineElement::Clone(const ElementTransform& transform, double) const {
    return CloneLine(transform);
}

// Clips the mapped line against the four-cornered area and appends what is left on the wanted
// side, so the pieces are in transformed coordinates. The result is 1 even when nothing is left; a
// caller sees that only from `out` not having grown.
int CLineElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                           const GeomPoint* area, ElementList& out) const {
    GeomSegmentData shape{};
    GetShape(useTransform, transform, shape.x1, shape.y1, shape.x2, shape.y2);
    int kinds[GeomClipMaxPieces];
    GeomSegmentData pieces[GeomClipMaxPieces];
    const int count = GeomClipSegmentByQuad(shape, area, side, kinds, pieces);
    for (int i = 0; i < count; ++i) {
        if (kinds[i] != ElementType::Line) {
            continue;
        }
        const GeomSegmentData& s = pieces[i];
        auto piece = std::make_unique<CLineElement>(s.x1, s.y1, s.x2, s.y2);
        piece->CopyAttributesFrom(*this);
        out.push_back(std::move(piece));
    }
    return 1;
}

// The order of the four values is the file format and must match the order in Read.
int CLineElement::Write(ByteWriter& out) const {
    return WriteDoublesRecord(out, {m_x1, m_y1, m_x2, m_y2});
}

int CLineElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        const double x1 = f.ReadF64();
        const double y1 = f.ReadF64();
        const double x2 = f.ReadF64();
        const double y2 = f.ReadF64();
        // The ends are read into locals and stored only once all four have arrived, so a short
        // record leaves the old ends in place.
        if (!f.Ok()) {
            return false;
        }
        SetData(x1, y1, x2, y2);
        return true;
    });
}

int CLineElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    set.AddHandle(GrabPointHandle, GrabCursorMove, m_x1, m_y1);
    set.AddHandle(GrabPointHandle, GrabCursorMove, m_x2, m_y2);
    // The move handle sits at the midpoint: a line from (0,0) to (10,4) gets it at (5,2).
    set.AddHandle(GrabMoveHandle, GrabCursorMove, (m_x1 + m_x2) / 2, (m_y1 + m_y2) / 2);
    return 1;
}

int CLineElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    // For a line from (0,0) to (10,0) with the handle at (0,0), the distances are 0 and 10, so the
    // end at (10,0) becomes the fixed point of the rubber line.
    const double toStart = GeomDistance2P(handle, GeomPoint{m_x1, m_y1});
    const double toEnd = GeomDistance2P(handle, GeomPoint{m_x2, m_y2});
    // The end farther from the handle stays; on a tie the start does.
    if (toEnd > toStart) {
        band.SetFixedPoint(1, m_x2, m_y2);
    } else {
        band.SetFixedPoint(1, m_x1, m_y1);
    }
    band.SetRubber(RubberLine, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CLineElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                          double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[i], set.m_Y[i]};
    // The kind has to be tested before the distances, since the midpoint is equally far from both
    // ends. The whole line is shifted by the way from the handle to the drop point: (5,2) dropped
    // at (8,2) moves both ends by 3 in x.
    if (set.m_HandleKinds[i] == GrabMoveHandle) {
        return Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    auto copy = CloneLine(ElementTransform{});
    const double toStart = GeomDistance2P(handle, GeomPoint{m_x1, m_y1});
    const double toEnd = GeomDistance2P(handle, GeomPoint{m_x2, m_y2});
    // The nearer end moves; on a tie the end point does.
    if (toEnd > toStart) {
        copy->m_x1 = x;
        copy->m_y1 = y;
    } else {
        copy->m_x2 = x;
        copy->m_y2 = y;
    }
    return copy;
}
