// Where two drawing elements meet, and the characteristic points of one element: element shapes
// are read through each class's shape accessor under the element's placement and handed to the
// pairwise routines of the kernel; composites and part instances expand into their children.
#include "model/GeomIntersectElements.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CCompositeElement.h"
#include "model/CDrawElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/CPointElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurveIntersect.h"
#include "geometry/GeomCurves.h"
#include "geometry/GeomEllipseIntersect.h"
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

// Room for the crossings between two parts of one element when snapping to a cross point.
constexpr int PartCrossingRoom = 128;
// Expansion levels followed per side; only a cycle of part definitions in damaged data goes
// deeper.
constexpr int MaxExpansionDepth = CPartElement::MaxNesting;

// The shape of a leaf element under its placement, in the form the pairwise routines take.
// `kind` is the shape's kind, which differs from the element's type code where a placement
// makes a circle or an arc elliptic.
struct PlacedShape {
    // Tells which of the members below hold data; the others keep their zero or empty defaults. It
    // stays 0 until ReadShape has fetched the shape.
    int kind = 0;
    GeomPoint point{};
    GeomSegmentData line{};
    GeomCircleData circle{};
    GeomArcData arc{};
    GeomEllipseData ellipse{};
    GeomEllipseArcData ellipseArc{};
    // Polyline vertices; Bezier anchors followed by the handles.
    std::vector<GeomPoint> points;
    // Number of Bezier anchors, which stand first in the points; with n anchors the points hold 3n
    // - 2 entries.
    int anchors = 0;
    int form = 0;
    int degree = 0;
    std::vector<double> knots;
    std::vector<GeomPoint> controls;
    std::vector<GeomPoint> fits;
    std::vector<double> weights;

    int PointCount() const { return static_cast<int>(points.size()); }
    // Passes a pointer into this shape's own vector, so the shape must outlive the result and its
    // points must not be resized meanwhile.
    GeomBezierShape Bezier() const { return {anchors, points.data()}; }
    // Bundles pointers into the vectors of this shape, under the same lifetime rule as Bezier().
    // The weights go out as null when there are none, so a routine gets either one weight per
    // control point or no array.
    GeomSplineShape Spline() const {
        return {form,
                degree,
                static_cast<int>(knots.size()),
                knots.data(),
                static_cast<int>(controls.size()),
                controls.data(),
                static_cast<int>(fits.size()),
                fits.data(),
                weights.empty() ? nullptr : weights.data()};
    }
};

bool Finite(double v) {
    return std::isfinite(v);
}
bool Finite(GeomPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}
// An empty list passes. Both Finite overloads have to stand above this template: the lookup by
// argument type at instantiation finds nothing for double and does not look into the unnamed
// namespace for GeomPoint.
template <typename T> bool AllFinite(const std::vector<T>& values) {
    return std::all_of(values.begin(), values.end(), [](const T& v) { return Finite(v); });
}

// Turns a signed count into a size. A negative count becomes 0; a bare cast would make -1 the
// largest size and the following allocation would fail.
std::size_t Size(int count) {
    return static_cast<std::size_t>(std::max(count, 0));
}

// Reads the shape through the class's accessor. False when the element has no such shape, the
// accessor refuses it (a radius that the placement flattens) or a value is not a finite number.
bool ReadShape(const CDrawElement& element, int useTransform, const ElementTransform* transform,
               PlacedShape& s) {
    switch (element.GetType()) {
    case ElementType::Point: {
        // The cast checks that the object really is of the class its type code names. On a
        // mismatch the shape is refused instead of being read through the wrong accessor. The
        // other cases do the same.
        const auto* e = dynamic_cast<const CPointElement*>(&element);
        if (!e)
            return false;
        e->GetShape(useTransform, transform, s.point.x, s.point.y);
        s.kind = ElementType::Point;
        return Finite(s.point);
    }
    case ElementType::Line: {
        const auto* e = dynamic_cast<const CLineElement*>(&element);
        if (!e)
            return false;
        GeomSegmentData& l = s.line;
        e->GetShape(useTransform, transform, l.x1, l.y1, l.x2, l.y2);
        s.kind = ElementType::Line;
        return Finite(l.x1) && Finite(l.y1) && Finite(l.x2) && Finite(l.y2);
    }
    case ElementType::Circle: {
        const auto* e = dynamic_cast<const CCircleElement*>(&element);
        if (!e)
            return false;
        int kind = 0;
        double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
        // The accessor decides whether the placed circle is still a circle or has become an
        // ellipse, and reports that in kind. A refusal leaves the shape unread.
        if (!e->GetShape(useTransform, transform, kind, cx, cy, r1, r2, rotation))
            return false;
        if (kind == CCircleElement::ShapeEllipse)
            s.ellipse = {cx, cy, r1, r2, rotation};
        else
            s.circle = {cx, cy, r1};
        // The accessor's kind is stored as it is, so its values have to agree with the ElementType
        // codes that IsDegenerate, PointOnShape, DispatchPair and EndPointOfShape compare against.
        s.kind = kind;
        // The second radius and the rotation are tested for a true circle too, although only an
        // ellipse stores them.
        return Finite(cx) && Finite(cy) && Finite(r1) && Finite(r2) && Finite(rotation);
    }
    case ElementType::Arc: {
        const auto* e = dynamic_cast<const CArcElement*>(&element);
        if (!e)
            return false;
        int kind = 0;
        double cx = 0.0, cy = 0.0, r1 = 0.0, start = 0.0, end = 0.0, r2 = 0.0, rotation = 0.0;
        if (!e->GetShape(useTransform, transform, kind, cx, cy, r1, start, end, r2, rotation))
            return false;
        // An arc made elliptic is repacked in the elliptic arc's field order.
        if (kind == CArcElement::ShapeEllipseArc)
            s.ellipseArc = {cx, cy, r1, r2, rotation, start, end};
        else
            s.arc = {cx, cy, r1, start, end};
        s.kind = kind;
        return Finite(cx) && Finite(cy) && Finite(r1) && Finite(r2) && Finite(rotation) &&
               Finite(start) && Finite(end);
    }
    case ElementType::Polyline: {
        const auto* e = dynamic_cast<const CPolylineElement*>(&element);
        if (!e)
            return false;
        // The count is fetched first because the arrays must have their full size before GetShape
        // fills them.
        int count = e->GetPointCount();
        std::vector<double> xs(Size(count)), ys(Size(count));
        e->GetShape(useTransform, transform, count, xs.data(), ys.data());
        // Sized by the arrays and not by count after the call, so the copy loop below cannot run
        // past their end.
        s.points.resize(xs.size());
        for (std::size_t i = 0; i < xs.size(); ++i)
            s.points[i] = {xs[i], ys[i]};
        s.kind = ElementType::Polyline;
        return AllFinite(s.points);
    }
    case ElementType::Ellipse: {
        const auto* e = dynamic_cast<const CEllipseElement*>(&element);
        if (!e)
            return false;
        GeomEllipseData& d = s.ellipse;
        if (!e->GetShape(useTransform, transform, d.cx, d.cy, d.rx, d.ry, d.rotation))
            return false;
        s.kind = ElementType::Ellipse;
        return Finite(d.cx) && Finite(d.cy) && Finite(d.rx) && Finite(d.ry) && Finite(d.rotation);
    }
    case ElementType::EllipseArc: {
        const auto* e = dynamic_cast<const CEllipseArcElement*>(&element);
        if (!e)
            return false;
        GeomEllipseArcData& d = s.ellipseArc;
        if (!e->GetShape(useTransform, transform, d.cx, d.cy, d.rx, d.ry, d.rotation, d.start,
                         d.end))
            return false;
        s.kind = ElementType::EllipseArc;
        return Finite(d.cx) && Finite(d.cy) && Finite(d.rx) && Finite(d.ry) && Finite(d.rotation) &&
               Finite(d.start) && Finite(d.end);
    }
    case ElementType::Bezier: {
        const auto* e = dynamic_cast<const CBezierElement*>(&element);
        if (!e)
            return false;
        // Fetched twice: the anchor count first, then the anchors and handles.
        e->GetShape(useTransform, transform, s.anchors, nullptr);
        // With n anchors there are n - 1 pieces with two handles each, n + 2(n - 1) = 3n - 2
        // points in all. Four anchors give 10 points: the anchors at 0 to 3 and the handles at 4
        // to 9.
        s.points.resize(s.anchors > 0 ? Size(3 * s.anchors - 2) : 0);
        e->GetShape(useTransform, transform, s.anchors,
                    s.points.empty() ? nullptr : s.points.data());
        s.kind = ElementType::Bezier;
        return AllFinite(s.points);
    }
    case ElementType::Spline: {
        const auto* e = dynamic_cast<const CSplineElement*>(&element);
        if (!e)
            return false;
        int knotCount = 0, controlCount = 0, fitCount = 0;
        // The first call passes null arrays and only learns the form, the degree and the three
        // counts. The vectors are then sized, and the second call fills them.
        e->GetShape(useTransform, transform, s.form, s.degree, knotCount, nullptr, controlCount,
                    nullptr, fitCount, nullptr, nullptr);
        s.knots.resize(Size(knotCount));
        s.controls.resize(Size(controlCount));
        s.fits.resize(Size(fitCount));
        // The element keeps one weight per control point.
        s.weights.resize(Size(controlCount));
        e->GetShape(useTransform, transform, s.form, s.degree, knotCount,
                    s.knots.empty() ? nullptr : s.knots.data(), controlCount,
                    s.controls.empty() ? nullptr : s.controls.data(), fitCount,
                    s.fits.empty() ? nullptr : s.fits.data(),
                    s.weights.empty() ? nullptr : s.weights.data());
        s.kind = ElementType::Spline;
        // One value that is not finite in any of the four lists refuses the whole spline, since
        // each of them feeds the curve routines.
        return AllFinite(s.knots) && AllFinite(s.controls) && AllFinite(s.fits) &&
               AllFinite(s.weights);
    }
    // Types without a case have no curve of their own. The false makes IntersectPair report no
    // points and NearestEndPoint report no end.
    default:
        return false;
    }
}

// A shape that is no curve meets nothing: the routines would otherwise report every point of
// the plane on a segment without length, or divide by a vanishing radius.
bool IsDegenerate(const PlacedShape& s) {
    // Only the members that belong to the kind are looked at. Points and splines fall to the
    // default and count as usable; a point is meant to be tested against the other shape.
    switch (s.kind) {
    case ElementType::Line:
        // Both differences must vanish. A horizontal line has no height but keeps its width, so it
        // stays a proper line.
        return std::fabs(s.line.x2 - s.line.x1) < GeomEpsilon &&
               std::fabs(s.line.y2 - s.line.y1) < GeomEpsilon;
    case ElementType::Circle:
        // The comparison catches negative radii as well as tiny ones.
        return s.circle.radius < GeomPointTolerance;
    case ElementType::Arc:
        return s.arc.radius < GeomPointTolerance;
    case ElementType::Polyline:
        // One vertex makes no segment, so at least two are needed.
        return s.points.size() < 2;
    case ElementType::Ellipse:
        return GeomIsFlatEllipse(s.ellipse.rx, s.ellipse.ry);
    case ElementType::EllipseArc:
        return GeomIsFlatEllipse(s.ellipseArc.rx, s.ellipseArc.ry);
    case ElementType::Bezier:
        return s.anchors < 2;
    default:
        return false;
    }
}

// The shape for an intersection: false when there is none or it is degenerate.
bool IntersectableShape(const CDrawElement& element, int useTransform,
                        const ElementTransform* transform, PlacedShape& s) {
    // Reading has to come first, because it sets the kind and fills the members that the test
    // looks at. It also drops NaN values, which would slip through the comparisons in
    // IsDegenerate, as a comparison with NaN is false.
    return ReadShape(element, useTransform, transform, s) && !IsDegenerate(s);
}

// P on the shape b: P itself, real on the shape as drawn, virtual where only an extension (the
// line beyond a segment, the full circle or ellipse of an arc) passes through it.
int PointOnShape(GeomPoint p, const PlacedShape& b, const GeomHits& l) {
    // The two lists write straight into the caller's buffers and counts, each bounded by its own
    // capacity.
    GeomHitList real(l.realCount, l.realCapacity, l.real);
    GeomHitList virtuals(l.virtualCount, l.virtualCapacity, l.virtuals);
    bool onShape = false;
    bool onExtension = false;
    GeomPoint foot{};
    switch (b.kind) {
    case ElementType::Point:
        onShape = GeomDistance2P(p, b.point) < GeomPointTolerance;
        break;
    case ElementType::Line: {
        // The code is used in three ways: -1 gives no usable foot, 0 means a foot on the segment,
        // and other values a foot on its extension. P must also lie within tolerance of the foot.
        // On the segment (0,0)-(10,0) the point (5,0) is real, (12,0) is virtual and (5,3) is
        // neither.
        const int code =
            GeomPerpendicularFoot({b.line.x1, b.line.y1}, {b.line.x2, b.line.y2}, p, &foot);
        if (code != -1 && GeomDistance2P(p, foot) < GeomPointTolerance) {
            onShape = code == 0;
            onExtension = code != 0;
        }
        break;
    }
    case ElementType::Circle:
        onShape = GeomIsOnCircle(p, b.circle) != 0;
        break;
    case ElementType::Arc:
        // The full circle is tested first. Only a point on it can be on the arc or, failing that,
        // on the arc's extension; a point off the circle is neither.
        if (GeomIsOnCircle(p, GeomCircleOfArc(b.arc))) {
            onShape = GeomIsOnArc(p, b.arc) != 0;
            onExtension = !onShape;
        }
        break;
    case ElementType::Polyline:
        // A polyline has no extension, so a point past its ends is a miss. The loop stops at the
        // first segment that holds P, which settles a vertex shared by two segments at once.
        for (int i = 0; i + 1 < b.PointCount() && !onShape; ++i)
            onShape = GeomPerpendicularFoot(b.points[i], b.points[i + 1], p, &foot) == 0 &&
                      GeomDistance2P(p, foot) < GeomPointTolerance;
        break;
    case ElementType::Ellipse:
        onShape = GeomIsOnEllipse(p, b.ellipse) != 0;
        break;
    case ElementType::EllipseArc:
        // Same order as for the circular arc: the full ellipse decides whether P counts at all,
        // the arc's range whether it is real or virtual.
        if (GeomIsOnEllipse(p, GeomEllipseOfArc(b.ellipseArc))) {
            onShape = GeomIsOnEllipseArc(p, b.ellipseArc) != 0;
            onExtension = !onShape;
        }
        break;
    case ElementType::Bezier:
        onShape = GeomIsOnBezier(p, b.anchors, b.points.data()) != 0;
        break;
    case ElementType::Spline: {
        const GeomSplineShape sp = b.Spline();
        onShape = GeomIsOnSpline(p, sp.kind, sp.degree, sp.knots, sp.controlCount, sp.controls,
                                 sp.fitCount, sp.fitPoints, sp.weights) != 0;
        break;
    }
    default:
        break;
    }
    // P goes into one list at most, and the real one has precedence.
    if (onShape)
        real.Add(p);
    else if (onExtension)
        virtuals.Add(p);
    return GeomHitResult(real, virtuals);
}

// Packs two type codes into one number for the case labels, which is why it is constexpr. Codes
// fit in a byte, so different pairs never share a number, and order matters: (2,3) gives 515 and
// (3,2) gives 770.
constexpr int PairCode(int a, int b) {
    return a * 256 + b;
}

// The pairwise routine for elements of type codes ta <= tb with shapes a and b; routines marked
// exchanged below take b's shape first. -1 for a pair of kinds without a routine.
int DispatchPair(int ta, const PlacedShape& a, int tb, const PlacedShape& b, const GeomHits& l) {
    using namespace ElementType;
    // The case labels go by the element's type code, these flags by the shape's kind. A circle
    // that its placement has made elliptic still arrives under the Circle label, but its data
    // stands in the ellipse member, and the flag selects the member that was filled.
    const bool aCircle = a.kind == Circle;
    const bool bCircle = b.kind == Circle;
    const bool aArc = a.kind == Arc;
    const bool bArc = b.kind == Arc;
    switch (PairCode(ta, tb)) {
    case PairCode(Line, Line):
        return GeomIntersectLineLine(a.line, b.line, l);
    case PairCode(Line, Circle):
        return bCircle ? GeomIntersectLineCircle(a.line, b.circle, l)
                       : GeomIntersectLineEllipse(a.line, b.ellipse, l);
    case PairCode(Line, Arc):
        return bArc ? GeomIntersectLineArc(a.line, b.arc, l)
                    : GeomIntersectLineEllipseArc(a.line, b.ellipseArc, l);
    case PairCode(Line, Polyline):
        return GeomIntersectLinePolyline(a.line, b.PointCount(), b.points.data(), l);
    case PairCode(Line, Ellipse):
        return GeomIntersectLineEllipse(a.line, b.ellipse, l);
    case PairCode(Line, EllipseArc):
        return GeomIntersectLineEllipseArc(a.line, b.ellipseArc, l);
    case PairCode(Line, Bezier):
        return GeomIntersectLineBezier(a.line, b.Bezier(), l);
    case PairCode(Line, Spline):
        return GeomIntersectLineSpline(a.line, b.Spline(), l);

    case PairCode(Circle, Circle):
        // Each side may be round or elliptic, so this one label covers four combinations.
        if (aCircle)
            return bCircle ? GeomIntersectCircleCircle(a.circle, b.circle, l)
                           : GeomIntersectCircleEllipse(a.circle, b.ellipse, l);
        // Exchanging the shapes does not disturb the result, because the lists hold bare points
        // and do not record which shape came first.
        return bCircle ? GeomIntersectCircleEllipse(b.circle, a.ellipse, l) // exchanged
                       : GeomIntersectEllipseEllipse(a.ellipse, b.ellipse, l);
    // Here the two flags ask about different kinds: the first side is a circle or an ellipse, the
    // second a circular or an elliptic arc.
    case PairCode(Circle, Arc):
        if (aCircle)
            return bArc ? GeomIntersectCircleArc(a.circle, b.arc, l)
                        : GeomIntersectCircleEllipseArc(a.circle, b.ellipseArc, l);
        return bArc ? GeomIntersectArcEllipse(b.arc, a.ellipse, l) // exchanged
                    : GeomIntersectEllipseEllipseArc(a.ellipse, b.ellipseArc, l);
    case PairCode(Circle, Polyline):
        return aCircle ? GeomIntersectCirclePolyline(a.circle, b.PointCount(), b.points.data(), l)
                       : GeomIntersectPolylineEllipse(b.PointCount(), b.points.data(), a.ellipse,
                                                      l); // exchanged
    // The second side has the type code of an ellipse and is always stored as one, so only the
    // first side needs its flag.
    case PairCode(Circle, Ellipse):
        return aCircle ? GeomIntersectCircleEllipse(a.circle, b.ellipse, l)
                       : GeomIntersectEllipseEllipse(a.ellipse, b.ellipse, l);
    case PairCode(Circle, EllipseArc):
        return aCircle ? GeomIntersectCircleEllipseArc(a.circle, b.ellipseArc, l)
                       : GeomIntersectEllipseEllipseArc(a.ellipse, b.ellipseArc, l);
    case PairCode(Circle, Bezier):
        return aCircle ? GeomIntersectCircleBezier(a.circle, b.Bezier(), l)
                       : GeomIntersectEllipseBezier(a.ellipse, b.Bezier(), l);
    case PairCode(Circle, Spline):
        return aCircle ? GeomIntersectCircleSpline(a.circle, b.Spline(), l)
                       : GeomIntersectEllipseSpline(a.ellipse, b.Spline(), l);

    // Four combinations as for two circles, with arcs in place of the full curves.
    case PairCode(Arc, Arc):
        if (aArc)
            return bArc ? GeomIntersectArcArc(a.arc, b.arc, l)
                        : GeomIntersectArcEllipseArc(a.arc, b.ellipseArc, l);
        return bArc ? GeomIntersectArcEllipseArc(b.arc, a.ellipseArc, l) // exchanged
                    : GeomIntersectEllipseArcEllipseArc(a.ellipseArc, b.ellipseArc, l);
    case PairCode(Arc, Polyline):
        return aArc ? GeomIntersectArcPolyline(a.arc, b.PointCount(), b.points.data(), l)
                    : GeomIntersectPolylineEllipseArc(b.PointCount(), b.points.data(), a.ellipseArc,
                                                      l); // exchanged
    case PairCode(Arc, Ellipse):
        return aArc ? GeomIntersectArcEllipse(a.arc, b.ellipse, l)
                    : GeomIntersectEllipseEllipseArc(b.ellipse, a.ellipseArc, l); // exchanged
    case PairCode(Arc, EllipseArc):
        return aArc ? GeomIntersectArcEllipseArc(a.arc, b.ellipseArc, l)
                    : GeomIntersectEllipseArcEllipseArc(b.ellipseArc, a.ellipseArc, l); // exchanged
    case PairCode(Arc, Bezier):
        return aArc ? GeomIntersectArcBezier(a.arc, b.Bezier(), l)
                    : GeomIntersectEllipseArcBezier(a.ellipseArc, b.Bezier(), l);
    case PairCode(Arc, Spline):
        return aArc ? GeomIntersectArcSpline(a.arc, b.Spline(), l)
                    : GeomIntersectEllipseArcSpline(a.ellipseArc, b.Spline(), l);

    // From here on neither type changes its kind under a placement, so the label alone settles
    // which members to read.
    case PairCode(Polyline, Polyline):
        return GeomIntersectPolylinePolyline(a.PointCount(), a.points.data(), b.PointCount(),
                                             b.points.data(), l);
    case PairCode(Polyline, Ellipse):
        return GeomIntersectPolylineEllipse(a.PointCount(), a.points.data(), b.ellipse, l);
    case PairCode(Polyline, EllipseArc):
        return GeomIntersectPolylineEllipseArc(a.PointCount(), a.points.data(), b.ellipseArc, l);
    case PairCode(Polyline, Bezier):
        return GeomIntersectPolylineBezier(a.PointCount(), a.points.data(), b.Bezier(), l);
    case PairCode(Polyline, Spline):
        return GeomIntersectPolylineSpline(a.PointCount(), a.points.data(), b.Spline(), l);

    case PairCode(Ellipse, Ellipse):
        return GeomIntersectEllipseEllipse(a.ellipse, b.ellipse, l);
    case PairCode(Ellipse, EllipseArc):
        return GeomIntersectEllipseEllipseArc(a.ellipse, b.ellipseArc, l);
    case PairCode(Ellipse, Bezier):
        return GeomIntersectEllipseBezier(a.ellipse, b.Bezier(), l);
    case PairCode(Ellipse, Spline):
        return GeomIntersectEllipseSpline(a.ellipse, b.Spline(), l);

    case PairCode(EllipseArc, EllipseArc):
        return GeomIntersectEllipseArcEllipseArc(a.ellipseArc, b.ellipseArc, l);
    case PairCode(EllipseArc, Bezier):
        return GeomIntersectEllipseArcBezier(a.ellipseArc, b.Bezier(), l);
    case PairCode(EllipseArc, Spline):
        return GeomIntersectEllipseArcSpline(a.ellipseArc, b.Spline(), l);

    case PairCode(Bezier, Bezier):
        return GeomIntersectBezierBezier(a.Bezier(), b.Bezier(), l);
    case PairCode(Bezier, Spline):
        return GeomIntersectBezierSpline(a.Bezier(), b.Spline(), l);
    case PairCode(Spline, Spline):
        return GeomIntersectSplineSpline(a.Spline(), b.Spline(), l);
    // A pair whose first code is the greater also ends up here, as there are labels for one order
    // only. IntersectPair sorts the two elements beforehand for that reason.
    default:
        return -1;
    }
}

// Room of one caller list: none without a count or both arrays.
int Room(const int* count, int capacity, const double* xs, const double* ys) {
    // A missing count or array gives a list no room instead of failing the call, so a caller who
    // wants real points only can pass null for the virtual ones. A negative capacity counts as 0.
    return count && xs && ys ? std::max(capacity, 0) : 0;
}

// Callers may leave out a count, so a null pointer is skipped.
void SetCount(int* count, int value) {
    if (count)
        *count = value;
}

// Copies points into the separate x and y arrays of the caller. The count must not exceed the
// vector or the arrays. With a count of 0 the arrays are not touched and may be null.
void Split(const std::vector<GeomPoint>& points, int count, double* xs, double* ys) {
    for (int i = 0; i < count; ++i) {
        xs[i] = points[Size(i)].x;
        ys[i] = points[Size(i)].y;
    }
}

// Intersects two leaf elements without expanding anything. The counts are written only when points
// were found, that is, when 1 is returned, so a caller has to set them to 0 before the call.
int IntersectPair(const CDrawElement* a, int useTransformA, const ElementTransform* transformA,
                  const CDrawElement* b, int useTransformB, const ElementTransform* transformB,
                  int* realCount, int realCapacity, double* realXs, double* realYs,
                  int* virtualCount, int virtualCapacity, double* virtualXs, double* virtualYs) {
    // Puts the lower type code first, as the labels of DispatchPair require. Each placement has to
    // move along with its element. The test for a point below looks at the first element only, so
    // it relies on Point having the lowest code of the shapes.
    if (b->GetType() < a->GetType()) {
        std::swap(a, b);
        std::swap(useTransformA, useTransformB);
        std::swap(transformA, transformB);
    }
    PlacedShape sa;
    PlacedShape sb;
    // The second shape is not fetched when the first is already unusable.
    if (!IntersectableShape(*a, useTransformA, transformA, sa) ||
        !IntersectableShape(*b, useTransformB, transformB, sb))
        return 0;

    const int realRoom = Room(realCount, realCapacity, realXs, realYs);
    const int virtualRoom = Room(virtualCount, virtualCapacity, virtualXs, virtualYs);
    // The kernel routines write GeomPoint values while callers keep x and y apart, so the points
    // are collected here first. The buffers have just the room the caller has, so what is found
    // fits when it is copied out.
    std::vector<GeomPoint> real(Size(realRoom));
    std::vector<GeomPoint> virtuals(Size(virtualRoom));
    int realFound = 0;
    int virtualFound = 0;
    const GeomHits lists{&realFound,    realRoom,    real.data(),
                         &virtualFound, virtualRoom, virtuals.data()};
    // A point is not a curve and has no label in DispatchPair. Two points meet here too:
    // PointOnShape compares their positions.
    const int result = a->GetType() == ElementType::Point
                           ? PointOnShape(sa.point, sb, lists)
                           : DispatchPair(a->GetType(), sa, b->GetType(), sb, lists);
    // Covers both a routine that found nothing and the -1 for a pair without a routine.
    if (result != 1)
        return 0;
    Split(real, realFound, realXs, realYs);
    Split(virtuals, virtualFound, virtualXs, virtualYs);
    SetCount(realCount, realFound);
    SetCount(virtualCount, virtualFound);
    return 1;
}

// Names the types that ListCandidates replaces by their children. Every other type stands for
// itself, and if ReadShape has no case for it, it yields no points.
bool IsExpanded(const CDrawElement& e) {
    const int type = e.GetType();
    return type == ElementType::Dimension || type == ElementType::String ||
           type == ElementType::Part || type == ElementType::Hatch;
}

// What one element stands for in an intersection: itself, or the children of a composite or
// of an instance's definition, with the placement that applies to all of them.
struct Candidates {
    // The elements are borrowed from the drawing, a composite or a part definition; nothing here
    // deletes them.
    std::vector<const CDrawElement*> items;
    int useTransform = 0;
    // Either the placement handed in by the caller or the address of the member below.
    const ElementTransform* transform = nullptr;
    ElementTransform composed;

    Candidates() = default;
    // A copy's transform would still point at the composed placement of the source and dangle once
    // that is gone. Copying is therefore forbidden, and ListParts moves the contents over by hand.
    Candidates(const Candidates&) = delete;
    Candidates& operator=(const Candidates&) = delete;
};

// Appends the children in their order. A child that GetChild refuses with a negative result, or
// returns as null, is left out and the rest still count.
void AddChildren(const CCompositeElement& composite, Candidates& out) {
    for (int i = 0; i < composite.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        if (composite.GetChild(i, &child) >= 0 && child)
            out.items.push_back(child);
    }
}

// Lists the candidates of `element`. `depth` counts the expansions above it on its side; an
// element at the limit contributes nothing.
void ListCandidates(const CDrawElement& element, int useTransform,
                    const ElementTransform* transform, int depth, Candidates& out) {
    // The placement is set before any return, so it is valid even when no items follow. Only a
    // part instance replaces it further down.
    out.useTransform = useTransform;
    out.transform = transform;
    if (!IsExpanded(element)) {
        out.items.push_back(&element);
        return;
    }
    // With no items the loops of IntersectExpanded do not run, and this ends the recursion for a
    // definition that contains itself.
    if (depth >= MaxExpansionDepth)
        return;
    if (element.GetType() == ElementType::Part) {
        const auto* part = dynamic_cast<const CPartElement*>(&element);
        if (!part)
            return;
        CPartDefElement* definition = nullptr;
        std::string name;
        double x = 0.0, y = 0.0;
        // Delivers the definition whose children are drawn and the placement for them. The
        // definition stays null when the instance has none to offer, and then nothing is listed.
        part->GetShape(useTransform, transform, definition, name, x, y, out.composed);
        if (!definition)
            return;
        // The children need the composed placement even if the instance itself was passed without
        // one, so the flag is 1 whatever came in.
        out.useTransform = 1;
        out.transform = &out.composed;
        AddChildren(*definition, out);
        return;
    }
    // The children of the other expanded types take over the placement of their parent unchanged.
    if (const auto* composite = dynamic_cast<const CCompositeElement*>(&element))
        AddChildren(*composite, out);
}

// Adds the crossings of a and b to the lists after the points already found in them.
void IntersectExpanded(const CDrawElement& a, int useTransformA, const ElementTransform* transformA,
                       int depthA, const CDrawElement& b, int useTransformB,
                       const ElementTransform* transformB, int depthB, int& realFound, int realRoom,
                       double* realXs, double* realYs, int& virtualFound, int virtualRoom,
                       double* virtualXs, double* virtualYs) {
    // These two lists own the composed placements that the recursion below points to, so they must
    // live until both loops have ended.
    Candidates listA;
    Candidates listB;
    ListCandidates(a, useTransformA, transformA, depthA, listA);
    ListCandidates(b, useTransformB, transformB, depthB, listB);
    // Depth is counted apart for each side. With an instance at depth 0 against a line, the next
    // level has depth 1 on the instance's side and stays at 0 on the line's, so deep nesting on
    // one side uses up nothing of the other.
    const int childDepthA = IsExpanded(a) ? depthA + 1 : depthA;
    const int childDepthB = IsExpanded(b) ? depthB + 1 : depthB;
    for (const CDrawElement* ca : listA.items) {
        for (const CDrawElement* cb : listB.items) {
            // One expandable side is enough to recurse. The leaf on the other side is then listed
            // as itself again with the same placement, until both sides are leaves.
            if (IsExpanded(*ca) || IsExpanded(*cb)) {
                IntersectExpanded(*ca, listA.useTransform, listA.transform, childDepthA, *cb,
                                  listB.useTransform, listB.transform, childDepthB, realFound,
                                  realRoom, realXs, realYs, virtualFound, virtualRoom, virtualXs,
                                  virtualYs);
                continue;
            }
            // Only the room the pairs before left, and the arrays advanced past their points.
            int realCount = 0;
            // Fresh counts for each pair, since IntersectPair leaves them alone when it finds
            // nothing. With room for 128 points and 5 found, the pair gets room for 123 and arrays
            // that begin at index 5.
            int virtualCount = 0;
            if (IntersectPair(ca, listA.useTransform, listA.transform, cb, listB.useTransform,
                              listB.transform, &realCount, realRoom - realFound, realXs + realFound,
                              realYs + realFound, &virtualCount, virtualRoom - virtualFound,
                              virtualXs + virtualFound, virtualYs + virtualFound) != 0) {
                // Points are appended without comparing them to earlier ones. A line through the
                // corner shared by two child lines can therefore deliver that corner twice.
                realFound += realCount;
                virtualFound += virtualCount;
            }
        }
    }
}

// Clears the counts, fixes the room of both lists and starts the expansion at the given depths. It
// returns 1 even for null elements or when nothing meets, so the counts carry the answer.
// NearestCrossPoint passes the depth it has reached, which keeps the nesting limit valid across
// both functions.
int IntersectElements(const CDrawElement* a, int useTransformA, const ElementTransform* transformA,
                      int depthA, const CDrawElement* b, int useTransformB,
                      const ElementTransform* transformB, int depthB, int* realCount,
                      int realCapacity, double* realXs, double* realYs, int* virtualCount,
                      int virtualCapacity, double* virtualXs, double* virtualYs) {
    SetCount(realCount, 0);
    SetCount(virtualCount, 0);
    if (!a || !b)
        return 1;
    // A list without room is never advanced past its start nor written.
    const int realRoom = Room(realCount, realCapacity, realXs, realYs);
    const int virtualRoom = Room(virtualCount, virtualCapacity, virtualXs, virtualYs);
    int realFound = 0;
    int virtualFound = 0;
    IntersectExpanded(*a, useTransformA, transformA, depthA, *b, useTransformB, transformB, depthB,
                      realFound, realRoom, realXs, realYs, virtualFound, virtualRoom, virtualXs,
                      virtualYs);
    SetCount(realCount, realFound);
    SetCount(virtualCount, virtualFound);
    return 1;
}

// ---- Characteristic points ----

GeomPoint NearerOf(GeomPoint p, GeomPoint first, GeomPoint second, bool secondWinsTie) {
    const double d1 = GeomDistance2P(p, first);
    const double d2 = GeomDistance2P(p, second);
    // Decides only equal distances: for a point midway between both candidates the flag selects
    // the second, otherwise the first is kept.
    if (secondWinsTie)
        return d2 <= d1 ? second : first;
    return d2 < d1 ? second : first;
}

// The angle is in radians from the positive x axis. With centre (2,3), radius 5 and angle 0 the
// result is (7,3).
GeomPoint ArcPoint(const GeomArcData& a, double angle) {
    return {a.cx + a.radius * std::cos(angle), a.cy + a.radius * std::sin(angle)};
}

// The nearest index of `points` (the first of equal distances); -1 when there are none.
int NearestIndex(GeomPoint p, const GeomPoint* points, int count) {
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < count; ++i) {
        const double d = GeomDistance2P(p, points[i]);
        // The negative index admits the first point whatever its distance, so the starting value
        // of bestDistance is never compared.
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

// Finds the segment nearest to P by its perpendicular foot and then takes the nearer end of that
// segment. On (0,0), (10,0), (10,10) the point (7,1) is nearest to the first segment and gives
// (10,0). On a tie between segments the earlier one stays.
bool PolylineEndPoint(GeomPoint p, const std::vector<GeomPoint>& points, GeomPoint& out) {
    int bestSegment = -1;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        GeomPoint foot{};
        // Without a foot the segment cannot be measured and is passed over; the vertices are still
        // tried below if no segment remains.
        if (GeomPerpendicularFoot(points[i], points[i + 1], p, &foot) == -1)
            continue;
        const double d = GeomDistance2P(p, foot);
        if (bestSegment < 0 || d < bestDistance) {
            bestSegment = static_cast<int>(i);
            bestDistance = d;
        }
    }
    if (bestSegment >= 0) {
        out = NearerOf(p, points[Size(bestSegment)], points[Size(bestSegment + 1)], true);
        return true;
    }
    // Reached when no segment gave a foot, for example with a single vertex. The nearest vertex
    // then serves as the end, and false is left for a polyline without any.
    const int vertex = NearestIndex(p, points.data(), static_cast<int>(points.size()));
    if (vertex < 0)
        return false;
    out = points[Size(vertex)];
    return true;
}

// Gives the snap point that belongs to the kind: the nearer end of an open curve, the centre of a
// closed one. When it returns false, the result was not written.
bool EndPointOfShape(const PlacedShape& s, GeomPoint p, GeomPoint& out) {
    switch (s.kind) {
    case ElementType::Point:
        out = s.point;
        return true;
    case ElementType::Line:
        out = NearerOf(p, {s.line.x1, s.line.y1}, {s.line.x2, s.line.y2}, true);
        return true;
    // A full circle has no ends, so its centre takes their place. It does not depend on P.
    case ElementType::Circle:
        out = {s.circle.cx, s.circle.cy};
        return true;
    case ElementType::Ellipse:
        out = {s.ellipse.cx, s.ellipse.cy};
        return true;
    case ElementType::Arc:
        out = NearerOf(p, ArcPoint(s.arc, s.arc.start), ArcPoint(s.arc, s.arc.end), true);
        return true;
    // The angles are taken as directions from the centre, so both ends come from the kernel's
    // point on the full ellipse and not from cosine and sine as with the circular arc.
    case ElementType::EllipseArc:
        out = NearerOf(
            p, GeomEllipsePointInDirection(GeomEllipseOfArc(s.ellipseArc), s.ellipseArc.start),
            GeomEllipsePointInDirection(GeomEllipseOfArc(s.ellipseArc), s.ellipseArc.end), true);
        return true;
    case ElementType::Polyline:
        return PolylineEndPoint(p, s.points, out);
    case ElementType::Bezier: {
        // Only the anchors at the front of the list take part, so a handle is never returned even
        // if it lies nearer. The minimum keeps the search inside the vector.
        const int anchors = std::min(s.anchors, s.PointCount());
        const int i = NearestIndex(p, s.points.data(), anchors);
        if (i < 0)
            return false;
        out = s.points[Size(i)];
        return true;
    }
    case ElementType::Spline: {
        // A spline in fit form is defined by its fit points, any other by its control points. Only
        // the first and last of them are candidates, and a tie goes to the first.
        const std::vector<GeomPoint>& defining =
            s.form == CSplineElement::FitForm ? s.fits : s.controls;
        if (defining.empty())
            return false;
        out = NearerOf(p, defining.front(), defining.back(), false);
        return true;
    }
    default:
        return false;
    }
}

// Uses ReadShape without the degenerate test, because a line without length meets nothing but
// still has an end to snap to. Composites and part instances have no case there and give 0.
int NearestEndPoint(const CDrawElement& element, int useTransform,
                    const ElementTransform* transform, GeomPoint p, GeomPoint& out) {
    PlacedShape s;
    if (!ReadShape(element, useTransform, transform, s))
        return 0;
    return EndPointOfShape(s, p, out) ? 1 : 0;
}

// The parts of `element` for cross-point snapping, with their placement.
void ListParts(const CDrawElement& element, int useTransform, const ElementTransform* transform,
               const double* box, int depth, Candidates& out) {
    // Expands into a local list first, because the children still have to be filtered by the box
    // before they reach the result.
    Candidates children;
    ListCandidates(element, useTransform, transform, depth, children);
    out.useTransform = children.useTransform;
    out.composed = children.composed;
    // The local list dies on return, so a pointer to its composed placement is turned to the copy
    // in the result. Any other pointer belongs to the caller and is kept.
    out.transform = children.transform == &children.composed ? &out.composed : children.transform;
    // An element that is not expanded is its own single part and is taken without testing it
    // against the box.
    if (!IsExpanded(element)) {
        out.items = std::move(children.items);
        return;
    }
    for (const CDrawElement* child : children.items) {
        // Texts inside a composite, such as the value of a dimension, offer no crossings and are
        // left out before the box test.
        if (child->GetType() == ElementType::Text)
            continue;
        // The four box values are passed on in their order, and any result other than 0 keeps the
        // child. The child is tested under its placement, so the box must be in the placed
        // coordinates. Fewer parts here mean fewer pairs to intersect later.
        if (child->IsInsideRect(out.useTransform, out.transform, box[0], box[1], box[2], box[3]) !=
            0)
            out.items.push_back(child);
    }
}

int NearestCrossPoint(const CDrawElement& element, int useTransform,
                      const ElementTransform* transform, GeomPoint p, const double* box, int depth,
                      GeomPoint& out) {
    // Holds the placement shared by all parts, so it has to stay alive through the recursion and
    // the pair loops.
    Candidates parts;
    ListParts(element, useTransform, transform, box, depth, parts);
    if (parts.items.empty())
        return 0;
    const int childDepth = IsExpanded(element) ? depth + 1 : depth;
    // A single part has no partner to cross. An expandable one is opened in turn, and a leaf
    // offers its nearest end point instead. A plain line therefore snaps to its nearer end.
    if (parts.items.size() == 1) {
        const CDrawElement& part = *parts.items.front();
        // Only an expanded element can list an expandable part, so the depth grows with each of
        // these calls and the limit in ListCandidates ends them.
        if (IsExpanded(part))
            return NearestCrossPoint(part, parts.useTransform, parts.transform, p, box, childDepth,
                                     out);
        return NearestEndPoint(part, parts.useTransform, parts.transform, p, out);
    }
    // Reused for each pair, since only the nearest crossing so far is kept. The room therefore
    // applies per pair and not to the whole element.
    double xs[PartCrossingRoom];
    double ys[PartCrossingRoom];
    bool found = false;
    double bestDistance = 0.0;
    for (std::size_t i = 0; i < parts.items.size(); ++i) {
        // Starting after i takes each pair once and never a part with itself: four parts make six
        // pairs.
        for (std::size_t j = i + 1; j < parts.items.size(); ++j) {
            int realCount = 0;
            int virtualCount = 0;
            // The virtual list gets no room and no arrays, so crossings on mere extensions cannot
            // become snap points.
            IntersectElements(parts.items[i], parts.useTransform, parts.transform, childDepth,
                              parts.items[j], parts.useTransform, parts.transform, childDepth,
                              &realCount, PartCrossingRoom, xs, ys, &virtualCount, 0, nullptr,
                              nullptr);
            for (int k = 0; k < realCount; ++k) {
                const GeomPoint candidate{xs[k], ys[k]};
                const double d = GeomDistance2P(p, candidate);
                // The flag and not a distance marks the first hit. Of equally near crossings the
                // one found first stays.
                if (!found || d < bestDistance) {
                    found = true;
                    bestDistance = d;
                    out = candidate;
                }
            }
        }
    }
    // Several parts that do not cross within the drawn shapes give 0; there is no fall back to end
    // points in that case.
    return found ? 1 : 0;
}

} // namespace

// Takes both elements as they are, so a composite or a part instance yields 0 here and needs
// GeomIntersectElements. Unlike there, the result tells whether points were found, and a null
// element gives 0. The counts are cleared first because IntersectPair does not touch them on a
// miss.
int GeomIntersectElementPair(const CDrawElement* a, int useTransformA,
                             const ElementTransform* transformA, const CDrawElement* b,
                             int useTransformB, const ElementTransform* transformB, int* realCount,
                             int realCapacity, double* realXs, double* realYs, int* virtualCount,
                             int virtualCapacity, double* virtualXs, double* virtualYs) {
    SetCount(realCount, 0);
    SetCount(virtualCount, 0);
    if (!a || !b)
        return 0;
    try {
        return IntersectPair(a, useTransformA, transformA, b, useTransformB, transformB, realCount,
                             realCapacity, realXs, realYs, virtualCount, virtualCapacity, virtualXs,
                             virtualYs);
    } catch (const std::bad_alloc&) {
        // Shape or point buffers that cannot be had: no points for this pair.
        SetCount(realCount, 0);
        SetCount(virtualCount, 0);
        return 0;
    }
}

// Starts the expansion at depth 0 on both sides. The return value is 1 in every case, so callers
// must go by the counts.
int GeomIntersectElements(const CDrawElement* a, int useTransformA,
                          const ElementTransform* transformA, const CDrawElement* b,
                          int useTransformB, const ElementTransform* transformB, int* realCount,
                          int realCapacity, double* realXs, double* realYs, int* virtualCount,
                          int virtualCapacity, double* virtualXs, double* virtualYs) {
    try {
        return IntersectElements(a, useTransformA, transformA, 0, b, useTransformB, transformB, 0,
                                 realCount, realCapacity, realXs, realYs, virtualCount,
                                 virtualCapacity, virtualXs, virtualYs);
    } catch (const std::bad_alloc&) {
        // The candidate lists could not be had: the points stored so far stay valid, but the
        // counts do not say how many there are, so none are reported.
        SetCount(realCount, 0);
        SetCount(virtualCount, 0);
        return 1;
    }
}

// All pointers except the transform are required, and a missing one gives 0. The box must hold
// four values.
int GeomNearestCrossPoint(const CDrawElement* element, int useTransform,
                          const ElementTransform* transform, double x, double y, const double* box,
                          double* outX, double* outY) {
    if (!element || !box || !outX || !outY)
        return 0;
    try {
        // The search works on a local point, so the caller's outputs keep their old values when
        // nothing is found.
        GeomPoint point{};
        if (!NearestCrossPoint(*element, useTransform, transform, {x, y}, box, 0, point))
            return 0;
        *outX = point.x;
        *outY = point.y;
        return 1;
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like a search without a result, so the exception does
        // not reach the caller.
        return 0;
    }
}

// Searches the element in its own coordinates, without a placement.
int GeomNearestCrossPoint(const CDrawElement* element, double x, double y, const double* box,
                          double* outX, double* outY) {
    return GeomNearestCrossPoint(element, 0, nullptr, x, y, box, outX, outY);
}

// Answers for a single leaf element and needs no box. Elements made of children give 0; their snap
// points come from GeomNearestCrossPoint.
int GeomNearestEndPoint(const CDrawElement* element, int useTransform,
                        const ElementTransform* transform, double x, double y, double* outX,
                        double* outY) {
    if (!element || !outX || !outY)
        return 0;
    try {
        GeomPoint point{};
        if (!NearestEndPoint(*element, useTransform, transform, {x, y}, point))
            return 0;
        *outX = point.x;
        *outY = point.y;
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Delivers both ends of a line, an arc or a polyline, and 0 for every other class. The values come
// from GetData, which takes no placement, so they are the element's stored coordinates.
int GeomElementEndPoints(const CDrawElement* element, double* startX, double* startY, double* endX,
                         double* endY) {
    if (!element || !startX || !startY || !endX || !endY)
        return 0;
    GeomPoint start{};
    GeomPoint end{};
    if (const auto* line = dynamic_cast<const CLineElement*>(element)) {
        line->GetData(start.x, start.y, end.x, end.y);
    } else if (const auto* arc = dynamic_cast<const CArcElement*>(element)) {
        GeomArcData a{};
        arc->GetData(a.cx, a.cy, a.radius, a.start, a.end);
        // An arc stores angles, so its ends are computed from the centre and radius, start angle
        // first.
        start = ArcPoint(a, a.start);
        end = ArcPoint(a, a.end);
    } else if (const auto* polyline = dynamic_cast<const CPolylineElement*>(element)) {
        int count = polyline->GetPointCount();
        // Without this test front() and back() would be called on empty vectors, which is
        // undefined. One vertex is enough and then serves as both start and end.
        if (count < 1)
            return 0;
        try {
            std::vector<double> xs(Size(count)), ys(Size(count));
            polyline->GetData(count, xs.data(), ys.data());
            start = {xs.front(), ys.front()};
            end = {xs.back(), ys.back()};
        } catch (const std::bad_alloc&) {
            // The outputs are written only after this branch, so they are still untouched here.
            return 0;
        }
    } else {
        return 0;
    }
    *startX = start.x;
    *startY = start.y;
    *endX = end.x;
    *endY = end.y;
    return 1;
}
