/*
 * Runs a polygon boolean and judges what comes back by two separate routes. One route copies the
 * flat output arrays into rings and inspects each ring by itself. The other cuts the input rings
 * into chords and has Clipper compute the area the result should have. Arcs are stored as three
 * successive points, so the area, chord and fitness code share one helper that recovers centre,
 * radius and signed sweep. The functions keep no state between calls, and a fault is returned as
 * text instead of being asserted here.
 */
#include "GeomBooleanCheck.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace boolcheck {

namespace {

constexpr double Pi = 3.141592653589793;

// The circle behind one arc. Angles are in radians, and the arc ends at `from + sweep`, so
// stepping through the sweep follows the ring's own direction.
struct ArcGeometry {
    double cx = 0;
    double cy = 0;
    double r = 0;
    double from = 0;
    double sweep = 0; // counter-clockwise positive
};

// The three points fix the circle but not which way round it the arc runs; the position of `m`
// decides that. With `a` at 0 and `b` at 90 degrees, `m` at 45 gives a sweep of +90, while `m` at
// 180 gives 90 - 360 = -270.
ArcGeometry ArcThrough(GeomPoint a, GeomPoint m, GeomPoint b) {
    ArcGeometry arc;
    GeomCircle3P(a, m, b, &arc.cx, &arc.cy, &arc.r);
    arc.from = std::atan2(a.y - arc.cy, a.x - arc.cx);
    // The angle from `a` to `p`, brought into [0, 2 Pi). Without this the jump of atan2 at Pi
    // would spoil the comparison of `m` with `b`.
    auto ccw = [&](GeomPoint p) {
        double d = std::atan2(p.y - arc.cy, p.x - arc.cx) - arc.from;
        while (d < 0) {
            d += 2 * Pi;
        }
        while (d >= 2 * Pi) {
            d -= 2 * Pi;
        }
        return d;
    };
    const double toEnd = ccw(b);
    arc.sweep = ccw(m) < toEnd ? toEnd : toEnd - 2 * Pi;
    return arc;
}

GeomPoint At(const Ring& ring, int k) {
    return GeomPoint{ring.xs[static_cast<std::size_t>(k)], ring.ys[static_cast<std::size_t>(k)]};
}

// Twice the signed area of the triangle o, a, b: positive when b lies left of the line from o to
// a. Divided by the length of o-a it is the distance of b from that line.
double Cross(GeomPoint o, GeomPoint a, GeomPoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double SegmentDistance(GeomPoint p, GeomPoint a, GeomPoint b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // The clamp keeps the nearest point between a and b. A segment without length takes t = 0,
    // which avoids the division and measures to a.
    const double t =
        len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

} // namespace

Ring& Ring::Add(double x, double y, short type) {
    xs.push_back(x);
    ys.push_back(y);
    types.push_back(type);
    return *this;
}

Result Run(short flag, const Ring& a, const Ring& b, short capacity) {
    std::vector<short> numbers(static_cast<std::size_t>(capacity));
    std::vector<short> types(numbers.size());
    std::vector<double> xs(numbers.size());
    std::vector<double> ys(numbers.size());
    Result result;
    result.returned = GeomBoolPolylines(
        flag, static_cast<short>(a.Count()), a.types.data(), a.xs.data(), a.ys.data(),
        static_cast<short>(b.Count()), b.types.data(), b.xs.data(), b.ys.data(), &result.total,
        capacity, numbers.data(), types.data(), xs.data(), ys.data());
    for (int k = 0; k < result.total; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // A change of ring number starts a new ring, so the points of one ring must be adjacent in
        // the output. The test for k == 0 comes first because there is no earlier number to
        // compare with.
        if (k == 0 || numbers[i] != numbers[i - 1]) {
            result.rings.emplace_back();
        }
        result.rings.back().Add(xs[i], ys[i], types[i]);
    }
    return result;
}

std::vector<GeomPoint> Chords(const Ring& ring, int chordsPerArc) {
    std::vector<GeomPoint> out;
    const int n = ring.Count();
    int i = 0;
    while (i + 1 < n) {
        out.push_back(At(ring, i));
        if (ring.types[static_cast<std::size_t>(i + 1)] == ArcRingThroughPoint && i + 2 < n) {
            const ArcGeometry arc = ArcThrough(At(ring, i), At(ring, i + 1), At(ring, i + 2));
            int chords = chordsPerArc;
            if (chords <= 0) {
                // Each chord cuts off r^2 (a - sin a) / 2 for its angle a: in all about
                // r^2 sweep^3 / (12 n^2); n keeps that below 0.005, and below 1e-4 of
                // r^2 for small arcs.
                const double sweep = std::fabs(arc.sweep);
                // The two limits are equal at r^2 = 50. Above that 0.005 holds: a half circle of
                // radius 1000 gets 22733 chords. Below it the radius cancels out, and each half
                // circle gets 161.
                const double allowed = std::min(0.005, 1e-4 * arc.r * arc.r);
                chords =
                    std::max(16, static_cast<int>(std::ceil(std::sqrt(
                                     arc.r * arc.r * sweep * sweep * sweep / (12 * allowed)))));
            }
            // Only the points inside the arc are added. Its start is already in `out`, and its end
            // follows as the start of the next edge or is left to the check after the loop.
            for (int s = 1; s < chords; ++s) {
                const double angle = arc.from + arc.sweep * s / chords;
                out.push_back(
                    GeomPoint{arc.cx + arc.r * std::cos(angle), arc.cy + arc.r * std::sin(angle)});
            }
            i += 2;
        } else {
            ++i;
        }
    }
    // A closed ring ends on its first point, which is dropped here; an open ring keeps its last
    // point.
    if (n > 0 && GeomDistance2P(At(ring, 0), At(ring, n - 1)) > 0) {
        out.push_back(At(ring, n - 1));
    }
    return out;
}

// Sums the shoelace terms of the chords and adds the circular segment between each arc and its
// chord. The segment takes the sign of the sweep, so an arc bulging inwards reduces the area. A
// half circle from (1, 0) through (0, 1) to (-1, 0) has chord term 0 and segment term Pi, giving
// Pi / 2. The edge from the last point to the first is not added, so the ring should repeat its
// first point.
double Area(const Ring& ring) {
    double twice = 0;
    const int n = ring.Count();
    int i = 0;
    while (i + 1 < n) {
        const GeomPoint a = At(ring, i);
        if (ring.types[static_cast<std::size_t>(i + 1)] == ArcRingThroughPoint && i + 2 < n) {
            const GeomPoint b = At(ring, i + 2);
            const ArcGeometry arc = ArcThrough(a, At(ring, i + 1), b);
            twice += a.x * b.y - b.x * a.y + arc.r * arc.r * (arc.sweep - std::sin(arc.sweep));
            i += 2;
        } else {
            const GeomPoint b = At(ring, i + 1);
            twice += a.x * b.y - b.x * a.y;
            ++i;
        }
    }
    return twice / 2;
}

double Area(const Result& result) {
    double sum = 0;
    for (const Ring& ring : result.rings) {
        sum += Area(ring);
    }
    return sum;
}

// The checks build on each other: the count makes front() and back() valid, and vertices at both
// ends give every through-point two neighbours. The first fault found is returned.
std::string RingFault(const Ring& ring) {
    const int n = ring.Count();
    if (n < 4) {
        return "fewer than 4 points";
    }
    if (ring.xs.front() != ring.xs.back() || ring.ys.front() != ring.ys.back()) {
        return "not closed";
    }
    if (ring.types.front() != ArcRingVertex || ring.types.back() != ArcRingVertex) {
        return "does not begin and end with a vertex";
    }
    double extent = 0;
    for (int k = 0; k < n; ++k) {
        extent = std::max({extent, std::fabs(ring.xs[static_cast<std::size_t>(k)]),
                           std::fabs(ring.ys[static_cast<std::size_t>(k)])});
    }
    for (int k = 1; k + 1 < n; ++k) {
        if (ring.types[static_cast<std::size_t>(k)] != ArcRingThroughPoint) {
            continue;
        }
        if (ring.types[static_cast<std::size_t>(k - 1)] != ArcRingVertex ||
            ring.types[static_cast<std::size_t>(k + 1)] != ArcRingVertex) {
            return "through-point not between vertices";
        }
        const GeomPoint a = At(ring, k - 1);
        const GeomPoint b = At(ring, k + 1);
        const double chord = GeomDistance2P(a, b);
        // Height of the through-point over its chord. For a chord from (0, 0) to (10, 0) and a
        // through-point (5, 0.005) it is 0.05 / 10 = 0.005, which is too flat. If both ends
        // coincide there is no chord line, so the distance to that end is used.
        const double off = chord > 0 ? std::fabs(Cross(a, b, At(ring, k))) / chord
                                     : GeomDistance2P(a, At(ring, k));
        if (off < 0.01) {
            return "arc at point " + std::to_string(k) + " bulges only " + std::to_string(off);
        }
    }
    if (std::fabs(Area(ring)) <= 0) {
        return "no area";
    }
    // Corners: no two at one place.
    std::vector<GeomPoint> corners;
    // Stops before the closing point, which would otherwise count as a second visit to the first
    // corner.
    for (int k = 0; k + 1 < n; ++k) {
        if (ring.types[static_cast<std::size_t>(k)] == ArcRingVertex) {
            corners.push_back(At(ring, k));
        }
    }
    // Two corners are enough once an arc is present, as in a circle made of two arcs.
    if (corners.size() < 2 ||
        (corners.size() < 3 &&
         std::count(ring.types.begin(), ring.types.end(), ArcRingThroughPoint) == 0)) {
        return "fewer than three corners";
    }
    // Grows with the coordinates because their rounding does: about 1e-6 at an extent of 1000. The
    // added 1 keeps it above zero for tiny rings.
    const double same = 1e-9 * (extent + 1);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        for (std::size_t j = i + 1; j < corners.size(); ++j) {
            if (GeomDistance2P(corners[i], corners[j]) <= same) {
                return "corner at (" + std::to_string(corners[i].x) + ", " +
                       std::to_string(corners[i].y) + ") visited twice";
            }
        }
    }
    // Edges (arcs as chords): none crosses or touches another away from shared ends.
    const std::vector<GeomPoint> pts = Chords(ring, 8);
    const std::size_t m = pts.size();
    for (std::size_t i = 0; i < m; ++i) {
        const GeomPoint a = pts[i];
        const GeomPoint b = pts[(i + 1) % m];
        // Starting at i + 2 leaves out the next edge, which shares a corner with this one. The
        // first and last edges share one too, hence the skip below.
        for (std::size_t j = i + 2; j < m; ++j) {
            if (i == 0 && j == m - 1) {
                continue;
            }
            const GeomPoint c = pts[j];
            const GeomPoint d = pts[(j + 1) % m];
            const double d1 = Cross(a, b, c);
            const double d2 = Cross(a, b, d);
            const double d3 = Cross(c, d, a);
            const double d4 = Cross(c, d, b);
            // Ends within `same` of the other's line count as touching, not crossing.
            const double ab = GeomDistance2P(a, b) * same;
            const double cd = GeomDistance2P(c, d) * same;
            const bool crosses = ((d1 > ab && d2 < -ab) || (d1 < -ab && d2 > ab)) &&
                                 ((d3 > cd && d4 < -cd) || (d3 < -cd && d4 > cd));
            const bool touches =
                SegmentDistance(c, a, b) <= same || SegmentDistance(a, c, d) <= same;
            if (crosses || touches) {
                return "edges " + std::to_string(i) + " and " + std::to_string(j) + " meet";
            }
        }
    }
    return {};
}

double ClipperArea(short flag, const Ring& a, const Ring& b) {
    // Starting at 1 avoids a division by zero and caps the scale at 1e12.
    double extent = 1;
    for (const Ring* ring : {&a, &b}) {
        for (int k = 0; k < ring->Count(); ++k) {
            extent = std::max({extent, std::fabs(ring->xs[static_cast<std::size_t>(k)]),
                               std::fabs(ring->ys[static_cast<std::size_t>(k)])});
        }
    }
    // Integer coordinates near 1e12 leave rounding far below the areas compared.
    const double scale = 1e12 / extent;
    auto path = [&](const Ring& ring) {
        ClipperLib::Path out;
        for (const GeomPoint& p : Chords(ring, 0)) {
            out.emplace_back(static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
                             static_cast<ClipperLib::cInt>(std::llround(p.y * scale)));
        }
        return out;
    };
    // The paths carry no closing point; the `true` arguments tell Clipper they are closed. With
    // the non-zero rule a simple ring counts as filled whichever way it runs.
    ClipperLib::Clipper clipper;
    clipper.AddPath(path(a), ClipperLib::ptSubject, true);
    clipper.AddPath(path(b), ClipperLib::ptClip, true);
    const ClipperLib::ClipType type = flag == GeomBoolDifference ? ClipperLib::ctDifference
                                      : flag == GeomBoolUnion    ? ClipperLib::ctUnion
                                                                 : ClipperLib::ctIntersection;
    ClipperLib::Paths solution;
    clipper.Execute(type, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    double area = 0;
    for (const ClipperLib::Path& p : solution) {
        // Clipper orients holes against outer rings, so their areas are negative and the sum is
        // the net area.
        area += ClipperLib::Area(p);
    }
    // Both coordinates were scaled, so the area carries the factor twice.
    return area / scale / scale;
}

} // namespace boolcheck
