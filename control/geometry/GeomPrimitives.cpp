// Plane primitives of the geometry kernel. The order of the arithmetic is kept as it is written
// because drawing, picking and measuring are compared to the last digit.
#include "geometry/GeomPrimitives.h"

#include "geometry/GeomTolerance.h"

#include <cmath>
#include <vector>

double GeomDot(GeomPoint u, GeomPoint v) {
    return u.x * v.x + u.y * v.y;
}

// Positive when v points to the left of u, that is counter-clockwise from it, negative when it
// points to the right, and 0 when the two are parallel.
double GeomCross(GeomPoint u, GeomPoint v) {
    return u.x * v.y - u.y * v.x;
}

double GeomDistance2P(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double d = std::sqrt(std::fabs(dx * dx + dy * dy));
    return d == 0.0 ? 0.0 : d;
}

// The result is counted counter-clockwise from the x axis and is never negative: atan2 gives -π/2
// for (0,-1), which becomes 3π/2. A vector with both parts within GeomEpsilon has no usable
// direction and gives 0.
double GeomVectorAngle(GeomPoint v) {
    if (std::fabs(v.y) > GeomEpsilon || std::fabs(v.x) > GeomEpsilon) {
        double a = std::atan2(v.y, v.x);
        if (a < 0.0)
            a += GeomTwoPi;
        return a;
    }
    return 0.0;
}

// Angles within 64 turns are returned bit for bit, so ordinary values pick up no rounding. Beyond
// that fmod keeps the sign: 100.25 turns become 0.25 turn, and -100.25 turns become -0.25.
// Infinities and NaN pass through unchanged.
double GeomReduceTurns(double angle) {
    if (std::fabs(angle) > 64.0 * GeomTwoPi && std::isfinite(angle))
        return std::fmod(angle, GeomTwoPi);
    return angle;
}

// The signed turn from u to v, between -π and π, positive counter-clockwise. The lengths need not
// be 1, since atan2 uses only the ratio and the signs of its arguments.
double GeomAngle2Vectors(GeomPoint u, GeomPoint v) {
    const double c = GeomCross(u, v);
    const double d = GeomDot(u, v);
    if (std::fabs(c) <= GeomEpsilon && std::fabs(d) <= GeomEpsilon)
        return 0.0;
    return std::atan2(c, d);
}

int GeomIsOnCircle(GeomPoint p, const GeomCircleData& circle) {
    const double d = GeomDistance2P(p.x, p.y, circle.cx, circle.cy);
    return std::fabs(d - circle.radius) < GeomEpsilon ? 1 : 0;
}

int GeomIsOnArc(GeomPoint p, const GeomArcData& arc) {
    if (GeomIsOnCircle(p, GeomCircleData{arc.cx, arc.cy, arc.radius}) == 0)
        return 0;
    const double a = GeomVectorAngle({p.x - arc.cx, p.y - arc.cy});
    // An arc runs counter-clockwise from start to end and may pass angle 0. From 3π/2 to π/2 the
    // difference is -π, so the span becomes π. A point at angle 0 then has d = -3π/2 + 2π = π/2
    // and lies on the arc.
    double span = arc.end - arc.start;
    if (span < 0.0)
        span += GeomTwoPi;
    double d = a - arc.start;
    // This has to come before the wrap: a point a hair before the start has a small negative d,
    // which would turn into almost a full turn and fail the span test.
    if (std::fabs(d) < GeomAngleTolerance)
        return 1;
    if (d < 0.0)
        d += GeomTwoPi;
    return d <= span + GeomAngleTolerance ? 1 : 0;
}

int GeomIsOnSegment(GeomPoint p, GeomPoint a, GeomPoint b) {
    // The end test accepts points slightly past an end, whose foot lies outside the segment. It
    // also covers a segment too short for a foot, where the call below returns -1.
    if (GeomDistance2P(p, a) < GeomSegmentTolerance || GeomDistance2P(p, b) < GeomSegmentTolerance)
        return 1;
    GeomPoint foot;
    if (GeomPerpendicularFoot(a, b, p, &foot) == 0 &&
        GeomDistance2P(foot, p) < GeomSegmentTolerance)
        return 1;
    return 0;
}

int GeomIsOnEllipse(GeomPoint p, const GeomEllipseData& ellipse) {
    // A flat ellipse has no interior quadratic form to test against.
    if (ellipse.rx == 0.0 || ellipse.ry == 0.0)
        return 0;
    const double dx = p.x - ellipse.cx;
    const double dy = p.y - ellipse.cy;
    const double c = std::cos(ellipse.rotation);
    const double s = std::sin(ellipse.rotation);
    // The offset is turned back by the rotation and divided by the radii, which maps the ellipse
    // to the unit circle. The tolerance therefore applies to u² + v² and not to a distance. With
    // radii 4 and 2 and no rotation, the point (0,2) from the centre gives u = 0, v = 1 and is on
    // the ellipse.
    const double u = (dx * c + dy * s) / ellipse.rx;
    const double v = (dy * c - dx * s) / ellipse.ry;
    return std::fabs(u * u + v * v - 1.0) < GeomEllipseTolerance ? 1 : 0;
}

int GeomIsOnEllipseArc(GeomPoint p, const GeomEllipseArcData& arc) {
    if (GeomIsOnEllipse(p, GeomEllipseData{arc.cx, arc.cy, arc.rx, arc.ry, arc.rotation}) == 0)
        return 0;
    // The angle is the direction from the centre in drawing axes, so start and end are compared as
    // directions too, with neither the rotation taken off nor a conversion to the ellipse
    // parameter.
    const double a = GeomVectorAngle({p.x - arc.cx, p.y - arc.cy});
    double span = arc.end - arc.start;
    if (span < 0.0)
        span += GeomTwoPi;
    double d = a - arc.start;
    if (d < 0.0)
        d += GeomTwoPi;
    return d <= span ? 1 : 0;
}

// Returns 0 when the foot lies between a and b, 1 when it lies on the extension, and -1 when the
// two are too close to give a direction; foot is then p, so it is set in every case. For a =
// (0,0), b = (10,0) and p = (4,3), t = 40, len2 = 100 and f = 0.4, so the foot is (4,0) with code
// 0.
int GeomPerpendicularFoot(GeomPoint a, GeomPoint b, GeomPoint p, GeomPoint* foot) {
    *foot = p;
    const GeomPoint d = GeomSub(b, a);
    const double len2 = GeomDot(d, d);
    const double t = GeomDot(GeomSub(p, a), d);
    if (len2 <= GeomEpsilon)
        return -1;
    const double f = t / len2;
    foot->x = a.x + d.x * f;
    foot->y = a.y + d.y * f;
    // t is compared before the division, so both slacks are in units of length squared and not in
    // drawing units.
    return (t < -GeomEpsilon || t > len2 + GeomFootFarSlack) ? 1 : 0;
}

// The distance is signed and not limited to b: a negative one goes backwards from a, a large one
// runs past b. When a and b coincide the result is -1 and out stays as it was.
int GeomPointAlongLine(GeomPoint a, double dist, GeomPoint b, GeomPoint* out) {
    const double len = GeomDistance2P(a, b);
    if (len < GeomEpsilon)
        return -1;
    const double f = dist / len;
    out->x = a.x + (b.x - a.x) * f;
    out->y = a.y + (b.y - a.y) * f;
    return 0;
}

// Projects p onto the full circle and then tells whether that point is on the arc: 0 for on, 1 for
// off. With 1, out still holds the point on the circle, which is not the nearest point of the arc.
// A p at the centre has no direction and gives -1.
int GeomNearestOnArc(GeomPoint centre, double radius, double start, double end, GeomPoint p,
                     GeomPoint* out) {
    GeomPoint onCircle;
    if (GeomPointAlongLine(centre, radius, p, &onCircle) == -1)
        return -1;
    *out = onCircle;
    double endAngle = end;
    if (end < start)
        endAngle += GeomTwoPi;
    double a = GeomVectorAngle(GeomSub(p, centre));
    // The angle is lifted into the range that begins at start. For an arc from 3π/2 to π/2,
    // endAngle is 5π/2, and a point at angle 0 becomes 2π, which lies within it.
    if (a < start - GeomEpsilon)
        a += GeomTwoPi;
    if (a <= endAngle + GeomEpsilon)
        return 0;
    // Rounding can put a point at an arc end just outside the range; it still counts as on.
    GeomPoint startPoint;
    GeomPoint endPoint;
    GeomPolarPoint(centre, start, radius, &startPoint);
    GeomPolarPoint(centre, end, radius, &endPoint);
    if (GeomDistance2P(onCircle, startPoint) <= GeomEpsilon ||
        GeomDistance2P(onCircle, endPoint) <= GeomEpsilon)
        return 0;
    return 1;
}

// Feet inside a segment and feet on an extension compete separately, and any inside foot wins over
// every outside one, even a nearer one. The result is 0 or 1 accordingly, and -1 with out
// untouched when no segment has a direction. On equal distances the earlier segment is kept.
int GeomNearestOnPolyline(int n, const double* xs, const double* ys, GeomPoint p, GeomPoint* out) {
    bool haveInside = false;
    bool haveOutside = false;
    GeomPoint inside{};
    GeomPoint outside{};
    double insideDist = 0.0;
    double outsideDist = 0.0;
    for (int i = 0; i + 1 < n; ++i) {
        GeomPoint foot;
        const int code = GeomPerpendicularFoot({xs[i], ys[i]}, {xs[i + 1], ys[i + 1]}, p, &foot);
        if (code == -1)
            continue;
        const double d = GeomDistance2P(foot, p);
        if (code == 0) {
            if (!haveInside || d < insideDist) {
                inside = foot;
                insideDist = d;
                haveInside = true;
            }
        } else if (!haveOutside || d < outsideDist) {
            outside = foot;
            outsideDist = d;
            haveOutside = true;
        }
    }
    if (haveInside) {
        *out = inside;
        return 0;
    }
    if (haveOutside) {
        *out = outside;
        return 1;
    }
    return -1;
}

int GeomCircle3P(GeomPoint p1, GeomPoint p2, GeomPoint p3, double* cx, double* cy, double* radius) {
    const GeomPoint u = GeomSub(p2, p1);
    const GeomPoint w = GeomSub(p3, p2);
    // t is, up to its sign, twice the area of the triangle, so points on one line or coinciding
    // points give 0 and no circle.
    const double t = u.y * w.x - u.x * w.y;
    if (std::fabs(t) <= GeomEpsilon)
        return 0;
    const double o =
        ((p2.x - p3.x) * (p3.x - p1.x) / 2.0 - (p3.y - p2.y) * (p3.y - p1.y) / 2.0) / t;
    // The centre lies on the perpendicular bisector of p1 and p2: it starts at their midpoint and
    // goes o times the vector p2 - p1 turned by a quarter. For (1,0), (0,1), (-1,0), t = -2 and o
    // = 0.5, so from (0.5,0.5) the step (-0.5,-0.5) leads to (0,0).
    const double x = (p1.x + p2.x) / 2.0 + (p1.y - p2.y) * o;
    const double y = (p1.y + p2.y) / 2.0 + (p2.x - p1.x) * o;
    *cx = x;
    *cy = y;
    *radius = GeomDistance2P(p1.x, p1.y, x, y);
    return 1;
}

int GeomArc3P(GeomPoint p1, GeomPoint p2, GeomPoint p3, double* cx, double* cy, double* radius,
              double* start, double* end) {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    if (GeomCircle3P(p1, p2, p3, &x, &y, &r) == 0)
        return 0;
    const GeomPoint centre{x, y};
    // The sign tells on which side of the chord p1-p3 the middle point lies. For (1,0), (0,1),
    // (-1,0) it is -2, the way through p2 is counter-clockwise, and the arc runs from 0 to π.
    // Otherwise the ends are exchanged, so that the counter-clockwise arc still passes through p2.
    const double k = GeomCross(GeomSub(p3, p1), GeomSub(p2, p1));
    const double a1 = GeomVectorAngle(GeomSub(p1, centre));
    const double a3 = GeomVectorAngle(GeomSub(p3, centre));
    *cx = x;
    *cy = y;
    *radius = r;
    if (k < 0.0) {
        *start = a1;
        *end = a3;
    } else {
        *start = a3;
        *end = a1;
    }
    return 1;
}

int GeomArcPoints(double cx, double cy, double radius, double start, double end, double* sx,
                  double* sy, double* mx, double* my, double* ex, double* ey) {
    // The end must lie after the start before the two are averaged. For 3π/2 to π/2 the middle is
    // (3π/2 + 5π/2) / 2 = 2π, whereas the plain average π would lie on the opposite side.
    double endAngle = end;
    if (end < start)
        endAngle += GeomTwoPi;
    const double mid = (start + endAngle) / 2.0;
    *sx = cx + radius * std::cos(start);
    *sy = cy + radius * std::sin(start);
    *mx = cx + radius * std::cos(mid);
    *my = cy + radius * std::sin(mid);
    *ex = cx + radius * std::cos(end);
    *ey = cy + radius * std::sin(end);
    return 1;
}

GeomPoint GeomEllipsePointInDirection(const GeomEllipseData& ellipse, double angle) {
    double phi = angle - ellipse.rotation;
    if (phi < 0.0)
        phi += GeomTwoPi;
    // The direction angle is not the ellipse parameter, so it is converted first. With radii 4 and
    // 2, no rotation and a direction of π/4, tan t is 2, and the point is about (1.789, 1.789)
    // from the centre, which does lie in that direction.
    double t = std::atan2(ellipse.rx * std::sin(phi), ellipse.ry * std::cos(phi));
    if (t < 0.0)
        t += GeomTwoPi;
    const double c = std::cos(ellipse.rotation);
    const double s = std::sin(ellipse.rotation);
    const double a = ellipse.rx * std::cos(t);
    const double b = ellipse.ry * std::sin(t);
    return {ellipse.cx + a * c - b * s, ellipse.cy + a * s + b * c};
}

int GeomPointInPolygon(double x, double y, int n, const double* xs, const double* ys) {
    if (n < 3)
        return 0;

    // A point on or beyond any side of the bounding box is outside.
    bool leftOfAll = true;
    bool rightOfAll = true;
    bool belowAll = true;
    bool aboveAll = true;
    for (int i = 0; i < n; ++i) {
        rightOfAll = rightOfAll && x >= xs[i];
        leftOfAll = leftOfAll && x <= xs[i];
        aboveAll = aboveAll && y >= ys[i];
        belowAll = belowAll && y <= ys[i];
    }
    if (rightOfAll || leftOfAll || aboveAll || belowAll)
        return 0;

    std::vector<double> X(static_cast<size_t>(n) + 1);
    std::vector<double> Y(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        // Moving the tested point to the origin reduces the crossing tests to signs of Y and X.
        X[i] = xs[i] - x;
        Y[i] = ys[i] - y;
    }
    int m = n;
    // The outline is closed with a copy of the first vertex unless the caller already repeated it;
    // the extra element in both vectors is for this copy.
    if (GeomDistance2P(X[0], Y[0], X[n - 1], Y[n - 1]) > GeomEpsilon) {
        X[n] = X[0];
        Y[n] = Y[0];
        m = n + 1;
    }

    // A point on the boundary is outside.
    for (int i = 0; i + 1 < m; ++i) {
        GeomPoint foot;
        if (GeomPerpendicularFoot({X[i], Y[i]}, {X[i + 1], Y[i + 1]}, {0.0, 0.0}, &foot) == 0 &&
            std::fabs(foot.x) + std::fabs(foot.y) < GeomEpsilon)
            return 0;
    }

    // Crossings of the horizontal line through the point: right of it and left of it count with
    // opposite signs, so the sum is twice the winding number.
    int w = 0;
    for (int i = 0; i + 1 < m; ++i) {
        const double yi = Y[i];
        const double yn = Y[i + 1];
        // An edge that ends on the line is not counted here. Its end vertex is judged when it
        // becomes vertex i of an edge that leaves the line, so the crossing is counted once.
        if (std::fabs(yn) < GeomEpsilon)
            continue;
        if (std::fabs(yi) >= GeomEpsilon) {
            if (yi * yn < 0.0) {
                const int d = yn <= yi ? -1 : 1;
                // The fraction is the part of the edge before the line: from yi = -1 to yn = 3 it
                // is 1/4. The signs differ here, so the denominator cannot be 0.
                const double cross = X[i] + (X[i + 1] - X[i]) * std::fabs(yi / (yn - yi));
                w += d * (cross <= 0.0 ? -1 : 1);
            }
            continue;
        }
        // Vertex i lies on the line: the boundary crosses there only when the last vertex off the
        // line before it lies on the other side from vertex i + 1.
        int k = i - 1;
        for (int searched = 0; searched < m - 2; ++searched, --k) {
            if (k < 0)
                k = m - 1;
            // For heights -1, 0, 1 the search finds -1 against yn = 1 and counts a crossing; for
            // 1, 0, 1 the outline only touches the line and nothing is added. Runs of vertices on
            // the line are stepped over.
            const double yk = Y[k];
            if (std::fabs(yk) > GeomEpsilon) {
                if ((yk < 0.0) != (yn < 0.0)) {
                    const int d = yn <= yk ? -1 : 1;
                    w += d * (X[i] <= 0.0 ? -1 : 1);
                }
                break;
            }
        }
    }
    // Any winding other than 0 counts as inside, so an area the outline goes round twice in the
    // same direction is inside too.
    return w != 0 ? 1 : 0;
}

int GeomPolarPoint(GeomPoint base, double angle, double dist, GeomPoint* out) {
    out->x = base.x + dist * std::cos(angle);
    out->y = base.y + dist * std::sin(angle);
    return 0;
}

// Returns the number of roots, or -1 when a is too small for a quadratic. For positive a the
// smaller root comes first, which GeomIntersectLineCircle relies on to report the crossing nearer
// the start first.
int GeomSolveQuadratic(double* roots, double a, double b, double c) {
    if (std::fabs(a) < GeomEpsilon)
        return -1;
    const double disc = b * b - 4.0 * a * c;
    if (disc > 0.0) {
        const double sq = std::sqrt(disc);
        roots[0] = (-b - sq) / (2.0 * a);
        roots[1] = (-b + sq) / (2.0 * a);
        return 2;
    }
    // A discriminant that rounding pushed slightly below 0 still counts as a double root, while a
    // positive one, however small, has already given two.
    if (std::fabs(disc) < GeomEpsilon) {
        roots[0] = -b / (2.0 * a);
        return 1;
    }
    return 0;
}

// The return value tells whether there was an equation to solve, and count tells how many roots it
// has: no real root is 1 with a count of 0. A vanishing a falls back to the linear equation, and a
// nearly zero discriminant on either side of 0 gives one root marked as touching.
int GeomQuadraticRoots(double a, double b, double c, int* count, int* touching, double* roots) {
    *count = 0;
    const bool noA = std::fabs(a) < GeomEpsilon;
    if (noA && std::fabs(b) < GeomEpsilon)
        return 0;
    if (noA) {
        roots[0] = -c / b;
        touching[0] = 0;
        *count = 1;
        return 1;
    }
    const double disc = b * b - 4.0 * a * c;
    if (disc < -GeomEpsilon)
        return 1;
    if (std::fabs(disc) <= GeomEpsilon) {
        roots[0] = -b / (2.0 * a);
        touching[0] = 1;
        *count = 1;
        return 1;
    }
    const double sq = std::sqrt(disc);
    // For positive a the larger root comes first, the reverse of GeomSolveQuadratic.
    roots[0] = (sq - b) / (2.0 * a);
    roots[1] = (-b - sq) / (2.0 * a);
    touching[0] = 0;
    touching[1] = 0;
    *count = 2;
    return 1;
}

int GeomIntersectConicLine(const double* k, const double* l, int* count, int* touching,
                           GeomPoint* points) {
    *count = 0;
    // The line l0 * x + l1 * y + l2 = 0 is solved for the variable with the larger coefficient, so
    // the later division is by the larger of the two. The quadratic is then in the other variable:
    // with solveForX the roots are y values.
    const bool solveForX = std::fabs(l[1]) <= std::fabs(l[0]);
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    if (solveForX) {
        // The conic is k0 * x² + k1 * y² + k2 * x * y + k3 * x + k4 * y + k5 = 0. The line is
        // substituted and the whole multiplied by l0², or by l1² in the other branch, so no
        // division is needed yet.
        a = k[0] * l[1] * l[1] + k[1] * l[0] * l[0] - k[2] * l[0] * l[1];
        b = 2.0 * k[0] * l[1] * l[2] + (k[4] * l[0] - k[2] * l[2]) * l[0] - k[3] * l[0] * l[1];
        c = k[5] * l[0] * l[0] + k[0] * l[2] * l[2] - k[3] * l[0] * l[2];
    } else {
        a = k[0] * l[1] * l[1] + k[1] * l[0] * l[0] - k[2] * l[0] * l[1];
        b = 2.0 * k[1] * l[0] * l[2] + (k[3] * l[1] - k[2] * l[2]) * l[1] - k[4] * l[0] * l[1];
        c = k[5] * l[1] * l[1] + k[1] * l[2] * l[2] - k[4] * l[1] * l[2];
    }
    // A line without direction (l0 = l1 = 0) also lands here, before any division by it.
    if ((std::fabs(a) <= GeomEpsilon && std::fabs(b) <= GeomEpsilon) ||
        (l[0] == 0.0 && l[1] == 0.0))
        return -1;
    double roots[2] = {0.0, 0.0};
    int n = 0;
    if (GeomQuadraticRoots(a, b, c, &n, touching, roots) == 0)
        return 0;
    for (int i = 0; i < n; ++i) {
        if (solveForX)
            points[i] = {-(l[1] * roots[i] + l[2]) / l[0], roots[i]};
        else
            points[i] = {roots[i], -(l[0] * roots[i] + l[2]) / l[1]};
    }
    *count = n;
    return 1;
}

// Tests only whether p projects between a and b, by two dot products that must both be
// non-negative; how far p lies from the line is not looked at. It therefore suits points already
// known to be on the line. The first test also accepts points just past an end.
int GeomIsWithinSegmentSpan(GeomPoint p, GeomPoint a, GeomPoint b) {
    if (GeomDistance2P(p, a) <= GeomPointTolerance || GeomDistance2P(p, b) <= GeomPointTolerance)
        return 1;
    if (GeomDot(GeomSub(b, a), GeomSub(p, a)) >= 0.0 &&
        GeomDot(GeomSub(a, b), GeomSub(p, b)) >= 0.0)
        return 1;
    return 0;
}
