// Boolean operations of two rings of segments and circular arcs: split both rings where they
// cross, cut them into spans, keep or drop each span by where its middle lies relative to the
// other ring, and chain the kept spans end to end into result rings. Every search of one ring
// against the other (crossings, vertices met, point location, shared spans, chaining) looks only
// at the items a grid finds near the query; each item is filed under a box padded by every
// tolerance its test uses, so the grid never leaves out an item the test could accept and the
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

#include "geometry/GeomIntersect.h"
#include "geometry/GeomSearchGrid.h"

namespace {

using geom_search::Box;
using geom_search::BoxGrid;
using geom_search::PointGrid;

// Vertices, crossings and chaining ends closer than this are the same point.
constexpr double VertexTolerance = 0.01;
// Shared spans and through-points lying on vertices.
constexpr double SharedTolerance = 0.001;
// Places asked of each crossing routine; only the real points are used.
constexpr int CrossingPlaces = 10;

GeomPoint RingPoint(const double* xs, const double* ys, int i) {
    return GeomPoint{xs[i], ys[i]};
}

double ManhattanDistance(GeomPoint a, GeomPoint b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

GeomPoint PointOnCircle(GeomPoint centre, double radius, double angle) {
    GeomPoint out{};
    GeomPolarPoint(centre, angle, radius, &out);
    return out;
}

// One edge of a ring walked from vertex i0: a segment to i1, or an arc through i1 to i2. An arc
// whose three points are collinear has no circle (hasCircle false).
struct RingEdge {
    bool isArc;
    int i0;
    int i1;
    int i2;
    bool hasCircle;
    GeomArcData arc;
};

// Walks the edges of a ring: from vertex i, a segment when vertex i + 1 has code 0 (i advances
// by 1), otherwise the arc through vertex i + 1 to vertex i + 2 (i advances by 2). Indices past
// the end wrap to the start, so an arc may close the ring from its last vertex.
std::vector<RingEdge> WalkEdges(int n, const short* types, const double* xs, const double* ys) {
    std::vector<RingEdge> edges;
    int i = 0;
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
    if (!a.isArc && !b.isArc) {
        GeomIntersectLineLine(segA, segB, &realCount, CrossingPlaces, real, &virtualCount,
                              CrossingPlaces, virtualPoints);
    } else if (!a.isArc) {
        GeomIntersectLineArc(segA, b.arc, &realCount, CrossingPlaces, real, &virtualCount,
                             CrossingPlaces, virtualPoints);
    } else if (!b.isArc) {
        GeomIntersectLineArc(segB, aArc, &realCount, CrossingPlaces, real, &virtualCount,
                             CrossingPlaces, virtualPoints);
    } else {
        GeomIntersectArcArc(b.arc, aArc, &realCount, CrossingPlaces, real, &virtualCount,
                            CrossingPlaces, virtualPoints);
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

// The spans of both rings in the order they are offered to the lists, with a grid over their
// ends: a span already listed is the same edge as a new one only when one of its ends lies
// within SharedTolerance of the new span's start.
class SpanLister {
public:
    SpanLister(std::vector<ArcPolygonPiece> (&lists)[2], const std::vector<ArcPolygonPiece>& first,
               const std::vector<ArcPolygonPiece>& second)
        : m_lists(lists), m_first(first), m_second(second) {
        std::vector<GeomPoint> ends;
        for (const std::vector<ArcPolygonPiece>* spans : {&first, &second}) {
            for (const ArcPolygonPiece& span : *spans) {
                ends.push_back(span.start);
                ends.push_back(span.end);
            }
        }
        m_grid.Build(ends, SharedTolerance);
        m_listed.assign(first.size() + second.size(), Where{-1, 0});
    }

    // Offers every span in order: list 0 from the first ring, then list 1 from the second.
    void ListAll() {
        for (std::size_t k = 0; k < m_first.size() + m_second.size(); ++k) {
            Offer(k);
        }
    }

private:
    struct Where {
        int list;
        std::size_t index;
    };

    // Adds span k unless the same edge is already listed; the first found, scanning list 0
    // and then list 1 in order (which is the order of offering), is marked shared.
    void Offer(std::size_t k) {
        const bool inFirst = k < m_first.size();
        const ArcPolygonPiece& span = inFirst ? m_first[k] : m_second[k - m_first.size()];
        m_near.clear();
        m_grid.Near(span.start, &m_near);
        for (int& id : m_near) {
            id /= 2;
        }
        std::sort(m_near.begin(), m_near.end());
        m_near.erase(std::unique(m_near.begin(), m_near.end()), m_near.end());
        for (const int id : m_near) {
            const Where where = m_listed[static_cast<std::size_t>(id)];
            if (static_cast<std::size_t>(id) >= k || where.list < 0) {
                continue;
            }
            ArcPolygonPiece& other = m_lists[where.list][where.index];
            if (SameSpan(other, span)) {
                other.status = ArcPieceShared;
                return;
            }
        }
        const int list = inFirst ? 0 : 1;
        m_listed[k] = Where{list, m_lists[list].size()};
        m_lists[list].push_back(span);
    }

    std::vector<ArcPolygonPiece> (&m_lists)[2];
    const std::vector<ArcPolygonPiece>& m_first;
    const std::vector<ArcPolygonPiece>& m_second;
    PointGrid m_grid;
    std::vector<Where> m_listed;
    std::vector<int> m_near;
};

// Whether a span whose middle has location `where` against the other ring is dropped.
bool RemovedBy(short flag, int list, int where) {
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

// The first live span at or after `from`. Once the rings are being built a span never becomes
// live again, so a caller may resume from the last answer.
int FirstLive(const std::vector<ArcPolygonPiece>& spans, std::size_t from = 0) {
    for (std::size_t k = from; k < spans.size(); ++k) {
        if (spans[k].status == ArcPieceLive) {
            return static_cast<int>(k);
        }
    }
    return -1;
}

void Reverse(ArcPolygonPiece& span) {
    std::swap(span.start, span.end);
}

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr Box Unbounded{-Infinity, -Infinity, Infinity, Infinity};

bool IsFinitePoint(GeomPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The largest coordinate magnitude of a ring; infinite when a coordinate is not finite.
double Magnitude(int n, const double* xs, const double* ys) {
    double magnitude = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            return Infinity;
        }
        magnitude = std::max({magnitude, std::fabs(xs[i]), std::fabs(ys[i])});
    }
    return magnitude;
}

// Far more than the few units in the last place the kernel's arithmetic can lose on numbers of
// this magnitude: padding by it keeps a box a box of everything a test computed near it accepts.
double Rounding(double magnitude) {
    return 1e-9 * (magnitude + 1.0);
}

Box PointBox(GeomPoint p) {
    return {p.x, p.y, p.x, p.y};
}

Box Grown(const Box& box, double pad) {
    if (!std::isfinite(pad)) {
        return Unbounded;
    }
    return {box.left - pad, box.bottom - pad, box.right + pad, box.top + pad};
}

// The box of two points; unbounded when one is not finite (min and max would drop a NaN).
Box SpanBox(GeomPoint a, GeomPoint b) {
    if (!IsFinitePoint(a) || !IsFinitePoint(b)) {
        return Unbounded;
    }
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// How far beyond an end of the segment a-b the perpendicular foot still counts as on it: the
// foot test accepts the parameter range [-GeomEpsilon, len2 + GeomFootFarSlack] of the dot
// product, which reaches (GeomEpsilon or GeomFootFarSlack) / length past the ends. Twice that,
// and no less than for the shortest segment the test measures (len2 above GeomEpsilon), so that
// the same segment moved by rounding (as a translated copy is) is covered too.
double FootReach(GeomPoint a, GeomPoint b) {
    const GeomPoint d{b.x - a.x, b.y - a.y};
    const double len2 = GeomDot(d, d);
    return 2.0 * (GeomEpsilon + GeomFootFarSlack) / std::sqrt(std::max(len2, GeomEpsilon / 2.0));
}

// Where a point a test accepts as on the segment a-b can lie: within onTolerance of an end, or
// of a perpendicular foot that may reach FootReach beyond an end.
Box SegmentReach(GeomPoint a, GeomPoint b, double onTolerance, double magnitude) {
    return Grown(SpanBox(a, b), onTolerance + FootReach(a, b) + Rounding(magnitude));
}

// Where a point GeomIsOnArc accepts can lie: within GeomEpsilon of the circle, at an angle no
// more than GeomAngleTolerance before the start or after the end. The box of that stretch of the
// circle: its two ends and the axis points it passes.
Box ArcReach(const GeomArcData& arc, double magnitude) {
    const GeomPoint centre{arc.cx, arc.cy};
    const double r = arc.radius;
    if (!IsFinitePoint(centre) || !std::isfinite(r) || !std::isfinite(arc.start) ||
        !std::isfinite(arc.end)) {
        return Unbounded;
    }
    // Near the centre the angle reads 0 whatever the direction: tiny circles are taken whole.
    const double pad = 4.0 * GeomEpsilon +
                       Rounding(magnitude + std::fabs(arc.cx) + std::fabs(arc.cy) + std::fabs(r));
    double span = arc.end - arc.start;
    if (span < 0.0) {
        span += GeomTwoPi;
    }
    if (span + 2.0 * GeomAngleTolerance >= GeomTwoPi || std::fabs(r) < 1e-6) {
        return Grown(Box{centre.x - std::fabs(r), centre.y - std::fabs(r), centre.x + std::fabs(r),
                         centre.y + std::fabs(r)},
                     pad);
    }
    const double from = arc.start - GeomAngleTolerance;
    const double to = arc.start + span + GeomAngleTolerance;
    Box box = PointBox(PointOnCircle(centre, r, from));
    box.Grow(PointOnCircle(centre, r, to));
    const double quarter = GeomPi / 2.0;
    for (double k = std::ceil(from / quarter); k * quarter <= to; k += 1.0) {
        box.Grow(PointOnCircle(centre, r, k * quarter));
    }
    return Grown(box, pad);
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

// Where a point can lie for which the arc correction of GeomPointInArcPolygon fires: inside the
// circle (the disc box) and on the side of the chord line V0-V2 that the bulge's sign names (the
// test computes both signs exactly as here). That is the circular segment the chord line cuts
// off, whose box holds the two cut points and the axis points of the circle on that side. The
// cut points are V0 and V2 moved along the chord by their distance off the circle divided by the
// sine of the chord's angle with the circle, L / 2r; so the box of V0, V1, V2 and those axis
// points is grown by that much (with r at most 500 L, 1000 times the misfit) besides rounding.
// A chord short against its radius cuts at too glancing an angle: such an arc keeps the disc.
Box BulgeReach(GeomPoint v0, GeomPoint v1, GeomPoint v2, const GeomArcData& arc, double magnitude) {
    const GeomPoint centre{arc.cx, arc.cy};
    const double r = arc.radius;
    if (!IsFinitePoint(centre) || !std::isfinite(r) || !IsFinitePoint(v0) || !IsFinitePoint(v1) ||
        !IsFinitePoint(v2)) {
        return Unbounded;
    }
    const double scale = magnitude + std::fabs(arc.cx) + std::fabs(arc.cy) + std::fabs(r);
    const Box disc =
        Grown(Box{centre.x - r, centre.y - r, centre.x + r, centre.y + r}, Rounding(scale));
    const double chord = GeomDistance2P(v0, v2);
    if (!(r <= 500.0 * chord)) {
        return disc;
    }
    const double misfit = std::max(std::fabs(GeomDistance2P(v0, centre) - r),
                                   std::fabs(GeomDistance2P(v2, centre) - r));
    const double bulge = (v1.y - v0.y) * (v2.x - v0.x) - (v1.x - v0.x) * (v2.y - v0.y);
    Box box = PointBox(v0);
    box.Grow(v1);
    box.Grow(v2);
    const GeomPoint axes[4] = {{centre.x + r, centre.y},
                               {centre.x, centre.y + r},
                               {centre.x - r, centre.y},
                               {centre.x, centre.y - r}};
    for (const GeomPoint& q : axes) {
        const double side = (q.y - v0.y) * (v2.x - v0.x) - (q.x - v0.x) * (v2.y - v0.y);
        if (side * bulge > 0.0) {
            box.Grow(q);
        }
    }
    box = Grown(box, 1e-6 * (scale + 1.0) + 2000.0 * misfit);
    return {std::max(box.left, disc.left), std::max(box.bottom, disc.bottom),
            std::min(box.right, disc.right), std::min(box.top, disc.top)};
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

// GeomPointInArcPolygon set up once for one ring and many points. Each step tests only the
// vertices and edges that a grid finds near the point, filed under boxes padded as the step's
// tolerance needs; the answer is that of testing them all.
class ArcRingLocator {
public:
    ArcRingLocator(int n, const short* types, const double* xs, const double* ys) {
        for (int i = 0; i < n; ++i) {
            m_ring.Append(xs[i], ys[i], types[i]);
        }
        if (ManhattanDistance(RingPoint(xs, ys, 0), RingPoint(xs, ys, n - 1)) > VertexTolerance) {
            m_ring.Append(xs[0], ys[0], ArcRingVertex);
        }
        m_m = m_ring.Count();
        const double* rx = m_ring.xs.data();
        const double* ry = m_ring.ys.data();
        const double magnitude = Magnitude(m_m, rx, ry);
        m_finite = std::isfinite(magnitude);

        std::vector<GeomPoint> vertices;
        for (int i = 0; i < m_m; ++i) {
            vertices.push_back(RingPoint(rx, ry, i));
        }
        m_vertices.Build(vertices, VertexTolerance);

        m_edges = WalkEdges(m_m, m_ring.types.data(), rx, ry);
        std::vector<Box> boundary;
        std::vector<Box> bulges;
        for (std::size_t e = 0; e < m_edges.size(); ++e) {
            const RingEdge& edge = m_edges[e];
            const GeomPoint v0 = RingPoint(rx, ry, edge.i0);
            const GeomPoint v1 = RingPoint(rx, ry, edge.i1);
            const GeomPoint v2 = RingPoint(rx, ry, edge.i2);
            // GeomIsOnSegment: within GeomSegmentTolerance of an end or of a foot.
            if (!edge.isArc) {
                boundary.push_back(SegmentReach(v0, v1, GeomSegmentTolerance, magnitude));
            } else if (edge.hasCircle) {
                boundary.push_back(ArcReach(edge.arc, magnitude));
                bulges.push_back(BulgeReach(v0, v1, v2, edge.arc, magnitude));
                m_bulgeEdges.push_back(static_cast<int>(e));
            } else {
                Box both = SegmentReach(v0, v1, GeomSegmentTolerance, magnitude);
                const Box second = SegmentReach(v1, v2, GeomSegmentTolerance, magnitude);
                both.Grow({second.left, second.bottom});
                both.Grow({second.right, second.top});
                boundary.push_back(geom_search::IsFiniteBox(second) ? both : Unbounded);
            }
        }
        m_boundary.Build(boundary);
        m_bulges.Build(bulges);

        // The vertex polygon (through-points as corners) for the winding test. Its edge i runs
        // from corner i to i + 1. The on-boundary test of the winding routine accepts a foot
        // closer than GeomEpsilon (|dx| + |dy|); a crossing counts only for an edge whose y range
        // holds the point's y within GeomEpsilon (a corner on the line within GeomEpsilon).
        std::vector<Box> sides;
        std::vector<Box> rows;
        for (int i = 0; i + 1 < m_m; ++i) {
            const GeomPoint a = RingPoint(rx, ry, i);
            const GeomPoint b = RingPoint(rx, ry, i + 1);
            sides.push_back(m_finite ? SegmentReach(a, b, GeomEpsilon, magnitude) : Unbounded);
            const Box span = SpanBox(a, b);
            rows.push_back(m_finite ? Grown(Box{0.0, span.bottom, 0.0, span.top},
                                            GeomEpsilon + Rounding(magnitude))
                                    : Unbounded);
        }
        m_sides.Build(sides);
        m_rows.Build(rows);
        if (m_m > 0) {
            m_left = *std::min_element(m_ring.xs.begin(), m_ring.xs.end());
            m_right = *std::max_element(m_ring.xs.begin(), m_ring.xs.end());
            m_bottom = *std::min_element(m_ring.ys.begin(), m_ring.ys.end());
            m_top = *std::max_element(m_ring.ys.begin(), m_ring.ys.end());
        }
        m_magnitude = magnitude;
        PrepareCorners();
    }

    // 0 inside, 1 on the boundary, 2 outside, as GeomPointInArcPolygon.
    int Locate(double x, double y) {
        const double* rx = m_ring.xs.data();
        const double* ry = m_ring.ys.data();
        const GeomPoint p{x, y};

        m_ids.clear();
        m_vertices.Near(p, &m_ids);
        for (const int i : m_ids) {
            if (ManhattanDistance(p, RingPoint(rx, ry, i)) < VertexTolerance) {
                return ArcRingOnBoundary;
            }
        }
        m_boundary.Query(PointBox(p), &m_ids);
        for (const int e : m_ids) {
            const RingEdge& edge = m_edges[static_cast<std::size_t>(e)];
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
                return ArcRingOnBoundary;
            }
        }

        int answer = InVertexPolygon(x, y) ? ArcRingInside : ArcRingOutside;
        m_bulges.Query(PointBox(p), &m_ids);
        for (const int b : m_ids) {
            const RingEdge& edge = m_edges[static_cast<std::size_t>(m_bulgeEdges[b])];
            const GeomPoint v0 = RingPoint(rx, ry, edge.i0);
            const GeomPoint v1 = RingPoint(rx, ry, edge.i1);
            const GeomPoint v2 = RingPoint(rx, ry, edge.i2);
            const double bulge = (v1.y - v0.y) * (v2.x - v0.x) - (v1.x - v0.x) * (v2.y - v0.y);
            const double side = (p.y - v0.y) * (v2.x - v0.x) - (p.x - v0.x) * (v2.y - v0.y);
            const bool inCircle =
                GeomDistance2P(p, GeomPoint{edge.arc.cx, edge.arc.cy}) < edge.arc.radius;
            // Only the circular segment between the chord and the arc changes the answer: the
            // part of the disc beyond the chord belongs to the vertex polygon's own answer.
            if (!inCircle || side * bulge <= 0.0) {
                continue;
            }
            if (m_clockwise < 0) {
                m_clockwise = GeomPolygonIsClockwise(m_m, rx, ry);
            }
            const bool outward =
                (m_clockwise == 1 && bulge > 0.0) || (m_clockwise == 0 && bulge < 0.0);
            answer = outward ? ArcRingInside : ArcRingOutside;
        }
        return answer;
    }

private:
    // GeomPointInPolygon of the vertex polygon, with its boundary and crossing tests asked only
    // of the edges the grids find: the winding sum adds one term per edge, in any order.
    bool InVertexPolygon(double x, double y) {
        const int n = m_m;
        const double* rx = m_ring.xs.data();
        const double* ry = m_ring.ys.data();
        if (!m_finite || !std::isfinite(x) || !std::isfinite(y)) {
            return GeomPointInPolygon(x, y, n, rx, ry) != 0;
        }
        if (n < 3) {
            return false;
        }
        // A point on or beyond any side of the bounding box is outside.
        if (x >= m_right || x <= m_left || y >= m_top || y <= m_bottom) {
            return false;
        }
        // Corner n is the copy of corner 0 that closes a ring left open.
        auto X = [&](int k) { return (k == n ? rx[0] : rx[k]) - x; };
        auto Y = [&](int k) { return (k == n ? ry[0] : ry[k]) - y; };
        const int m = GeomDistance2P(X(0), Y(0), X(n - 1), Y(n - 1)) > GeomEpsilon ? n + 1 : n;
        const int closing = n - 1;

        // A point on the boundary is outside.
        auto onSide = [&](int i) {
            GeomPoint foot;
            return GeomPerpendicularFoot({X(i), Y(i)}, {X(i + 1), Y(i + 1)}, {0.0, 0.0}, &foot) ==
                       0 &&
                   std::fabs(foot.x) + std::fabs(foot.y) < GeomEpsilon;
        };
        m_sides.Query(PointBox({x, y}), &m_ids);
        for (const int i : m_ids) {
            if (onSide(i)) {
                return false;
            }
        }
        if (m == n + 1 && onSide(closing)) {
            return false;
        }
        int walked = 0;
        if (WindingByWalk(x, y, &walked)) {
            return walked != 0;
        }

        // Crossings of the horizontal line through the point: right of it and left of it count
        // with opposite signs, so the sum is twice the winding number.
        auto crossing = [&](int i) {
            const double yi = Y(i);
            const double yn = Y(i + 1);
            if (std::fabs(yn) < GeomEpsilon) {
                return 0;
            }
            if (std::fabs(yi) >= GeomEpsilon) {
                if (yi * yn < 0.0) {
                    const int d = yn <= yi ? -1 : 1;
                    const double cross = X(i) + (X(i + 1) - X(i)) * std::fabs(yi / (yn - yi));
                    return d * (cross <= 0.0 ? -1 : 1);
                }
                return 0;
            }
            // Corner i lies on the line: the boundary crosses there only when the last corner
            // off the line before it lies on the other side from corner i + 1.
            int k = i - 1;
            for (int searched = 0; searched < m - 2; ++searched, --k) {
                if (k < 0) {
                    k = m - 1;
                }
                const double yk = Y(k);
                if (std::fabs(yk) > GeomEpsilon) {
                    if ((yk < 0.0) != (yn < 0.0)) {
                        const int d = yn <= yk ? -1 : 1;
                        return d * (X(i) <= 0.0 ? -1 : 1);
                    }
                    return 0;
                }
            }
            return 0;
        };
        int w = 0;
        m_rows.Query(Box{0.0, y, 0.0, y}, &m_ids);
        for (const int i : m_ids) {
            w += crossing(i);
        }
        if (m == n + 1) {
            w += crossing(closing);
        }
        return w != 0;
    }

    // The winding test away from the boundary. The crossing sum of GeomPointInPolygon is twice
    // the winding number of the closed vertex polygon for every point farther than m_clearance
    // from its edges: a corner within GeomEpsilon of the point's line is taken as on it, so a
    // run of such corners is crossed where they lie, and a point that far off lies on the same
    // side of all of them. (The one exception, a ring left open by a gap of at most a few
    // GeomEpsilon that the routine does not close, gets no walk.) The winding number is the
    // same along any path that meets the polygon only where it crosses edges cleanly, so it is
    // carried from grid corners, where it is worked out once, along a horizontal and then a
    // vertical leg to the point. Each crossing is decided by exact comparisons of coordinates
    // and one interpolated position kept m_slack clear of the leg's ends; a leg that cannot be
    // decided so, a corner left unknown or a point near the boundary falls back to the sum.
    static constexpr int UnknownWinding = std::numeric_limits<int>::min();
    static constexpr int WalkFailed = std::numeric_limits<int>::max();

    void PrepareCorners() {
        const int n = m_m;
        if (!m_finite || n < 3) {
            return;
        }
        const double gap =
            GeomDistance2P(m_ring.xs[0], m_ring.ys[0], m_ring.xs[n - 1], m_ring.ys[n - 1]);
        const double width = m_right - m_left;
        const double height = m_top - m_bottom;
        if ((gap > 0.0 && gap <= 4.0 * GeomEpsilon) || !(width > 0.0) || !(height > 0.0)) {
            return;
        }
        constexpr int MostCorners = 2048;
        double cell = std::sqrt(width * height / n);
        cell = std::max({cell, width / MostCorners, height / MostCorners});
        // Odd fractions of a cell keep the grid lines off the round coordinates plans have.
        m_x0 = m_left - 0.5371 * cell;
        m_y0 = m_bottom - 0.6180 * cell;
        m_cell = cell;
        m_colCount = static_cast<int>((m_right - m_x0) / cell) + 2;
        m_rowCount = static_cast<int>((m_top - m_y0) / cell) + 2;
        m_slack = 1e-12 * (m_magnitude + 1.0);
        m_clearance = 4.0 * GeomEpsilon + Rounding(m_magnitude);
        // Row 0 lies below the ring and column 0 left of it: winding 0. Every other corner comes
        // from its left neighbour along the row, or else from the one below along the column.
        m_corners.assign(static_cast<std::size_t>(m_colCount + 1) * (m_rowCount + 1), 0);
        for (int j = 1; j <= m_rowCount; ++j) {
            for (int i = 1; i <= m_colCount; ++i) {
                int value = UnknownWinding;
                const int left = Corner(i - 1, j);
                if (left != UnknownWinding) {
                    const int step = AlongRow(CornerY(j), CornerX(i - 1), CornerX(i));
                    if (step != WalkFailed) {
                        value = left + step;
                    }
                }
                const int below = Corner(i, j - 1);
                if (value == UnknownWinding && below != UnknownWinding) {
                    const int step = AlongColumn(CornerX(i), CornerY(j - 1), CornerY(j));
                    if (step != WalkFailed) {
                        value = below + step;
                    }
                }
                m_corners[static_cast<std::size_t>(j) * (m_colCount + 1) + i] = value;
            }
        }
        m_walk = true;
    }

    double CornerX(int i) const { return m_x0 + i * m_cell; }
    double CornerY(int j) const { return m_y0 + j * m_cell; }
    int Corner(int i, int j) const {
        return m_corners[static_cast<std::size_t>(j) * (m_colCount + 1) + i];
    }

    // The change of the crossing sum along y = y0 from x = from to x = to, or WalkFailed.
    int AlongRow(double y0, double from, double to) {
        const double lo = std::min(from, to);
        const double hi = std::max(from, to);
        int sum = 0;
        bool failed = false;
        auto visit = [&](GeomPoint a, GeomPoint b) {
            const bool aOn = a.y == y0;
            const bool bOn = b.y == y0;
            if (aOn && bOn) {
                failed = failed ||
                         !(std::max(a.x, b.x) < lo - m_slack || std::min(a.x, b.x) > hi + m_slack);
                return;
            }
            if (aOn || bOn) {
                const double x = aOn ? a.x : b.x;
                failed = failed || (x >= lo - m_slack && x <= hi + m_slack);
                return;
            }
            if ((a.y > y0) == (b.y > y0)) {
                return;
            }
            const double x = a.x + (b.x - a.x) * ((y0 - a.y) / (b.y - a.y));
            if (std::fabs(x - lo) <= m_slack || std::fabs(x - hi) <= m_slack) {
                failed = true;
                return;
            }
            if (x > lo && x < hi) {
                // Moving right across an edge that rises takes 2 off the sum.
                sum += b.y > a.y ? -2 : 2;
            }
        };
        VisitEdges(Box{lo, y0, hi, y0}, visit);
        if (failed) {
            return WalkFailed;
        }
        return to >= from ? sum : -sum;
    }

    // The change of the crossing sum along x = x0 from y = from to y = to, or WalkFailed.
    int AlongColumn(double x0, double from, double to) {
        const double lo = std::min(from, to);
        const double hi = std::max(from, to);
        int sum = 0;
        bool failed = false;
        auto visit = [&](GeomPoint a, GeomPoint b) {
            const bool aOn = a.x == x0;
            const bool bOn = b.x == x0;
            if (aOn && bOn) {
                failed = failed ||
                         !(std::max(a.y, b.y) < lo - m_slack || std::min(a.y, b.y) > hi + m_slack);
                return;
            }
            if (aOn || bOn) {
                const double y = aOn ? a.y : b.y;
                failed = failed || (y >= lo - m_slack && y <= hi + m_slack);
                return;
            }
            if ((a.x > x0) == (b.x > x0)) {
                return;
            }
            const double y = a.y + (b.y - a.y) * ((x0 - a.x) / (b.x - a.x));
            if (std::fabs(y - lo) <= m_slack || std::fabs(y - hi) <= m_slack) {
                failed = true;
                return;
            }
            if (y > lo && y < hi) {
                // Moving up across an edge that runs right adds 2 to the sum.
                sum += b.x > a.x ? 2 : -2;
            }
        };
        VisitEdges(Box{x0, lo, x0, hi}, visit);
        if (failed) {
            return WalkFailed;
        }
        return to >= from ? sum : -sum;
    }

    // Calls visit(a, b) for every edge of the closed vertex polygon that may meet the box: the
    // edges the grid finds, and the edge from the last corner back to the first.
    template <typename Visit> void VisitEdges(const Box& box, Visit visit) {
        const double* rx = m_ring.xs.data();
        const double* ry = m_ring.ys.data();
        m_walkIds.clear();
        m_sides.Query(box, &m_walkIds);
        for (const int i : m_walkIds) {
            visit(RingPoint(rx, ry, i), RingPoint(rx, ry, i + 1));
        }
        visit(RingPoint(rx, ry, m_m - 1), RingPoint(rx, ry, 0));
    }

    // Twice the winding number at (x, y) by a walk from the grid corner below and left of it;
    // false when the walk cannot tell.
    bool WindingByWalk(double x, double y, int* sum) {
        if (!m_walk) {
            return false;
        }
        // Too near an edge (the closing one included) for the crossing sum to be the winding.
        const GeomPoint p{x, y};
        bool near = false;
        auto nearEdge = [&](GeomPoint a, GeomPoint b) {
            if (near) {
                return;
            }
            const GeomPoint d{b.x - a.x, b.y - a.y};
            const double len2 = GeomDot(d, d);
            double t = len2 > 0.0 ? GeomDot(GeomPoint{p.x - a.x, p.y - a.y}, d) / len2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            near = GeomDistance2P(p, GeomPoint{a.x + d.x * t, a.y + d.y * t}) <= m_clearance;
        };
        VisitEdges(Grown(PointBox(p), m_clearance), nearEdge);
        if (near) {
            return false;
        }
        const int i = std::clamp(static_cast<int>(std::floor((x - m_x0) / m_cell)), 0, m_colCount);
        const int j = std::clamp(static_cast<int>(std::floor((y - m_y0) / m_cell)), 0, m_rowCount);
        const int corner = Corner(i, j);
        if (corner == UnknownWinding) {
            return false;
        }
        const int row = AlongRow(CornerY(j), CornerX(i), x);
        if (row == WalkFailed) {
            return false;
        }
        const int column = AlongColumn(x, CornerY(j), y);
        if (column == WalkFailed) {
            return false;
        }
        *sum = corner + row + column;
        return true;
    }

    bool m_walk = false;
    double m_x0 = 0.0;
    double m_y0 = 0.0;
    double m_cell = 1.0;
    int m_colCount = 0;
    int m_rowCount = 0;
    double m_slack = 0.0;
    double m_clearance = 0.0;
    double m_magnitude = 0.0;
    std::vector<int> m_corners;
    std::vector<int> m_walkIds;

    ArcRing m_ring;
    int m_m = 0;
    bool m_finite = true;
    std::vector<RingEdge> m_edges;
    PointGrid m_vertices;
    BoxGrid m_boundary;
    BoxGrid m_bulges;
    std::vector<int> m_bulgeEdges;
    BoxGrid m_sides;
    BoxGrid m_rows;
    double m_left = 0.0;
    double m_right = 0.0;
    double m_bottom = 0.0;
    double m_top = 0.0;
    int m_clockwise = -1;
    std::vector<int> m_ids;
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
    ArcRing split1;
    ArcRing split2;
    if (!GeomSplitArcPolygon(nPnum1, nPType1, dPolyX1, dPolyY1, nPnum2, nPType2, dPolyX2, dPolyY2,
                             &split1) ||
        !GeomSplitArcPolygon(nPnum2, nPType2, dPolyX2, dPolyY2, nPnum1, nPType1, dPolyX1, dPolyY1,
                             &split2)) {
        return 0;
    }
    ArcRing ring1;
    ArcRing ring2;
    GeomSplitArcsAtVertices(split1.Count(), split1.types.data(), split1.xs.data(), split1.ys.data(),
                            split2.Count(), split2.xs.data(), split2.ys.data(), &ring1);
    GeomSplitArcsAtVertices(split2.Count(), split2.types.data(), split2.xs.data(), split2.ys.data(),
                            split1.Count(), split1.xs.data(), split1.ys.data(), &ring2);

    std::vector<ArcPolygonPiece> lists[2];
    SpanLister(lists, RingSpans(ring1), RingSpans(ring2)).ListAll();

    const ArcRing* others[2] = {&ring2, &ring1};
    for (int list = 0; list < 2; ++list) {
        const ArcRing& other = *others[list];
        if (lists[list].empty() || other.Count() <= 0) {
            for (ArcPolygonPiece& span : lists[list]) {
                if (RemovedBy(nFlag, list, ArcRingOutside)) {
                    span.status = ArcPieceUsed;
                }
            }
            continue;
        }
        ArcRingLocator locator(other.Count(), other.types.data(), other.xs.data(), other.ys.data());
        for (ArcPolygonPiece& span : lists[list]) {
            if (RemovedBy(nFlag, list, locator.Locate(span.middle.x, span.middle.y))) {
                span.status = ArcPieceUsed;
            }
        }
    }

    // The chaining search asks for spans with an end within VertexTolerance of the chain end; a
    // grid over both ends of every span finds them (reversing a span swaps its ends, which
    // leaves the pair the grid holds unchanged). Span number g: list 0 first, then list 1.
    const std::size_t firstCount = lists[0].size();
    std::vector<GeomPoint> ends;
    for (const std::vector<ArcPolygonPiece>& list : lists) {
        for (const ArcPolygonPiece& span : list) {
            ends.push_back(span.start);
            ends.push_back(span.end);
        }
    }
    PointGrid endGrid;
    endGrid.Build(ends, VertexTolerance);
    std::vector<int> near;
    std::size_t liveFrom[2] = {0, 0};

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
    auto firstLive = [&](int list) {
        const int index = FirstLive(lists[list], liveFrom[list]);
        liveFrom[list] = index < 0 ? lists[list].size() : static_cast<std::size_t>(index);
        return index;
    };
    for (;;) {
        int index = firstLive(current);
        bool startedInOtherList = false;
        if (index < 0) {
            // The rings left may be made only of the other list's spans: the second of two
            // disjoint rings, or the hole of a difference.
            current = 1 - current;
            index = firstLive(current);
            if (index < 0) {
                break;
            }
            startedInOtherList = true;
        }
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
            near.clear();
            endGrid.Near(chainEnd, &near);
            for (int& id : near) {
                id /= 2;
            }
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            for (const int g : near) {
                const int list = static_cast<std::size_t>(g) < firstCount ? 0 : 1;
                ArcPolygonPiece& candidate =
                    lists[list][static_cast<std::size_t>(g) - (list == 0 ? 0 : firstCount)];
                if (candidate.status == ArcPieceUsed ||
                    (best != nullptr && candidate.status >= best->status)) {
                    continue;
                }
                if (Near(candidate.start, chainEnd, VertexTolerance)) {
                    best = &candidate;
                    bestList = list;
                } else if (Near(candidate.end, chainEnd, VertexTolerance)) {
                    Reverse(candidate);
                    best = &candidate;
                    bestList = list;
                }
            }
            if (best == nullptr) {
                break;
            }
            span = best;
            nextList = bestList;
        }
        ring.Append(chainEnd.x, chainEnd.y, ArcRingVertex);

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
        current = nextList;
    }
    *nNPnum = static_cast<short>(total);
    return total > 0 ? 1 : 0;
}
