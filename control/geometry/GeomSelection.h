// Selection tests of the geometry kernel: each geometry kind classified against an axis-aligned
// selection rectangle or a selection polygon, the extents of the sampled curve kinds, and the
// clipping of lines and conics by a four-corner area for copying the part of a selection that
// lies inside or outside it.
//
// Every test answers 0 when the geometry does not reach the rectangle or polygon, 1 when it
// crosses an edge or lies partly inside, 2 when it lies wholly inside (edges included).
// Curves that are only known through samples are judged by their chords; the tests of those
// kinds take the chord count per curve segment (the drawing state's curve division count) as
// their last argument, and answer 0 when it is below 1 or a work buffer cannot be allocated.
#pragma once

#include "geometry/GeomIntersect.h"
#include "geometry/GeomPrimitives.h"

// An axis-aligned rectangle or box: left, bottom, right, top in world units. The selection
// tests expect x1 <= x2 and y1 <= y2; their callers order the corners.
struct GeomRect {
    double x1;
    double y1;
    double x2;
    double y2;
};

// ---- Tests against an axis-aligned rectangle ----

// Boxes that only touch an edge of the rectangle from outside are outside.
int GeomRectTestRect(const GeomRect& rect, const GeomRect& box);
// 2 inside (edges included), 0 outside.
int GeomRectTestPoint(GeomRect rect, double x, double y);
// A zero-length segment counts as a point.
int GeomRectTestSegment(GeomRect rect, GeomPoint a, GeomPoint b);
// Only the circle's curve counts: a circle that encloses the rectangle is outside, and so is
// one that only touches an edge.
int GeomRectTestCircle(GeomRect rect, double cx, double cy, double radius);
// The arc from first through middle to last; 0 when the three points are collinear.
int GeomRectTestArc3P(GeomRect rect, GeomPoint first, GeomPoint middle, GeomPoint last);
// The counter-clockwise arc from start to end (radians); an end below the start passes angle 0.
// Non-finite angles answer 0.
int GeomRectTestArc(GeomRect rect, double cx, double cy, double radius, double start, double end);
// 4 * divisions chords.
int GeomRectTestEllipse(GeomRect rect, double cx, double cy, double rx, double ry, double rotation,
                        int divisions);
// Start and end are absolute directions from the centre. 4 * G chords, G the span's share of
// divisions per quarter turn, at least divisions. An arc the sampler rejects (a radius below
// GeomPointTolerance) is outside.
int GeomRectTestEllipseArc(GeomRect rect, double cx, double cy, double rx, double ry,
                           double rotation, double start, double end, int divisions);
// The n - 1 segments between consecutive points; fewer than 2 points answer 0.
int GeomRectTestPolyline(GeomRect rect, int n, const double* xs, const double* ys);
// Four corners in order around a possibly rotated box, such as a text frame. A frame that
// encloses the rectangle answers 1.
int GeomRectTestQuad(GeomRect rect, const GeomPoint* corners);
// Bezier point array of n anchors (anchors, then two handles per segment); segments 0 to n - 2.
int GeomRectTestBezier(GeomRect rect, int n, const GeomPoint* bezier, int divisions);
// Interpolating spline through n points; segments 0 to n - 2.
int GeomRectTestSpline(GeomRect rect, int n, const GeomPoint* points, int divisions);
// Rational B-spline of order k with m control points; knot spans the sampler rejects are
// skipped.
int GeomRectTestBSpline(GeomRect rect, int k, int m, const double* knots, const GeomPoint* controls,
                        const double* weights, int divisions);

// ---- Extents of the sampled curve kinds ----
// Each writes the box over all sample points and returns 1, or returns 0 with the box untouched.

// closed != 0 samples the spline through the closing joins as well, so that they are smooth.
// 0 when no point was sampled.
int GeomSplineExtent(int closed, int n, const GeomPoint* points, int divisions, GeomRect* box);
// 0 when no knot span was sampled.
int GeomBSplineExtent(int k, int m, const double* knots, const GeomPoint* controls,
                      const double* weights, int divisions, GeomRect* box);
// closed != 0 adds the segment from the last anchor back to the first. 1 even when there is no
// segment (box untouched); 0 when divisions is below 1 or the work buffer cannot be allocated.
int GeomBezierExtent(int closed, int n, const GeomPoint* bezier, int divisions, GeomRect* box);

// ---- Tests against a selection polygon ----
// The polygon is n vertices in two parallel arrays, closed implicitly. A polygon without
// vertices answers 0. Points on the polygon's boundary count as outside (GeomPointInPolygon).

int GeomPolyTestPoint(int n, const double* xs, const double* ys, double x, double y);
int GeomPolyTestSegment(int n, const double* xs, const double* ys, GeomPoint a, GeomPoint b);
// A polygon inside the circle answers 0: only the curve counts.
int GeomPolyTestCircle(int n, const double* xs, const double* ys, double cx, double cy,
                       double radius);
// 0 when the three points are collinear.
int GeomPolyTestArc(int n, const double* xs, const double* ys, GeomPoint first, GeomPoint middle,
                    GeomPoint last);
int GeomPolyTestEllipse(int n, const double* xs, const double* ys, double cx, double cy, double rx,
                        double ry, double rotation, int divisions);
int GeomPolyTestEllipseArc(int n, const double* xs, const double* ys, double cx, double cy,
                           double rx, double ry, double rotation, double start, double end,
                           int divisions);
// A polyline of m points in two parallel arrays; fewer than 2 points answer 0.
int GeomPolyTestPolyline(int n, const double* xs, const double* ys, int m, const double* px,
                         const double* py);
// A frame that encloses the polygon (its first two vertices inside) answers 1.
int GeomPolyTestQuad(int n, const double* xs, const double* ys, const GeomPoint* corners);
int GeomPolyTestBezier(int n, const double* xs, const double* ys, int anchors,
                       const GeomPoint* bezier, int divisions);
int GeomPolyTestSpline(int n, const double* xs, const double* ys, int count,
                       const GeomPoint* points, int divisions);
int GeomPolyTestBSpline(int n, const double* xs, const double* ys, int k, int m,
                        const double* knots, const GeomPoint* controls, const double* weights,
                        int divisions);
int GeomPolyTestRect(int n, const double* xs, const double* ys, GeomRect box);

// ---- Clipping by a four-corner area ----
// The area is four points in order around a rectangle that may be rotated; its edges run
// quad[0] -> quad[1] -> quad[2] -> quad[3] -> quad[0].

// 1 when p lies outside the area, 0 inside or on its boundary.
int GeomPointOutsideQuad(GeomPoint p, const GeomPoint* quad);

// Clip modes: which side of the area the fragments are kept from. Any other mode keeps nothing.
inline constexpr int GeomClipKeepInside = 0;
inline constexpr int GeomClipKeepOutside = 1;
// The crossings collected over the four edges; further crossings are dropped.
inline constexpr int GeomClipMaxCrossings = 20;
// Room the caller provides for the fragments of one clip call (per segment for a polyline). The
// four edges of an area never yield this many; it bounds what a routine may write.
inline constexpr int GeomClipMaxPieces = GeomClipMaxCrossings + 1;

// Each routine fills kinds[i] with the element type code of fragment i (2 line, 3 circle, 4 arc,
// 6 ellipse, 7 elliptic arc) and the fragment record in step, and returns the number of fragments.
// Angles of cut fragments lie in [0, 2pi]; a curve that no edge cuts comes back as it was given.

// Fragments are segments from start to end, kind 2.
int GeomClipSegmentByQuad(const GeomSegmentData& segment, const GeomPoint* quad, int mode,
                          int* kinds, GeomSegmentData* fragments);
// A circle that no edge crosses gives itself as kind 3 (only centre and radius written);
// otherwise the arcs between crossings, kind 4.
int GeomClipCircleByQuad(const GeomCircleData& circle, const GeomPoint* quad, int mode, int* kinds,
                         GeomArcData* fragments);
// Fragments are arcs, kind 4.
int GeomClipArcByQuad(const GeomArcData& arc, const GeomPoint* quad, int mode, int* kinds,
                      GeomArcData* fragments);
// The polyline's n points; each segment is clipped in turn and its fragments appended, kind 2.
// The caller provides GeomClipMaxPieces per segment.
int GeomClipPolylineByQuad(int n, const GeomPoint* points, const GeomPoint* quad, int mode,
                           int* kinds, GeomSegmentData* fragments);
// An ellipse that no edge crosses gives itself as kind 6 (only its first five values written);
// otherwise the elliptic arcs between crossings, kind 7, with absolute start and end directions.
int GeomClipEllipseByQuad(const GeomEllipseData& ellipse, const GeomPoint* quad, int mode,
                          int* kinds, GeomEllipseArcData* fragments);
// Fragments are elliptic arcs, kind 7.
int GeomClipEllipseArcByQuad(const GeomEllipseArcData& arc, const GeomPoint* quad, int mode,
                             int* kinds, GeomEllipseArcData* fragments);
