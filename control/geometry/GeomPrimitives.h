// Plane primitives of the geometry kernel: products, distances, angles, feet of perpendiculars,
// on-curve tests, circles and arcs through three points, point in polygon and the small solvers.
// Every routine is a stateless free function that reports by result code, never by exception.
#pragma once

#include "geometry/GeomTolerance.h"

// A point in world units, or a displacement read as a vector.
struct GeomPoint {
    double x;
    double y;
};

// The curve records are consecutive doubles in this order, the same order in which the circle,
// arc, ellipse and elliptic-arc elements keep their geometry, so an element's geometry can be
// handed to these routines as it is stored.
struct GeomCircleData {
    double cx;
    double cy;
    double radius;
};

// The arc runs counter-clockwise from start to end (radians); an end below the start means the
// arc passes angle 0.
struct GeomArcData {
    double cx;
    double cy;
    double radius;
    double start;
    double end;
};

// rotation is the direction of the ellipse's own x axis.
struct GeomEllipseData {
    double cx;
    double cy;
    double rx;
    double ry;
    double rotation;
};

// start and end are absolute directions from the centre to the arc's end points, not
// parametric angles of the ellipse; the arc runs counter-clockwise.
struct GeomEllipseArcData {
    double cx;
    double cy;
    double rx;
    double ry;
    double rotation;
    double start;
    double end;
};

double GeomDot(GeomPoint u, GeomPoint v);
double GeomCross(GeomPoint u, GeomPoint v);

// Distance between two points; a zero distance is positive zero.
double GeomDistance2P(double x1, double y1, double x2, double y2);
inline double GeomDistance2P(GeomPoint a, GeomPoint b) {
    return GeomDistance2P(a.x, a.y, b.x, b.y);
}

// Point and vector arithmetic. Each component is computed as written here (a.x - b.x, v.x * k,
// (a.x + b.x) / 2), so every caller gets the same doubles.
inline GeomPoint GeomAdd(GeomPoint a, GeomPoint b) {
    return {a.x + b.x, a.y + b.y};
}
inline GeomPoint GeomSub(GeomPoint a, GeomPoint b) {
    return {a.x - b.x, a.y - b.y};
}
inline GeomPoint GeomScale(GeomPoint v, double k) {
    return {v.x * k, v.y * k};
}
inline GeomPoint GeomMidpoint(GeomPoint a, GeomPoint b) {
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}
// Length of v, measured as GeomDistance2P from the origin.
inline double GeomLength(GeomPoint v) {
    return GeomDistance2P(0.0, 0.0, v.x, v.y);
}

// Direction of v in [0, 2pi); 0 for a vector whose components are both within GeomEpsilon.
double GeomVectorAngle(GeomPoint v);
// An angle more than 64 whole turns from 0 reduced by the floating remainder of 2pi; any other
// angle, and one that is not finite, comes back unchanged. Routines that step an angle by whole
// turns take it through here first, so that an angle read from a damaged drawing cannot keep
// them stepping for ever (callers still refuse non-finite angles themselves).
double GeomReduceTurns(double angle);
// Signed angle from u to v in (-pi, pi]; positive when v lies counter-clockwise of u; 0 when
// both the cross and the dot product vanish.
double GeomAngle2Vectors(GeomPoint u, GeomPoint v);

// On-curve tests: 1 on the curve, 0 not.
int GeomIsOnCircle(GeomPoint p, const GeomCircleData& circle);
// Accepts GeomAngleTolerance of angular slack at both ends.
int GeomIsOnArc(GeomPoint p, const GeomArcData& arc);
int GeomIsOnSegment(GeomPoint p, GeomPoint a, GeomPoint b);
// 0 for an ellipse with a zero radius (nothing lies on it).
int GeomIsOnEllipse(GeomPoint p, const GeomEllipseData& ellipse);
// No angular slack, unlike the circular arc.
int GeomIsOnEllipseArc(GeomPoint p, const GeomEllipseArcData& arc);

// Foot of the perpendicular from p onto the line a-b. *foot is set to p first.
// -1 degenerate segment (foot stays p), 0 foot within the segment, 1 foot on an extension.
int GeomPerpendicularFoot(GeomPoint a, GeomPoint b, GeomPoint p, GeomPoint* foot);
// The same foot as a value: p itself when a and b coincide.
inline GeomPoint GeomFootPoint(GeomPoint a, GeomPoint b, GeomPoint p) {
    GeomPoint foot = p;
    GeomPerpendicularFoot(a, b, p, &foot);
    return foot;
}
// The point at distance dist from a towards b. 0, or -1 (nothing written) when a and b coincide.
int GeomPointAlongLine(GeomPoint a, double dist, GeomPoint b, GeomPoint* out);
// Nearest point of the full circle to p (never clamped to an arc end).
// 0 within the arc's angle range, 1 outside it, -1 when p is at the centre (nothing written).
int GeomNearestOnArc(GeomPoint centre, double radius, double start, double end, GeomPoint p,
                     GeomPoint* out);
// Nearest perpendicular foot on a polyline of n vertices. A foot inside some segment wins over
// any foot on an extension; segments whose ends coincide are passed over.
// 0 foot inside a segment, 1 foot on an extension, -1 no foot (nothing written).
int GeomNearestOnPolyline(int n, const double* xs, const double* ys, GeomPoint p, GeomPoint* out);

// Circle through three points: 1, or 0 (nothing written) when collinear.
int GeomCircle3P(GeomPoint p1, GeomPoint p2, GeomPoint p3, double* cx, double* cy, double* radius);
// Arc from p1 through p2 to p3, stored counter-clockwise: when the path turns clockwise the
// start is the angle of p3 and the end that of p1. 1, or 0 (nothing written) when collinear.
int GeomArc3P(GeomPoint p1, GeomPoint p2, GeomPoint p3, double* cx, double* cy, double* radius,
              double* start, double* end);
// Start, middle and end points of an arc. Always 1.
int GeomArcPoints(double cx, double cy, double radius, double start, double end, double* sx,
                  double* sy, double* mx, double* my, double* ex, double* ey);
// The point of the ellipse in the absolute direction `angle` seen from its centre, the way
// elliptic arcs keep their end angles. The direction relative to the rotation and the parametric
// angle atan2(rx sin phi, ry cos phi) are each raised by 2pi when negative before the point is
// formed, so every caller gets the same point to the last digit.
GeomPoint GeomEllipsePointInDirection(const GeomEllipseData& ellipse, double angle);

// Non-zero winding test. 1 inside; 0 outside, on an edge, on a vertex or on the bounding box.
// A polygon may repeat its first vertex at the end.
int GeomPointInPolygon(double x, double y, int n, const double* xs, const double* ys);

// base + dist * (cos angle, sin angle). Always 0.
int GeomPolarPoint(GeomPoint base, double angle, double dist, GeomPoint* out);
// The same point as a value.
inline GeomPoint GeomPolar(GeomPoint base, double angle, double dist) {
    GeomPoint out{};
    GeomPolarPoint(base, angle, dist, &out);
    return out;
}

// a x^2 + b x + c = 0. -1 when |a| < GeomEpsilon; otherwise the number of roots (0, 1 or 2),
// (-b - sqrt D) / 2a first.
int GeomSolveQuadratic(double* roots, double a, double b, double c);
// a x^2 + b x + c = 0, falling back to the linear equation. *count roots, the (+sqrt D) root
// first; touching[i] is 1 for a double root. 0 when a and b both vanish (count 0), else 1.
int GeomQuadraticRoots(double a, double b, double c, int* count, int* touching, double* roots);
// Conic k0 x^2 + k1 y^2 + k2 xy + k3 x + k4 y + k5 = 0 against the line l0 x + l1 y + l2 = 0.
// -1 when the reduced equation is degenerate, 0 when the solver fails, 1 with *count points
// (up to 2) and their touching flags.
int GeomIntersectConicLine(const double* conic, const double* line, int* count, int* touching,
                           GeomPoint* points);
// 1 when p is within GeomPointTolerance of an end or projects between a and b, whatever its
// distance from the line; else 0.
int GeomIsWithinSegmentSpan(GeomPoint p, GeomPoint a, GeomPoint b);
