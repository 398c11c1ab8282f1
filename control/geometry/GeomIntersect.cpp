// Pairwise intersections of segments, circles, arcs and polylines, and the output list that all
// intersection routines of the kernel fill.
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>

namespace {

// A touching point of a segment and a circle this close to an end of the segment still counts
// as on the segment, so that a line drawn to a circle snaps to the circle as a real crossing.
constexpr double TouchEndSlack = 0.0005;

GeomPoint Start(const GeomSegmentData& s) {
    return {s.x1, s.y1};
}

GeomPoint End(const GeomSegmentData& s) {
    return {s.x2, s.y2};
}

// The test is a box on the two coordinate differences, not a length. Callers run it before they
// divide by a coordinate difference or look for a line through the segment.
bool IsPointLike(const GeomSegmentData& s) {
    return std::fabs(s.x2 - s.x1) < GeomEpsilon && std::fabs(s.y2 - s.y1) < GeomEpsilon;
}

// Parallel segments meet only where an end point of one lies on the other.
bool LiesOnSegmentExactly(GeomPoint p, const GeomSegmentData& s) {
    GeomPoint foot;
    // Only foot code 0 is accepted: code 1 means the foot lies on the extension of s, and -1 means
    // s is too short to have a direction, where the foot is simply p itself.
    return GeomPerpendicularFoot(Start(s), End(s), p, &foot) == 0 &&
           GeomDistance2P(p, foot) <= GeomEpsilon;
}

// The caller has already computed p as a point of both infinite lines, so only its position along
// each segment is tested, not its distance from them. One segment that misses p is enough to make
// the crossing virtual.
bool IsRealOnBoth(GeomPoint p, const GeomSegmentData& s1, const GeomSegmentData& s2) {
    return GeomIsWithinSegmentSpan(p, Start(s1), End(s1)) != 0 &&
           GeomIsWithinSegmentSpan(p, Start(s2), End(s2)) != 0;
}

// Collinear vertical segments: the first end value of one that lies in the other's y range.
int CollinearVerticalPoint(const GeomSegmentData& s1, const GeomSegmentData& s2,
                           GeomHitList& real) {
    // The segments may run up or down, so each is first put in the order low, high.
    const double lo1 = std::min(s1.y1, s1.y2);
    const double hi1 = std::max(s1.y1, s1.y2);
    const double lo2 = std::min(s2.y1, s2.y2);
    const double hi2 = std::max(s2.y1, s2.y2);
    auto inRange = [](double y, double lo, double hi) {
        return y >= lo - GeomEpsilon && y <= hi + GeomEpsilon;
    };
    const struct {
        double y;
        double lo;
        double hi;
    } candidates[] = {{lo1, lo2, hi2}, {lo2, lo1, hi1}, {hi1, lo2, hi2}, {hi2, lo1, hi1}};
    // One point stands for the whole overlap. With y ranges 0 to 10 and 4 to 15, the low end 0 is
    // not within 4 to 15, but the low end 4 is within 0 to 10, so the result is the point at y =
    // 4. The x is that of s1, which the caller found equal to that of s2 within GeomEpsilon.
    for (const auto& c : candidates) {
        if (inRange(c.y, c.lo, c.hi))
            return real.Add({s1.x1, c.y}) ? 1 : 0;
    }
    return 0;
}

// Parallel sloped segments: the first end point (of s2, then of s1) lying on the other.
int ParallelSharedEnd(const GeomSegmentData& s1, const GeomSegmentData& s2, GeomHitList& real) {
    // The order of the candidates decides which end is reported. For (0,0)-(4,4) and (2,2)-(6,6)
    // the start of s2, (2,2), lies on s1 and wins, although the end of s1 lies on s2 as well.
    // Parallel segments on different lines fail all four tests.
    const struct {
        GeomPoint p;
        const GeomSegmentData* other;
    } candidates[] = {{Start(s2), &s1}, {End(s2), &s1}, {Start(s1), &s2}, {End(s1), &s2}};
    for (const auto& c : candidates) {
        if (LiesOnSegmentExactly(c.p, *c.other))
            return real.Add(c.p) ? 1 : 0;
    }
    return 0;
}

} // namespace

// A null count is redirected to the list's own counter, so the other methods can dereference
// m_count without a test. A null array forces the capacity to 0, which keeps Add from ever
// touching m_points. Where m_count points into the object itself, a copy would go on using the
// first object's counter.
GeomHitList::GeomHitList(int* count, int capacity, GeomPoint* points)
    : m_count(count != nullptr ? count : &m_ownCount),
      m_capacity(points != nullptr ? std::max(capacity, 0) : 0), m_points(points) {
    *m_count = 0;
}

bool GeomHitList::Add(GeomPoint p) {
    // A dropped point does not raise the count, so the count is the number of valid entries in the
    // array and not the number of points found.
    if (IsFull())
        return false;
    m_points[(*m_count)++] = p;
    return true;
}

// The new point is compared with every stored one, because a repeated crossing need not come
// directly after its twin. False means either a duplicate or a full list.
bool GeomHitList::AddUnique(GeomPoint p) {
    for (int i = 0; i < *m_count; ++i) {
        if (GeomDistance2P(p, m_points[i]) <= GeomPointTolerance)
            return false;
    }
    return Add(p);
}

// Only the last stored point is compared, so a point that comes back later, after a different one,
// is stored again.
bool GeomHitList::AddApartFromLast(GeomPoint p) {
    if (*m_count > 0 && GeomDistance2P(p, m_points[*m_count - 1]) <= GeomEpsilon)
        return false;
    return Add(p);
}

int GeomIntersectLineLine(const GeomSegmentData& s1, const GeomSegmentData& s2,
                          const GeomHits& hits) {
    // Building both lists before any test sets the caller's counts to 0, so the early returns
    // below leave two empty lists and not old counts. The other routines follow the same order.
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    const bool vertical1 = std::fabs(s1.x2 - s1.x1) < GeomEpsilon;
    const bool vertical2 = std::fabs(s2.x2 - s2.x1) < GeomEpsilon;
    // A segment without length also passes the vertical test, so it has to be sorted out before
    // the cases below choose a formula by those flags.
    if (IsPointLike(s1) || IsPointLike(s2))
        return 0;

    GeomPoint cross;
    if (vertical1 && vertical2) {
        // Two vertical lines side by side have no crossing, not even a virtual one.
        if (std::fabs(s1.x1 - s2.x1) > GeomEpsilon)
            return 0;
        return CollinearVerticalPoint(s1, s2, real);
    }
    // When just one segment is vertical, its x is put into the line equation of the other. That
    // other segment has an x difference of at least GeomEpsilon, so the slope can be divided out.
    if (vertical1) {
        const double slope = (s2.y2 - s2.y1) / (s2.x2 - s2.x1);
        cross = {s1.x1, s2.y1 + (s1.x1 - s2.x1) * slope};
    } else if (vertical2) {
        const double slope = (s1.y2 - s1.y1) / (s1.x2 - s1.x1);
        cross = {s2.x1, s1.y1 + (s2.x1 - s1.x1) * slope};
    } else {
        const double k1 = (s1.y2 - s1.y1) / (s1.x2 - s1.x1);
        const double k2 = (s2.y2 - s2.y1) / (s2.x2 - s2.x1);
        const double b1 = s1.y1 - k1 * s1.x1;
        const double b2 = s2.y1 - k2 * s2.x1;
        // Equal slopes must leave here, because the crossing divides by k2 - k1.
        if (std::fabs(k2 - k1) < GeomEpsilon)
            return ParallelSharedEnd(s1, s2, real);
        // Both lines are written as y = k * x + b and set equal. For (0,0)-(4,4) and (0,4)-(4,0),
        // k1 = 1, b1 = 0, k2 = -1 and b2 = 4, so x = (0 - 4) / (-1 - 1) = 2 and y = 2.
        cross.x = (b1 - b2) / (k2 - k1);
        cross.y = k1 * cross.x + b1;
    }
    if (IsRealOnBoth(cross, s1, s2))
        real.Add(cross);
    else
        virtuals.Add(cross);
    return GeomHitResult(real, virtuals);
}

int GeomIntersectLineCircle(const GeomSegmentData& s, const GeomCircleData& c,
                            const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // A segment without length has no line through it.
    if (IsPointLike(s))
        return 0;
    const GeomPoint a = Start(s);
    const GeomPoint b = End(s);
    const GeomPoint centre{c.cx, c.cy};
    const double r = c.radius;
    GeomPoint foot;
    // The foot of the centre on the infinite line gives the distance d that sorts the cases:
    // beyond the radius there is nothing, at the radius one touching point, and below it a chord
    // with crossings to compute.
    const int footCode = GeomPerpendicularFoot(a, b, centre, &foot);
    const double d = GeomDistance2P(centre, foot);
    if (d > r + GeomEpsilon)
        return 0;

    // Touching is settled by the foot itself. Near this case the radicands further down are close
    // to 0, and rounding could yield two points, one or none.
    if (std::fabs(d - r) < GeomEpsilon) {
        const bool onSegment = footCode == 0 || GeomDistance2P(foot, a) <= TouchEndSlack ||
                               GeomDistance2P(foot, b) <= TouchEndSlack;
        if (onSegment)
            real.Add(foot);
        else
            virtuals.Add(foot);
        return GeomHitResult(real, virtuals);
    }

    GeomPoint points[2];
    int count = 0;
    if (std::fabs(s.x1 - s.x2) < GeomEpsilon) {
        // Half the chord follows from Pythagoras. With the centre at (0,0), r = 5 and a vertical
        // line at x = 3, h = sqrt(25 - 9) = 4, which gives (3,4) and (3,-4). The horizontal case
        // below does the same with x and y exchanged.
        const double dx = s.x1 - c.cx;
        const double h = std::sqrt(r * r - dx * dx);
        if (h <= GeomEpsilon) {
            points[count++] = {s.x1, c.cy};
        } else {
            points[count++] = {s.x1, c.cy + h};
            points[count++] = {s.x1, c.cy - h};
        }
    } else if (std::fabs(s.y1 - s.y2) < GeomEpsilon) {
        const double dy = s.y1 - c.cy;
        const double h = std::sqrt(r * r - dy * dy);
        if (h <= GeomEpsilon) {
            points[count++] = {c.cx, s.y1};
        } else {
            points[count++] = {c.cx + h, s.y1};
            points[count++] = {c.cx - h, s.y1};
        }
    } else {
        const GeomPoint dir = GeomSub(b, a);
        const GeomPoint rel{a.x - c.cx, a.y - c.cy};
        double roots[2];
        // The point a + t * dir is put into the circle equation and solved for t, where 0 is the
        // start of the segment and 1 its end. For (0,0)-(6,8) and a circle about (3,4) with radius
        // 2.5 the coefficients are 100, -100 and 18.75, so t is 0.25 and 0.75 and the points are
        // (1.5,2) and (4.5,6).
        const int n = GeomSolveQuadratic(roots, GeomDot(dir, dir), 2.0 * GeomDot(rel, dir),
                                         GeomDot(rel, rel) - r * r);
        for (int i = 0; i < n; ++i)
            points[count++] = {a.x + roots[i] * dir.x, a.y + roots[i] * dir.y};
    }
    for (int i = 0; i < count; ++i) {
        // The crossings were computed for the infinite line, so this test alone decides whether
        // the drawn segment reaches them.
        if (GeomIsOnSegment(points[i], a, b))
            real.Add(points[i]);
        else
            virtuals.Add(points[i]);
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectLineArc(const GeomSegmentData& s, const GeomArcData& a, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // The inner results go to a buffer of their own, since a real point of the circle may still
    // have to change lists. Two places per list are enough for a line and a circle.
    GeomHitBuffer<2, 2> inner;
    GeomIntersectLineCircle(s, GeomCircleOfArc(a), inner.Hits());
    for (int i = 0; i < inner.realCount; ++i) {
        if (GeomIsOnArc(inner.real[i], a))
            real.Add(inner.real[i]);
        else
            virtuals.Add(inner.real[i]);
    }
    // Points off the segment stay virtual whether or not they lie on the drawn arc, so no arc test
    // is made.
    for (int i = 0; i < inner.virtualCount; ++i)
        virtuals.Add(inner.virtuals[i]);
    return GeomHitResult(real, virtuals);
}

int GeomIntersectCircleCircle(const GeomCircleData& c1, const GeomCircleData& c2,
                              const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    // No point is ever added to this list; it is built so that the caller's virtual count is set
    // to 0.
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    const double r1 = c1.radius;
    const double r2 = c2.radius;
    const double dx = c2.cx - c1.cx;
    const double dy = c2.cy - c1.cy;
    const double d = GeomDistance2P(c1.cx, c1.cy, c2.cx, c2.cy);
    // The tolerances are those of figures a unit in size: smaller figures are solved scaled up
    // to that size (circles of 30 and 20 mm in a drawing kept in metres would otherwise lose a
    // crossing to the absolute tolerance, and every tangent built on it). Larger ones are
    // solved as they are.
    const double size = std::max({r1, r2, d});
    const double k = size > 0.0 && size < 1.0 ? 1.0 / size : 1.0;
    // The touching tests compare unscaled lengths, so the tolerance is scaled down instead. With
    // radii 0.03 and 0.02 and centres 0.04 apart, size is 0.04, k is 25 and eps is GeomEpsilon /
    // 25.
    const double eps = GeomEpsilon / k;
    // Concentric circles either coincide or never meet; the touching rules below would divide
    // by the distance of the centres.
    if (d <= eps)
        return 0;

    // Touching from outside: the point divides the line between the centres in the ratio of the
    // radii.
    if (std::fabs(d - r1 - r2) < eps) {
        const double f = r1 / (r1 + r2);
        real.Add({c1.cx + dx * f, c1.cy + dy * f});
        return GeomHitResult(real, virtuals);
    }
    // Touching from inside, with the second circle in the first: the point lies beyond the second
    // centre, at distance r1 from the first. The next case is the mirror image and starts from the
    // second centre.
    if (r1 > r2 && std::fabs(r1 - (d + r2)) < eps) {
        const double f = r1 / d;
        real.Add({c1.cx + dx * f, c1.cy + dy * f});
        return GeomHitResult(real, virtuals);
    }
    if (r2 > r1 && std::fabs(r2 - (d + r1)) < eps) {
        const double f = r2 / d;
        real.Add({c2.cx - dx * f, c2.cy - dy * f});
        return GeomHitResult(real, virtuals);
    }

    // Solved about the first centre: on absolute coordinates far from the origin the squares of
    // the centres swamp the radii (0.04 off at 1e8, a crossing lost at 1e9).
    const double kx = dx * k;
    const double ky = dy * k;
    const double f1 = -(r1 * k) * (r1 * k);
    const double f2 = kx * kx + ky * ky - (r2 * k) * (r2 * k);
    // The conic is the first circle, x² + y² - r1² = 0. Subtracting the second circle's equation
    // cancels the squares and leaves the line through both crossings. With radii 5 and centres
    // (0,0) and (6,0), that line is 12x - 36 = 0, so x = 3, and the circle then gives y = 4 and y
    // = -4.
    const double conic[6] = {1.0, 1.0, 0.0, 0.0, 0.0, f1};
    const double line[3] = {2.0 * kx, 2.0 * ky, f1 - f2};
    int count = 0;
    int touching[2] = {0, 0};
    GeomPoint points[2];
    if (GeomIntersectConicLine(conic, line, &count, touching, points) != 1)
        return 0;
    for (int i = 0; i < count && i < 2; ++i) {
        points[i] = {points[i].x / k + c1.cx, points[i].y / k + c1.cy};
        // Two different solutions can round to the same coordinates once a large centre is added.
        // The comparison is exact, so crossings that are merely close together are both kept.
        if (real.Count() > 0) {
            const GeomPoint last = real.At(real.Count() - 1);
            if (last.x == points[i].x && last.y == points[i].y)
                continue;
        }
        real.Add(points[i]);
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectCircleArc(const GeomCircleData& c, const GeomArcData& a, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // Two circles never give virtual points, so no room is asked for them. Those added below are
    // crossings of the full circles that miss the drawn arc.
    GeomHitBuffer<2, 0> inner;
    GeomIntersectCircleCircle(c, GeomCircleOfArc(a), inner.Hits());
    for (int i = 0; i < inner.realCount; ++i) {
        if (GeomIsOnArc(inner.real[i], a))
            real.Add(inner.real[i]);
        else
            virtuals.Add(inner.real[i]);
    }
    return GeomHitResult(real, virtuals);
}

int GeomIntersectArcArc(const GeomArcData& a1, const GeomArcData& a2, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    // The circle routine returns nothing for a common centre, so the arc ends are compared here.
    // Arcs of different radii drop out by themselves, as their ends lie apart. An arc from 0 to
    // π/2 and one from π/2 to π with the same radius share the single point at π/2.
    if (GeomDistance2P(a1.cx, a1.cy, a2.cx, a2.cy) <= GeomEpsilon) {
        auto endPoint = [](const GeomArcData& a, double angle) {
            return GeomPoint{a.cx + a.radius * std::cos(angle), a.cy + a.radius * std::sin(angle)};
        };
        const GeomPoint s1 = endPoint(a1, a1.start);
        const GeomPoint e1 = endPoint(a1, a1.end);
        const GeomPoint s2 = endPoint(a2, a2.start);
        const GeomPoint e2 = endPoint(a2, a2.end);
        const GeomPoint pairs[4][2] = {{s1, s2}, {s1, e2}, {e1, s2}, {e1, e2}};
        for (const auto& pair : pairs) {
            if (GeomDistance2P(pair[0], pair[1]) <= GeomEpsilon)
                real.Add(pair[0]);
        }
        return GeomHitResult(real, virtuals);
    }
    GeomHitBuffer<2, 0> inner;
    GeomIntersectCircleCircle(GeomCircleOfArc(a1), GeomCircleOfArc(a2), inner.Hits());
    for (int i = 0; i < inner.realCount; ++i) {
        // The point must lie on both drawn arcs to be real; missing one of them makes it virtual.
        if (GeomIsOnArc(inner.real[i], a1) && GeomIsOnArc(inner.real[i], a2))
            real.Add(inner.real[i]);
        else
            virtuals.Add(inner.real[i]);
    }
    return GeomHitResult(real, virtuals);
}

namespace {

// Shared walk of the polyline routines: each polyline segment is met by the other shape through
// segmentRoutine(segment, inner hits); real points are kept unless duplicates, virtual points
// only where they lie on the polyline segment itself.
template <typename SegmentRoutine>
int WalkPolyline(int n, const GeomPoint* points, SegmentRoutine segmentRoutine,
                 const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (points == nullptr)
        return 0;
    // A polyline of n points has n - 1 segments, so with n below 2 nothing is walked and the
    // result is 0.
    for (int i = 0; i + 1 < n; ++i) {
        const GeomSegmentData segment = GeomSegmentAt(points, i);
        GeomHitBuffer<2, 2> inner;
        segmentRoutine(segment, inner.Hits());
        // A crossing at a vertex is found once for each of the two segments that meet there.
        for (int k = 0; k < inner.realCount; ++k)
            real.AddUnique(inner.real[k]);
        for (int k = 0; k < inner.virtualCount; ++k) {
            if (GeomIsOnSegment(inner.virtuals[k], Start(segment), End(segment)))
                virtuals.AddUnique(inner.virtuals[k]);
        }
    }
    return GeomHitResult(real, virtuals);
}

} // namespace

int GeomIntersectLinePolyline(const GeomSegmentData& s, int n, const GeomPoint* points,
                              const GeomHits& hits) {
    // The polyline piece is passed second, so where slopes are equal and the segments overlap, its
    // end points are tried before those of s.
    return WalkPolyline(
        n, points,
        [&s](const GeomSegmentData& segment, const GeomHits& inner) {
            GeomIntersectLineLine(s, segment, inner);
        },
        hits);
}

int GeomIntersectCirclePolyline(const GeomCircleData& c, int n, const GeomPoint* points,
                                const GeomHits& hits) {
    return WalkPolyline(
        n, points,
        [&c](const GeomSegmentData& segment, const GeomHits& inner) {
            GeomIntersectLineCircle(segment, c, inner);
        },
        hits);
}

int GeomIntersectArcPolyline(const GeomArcData& a, int n, const GeomPoint* points,
                             const GeomHits& hits) {
    // A virtual point that survives the walk lies on the polyline piece but off the drawn arc, so
    // it marks where the arc's full circle would cross the polyline.
    return WalkPolyline(
        n, points,
        [&a](const GeomSegmentData& segment, const GeomHits& inner) {
            GeomIntersectLineArc(segment, a, inner);
        },
        hits);
}

int GeomIntersectPolylinePolyline(int n1, const GeomPoint* points1, int n2,
                                  const GeomPoint* points2, const GeomHits& hits) {
    GeomHitList real(hits.realCount, hits.realCapacity, hits.real);
    GeomHitList virtuals(hits.virtualCount, hits.virtualCapacity, hits.virtuals);
    if (points1 == nullptr || points2 == nullptr)
        return 0;
    for (int i = 0; i + 1 < n1; ++i) {
        const GeomSegmentData segment1 = GeomSegmentAt(points1, i);
        // With n1 = 2 the only segment is both the first and the last. Inner segments have no free
        // end to extend, so their extensions are of no use.
        const bool endSegment1 = i == 0 || i == n1 - 2;
        for (int j = 0; j + 1 < n2; ++j) {
            GeomHitBuffer<2, 2> inner;
            GeomIntersectLineLine(segment1, GeomSegmentAt(points2, j), inner.Hits());
            for (int k = 0; k < inner.realCount; ++k)
                real.AddUnique(inner.real[k]);
            // Both segments must be end segments, even when only one of them would have to be
            // extended to reach the crossing.
            if (endSegment1 && (j == 0 || j == n2 - 2)) {
                for (int k = 0; k < inner.virtualCount; ++k)
                    virtuals.AddUnique(inner.virtuals[k]);
            }
        }
    }
    return GeomHitResult(real, virtuals);
}
