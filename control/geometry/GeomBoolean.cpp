// Boolean operations of two rings of segments and circular arcs: split both rings where they
// cross and where a corner of one lies on an edge of the other, cut them into spans, keep a span
// where the result lies on one side of it and not on the other (an edge both rings have counts
// once, its sides known from both), turn each kept span so that the result lies on its left,
// and chain the spans into rings, taking at each point the span that turns the right way and
// cutting a ring where it comes back to a point it passed. A chain that does not close, or a
// span whose sides cannot be told, makes the whole result empty rather than wrong. Every search of
// one ring against the other (crossings, vertices met, point location, shared spans, chaining)
// looks only at the items a grid finds near the query; each item is filed under a box padded by
// every tolerance its test uses, so the grid never leaves out an item the test could accept and the
// results are those of testing every item.
#include "geometry/GeomBoolean.h"

#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "geometry/GeomBooleanDetail.h"
#include "geometry/GeomIntersect.h"

namespace {

using namespace geom_boolean_detail;

// Places asked of each crossing routine; only the real points are used.
constexpr int CrossingPlaces = 10;

bool HasCircleEverywhere(const std::vector<RingEdge>& edges) {
    for (const RingEdge& edge : edges) {
        if (edge.isArc && !edge.hasCircle) {
            return false;
        }
    }
    return true;
}

bool RingUsable(int n, const short* types, const double* xs, const double* ys) {
    return n >= 2 && types != nullptr && xs != nullptr && ys != nullptr;
}

// The real crossings of one edge of A with one edge of B, in the crossing routine's order.
int EdgeCrossings(const RingEdge& a, const GeomArcData& aArc, const double* xsA, const double* ysA,
                  const RingEdge& b, const double* xsB, const double* ysB, GeomPoint* real) {
    GeomPoint virtualPoints[CrossingPlaces];
    int realCount = 0;
    int virtualCount = 0;
    const GeomSegmentData segA{xsA[a.i0], ysA[a.i0], xsA[a.i2], ysA[a.i2]};
    const GeomSegmentData segB{xsB[b.i0], ysB[b.i0], xsB[b.i2], ysB[b.i2]};
    const GeomHits hits{&realCount,    CrossingPlaces, real,
                        &virtualCount, CrossingPlaces, virtualPoints};
    if (!a.isArc && !b.isArc) {
        GeomIntersectLineLine(segA, segB, hits);
    } else if (!a.isArc) {
        GeomIntersectLineArc(segA, b.arc, hits);
    } else if (!b.isArc) {
        GeomIntersectLineArc(segB, aArc, hits);
    } else {
        GeomIntersectArcArc(b.arc, aArc, hits);
    }
    return realCount;
}

// Exchange sort: a later entry strictly before the one at the current position is swapped in.
template <typename Before>
void ExchangeSort(std::vector<GeomPoint>& points, std::vector<double>& keys, Before before) {
    for (std::size_t pos = 0; pos < keys.size(); ++pos) {
        for (std::size_t later = pos + 1; later < keys.size(); ++later) {
            if (before(keys[later], keys[pos])) {
                std::swap(keys[later], keys[pos]);
                std::swap(points[later], points[pos]);
            }
        }
    }
}

template <typename Before>
void SortAsExchange(std::vector<GeomPoint>& points, std::vector<double>& keys, Before before);

// Writes the points of one arc edge of A cut at its crossings: each sub-arc is given by a fresh
// through-point halfway by angle between its ends.
void EmitArcEdge(const RingEdge& edge, double sa, double ea, bool reversed,
                 std::vector<GeomPoint> crossings, ArcRing* out) {
    const GeomPoint centre{edge.arc.cx, edge.arc.cy};
    const double radius = edge.arc.radius;
    std::vector<double> angles;
    for (const GeomPoint& crossing : crossings) {
        double angle = GeomVectorAngle(GeomPoint{crossing.x - centre.x, crossing.y - centre.y});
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
    if (reversed) {
        SortAsExchange(crossings, angles, [](double l, double r) { return l > r; });
    } else {
        SortAsExchange(crossings, angles, [](double l, double r) { return l < r; });
    }
    double previous = reversed ? ea : sa;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const GeomPoint through = PointOnCircle(centre, radius, (previous + angles[k]) / 2.0);
        out->Append(through.x, through.y, ArcRingThroughPoint);
        out->Append(crossings[k].x, crossings[k].y, ArcRingVertex);
        previous = angles[k];
    }
    const GeomPoint through =
        PointOnCircle(centre, radius, (previous + (reversed ? sa : ea)) / 2.0);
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
        if (ring.types[i + 1] == ArcRingThroughPoint && i < n - 2) {
            span.kind = ArcPieceArc;
            span.middle = GeomPoint{ring.xs[i + 1], ring.ys[i + 1]};
            span.end = GeomPoint{ring.xs[i + 2], ring.ys[i + 2]};
            i += 2;
        } else {
            span.kind = ArcPieceStraight;
            span.end = GeomPoint{ring.xs[i + 1], ring.ys[i + 1]};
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
    if (a.kind == ArcPieceArc) {
        return Near(a.middle, b.middle, SharedTolerance) && (forward || backward);
    }
    return forward || backward;
}

// A ring as the routines use it: closed, its last vertex repeating the first. A caller's open
// ring means its closing edge: straight back to the first vertex, or the arc that its last
// vertex, a through-point, is the middle of.
ArcRing ClosedRing(int n, const short* types, const double* xs, const double* ys) {
    ArcRing ring;
    for (int i = 0; i < n; ++i) {
        ring.Append(xs[i], ys[i], types[i]);
    }
    if (n >= 2 &&
        (types[n - 1] != ArcRingVertex ||
         ManhattanDistance(RingPoint(xs, ys, 0), RingPoint(xs, ys, n - 1)) > VertexTolerance)) {
        ring.Append(xs[0], ys[0], ArcRingVertex);
    }
    return ring;
}

// A span of a split ring with what the assembly needs to know of it.
struct Span {
    ArcPolygonPiece piece;
    int list;
    // For a span of list 0: the span of list 1 that is the same edge, and whether it runs the
    // same way. A span of list 1 that is the same edge as one of list 0 is left to that one.
    int sharedWith = -1;
    bool sharedSameWay = false;
    bool duplicate = false;
};

// The circle of an arc span and whether it turns left (counter-clockwise) from start to end.
struct SpanCircle {
    GeomPoint centre{};
    double radius = 0.0;
    bool left = false;
};

SpanCircle CircleOf(const ArcPolygonPiece& piece) {
    SpanCircle circle;
    GeomCircle3P(piece.start, piece.middle, piece.end, &circle.centre.x, &circle.centre.y,
                 &circle.radius);
    circle.left =
        GeomCross(GeomPoint{piece.middle.x - piece.start.x, piece.middle.y - piece.start.y},
                  GeomPoint{piece.end.x - piece.middle.x, piece.end.y - piece.middle.y}) > 0.0;
    return circle;
}

GeomPoint Unit(GeomPoint v) {
    const double length = std::hypot(v.x, v.y);
    return length > 0.0 ? GeomPoint{v.x / length, v.y / length} : GeomPoint{0.0, 0.0};
}

// The direction in which the span leaves its start (atEnd false) or arrives at its end.
GeomPoint TangentOf(const ArcPolygonPiece& piece, bool atEnd) {
    if (piece.kind != ArcPieceArc) {
        return Unit(GeomPoint{piece.end.x - piece.start.x, piece.end.y - piece.start.y});
    }
    const SpanCircle circle = CircleOf(piece);
    const GeomPoint at = atEnd ? piece.end : piece.start;
    const GeomPoint radial{at.x - circle.centre.x, at.y - circle.centre.y};
    return Unit(circle.left ? GeomPoint{-radial.y, radial.x} : GeomPoint{radial.y, -radial.x});
}

// How sharply the span bends to the left as it runs: 1 / radius for an arc turning left, minus
// that for one turning right, 0 for a straight span.
double BendOf(const ArcPolygonPiece& piece) {
    if (piece.kind != ArcPieceArc) {
        return 0.0;
    }
    const SpanCircle circle = CircleOf(piece);
    return circle.radius > 0.0 ? (circle.left ? 1.0 : -1.0) / circle.radius : 0.0;
}

// The signed angle the arc turns through from its start to its end: positive when it turns left.
double SweepOf(const ArcPolygonPiece& piece, const SpanCircle& circle) {
    const double from =
        std::atan2(piece.start.y - circle.centre.y, piece.start.x - circle.centre.x);
    double sweep = std::atan2(piece.end.y - circle.centre.y, piece.end.x - circle.centre.x) - from;
    if (circle.left) {
        while (sweep <= 0.0) {
            sweep += GeomTwoPi;
        }
    } else {
        while (sweep >= 0.0) {
            sweep -= GeomTwoPi;
        }
    }
    return sweep;
}

// The point a fraction t along the span.
GeomPoint PointAlong(const ArcPolygonPiece& piece, double t) {
    if (piece.kind != ArcPieceArc) {
        return GeomPoint{piece.start.x + (piece.end.x - piece.start.x) * t,
                         piece.start.y + (piece.end.y - piece.start.y) * t};
    }
    const SpanCircle circle = CircleOf(piece);
    const double from =
        std::atan2(piece.start.y - circle.centre.y, piece.start.x - circle.centre.x);
    return PointOnCircle(circle.centre, circle.radius, from + SweepOf(piece, circle) * t);
}

// Twice the signed area the span adds to its ring, taken about `origin`: the chord's term, and
// for an arc the circular segment between chord and arc, counted positive when it bulges to the
// right. The chord term is taken relative to a point of the ring: on absolute coordinates far
// from the origin (survey coordinates) the products cancel to nothing and a ring loses its
// area and its turn.
double TwiceSpanArea(const ArcPolygonPiece& piece, GeomPoint origin) {
    const double sx = piece.start.x - origin.x;
    const double sy = piece.start.y - origin.y;
    const double ex = piece.end.x - origin.x;
    const double ey = piece.end.y - origin.y;
    double twice = sx * ey - ex * sy;
    if (piece.kind == ArcPieceArc) {
        const SpanCircle circle = CircleOf(piece);
        const double sweep = SweepOf(piece, circle);
        twice += circle.radius * circle.radius * (sweep - std::sin(sweep));
    }
    return twice;
}

double SignedAreaOf(const std::vector<ArcPolygonPiece>& pieces) {
    if (pieces.empty()) {
        return 0.0;
    }
    const GeomPoint origin = pieces.front().start;
    double twice = 0.0;
    for (const ArcPolygonPiece& piece : pieces) {
        twice += TwiceSpanArea(piece, origin);
    }
    return twice / 2.0;
}

// The ring with each corner that lies within VertexTolerance of a corner of `onto` moved onto
// that corner (the nearest), so that edges the two rings share within the tolerance end at the
// same points and are found to be the same edge.
void SnapCorners(ArcRing* ring, const ArcRing& onto) {
    std::vector<GeomPoint> corners;
    for (int k = 0; k < onto.Count(); ++k) {
        corners.push_back(RingPoint(onto.xs.data(), onto.ys.data(), k));
    }
    PointGrid grid;
    grid.Build(corners, VertexTolerance);
    std::vector<int> near;
    for (int k = 0; k < ring->Count(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (ring->types[i] != ArcRingVertex) {
            continue;
        }
        const GeomPoint p{ring->xs[i], ring->ys[i]};
        near.clear();
        grid.Near(p, &near);
        double best = VertexTolerance;
        for (const int id : near) {
            if (onto.types[static_cast<std::size_t>(id)] != ArcRingVertex) {
                continue;
            }
            const double d = GeomDistance2P(p, corners[static_cast<std::size_t>(id)]);
            if (d < best) {
                best = d;
                ring->xs[i] = corners[static_cast<std::size_t>(id)].x;
                ring->ys[i] = corners[static_cast<std::size_t>(id)].y;
            }
        }
    }
}

// The ring with every vertex of `other` that lies inside one of its edges (off its ends by
// more than VertexTolerance, within GeomSegmentTolerance of it) inserted there. Crossings are
// in the ring already; these are the corners where the rings run along each other, which no
// crossing reports: a corner of one ring in line with an edge of the other.
ArcRing WithVerticesOnEdges(const ArcRing& ring, const ArcRing& other) {
    const int n = ring.Count();
    const std::vector<RingEdge> edges =
        WalkEdges(n, ring.types.data(), ring.xs.data(), ring.ys.data());
    const double magnitude = std::max(Magnitude(n, ring.xs.data(), ring.ys.data()),
                                      Magnitude(other.Count(), other.xs.data(), other.ys.data()));
    std::vector<Box> boxes;
    for (const RingEdge& edge : edges) {
        const GeomPoint a = RingPoint(ring.xs.data(), ring.ys.data(), edge.i0);
        const GeomPoint b = RingPoint(ring.xs.data(), ring.ys.data(), edge.i2);
        boxes.push_back(edge.isArc
                            ? Grown(ArcReach(edge.arc, magnitude), GeomSegmentTolerance)
                            : Grown(SpanBox(a, b), GeomSegmentTolerance + Rounding(magnitude)));
    }
    BoxGrid grid;
    grid.Build(boxes);

    // Per edge: the points to insert with their place along the edge (fraction or angle).
    std::vector<std::vector<std::pair<double, GeomPoint>>> inserts(edges.size());
    std::vector<int> candidates;
    for (int v = 0; v < other.Count(); ++v) {
        if (other.types[static_cast<std::size_t>(v)] != ArcRingVertex) {
            continue;
        }
        const GeomPoint p = RingPoint(other.xs.data(), other.ys.data(), v);
        if (!IsFinitePoint(p)) {
            continue;
        }
        grid.Query(PointBox(p), &candidates);
        for (const int e : candidates) {
            const RingEdge& edge = edges[static_cast<std::size_t>(e)];
            const GeomPoint a = RingPoint(ring.xs.data(), ring.ys.data(), edge.i0);
            const GeomPoint b = RingPoint(ring.xs.data(), ring.ys.data(), edge.i2);
            if (GeomDistance2P(p, a) <= VertexTolerance ||
                GeomDistance2P(p, b) <= VertexTolerance) {
                continue;
            }
            if (!edge.isArc) {
                const GeomPoint d{b.x - a.x, b.y - a.y};
                const double len2 = GeomDot(d, d);
                if (!(len2 > 0.0)) {
                    continue;
                }
                const double t = GeomDot(GeomPoint{p.x - a.x, p.y - a.y}, d) / len2;
                const GeomPoint foot{a.x + d.x * t, a.y + d.y * t};
                if (t > 0.0 && t < 1.0 && GeomDistance2P(p, foot) < GeomSegmentTolerance) {
                    inserts[static_cast<std::size_t>(e)].push_back({t, p});
                }
                continue;
            }
            if (!edge.hasCircle) {
                continue;
            }
            const GeomPoint centre{edge.arc.cx, edge.arc.cy};
            if (std::fabs(GeomDistance2P(p, centre) - edge.arc.radius) >= GeomSegmentTolerance) {
                continue;
            }
            ArcPolygonPiece piece{};
            piece.kind = ArcPieceArc;
            piece.start = a;
            piece.middle = RingPoint(ring.xs.data(), ring.ys.data(), edge.i1);
            piece.end = b;
            const SpanCircle circle = CircleOf(piece);
            const double from = std::atan2(a.y - circle.centre.y, a.x - circle.centre.x);
            auto turnTo = [&](GeomPoint q) {
                double turn = std::atan2(q.y - circle.centre.y, q.x - circle.centre.x) - from;
                if (circle.left) {
                    while (turn <= 0.0) {
                        turn += GeomTwoPi;
                    }
                } else {
                    while (turn >= 0.0) {
                        turn -= GeomTwoPi;
                    }
                }
                return std::fabs(turn);
            };
            const double sweep = turnTo(b);
            const double at = turnTo(p);
            if (at < sweep) {
                inserts[static_cast<std::size_t>(e)].push_back({at / sweep, p});
            }
        }
    }

    ArcRing out;
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const RingEdge& edge = edges[e];
        std::vector<std::pair<double, GeomPoint>>& points = inserts[e];
        std::sort(points.begin(), points.end(),
                  [](const auto& l, const auto& r) { return l.first < r.first; });
        // Two corners of the other ring closer than VertexTolerance are one.
        std::vector<std::pair<double, GeomPoint>> kept;
        for (const auto& point : points) {
            if (kept.empty() ||
                GeomDistance2P(kept.back().second, point.second) > VertexTolerance) {
                kept.push_back(point);
            }
        }
        out.Append(ring.xs[static_cast<std::size_t>(edge.i0)],
                   ring.ys[static_cast<std::size_t>(edge.i0)],
                   ring.types[static_cast<std::size_t>(edge.i0)]);
        if (!edge.isArc) {
            for (const auto& point : kept) {
                out.Append(point.second.x, point.second.y, ArcRingVertex);
            }
            continue;
        }
        if (kept.empty()) {
            out.Append(ring.xs[static_cast<std::size_t>(edge.i1)],
                       ring.ys[static_cast<std::size_t>(edge.i1)], ArcRingThroughPoint);
            continue;
        }
        ArcPolygonPiece piece{};
        piece.kind = ArcPieceArc;
        piece.start = RingPoint(ring.xs.data(), ring.ys.data(), edge.i0);
        piece.middle = RingPoint(ring.xs.data(), ring.ys.data(), edge.i1);
        piece.end = RingPoint(ring.xs.data(), ring.ys.data(), edge.i2);
        double previous = 0.0;
        for (const auto& point : kept) {
            const GeomPoint through = PointAlong(piece, (previous + point.first) / 2.0);
            out.Append(through.x, through.y, ArcRingThroughPoint);
            out.Append(point.second.x, point.second.y, ArcRingVertex);
            previous = point.first;
        }
        const GeomPoint through = PointAlong(piece, (previous + 1.0) / 2.0);
        out.Append(through.x, through.y, ArcRingThroughPoint);
    }
    if (n > 0) {
        out.Append(ring.xs.back(), ring.ys.back(), ring.types.back());
    }
    return out;
}

// The spans of a split ring, made fit for assembly: a span shorter than VertexTolerance joins
// its neighbours (the chaining bridges such gaps) and is left out; an arc whose through-point
// lies within VertexTolerance of its chord is a straight span, since a bulge below the
// tolerance cannot be told from none and has no usable circle.
std::vector<ArcPolygonPiece> AssemblySpans(const ArcRing& ring) {
    std::vector<ArcPolygonPiece> out;
    for (ArcPolygonPiece piece : RingSpans(ring)) {
        const double chord = GeomDistance2P(piece.start, piece.end);
        if (piece.kind == ArcPieceArc) {
            const GeomPoint d{piece.end.x - piece.start.x, piece.end.y - piece.start.y};
            const double off =
                chord > 0.0 ? std::fabs(GeomCross(d, GeomPoint{piece.middle.x - piece.start.x,
                                                               piece.middle.y - piece.start.y})) /
                                  chord
                            : GeomDistance2P(piece.start, piece.middle);
            if (off < VertexTolerance) {
                piece.kind = ArcPieceStraight;
                piece.middle = GeomPoint{(piece.start.x + piece.end.x) / 2.0,
                                         (piece.start.y + piece.end.y) / 2.0};
            }
        }
        if (piece.kind != ArcPieceArc && chord < VertexTolerance) {
            continue;
        }
        out.push_back(piece);
    }
    return out;
}

// Whether the region of the other ring lies on the left and on the right of the span. A span
// whose points lie on the other ring's boundary runs along it: then points a little off its
// middle on either side tell. False when even those cannot tell.
bool OtherSides(ArcRingLocator& other, const ArcPolygonPiece& piece, bool* left, bool* right,
                bool* along) {
    *along = false;
    for (const double t : {0.5, 0.25, 0.75, 0.125, 0.875}) {
        const GeomPoint p = PointAlong(piece, t);
        const int where = other.Locate(p.x, p.y);
        if (where != ArcRingOnBoundary) {
            *left = *right = where == ArcRingInside;
            return true;
        }
    }
    // Farther off than the on-boundary tolerances reach; farther still where a corner or another
    // edge of the other ring lies that near.
    for (const double distance : {3.0, 6.0, 12.0}) {
        for (const double t : {0.5, 0.25, 0.75}) {
            const GeomPoint p = PointAlong(piece, t);
            GeomPoint direction = TangentOf(piece, false);
            if (piece.kind == ArcPieceArc) {
                const SpanCircle circle = CircleOf(piece);
                const GeomPoint radial =
                    Unit(GeomPoint{p.x - circle.centre.x, p.y - circle.centre.y});
                direction =
                    circle.left ? GeomPoint{-radial.y, radial.x} : GeomPoint{radial.y, -radial.x};
            }
            const double off = distance * VertexTolerance;
            const GeomPoint normal{-direction.y * off, direction.x * off};
            const int onLeft = other.Locate(p.x + normal.x, p.y + normal.y);
            const int onRight = other.Locate(p.x - normal.x, p.y - normal.y);
            if (onLeft != ArcRingOnBoundary && onRight != ArcRingOnBoundary) {
                *left = onLeft == ArcRingInside;
                *right = onRight == ArcRingInside;
                *along = *left != *right;
                if (!*along) {
                    // Not along the boundary, only nearer to it than the tolerances on every
                    // point tried: in a part of the other ring thinner than them, which the
                    // probes may have stepped over. The span's middle itself tells.
                    const GeomPoint middle = PointAlong(piece, 0.5);
                    *left = *right =
                        other.LocateWithoutTolerance(middle.x, middle.y) == ArcRingInside;
                }
                return true;
            }
        }
    }
    return false;
}

// Whether a point with the given places in the two rings belongs to the result.
bool InResult(short flag, bool inFirst, bool inSecond) {
    switch (flag) {
    case GeomBoolDifference:
        return inFirst && !inSecond;
    case GeomBoolUnion:
        return inFirst || inSecond;
    default:
        return inFirst && inSecond;
    }
}

void Reverse(ArcPolygonPiece& piece) {
    std::swap(piece.start, piece.end);
}

// A closed chain of spans cut into loops that pass no point twice. Where the chain comes back
// to a point it passed (a hole touching its outer ring, two parts of the result meeting at a
// corner), the stretch since then is a loop of its own.
std::vector<std::vector<ArcPolygonPiece>> SimpleLoops(const std::vector<ArcPolygonPiece>& chain) {
    std::vector<std::vector<ArcPolygonPiece>> loops;
    std::vector<GeomPoint> starts;
    for (const ArcPolygonPiece& piece : chain) {
        starts.push_back(piece.start);
    }
    PointGrid grid;
    grid.Build(starts, VertexTolerance);
    // The spans not yet given to a loop, and where each stands among them (-1 once given).
    std::vector<int> stack;
    std::vector<int> place(chain.size(), -1);
    std::vector<int> near;
    for (std::size_t k = 0; k < chain.size(); ++k) {
        near.clear();
        grid.Near(chain[k].start, &near);
        int from = -1;
        for (const int id : near) {
            if (static_cast<std::size_t>(id) < k && place[static_cast<std::size_t>(id)] > from &&
                Near(chain[static_cast<std::size_t>(id)].start, chain[k].start, VertexTolerance)) {
                from = place[static_cast<std::size_t>(id)];
            }
        }
        if (from >= 0) {
            std::vector<ArcPolygonPiece> loop;
            for (std::size_t s = static_cast<std::size_t>(from); s < stack.size(); ++s) {
                loop.push_back(chain[static_cast<std::size_t>(stack[s])]);
                place[static_cast<std::size_t>(stack[s])] = -1;
            }
            stack.resize(static_cast<std::size_t>(from));
            loops.push_back(std::move(loop));
        }
        place[k] = static_cast<int>(stack.size());
        stack.push_back(static_cast<int>(k));
    }
    std::vector<ArcPolygonPiece> rest;
    for (const int k : stack) {
        rest.push_back(chain[static_cast<std::size_t>(k)]);
    }
    if (!rest.empty()) {
        loops.insert(loops.begin(), std::move(rest));
    }
    return loops;
}

// Among the spans leaving the point where `current` ends, the one that keeps the region on the
// left: the first met turning clockwise from the way back along `current`. Where loops of the
// result meet at one point, this closes each loop on its own instead of running from one into
// the other. Spans leaving in the same direction are told apart by how they bend.
int NextByTurning(const ArcPolygonPiece& current, const std::vector<Span>& spans,
                  const std::vector<int>& candidates) {
    constexpr double AngleTie = 1e-9;
    const GeomPoint in = TangentOf(current, true);
    const double back = std::atan2(-in.y, -in.x);
    const double backBend = -BendOf(current);
    int best = -1;
    double bestTurn = 0.0;
    double bestBend = 0.0;
    for (const int c : candidates) {
        const ArcPolygonPiece& piece = spans[static_cast<std::size_t>(c)].piece;
        const GeomPoint out = TangentOf(piece, false);
        const double bend = BendOf(piece);
        double turn = std::fmod(back - std::atan2(out.y, out.x), GeomTwoPi);
        if (turn < 0.0) {
            turn += GeomTwoPi;
        }
        if (turn < AngleTie || turn > GeomTwoPi - AngleTie) {
            // Leaving the way `current` came: just clockwise of it when it bends away to the
            // right of the way back, else last of all.
            turn = bend < backBend ? 0.0 : GeomTwoPi;
        }
        if (best < 0 || turn < bestTurn - AngleTie ||
            (turn <= bestTurn + AngleTie && bend > bestBend)) {
            best = c;
            bestTurn = turn;
            bestBend = bend;
        }
    }
    return best;
}

// Where a crossing the crossing routines call real can lie for one edge of a ring being split.
// A segment: within the end tolerance of the span test (GeomPointTolerance) or the on-segment
// tolerance of the segment-circle routine (GeomSegmentTolerance), with the foot reach; and off
// the segment by what the slope formulas of the segment-segment routine lose: a crossing is
// computed on one line from slopes, so it may stray from the other line by a few units in the
// last place of (slope x magnitude). Each segment is padded for its own slope; two padded
// boxes then meet whenever a real crossing exists. An arc: GeomIsOnArc is asked of every real
// crossing of an arc.
Box CrossingReach(const RingEdge& edge, const GeomArcData& arc, const double* xs, const double* ys,
                  double magnitude) {
    if (edge.isArc) {
        return ArcReach(arc, magnitude);
    }
    const GeomPoint a = RingPoint(xs, ys, edge.i0);
    const GeomPoint b = RingPoint(xs, ys, edge.i2);
    const double dx = b.x - a.x;
    const double slope = std::fabs(dx) < GeomEpsilon ? 0.0 : std::fabs((b.y - a.y) / dx);
    const double stray = 2e-12 * (magnitude + 1.0) * (slope + 1.0);
    return Grown(
        SegmentReach(a, b, GeomSegmentTolerance + GeomPointTolerance + GeomEpsilon, magnitude),
        stray);
}

// The exchange sort's order, faster: with keys all distinct any sort gives the one ascending (or
// descending) order; with ties or keys that are not numbers the exchange sort itself decides.
template <typename Before>
void SortAsExchange(std::vector<GeomPoint>& points, std::vector<double>& keys, Before before) {
    constexpr std::size_t SmallCount = 16;
    if (keys.size() <= SmallCount) {
        ExchangeSort(points, keys, before);
        return;
    }
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    for (const double key : keys) {
        if (std::isnan(key)) {
            ExchangeSort(points, keys, before);
            return;
        }
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t l, std::size_t r) { return before(keys[l], keys[r]); });
    for (std::size_t k = 1; k < order.size(); ++k) {
        if (!before(keys[order[k - 1]], keys[order[k]])) {
            ExchangeSort(points, keys, before);
            return;
        }
    }
    std::vector<GeomPoint> sortedPoints;
    std::vector<double> sortedKeys;
    for (const std::size_t k : order) {
        sortedPoints.push_back(points[k]);
        sortedKeys.push_back(keys[k]);
    }
    points = std::move(sortedPoints);
    keys = std::move(sortedKeys);
}

// The crossings of one edge collected so far, asked whether one lies within VertexTolerance
// (|dx| + |dy|) of a new crossing. Past a handful they are filed by cells twice that wide, so
// that an edge crossed thousands of times is not compared pair by pair.
class CrossingSet {
public:
    bool HasNear(GeomPoint p) const {
        if (m_cells.empty()) {
            for (const GeomPoint& q : m_points) {
                if (ManhattanDistance(p, q) < VertexTolerance) {
                    return true;
                }
            }
            return false;
        }
        if (!IsFinitePoint(p)) {
            return false;
        }
        const long long cx = Cell(p.x);
        const long long cy = Cell(p.y);
        for (long long x = cx - 1; x <= cx + 1; ++x) {
            for (long long y = cy - 1; y <= cy + 1; ++y) {
                const auto found = m_cells.find(Key(x, y));
                if (found == m_cells.end()) {
                    continue;
                }
                for (const int k : found->second) {
                    if (ManhattanDistance(p, m_points[static_cast<std::size_t>(k)]) <
                        VertexTolerance) {
                        return true;
                    }
                }
            }
        }
        return false;
    }

    void Add(GeomPoint p) {
        m_points.push_back(p);
        if (!m_cells.empty()) {
            File(static_cast<int>(m_points.size()) - 1);
        } else if (m_points.size() > FewPoints) {
            for (std::size_t k = 0; k < m_points.size(); ++k) {
                File(static_cast<int>(k));
            }
        }
    }

    std::vector<GeomPoint> Take() { return std::move(m_points); }

private:
    static constexpr std::size_t FewPoints = 32;

    static long long Cell(double v) {
        constexpr double Limit = 1.0e15;
        return static_cast<long long>(
            std::clamp(std::floor(v / (2.0 * VertexTolerance)), -Limit, Limit));
    }
    static unsigned long long Key(long long x, long long y) {
        return static_cast<unsigned long long>(x) * 0x9E3779B97F4A7C15ull ^
               static_cast<unsigned long long>(y);
    }
    // Points that are not finite are near nothing and are not filed.
    void File(int k) {
        const GeomPoint p = m_points[static_cast<std::size_t>(k)];
        if (IsFinitePoint(p)) {
            m_cells[Key(Cell(p.x), Cell(p.y))].push_back(k);
        }
    }

    std::vector<GeomPoint> m_points;
    std::unordered_map<unsigned long long, std::vector<int>> m_cells;
};

} // namespace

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
    for (int k = 1; k <= n - 2; ++k) {
        const double length = GeomDistance2P(xs[k], ys[k], xs[k + 1], ys[k + 1]);
        if (length < GeomPointTolerance) {
            continue;
        }
        const GeomPoint direction{(xs[k + 1] - xs[k]) / length, (ys[k + 1] - ys[k]) / length};
        turn += GeomAngle2Vectors(previous, direction);
        previous = direction;
    }
    return turn > 0.0 ? 0 : 1;
}

int GeomPointInArcPolygon(double x, double y, int n, const short* types, const double* xs,
                          const double* ys) {
    if (n <= 0 || types == nullptr || xs == nullptr || ys == nullptr) {
        return ArcRingOutside;
    }
    return ArcRingLocator(n, types, xs, ys).Locate(x, y);
}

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
    std::vector<GeomPoint> verticesB;
    for (int j = 0; j < nB; ++j) {
        verticesB.push_back(RingPoint(xsB, ysB, j));
    }
    PointGrid gridB;
    gridB.Build(verticesB, SharedTolerance);
    std::vector<int> near;
    for (int i = 0; i < nA; ++i) {
        const GeomPoint here = RingPoint(xsA, ysA, i);
        bool onVertexOfB = false;
        if (i > 0 && i < nA - 1 && typesA[i] != ArcRingVertex) {
            near.clear();
            gridB.Near(here, &near);
            for (std::size_t k = 0; k < near.size() && !onVertexOfB; ++k) {
                onVertexOfB = GeomDistance2P(here, verticesB[static_cast<std::size_t>(near[k])]) <
                              SharedTolerance;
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
        out->Append(before.x, before.y, ArcRingThroughPoint);
        out->Append(here.x, here.y, ArcRingVertex);
        out->Append(after.x, after.y, ArcRingThroughPoint);
    }
    return 1;
}

int GeomSplitArcPolygon(int nA, const short* typesA, const double* xsA, const double* ysA, int nB,
                        const short* typesB, const double* xsB, const double* ysB, ArcRing* out) {
    if (out == nullptr) {
        return 0;
    }
    *out = ArcRing{};
    if (!RingUsable(nA, typesA, xsA, ysA) || !RingUsable(nB, typesB, xsB, ysB)) {
        return 0;
    }
    // An open ring would lose its closing edge, and with it its last corner.
    const ArcRing closedA = ClosedRing(nA, typesA, xsA, ysA);
    const ArcRing closedB = ClosedRing(nB, typesB, xsB, ysB);
    nA = closedA.Count();
    typesA = closedA.types.data();
    xsA = closedA.xs.data();
    ysA = closedA.ys.data();
    nB = closedB.Count();
    typesB = closedB.types.data();
    xsB = closedB.xs.data();
    ysB = closedB.ys.data();
    const std::vector<RingEdge> edgesA = WalkEdges(nA, typesA, xsA, ysA);
    const std::vector<RingEdge> edgesB = WalkEdges(nB, typesB, xsB, ysB);
    if (!HasCircleEverywhere(edgesA) || !HasCircleEverywhere(edgesB)) {
        return 0;
    }

    // Crossings are sought only among the edges of B whose crossing box meets that of A's edge,
    // and vertices of A met by a crossing only among those a grid finds near it.
    const double magnitude = std::max(Magnitude(nA, xsA, ysA), Magnitude(nB, xsB, ysB));
    std::vector<Box> boxesB;
    for (const RingEdge& other : edgesB) {
        boxesB.push_back(CrossingReach(other, other.arc, xsB, ysB, magnitude));
    }
    BoxGrid gridB;
    gridB.Build(boxesB);
    std::vector<GeomPoint> verticesA;
    for (int v = 0; v < nA; ++v) {
        verticesA.push_back(RingPoint(xsA, ysA, v));
    }
    PointGrid gridA;
    gridA.Build(verticesA, VertexTolerance);
    std::vector<int> candidates;
    std::vector<int> near;

    for (const RingEdge& edge : edgesA) {
        const GeomPoint v0 = RingPoint(xsA, ysA, edge.i0);
        GeomArcData arc = edge.arc;
        bool reversed = false;
        if (edge.isArc) {
            if (arc.end < arc.start) {
                arc.end += GeomTwoPi;
            }
            const GeomPoint centre{arc.cx, arc.cy};
            const GeomPoint atEnd = PointOnCircle(centre, arc.radius, arc.end);
            const GeomPoint atStart = PointOnCircle(centre, arc.radius, arc.start);
            reversed = GeomDistance2P(v0, atEnd) < GeomDistance2P(v0, atStart);
        }

        CrossingSet collected;
        gridB.Query(CrossingReach(edge, arc, xsA, ysA, magnitude), &candidates);
        for (const int b : candidates) {
            const RingEdge& other = edgesB[static_cast<std::size_t>(b)];
            GeomPoint real[CrossingPlaces];
            const int count = EdgeCrossings(edge, arc, xsA, ysA, other, xsB, ysB, real);
            for (int k = 0; k < count; ++k) {
                bool dropped = false;
                near.clear();
                gridA.Near(real[k], &near);
                for (std::size_t j = 0; j < near.size() && !dropped; ++j) {
                    const int v = near[j];
                    if (edge.isArc && v == edge.i1) {
                        continue;
                    }
                    dropped = ManhattanDistance(real[k], RingPoint(xsA, ysA, v)) < VertexTolerance;
                }
                if (!dropped && !collected.HasNear(real[k])) {
                    collected.Add(real[k]);
                }
            }
        }

        std::vector<GeomPoint> crossings = collected.Take();
        out->Append(v0.x, v0.y, typesA[edge.i0]);
        if (!edge.isArc) {
            std::vector<double> distances;
            for (const GeomPoint& crossing : crossings) {
                distances.push_back(GeomDistance2P(v0, crossing));
            }
            SortAsExchange(crossings, distances, [](double l, double r) { return l < r; });
            for (const GeomPoint& crossing : crossings) {
                out->Append(crossing.x, crossing.y, ArcRingVertex);
            }
        } else if (crossings.empty()) {
            out->Append(xsA[edge.i1], ysA[edge.i1], ArcRingThroughPoint);
        } else {
            EmitArcEdge(edge, arc.start, arc.end, reversed, crossings, out);
        }
    }

    if (out->Count() > 0) {
        const GeomPoint first{out->xs.front(), out->ys.front()};
        const GeomPoint last{out->xs.back(), out->ys.back()};
        if (GeomDistance2P(first, last) > VertexTolerance) {
            out->Append(first.x, first.y, ArcRingVertex);
        }
    }
    return 1;
}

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
    if (!RingUsable(nPnum1, nPType1, dPolyX1, dPolyY1) ||
        !RingUsable(nPnum2, nPType2, dPolyX2, dPolyY2) ||
        !std::isfinite(Magnitude(nPnum1, dPolyX1, dPolyY1)) ||
        !std::isfinite(Magnitude(nPnum2, dPolyX2, dPolyY2))) {
        return 0;
    }
    const ArcRing input1 = ClosedRing(nPnum1, nPType1, dPolyX1, dPolyY1);
    const ArcRing input2 = ClosedRing(nPnum2, nPType2, dPolyX2, dPolyY2);
    ArcRing split1;
    ArcRing split2;
    if (!GeomSplitArcPolygon(input1.Count(), input1.types.data(), input1.xs.data(),
                             input1.ys.data(), input2.Count(), input2.types.data(),
                             input2.xs.data(), input2.ys.data(), &split1) ||
        !GeomSplitArcPolygon(input2.Count(), input2.types.data(), input2.xs.data(),
                             input2.ys.data(), input1.Count(), input1.types.data(),
                             input1.xs.data(), input1.ys.data(), &split2)) {
        return 0;
    }
    ArcRing atVertices1;
    ArcRing atVertices2;
    GeomSplitArcsAtVertices(split1.Count(), split1.types.data(), split1.xs.data(), split1.ys.data(),
                            split2.Count(), split2.xs.data(), split2.ys.data(), &atVertices1);
    GeomSplitArcsAtVertices(split2.Count(), split2.types.data(), split2.xs.data(), split2.ys.data(),
                            split1.Count(), split1.xs.data(), split1.ys.data(), &atVertices2);
    SnapCorners(&atVertices2, atVertices1);
    const ArcRing rings[2] = {WithVerticesOnEdges(atVertices1, atVertices2),
                              WithVerticesOnEdges(atVertices2, atVertices1)};

    // The spans of both rings: list 0 from the first, list 1 from the second.
    std::vector<Span> spans;
    std::size_t firstCount = 0;
    double areas[2] = {0.0, 0.0};
    for (int list = 0; list < 2; ++list) {
        std::vector<ArcPolygonPiece> pieces = AssemblySpans(rings[list]);
        areas[list] = SignedAreaOf(pieces);
        for (ArcPolygonPiece& piece : pieces) {
            piece.status = ArcPieceLive;
            spans.push_back(Span{piece, list});
        }
        if (list == 0) {
            firstCount = spans.size();
        }
    }
    // A ring without area bounds nothing: there is no region to combine.
    if (!(std::fabs(areas[0]) > 0.0) || !(std::fabs(areas[1]) > 0.0)) {
        return 0;
    }
    const bool leftHanded[2] = {areas[0] > 0.0, areas[1] > 0.0};

    // Edges both rings have: the span of list 1 is left to the one of list 0.
    {
        std::vector<GeomPoint> ends;
        for (std::size_t k = 0; k < firstCount; ++k) {
            ends.push_back(spans[k].piece.start);
            ends.push_back(spans[k].piece.end);
        }
        PointGrid grid;
        grid.Build(ends, SharedTolerance);
        std::vector<int> near;
        for (std::size_t k = firstCount; k < spans.size(); ++k) {
            near.clear();
            grid.Near(spans[k].piece.start, &near);
            std::sort(near.begin(), near.end());
            for (const int id : near) {
                Span& first = spans[static_cast<std::size_t>(id / 2)];
                if (first.sharedWith < 0 && SameSpan(first.piece, spans[k].piece)) {
                    first.sharedWith = static_cast<int>(k);
                    first.sharedSameWay =
                        Near(first.piece.start, spans[k].piece.start, SharedTolerance);
                    spans[k].duplicate = true;
                    break;
                }
            }
        }
    }

    // Keep a span where the result lies on one side of it and not on the other, turned so that
    // the result lies on its left. With a flag outside 1 to 3 every span stays as it runs.
    const bool known =
        nFlag == GeomBoolDifference || nFlag == GeomBoolUnion || nFlag == GeomBoolIntersection;
    {
        ArcRingLocator locators[2] = {ArcRingLocator(rings[0].Count(), rings[0].types.data(),
                                                     rings[0].xs.data(), rings[0].ys.data()),
                                      ArcRingLocator(rings[1].Count(), rings[1].types.data(),
                                                     rings[1].xs.data(), rings[1].ys.data())};
        for (Span& span : spans) {
            if (span.duplicate) {
                span.piece.status = ArcPieceUsed;
                continue;
            }
            if (!known) {
                continue;
            }
            const int own = span.list;
            const int other = 1 - own;
            bool inOther[2] = {false, false}; // left, right
            if (span.sharedWith >= 0) {
                inOther[0] = span.sharedSameWay == leftHanded[other];
                inOther[1] = !inOther[0];
            } else {
                bool along = false;
                if (!OtherSides(locators[other], span.piece, &inOther[0], &inOther[1], &along)) {
                    return 0;
                }
                if (along && own == 1) {
                    // Runs along the first ring's boundary: that ring's span there decides.
                    span.piece.status = ArcPieceUsed;
                    continue;
                }
            }
            const bool inOwn[2] = {leftHanded[own], !leftHanded[own]};
            bool result[2];
            for (int side = 0; side < 2; ++side) {
                result[side] = own == 0 ? InResult(nFlag, inOwn[side], inOther[side])
                                        : InResult(nFlag, inOther[side], inOwn[side]);
            }
            if (result[0] == result[1]) {
                span.piece.status = ArcPieceUsed;
            } else if (result[1]) {
                Reverse(span.piece);
            }
        }
    }

    // Chain the kept spans into rings, each taking at every point the span that turns the right
    // way; a chain that does not close means the result could not be made.
    std::vector<GeomPoint> starts;
    for (const Span& span : spans) {
        starts.push_back(span.piece.start);
    }
    PointGrid startGrid;
    startGrid.Build(starts, VertexTolerance);
    std::vector<int> near;
    std::vector<int> candidates;
    std::vector<ArcRing> results;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        if (spans[k].piece.status != ArcPieceLive) {
            continue;
        }
        const int first = static_cast<int>(k);
        int current = first;
        std::vector<ArcPolygonPiece> pieces;
        for (;;) {
            ArcPolygonPiece& piece = spans[static_cast<std::size_t>(current)].piece;
            piece.status = ArcPieceUsed;
            pieces.push_back(piece);
            near.clear();
            startGrid.Near(piece.end, &near);
            candidates.clear();
            for (const int id : near) {
                const ArcPolygonPiece& next = spans[static_cast<std::size_t>(id)].piece;
                if ((next.status == ArcPieceLive || id == first) &&
                    Near(next.start, piece.end, VertexTolerance)) {
                    candidates.push_back(id);
                }
            }
            std::sort(candidates.begin(), candidates.end());
            const int next = NextByTurning(piece, spans, candidates);
            if (next < 0) {
                return 0;
            }
            if (next == first) {
                break;
            }
            current = next;
        }
        for (std::vector<ArcPolygonPiece>& loop : SimpleLoops(pieces)) {
            // A loop that encloses nothing (a span out and the same span back) is no ring.
            const bool straightOnly =
                std::all_of(loop.begin(), loop.end(),
                            [](const ArcPolygonPiece& p) { return p.kind != ArcPieceArc; });
            if (loop.size() < (straightOnly ? 3u : 2u) ||
                std::fabs(SignedAreaOf(loop)) < VertexTolerance * VertexTolerance) {
                continue;
            }
            // The result runs the way the first ring runs: outer rings with it, holes against it.
            if (known && !leftHanded[0]) {
                std::reverse(loop.begin(), loop.end());
                for (ArcPolygonPiece& piece : loop) {
                    Reverse(piece);
                }
            }
            ArcRing ring;
            for (const ArcPolygonPiece& piece : loop) {
                ring.Append(piece.start.x, piece.start.y, ArcRingVertex);
                if (piece.kind == ArcPieceArc) {
                    ring.Append(piece.middle.x, piece.middle.y, ArcRingThroughPoint);
                }
            }
            ring.Append(loop.front().start.x, loop.front().start.y, ArcRingVertex);
            results.push_back(std::move(ring));
        }
    }

    int total = 0;
    short ringNumber = 0;
    for (const ArcRing& ring : results) {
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
    }
    *nNPnum = static_cast<short>(total);
    return total > 0 ? 1 : 0;
}
