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
    const GeomHits hits{&realCount, CrossingPlaces, real, &virtualCount, CrossingPlaces,
                        virtualPoints};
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
