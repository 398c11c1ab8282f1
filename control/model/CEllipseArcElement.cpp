// The elliptic-arc element: shape under a placement, sampled extent and tests, area copy into
// elliptic arcs, and grab editing of the radii of its full ellipse.
#include "model/CEllipseArcElement.h"

#include "geometry/GeomTolerance.h"

#include "model/CEllipseElement.h"
#include "model/CPointElement.h"

#include "draw/GrabSet.h"

#include "geometry/GeomCurves.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Sample counts beyond this many full turns add nothing to an extent; the cap keeps a corrupt
// angle from asking for an endless sample list.
constexpr double MaxExtentTurns = 16.0;

} // namespace

// Leaves the attributes at the base defaults instead of taking the drawing state's current ones,
// which suits an element whose header and fields Read fills in.
CEllipseArcElement::CEllipseArcElement() : CDrawElement(ElementType::EllipseArc) {}

// Angles are stored as given, in radians and without normalising. A start greater than the end is
// legal and means that the arc runs through angle zero.
CEllipseArcElement::CEllipseArcElement(double cx, double cy, double r1, double r2, double rotation,
                                       double start, double end)
    : CDrawElement(ElementType::EllipseArc), m_cx(cx), m_cy(cy), m_r1(r1), m_r2(r2),
      m_rotation(rotation), m_start(start), m_end(end) {
    TakeCurrentAttributes();
    // Both radii must reach MinRadius. A NaN radius fails the comparison as well, so it also marks
    // the element invalid.
    SetValid(r1 >= MinRadius && r2 >= MinRadius);
}

// Hands out the stored values with no placement applied, and always returns 1; GetShape is the
// counterpart that maps them.
int CEllipseArcElement::GetData(double& cx, double& cy, double& r1, double& r2, double& rotation,
                                double& start, double& end) const {
    cx = m_cx;
    cy = m_cy;
    r1 = m_r1;
    r2 = m_r2;
    rotation = m_rotation;
    start = m_start;
    end = m_end;
    return 1;
}

// Centre, radii and rotation come from a temporary full ellipse, so arc and ellipse follow the
// same placement rules; only the two angles are worked out here. Start and end are written even
// when the result is 0, so callers must test the result before using any output.
int CEllipseArcElement::GetShape(int useTransform, const ElementTransform* transform, double& cx,
                                 double& cy, double& r1, double& r2, double& rotation,
                                 double& start, double& end) const {
    const CEllipseElement ellipse(m_cx, m_cy, m_r1, m_r2, m_rotation);
    const int ok = ellipse.GetShape(useTransform, transform, cx, cy, r1, r2, rotation);
    if (!UsesTransform(useTransform, transform)) {
        start = m_start;
        end = m_end;
        return ok;
    }
    // An uneven scale changes directions, so adding the placement's turn to the angles would not
    // do. Each end point is mapped and its direction measured again from the mapped centre. With
    // radii 1 and x scaled by 2, the 45 degree point (0.707, 0.707) maps to (1.414, 0.707), which
    // lies at about 26.6 degrees.
    double angles[2] = {m_start, m_end};
    for (double& angle : angles) {
        const GeomPoint onArc =
            GeomEllipsePointInDirection({m_cx, m_cy, m_r1, m_r2, m_rotation}, angle);
        GeomPoint mapped{};
        GeomTransformPoint(onArc, *transform, &mapped);
        angle = GeomVectorAngle(GeomPoint{mapped.x - cx, mapped.y - cy});
    }
    // Only the mirror flag of the decomposition is used; the other parts are already contained in
    // the mapped points.
    GeomPoint translation{};
    double turn = 0.0, sx = 0.0, sy = 0.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(*transform, &translation, &turn, &sx, &sy, &mirror);
    // A mirror reverses the sense of the curve: swapping keeps it counter-clockwise.
    if (mirror != 0) {
        // For example, an arc from 0 to 90 degrees mirrored in x has its ends mapped to 180 and
        // 90; swapped, it runs from 90 to 180 and covers the mirrored quarter instead of the other
        // three.
        std::swap(angles[0], angles[1]);
    }
    start = angles[0];
    end = angles[1];
    return ok;
}

int CEllipseArcElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0, start = 0.0, end = 0.0;
    // Both early returns come before the pen is selected, so they have no raster operation to
    // restore.
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation, start, end)) {
        return 0;
    }
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const int drawn = DrawEllipseArc(lineType, static_cast<double>(GetLineFactor()), cx, cy, r1, r2,
                                     rotation, start, end);
    RestoreCopyRasterOp();
    return drawn;
}

// The box is taken from sampled points, not from exact extremes, so its precision follows the
// curve divisions. The four outputs are written only on success.
int CEllipseArcElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                                  double& ymin, double& xmax, double& ymax) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0, start = 0.0, end = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation, start, end)) {
        return 0;
    }
    double sweep = end - start;
    // Brings an arc through angle zero back to a positive sweep: from 270 to 90 degrees gives -180
    // + 360 = 180.
    if (start > end) {
        sweep += GeomTwoPi;
    }
    const int divisions = CurrentCurveDivisions();
    // The divisions count per quarter turn: with 30 divisions, a half turn wants 60 chords and a
    // full turn 120.
    const double wanted = sweep * divisions * GeomTwoOverPi;
    // Must come before the conversion to int, which is undefined for NaN or infinity; clamp would
    // let NaN through.
    if (!std::isfinite(wanted)) {
        return 0;
    }
    // A damaged record may give a start far beyond its end: a negative sweep samples as none.
    const double most = MaxExtentTurns * 4.0 * divisions;
    int n = static_cast<int>(std::clamp(wanted, 0.0, most));
    // Even a very short arc gets one full set of divisions. As these are at least 1, there are
    // always two or more points and points[0] exists.
    n = std::max(n, divisions);
    try {
        std::vector<GeomPoint> points(static_cast<std::size_t>(n) + 1);
        if (GeomSampleEllipseArc(cx, cy, r1, r2, rotation, start, end, n, points.data()) != 0) {
            return 0;
        }
        xmin = xmax = points[0].x;
        ymin = ymax = points[0].y;
        for (const GeomPoint& p : points) {
            xmin = std::min(xmin, p.x);
            ymin = std::min(ymin, p.y);
            xmax = std::max(xmax, p.x);
            ymax = std::max(ymax, p.y);
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// A shape that cannot be placed gives 0, the same answer as an arc wholly outside.
int CEllipseArcElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                     double y1, double x2, double y2) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0, start = 0.0, end = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation, start, end)) {
        return 0;
    }
    return GeomRectTestEllipseArc(GeomRect{x1, y1, x2, y2}, cx, cy, r1, r2, rotation, start, end,
                                  CurrentCurveDivisions());
}

int CEllipseArcElement::IsInsidePolygon(int useTransform, const ElementTransform* transform,
                                        int count, const double* xs, const double* ys) const {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0, start = 0.0, end = 0.0;
    if (!GetShape(useTransform, transform, cx, cy, r1, r2, rotation, start, end)) {
        return 0;
    }
    return GeomPolyTestEllipseArc(count, xs, ys, cx, cy, r1, r2, rotation, start, end,
                                  CurrentCurveDivisions());
}

// Returns the concrete type so that MoveGrabPoint can set the fields of the copy directly.
std::unique_ptr<CEllipseArcElement>
CEllipseArcElement::CloneArc(const ElementTransform& transform) const {
    auto copy =
        std::make_unique<CEllipseArcElement>(m_cx, m_cy, m_r1, m_r2, m_rotation, m_start, m_end);
    // Has to follow the construction, because the constructor takes the drawing state's current
    // attributes and this replaces them with the source's.
    copy->CopyAttributesFrom(*this);
    // Filled in the order of GetShape's outputs and copied over only on success, so partial
    // results never reach the copy.
    double v[7];
    // A placement that collapses the arc leaves the copy untransformed.
    if (GetShape(1, &transform, v[0], v[1], v[2], v[3], v[4], v[5], v[6])) {
        copy->m_cx = v[0];
        copy->m_cy = v[1];
        copy->m_r1 = v[2];
        copy->m_r2 = v[3];
        copy->m_rotation = v[4];
        copy->m_start = v[5];
        copy->m_end = v[6];
    }
    return copy;
}

// The angle is not needed, since an elliptic arc already has a rotation and GetShape supplies the
// mapped one.
std::unique_ptr<CDrawElement> CEllipseArcElement::Clone(const ElementTransform& transform,
                                                        double) const {
    return CloneArc(transform);
}

// The arc is placed first and cut afterwards, so the pieces are already in the coordinates of the
// area and must not be transformed again. The result is 1 even when nothing was appended.
int CEllipseArcElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                                 const GeomPoint* area, ElementList& out) const {
    GeomEllipseArcData shape{};
    if (!GetShape(useTransform, transform, shape.cx, shape.cy, shape.rx, shape.ry, shape.rotation,
                  shape.start, shape.end)) {
        return 0;
    }
    int kinds[GeomClipMaxPieces];
    GeomEllipseArcData pieces[GeomClipMaxPieces];
    const int count = GeomClipEllipseArcByQuad(shape, area, side, kinds, pieces);
    for (int i = 0; i < count; ++i) {
        // Only elliptic-arc pieces are kept; any other kind the clipper reports is dropped.
        if (kinds[i] != ElementType::EllipseArc) {
            continue;
        }
        const GeomEllipseArcData& p = pieces[i];
        auto piece = std::make_unique<CEllipseArcElement>(p.cx, p.cy, p.rx, p.ry, p.rotation,
                                                          p.start, p.end);
        piece->CopyAttributesFrom(*this);
        out.push_back(std::move(piece));
    }
    return 1;
}

// Seven doubles, 56 bytes after the common header. Their order is the file layout and must match
// Read.
int CEllipseArcElement::Write(ByteWriter& out) const {
    return WriteDoublesRecord(out, {m_cx, m_cy, m_r1, m_r2, m_rotation, m_start, m_end});
}

int CEllipseArcElement::Read(ByteReader& in) {
    return ReadRecord(in, [this](ByteReader& f) {
        // Values go into a local array and one check covers all seven reads, so a record that is
        // too short leaves the members of this class unchanged.
        double v[7];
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
        m_start = v[5];
        m_end = v[6];
        return true;
    });
}

// The handles depend on the full ellipse alone: start and end are not passed, so the arc's ends
// cannot be dragged.
int CEllipseArcElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    CEllipseElement::AppendAxisHandles(set, m_cx, m_cy, m_r1, m_r2, m_rotation);
    return 1;
}

// Takes the same five ellipse values as GetGrabPoints, so that a handle index refers to the same
// handle in both.
int CEllipseArcElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    return CEllipseElement::AxisGrabDrag(set, handleIndex, m_cx, m_cy, m_r1, m_r2, m_rotation,
                                         band);
}

// The helper works out the new radii and calls the lambda to build the result; this element itself
// stays unchanged.
std::unique_ptr<CDrawElement> CEllipseArcElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                                double x, double y) const {
    return CEllipseElement::DropAxisHandle(
        *this, set, handleIndex, x, y, m_cx, m_cy, m_r1, m_r2, m_rotation,
        [this](double r1, double r2) -> std::unique_ptr<CDrawElement> {
            // Only the dragged radius changes; centre, rotation and angles stay exactly as
            // stored.
            auto copy = CloneArc(ElementTransform{});
            // CloneArc is used here for the attributes and user data. Its angles have been through
            // the point mapping and may differ by rounding, so all seven fields are set again.
            copy->m_cx = m_cx;
            copy->m_cy = m_cy;
            copy->m_r1 = r1;
            copy->m_r2 = r2;
            copy->m_rotation = m_rotation;
            copy->m_start = m_start;
            copy->m_end = m_end;
            return copy;
        });
}
