// The point element: a point mark at one position, and the helpers the simple element classes
// share.
#include "model/CPointElement.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>

// Keeps one position and answers drawing, measuring, picking, clipping and grab editing from it.
// These operations first obtain the mapped position from GetShape, so the choice between stored
// and transformed coordinates is made in one place, while the grab handle uses the stored position
// directly. Copies take their attributes from the source after construction, because the
// coordinate constructor fills in the current ones. Write and Read share a fixed field order, x
// and then y.
CPointElement::CPointElement() : CDrawElement(ElementType::Point) {}

CPointElement::CPointElement(double x, double y)
    : CDrawElement(ElementType::Point), m_x(x), m_y(y) {
    TakeCurrentAttributes();
}

int CPointElement::GetData(double& x, double& y) const {
    x = m_x;
    y = m_y;
    return 1;
}

int CPointElement::GetShape(int useTransform, const ElementTransform* transform, double& x,
                            double& y) const {
    // The result is built in a local, so the outputs may be the element's own members. Clone
    // relies on this when it passes the copy's m_x and m_y as outputs.
    GeomPoint p{m_x, m_y};
    if (UsesTransform(useTransform, transform)) {
        GeomTransformPoint(GeomPoint{m_x, m_y}, *transform, &p);
    }
    x = p.x;
    y = p.y;
    return 1;
}

// The line type override is ignored, as a point mark has no line pattern. A point that fails the
// draw tests gives 0 before any pen is selected.
int CPointElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                        std::int32_t colorOverride, int, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    double x = 0.0;
    double y = 0.0;
    GetShape(useTransform, transform, x, y);
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int drawn = DrawPointMark(x, y);
    // Runs whether or not the mark was drawn, so that the raster operation chosen for this mode
    // does not carry over to the next element.
    RestoreCopyRasterOp();
    return drawn;
}

int CPointElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                             double& ymin, double& xmax, double& ymax) const {
    double x = 0.0;
    double y = 0.0;
    GetShape(useTransform, transform, x, y);
    // The box has no width or height, so callers that divide by its size must allow for zero. The
    // size of the drawn mark is not included.
    xmin = xmax = x;
    ymin = ymax = y;
    return 1;
}

int CPointElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                double y1, double x2, double y2) const {
    double x = 0.0;
    double y = 0.0;
    GetShape(useTransform, transform, x, y);
    // The corners may come in any order, as from a drag to the left. Corners (5, 1) and (2, 4)
    // become the rectangle from (2, 1) to (5, 4).
    const GeomRect rect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return GeomRectTestPoint(rect, x, y);
}

int CPointElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                   const double* xs, const double* ys) const {
    double x = 0.0;
    double y = 0.0;
    GetShape(useTransform, transform, x, y);
    return GeomPolyTestPoint(count, xs, ys, x, y);
}

std::unique_ptr<CDrawElement> CPointElement::Clone(const ElementTransform& transform,
                                                   double) const {
    auto copy = std::make_unique<CPointElement>(m_x, m_y);
    copy->CopyAttributesFrom(*this);
    // The copy maps its own stored position and writes the result back over it. The flag is 1 so
    // that the transform is applied.
    copy->GetShape(1, &transform, copy->m_x, copy->m_y);
    return copy;
}

int CPointElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                            const GeomPoint* area, ElementList& out) const {
    double x = 0.0;
    double y = 0.0;
    GetShape(useTransform, transform, x, y);
    // The point is kept when its position relative to the area is the side asked for. The piece
    // gets the mapped position, so it needs no further transform, and the result is 1 whether or
    // not a piece was added.
    if (GeomPointOutsideQuad(GeomPoint{x, y}, area) == side) {
        auto piece = std::make_unique<CPointElement>(x, y);
        piece->CopyAttributesFrom(*this);
        out.push_back(std::move(piece));
    }
    return 1;
}

int CPointElement::Write(ByteWriter& out) const {
    ByteWriter fields;
    fields.WriteF64(m_x);
    fields.WriteF64(m_y);
    return WriteRecord(out, fields.View());
}

int CPointElement::Read(ByteReader& in) {
    // Both values are read before either is stored, so a record that ends early leaves the old
    // position whole.
    return ReadRecord(in, [this](ByteReader& f) {
        const double x = f.ReadF64();
        const double y = f.ReadF64();
        if (!f.Ok()) {
            return false;
        }
        m_x = x;
        m_y = y;
        return true;
    });
}

int CPointElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    set.AddHandle(GrabMoveHandle, GrabCursorMove, m_x, m_y);
    return 1;
}

int CPointElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    // The rubber line is anchored at the handle, which is the point's position before the drag.
    band.SetFixedPoint(1, set.m_X[i], set.m_Y[i]);
    band.SetRubber(RubberLine, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CPointElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                           double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(handleIndex);
    // Only the shift from handle to target counts: a handle at (3, 4) dragged to (10, 6) moves the
    // copy by (7, 2). The element itself is left alone.
    return Clone(MakeTranslation(set.m_X[i], set.m_Y[i], x, y), 0.0);
}
