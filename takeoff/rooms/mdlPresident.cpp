// Union and difference of a room and a region through the control's boolean, with the checks
// that make its answer an outline a room can have: loops apart from each other, one of them
// holding the others, an area that agrees with the pieces.
#include "rooms/mdlPresident.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace mdlPresident {

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;
// The control's boolean fills at most this many result points.
constexpr int BooleanCapacity = 32767;
// An arc whose through point lies closer than this to its chord has no usable circle.
constexpr double MinArcHeight = 0.01;
// Arcs are cut into chords of at most this angle when edges are tested for crossings.
constexpr double CrossingChordAngle = Pi / 64.0;

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

double Dist(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool Coincide(Pt a, Pt b) {
    return std::fabs(a.x - b.x) < CoincidenceTolerance &&
           std::fabs(a.y - b.y) < CoincidenceTolerance;
}

double Cross(Pt o, Pt a, Pt b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SegmentDistance(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 <= 0.0) {
        return Dist(p, a);
    }
    const double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0);
    return Dist(p, Pt{a.x + t * dx, a.y + t * dy});
}

// Angle normalised into [0, 2 pi).
double Wrap(double angle) {
    angle = std::fmod(angle, TwoPi);
    return angle < 0.0 ? angle + TwoPi : angle;
}

// One edge of a ring: a segment from a to b, or the arc from a through m to b around (cx, cy)
// with radius r, starting at angle `start` and turning by `sweep` (counter-clockwise positive).
struct Edge {
    Pt a;
    Pt b;
    bool arc = false;
    Pt m;
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double start = 0.0;
    double sweep = 0.0;
};

// The circle through a, m, b and the turn from a to b through m; false when the three points
// are (nearly) on one line or a and b coincide.
bool MakeArc(Edge& e) {
    const double chord = Dist(e.a, e.b);
    if (chord < CoincidenceTolerance || std::fabs(Cross(e.a, e.b, e.m)) / chord < MinArcHeight) {
        return false;
    }
    const double ax = e.a.x;
    const double ay = e.a.y;
    const double bx = e.m.x;
    const double by = e.m.y;
    const double cx = e.b.x;
    const double cy = e.b.y;
    const double d = 2.0 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const double a2 = ax * ax + ay * ay;
    const double b2 = bx * bx + by * by;
    const double c2 = cx * cx + cy * cy;
    e.cx = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    e.cy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
    e.r = Dist(e.a, Pt{e.cx, e.cy});
    e.start = std::atan2(e.a.y - e.cy, e.a.x - e.cx);
    const double toEnd = Wrap(std::atan2(e.b.y - e.cy, e.b.x - e.cx) - e.start);
    const double toMid = Wrap(std::atan2(e.m.y - e.cy, e.m.x - e.cx) - e.start);
    e.sweep = toMid < toEnd ? toEnd : toEnd - TwoPi;
    e.arc = true;
    return std::isfinite(e.cx) && std::isfinite(e.cy) && e.r > 0.0;
}

// The edges of a ring; false when its codes do not make edges (a through point not between
// two corners) or an arc has no circle.
bool Edges(const Ring& ring, std::vector<Edge>& edges) {
    edges.clear();
    const std::size_t n = ring.Count();
    if (n < 2 || ring.types.size() != n || ring.ys.size() != n || ring.types[0] != RingCorner) {
        return false;
    }
    std::size_t i = 0;
    while (i < n) {
        Edge e;
        e.a = Pt{ring.xs[i], ring.ys[i]};
        const std::size_t next = (i + 1) % n;
        if (ring.types[next] == RingThroughPoint) {
            const std::size_t after = (next + 1) % n;
            if (next == 0 || ring.types[after] != RingCorner) {
                return false;
            }
            e.m = Pt{ring.xs[next], ring.ys[next]};
            e.b = Pt{ring.xs[after], ring.ys[after]};
            if (!MakeArc(e)) {
                return false;
            }
            i += 2;
        } else if (ring.types[next] == RingCorner) {
            e.b = Pt{ring.xs[next], ring.ys[next]};
            i += 1;
        } else {
            return false;
        }
        edges.push_back(e);
    }
    return edges.size() >= 2;
}

bool AngleOnArc(const Edge& e, double angle) {
    if (e.sweep >= 0.0) {
        return Wrap(angle - e.start) <= e.sweep;
    }
    return Wrap(e.start - angle) <= -e.sweep;
}

double EdgeDistance(Pt p, const Edge& e) {
    if (!e.arc) {
        return SegmentDistance(p, e.a, e.b);
    }
    if (AngleOnArc(e, std::atan2(p.y - e.cy, p.x - e.cx))) {
        return std::fabs(Dist(p, Pt{e.cx, e.cy}) - e.r);
    }
    return std::min(Dist(p, e.a), Dist(p, e.b));
}

// The edge as a polyline (an arc as chords), for crossing tests.
std::vector<Pt> Flatten(const Edge& e) {
    if (!e.arc) {
        return {e.a, e.b};
    }
    const int pieces =
        std::max(4, static_cast<int>(std::ceil(std::fabs(e.sweep) / CrossingChordAngle)));
    std::vector<Pt> points{e.a};
    for (int k = 1; k < pieces; ++k) {
        const double t = e.start + e.sweep * k / pieces;
        points.push_back(Pt{e.cx + e.r * std::cos(t), e.cy + e.r * std::sin(t)});
    }
    points.push_back(e.b);
    return points;
}

bool ProperCrossing(Pt p1, Pt p2, Pt q1, Pt q2) {
    const double d1 = Cross(q1, q2, p1);
    const double d2 = Cross(q1, q2, p2);
    const double d3 = Cross(p1, p2, q1);
    const double d4 = Cross(p1, p2, q2);
    return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) &&
           ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

struct Box {
    double x1, y1, x2, y2;
    bool Meets(const Box& o) const { return x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
};

// An edge ready for the touch and crossing tests.
struct TestEdge {
    Edge edge;
    std::vector<Pt> chords;
    Box box;
};

std::vector<TestEdge> TestEdges(const std::vector<Edge>& edges) {
    std::vector<TestEdge> out;
    for (const Edge& e : edges) {
        TestEdge t{e, Flatten(e), {}};
        Box box{t.chords[0].x, t.chords[0].y, t.chords[0].x, t.chords[0].y};
        for (const Pt& p : t.chords) {
            box.x1 = std::min(box.x1, p.x);
            box.y1 = std::min(box.y1, p.y);
            box.x2 = std::max(box.x2, p.x);
            box.y2 = std::max(box.y2, p.y);
        }
        // Chords run inside their arc by at most r (1 - cos(angle / 2)); a millimetre covers it
        // for every room-sized radius, and the tolerance of the touch test.
        const double pad =
            TouchTolerance + (e.arc ? 1.0 + e.r * (1.0 - std::cos(CrossingChordAngle / 2.0)) : 0.0);
        t.box = Box{box.x1 - pad, box.y1 - pad, box.x2 + pad, box.y2 + pad};
        out.push_back(std::move(t));
    }
    return out;
}

bool ChordsCross(const TestEdge& e, const TestEdge& f) {
    for (std::size_t i = 0; i + 1 < e.chords.size(); ++i) {
        for (std::size_t j = 0; j + 1 < f.chords.size(); ++j) {
            if (ProperCrossing(e.chords[i], e.chords[i + 1], f.chords[j], f.chords[j + 1])) {
                return true;
            }
        }
    }
    return false;
}

// Whether two edges that share no corner meet: they cross, or a corner of one lies on the other.
bool EdgesMeet(const TestEdge& e, const TestEdge& f) {
    if (!e.box.Meets(f.box)) {
        return false;
    }
    return EdgeDistance(e.edge.a, f.edge) < TouchTolerance ||
           EdgeDistance(e.edge.b, f.edge) < TouchTolerance ||
           EdgeDistance(f.edge.a, e.edge) < TouchTolerance ||
           EdgeDistance(f.edge.b, e.edge) < TouchTolerance || ChordsCross(e, f);
}

// Whether a loop runs into itself: two edges that do not follow each other meet, or an edge
// turns straight back over the one before it.
bool SelfMeets(const std::vector<TestEdge>& edges) {
    const std::size_t m = edges.size();
    for (std::size_t i = 0; i < m; ++i) {
        const Edge& e = edges[i].edge;
        const Edge& next = edges[(i + 1) % m].edge;
        if (m > 2 && !e.arc && !next.arc) {
            const double turn = Cross(e.a, e.b, next.b);
            const double along =
                (e.b.x - e.a.x) * (next.b.x - next.a.x) + (e.b.y - e.a.y) * (next.b.y - next.a.y);
            if (along < 0.0 &&
                std::fabs(turn) / std::max(Dist(e.a, e.b), Dist(next.a, next.b)) < TouchTolerance) {
                return true;
            }
        }
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1) {
                continue; // the closing edge follows edge 0
            }
            if (EdgesMeet(edges[i], edges[j])) {
                return true;
            }
        }
    }
    return false;
}

bool LoopsMeet(const std::vector<TestEdge>& a, const std::vector<TestEdge>& b) {
    for (const TestEdge& e : a) {
        for (const TestEdge& f : b) {
            if (EdgesMeet(e, f)) {
                return true;
            }
        }
    }
    return false;
}

// A point of the ring away from its corners: the middle of its first edge.
Pt PointOnRing(const std::vector<Edge>& edges) {
    const Edge& e = edges.front();
    if (e.arc) {
        const double t = e.start + e.sweep / 2.0;
        return Pt{e.cx + e.r * std::cos(t), e.cy + e.r * std::sin(t)};
    }
    return Pt{(e.a.x + e.b.x) / 2.0, (e.a.y + e.b.y) / 2.0};
}

bool PointInEdges(const std::vector<Edge>& edges, double px, double py) {
    bool inside = false;
    auto crossingAt = [&](Pt a, Pt b, double x) {
        if ((a.y > py) != (b.y > py) && x > px) {
            inside = !inside;
        }
    };
    for (const Edge& e : edges) {
        if (!e.arc) {
            if ((e.a.y > py) != (e.b.y > py)) {
                crossingAt(e.a, e.b, e.a.x + (py - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y));
            }
            continue;
        }
        // The arc in pieces on which y only rises or only falls: cut at its top and bottom.
        const double lo = std::min(e.start, e.start + e.sweep);
        const double hi = std::max(e.start, e.start + e.sweep);
        std::vector<double> cuts{lo};
        for (double t = std::ceil((lo - Pi / 2.0) / Pi) * Pi + Pi / 2.0; t < hi; t += Pi) {
            if (t > lo) {
                cuts.push_back(t);
            }
        }
        cuts.push_back(hi);
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            const Pt a{e.cx + e.r * std::cos(cuts[k]), e.cy + e.r * std::sin(cuts[k])};
            const Pt b{e.cx + e.r * std::cos(cuts[k + 1]), e.cy + e.r * std::sin(cuts[k + 1])};
            if ((a.y > py) == (b.y > py)) {
                continue;
            }
            const double dy = py - e.cy;
            const double dx = std::sqrt(std::max(0.0, e.r * e.r - dy * dy));
            const double side = std::cos((cuts[k] + cuts[k + 1]) / 2.0) >= 0.0 ? 1.0 : -1.0;
            crossingAt(a, b, e.cx + side * dx);
        }
    }
    return inside;
}

double EdgesArea(const std::vector<Edge>& edges) {
    double twice = 0.0;
    for (const Edge& e : edges) {
        twice += e.a.x * e.b.y - e.b.x * e.a.y;
        if (e.arc) {
            twice += e.r * e.r * (e.sweep - std::sin(e.sweep));
        }
    }
    return twice / 2.0;
}

Ring Reversed(const Ring& ring) {
    Ring out;
    const std::size_t n = ring.Count();
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (n - k) % n; // vertex 0 stays first
        out.Add(ring.xs[i], ring.ys[i], ring.types[i]);
    }
    return out;
}

// The ring without a repeated closing corner, without doubled corners and (`straightOn`),
// except where `keep` has a corner, without straight-on corners between two straight edges.
// False when what is left makes no edges or an arc degenerates.
bool Tidy(Ring& ring, const std::vector<Pt>& keep, bool straightOn = true) {
    std::size_t n = ring.Count();
    if (n == 0 || ring.types.size() != n || ring.ys.size() != n) {
        return false;
    }
    // Start at a corner.
    std::size_t first = 0;
    while (first < n && ring.types[first] != RingCorner) {
        ++first;
    }
    if (first == n) {
        return false;
    }
    Ring r;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (first + k) % n;
        r.Add(ring.xs[i], ring.ys[i], ring.types[i]);
    }
    bool changed = true;
    while (changed && r.Count() >= 3) {
        changed = false;
        n = r.Count();
        for (std::size_t i = 0; i < n && !changed; ++i) {
            if (r.types[i] != RingCorner) {
                continue;
            }
            const std::size_t next = (i + 1) % n;
            const std::size_t prev = (i + n - 1) % n;
            const Pt p{r.xs[i], r.ys[i]};
            const Pt q{r.xs[next], r.ys[next]};
            if (r.types[next] == RingCorner && Coincide(p, q)) {
                // A doubled corner: drop the later one (vertex 0 stays a corner).
                const std::size_t drop = next == 0 ? i : next;
                r.xs.erase(r.xs.begin() + static_cast<std::ptrdiff_t>(drop));
                r.ys.erase(r.ys.begin() + static_cast<std::ptrdiff_t>(drop));
                r.types.erase(r.types.begin() + static_cast<std::ptrdiff_t>(drop));
                changed = true;
                continue;
            }
            if (!straightOn || r.types[next] != RingCorner || r.types[prev] != RingCorner) {
                continue;
            }
            const Pt o{r.xs[prev], r.ys[prev]};
            const double span = Dist(o, q);
            const bool between = (p.x - o.x) * (q.x - p.x) + (p.y - o.y) * (q.y - p.y) > 0.0;
            if (span <= 0.0 || !between ||
                std::fabs(Cross(o, q, p)) / span >= StraightOnTolerance) {
                continue;
            }
            if (std::any_of(keep.begin(), keep.end(), [&](Pt k) { return Coincide(k, p); })) {
                continue;
            }
            r.xs.erase(r.xs.begin() + static_cast<std::ptrdiff_t>(i));
            r.ys.erase(r.ys.begin() + static_cast<std::ptrdiff_t>(i));
            r.types.erase(r.types.begin() + static_cast<std::ptrdiff_t>(i));
            changed = true;
        }
    }
    // After removals vertex 0 may have become a through point.
    if (!r.types.empty() && r.types[0] != RingCorner) {
        std::size_t k = 0;
        while (k < r.Count() && r.types[k] != RingCorner) {
            ++k;
        }
        if (k == r.Count()) {
            return false;
        }
        std::rotate(r.xs.begin(), r.xs.begin() + static_cast<std::ptrdiff_t>(k), r.xs.end());
        std::rotate(r.ys.begin(), r.ys.begin() + static_cast<std::ptrdiff_t>(k), r.ys.end());
        std::rotate(r.types.begin(), r.types.begin() + static_cast<std::ptrdiff_t>(k),
                    r.types.end());
    }
    std::vector<Edge> edges;
    if (!Edges(r, edges)) {
        return false;
    }
    ring = std::move(r);
    return true;
}

// A loop ready for the tests: its ring, edges, area and a point on it.
struct Loop {
    Ring ring;
    std::vector<Edge> edges;
    std::vector<TestEdge> tests;
    double area = 0.0; // signed
    Pt on;
};

bool MakeLoop(Ring ring, const std::vector<Pt>& keep, Loop& loop, bool straightOn = true) {
    if (!Tidy(ring, keep, straightOn) || !Edges(ring, loop.edges)) {
        return false;
    }
    loop.ring = std::move(ring);
    loop.area = EdgesArea(loop.edges);
    loop.tests = TestEdges(loop.edges);
    loop.on = PointOnRing(loop.edges);
    return true;
}

// The ring turned counter-clockwise (positive) or clockwise.
Ring Oriented(const Loop& loop, bool counterClockwise) {
    return (loop.area > 0.0) == counterClockwise ? loop.ring : Reversed(loop.ring);
}

// The control's boolean of two loops (1 difference, 2 union, 3 intersection); the result
// loops with an area, without doubled corners but with every other corner kept (the caller
// decides which straight-on corners go). False when the result could not be read.
bool Boolean(CVelmoraCtrl& control, std::int16_t flag, const Ring& a, const Ring& b,
             std::vector<Ring>& out) {
    out.clear();
    auto closed = [](const Ring& r) {
        Ring c = r;
        c.Add(r.xs[0], r.ys[0], RingCorner);
        return c;
    };
    const Ring ca = closed(a);
    const Ring cb = closed(b);
    std::vector<std::int16_t> numbers(BooleanCapacity);
    std::vector<std::int16_t> types(BooleanCapacity);
    std::vector<double> xs(BooleanCapacity);
    std::vector<double> ys(BooleanCapacity);
    std::int16_t total = 0;
    const bool ok =
        control.GetBoolPolyLine(flag, static_cast<std::int16_t>(ca.Count()), ca.types.data(),
                                ca.xs.data(), ca.ys.data(), static_cast<std::int16_t>(cb.Count()),
                                cb.types.data(), cb.xs.data(), cb.ys.data(), total,
                                static_cast<std::int16_t>(BooleanCapacity), numbers.data(),
                                types.data(), xs.data(), ys.data()) != 0;
    if (!ok) {
        // Nothing written: an empty result (the inputs were checked before).
        return total == 0;
    }
    if (total < 0 || total >= BooleanCapacity) {
        return false;
    }
    Ring ring;
    std::int16_t current = -1;
    auto flush = [&] {
        std::vector<Edge> edges;
        if (ring.Count() > 0 && Tidy(ring, {}, false) && Edges(ring, edges) &&
            std::fabs(EdgesArea(edges)) >= MinLoopArea) {
            out.push_back(ring);
        }
        ring = Ring{};
    };
    for (int k = 0; k < total; ++k) {
        if (numbers[k] != current) {
            flush();
            current = numbers[k];
        }
        ring.Add(xs[k], ys[k], types[k] == RingThroughPoint ? RingThroughPoint : RingCorner);
    }
    flush();
    return true;
}

// How many of the other loops hold loop i.
int Depth(const std::vector<Loop>& loops, std::size_t i) {
    int depth = 0;
    for (std::size_t j = 0; j < loops.size(); ++j) {
        if (j != i && PointInEdges(loops[j].edges, loops[i].on.x, loops[i].on.y)) {
            ++depth;
        }
    }
    return depth;
}

// The area the rings enclose together: a ring inside an odd number of others is a hole.
double NetOf(const std::vector<Ring>& rings) {
    std::vector<Loop> loops(rings.size());
    for (std::size_t i = 0; i < rings.size(); ++i) {
        if (!MakeLoop(rings[i], {}, loops[i], false)) {
            return std::numeric_limits<double>::quiet_NaN();
        }
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < loops.size(); ++i) {
        sum += Depth(loops, i) % 2 == 0 ? std::fabs(loops[i].area) : -std::fabs(loops[i].area);
    }
    return sum;
}

// The boolean of two loops (1 difference x - y, 2 union), its answer checked against what the
// other operations give for the same loops: for a union |x| + |y - x|, |y| + |x - y| or
// |x| + |y| - |x * y|; for a difference |x + y| - |y|, |x| - |y| + |y - x| or |x| - |x * y|.
// The control's boolean works on edges it has split where the loops meet; an answer it got
// wrong agrees with none of these, and the change is refused rather than drawn wrong. More
// than one witness is asked because a witness may itself be a shape the boolean cannot chain
// (loops touching at a point) where the answer asked for is sound.
bool CheckedBoolean(CVelmoraCtrl& control, std::int16_t flag, const Ring& x, const Ring& y,
                    std::vector<Ring>& out) {
    if (!Boolean(control, flag, x, y, out)) {
        return false;
    }
    const double got = NetOf(out);
    const double ax = std::fabs(SignedArea(x));
    const double ay = std::fabs(SignedArea(y));
    const double tolerance = AreaCheckTolerance + 1e-6 * (ax + ay);
    struct Witness {
        std::int16_t flag;
        bool swapped;
        double constant; // added to the witness's area
        double sign;     // of the witness's area
    };
    const Witness witnesses[3] = {
        flag == 2 ? Witness{1, true, ax, 1.0} : Witness{2, false, -ay, 1.0},
        flag == 2 ? Witness{1, false, ay, 1.0} : Witness{1, true, ax - ay, 1.0},
        flag == 2 ? Witness{3, false, ax + ay, -1.0} : Witness{3, false, ax, -1.0},
    };
    std::vector<Ring> other;
    for (const Witness& w : witnesses) {
        if (Boolean(control, w.flag, w.swapped ? y : x, w.swapped ? x : y, other) &&
            std::fabs(got - (w.constant + w.sign * NetOf(other))) <= tolerance) {
            return true;
        }
    }
    return false;
}

// Whether every point of the ring lies on one point or one straight line (within a millimetre):
// such a ring encloses nothing, however its points run.
bool OnOneLine(const Ring& ring) {
    const std::size_t n = std::min(ring.xs.size(), ring.ys.size());
    if (n == 0) {
        return true;
    }
    // The line from the first point to the point farthest from it.
    std::size_t far = 0;
    double longest = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        const double d = std::hypot(ring.xs[i] - ring.xs[0], ring.ys[i] - ring.ys[0]);
        if (d > longest) {
            longest = d;
            far = i;
        }
    }
    if (longest < 1.0) {
        return true;
    }
    const double dx = ring.xs[far] - ring.xs[0];
    const double dy = ring.ys[far] - ring.ys[0];
    for (std::size_t i = 1; i < n; ++i) {
        const double cross = dx * (ring.ys[i] - ring.ys[0]) - dy * (ring.xs[i] - ring.xs[0]);
        if (std::fabs(cross) / longest >= 1.0) {
            return false;
        }
    }
    return true;
}

// A loop of the input made ready, every corner kept; false when it makes no edges. Whether
// it crosses itself and whether it encloses an area are for the caller to ask, in this order.
bool InputLoop(const Ring& ring, Loop& loop) {
    if (ring.Count() > static_cast<std::size_t>(MaxRingVertices)) {
        return false;
    }
    return MakeLoop(ring, {}, loop, false);
}

} // namespace

Ring& Ring::Add(double x, double y, std::int16_t type) {
    xs.push_back(x);
    ys.push_back(y);
    types.push_back(type);
    return *this;
}

double SignedArea(const Ring& ring) {
    std::vector<Edge> edges;
    return Edges(ring, edges) ? EdgesArea(edges) : 0.0;
}

double Perimeter(const Ring& ring) {
    std::vector<Edge> edges;
    if (!Edges(ring, edges)) {
        return 0.0;
    }
    double sum = 0.0;
    for (const Edge& e : edges) {
        sum += e.arc ? std::fabs(e.sweep) * e.r : Dist(e.a, e.b);
    }
    return sum;
}

double NetArea(const Outline& outline) {
    double area = std::fabs(SignedArea(outline.outer));
    for (const Ring& hole : outline.holes) {
        area -= std::fabs(SignedArea(hole));
    }
    return area;
}

bool PointInRing(const Ring& ring, double x, double y) {
    std::vector<Edge> edges;
    return Edges(ring, edges) && PointInEdges(edges, x, y);
}

std::u16string RefusalMessage(ChangeOutcome outcome) {
    switch (outcome) {
    case ChangeOutcome::Done:
        return {};
    case ChangeOutcome::NotTouching:
        return u"指定した領域が部屋と接していません。部屋の線に接する領域を指定してください。";
    case ChangeOutcome::NoChange:
        return u"指定した領域では部屋の面積が変わりません。";
    case ChangeOutcome::Divides:
        return u"部屋が分かれてしまうため、この領域は減算できません。";
    case ChangeOutcome::Vanishes:
        return u"部屋がなくなってしまうため、この領域は減算できません。";
    case ChangeOutcome::Crossing:
        return u"領域の線が交差しています。交差しないように指定してください。";
    case ChangeOutcome::Pinched:
        return u"部屋の線が一点で接する形になるため、この領域では増減できません。";
    case ChangeOutcome::NoArea:
        return u"指定した領域には面積がありません。点が重なるか一直線上に並んでいます"
               u"（部屋の線の近くの点は線上に移ります）。";
    case ChangeOutcome::Failed:
        break;
    }
    return u"部屋の形を計算できませんでした。部屋は変更されていません。";
}

ChangeOutcome MergeOrCutOutline(CVelmoraCtrl& control, const Outline& room, const Ring& region,
                                bool cut, Outline& result) {
    // The room and the region as loops, counter-clockwise.
    Loop outer;
    if (!InputLoop(room.outer, outer)) {
        return ChangeOutcome::Failed;
    }
    std::vector<Loop> holes(room.holes.size());
    for (std::size_t i = 0; i < room.holes.size(); ++i) {
        if (!InputLoop(room.holes[i], holes[i])) {
            return ChangeOutcome::Failed;
        }
    }
    // A region whose points have fallen onto one another or onto one line (points near the
    // room's lines are moved onto them) encloses nothing: the user is told so, not that the
    // shape could not be computed.
    if (OnOneLine(region)) {
        return ChangeOutcome::NoArea;
    }
    Loop reg;
    if (!InputLoop(region, reg)) {
        return ChangeOutcome::Failed;
    }
    if (SelfMeets(reg.tests) || SelfMeets(outer.tests) ||
        std::any_of(holes.begin(), holes.end(), [](const Loop& h) { return SelfMeets(h.tests); })) {
        return ChangeOutcome::Crossing;
    }
    const auto tooSmall = [](const Loop& l) { return std::fabs(l.area) < MinLoopArea; };
    if (tooSmall(reg) || tooSmall(outer) || std::any_of(holes.begin(), holes.end(), tooSmall)) {
        return ChangeOutcome::Failed;
    }
    const Ring a = Oriented(outer, true);
    const Ring b = Oriented(reg, true);
    std::vector<Ring> holeRings;
    for (const Loop& h : holes) {
        holeRings.push_back(Oriented(h, true));
    }

    // The loops of the changed room, before they are sorted into outer loop and holes.
    std::vector<Ring> pieces;
    std::vector<Ring> part;
    if (!cut) {
        // (A - H) + B = (A + B) - (H - B) for holes H inside A.
        if (!CheckedBoolean(control, 2, a, b, part)) {
            return ChangeOutcome::Failed;
        }
        pieces = part;
        for (const Ring& h : holeRings) {
            if (!CheckedBoolean(control, 1, h, b, part)) {
                return ChangeOutcome::Failed;
            }
            pieces.insert(pieces.end(), part.begin(), part.end());
        }
    } else {
        // (A - H) - B = A - (B + every hole B meets) - (the other holes).
        Ring cutter = b;
        std::vector<bool> absorbed(holeRings.size(), false);
        bool grew = true;
        while (grew) {
            grew = false;
            for (std::size_t i = 0; i < holeRings.size(); ++i) {
                if (absorbed[i]) {
                    continue;
                }
                if (!CheckedBoolean(control, 2, cutter, holeRings[i], part)) {
                    return ChangeOutcome::Failed;
                }
                if (part.size() == 1) {
                    cutter = part[0];
                    absorbed[i] = true;
                    grew = true;
                    continue;
                }
                // Two loops apart stay apart; a loop inside the joined one is a piece of the
                // room the cut would leave standing alone in the hole.
                std::vector<Loop> joined(part.size());
                for (std::size_t k = 0; k < part.size(); ++k) {
                    if (!MakeLoop(part[k], {}, joined[k])) {
                        return ChangeOutcome::Failed;
                    }
                }
                for (std::size_t k = 0; k < joined.size(); ++k) {
                    if (Depth(joined, k) > 0) {
                        return ChangeOutcome::Divides;
                    }
                }
            }
        }
        if (!CheckedBoolean(control, 1, a, cutter, part)) {
            return ChangeOutcome::Failed;
        }
        pieces = part;
        for (std::size_t i = 0; i < holeRings.size(); ++i) {
            if (!absorbed[i]) {
                pieces.push_back(holeRings[i]);
            }
        }
    }

    // Sort the pieces: one loop that holds all others, each other loop held by it alone.
    std::vector<Pt> keep;
    auto keepCorners = [&keep](const Ring& r) {
        for (std::size_t k = 0; k < r.Count(); ++k) {
            if (r.types[k] == RingCorner) {
                keep.push_back(Pt{r.xs[k], r.ys[k]});
            }
        }
    };
    keepCorners(room.outer);
    for (const Ring& h : room.holes) {
        keepCorners(h);
    }
    std::vector<Loop> loops;
    for (const Ring& piece : pieces) {
        Loop loop;
        if (!MakeLoop(piece, keep, loop)) {
            return ChangeOutcome::Failed;
        }
        if (std::fabs(loop.area) >= MinLoopArea) {
            loops.push_back(std::move(loop));
        }
    }
    if (loops.empty()) {
        return cut ? ChangeOutcome::Vanishes : ChangeOutcome::Failed;
    }
    std::size_t outerIndex = loops.size();
    for (std::size_t i = 0; i < loops.size(); ++i) {
        const int depth = Depth(loops, i);
        if (depth == 0 && outerIndex == loops.size()) {
            outerIndex = i;
        } else if (depth != 1) {
            return cut ? ChangeOutcome::Divides : ChangeOutcome::NotTouching;
        }
    }
    if (outerIndex == loops.size()) {
        return ChangeOutcome::Failed;
    }
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (SelfMeets(loops[i].tests)) {
            return ChangeOutcome::Pinched;
        }
        for (std::size_t j = i + 1; j < loops.size(); ++j) {
            if (LoopsMeet(loops[i].tests, loops[j].tests)) {
                return ChangeOutcome::Pinched;
            }
        }
    }

    Outline changed;
    changed.outer = Oriented(loops[outerIndex], true);
    for (std::size_t i = 0; i < loops.size(); ++i) {
        if (i != outerIndex) {
            changed.holes.push_back(Oriented(loops[i], false));
        }
    }

    const double before = NetArea(room);
    const double after = NetArea(changed);
    const double tolerance =
        AreaCheckTolerance + 1e-6 * (std::fabs(outer.area) + std::fabs(reg.area));
    if (std::fabs(after - before) <= tolerance) {
        return ChangeOutcome::NoChange;
    }
    result = std::move(changed);
    return ChangeOutcome::Done;
}

bool IsPolygonClockwise(std::int16_t count, const std::vector<double>& xs,
                        const std::vector<double>& ys) {
    if (count < 3 || xs.size() < static_cast<std::size_t>(count) ||
        ys.size() < static_cast<std::size_t>(count)) {
        return false;
    }
    double twice = 0.0;
    for (std::int16_t i = 0; i < count; ++i) {
        const std::int16_t k = static_cast<std::int16_t>((i + 1) % count);
        twice += xs[i] * ys[k] - xs[k] * ys[i];
    }
    return twice < 0.0;
}

bool MergeOrCutPolygon(CVelmoraCtrl& control, std::int16_t countA, const std::vector<double>& xsA,
                       const std::vector<double>& ysA, std::int16_t countB,
                       const std::vector<double>& xsB, const std::vector<double>& ysB,
                       std::int16_t& countResult, std::vector<double>& xsResult,
                       std::vector<double>& ysResult, bool bCut) {
    auto ring = [](std::int16_t n, const std::vector<double>& xs, const std::vector<double>& ys,
                   Ring& out) {
        if (n < 3 || xs.size() < static_cast<std::size_t>(n) ||
            ys.size() < static_cast<std::size_t>(n)) {
            return false;
        }
        for (std::int16_t i = 0; i < n; ++i) {
            out.Add(xs[i], ys[i]);
        }
        return true;
    };
    Outline room;
    Ring region;
    if (!ring(countA, xsA, ysA, room.outer) || !ring(countB, xsB, ysB, region)) {
        return false;
    }
    Outline changed;
    if (MergeOrCutOutline(control, room, region, bCut, changed) != ChangeOutcome::Done ||
        !changed.holes.empty()) {
        return false;
    }
    // Turned as A was given, starting at A's first vertex when it is still a corner.
    Ring out = IsPolygonClockwise(countA, xsA, ysA) ? Reversed(changed.outer) : changed.outer;
    std::size_t first = 0;
    for (std::size_t k = 0; k < out.Count(); ++k) {
        if (Coincide(Pt{out.xs[k], out.ys[k]}, Pt{xsA[0], ysA[0]})) {
            first = k;
            break;
        }
    }
    std::rotate(out.xs.begin(), out.xs.begin() + static_cast<std::ptrdiff_t>(first), out.xs.end());
    std::rotate(out.ys.begin(), out.ys.begin() + static_cast<std::ptrdiff_t>(first), out.ys.end());
    countResult = static_cast<std::int16_t>(out.Count());
    xsResult = out.xs;
    ysResult = out.ys;
    return true;
}

bool MergeOrCutPolygon(std::int16_t countA, const std::vector<double>& xsA,
                       const std::vector<double>& ysA, std::int16_t countB,
                       const std::vector<double>& xsB, const std::vector<double>& ysB,
                       std::int16_t& countResult, std::vector<double>& xsResult,
                       std::vector<double>& ysResult, bool bCut) {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    if (view == nullptr) {
        return false;
    }
    return MergeOrCutPolygon(view->VMTmp(), countA, xsA, ysA, countB, xsB, ysB, countResult,
                             xsResult, ysResult, bCut);
}

} // namespace mdlPresident
