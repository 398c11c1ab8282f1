// The indexed polygon boolean against the reference copy of the unindexed one, on a corpus of
// random rings with and without arcs, rings that touch, share edges or run collinear on a coarse
// lattice, nested rings (holes) and rings against themselves: the splits and the point locations
// must be the same (points within 1e-9); the results must be fit rings of the right area.
#include "GeomBooleanCheck.h"
#include "GeomBooleanReference.h"
#include "geometry/GeomBoolean.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double PointAgreement = 1e-9;
constexpr short LargeCapacity = 32000;

struct Ring {
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;

    int Count() const { return static_cast<int>(types.size()); }
    void Add(double x, double y, short type = ArcRingVertex) {
        xs.push_back(x);
        ys.push_back(y);
        types.push_back(type);
    }
    void Close() { Add(xs.front(), ys.front()); }
};

// A ring of n corners at increasing angles around (cx, cy) with radii in [r0, r1]; each edge
// becomes an arc with the given probability, bulging in or out by up to a third of its chord.
// A snap above zero rounds every corner to that lattice, so that edges of two such rings
// coincide, touch and run collinear.
Ring StarRing(std::mt19937& random, int n, double cx, double cy, double r0, double r1,
              double arcShare, double snap, bool clockwise) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> angles;
    for (int k = 0; k < n; ++k) {
        angles.push_back(2 * Pi * (k + 0.8 * unit(random)) / n);
    }
    if (clockwise) {
        std::reverse(angles.begin(), angles.end());
    }
    std::vector<GeomPoint> corners;
    for (const double angle : angles) {
        const double r = r0 + (r1 - r0) * unit(random);
        GeomPoint p{cx + r * std::cos(angle), cy + r * std::sin(angle)};
        if (snap > 0) {
            p = GeomPoint{std::round(p.x / snap) * snap, std::round(p.y / snap) * snap};
        }
        if (corners.empty() || GeomDistance2P(corners.back(), p) > 0.05) {
            corners.push_back(p);
        }
    }
    Ring ring;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const GeomPoint a = corners[k];
        const GeomPoint b = corners[(k + 1) % corners.size()];
        ring.Add(a.x, a.y);
        if (unit(random) < arcShare) {
            const double bulge = (unit(random) - 0.5) * 0.66;
            const GeomPoint mid{(a.x + b.x) / 2 - (b.y - a.y) * bulge,
                                (a.y + b.y) / 2 + (b.x - a.x) * bulge};
            if (std::fabs(bulge) > 0.05) {
                ring.Add(mid.x, mid.y, ArcRingThroughPoint);
            }
        }
    }
    ring.Close();
    return ring;
}

Ring Rectangle(double x0, double y0, double x1, double y1) {
    Ring ring;
    ring.Add(x0, y0);
    ring.Add(x1, y0);
    ring.Add(x1, y1);
    ring.Add(x0, y1);
    ring.Close();
    return ring;
}

Ring Reversed(const Ring& ring) {
    Ring out;
    for (int k = ring.Count() - 1; k >= 0; --k) {
        out.Add(ring.xs[k], ring.ys[k], ring.types[k]);
    }
    return out;
}

// A rectilinear staircase on the half-unit lattice: many shared and collinear edges with
// rectangles and other staircases on the same lattice.
Ring Staircase(std::mt19937& random, int steps) {
    std::uniform_int_distribution<int> rise(1, 2);
    Ring ring;
    double x = 0;
    double y = 0;
    ring.Add(x, y);
    for (int k = 0; k < steps; ++k) {
        x += 0.5;
        ring.Add(x, y);
        y += 0.5 * rise(random);
        ring.Add(x, y);
    }
    ring.Add(0, y);
    ring.Close();
    return ring;
}

// A comb of teeth rising from y = 0 to y = 1, closed below: a strip across it has edges crossed
// by every tooth. With arcs, each tooth's top is an arc.
Ring Comb(int teeth, bool arcs) {
    Ring ring;
    for (int k = 0; k < teeth; ++k) {
        ring.Add(k, 0);
        ring.Add(k + 0.25, 1);
        if (arcs) {
            ring.Add(k + 0.375, 1.1, ArcRingThroughPoint);
        }
        ring.Add(k + 0.5, 1);
        ring.Add(k + 0.75, 0);
    }
    ring.Add(teeth, 0);
    ring.Add(teeth, -1);
    ring.Add(0, -1);
    ring.Close();
    return ring;
}

// Thin spikes 0.016 wide at the foot: a strip at half height crosses both sides of a spike
// 0.008 apart, within the distance that merges crossings.
Ring Spikes(int teeth) {
    Ring ring;
    for (int k = 0; k < teeth; ++k) {
        ring.Add(k * 0.1, 0);
        ring.Add(k * 0.1 + 0.008, 1);
        ring.Add(k * 0.1 + 0.016, 0);
    }
    ring.Add(teeth * 0.1, 0);
    ring.Add(teeth * 0.1, -1);
    ring.Add(0, -1);
    ring.Close();
    return ring;
}

struct Pair {
    std::string name;
    Ring a;
    Ring b;
};

std::vector<Pair> Corpus() {
    std::mt19937 random(7134u);
    std::vector<Pair> pairs;
    for (int k = 0; k < 16; ++k) {
        const int n = 6 + 7 * k;
        const bool cw = k % 5 == 3;
        pairs.push_back({"straight" + std::to_string(k),
                         StarRing(random, n, 0, 0, 0.6, 1.0, 0.0, 0.0, false),
                         StarRing(random, n, 0.35, 0.2, 0.6, 1.0, 0.0, 0.0, cw)});
        pairs.push_back({"arcs" + std::to_string(k),
                         StarRing(random, n, 0, 0, 0.7, 1.0, 0.4, 0.0, cw),
                         StarRing(random, n, 0.3, -0.25, 0.7, 1.0, 0.4, 0.0, false)});
        pairs.push_back({"lattice" + std::to_string(k),
                         StarRing(random, 4 + k, 0, 0, 1.0, 2.0, 0.0, 0.5, false),
                         StarRing(random, 4 + k, 0.5, 0.5, 1.0, 2.0, 0.0, 0.5, cw)});
        pairs.push_back({"latticeArcs" + std::to_string(k),
                         StarRing(random, 4 + k, 0, 0, 1.0, 2.0, 0.3, 0.25, false),
                         StarRing(random, 4 + k, 0.25, 0, 1.0, 2.0, 0.3, 0.25, false)});
    }
    for (int k = 0; k < 6; ++k) {
        const Ring outer = StarRing(random, 20 + 10 * k, 0, 0, 2.0, 2.5, 0.3 * (k % 2), 0.0, false);
        const Ring inner =
            StarRing(random, 10 + 5 * k, 0.2, 0.1, 0.5, 1.0, 0.3 * (k % 2), 0.0, k % 3 == 2);
        pairs.push_back({"hole" + std::to_string(k), outer, inner});
        pairs.push_back({"self" + std::to_string(k), inner, inner});
        pairs.push_back({"selfReversed" + std::to_string(k), inner, Reversed(inner)});
    }
    for (int k = 0; k < 6; ++k) {
        const Ring stairs = Staircase(random, 3 + 2 * k);
        pairs.push_back({"stairsBox" + std::to_string(k), stairs, Rectangle(0.5, 0.5, 1.5 + k, 2)});
        pairs.push_back({"stairsStairs" + std::to_string(k), stairs, Staircase(random, 3 + 2 * k)});
        pairs.push_back({"boxTouch" + std::to_string(k), Rectangle(0, 0, 1, 1),
                         Rectangle(1, 0.5 * (k % 3), 2, 1 + 0.5 * k)});
    }
    // Strips crossed by every tooth, along the teeth's tops, and touching the tops' arcs.
    pairs.push_back({"combStrip", Comb(60, false), Rectangle(-1, 0.5, 61, 0.6)});
    pairs.push_back({"combAlongTops", Comb(60, false), Rectangle(-1, 0.5, 61, 1)});
    pairs.push_back({"combArcsAlongEnds", Comb(60, true), Rectangle(-1, 0.5, 61, 1)});
    pairs.push_back({"combArcsTouched", Comb(60, true), Rectangle(-1, 0.5, 61, 1.1)});
    pairs.push_back({"spikesStrip", Spikes(60), Rectangle(-1, 0.5, 7, 0.7)});
    return pairs;
}

struct Outcome {
    int result = 0;
    short total = 0;
    std::vector<short> rings;
    std::vector<short> types;
    std::vector<double> xs;
    std::vector<double> ys;
};

template <typename Routine>
Outcome RunWith(Routine routine, short flag, const Ring& a, const Ring& b, short capacity) {
    Outcome out;
    out.rings.assign(static_cast<std::size_t>(capacity), -1);
    out.types.assign(static_cast<std::size_t>(capacity), -1);
    out.xs.assign(static_cast<std::size_t>(capacity), 0.0);
    out.ys.assign(static_cast<std::size_t>(capacity), 0.0);
    out.result =
        routine(flag, static_cast<short>(a.Count()), a.types.data(), a.xs.data(), a.ys.data(),
                static_cast<short>(b.Count()), b.types.data(), b.xs.data(), b.ys.data(), &out.total,
                capacity, out.rings.data(), out.types.data(), out.xs.data(), out.ys.data());
    return out;
}

void ExpectSameRing(const ArcRing& got, const ArcRing& want, const std::string& what) {
    ASSERT_EQ(got.Count(), want.Count()) << what;
    for (int k = 0; k < want.Count(); ++k) {
        ASSERT_EQ(got.types[k], want.types[k]) << what << " point " << k;
        ASSERT_NEAR(got.xs[k], want.xs[k], PointAgreement) << what << " point " << k;
        ASSERT_NEAR(got.ys[k], want.ys[k], PointAgreement) << what << " point " << k;
    }
}

class BooleanEquivalence : public testing::TestWithParam<Pair> {};

// The reference chains spans as they come and so may return open or self-touching rings; the
// results are held instead to what they must be: closed simple rings whose area is that of the
// same boolean by Clipper on the rings cut into chords. The corpus is drawn at unit scale, where
// the distances that make points the same (0.01) are large against its shortest edges and
// thinnest spikes: the area may be off by what moving each edge by them changes, and where
// edges run within them of each other for their whole length without meeting at corners the
// boolean may find no sound answer and return none. Where a corpus ring is not simple itself,
// its results can only be closed.
TEST_P(BooleanEquivalence, FitRingsOfTheReferenceArea) {
    const Pair& pair = GetParam();
    auto asCheckRing = [](const Ring& ring) {
        boolcheck::Ring out;
        out.types = ring.types;
        out.xs = ring.xs;
        out.ys = ring.ys;
        return out;
    };
    auto perimeter = [](const boolcheck::Ring& ring) {
        const std::vector<GeomPoint> points = boolcheck::Chords(ring, 16);
        double sum = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
            sum += GeomDistance2P(points[k], points[(k + 1) % points.size()]);
        }
        return sum;
    };
    const boolcheck::Ring first = asCheckRing(pair.a);
    const boolcheck::Ring second = asCheckRing(pair.b);
    const bool simple = boolcheck::RingFault(first).empty() && boolcheck::RingFault(second).empty();
    const double tolerance = 0.01 * (perimeter(first) + perimeter(second));
    for (const short flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
        for (const bool swapped : {false, true}) {
            const boolcheck::Ring& a = swapped ? second : first;
            const boolcheck::Ring& b = swapped ? first : second;
            const std::string what =
                pair.name + " flag " + std::to_string(flag) + (swapped ? " swapped" : "");
            const boolcheck::Result result = boolcheck::Run(flag, a, b, LargeCapacity);
            for (std::size_t r = 0; r < result.rings.size(); ++r) {
                const boolcheck::Ring& ring = result.rings[r];
                if (simple) {
                    ASSERT_EQ(boolcheck::RingFault(ring), "") << what << " ring " << r;
                } else {
                    ASSERT_GE(ring.Count(), 4) << what << " ring " << r;
                    ASSERT_EQ(ring.xs.front(), ring.xs.back()) << what << " ring " << r;
                    ASSERT_EQ(ring.ys.front(), ring.ys.back()) << what << " ring " << r;
                }
            }
            if (simple && result.returned != 0) {
                const double sign = boolcheck::Area(a) > 0 ? 1.0 : -1.0;
                EXPECT_NEAR(sign * boolcheck::Area(result), boolcheck::ClipperArea(flag, a, b),
                            tolerance)
                    << what;
            }
        }
    }
}

// A small capacity drops whole rings: what is written is, in order, each ring of the full result
// that still fits.
TEST_P(BooleanEquivalence, SmallCapacityDropsWholeRings) {
    const Pair& pair = GetParam();
    const Outcome full = RunWith(GeomBoolPolylines, GeomBoolUnion, pair.a, pair.b, LargeCapacity);
    constexpr short Small = 40;
    const Outcome small = RunWith(GeomBoolPolylines, GeomBoolUnion, pair.a, pair.b, Small);
    int written = 0;
    short number = 0;
    int start = 0;
    while (start < full.total) {
        int end = start;
        while (end < full.total && full.rings[end] == full.rings[start]) {
            ++end;
        }
        if (written + (end - start) < Small) {
            for (int k = start; k < end; ++k) {
                ASSERT_EQ(small.rings[written], number) << pair.name;
                ASSERT_EQ(small.types[written], full.types[k]) << pair.name;
                ASSERT_EQ(small.xs[written], full.xs[k]) << pair.name;
                ASSERT_EQ(small.ys[written], full.ys[k]) << pair.name;
                ++written;
            }
            ++number;
        }
        start = end;
    }
    EXPECT_EQ(small.total, written) << pair.name;
    EXPECT_EQ(small.result, written > 0 ? 1 : 0) << pair.name;
}

TEST_P(BooleanEquivalence, SameSplitsAsTheReference) {
    const Pair& pair = GetParam();
    const Ring& a = pair.a;
    const Ring& b = pair.b;
    ArcRing got;
    ArcRing want;
    ASSERT_EQ(GeomSplitArcPolygon(a.Count(), a.types.data(), a.xs.data(), a.ys.data(), b.Count(),
                                  b.types.data(), b.xs.data(), b.ys.data(), &got),
              reference::GeomSplitArcPolygon(a.Count(), a.types.data(), a.xs.data(), a.ys.data(),
                                             b.Count(), b.types.data(), b.xs.data(), b.ys.data(),
                                             &want));
    ExpectSameRing(got, want, pair.name + " split");
    ArcRing other;
    reference::GeomSplitArcPolygon(b.Count(), b.types.data(), b.xs.data(), b.ys.data(), a.Count(),
                                   a.types.data(), a.xs.data(), a.ys.data(), &other);
    ArcRing gotAtVertices;
    ArcRing wantAtVertices;
    GeomSplitArcsAtVertices(want.Count(), want.types.data(), want.xs.data(), want.ys.data(),
                            other.Count(), other.xs.data(), other.ys.data(), &gotAtVertices);
    reference::GeomSplitArcsAtVertices(want.Count(), want.types.data(), want.xs.data(),
                                       want.ys.data(), other.Count(), other.xs.data(),
                                       other.ys.data(), &wantAtVertices);
    ExpectSameRing(gotAtVertices, wantAtVertices, pair.name + " split at vertices");
}

// Probes on and near the vertices and edge middles of both rings, and on a coarse grid over them,
// located against ring a.
TEST_P(BooleanEquivalence, SameLocationsAsTheReference) {
    const Pair& pair = GetParam();
    const Ring& ring = pair.a;
    std::vector<GeomPoint> probes;
    for (const Ring* source : {&pair.a, &pair.b}) {
        for (int k = 0; k + 1 < source->Count(); ++k) {
            const GeomPoint p{source->xs[k], source->ys[k]};
            const GeomPoint q{source->xs[k + 1], source->ys[k + 1]};
            for (const double t : {0.0, 0.5}) {
                const GeomPoint m{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
                for (const double d : {0.0, 0.004, 0.006, 0.011, -1e-7}) {
                    probes.push_back(GeomPoint{m.x + d, m.y - d});
                }
            }
        }
    }
    for (double x = -3; x <= 3; x += 0.25) {
        for (double y = -3; y <= 3; y += 0.25) {
            probes.push_back(GeomPoint{x, y});
        }
    }
    for (const GeomPoint& p : probes) {
        ASSERT_EQ(GeomPointInArcPolygon(p.x, p.y, ring.Count(), ring.types.data(), ring.xs.data(),
                                        ring.ys.data()),
                  reference::GeomPointInArcPolygon(p.x, p.y, ring.Count(), ring.types.data(),
                                                   ring.xs.data(), ring.ys.data()))
            << pair.name << " probe (" << p.x << ", " << p.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, BooleanEquivalence, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<Pair>& info) { return info.param.name; });

// A ring with a coordinate that is not a number or is infinite has no outline to combine: the
// result is empty. Huge coordinates give closed rings or nothing.
TEST(BooleanEquivalenceOddInput, NonFiniteAndHugeCoordinates) {
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(), 1e300, -1e12};
    for (const double value : odd) {
        for (int at = 0; at < 4; ++at) {
            Ring a = Rectangle(0, 0, 1, 1);
            (at % 2 == 0 ? a.xs : a.ys)[static_cast<std::size_t>(at)] = value;
            const Ring b = Rectangle(0.5, 0.5, 1.5, 1.5);
            for (const short flag : {GeomBoolDifference, GeomBoolUnion, GeomBoolIntersection}) {
                const std::string what = "odd " + std::to_string(value) + " at " +
                                         std::to_string(at) + " flag " + std::to_string(flag);
                const Outcome got = RunWith(GeomBoolPolylines, flag, a, b, 400);
                ASSERT_EQ(got.result, got.total > 0 ? 1 : 0) << what;
                if (!std::isfinite(value)) {
                    ASSERT_EQ(got.total, 0) << what;
                    continue;
                }
                for (int k = 0; k < got.total; ++k) {
                    ASSERT_TRUE(std::isfinite(got.xs[k]) && std::isfinite(got.ys[k])) << what;
                    const bool last = k + 1 == got.total || got.rings[k + 1] != got.rings[k];
                    if (last) {
                        int s = k;
                        while (s > 0 && got.rings[s - 1] == got.rings[k]) {
                            --s;
                        }
                        ASSERT_EQ(got.xs[k], got.xs[s]) << what;
                        ASSERT_EQ(got.ys[k], got.ys[s]) << what;
                    }
                }
            }
        }
    }
}

} // namespace
