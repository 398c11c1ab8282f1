// Tangent arcs (fillets), tangent points from a point and common tangent lines of lines,
// circles and arcs, built on the pairwise intersections of offset lines and circles.
#include "geometry/GeomTangent.h"
#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The most candidate arcs a fillet request considers.
constexpr int MaxTangentArcs = 50;
// Two touching points from a centre of similarity belong to one line when their directions
// from it differ by less than this angle (radians).
constexpr double SameDirectionSlack = 0.01;

// A candidate keeps no radius because all candidates of one request share the radius passed in.
// Start and end are angles in radians as seen from the centre, and the arc runs counter-clockwise
// between them.
struct TangentArc {
    GeomPoint centre;
    double start;
    double end;
};

// Collects candidate arcs up to a capacity, in the order they are constructed.
class ArcSink {
public:
    // A negative capacity becomes zero, so Add then stores nothing. The array belongs to the
    // caller and must have room for capacity entries and outlive the sink.
    ArcSink(int capacity, TangentArc* arcs) : m_capacity(std::max(capacity, 0)), m_arcs(arcs) {}

    int Count() const { return m_count; }

    // The arc around centre through the touching directions d1 and d2 (vectors from the
    // centre): the start is the smaller angle, unless that makes the arc longer than pi.
    void Add(GeomPoint centre, GeomPoint d1, GeomPoint d2) {
        // Candidates beyond the capacity are dropped silently. As they arrive in construction
        // order, the earliest ones survive, so the order of the loops that call Add decides what a
        // small capacity returns.
        if (m_count >= m_capacity)
            return;
        // Just the directions matter here; d1 and d2 may have any length above zero.
        const double a1 = GeomVectorAngle(d1);
        const double a2 = GeomVectorAngle(d2);
        double start = std::min(a1, a2);
        double end = std::max(a1, a2);
        // With angles 0.5 and 6.0 the difference is 5.5, more than pi, so the arc becomes 6.0 to
        // 0.5 and passes through zero over about 0.78. After a swap, start no longer tells which
        // of the two shapes it touches.
        if (end - start > GeomPi)
            std::swap(start, end);
        m_arcs[m_count++] = {centre, start, end};
    }

private:
    int m_capacity;
    int m_count = 0;
    TangentArc* m_arcs;
};

GeomPoint Centre(const GeomCircleData& c) {
    return {c.cx, c.cy};
}

// Callers compare this with GeomPointTolerance before they call Offset, which divides by it.
double Length(const GeomSegmentData& l) {
    return GeomDistance2P(l.x1, l.y1, l.x2, l.y2);
}

// The line moved by distance along its unit left normal.
GeomSegmentData Offset(const GeomSegmentData& l, double length, double distance) {
    // A negative distance moves the line to its right side. For the line (0, 0) to (10, 0) and
    // distance 2, nx is 0 and ny is 2, so the result runs along y = 2.
    const double nx = -(l.y2 - l.y1) / length * distance;
    const double ny = (l.x2 - l.x1) / length * distance;
    return {l.x1 + nx, l.y1 + ny, l.x2 + nx, l.y2 + ny};
}

// For a circle centred at p and tangent to the line, this foot is the touching point, so the
// vector from p to it gives the direction ArcSink needs.
GeomPoint FootOnLine(const GeomSegmentData& l, GeomPoint p) {
    GeomPoint foot;
    GeomPerpendicularFoot({l.x1, l.y1}, {l.x2, l.y2}, p, &foot);
    return foot;
}

// The circle an element lies on, for circle and arc elements.
bool CircleOf(const GeomTangentElement& e, GeomCircleData* circle) {
    // Circle elements keep their data in arc too, so one conversion serves both kinds. For other
    // kinds *circle is left untouched, and callers read it after a true result.
    if (e.type != GeomTangentCircleType && e.type != GeomTangentArcType)
        return false;
    *circle = GeomCircleOfArc(e.arc);
    return true;
}

// The four arrays must have been checked with ArraysPresent and hold n entries; count may be null.
int WriteArcs(const TangentArc* arcs, int n, int* count, double* cx, double* cy, double* start,
              double* end) {
    for (int i = 0; i < n; ++i) {
        cx[i] = arcs[i].centre.x;
        cy[i] = arcs[i].centre.y;
        start[i] = arcs[i].start;
        end[i] = arcs[i].end;
    }
    if (count != nullptr)
        *count = n;
    return n > 0 ? 1 : 0;
}

// The count pointer is not among these because it is optional throughout.
bool ArraysPresent(const double* a, const double* b, const double* c, const double* d) {
    return a != nullptr && b != nullptr && c != nullptr && d != nullptr;
}

// The centre of a circle tangent to a line lies at distance radius from it, so on one of its two
// parallels; where a parallel of l1 crosses one of l2, both conditions hold. For l1 from (0, 0) to
// (10, 0), l2 from (0, 0) to (0, 10) and radius 2, the first pair is y = 2 and x = -2: centre (-2,
// 2), touching directions (0, -2) and (2, 0).
void LineLineArcs(const GeomSegmentData& l1, const GeomSegmentData& l2, double radius,
                  ArcSink& sink) {
    const double len1 = Length(l1);
    const double len2 = Length(l2);
    // Offset divides by these lengths, so a line without a usable direction ends the search with
    // no candidates.
    if (len1 < GeomPointTolerance || len2 < GeomPointTolerance)
        return;
    const GeomSegmentData offsets1[2] = {Offset(l1, len1, radius), Offset(l1, len1, -radius)};
    const GeomSegmentData offsets2[2] = {Offset(l2, len2, radius), Offset(l2, len2, -radius)};
    for (const GeomSegmentData& o1 : offsets1) {
        for (const GeomSegmentData& o2 : offsets2) {
            GeomHitBuffer<1, 1> hits;
            GeomIntersectLineLine(o1, o2, hits.Hits());
            // Real and virtual crossings are both taken because lines count as infinite: the ends
            // of the offset segments must not limit where a centre may lie. The room is one
            // crossing of each sort, as in the hit buffer.
            GeomPoint centres[2];
            int n = 0;
            for (int i = 0; i < hits.realCount; ++i)
                centres[n++] = hits.real[i];
            for (int i = 0; i < hits.virtualCount; ++i)
                centres[n++] = hits.virtuals[i];
            for (int i = 0; i < n; ++i) {
                const GeomPoint p = centres[i];
                sink.Add(p, GeomSub(FootOnLine(l1, p), p), GeomSub(FootOnLine(l2, p), p));
            }
        }
    }
}

// A fillet touching the circle from outside has its centre at c.radius + radius from the circle's
// centre, one touching from inside at c.radius - radius. Crossing these offset circles with the
// two parallels of the line gives the centres.
void LineCircleArcs(const GeomSegmentData& l, const GeomCircleData& c, double radius,
                    ArcSink& sink) {
    const double len = Length(l);
    if (len < GeomPointTolerance)
        return;
    const GeomSegmentData offsets[2] = {Offset(l, len, radius), Offset(l, len, -radius)};
    // The sign turns the vector from the fillet centre to the circle's centre into the direction
    // of the touching point: 1 for a fillet outside the circle, -1 for one inside.
    struct OffsetCircle {
        GeomCircleData circle;
        double sign;
    };
    OffsetCircle circles[2];
    int circleCount = 0;
    // With c.radius 5 and radius 2 the offset circles have radii 7 and 3. With equal radii the
    // inner one would shrink to a point, so it is left out. The outer circle comes first, so its
    // candidates lead the result.
    circles[circleCount++] = {{c.cx, c.cy, c.radius + radius}, 1.0};
    if (c.radius - radius > 0.0)
        circles[circleCount++] = {{c.cx, c.cy, c.radius - radius}, -1.0};
    for (int k = 0; k < circleCount; ++k) {
        for (const GeomSegmentData& offset : offsets) {
            GeomHitBuffer<2, 2> hits;
            GeomIntersectLineCircle(offset, circles[k].circle, hits.Hits());
            GeomPoint centres[4];
            int n = 0;
            for (int i = 0; i < hits.realCount; ++i)
                centres[n++] = hits.real[i];
            for (int i = 0; i < hits.virtualCount; ++i)
                centres[n++] = hits.virtuals[i];
            for (int i = 0; i < n; ++i) {
                const GeomPoint p = centres[i];
                // Inside the circle the touching point lies away from the circle's centre. For a
                // circle of radius 5 about (0, 0) and a fillet of radius 2 at (3, 0), the vector
                // to the centre is (-3, 0); reversed it points to the touching point (5, 0).
                sink.Add(p, GeomSub(FootOnLine(l, p), p),
                         GeomScale(GeomSub(Centre(c), p), circles[k].sign));
            }
        }
    }
}

void CircleCircleArcs(const GeomCircleData& c1, const GeomCircleData& c2, double radius,
                      ArcSink& sink) {
    // One combination of offset radii for the two circles, with the direction signs s1 and s2 that
    // go with them, 1 for touching from outside and -1 for touching from inside.
    struct OffsetPair {
        double r1;
        double r2;
        double s1;
        double s2;
    };
    OffsetPair pairs[4];
    int n = 0;
    // An inner offset exists while the circle is larger than the fillet; the strict test also
    // leaves out a radius of exactly zero.
    const bool inner1 = c1.radius - radius > 0.0;
    const bool inner2 = c2.radius - radius > 0.0;
    // The order in which the pairs are entered is the order of the candidates, and so decides
    // which ones a small capacity keeps.
    pairs[n++] = {c1.radius + radius, c2.radius + radius, 1.0, 1.0};
    if (inner2)
        pairs[n++] = {c1.radius + radius, c2.radius - radius, 1.0, -1.0};
    if (inner1) {
        pairs[n++] = {c1.radius - radius, c2.radius + radius, -1.0, 1.0};
        if (inner2)
            pairs[n++] = {c1.radius - radius, c2.radius - radius, -1.0, -1.0};
    }
    for (int k = 0; k < n; ++k) {
        // Both curves are full circles, so there are no crossings beyond an end and no room is set
        // aside for virtual ones.
        GeomHitBuffer<2, 0> hits;
        GeomIntersectCircleCircle({c1.cx, c1.cy, pairs[k].r1}, {c2.cx, c2.cy, pairs[k].r2},
                                  hits.Hits());
        for (int i = 0; i < hits.realCount; ++i) {
            const GeomPoint p = hits.real[i];
            sink.Add(p, GeomScale(GeomSub(Centre(c1), p), pairs[k].s1),
                     GeomScale(GeomSub(Centre(c2), p), pairs[k].s2));
        }
    }
}

// An arc element holds a candidate when one of the candidate's end points lies on it.
bool ArcHoldsEnd(const GeomArcData& arc, const TangentArc& candidate, double radius) {
    // The touching points are rebuilt from centre, radius and angles. Both are tested because
    // ArcSink orders the angles by size, so it is not known which end belongs to this arc.
    const GeomPoint ends[2] = {
        {candidate.centre.x + radius * std::cos(candidate.start),
         candidate.centre.y + radius * std::sin(candidate.start)},
        {candidate.centre.x + radius * std::cos(candidate.end),
         candidate.centre.y + radius * std::sin(candidate.end)},
    };
    return GeomIsOnArc(ends[0], arc) != 0 || GeomIsOnArc(ends[1], arc) != 0;
}

} // namespace

// The type code decides which member the constructions read; the other one keeps its default
// value.
GeomTangentElement GeomTangentElement::Line(const GeomSegmentData& line) {
    GeomTangentElement e;
    e.type = GeomTangentLineType;
    e.line = line;
    return e;
}

GeomTangentElement GeomTangentElement::Circle(const GeomCircleData& circle) {
    GeomTangentElement e;
    e.type = GeomTangentCircleType;
    e.arc = {circle.cx, circle.cy, circle.radius, 0.0, 0.0};
    return e;
}

GeomTangentElement GeomTangentElement::Arc(const GeomArcData& arc) {
    GeomTangentElement e;
    e.type = GeomTangentArcType;
    e.arc = arc;
    return e;
}

int GeomTangentArcsLineLine(const GeomSegmentData& l1, const GeomSegmentData& l2, int capacity,
                            double radius, int* count, double* cx, double* cy, double* start,
                            double* end) {
    // The count is cleared before any test, so a caller that gets 0 back never reads an old value.
    if (count != nullptr)
        *count = 0;
    if (!ArraysPresent(cx, cy, start, end))
        return 0;
    TangentArc arcs[MaxTangentArcs];
    // The capacity is cut to the size of the local array, which the sink itself cannot check.
    // Asking for 80 gives a sink of 50; a negative request is raised to zero inside the sink.
    ArcSink sink(std::min(capacity, MaxTangentArcs), arcs);
    LineLineArcs(l1, l2, radius, sink);
    return WriteArcs(arcs, sink.Count(), count, cx, cy, start, end);
}

int GeomTangentArcsLineCircle(const GeomSegmentData& l, const GeomCircleData& c, int capacity,
                              double radius, int* count, double* cx, double* cy, double* start,
                              double* end) {
    if (count != nullptr)
        *count = 0;
    if (!ArraysPresent(cx, cy, start, end))
        return 0;
    TangentArc arcs[MaxTangentArcs];
    ArcSink sink(std::min(capacity, MaxTangentArcs), arcs);
    // The sink stops at the caller's capacity, so the outer-offset candidates, built first, fill
    // the arrays before any inner ones.
    LineCircleArcs(l, c, radius, sink);
    return WriteArcs(arcs, sink.Count(), count, cx, cy, start, end);
}

// Exchanging c1 and c2 exchanges the outer-inner and inner-outer groups, so it can change the
// order of the arcs and, with a small capacity, which of them are returned.
int GeomTangentArcsCircleCircle(const GeomCircleData& c1, const GeomCircleData& c2, int capacity,
                                double radius, int* count, double* cx, double* cy, double* start,
                                double* end) {
    if (count != nullptr)
        *count = 0;
    if (!ArraysPresent(cx, cy, start, end))
        return 0;
    TangentArc arcs[MaxTangentArcs];
    ArcSink sink(std::min(capacity, MaxTangentArcs), arcs);
    CircleCircleArcs(c1, c2, radius, sink);
    return WriteArcs(arcs, sink.Count(), count, cx, cy, start, end);
}

int GeomTangentArcs(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                    int maxSize, double radius, int* count, double* cx, double* cy, double* start,
                    double* end) {
    if (count != nullptr)
        *count = 0;
    // No room or a missing array still counts as a handled request: the result is 1 with a count
    // of zero, where the three routines above return 0.
    if (maxSize < 1 || !ArraysPresent(cx, cy, start, end))
        return 1;
    // A line has the lowest type code, so in a mixed pair it always becomes first, as the
    // line-circle branch expects. An arc (4) with a line (2) is exchanged; two elements of the
    // same type keep their order.
    const bool exchange = e2.type < e1.type;
    const GeomTangentElement& first = exchange ? e2 : e1;
    const GeomTangentElement& second = exchange ? e1 : e2;

    TangentArc arcs[MaxTangentArcs];
    // The sink gets the full room and not maxSize, since candidates may be dropped below. With
    // maxSize 1 and a first candidate off the drawn arc, an early cut would lose a second one that
    // fits.
    ArcSink sink(MaxTangentArcs, arcs);
    GeomCircleData circle1;
    GeomCircleData circle2;
    const bool round1 = CircleOf(first, &circle1);
    const bool round2 = CircleOf(second, &circle2);
    // A pair with any other type code matches no branch, which leaves the sink empty and the count
    // at zero.
    if (first.type == GeomTangentLineType && second.type == GeomTangentLineType)
        LineLineArcs(first.line, second.line, radius, sink);
    else if (first.type == GeomTangentLineType && round2)
        LineCircleArcs(first.line, circle2, radius, sink);
    else if (round1 && round2)
        CircleCircleArcs(circle1, circle2, radius, sink);

    int written = 0;
    for (int i = 0; i < sink.Count() && written < maxSize; ++i) {
        // Lines are infinite and circles have no ends, so just the arc elements can reject a
        // candidate, and with bVirtual they do not either.
        if (bVirtual == 0) {
            if (first.type == GeomTangentArcType && !ArcHoldsEnd(first.arc, arcs[i], radius))
                continue;
            if (second.type == GeomTangentArcType && !ArcHoldsEnd(second.arc, arcs[i], radius))
                continue;
        }
        // The kept arcs are moved to the front of the same array. This is sound because written
        // never exceeds i, so no candidate is overwritten before it has been tested.
        arcs[written++] = arcs[i];
    }
    WriteArcs(arcs, written, count, cx, cy, start, end);
    return 1;
}

int GeomTangentPoints(int bVirtual, const GeomTangentElement& e, double px, double py, int maxSize,
                      int* count, double* xs, double* ys) {
    if (count != nullptr)
        *count = 0;
    GeomCircleData circle;
    if (!CircleOf(e, &circle))
        return 0;
    // A tangent meets the radius at its touching point in a right angle, so distance, radius and
    // tangent length form a right triangle: distance 5 and radius 3 give a tangent of length 4.
    // The early return for d up to the radius keeps the square root below from a negative
    // argument.
    const double d = GeomDistance2P(px, py, circle.cx, circle.cy);
    if (d <= circle.radius)
        return 1;
    // The touching points lie on the circle around p through them.
    const GeomCircleData around{px, py, std::sqrt(d * d - circle.radius * circle.radius)};
    GeomHitBuffer<2, 2> hits;
    if (e.type == GeomTangentCircleType) {
        // A full circle has nothing beyond its ends, so the room for virtual hits is passed as 0.
        // For an arc, the other branch lets the intersection sort the hits into those on the arc
        // and those beyond it.
        GeomIntersectCircleCircle(
            around, circle,
            {&hits.realCount, hits.realRoom, hits.real, &hits.virtualCount, 0, hits.virtuals});
    } else {
        GeomIntersectCircleArc(around, e.arc, hits.Hits());
    }
    // Virtual hits count here even without bVirtual. An arc touched just beyond its ends therefore
    // gives 1 with a count of zero, not 0.
    if (hits.realCount + hits.virtualCount == 0)
        return 0;
    // Without both arrays nothing is written and the count stays zero, since it reports points
    // written and not points found.
    const int room = (xs != nullptr && ys != nullptr) ? maxSize : 0;
    int written = 0;
    auto write = [&](GeomPoint p) {
        if (written < room) {
            xs[written] = p.x;
            ys[written] = p.y;
            ++written;
        }
    };
    // Real points go first, so a small maxSize cuts virtual ones before them.
    for (int i = 0; i < hits.realCount; ++i)
        write(hits.real[i]);
    if (bVirtual != 0) {
        for (int i = 0; i < hits.virtualCount; ++i)
            write(hits.virtuals[i]);
    }
    if (count != nullptr)
        *count = written;
    return 1;
}

namespace {

// Here p is the touching point on the first element and q the one on the second.
struct TangentLine {
    GeomPoint p;
    GeomPoint q;
};

// Lines through a centre of similarity h: pairs of touching points from h, one on each element,
// whose directions agree (outer: p - h and q - h; inner: p - h and h - q).
int LinesThrough(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                 GeomPoint h, bool inner, TangentLine* lines, int room) {
    // Each element has at most two tangents from h, so there are up to four pairings; those lying
    // along one line through h are the common tangents.
    double px[2];
    double py[2];
    double qx[2];
    double qy[2];
    int np = 0;
    int nq = 0;
    // The results can be ignored because np and nq are set to zero on entry, so an element without
    // touching points just leaves the loops with nothing to pair.
    GeomTangentPoints(bVirtual, e1, h.x, h.y, 2, &np, px, py);
    GeomTangentPoints(bVirtual, e2, h.x, h.y, 2, &nq, qx, qy);
    int n = 0;
    for (int i = 0; i < np; ++i) {
        for (int j = 0; j < nq; ++j) {
            const GeomPoint p{px[i], py[i]};
            const GeomPoint q{qx[j], qy[j]};
            // An outer centre has both touching points on the same side, an inner one lies between
            // them, so the vector to q is reversed. With h at (0, 0), p at (-3, 1) and q at (6,
            // -2), h - q is (-6, 2), which agrees with p - h.
            const GeomPoint toQ = inner ? GeomSub(h, q) : GeomSub(q, h);
            if (std::fabs(GeomAngle2Vectors(GeomSub(p, h), toQ)) < SameDirectionSlack && n < room)
                lines[n++] = {p, q};
        }
    }
    return n;
}

} // namespace

namespace {

// The element is taken by value, so the caller's stays as it was. A shift changes neither radii
// nor angles, and moving both line and arc spares a test of the type.
GeomTangentElement Shifted(GeomTangentElement e, GeomPoint by) {
    e.line = {e.line.x1 + by.x, e.line.y1 + by.y, e.line.x2 + by.x, e.line.y2 + by.y};
    e.arc.cx += by.x;
    e.arc.cy += by.y;
    return e;
}

// Declared ahead because GeomTangentLines, which wraps it, comes first.
int TangentLinesNearOrigin(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                           int maxSize, int* count, double* x1, double* y1, double* x2, double* y2);

} // namespace

int GeomTangentLines(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                     int maxSize, int* count, double* x1, double* y1, double* x2, double* y2) {
    if (count != nullptr)
        *count = 0;
    GeomCircleData c1;
    // The first element must be round because its centre becomes the working origin; the second
    // one is tested in TangentLinesNearOrigin.
    if (!CircleOf(e1, &c1))
        return 0;
    // Worked out about the first centre: far from the origin the touching points computed on
    // absolute coordinates lose the precision the tests of the lines need (two of four lines
    // found at 3e8).
    const GeomPoint origin{c1.cx, c1.cy};
    // Both elements move by the same vector, which puts the first centre at (0, 0) and keeps their
    // relative position.
    const int result = TangentLinesNearOrigin(bVirtual, Shifted(e1, GeomScale(origin, -1.0)),
                                              Shifted(e2, GeomScale(origin, -1.0)), maxSize, count,
                                              x1, y1, x2, y2);
    const int written = count != nullptr ? *count : 0;
    if (x1 != nullptr && y1 != nullptr && x2 != nullptr && y2 != nullptr) {
        for (int i = 0; i < written; ++i) {
            x1[i] += origin.x;
            y1[i] += origin.y;
            x2[i] += origin.x;
            y2[i] += origin.y;
        }
    }
    return result;
}

namespace {

int TangentLinesNearOrigin(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                           int maxSize, int* count, double* x1, double* y1, double* x2,
                           double* y2) {
    GeomCircleData c1;
    GeomCircleData c2;
    if (!CircleOf(e1, &c1) || !CircleOf(e2, &c2))
        return 0;
    // The larger circle first for the centres of similarity; the lines still run from e1 to e2.
    const GeomCircleData& big = c1.radius < c2.radius ? c2 : c1;
    const GeomCircleData& small = c1.radius < c2.radius ? c1 : c2;
    const double r1 = big.radius;
    const double r2 = small.radius;
    const double d = GeomDistance2P(c1.cx, c1.cy, c2.cx, c2.cy);
    // The smaller circle lies inside the larger or touches it from within: radii 5 and 2 with
    // centres 2 apart give -1. Equal circles on one centre end here too, which keeps d above zero
    // for the division in the equal-radius branch.
    if (d + r2 - r1 < GeomPointTolerance)
        return 1;

    // Two outer lines and two inner lines at most.
    TangentLine lines[8];
    // Each of the two LinesThrough calls may add up to four entries, so the eight places cannot
    // overflow.
    int n = 0;
    const GeomPoint toSmall = GeomSub(Centre(small), Centre(big));
    // The outer tangents meet beyond the smaller circle. Radii 3 at (0, 0) and 1 at (10, 0) give h
    // at x = 10 * 3 / 2 = 15. As the radii approach each other h moves off to infinity, hence the
    // separate branch for nearly equal ones.
    if (r1 - r2 >= GeomPointTolerance) {
        const GeomPoint h{big.cx + toSmall.x * r1 / (r1 - r2), big.cy + toSmall.y * r1 / (r1 - r2)};
        // The elements are passed in the caller's order and not as big and small, so that p lies
        // on e1 and q on e2.
        n += LinesThrough(bVirtual, e1, e2, h, false, lines + n, 4);
    } else {
        // With equal radii the outer tangents run parallel to the line of centres, one radius to
        // either side. Two circles of radius 2 at (0, 0) and (10, 0) give the lines y = 2 and y =
        // -2. Using r1 for both is off by less than GeomPointTolerance.
        const GeomPoint u = GeomScale(GeomSub(Centre(c2), Centre(c1)), 1.0 / d);
        const GeomPoint normal = GeomScale({-u.y, u.x}, r1);
        lines[n++] = {{c1.cx + normal.x, c1.cy + normal.y}, {c2.cx + normal.x, c2.cy + normal.y}};
        lines[n++] = {{c1.cx - normal.x, c1.cy - normal.y}, {c2.cx - normal.x, c2.cy - normal.y}};
    }
    // Two circles of no size have no inner centre of similarity.
    if (r1 + r2 < d && r1 + r2 > 0.0) {
        // The inner tangents cross between the circles, at a point that divides the distance in
        // the ratio of the radii: radii 3 and 1 with centres 10 apart put it 7.5 from the larger
        // centre. Circles that touch or overlap have no such point outside both.
        const GeomPoint h{big.cx + toSmall.x * r1 / (r1 + r2), big.cy + toSmall.y * r1 / (r1 + r2)};
        n += LinesThrough(bVirtual, e1, e2, h, true, lines + n, 4);
    }

    const bool arrays = x1 != nullptr && y1 != nullptr && x2 != nullptr && y2 != nullptr;
    // A negative maxSize or a missing array means nothing is written. The outer lines were entered
    // first, so a small maxSize drops inner lines before them.
    const int written = arrays ? std::min(n, std::max(maxSize, 0)) : 0;
    for (int i = 0; i < written; ++i) {
        x1[i] = lines[i].p.x;
        y1[i] = lines[i].p.y;
        x2[i] = lines[i].q.x;
        y2[i] = lines[i].q.y;
    }
    if (count != nullptr)
        *count = written;
    return 1;
}

} // namespace
