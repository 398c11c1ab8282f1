// Intersections in which one shape is an ellipse or an elliptic arc: the closed-form segment
// crossing, the sampled circle and ellipse pairs, and the elliptic-arc filters over them.
#include "geometry/GeomEllipseIntersect.h"

#include <cmath>

#include "geometry/GeomCurves.h"

namespace {

// Chords of an ellipse sampled to meet a circle or another ellipse.
constexpr int EllipseChords = 200;

bool IsFlat(const GeomEllipseData& e) {
    return GeomIsFlatEllipse(e.rx, e.ry);
}

bool IsFlat(const GeomEllipseArcData& a) {
    return GeomIsFlatEllipse(a.rx, a.ry);
}

// The elliptic-arc routines run the full-curve routine with two real and two virtual places,
// then filter its points by the arc. An arc that is no curve meets nothing.
template <typename FullCurveRoutine>
int FilterByEllipseArc(const GeomEllipseArcData& arc, FullCurveRoutine fullCurve,
                       const GeomHits& hits) {
    // Both lists are set up before the flat test, so that the early 0 also leaves the caller's
    // counts at zero. The other routines keep the same order.
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(arc))
        return 0;
    // This buffer bounds the outcome whatever room the caller offers: at most two real points, and
    // at most four virtual ones when both real points fall off the arc.
    GeomHitBuffer<2, 2> inner;
    // The routine's own result is not needed, since the counts in the buffer tell the filter what
    // was found; with none, the filter answers 0.
    fullCurve(inner.Hits());
    return GeomFilterByEllipseArc(arc, inner.real, inner.realCount, inner.virtuals,
                                  inner.virtualCount, real, virtuals);
}

} // namespace

int GeomFilterByEllipseArc(const GeomEllipseArcData& arc, const GeomPoint* innerReal,
                           int innerRealCount, const GeomPoint* innerVirtuals,
                           int innerVirtualCount, GeomHitList& real, GeomHitList& virtuals) {
    // Appends to the lists it is given without clearing them. Real points that fall off the arc
    // enter the virtual list before the inner virtual ones, so they take precedence when that list
    // runs out of room.
    for (int i = 0; i < innerRealCount; ++i) {
        if (GeomIsOnEllipseArc(innerReal[i], arc))
            real.Add(innerReal[i]);
        else
            virtuals.Add(innerReal[i]);
    }
    for (int i = 0; i < innerVirtualCount; ++i)
        virtuals.Add(innerVirtuals[i]);
    return GeomHitResult(real, virtuals);
}

int GeomIntersectLineEllipse(const GeomSegmentData& s, const GeomEllipseData& e,
                             const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(e))
        return 0;
    // Puts the segment's line into the ellipse equation and solves for t, where 0 is the segment's
    // start and 1 its end.
    const double dx = s.x2 - s.x1;
    const double dy = s.y2 - s.y1;
    const double co = std::cos(e.rotation);
    const double si = std::sin(e.rotation);
    // The segment's direction and start in the ellipse's own frame.
    const double u = co * dx + si * dy;
    const double v = co * dy - si * dx;
    const double p = co * (s.x1 - e.cx) + si * (s.y1 - e.cy);
    const double q = co * (s.y1 - e.cy) - si * (s.x1 - e.cx);
    const double A = e.rx * e.rx;
    const double B = e.ry * e.ry;
    // From B (p + t u)^2 + A (q + t v)^2 = A B. For radii 2 and 1 at the origin and the segment
    // (-4, 0) to (0, 0) the equation is 16 t^2 - 32 t + 12 = 0, with roots 0.5 and 1.5: (-2, 0) is
    // real, (2, 0) virtual.
    const double a = B * u * u + A * v * v;
    const double b = 2.0 * (A * q * v + B * p * u);
    const double c0 = B * p * p + A * q * q - A * B;
    double roots[2];
    const int n = GeomSolveQuadratic(roots, a, b, c0);
    const GeomPoint start{s.x1, s.y1};
    const GeomPoint end{s.x2, s.y2};
    for (int i = 0; i < n; ++i) {
        // The root is applied to the original segment, so no turning back from the ellipse's frame
        // is needed.
        const GeomPoint point{s.x1 + roots[i] * dx, s.y1 + roots[i] * dy};
        if (GeomIsOnSegment(point, start, end))
            real.Add(point);
        else
            virtuals.Add(point);
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectLineEllipseArc(const GeomSegmentData& s, const GeomEllipseArcData& a,
                                const GeomHits& hits) {
    return FilterByEllipseArc(
        a, [&](const GeomHits& inner) { GeomIntersectLineEllipse(s, GeomEllipseOfArc(a), inner); },
        hits);
}

int GeomIntersectCircleEllipse(const GeomCircleData& c, const GeomEllipseData& e,
                               const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(e))
        return 0;
    // 200 chords need 201 points. On a circle of radius 100 such a chord strays at most about
    // 0.012 from the curve, which is the scale of the error in the crossings.
    GeomPoint samples[EllipseChords + 1];
    GeomSampleEllipse(e.cx, e.cy, e.rx, e.ry, e.rotation, EllipseChords, samples);
    for (int k = 0; k < EllipseChords; ++k) {
        GeomHitBuffer<2, 2> inner;
        GeomIntersectLineCircle(GeomSegmentAt(samples, k), c, inner.Hits());
        // Only the chord's real points are read; its virtual ones lie on the chord's extension and
        // say nothing about the ellipse.
        for (int i = 0; i < inner.realCount; ++i) {
            // A crossing at a sample point can be found by both chords that share it, hence the
            // comparison with the point stored last.
            if (GeomIsOnCircle(inner.real[i], c))
                real.AddApartFromLast(inner.real[i]);
            else
                virtuals.AddApartFromLast(inner.real[i]);
        }
        // Also ends the search for virtual points, so that list holds just those met before the
        // real list filled.
        if (real.IsFull())
            break;
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectCircleEllipseArc(const GeomCircleData& c, const GeomEllipseArcData& a,
                                  const GeomHits& hits) {
    return FilterByEllipseArc(
        a,
        [&](const GeomHits& inner) { GeomIntersectCircleEllipse(c, GeomEllipseOfArc(a), inner); },
        hits);
}

int GeomIntersectArcEllipse(const GeomArcData& a, const GeomEllipseData& e, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(e))
        return 0;
    // Four places suffice because a circle and an ellipse that differ meet in at most four points.
    GeomHitBuffer<4, 4> inner;
    GeomIntersectCircleEllipse(GeomCircleOfArc(a), e, inner.Hits());
    // Only the real crossings of the full circle are passed on, and a point needs both tests to
    // stay real. Once the real list is full, later crossings are not recorded as virtual either.
    for (int i = 0; i < inner.realCount; ++i) {
        if (GeomIsOnArc(inner.real[i], a) && GeomIsOnEllipse(inner.real[i], e))
            real.Add(inner.real[i]);
        else
            virtuals.Add(inner.real[i]);
        if (real.IsFull())
            break;
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectArcEllipseArc(const GeomArcData& a, const GeomEllipseArcData& ea,
                               const GeomHits& hits) {
    // Two filters in a row: the inner routine sorts by the circular arc, the wrapper by the
    // elliptic one. A point stays real only if it lies on both.
    return FilterByEllipseArc(
        ea, [&](const GeomHits& inner) { GeomIntersectArcEllipse(a, GeomEllipseOfArc(ea), inner); },
        hits);
}

int GeomIntersectPolylineEllipse(int n, const GeomPoint* points, const GeomEllipseData& e,
                                 const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(e) || points == nullptr)
        return 0;
    for (int i = 0; i + 1 < n; ++i) {
        GeomHitBuffer<2, 2> inner;
        GeomIntersectLineEllipse(GeomSegmentAt(points, i), e, inner.Hits());
        // A crossing at a vertex is found by both segments that meet there, so repeated points are
        // held back.
        for (int k = 0; k < inner.realCount; ++k)
            real.AddUnique(inner.real[k]);
        // The extensions of inner segments are not part of the polyline's own line and are
        // ignored. For the first and last segment both extensions count, including the one past
        // the neighbouring vertex. With n = 2 the single segment is first and last at once and is
        // handled in one pass.
        if (i == 0 || i == n - 2) {
            for (int k = 0; k < inner.virtualCount; ++k)
                virtuals.AddUnique(inner.virtuals[k]);
        }
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectPolylineEllipseArc(int n, const GeomPoint* points, const GeomEllipseArcData& a,
                                    const GeomHits& hits) {
    return FilterByEllipseArc(
        a,
        [&](const GeomHits& inner) {
            GeomIntersectPolylineEllipse(n, points, GeomEllipseOfArc(a), inner);
        },
        hits);
}

// The arguments are not interchangeable in precision: a crossing lies on e2 up to rounding but on
// a chord of e1, so swapping them shifts the points slightly.
int GeomIntersectEllipseEllipse(const GeomEllipseData& e1, const GeomEllipseData& e2,
                                const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    // Nothing is added to this list; it is set up so that the caller's virtual count is reset.
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (IsFlat(e1) || IsFlat(e2))
        return 0;
    GeomPoint samples[EllipseChords + 1];
    GeomSampleEllipse(e1.cx, e1.cy, e1.rx, e1.ry, e1.rotation, EllipseChords, samples);
    for (int k = 0; k < EllipseChords; ++k) {
        // A chord's line meets e2 at most twice, so the buffer cannot overflow.
        GeomHitBuffer<4, 2> inner;
        GeomIntersectLineEllipse(GeomSegmentAt(samples, k), e2, inner.Hits());
        for (int i = 0; i < inner.realCount; ++i)
            real.AddApartFromLast(inner.real[i]);
        if (real.IsFull())
            break;
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectEllipseEllipseArc(const GeomEllipseData& e, const GeomEllipseArcData& a,
                                   const GeomHits& hits) {
    // The full ellipse e is the one sampled, and the arc's ellipse is met in closed form.
    return FilterByEllipseArc(
        a,
        [&](const GeomHits& inner) { GeomIntersectEllipseEllipse(e, GeomEllipseOfArc(a), inner); },
        hits);
}

int GeomIntersectEllipseArcEllipseArc(const GeomEllipseArcData& a1, const GeomEllipseArcData& a2,
                                      const GeomHits& hits) {
    // Nested filters: the inner call keeps points on a2 real, the outer one then tests them
    // against a1. A point off a2 is already virtual and stays so, even if it lies on a1. A flat a2
    // leaves the inner buffer empty and the result is 0.
    return FilterByEllipseArc(
        a1,
        [&](const GeomHits& inner) {
            GeomIntersectEllipseEllipseArc(GeomEllipseOfArc(a1), a2, inner);
        },
        hits);
}
