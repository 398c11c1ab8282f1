// The Bezier curve element: handle derivation, drawing, tests and extent on the mapped control
// points, the whole-curve area copy shared with the spline, the native record, and grab editing
// of single given points.
#include "model/CBezierElement.h"

#include "model/CPointElement.h"
#include "model/CurveSamples.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <new>

namespace {

// Rubber type that draws a Bezier curve through the fixed points with the point numbered by
// the entry's parameter replaced by the cursor.

} // namespace

int ClipCopyWholeCurve(const CDrawElement& element, int useTransform,
                       const ElementTransform* transform, int side, const GeomPoint* area,
                       ElementList& out) {
    if (side != GeomClipKeepInside) {
        return 1;
    }
    const bool mapped = UsesTransform(useTransform, transform);
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (!element.GetExtent(mapped ? 1 : 0, mapped ? transform : nullptr, xmin, ymin, xmax, ymax)) {
        return 1;
    }
    const GeomPoint corners[4] = {{xmin, ymin}, {xmax, ymin}, {xmax, ymax}, {xmin, ymax}};
    for (const GeomPoint& corner : corners) {
        if (GeomPointOutsideQuad(corner, area) == 1) {
            return 0;
        }
    }
    std::unique_ptr<CDrawElement> copy =
        element.Clone(mapped ? *transform : ElementTransform{}, 0.0);
    if (copy) {
        out.push_back(std::move(copy));
    }
    return 1;
}

CBezierElement::CBezierElement() : CDrawElement(ElementType::Bezier) {}

CBezierElement::CBezierElement(int count, const GeomPoint* points)
    : CDrawElement(ElementType::Bezier) {
    TakeCurrentAttributes();
    bool valid = false;
    if (count >= 3 && count <= MaxPointCount && points) {
        valid = SetGivenPoints(std::vector<GeomPoint>(points, points + count));
    }
    if (!valid) {
        m_count = 0;
        m_points.clear();
        m_shape.clear();
    }
    SetValid(valid);
}

bool CBezierElement::SetGivenPoints(const std::vector<GeomPoint>& given) {
    const int n = static_cast<int>(given.size());
    m_count = n;
    m_points.assign(n >= 1 ? static_cast<std::size_t>(3 * n - 2) : 0, GeomPoint{0.0, 0.0});
    std::copy(given.begin(), given.end(), m_points.begin());
    const bool derived = n >= 3 && GeomBezierHandles(0, n, given.data(), m_points.data()) == 0;
    // Until the first shape query the buffer holds the stored curve, so that GetApproxLines
    // always samples a defined curve.
    m_shape = m_points;
    return derived;
}

int CBezierElement::GetData(int& count, GeomPoint* points) const {
    count = m_count;
    if (points) {
        std::copy(m_points.begin(), m_points.end(), points);
    }
    return 1;
}

int CBezierElement::GetShape(int useTransform, const ElementTransform* transform, int& count,
                             GeomPoint* points) const {
    count = m_count;
    if (!points) {
        return 1;
    }
    const bool mapped = UsesTransform(useTransform, transform);
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (mapped) {
            GeomTransformPoint(m_points[i], *transform, &points[i]);
        } else {
            points[i] = m_points[i];
        }
    }
    return 1;
}

void CBezierElement::MapShape(int useTransform, const ElementTransform* transform) const {
    m_shape.resize(m_points.size());
    int count = 0;
    GetShape(useTransform, transform, count, m_shape.data());
}

int CBezierElement::GetSegCount() const {
    return std::max(0, m_count - 1);
}

int CBezierElement::GetApproxLines(int segment, int divisions, double* xs, double* ys) const {
    if (segment < 0 || segment > m_count - 2 || divisions < 1 || !xs || !ys ||
        m_shape.size() != m_points.size()) {
        return 0;
    }
    const auto n = static_cast<std::size_t>(m_count);
    const auto i = static_cast<std::size_t>(segment);
    return SampleIntoArrays(divisions, xs, ys, [&](GeomPoint* samples) {
        return GeomSampleBezier(m_shape[i], m_shape[n + 2 * i], m_shape[n + 2 * i + 1],
                                m_shape[i + 1], divisions, samples);
    });
}

int CBezierElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                         std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    MapShape(useTransform, transform);
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const int drawn =
        DrawBezier(lineType, static_cast<double>(GetLineFactor()), 0, m_count, m_shape.data());
    RestoreCopyRasterOp();
    return drawn;
}

int CBezierElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                              double& ymin, double& xmax, double& ymax) const {
    MapShape(useTransform, transform);
    // Without a segment the kernel reports success but gives no box; callers rely on a box
    // whenever the answer is 1.
    if (m_count < 2) {
        return 0;
    }
    GeomRect box{};
    if (!GeomBezierExtent(0, m_count, m_shape.data(), CurrentCurveDivisions(), &box)) {
        return 0;
    }
    xmin = box.x1;
    ymin = box.y1;
    xmax = box.x2;
    ymax = box.y2;
    return 1;
}

int CBezierElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                 double y1, double x2, double y2) const {
    MapShape(useTransform, transform);
    return GeomRectTestBezier(GeomRect{x1, y1, x2, y2}, m_count, m_shape.data(),
                              CurrentCurveDivisions());
}

int CBezierElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                    const double* xs, const double* ys) const {
    MapShape(useTransform, transform);
    return GeomPolyTestBezier(count, xs, ys, m_count, m_shape.data(), CurrentCurveDivisions());
}

std::unique_ptr<CBezierElement>
CBezierElement::CloneBezier(const ElementTransform& transform) const {
    // The handles are derived afresh from the given points, then every control point is mapped:
    // a copy under unequal scales keeps mapped handles, not handles of the mapped points.
    auto copy = std::make_unique<CBezierElement>(m_count, m_points.data());
    if (!copy->IsValid()) {
        return nullptr;
    }
    copy->CopyAttributesFrom(*this);
    for (GeomPoint& p : copy->m_points) {
        const GeomPoint source = p;
        GeomTransformPoint(source, transform, &p);
    }
    copy->m_shape = copy->m_points;
    return copy;
}

std::unique_ptr<CDrawElement> CBezierElement::Clone(const ElementTransform& transform,
                                                    double) const {
    return CloneBezier(transform);
}

int CBezierElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                             const GeomPoint* area, ElementList& out) const {
    return ClipCopyWholeCurve(*this, useTransform, transform, side, area, out);
}

int CBezierElement::Write(ByteWriter& out) const {
    // A curve of too few points would not read back, and a longer one not fit its length word.
    if (m_count < 3 || m_count > MaxPointCount) {
        return 0;
    }
    ByteWriter fields;
    fields.WriteI32(m_count);
    for (int i = 0; i < m_count; ++i) {
        fields.WriteF64(m_points[static_cast<std::size_t>(i)].x);
        fields.WriteF64(m_points[static_cast<std::size_t>(i)].y);
    }
    if (!fields.Ok()) {
        return 0;
    }
    return WriteRecord(out, fields.View());
}

int CBezierElement::Read(ByteReader& in) {
    std::vector<GeomPoint> given;
    const int read = ReadRecord(in, [&given](ByteReader& f) {
        const std::int32_t n = f.ReadI32();
        // The count comes from outside: the points must lie within the record.
        if (!f.Ok() || n < 0 || !f.Has(std::size_t{16} * static_cast<std::size_t>(n))) {
            return false;
        }
        given.resize(static_cast<std::size_t>(n));
        for (GeomPoint& p : given) {
            p.x = f.ReadF64();
            p.y = f.ReadF64();
        }
        return f.Ok();
    });
    if (!read) {
        return 0;
    }
    return SetGivenPoints(given) ? 1 : 0;
}

int CBezierElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    for (int i = 0; i < m_count; ++i) {
        const GeomPoint& p = m_points[static_cast<std::size_t>(i)];
        set.AddHandle(GrabPointHandle, GrabCursorMove, p.x, p.y);
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    if (GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
        set.AddHandle(GrabMoveHandle, GrabCursorMove, (xmin + xmax) / 2, (ymin + ymax) / 2);
    }
    return 1;
}

int CBezierElement::NearestGivenPoint(GeomPoint p) const {
    int nearest = -1;
    double best = 0.0;
    for (int i = 0; i < m_count; ++i) {
        const double d = GeomDistance2P(p, m_points[static_cast<std::size_t>(i)]);
        if (nearest < 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    return nearest;
}

int CBezierElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return 0;
    }
    const auto h = static_cast<std::size_t>(handleIndex);
    const int k = NearestGivenPoint(GeomPoint{set.m_X[h], set.m_Y[h]});
    // The rubber band numbers its points with 16 bits; no storable curve comes near that.
    if (k < 0 || m_count > MaxPointCount) {
        return 0;
    }
    for (int j = 0; j < m_count; ++j) {
        const GeomPoint& p = m_points[static_cast<std::size_t>(j)];
        band.SetFixedPoint(static_cast<std::int16_t>(j + 1), p.x, p.y);
    }
    band.SetFixedPoint(static_cast<std::int16_t>(-(k + 1)), 0.0, 0.0);
    band.SetRubber(RubberBezierVertex, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CBezierElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                            double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto h = static_cast<std::size_t>(handleIndex);
    const GeomPoint handle{set.m_X[h], set.m_Y[h]};
    if (set.m_HandleKinds[h] == GrabMoveHandle) {
        return Clone(MakeTranslation(handle.x, handle.y, x, y), 0.0);
    }
    const int k = NearestGivenPoint(handle);
    std::unique_ptr<CBezierElement> copy = CloneBezier(ElementTransform{});
    if (k < 0 || !copy) {
        return nullptr;
    }
    std::vector<GeomPoint> given(m_points.begin(), m_points.begin() + m_count);
    given[static_cast<std::size_t>(k)] = GeomPoint{x, y};
    // A point dropped onto its neighbour leaves no handles to derive; such a curve would not
    // read back from a file, so the drag is refused and the element stays as it was.
    if (!copy->SetGivenPoints(given)) {
        return nullptr;
    }
    return copy;
}
