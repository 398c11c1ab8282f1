// Where a free curve (a Bezier curve or a spline) meets a segment, circle, arc, polyline,
// ellipse, elliptic arc or another free curve. Free curves have no closed-form crossing: each
// curve is walked unit by unit (Bezier segment, spline segment or B-spline knot span), each unit
// sampled into 50 chords, and the chords are met through the segment and circle routines. The
// result lists follow GeomIntersect.h; a point within GeomPointTolerance of one already in its
// list is not stored again.
//
// Only the segment routines report virtual points of their own (crossings of the segment's
// extension with the curve); the arc and elliptic-arc routines turn crossings off the arc into
// virtual points; the others report real points only.
#pragma once

#include "geometry/GeomEllipseIntersect.h"

// A Bezier curve of anchorCount anchors: points holds the anchors, then two handles per
// segment (segment i at anchorCount + 2i and anchorCount + 2i + 1), 3 * anchorCount - 2 points.
struct GeomBezierShape {
    int anchorCount;
    const GeomPoint* points;
};

// A spline as the spline element gives its shape. Kind 0 is the interpolating spline through
// the fit points (segments 0 to fitCount - 2); any other kind is the rational B-spline of the
// given degree over its control points, weights and knots (knot spans 0 to
// controlCount - degree - 1, an empty span passed over). A shape whose counts do not fit its
// arrays (knotCount below controlCount + degree + 1, an order above GeomMaxBSplineOrder, a
// missing array) has no units and meets nothing.
struct GeomSplineShape {
    int kind;
    int degree;
    int knotCount;
    const double* knots;
    int controlCount;
    const GeomPoint* controls;
    int fitCount;
    const GeomPoint* fitPoints;
    const double* weights;
};

// Crossings of the segment with the curve are real; those of its extension, virtual.
int GeomIntersectLineBezier(const GeomSegmentData& s, const GeomBezierShape& b,
                            const GeomHits& hits);
int GeomIntersectLineSpline(const GeomSegmentData& s, const GeomSplineShape& sp,
                            const GeomHits& hits);
// At most two crossings per Bezier chord, one per spline chord.
int GeomIntersectCircleBezier(const GeomCircleData& c, const GeomBezierShape& b,
                              const GeomHits& hits);
int GeomIntersectCircleSpline(const GeomCircleData& c, const GeomSplineShape& sp,
                              const GeomHits& hits);
// The first 64 crossings with the arc's full circle are considered; those off the arc are
// virtual.
int GeomIntersectArcBezier(const GeomArcData& a, const GeomBezierShape& b, const GeomHits& hits);
int GeomIntersectArcSpline(const GeomArcData& a, const GeomSplineShape& sp, const GeomHits& hits);
int GeomIntersectPolylineBezier(int n, const GeomPoint* points, const GeomBezierShape& b,
                                const GeomHits& hits);
int GeomIntersectPolylineSpline(int n, const GeomPoint* points, const GeomSplineShape& sp,
                                const GeomHits& hits);
// The ellipse is sampled into 200 chords.
int GeomIntersectEllipseBezier(const GeomEllipseData& e, const GeomBezierShape& b,
                               const GeomHits& hits);
int GeomIntersectEllipseSpline(const GeomEllipseData& e, const GeomSplineShape& sp,
                               const GeomHits& hits);
// The first two crossings with the arc's ellipse are considered; those off the arc are virtual.
int GeomIntersectEllipseArcBezier(const GeomEllipseArcData& a, const GeomBezierShape& b,
                                  const GeomHits& hits);
int GeomIntersectEllipseArcSpline(const GeomEllipseArcData& a, const GeomSplineShape& sp,
                                  const GeomHits& hits);
// Every pair of units is met chord by chord.
int GeomIntersectBezierBezier(const GeomBezierShape& b1, const GeomBezierShape& b2,
                              const GeomHits& hits);
int GeomIntersectBezierSpline(const GeomBezierShape& b, const GeomSplineShape& sp,
                              const GeomHits& hits);
int GeomIntersectSplineSpline(const GeomSplineShape& sp1, const GeomSplineShape& sp2,
                              const GeomHits& hits);
