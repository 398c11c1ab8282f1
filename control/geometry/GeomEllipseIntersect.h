// Where an ellipse or an elliptic arc meets a segment, circle, arc, polyline, ellipse or
// elliptic arc. The result lists follow GeomIntersect.h: a real and a virtual list given in one
// GeomHits, counts reset on entry, points beyond the capacity dropped, result 1 when anything
// was stored.
//
// Only the segment-ellipse crossing has a closed form. A pair with a circle or a second ellipse
// samples one ellipse into 200 chords and meets them one by one, so its crossings carry the
// chords' error; those routines keep a point only when it lies more than GeomEpsilon from the
// point stored last in its list, and stop as soon as the real list is full. The elliptic-arc
// routines are filters over the full-curve routine: they see only its first two real and two
// virtual points and turn the real ones off the arc into virtual ones.
//
// An ellipse or elliptic arc with a radius below GeomPointTolerance is no curve: every routine
// answers 0 with both lists empty.
#pragma once

#include "geometry/GeomIntersect.h"

// The full ellipse an elliptic arc lies on.
inline GeomEllipseData GeomEllipseOfArc(const GeomEllipseArcData& a) {
    return {a.cx, a.cy, a.rx, a.ry, a.rotation};
}

// An ellipse with a radius below GeomPointTolerance, which the routines here treat as no curve.
inline bool GeomIsFlatEllipse(double rx, double ry) {
    return rx < GeomPointTolerance || ry < GeomPointTolerance;
}

// The filter of the elliptic-arc routines over the points a full-curve routine found on the
// arc's ellipse: real points on the arc stay real, real points off it become virtual, virtual
// points stay virtual, each in order. Returns GeomHitResult of the two lists.
int GeomFilterByEllipseArc(const GeomEllipseArcData& arc, const GeomPoint* innerReal,
                           int innerRealCount, const GeomPoint* innerVirtuals,
                           int innerVirtualCount, GeomHitList& real, GeomHitList& virtuals);

// At most two points, the one nearer the segment's start first; those beyond the segment lie on
// its line and are virtual.
int GeomIntersectLineEllipse(const GeomSegmentData& s, const GeomEllipseData& e,
                             const GeomHits& hits);
int GeomIntersectLineEllipseArc(const GeomSegmentData& s, const GeomEllipseArcData& a,
                                const GeomHits& hits);
// Crossings in the order of the ellipse's parametric angle from 0. Virtual points arise only
// where a computed crossing lies off the circle by rounding.
int GeomIntersectCircleEllipse(const GeomCircleData& c, const GeomEllipseData& e,
                               const GeomHits& hits);
int GeomIntersectCircleEllipseArc(const GeomCircleData& c, const GeomEllipseArcData& a,
                                  const GeomHits& hits);
// Crossings of the arc's circle off the arc (or off the ellipse) become virtual.
int GeomIntersectArcEllipse(const GeomArcData& a, const GeomEllipseData& e, const GeomHits& hits);
int GeomIntersectArcEllipseArc(const GeomArcData& a, const GeomEllipseArcData& ea,
                               const GeomHits& hits);
// Virtual points only from the extensions of the polyline's first and last segments.
int GeomIntersectPolylineEllipse(int n, const GeomPoint* points, const GeomEllipseData& e,
                                 const GeomHits& hits);
int GeomIntersectPolylineEllipseArc(int n, const GeomPoint* points, const GeomEllipseArcData& a,
                                    const GeomHits& hits);
// The first ellipse sampled against the second in closed form; never virtual.
int GeomIntersectEllipseEllipse(const GeomEllipseData& e1, const GeomEllipseData& e2,
                                const GeomHits& hits);
int GeomIntersectEllipseEllipseArc(const GeomEllipseData& e, const GeomEllipseArcData& a,
                                   const GeomHits& hits);
int GeomIntersectEllipseArcEllipseArc(const GeomEllipseArcData& a1, const GeomEllipseArcData& a2,
                                      const GeomHits& hits);
