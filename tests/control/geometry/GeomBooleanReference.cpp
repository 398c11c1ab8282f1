// The polygon boolean as it was before its searches were indexed, kept only to check that the
// indexed one gives the same rings, locations and splits. Test code: never linked into the
// product.
#include "GeomBooleanReference.h"

#include "geometry/GeomIntersect.h"
#include "geometry/GeomTolerance.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace reference {

namespace {

// Vertices, crossings and chaining ends closer than this are the same point.
constexpr double VertexTolerance = 0.01;
// Shared spans and through-points lying on vertices.
constexpr double SharedTolerance = 0.001;
// Places asked of each crossing routine; only the real points are used.
constexpr int CrossingPlaces = 10;

GeomPoint RingPoint(const double* xs, const double* ys, int i) {
    return GeomPoint{xs[i], ys[i]};
}

// The sum of the two axis distances is never less than the true distance, so comparing it with a
// tolerance is the stricter test: offsets of 0.006 in x and in y give 0.012 and fail a limit of
// 0.01, although the points are about 0.0085 apart.
double ManhattanDistance(GeomPoint a, GeomPoint b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

GeomPoint PointOnCircle(GeomPoint centre, double radius, double angle) {
    GeomPoint out{};
    // GeomPolarPoint takes the angle before the radius, the reverse of this helper's own
    // parameters.
    GeomPolarPoint(centre, angle, radius, &out);
    return out;
}

// One edge of a ring walked from vertex i0: a segment to i1, or an arc through i1 to i2. An arc
// whose three points are collinear has no circle (hasCircle false).
struct RingEdge {
    bool isArc;
    int i0;
    // The end of a segment, or the through-point of an arc.
    int i1;
    // The far end for both kinds of edge, so the chord is i0 to i2 whatever isArc says.
    int i2;
    // Also false for segments, because WalkEdges starts from a zeroed edge; test isArc before
    // reading a missing circle as a collinear arc.
    bool hasCircle;
    GeomArcData arc;
};

// Walks the edges of a ring: from vertex i, a segment when vertex i + 1 has code 0 (i advances
// by 1), otherwise the arc through vertex i + 1 to vertex i + 2 (i advances by 2). Indices past
// the end wrap to the start, so an arc may close the ring from its last vertex.
std::vector<RingEdge> WalkEdges(int n, const short* types, const double* xs, const double* ys) {
    std::vector<RingEdge> edges;
    int i = 0;
    // The last point starts no edge, so a closing segment is walked only when the ring repeats its
    // first vertex at the end. The limit also keeps i + 1 within the arrays.
    while (i < n - 1) {
        RingEdge edge{};
        edge.i0 = i;
        edge.i1 = i + 1;
        if (types[i + 1] == ArcRingVertex) {
            edge.isArc = false;
            edge.i2 = i + 1;
            ++i;
        } else {
            edge.isArc = true;
            // With n = 4 an arc starting at index 2 passes through index 3 and ends at (2 + 2) % 4
            // = 0.
            edge.i2 = (i + 2) % n;
            edge.hasCircle = GeomArc3P(RingPoint(xs, ys, edge.i0), RingPoint(xs, ys, edge.i1),
                                       RingPoint(xs, ys, edge.i2), &edge.arc.cx, &edge.arc.cy,
                                       &edge.arc.radius, &edge.arc.start, &edge.arc.end) != 0;
            i += 2;
        }
        edges.push_back(edge);
    }
    return edges;
}

// Segments are passed over, and an empty list gives true. GeomSplitArcPolygon refuses a ring that
// fails here, because the crossing and cutting steps then read each arc's circle without checking
// it.
bool HasCircleEverywhere(const std::vector<RingEdge>& edges) {
    for (const RingEdge& edge : edges) {
        if (edge.isArc && !edge.hasCircle) {
            return false;
        }
    }
    return true;
}

// Two points are the least that give WalkEdges an edge to walk.
bool RingUsable(int n, const short* types, const double* xs, const double* ys) {
    return n >= 2 && types != nullptr && xs != nullptr && ys != nullptr;
}

// The real crossings of one edge of A with one edge of B, in the crossing routine's order.
int EdgeCrossings(const RingEdge& a, const GeomArcData& aArc, const double* xsA, const double* ysA,
                  const RingEdge& b, const double* xsB, const double* ysB, GeomPoint* real) {
    // The routines need somewhere to put the virtual points, but these are dropped on return. The
    // caller's real array must have room for CrossingPlaces points as well.
    GeomPoint virtualPoints[CrossingPlaces];
    int realCount = 0;
    int virtualCount = 0;
    // For an arc these are only its chord, and the branches below do not use them for that edge.
    const GeomSegmentData segA{xsA[a.i0], ysA[a.i0], xsA[a.i2], ysA[a.i2]};
    const GeomSegmentData segB{xsB[b.i0], ysB[b.i0], xsB[b.i2], ysB[b.i2]};
    const GeomHits hits{&realCount,    CrossingPlaces, real,
                        &virtualCount, CrossingPlaces, virtualPoints};
    if (!a.isArc && !b.isArc) {
        GeomIntersectLineLine(segA, segB, hits);
    } else if (!a.isArc) {
        GeomIntersectLineArc(segA, b.arc, hits);
    } else if (!b.isArc) {
        // aArc is used instead of a.arc because the caller may have raised its end angle by a full
        // turn; b.arc is used as GeomArc3P gave it.
        GeomIntersectLineArc(segB, aArc, hits);
    } else {
        GeomIntersectArcArc(b.arc, aArc, hits);
    }
    return realCount;
}

// Exchange sort: a later entry strictly before the one at the current position is swapped in.
template <typename Before>
void ExchangeSort(std::vector<GeomPoint>& points, std::vector<double>& keys, Before before) {
    // Keys and points move together, so both vectors must have the same length. Keys 3, 1, 2
    // become 1, 3, 2 in the first pass and 1, 2, 3 in the second. Equal keys are not swapped with
    // each other, but a swap with a third entry can still change their order.
    for (std::size_t pos = 0; pos < keys.size(); ++pos) {
        for (std::size_t later = pos + 1; later < keys.size(); ++later) {
            if (before(keys[later], keys[pos])) {
                std::swap(keys[later], keys[pos]);
                std::swap(points[later], points[pos]);
            }
        }
    }
}

// Writes the points of one arc edge of A cut at its crossings: each sub-arc is given by a fresh
// through-point halfway by angle between its ends.
void EmitArcEdge(const RingEdge& edge, double sa, double ea, bool reversed,
                 std::vector<GeomPoint> crossings, ArcRing* out) {
    const GeomPoint centre{edge.arc.cx, edge.arc.cy};
    const double radius = edge.arc.radius;
    std::vector<double> angles;
    for (const GeomPoint& crossing : crossings) {
        double angle = GeomVectorAngle(GeomPoint{crossing.x - centre.x, crossing.y - centre.y});
        // Angles are brought to sa or above so that they sort along the arc even where it passes
        // the zero direction: with sa = 6.0 and ea = 7.0, an angle of 0.5 becomes about 6.78 and
        // falls between them.
        while (angle < sa) {
            angle += GeomTwoPi;
        }
        // A crossing accepted by the on-arc slack just before the start reads almost a full turn
        // beyond it; it belongs at the start, or its sub-arcs would run round the whole circle.
        if (angle > ea && angle - GeomTwoPi >= sa - GeomAngleTolerance) {
            angle -= GeomTwoPi;
        }
        angles.push_back(angle);
    }
    // A reversed edge is walked from ea down to sa, so its crossings must come out by falling
    // angle to follow the ring.
    if (reversed) {
        ExchangeSort(crossings, angles, [](double l, double r) { return l > r; });
    } else {
        ExchangeSort(crossings, angles, [](double l, double r) { return l < r; });
    }
    // Each through-point is halfway from the previous cut to the next. With sa = 0, ea = 3 and
    // crossings at 1 and 2, walked forwards, the through-points are at 0.5, 1.5 and 2.5.
    double previous = reversed ? ea : sa;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const GeomPoint through = PointOnCircle(centre, radius, (previous + angles[k]) / 2.0);
        out->Append(through.x, through.y, ArcRingThroughPoint);
        out->Append(crossings[k].x, crossings[k].y, ArcRingVertex);
        previous = angles[k];
    }
    const GeomPoint through =
        PointOnCircle(centre, radius, (previous + (reversed ? sa : ea)) / 2.0);
    // The edge ends on a through-point here. Its end vertex is written by the caller, either as
    // the start of the next edge or as the closing point, and writing it here too would double it.
    out->Append(through.x, through.y, ArcRingThroughPoint);
}

// The spans of a split ring in ring order: one per segment and one per arc.
std::vector<ArcPolygonPiece> RingSpans(const ArcRing& ring) {
    std::vector<ArcPolygonPiece> spans;
    const int n = ring.Count();
    int i = 0;
    while (i < n - 1) {
        ArcPolygonPiece span{};
        span.start = GeomPoint{ring.xs[i], ring.ys[i]};
        span.status = ArcPieceLive;
        // An arc needs a point after its through-point. Unlike WalkEdges this walk does not wrap,
        // so the split rings must already be closed; a through-point in last place is read as the
        // end of a straight span.
        if (ring.types[i + 1] == ArcRingThroughPoint && i < n - 2) {
            span.kind = ArcPieceArc;
            span.middle = GeomPoint{ring.xs[i + 1], ring.ys[i + 1]};
            span.end = GeomPoint{ring.xs[i + 2], ring.ys[i + 2]};
            i += 2;
        } else {
            span.kind = ArcPieceStraight;
            span.end = GeomPoint{ring.xs[i + 1], ring.ys[i + 1]};
            // The middle stands for the whole span when it is located against the other ring,
            // which works because spans are already cut at the crossings. Straight spans have no
            // point of their own there, so the midpoint is computed.
            span.middle =
                GeomPoint{(span.start.x + span.end.x) / 2.0, (span.start.y + span.end.y) / 2.0};
            ++i;
        }
        spans.push_back(span);
    }
    return spans;
}

bool Near(GeomPoint a, GeomPoint b, double tolerance) {
    return GeomDistance2P(a, b) < tolerance;
}

bool SameSpan(const ArcPolygonPiece& a, const ArcPolygonPiece& b) {
    if (a.kind != b.kind) {
        return false;
    }
    const bool forward =
        Near(a.start, b.start, SharedTolerance) && Near(a.end, b.end, SharedTolerance);
    const bool backward =
        Near(a.start, b.end, SharedTolerance) && Near(a.end, b.start, SharedTolerance);
    // Two arcs can share both ends and still be different edges: from (0,0) to (10,0), one through
    // (5,5) and one through (5,-5). Only the middle tells them apart, while straight spans are
    // settled by their ends.
    if (a.kind == ArcPieceArc) {
        return Near(a.middle, b.middle, SharedTolerance) && (forward || backward);
    }
    return forward || backward;
}

// Adds a span unless the same edge is already in either list; the one found is marked shared.
void AddSpan(std::vector<ArcPolygonPiece> (&lists)[2], int list, const ArcPolygonPiece& span) {
    // Both lists are searched, so an edge common to the two rings is kept once, in the list that
    // received it first, and the second copy is not stored. A ring that repeats its own edge is
    // reduced in the same way.
    for (std::vector<ArcPolygonPiece>& existing : lists) {
        for (ArcPolygonPiece& other : existing) {
            if (SameSpan(other, span)) {
                other.status = ArcPieceShared;
                return;
            }
        }
    }
    lists[list].push_back(span);
}

// Whether a span whose middle has location `where` against the other ring is dropped.
bool RemovedBy(short flag, int list, int where) {
    // A middle on the boundary is never dropped, so shared spans stay available for chaining. A
    // difference keeps what the first ring has outside the second and what the second has inside
    // the first.
    switch (flag) {
    case GeomBoolDifference:
        return list == 0 ? where == ArcRingInside : where == ArcRingOutside;
    case GeomBoolUnion:
        return where == ArcRingInside;
    case GeomBoolIntersection:
        return where == ArcRingOutside;
    default:
        return false;
    }
}

// Shared spans do not count, so they can continue a ring but not start one. The result is -1 when
// no live span is left.
int FirstLive(const std::vector<ArcPolygonPiece>& spans) {
    for (std::size_t k = 0; k < spans.size(); ++k) {
        if (spans[k].status == ArcPieceLive) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void Reverse(ArcPolygonPiece& span) {
    // The middle stays as it is, since it lies on the span in either direction.
    std::swap(span.start, span.end);
}

} // namespace

// Adds up the turns between successive edge directions and reads the way round from the sign. Arc
// codes are not passed in, so through-points count as ordinary corners. Unusable input and a first
// edge of almost no length give 0, the same answer as counter-clockwise.
int GeomPolygonIsClockwise(int n, const double* xs, const double* ys) {
    if (n < 2 || xs == nullptr || ys == nullptr) {
        return 0;
    }
    const double firstLength = GeomDistance2P(xs[0], ys[0], xs[1], ys[1]);
    if (firstLength < GeomPointTolerance) {
        return 0;
    }
    GeomPoint previous{(xs[1] - xs[0]) / firstLength, (ys[1] - ys[0]) / firstLength};
    double turn = 0.0;
    // The turn at the first vertex is left out. A closed square of 5 points adds the turns at k =
    // 1, 2 and 3, which is enough for the sign.
    for (int k = 1; k <= n - 2; ++k) {
        const double length = GeomDistance2P(xs[k], ys[k], xs[k + 1], ys[k + 1]);
        // A very short edge has no dependable direction. The previous one is kept, so the next
        // turn is measured across the gap.
        if (length < GeomPointTolerance) {
            continue;
        }
        const GeomPoint direction{(xs[k + 1] - xs[k]) / length, (ys[k + 1] - ys[k]) / length};
        turn += GeomAngle2Vectors(previous, direction);
        previous = direction;
    }
    // A sum of exactly zero counts as clockwise.
    return turn > 0.0 ? 0 : 1;
}

// Tests the boundary first, then asks the plain polygon through all the points, and finally
// corrects that answer for a point lying between an arc and its chord. Null arrays or an empty
// ring give outside.
int GeomPointInArcPolygon(double x, double y, int n, const short* types, const double* xs,
                          const double* ys) {
    if (n <= 0 || types == nullptr || xs == nullptr || ys == nullptr) {
        return ArcRingOutside;
    }
    ArcRing ring;
    for (int i = 0; i < n; ++i) {
        ring.Append(xs[i], ys[i], types[i]);
    }
    // A ring left open is closed here, because WalkEdges makes no closing segment by itself. If
    // the last point is a through-point, the added vertex becomes the end of its arc.
    if (ManhattanDistance(RingPoint(xs, ys, 0), RingPoint(xs, ys, n - 1)) > VertexTolerance) {
        ring.Append(xs[0], ys[0], ArcRingVertex);
    }
    const int m = ring.Count();
    const double* rx = ring.xs.data();
    const double* ry = ring.ys.data();
    const GeomPoint p{x, y};

    // Points within the tolerance of a vertex are settled before any edge is looked at.
    // Through-points are included, as they lie on the ring too.
    for (int i = 0; i < m; ++i) {
        if (ManhattanDistance(p, RingPoint(rx, ry, i)) < VertexTolerance) {
            return ArcRingOnBoundary;
        }
    }
    const std::vector<RingEdge> edges = WalkEdges(m, ring.types.data(), rx, ry);
    for (const RingEdge& edge : edges) {
        const GeomPoint v0 = RingPoint(rx, ry, edge.i0);
        const GeomPoint v1 = RingPoint(rx, ry, edge.i1);
        const GeomPoint v2 = RingPoint(rx, ry, edge.i2);
        if (!edge.isArc) {
            if (GeomIsOnSegment(p, v0, v1)) {
                return ArcRingOnBoundary;
            }
        } else if (edge.hasCircle) {
            if (GeomIsOnArc(p, edge.arc)) {
                return ArcRingOnBoundary;
            }
        } else if (GeomIsOnSegment(p, v0, v1) || GeomIsOnSegment(p, v1, v2)) {
            // Three collinear points have no circle to test against, so the edge is taken as its
            // two straight halves.
            return ArcRingOnBoundary;
        }
    }

    // Through-points are plain corners in this polygon, so its answer can differ from the curved
    // ring's near an arc. The loop below replaces it there.
    int answer = GeomPointInPolygon(x, y, m, rx, ry) ? ArcRingInside : ArcRingOutside;
    // The orientation costs a turn sum over the whole ring: only arcs whose disc holds p need it.
    int clockwise = -1;
    for (const RingEdge& edge : edges) {
        if (!edge.isArc || !edge.hasCircle) {
            continue;
        }
        const GeomPoint v0 = RingPoint(rx, ry, edge.i0);
        const GeomPoint v1 = RingPoint(rx, ry, edge.i1);
        const GeomPoint v2 = RingPoint(rx, ry, edge.i2);
        // Both cross products are taken against the chord v0 to v2, and a positive one means left
        // of it. For v0 (0,0), v1 (5,2), v2 (10,0) and p (5,1), bulge is 20 and side is 10; the
        // product is positive, so p is on the arc's side of the chord.
        const double bulge = (v1.y - v0.y) * (v2.x - v0.x) - (v1.x - v0.x) * (v2.y - v0.y);
        const double side = (p.y - v0.y) * (v2.x - v0.x) - (p.x - v0.x) * (v2.y - v0.y);
        const bool inCircle =
            GeomDistance2P(p, GeomPoint{edge.arc.cx, edge.arc.cy}) < edge.arc.radius;
        // Only the circular segment between the chord and the arc changes the answer: the part
        // of the disc beyond the chord belongs to the vertex polygon's own answer.
        if (!inCircle || side * bulge <= 0.0) {
            continue;
        }
        if (clockwise < 0) {
            clockwise = reference::GeomPolygonIsClockwise(m, rx, ry);
        }
        // The interior of a clockwise ring is on the right of its edges, so an arc to the left
        // bulges outward and adds area; counter-clockwise is the mirror case. A point in the added
        // part is inside, and one in a part cut out by an inward arc is outside. If several arcs
        // claim p, the last one decides.
        const bool outward = (clockwise == 1 && bulge > 0.0) || (clockwise == 0 && bulge < 0.0);
        answer = outward ? ArcRingInside : ArcRingOutside;
    }
    return answer;
}

// Makes a vertex of each arc through-point of A that coincides with a point of B, so that both
// rings break at the same place and their spans can be matched. The output is emptied before the
// input is checked, so a refusal leaves an empty ring; counts of zero are accepted.
int GeomSplitArcsAtVertices(int nA, const short* typesA, const double* xsA, const double* ysA,
                            int nB, const double* xsB, const double* ysB, ArcRing* out) {
    if (out == nullptr) {
        return 0;
    }
    *out = ArcRing{};
    if (nA < 0 || nB < 0 || (nA > 0 && (typesA == nullptr || xsA == nullptr || ysA == nullptr)) ||
        (nB > 0 && (xsB == nullptr || ysB == nullptr))) {
        return 0;
    }
    for (int i = 0; i < nA; ++i) {
        const GeomPoint here = RingPoint(xsA, ysA, i);
        bool onVertexOfB = false;
        // The neighbours i - 1 and i + 1 are the ends of the arc, so the first and last points are
        // copied without this test.
        if (i > 0 && i < nA - 1 && typesA[i] != ArcRingVertex) {
            for (int j = 0; j < nB && !onVertexOfB; ++j) {
                onVertexOfB = GeomDistance2P(here, RingPoint(xsB, ysB, j)) < SharedTolerance;
            }
        }
        GeomPoint centre{};
        double radius = 0.0;
        double start = 0.0;
        double end = 0.0;
        if (!onVertexOfB || !GeomArc3P(RingPoint(xsA, ysA, i - 1), here, RingPoint(xsA, ysA, i + 1),
                                       &centre.x, &centre.y, &radius, &start, &end)) {
            out->Append(here.x, here.y, typesA[i]);
            continue;
        }
        auto unitFromCentre = [&](GeomPoint v) {
            const double length = GeomDistance2P(centre, v);
            return GeomPoint{(v.x - centre.x) / length, (v.y - centre.y) / length};
        };
        // The sum of two unit vectors points midway between them: (1,0) and (0,1) give (1,1),
        // scaled to about (0.707, 0.707), which is 45 degrees. Multiplying by the radius puts the
        // new through-point on the circle.
        auto throughBetween = [&](GeomPoint u, GeomPoint w) {
            GeomPoint sum{u.x + w.x, u.y + w.y};
            const double length = std::sqrt(sum.x * sum.x + sum.y * sum.y);
            if (length > GeomEpsilon) {
                sum = GeomPoint{sum.x / length, sum.y / length};
            }
            return GeomPoint{centre.x + radius * sum.x, centre.y + radius * sum.y};
        };
        const GeomPoint uPrevious = unitFromCentre(RingPoint(xsA, ysA, i - 1));
        const GeomPoint uHere = unitFromCentre(here);
        const GeomPoint uNext = unitFromCentre(RingPoint(xsA, ysA, i + 1));
        const GeomPoint before = throughBetween(uPrevious, uHere);
        const GeomPoint after = throughBetween(uHere, uNext);
        // One through-point becomes three points. The arc's start is already in the output and its
        // end follows on the next pass, so the result reads as two arcs joined at the old
        // through-point.
        out->Append(before.x, before.y, ArcRingThroughPoint);
        out->Append(here.x, here.y, ArcRingVertex);
        out->Append(after.x, after.y, ArcRingThroughPoint);
    }
    return 1;
}

// Copies ring A with new vertices wherever its edges cross ring B; B is only read. The result is 1
// even when nothing crosses, and 0 with an empty output for unusable rings or an arc without a
// circle.
int GeomSplitArcPolygon(int nA, const short* typesA, const double* xsA, const double* ysA, int nB,
                        const short* typesB, const double* xsB, const double* ysB, ArcRing* out) {
    if (out == nullptr) {
        return 0;
    }
    *out = ArcRing{};
    if (!RingUsable(nA, typesA, xsA, ysA) || !RingUsable(nB, typesB, xsB, ysB)) {
        return 0;
    }
    const std::vector<RingEdge> edgesA = WalkEdges(nA, typesA, xsA, ysA);
    const std::vector<RingEdge> edgesB = WalkEdges(nB, typesB, xsB, ysB);
    if (!HasCircleEverywhere(edgesA) || !HasCircleEverywhere(edgesB)) {
        return 0;
    }

    for (const RingEdge& edge : edgesA) {
        const GeomPoint v0 = RingPoint(xsA, ysA, edge.i0);
        GeomArcData arc = edge.arc;
        bool reversed = false;
        if (edge.isArc) {
            // Keeps start to end a rising range: 6.0 to 0.5 becomes 6.0 to about 6.78. EmitArcEdge
            // relies on this when it compares and halves angles.
            if (arc.end < arc.start) {
                arc.end += GeomTwoPi;
            }
            const GeomPoint centre{arc.cx, arc.cy};
            const GeomPoint atEnd = PointOnCircle(centre, arc.radius, arc.end);
            const GeomPoint atStart = PointOnCircle(centre, arc.radius, arc.start);
            // The circle's start and end angles need not follow the ring's direction. If v0 is
            // nearer the point at the end angle, the ring walks this arc backwards.
            reversed = GeomDistance2P(v0, atEnd) < GeomDistance2P(v0, atStart);
        }

        std::vector<GeomPoint> crossings;
        for (const RingEdge& other : edgesB) {
            GeomPoint real[CrossingPlaces];
            const int count = EdgeCrossings(edge, arc, xsA, ysA, other, xsB, ysB, real);
            for (int k = 0; k < count; ++k) {
                bool dropped = false;
                // A crossing on a vertex of A needs no cut, as the ring already breaks there, and
                // adding it would make a span of almost no length.
                for (int v = 0; v < nA && !dropped; ++v) {
                    // An arc's own through-point is not a break in the ring, so a crossing there
                    // must be kept as a real cut.
                    if (edge.isArc && v == edge.i1) {
                        continue;
                    }
                    dropped = ManhattanDistance(real[k], RingPoint(xsA, ysA, v)) < VertexTolerance;
                }
                // Where B has a corner on this edge, both of its edges can report the same point;
                // the first one is kept.
                for (std::size_t c = 0; c < crossings.size() && !dropped; ++c) {
                    dropped = ManhattanDistance(real[k], crossings[c]) < VertexTolerance;
                }
                if (!dropped) {
                    crossings.push_back(real[k]);
                }
            }
        }

        // Each edge writes its start and whatever lies between its ends. The end is left to the
        // next edge, so joints are not doubled.
        out->Append(v0.x, v0.y, typesA[edge.i0]);
        if (!edge.isArc) {
            std::vector<double> distances;
            for (const GeomPoint& crossing : crossings) {
                distances.push_back(GeomDistance2P(v0, crossing));
            }
            ExchangeSort(crossings, distances, [](double l, double r) { return l < r; });
            for (const GeomPoint& crossing : crossings) {
                out->Append(crossing.x, crossing.y, ArcRingVertex);
            }
        } else if (crossings.empty()) {
            out->Append(xsA[edge.i1], ysA[edge.i1], ArcRingThroughPoint);
        } else {
            EmitArcEdge(edge, arc.start, arc.end, reversed, crossings, out);
        }
    }

    // The end of the last edge has not been written yet. A closed square of 5 points has given 4
    // starts by now, and this append supplies the fifth. It is skipped when the ends already meet.
    if (out->Count() > 0) {
        const GeomPoint first{out->xs.front(), out->ys.front()};
        const GeomPoint last{out->xs.back(), out->ys.back()};
        if (GeomDistance2P(first, last) > VertexTolerance) {
            out->Append(first.x, first.y, ArcRingVertex);
        }
    }
    return 1;
}

// Cuts both rings at their crossings, drops the spans the operation does not want, and chains the
// rest end to end into closed rings. The count is set to 0 before the other checks, so a refusal
// reports no points. The output arrays may be null only when nSize is not positive.
int GeomBoolPolylines(short nFlag, short nPnum1, const short* nPType1, const double* dPolyX1,
                      const double* dPolyY1, short nPnum2, const short* nPType2,
                      const double* dPolyX2, const double* dPolyY2, short* nNPnum, short nSize,
                      short* nPoly, short* nPType, double* dNPolyX, double* dNPolyY) {
    if (nNPnum == nullptr) {
        return 0;
    }
    *nNPnum = 0;
    if (nSize > 0 &&
        (nPoly == nullptr || nPType == nullptr || dNPolyX == nullptr || dNPolyY == nullptr)) {
        return 0;
    }
    ArcRing split1;
    ArcRing split2;
    // Each ring is cut against the uncut form of the other, so neither result depends on which is
    // done first.
    if (!reference::GeomSplitArcPolygon(nPnum1, nPType1, dPolyX1, dPolyY1, nPnum2, nPType2, dPolyX2,
                                        dPolyY2, &split1) ||
        !reference::GeomSplitArcPolygon(nPnum2, nPType2, dPolyX2, dPolyY2, nPnum1, nPType1, dPolyX1,
                                        dPolyY1, &split2)) {
        return 0;
    }
    ArcRing ring1;
    ArcRing ring2;
    reference::GeomSplitArcsAtVertices(split1.Count(), split1.types.data(), split1.xs.data(),
                                       split1.ys.data(), split2.Count(), split2.xs.data(),
                                       split2.ys.data(), &ring1);
    reference::GeomSplitArcsAtVertices(split2.Count(), split2.types.data(), split2.xs.data(),
                                       split2.ys.data(), split1.Count(), split1.xs.data(),
                                       split1.ys.data(), &ring2);

    // The first ring must go in first: an edge common to both then stays in list 0, marked shared,
    // and list 1 does not get a copy.
    std::vector<ArcPolygonPiece> lists[2];
    for (const ArcPolygonPiece& span : RingSpans(ring1)) {
        AddSpan(lists, 0, span);
    }
    for (const ArcPolygonPiece& span : RingSpans(ring2)) {
        AddSpan(lists, 1, span);
    }

    // Spans of list 0 are located against the second ring and those of list 1 against the first. A
    // dropped span is marked used, which hides it from the chaining below without moving any
    // entry.
    const ArcRing* others[2] = {&ring2, &ring1};
    for (int list = 0; list < 2; ++list) {
        const ArcRing& other = *others[list];
        for (ArcPolygonPiece& span : lists[list]) {
            const int where = reference::GeomPointInArcPolygon(span.middle.x, span.middle.y,
                                                               other.Count(), other.types.data(),
                                                               other.xs.data(), other.ys.data());
            if (RemovedBy(nFlag, list, where)) {
                span.status = ArcPieceUsed;
            }
        }
    }

    // Rings normally start from the first list. When neither list has a live span, a difference of
    // two identical rings stays that way, so it writes nothing and returns 0.
    int current = 0;
    if (FirstLive(lists[0]) < 0) {
        if (FirstLive(lists[1]) >= 0) {
            current = 1;
        } else if (nFlag == GeomBoolUnion || nFlag == GeomBoolIntersection) {
            // Two identical rings share every span: give that ring once.
            for (ArcPolygonPiece& span : lists[0]) {
                if (span.status == ArcPieceShared) {
                    span.status = ArcPieceLive;
                }
            }
            for (ArcPolygonPiece& span : lists[1]) {
                if (span.status == ArcPieceShared) {
                    span.status = ArcPieceUsed;
                }
            }
        }
    }

    int total = 0;
    short ringNumber = 0;
    ArcRing ring;
    for (;;) {
        int index = FirstLive(lists[current]);
        bool startedInOtherList = false;
        if (index < 0) {
            // The rings left may be made only of the other list's spans: the second of two
            // disjoint rings, or the hole of a difference.
            current = 1 - current;
            index = FirstLive(lists[current]);
            if (index < 0) {
                break;
            }
            startedInOtherList = true;
        }
        // The lists no longer grow at this point, so pointers to their entries stay valid through
        // the chaining.
        ArcPolygonPiece* span = &lists[current][static_cast<std::size_t>(index)];
        if (startedInOtherList && current == 1 && nFlag == GeomBoolDifference) {
            // The second ring bounds a difference from outside: a hole runs against it.
            Reverse(*span);
        }
        ring = ArcRing{};
        const GeomPoint first = span->start;
        int nextList = 0;
        GeomPoint chainEnd{};
        for (;;) {
            // Marked before the search below, so a span cannot be picked as its own successor.
            // Each step uses up one span, which is what brings both loops to an end.
            span->status = ArcPieceUsed;
            ring.Append(span->start.x, span->start.y, ArcRingVertex);
            if (span->kind == ArcPieceArc) {
                ring.Append(span->middle.x, span->middle.y, ArcRingThroughPoint);
            }
            chainEnd = span->end;
            if (Near(chainEnd, first, VertexTolerance)) {
                break;
            }
            ArcPolygonPiece* best = nullptr;
            int bestList = 0;
            // Among the spans touching the chain's end, the one with the lowest status value wins,
            // and on a tie the first found. Both ends are tried because the two rings may run
            // opposite ways.
            for (int list = 0; list < 2; ++list) {
                for (ArcPolygonPiece& candidate : lists[list]) {
                    if (candidate.status == ArcPieceUsed ||
                        (best != nullptr && candidate.status >= best->status)) {
                        continue;
                    }
                    if (Near(candidate.start, chainEnd, VertexTolerance)) {
                        best = &candidate;
                        bestList = list;
                    } else if (Near(candidate.end, chainEnd, VertexTolerance)) {
                        // The candidate is turned so that the chain can leave from its start. It
                        // stays turned even if a later candidate with a lower status is chosen
                        // instead.
                        Reverse(candidate);
                        best = &candidate;
                        bestList = list;
                    }
                }
            }
            if (best == nullptr) {
                break;
            }
            span = best;
            nextList = bestList;
        }
        // Only starts were added during the chaining, so the last end is added here. In a closed
        // chain it lies within VertexTolerance of the first point but need not equal it exactly.
        ring.Append(chainEnd.x, chainEnd.y, ArcRingVertex);

        // The total must stay strictly below nSize: with nSize 10 and 4 points written, a ring of
        // 5 goes in and a ring of 6 does not. A ring that does not fit is left out whole and takes
        // no ring number, while a shorter one after it may still be written.
        if (total + ring.Count() < nSize) {
            for (int k = 0; k < ring.Count(); ++k) {
                nPoly[total + k] = ringNumber;
                nPType[total + k] = ring.types[static_cast<std::size_t>(k)];
                dNPolyX[total + k] = ring.xs[static_cast<std::size_t>(k)];
                dNPolyY[total + k] = ring.ys[static_cast<std::size_t>(k)];
            }
            total += ring.Count();
            ++ringNumber;
        }
        // The search for the next ring begins in the list that supplied the last span of this one,
        // or in list 0 if the ring was a single span.
        current = nextList;
    }
    *nNPnum = static_cast<short>(total);
    // Zero is also the answer when the operation leaves nothing, so it does not by itself mean the
    // input was refused.
    return total > 0 ? 1 : 0;
}

} // namespace reference
