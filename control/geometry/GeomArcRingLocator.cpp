// Point location against a ring of segments and arcs, set up once for many points: the grids of
// padded boxes that find the few vertices and edges each test can pass, and the winding numbers
// carried from grid corners. The answers are those of testing every vertex and edge.
#include "geometry/GeomBooleanDetail.h"

#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cstddef>

namespace geom_boolean_detail {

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

namespace {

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

} // namespace

class ArcRingLocator::Impl {
public:
    Impl(int n, const short* types, const double* xs, const double* ys) {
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

        return Interior(x, y);
    }

    // Steps past the boundary tests: the vertex polygon's answer with the arcs' corrections.
    int Interior(double x, double y) {
        const double* rx = m_ring.xs.data();
        const double* ry = m_ring.ys.data();
        const GeomPoint p{x, y};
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

ArcRingLocator::ArcRingLocator(int n, const short* types, const double* xs, const double* ys)
    : m_impl(std::make_unique<Impl>(n, types, xs, ys)) {}

ArcRingLocator::~ArcRingLocator() = default;

int ArcRingLocator::Locate(double x, double y) {
    return m_impl->Locate(x, y);
}

int ArcRingLocator::LocateWithoutTolerance(double x, double y) {
    return m_impl->Interior(x, y);
}

} // namespace geom_boolean_detail
