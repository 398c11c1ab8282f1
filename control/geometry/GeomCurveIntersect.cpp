// Intersections of Bezier curves and splines with the other kinds and with each other: each
// curve unit is sampled into 50 chords, and the chords are met by the segment and circle
// routines, in the nesting order callers rely on for the order of the points.
#include "geometry/GeomCurveIntersect.h"

#include "geometry/GeomCurves.h"

namespace {

// Both the sample buffers and the samplers take their size from this number: 50 chords need 51
// points, so every buffer for a unit is declared with UnitChords + 1 elements. A crossing is found
// on a chord, not on the true curve, so a smaller number moves the reported points further from
// the curve.
constexpr int UnitChords = 50;
constexpr int EllipseChords = 200;
// How many crossings with an arc's full circle the arc routines look at.
constexpr int ArcCandidates = 64;

// The sampling units of one free curve: Bezier segments, spline segments or B-spline knot
// spans. A shape whose counts do not fit its arrays has no units.
class CurveUnits {
public:
    // The shape is copied but its points array is not, so the caller's array must outlive this
    // object. The array length cannot be checked here: with 4 anchors there are 3 units, and the
    // sampler reads up to index 9, the second handle of unit 2. Fewer than two anchors or a null
    // array leaves the count at 0.
    explicit CurveUnits(const GeomBezierShape& b) : m_bezier(b) {
        if (b.points != nullptr && b.anchorCount >= 2) {
            m_kind = Kind::Bezier;
            m_count = b.anchorCount - 1;
        }
    }

    // Kind 0 needs just the fit points and returns before the B-spline checks, so its degree,
    // knots and controls may be unset. As with Bezier shapes, the arrays stay the caller's and
    // must outlive this object.
    explicit CurveUnits(const GeomSplineShape& sp) : m_spline(sp) {
        if (sp.kind == 0) {
            if (sp.fitPoints != nullptr && sp.fitCount >= 2) {
                m_kind = Kind::FitSpline;
                m_count = sp.fitCount - 1;
            }
            return;
        }
        // The order is one more than the degree. A cubic with 6 control points has order 4, needs
        // at least 10 knots and yields 3 knot spans, units 0 to 2.
        const int order = sp.degree + 1;
        const bool fits = sp.degree >= 0 && order <= GeomMaxBSplineOrder &&
                          sp.controlCount > sp.degree && sp.knots != nullptr &&
                          sp.controls != nullptr && sp.weights != nullptr &&
                          sp.knotCount >= sp.controlCount + order;
        if (fits) {
            m_kind = Kind::BSpline;
            m_count = sp.controlCount - sp.degree;
        }
    }

    int Count() const { return m_count; }

    // Samples unit i into UnitChords + 1 points; false when the sampler passes the unit over.
    bool Sample(int i, GeomPoint* out) const {
        // The samplers answer 0 on success, so their result is turned into true here. The caller's
        // buffer must have room for UnitChords + 1 points.
        switch (m_kind) {
        case Kind::Bezier: {
            // The handles follow all the anchors, two per unit. With 4 anchors, unit 1 runs from
            // p[1] to p[2] with handles p[6] and p[7].
            const int n = m_bezier.anchorCount;
            const GeomPoint* p = m_bezier.points;
            return GeomSampleBezier(p[i], p[n + 2 * i], p[n + 2 * i + 1], p[i + 1], UnitChords,
                                    out) == 0;
        }
        case Kind::FitSpline:
            return GeomSampleSpline(m_spline.fitCount, m_spline.fitPoints, i, UnitChords, out) == 0;
        case Kind::BSpline:
            return GeomSampleBSpline(m_spline.degree + 1, m_spline.controlCount, m_spline.knots,
                                     m_spline.controls, m_spline.weights, i, UnitChords, out) == 0;
        case Kind::None:
            break;
        }
        return false;
    }

private:
    enum class Kind { None, Bezier, FitSpline, BSpline };
    // These defaults stand for a rejected shape: with a count of 0 the loops over units never run,
    // so callers need no separate error check. Of the two shapes below, the one not given to the
    // constructor stays zeroed and is not read.
    Kind m_kind = Kind::None;
    int m_count = 0;
    GeomBezierShape m_bezier{};
    GeomSplineShape m_spline{};
};

// Calls visit(chord) for every chord of every unit of the curve, unit by unit.
template <typename Visit> void ForEachChord(const CurveUnits& curve, Visit visit) {
    // One buffer serves all units and is overwritten by the next one. The chord handed to the
    // visitor is built from two neighbouring samples.
    GeomPoint samples[UnitChords + 1];
    for (int u = 0; u < curve.Count(); ++u) {
        // A unit the sampler passes over, such as an empty knot span, is skipped without ending
        // the walk, so the later units are still met.
        if (!curve.Sample(u, samples))
            continue;
        for (int k = 0; k < UnitChords; ++k)
            visit(GeomSegmentAt(samples, k));
    }
}

int SegmentVsCurve(const GeomSegmentData& s, const CurveUnits& curve, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // Neighbouring chords share an end point, so a crossing exactly at that joint can be reported
    // by both. AddUnique keeps it once.
    ForEachChord(curve, [&](const GeomSegmentData& chord) {
        GeomHitBuffer<1, 1> inner;
        GeomIntersectLineLine(s, chord, inner.Hits());
        for (int i = 0; i < inner.realCount; ++i)
            real.AddUnique(inner.real[i]);
        // Only crossings on the curve are wanted: the segment's extension meeting this chord.
        for (int i = 0; i < inner.virtualCount; ++i) {
            // A virtual crossing may lie on the extension of the chord as well as on that of the
            // segment. It already lies on the chord's line, so the distance alone cannot tell the
            // two apart; the result of the foot routine has to be 0 too. For the chord
            // (0,0)-(1,0), the segment (0.5,1)-(0.5,2) gives (0.5,0), which is on the chord and
            // kept.
            GeomPoint foot;
            const GeomPoint p = inner.virtuals[i];
            if (GeomPerpendicularFoot({chord.x1, chord.y1}, {chord.x2, chord.y2}, p, &foot) == 0 &&
                GeomDistance2P(p, foot) <= GeomPointTolerance)
                virtuals.AddUnique(p);
        }
    });
    return GeomHitResult(real, virtuals);
}

// PerChord is the room of the inner segment-circle call: two for Bezier chords, one for spline
// chords.
template <int PerChord>
int CircleVsCurve(const GeomCircleData& c, const CurveUnits& curve, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    ForEachChord(curve, [&](const GeomSegmentData& chord) {
        // The chord (-2,0)-(2,0) cuts the unit circle around the origin at (-1,0) and (1,0): there
        // is room for both with PerChord 2, for one with PerChord 1. The inner virtual points
        // belong to the chord's extension, not to the curve, and are left out.
        GeomHitBuffer<PerChord, PerChord> inner;
        GeomIntersectLineCircle(chord, c, inner.Hits());
        for (int i = 0; i < inner.realCount; ++i)
            real.AddUnique(inner.real[i]);
    });
    return GeomHitResult(real, virtuals);
}

template <int PerChord>
int ArcVsCurve(const GeomArcData& a, const CurveUnits& curve, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // Crossings off the arc take up room in this buffer as well, so a crossing on the arc that
    // comes after the first 64 with the full circle is not seen.
    GeomHitBuffer<ArcCandidates, 0> inner;
    CircleVsCurve<PerChord>(GeomCircleOfArc(a), curve, inner.Hits());
    for (int i = 0; i < inner.realCount; ++i) {
        // Plain Add is enough, because CircleVsCurve has already removed the duplicates from the
        // inner list.
        if (GeomIsOnArc(inner.real[i], a))
            real.Add(inner.real[i]);
        else
            virtuals.Add(inner.real[i]);
        // Once the real list is full, the remaining crossings are not sorted at all. The virtual
        // list therefore depends on the room for real points too: crossings off the arc that come
        // later are not stored.
        if (real.IsFull())
            break;
    }
    return GeomHitResult(real, virtuals);
}

// chordFirst: whether the curve's chord is the first segment of the inner call (the spline
// routine) or the polyline's segment is (the Bezier routine).
int PolylineVsCurve(int n, const GeomPoint* points, const CurveUnits& curve, bool chordFirst,
                    const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (points == nullptr)
        return 0;
    // The curve's chords form the outer loop, so the points come out in order along the curve, not
    // along the polyline.
    ForEachChord(curve, [&](const GeomSegmentData& chord) {
        // No edge is added from the last point back to the first, so a closed polyline has to
        // repeat its first point. With n of 0 or 1 the loop does not run.
        for (int i = 0; i + 1 < n; ++i) {
            const GeomSegmentData segment = GeomSegmentAt(points, i);
            GeomHitBuffer<1, 1> inner;
            GeomIntersectLineLine(chordFirst ? chord : segment, chordFirst ? segment : chord,
                                  inner.Hits());
            for (int k = 0; k < inner.realCount; ++k)
                real.AddUnique(inner.real[k]);
        }
    });
    return GeomHitResult(real, virtuals);
}

int EllipseVsCurve(const GeomEllipseData& e, const CurveUnits& curve, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (GeomIsFlatEllipse(e.rx, e.ry))
        return 0;
    // The ellipse does not change between chords, so it is sampled once up front. Each curve unit
    // then costs 50 x 200 = 10000 segment tests.
    GeomPoint ellipse[EllipseChords + 1];
    GeomSampleEllipse(e.cx, e.cy, e.rx, e.ry, e.rotation, EllipseChords, ellipse);
    ForEachChord(curve, [&](const GeomSegmentData& chord) {
        for (int j = 0; j < EllipseChords; ++j) {
            GeomHitBuffer<1, 0> inner;
            GeomIntersectLineLine(chord, GeomSegmentAt(ellipse, j), inner.Hits());
            for (int k = 0; k < inner.realCount; ++k)
                real.AddUnique(inner.real[k]);
        }
    });
    return GeomHitResult(real, virtuals);
}

int EllipseArcVsCurve(const GeomEllipseArcData& a, const CurveUnits& curve, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (GeomIsFlatEllipse(a.rx, a.ry))
        return 0;
    // The room for two real points is what limits the search: they are the first two distinct
    // crossings with the full ellipse in curve order, whether or not they lie on the arc. The
    // filter then shares them out between the two result lists.
    GeomHitBuffer<2, 2> inner;
    EllipseVsCurve(GeomEllipseOfArc(a), curve, inner.Hits());
    return GeomFilterByEllipseArc(a, inner.real, inner.realCount, inner.virtuals,
                                  inner.virtualCount, real, virtuals);
}

// Unit of the first curve, unit of the second (sampled again for every pair), chord of the
// first, chord of the second.
int CurveVsCurve(const CurveUnits& first, const CurveUnits& second, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // Two buffers are needed because the first curve's unit must stay intact while every unit of
    // the second is sampled against it.
    GeomPoint samples1[UnitChords + 1];
    GeomPoint samples2[UnitChords + 1];
    for (int u1 = 0; u1 < first.Count(); ++u1) {
        if (!first.Sample(u1, samples1))
            continue;
        for (int u2 = 0; u2 < second.Count(); ++u2) {
            if (!second.Sample(u2, samples2))
                continue;
            // Each pair of units costs 50 x 50 = 2500 segment tests, so curves of 4 and 3 units
            // need 30000. The order of these loops sets the order of the points, and with it which
            // ones are kept when the caller's list is short.
            for (int k1 = 0; k1 < UnitChords; ++k1) {
                const GeomSegmentData chord1 = GeomSegmentAt(samples1, k1);
                for (int k2 = 0; k2 < UnitChords; ++k2) {
                    GeomHitBuffer<1, 0> inner;
                    GeomIntersectLineLine(chord1, GeomSegmentAt(samples2, k2), inner.Hits());
                    for (int k = 0; k < inner.realCount; ++k)
                        real.AddUnique(inner.real[k]);
                }
            }
        }
    }
    return GeomHitResult(real, virtuals);
}

} // namespace

int GeomIntersectLineBezier(const GeomSegmentData& s, const GeomBezierShape& b,
                            const GeomHits& hits) {
    // The temporary CurveUnits lives until the call has returned, so passing it on by reference is
    // sound. The routines below rely on the same rule.
    return SegmentVsCurve(s, CurveUnits(b), hits);
}

int GeomIntersectLineSpline(const GeomSegmentData& s, const GeomSplineShape& sp,
                            const GeomHits& hits) {
    return SegmentVsCurve(s, CurveUnits(sp), hits);
}

int GeomIntersectCircleBezier(const GeomCircleData& c, const GeomBezierShape& b,
                              const GeomHits& hits) {
    return CircleVsCurve<2>(c, CurveUnits(b), hits);
}

int GeomIntersectCircleSpline(const GeomCircleData& c, const GeomSplineShape& sp,
                              const GeomHits& hits) {
    return CircleVsCurve<1>(c, CurveUnits(sp), hits);
}

int GeomIntersectArcBezier(const GeomArcData& a, const GeomBezierShape& b, const GeomHits& hits) {
    return ArcVsCurve<2>(a, CurveUnits(b), hits);
}

int GeomIntersectArcSpline(const GeomArcData& a, const GeomSplineShape& sp, const GeomHits& hits) {
    return ArcVsCurve<1>(a, CurveUnits(sp), hits);
}

int GeomIntersectPolylineBezier(int n, const GeomPoint* points, const GeomBezierShape& b,
                                const GeomHits& hits) {
    return PolylineVsCurve(n, points, CurveUnits(b), false, hits);
}

int GeomIntersectPolylineSpline(int n, const GeomPoint* points, const GeomSplineShape& sp,
                                const GeomHits& hits) {
    return PolylineVsCurve(n, points, CurveUnits(sp), true, hits);
}

int GeomIntersectEllipseBezier(const GeomEllipseData& e, const GeomBezierShape& b,
                               const GeomHits& hits) {
    return EllipseVsCurve(e, CurveUnits(b), hits);
}

int GeomIntersectEllipseSpline(const GeomEllipseData& e, const GeomSplineShape& sp,
                               const GeomHits& hits) {
    return EllipseVsCurve(e, CurveUnits(sp), hits);
}

int GeomIntersectEllipseArcBezier(const GeomEllipseArcData& a, const GeomBezierShape& b,
                                  const GeomHits& hits) {
    return EllipseArcVsCurve(a, CurveUnits(b), hits);
}

int GeomIntersectEllipseArcSpline(const GeomEllipseArcData& a, const GeomSplineShape& sp,
                                  const GeomHits& hits) {
    return EllipseArcVsCurve(a, CurveUnits(sp), hits);
}

int GeomIntersectBezierBezier(const GeomBezierShape& b1, const GeomBezierShape& b2,
                              const GeomHits& hits) {
    return CurveVsCurve(CurveUnits(b1), CurveUnits(b2), hits);
}

int GeomIntersectBezierSpline(const GeomBezierShape& b, const GeomSplineShape& sp,
                              const GeomHits& hits) {
    // The spline's units run outside, its chord is the first segment of every inner call.
    return CurveVsCurve(CurveUnits(sp), CurveUnits(b), hits);
}

int GeomIntersectSplineSpline(const GeomSplineShape& sp1, const GeomSplineShape& sp2,
                              const GeomHits& hits) {
    // Swapping the two splines would change the nesting of the loops and so the order of the
    // points found.
    return CurveVsCurve(CurveUnits(sp1), CurveUnits(sp2), hits);
}
