// Curve sampling: every curve kind of the drawing turned into points by one sampler each, the
// on-curve tests of the curves known only through their samples, and the two rules that derive
// the handles of a smooth Bezier curve through given anchors.
#pragma once

#include "geometry/GeomPrimitives.h"

// Output arrays hold count + 1 points unless stated otherwise. A result of -1 leaves the output
// untouched except where a routine says so.

// The largest order (degree + 1) of a rational B-spline that the basis table holds.
inline constexpr int GeomMaxBSplineOrder = 21;

// Full ellipse from parameter 0 to 2pi; the last point repeats the first up to rounding.
// 0, or -1 when n < 1.
int GeomSampleEllipse(double cx, double cy, double rx, double ry, double rotation, int n,
                      GeomPoint* out);
// Elliptic arc between two absolute directions from the centre; equal angles give the whole
// ellipse. 0, or -1 when n < 1 or a radius is below GeomPointTolerance.
int GeomSampleEllipseArc(double cx, double cy, double rx, double ry, double rotation, double start,
                         double end, int n, GeomPoint* out);
// Circular arc, counter-clockwise; equal angles give the whole circle. 0, or -1 when n < 1.
int GeomSampleArc(double cx, double cy, double radius, double start, double end, int n,
                  GeomPoint* out);
// Full circle starting at angle 0. 0, or -1 when n < 1 (the first point is written even then).
int GeomSampleCircle(double cx, double cy, double radius, int n, GeomPoint* out);
// Cubic Bezier segment at t = 0, 1/n, ... 1. 0, or -1 when n < 1.
int GeomSampleBezier(GeomPoint p0, GeomPoint p1, GeomPoint p2, GeomPoint p3, int n, GeomPoint* out);

// Segment s (from points[s] to points[s + 1]) of the interpolating cubic spline with
// chord-length parameter and natural ends, as c + 1 points; the last is points[s + 1] exactly.
// When c < 1 only that point is written, at position 0.
// 0, or -1 (nothing written) when n < 2, s is not a segment or two consecutive points lie within
// GeomEpsilon of each other (the chord lengths divide).
int GeomSampleSpline(int n, const GeomPoint* points, int s, int c, GeomPoint* out);

// The k non-zero B-spline basis functions of order k at parameter u on knot span j (knots
// t[j] <= u <= t[j + 1]): out[0..k-1] = N(j-k+1) ... N(j). The knots must reach index j + k.
// 0, or -1 (nothing written) when k is not in 1..GeomMaxBSplineOrder or j < k - 1.
int GeomBSplineBasis(int k, double u, int j, const double* knots, double* out);

// Knot span i of the rational B-spline of order k with m control points (knots t[0..m+k-1]) as
// c + 1 points. -1 when the span is empty (shorter than GeomEpsilon per chord), when the order,
// the count or the span index do not fit (k in 1..GeomMaxBSplineOrder, 0 <= i <= m - k), when
// c < 1, or when the weights sum to zero at a sample (the points before it are then written).
int GeomSampleBSpline(int k, int m, const double* knots, const GeomPoint* controls,
                      const double* weights, int i, int c, GeomPoint* out);

// 1 when p lies within GeomPointTolerance of one of the 50 chords per segment (kind 0: the
// interpolating spline through the fit points) or per knot span (any other kind: the rational
// B-spline of the given degree); spans that the sampler rejects are passed over. Else 0.
int GeomIsOnSpline(GeomPoint p, int kind, int degree, const double* knots, int controlCount,
                   const GeomPoint* controls, int fitCount, const GeomPoint* fitPoints,
                   const double* weights);
// 1 when p lies within GeomPointTolerance of one of the 50 chords of each of the n - 1 segments
// of the Bezier point array (n anchors, then two handles per segment). Else 0.
int GeomIsOnBezier(GeomPoint p, int n, const GeomPoint* bezier);

// Bezier point array through n anchors: the anchors, then the two handles of each segment
// (3n - 2 points open, 3n closed). Each handle lies on the bisecting tangent at a quarter of the
// adjacent chord's length. 0, or -1 when n < 3 or two consecutive anchors coincide (the output
// may then be partly written).
int GeomBezierHandles(int closed, int n, const GeomPoint* anchors, GeomPoint* out);
// The same, except that the first handle of an open curve lies at 0.05 of the first chord.
int GeomBezierHandlesCad(int closed, int n, const GeomPoint* anchors, GeomPoint* out);
