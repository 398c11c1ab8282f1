// The polygon boolean on a few thousand random pairs of rings, all three operations: rectilinear
// rings on a coarse grid (shared edges, collinear overlaps, corners meeting, extra corners in
// line), rings in general position, and rings with shallow arcs. Every result ring must be fit
// (closed and simple) and the result's area must agree with Clipper's on the same rings (arcs
// cut into fine chords) within 1 mm2. A fixed seed keeps each run the same.
#include "GeomBooleanCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using boolcheck::Ring;

constexpr double Pi = 3.141592653589793;

// The ring closed, turned the other way with probability one half, starting at a random corner.
Ring Finish(std::vector<GeomPoint> corners, std::vector<GeomPoint> throughs, std::mt19937& random) {
    // throughs[k] is the through-point of the edge from corner k (x NaN for a straight edge).
    const std::size_t n = corners.size();
    const std::size_t start = std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(start),
                corners.end());
    std::rotate(throughs.begin(), throughs.begin() + static_cast<std::ptrdiff_t>(start),
                throughs.end());
    if (random() % 2 == 0) {
        // Reversed: corner k's outgoing edge becomes the edge into it.
        std::reverse(corners.begin() + 1, corners.end());
        std::vector<GeomPoint> reversed(n);
        for (std::size_t k = 0; k < n; ++k) {
            reversed[k] = throughs[(2 * n - k - 1) % n];
        }
        throughs = reversed;
    }
    Ring ring;
    for (std::size_t k = 0; k < n; ++k) {
        ring.Add(corners[k].x, corners[k].y);
        if (!std::isnan(throughs[k].x)) {
            ring.Add(throughs[k].x, throughs[k].y, ArcRingThroughPoint);
        }
    }
    ring.Add(corners[0].x, corners[0].y);
    return ring;
}

std::vector<GeomPoint> Straight(std::size_t n) {
    return std::vector<GeomPoint>(n, GeomPoint{std::nan(""), 0});
}

// A skyline of 2 to 5 columns on a 10 mm grid, turned and moved on the grid, with extra
// corners put in line on some long edges.
Ring GridRing(std::mt19937& random) {
    constexpr double Grid = 10;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int columns = pick(2, 5);
    std::vector<int> xs{0};
    for (int c = 0; c < columns; ++c) {
        xs.push_back(xs.back() + pick(1, 2));
    }
    std::vector<int> heights;
    for (int c = 0; c < columns; ++c) {
        heights.push_back(pick(1, 4));
    }
    std::vector<std::pair<int, int>> cells{{xs.front(), 0}, {xs.back(), 0}};
    for (int c = columns - 1; c >= 0; --c) {
        cells.push_back(
            {xs[static_cast<std::size_t>(c) + 1], heights[static_cast<std::size_t>(c)]});
        cells.push_back({xs[static_cast<std::size_t>(c)], heights[static_cast<std::size_t>(c)]});
    }
    // Drop repeated corners, and corners in line where heights repeat (put back below).
    std::vector<std::pair<int, int>> corners;
    for (const auto& p : cells) {
        if (corners.empty() || corners.back() != p) {
            corners.push_back(p);
        }
    }
    if (corners.size() > 1 && corners.back() == corners.front()) {
        corners.pop_back();
    }
    // Extra corners in line on long edges.
    std::vector<std::pair<int, int>> withExtra;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const auto a = corners[k];
        const auto b = corners[(k + 1) % corners.size()];
        withExtra.push_back(a);
        const int length = std::abs(b.first - a.first) + std::abs(b.second - a.second);
        if (length >= 2 && pick(0, 2) == 0) {
            const int at = pick(1, length - 1);
            const int dx = (b.first > a.first) - (b.first < a.first);
            const int dy = (b.second > a.second) - (b.second < a.second);
            withExtra.push_back({a.first + dx * at, a.second + dy * at});
        }
    }
    const int turn = pick(0, 3);
    const int ox = pick(-3, 3);
    const int oy = pick(-3, 3);
    std::vector<GeomPoint> points;
    for (auto [x, y] : withExtra) {
        for (int t = 0; t < turn; ++t) {
            std::tie(x, y) = std::pair<int, int>{-y, x};
        }
        points.push_back(GeomPoint{(x + ox) * Grid, (y + oy) * Grid});
    }
    return Finish(points, Straight(points.size()), random);
}

// A star-shaped ring of 3 to 12 corners around a random centre; with arcs, each edge becomes an
// arc with probability one half, bulging in or out by up to a sixth of its chord.
Ring StarRing(std::mt19937& random, double size, bool arcs) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = std::uniform_int_distribution<int>(arcs ? 4 : 3, 12)(random);
    const GeomPoint centre{(unit(random) - 0.5) * size, (unit(random) - 0.5) * size};
    std::vector<GeomPoint> corners;
    for (int k = 0; k < n; ++k) {
        const double angle = 2 * Pi * (k + 0.7 * unit(random)) / n;
        const double r = size * (0.6 + 0.4 * unit(random));
        corners.push_back(
            GeomPoint{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    std::vector<GeomPoint> throughs = Straight(corners.size());
    if (arcs) {
        for (std::size_t k = 0; k < corners.size(); ++k) {
            if (unit(random) < 0.5) {
                continue;
            }
            const GeomPoint a = corners[k];
            const GeomPoint b = corners[(k + 1) % corners.size()];
            const double bulge = (unit(random) * 2 - 1) / 6;
            // Left of a->b is towards the centre: positive bulges outward.
            throughs[k] = GeomPoint{(a.x + b.x) / 2 + (b.y - a.y) * bulge,
                                    (a.y + b.y) / 2 - (b.x - a.x) * bulge};
            if (std::fabs(bulge) < 0.02) {
                throughs[k] = GeomPoint{std::nan(""), 0};
            }
        }
    }
    return Finish(corners, throughs, random);
}

std::string Describe(const Ring& ring) {
    std::ostringstream out;
    out.precision(17);
    for (int k = 0; k < ring.Count(); ++k) {
        out << (k ? " " : "") << "(" << ring.xs[static_cast<std::size_t>(k)] << ","
            << ring.ys[static_cast<std::size_t>(k)]
            << (ring.types[static_cast<std::size_t>(k)] ? ",t" : "") << ")";
    }
    return out.str();
}

// Runs all three operations on the pair and reports the first fault; empty when all agree.
std::string CheckPair(const Ring& a, const Ring& b, short capacity = 4000) {
    const double sign = boolcheck::Area(a) > 0 ? 1.0 : -1.0;
    for (const short flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
        const boolcheck::Result result = boolcheck::Run(flag, a, b, capacity);
        const std::string what =
            "flag " + std::to_string(flag) + "\n  a: " + Describe(a) + "\n  b: " + Describe(b);
        for (std::size_t r = 0; r < result.rings.size(); ++r) {
            const std::string fault = boolcheck::RingFault(result.rings[r]);
            if (!fault.empty()) {
                return what + "\n  ring " + std::to_string(r) + ": " + fault + "\n  " +
                       Describe(result.rings[r]);
            }
        }
        const double want = boolcheck::ClipperArea(flag, a, b);
        const double got = sign * boolcheck::Area(result);
        if (std::fabs(got - want) > 1.0) {
            return what + "\n  area " + std::to_string(got) + " against " + std::to_string(want);
        }
    }
    return {};
}

TEST(GeomBoolPolylinesRandom, ClosedSimpleRingsWithTheReferenceArea) {
    std::mt19937 random(20261215u);
    struct Family {
        const char* name;
        std::function<Ring()> make;
    };
    const Family families[] = {
        {"grid", [&] { return GridRing(random); }},
        {"general", [&] { return StarRing(random, 1000, false); }},
        {"arcs", [&] { return StarRing(random, 100, true); }},
    };
    constexpr int PairsPerFamily = 1000;
    for (const Family& family : families) {
        int faults = 0;
        int checked = 0;
        for (int k = 0; k < PairsPerFamily && faults < 5; ++k) {
            const Ring a = family.make();
            const Ring b = family.make();
            if (!boolcheck::RingFault(a).empty() || !boolcheck::RingFault(b).empty()) {
                continue;
            }
            ++checked;
            const std::string fault = CheckPair(a, b);
            if (!fault.empty()) {
                ADD_FAILURE() << family.name << " pair " << k << ": " << fault;
                ++faults;
            }
        }
        // Nearly every generated ring is simple; the few that are not are skipped.
        EXPECT_GT(checked, PairsPerFamily * 9 / 10) << family.name;
    }
}

// Rings of a few thousand corners, crossing each other some thousand times, as traced plans
// with many short edges: the same checks.
TEST(GeomBoolPolylinesRandom, LargeRingsWithManyCrossings) {
    std::mt19937 random(7u);
    std::uniform_real_distribution<double> radius(0.6, 1.0);
    auto star = [&](int n, double cx, double cy) {
        Ring ring;
        for (int k = 0; k < n; ++k) {
            const double angle = 2 * Pi * k / n;
            const double r = 10000 * radius(random);
            ring.Add(cx + r * std::cos(angle), cy + r * std::sin(angle));
        }
        return ring.Add(ring.xs.front(), ring.ys.front());
    };
    const Ring a = star(2000, 0, 0);
    const Ring b = star(2000, 3500, 2000);
    const std::string fault = CheckPair(a, b, 32000);
    EXPECT_TRUE(fault.empty()) << fault.substr(
        fault.rfind("\n  ") == std::string::npos ? 0 : fault.rfind("\n  "));
}

} // namespace
