// Clipping lines, arcs and circles against a closed region, and the ray-voting point test that
// classifies the line pieces of hatch fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GeomRegionTestSupport.h"
#include "geometry/CGeomRegion.h"

using namespace region_test;

namespace {

// Pieces compared as unordered end-point pairs: the direction of a piece is not part of the
// answer.
void ExpectPieces(const std::vector<GeomSegmentData>& actual,
                  const std::vector<GeomSegmentData>& expected, const char* name) {
    // ASSERT_EQ in a helper returns from the helper alone, so the calling test carries on. It has
    // to come first because the loop indexes actual by the size of expected.
    ASSERT_EQ(actual.size(), expected.size()) << name;
    for (size_t i = 0; i < expected.size(); ++i) {
        GeomSegmentData a = actual[i];
        const GeomSegmentData& e = expected[i];
        // Only the two ends of a piece may be swapped. The pieces themselves are matched index by
        // index, so their order along the line is still checked.
        if (std::fabs(a.x1 - e.x1) + std::fabs(a.y1 - e.y1) > 1e-9)
            a = {a.x2, a.y2, a.x1, a.y1};
        EXPECT_NEAR(a.x1, e.x1, 1e-9) << name << " piece " << i;
        EXPECT_NEAR(a.y1, e.y1, 1e-9) << name << " piece " << i;
        EXPECT_NEAR(a.x2, e.x2, 1e-9) << name << " piece " << i;
        EXPECT_NEAR(a.y2, e.y2, 1e-9) << name << " piece " << i;
    }
}

// Runs ClipLine with a buffer of capacity entries and returns just the pieces it counted. The
// return code goes out through result when the caller passes one.
std::vector<GeomSegmentData> Clip(const CGeomRegion& region, GeomSegmentData line, int mode,
                                  int capacity = 20, int* result = nullptr) {
    std::vector<GeomSegmentData> pieces(static_cast<size_t>(capacity));
    int count = -1;
    int r = region.ClipLine(line, mode, capacity, &count, pieces.data());
    if (result != nullptr)
        *result = r;
    // A count that is still -1 or otherwise negative becomes an empty list; cast straight to
    // size_t it would turn into a huge size.
    pieces.resize(static_cast<size_t>(std::max(count, 0)));
    return pieces;
}

// A 3 by 3 block with a notch from x = 1 to x = 2, open at the top and reaching down to y = 1. A
// horizontal line at y = 2 therefore crosses four upright sides, at x = 0, 1, 2 and 3.
std::unique_ptr<CGeomRegion> UShape() {
    return Polygon({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});
}

} // namespace

TEST(GeomRegionClip, LinesAgainstTheSquare) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        GeomSegmentData line;
        int mode;
        std::vector<GeomSegmentData> pieces;
    };
    // Mode 1 asks for the pieces inside the region and mode 0 for those outside. A line running
    // along an edge has no inside piece.
    const Case cases[] = {
        {"across, inside", {-5, 5, 15, 5}, 1, {{0, 5, 10, 5}}},
        {"across, outside", {-5, 5, 15, 5}, 0, {{-5, 5, 0, 5}, {10, 5, 15, 5}}},
        {"within, inside", {2, 5, 8, 5}, 1, {{2, 5, 8, 5}}},
        {"within, outside", {2, 5, 8, 5}, 0, {}},
        {"from the edge out", {0, 5, 15, 5}, 1, {{0, 5, 10, 5}}},
        {"slanted", {-5, -5, 15, 15}, 1, {{0, 0, 10, 10}}},
        {"along the bottom edge", {-5, 0, 15, 0}, 1, {}},
        {"beyond the box, outside", {20, 0, 30, 5}, 0, {{20, 0, 30, 5}}},
        {"beyond the box, inside", {20, 0, 30, 5}, 1, {}},
    };
    for (const Case& c : cases) {
        int result = -1;
        auto pieces = Clip(*square, c.line, c.mode, 20, &result);
        // The result is 1 even where no piece is expected: an empty answer is a success, told
        // apart from a failure by the return code.
        EXPECT_EQ(result, 1) << c.name;
        ExpectPieces(pieces, c.pieces, c.name);
    }
}

// An oblique line is extended about its midpoint along u = (P2 - P1) / L, and its pieces end at
// the crossings of that extended line with the boundary: the same points to the last digit as
// the crossing routine gives for it (u taken as (P2 - P1) * (1 / L) moves them).
TEST(GeomRegionClip, ObliquePieceEndsAreTheCrossingsOfTheExtendedLine) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    const GeomSegmentData lines[] = {{-2.1, 3.7, 12.9, 6.1}, {-1.3, 0.7, 11.9, 9.3}};
    for (const GeomSegmentData& line : lines) {
        const double dx = line.x2 - line.x1;
        const double dy = line.y2 - line.y1;
        const double length = GeomDistance2P(line.x1, line.y1, line.x2, line.y2);
        // The reach is twice the square's width plus height, or the line's length if that is
        // greater. The first line is about 15.2 long, so it is extended by 40 to either side of
        // its midpoint (5.4, 4.9).
        const double reach = std::max(2.0 * (10.0 + 10.0), length);
        const GeomPoint u{dx / length, dy / length};
        const GeomPoint m{(line.x1 + line.x2) * 0.5, (line.y1 + line.y2) * 0.5};
        const GeomSegmentData extended{m.x - u.x * reach, m.y - u.y * reach, m.x + u.x * reach,
                                       m.y + u.y * reach};
        GeomSegmentData pieces[4];
        int count = 0;
        ASSERT_EQ(square->ClipLine(line, 1, 4, &count, pieces), 1);
        ASSERT_EQ(count, 1);
        // Left side first, then right side: both lines run from left to right, so edges[k] belongs
        // to ends[k].
        const GeomSegmentData edges[] = {{0, 10, 0, 0}, {10, 0, 10, 10}};
        const GeomPoint ends[] = {{pieces[0].x1, pieces[0].y1}, {pieces[0].x2, pieces[0].y2}};
        for (int k = 0; k < 2; ++k) {
            GeomPoint real[2], virtuals[2];
            int realCount = 0, virtualCount = 0;
            GeomIntersectLineLine(extended, edges[k],
                                  {&realCount, 2, real, &virtualCount, 2, virtuals});
            ASSERT_EQ(realCount, 1);
            // Compared exactly, not with a tolerance, so a change in the order of the arithmetic
            // that moves only the last digit fails here.
            EXPECT_EQ(ends[k].x, real[0].x) << k;
            EXPECT_EQ(ends[k].y, real[0].y) << k;
        }
    }
}

TEST(GeomRegionClip, ConcaveRegionAndCapacity) {
    auto u = UShape();
    ExpectPieces(Clip(*u, {-1, 2, 4, 2}, 1), {{0, 2, 1, 2}, {2, 2, 3, 2}}, "two inside pieces");
    ExpectPieces(Clip(*u, {-1, 2, 4, 2}, 0), {{-1, 2, 0, 2}, {1, 2, 2, 2}, {3, 2, 4, 2}},
                 "three outside pieces");
    // Only the piece nearest the line's start side fits.
    ExpectPieces(Clip(*u, {-1, 2, 4, 2}, 1, 1), {{0, 2, 1, 2}}, "capacity 1");
    // At y = 1 a circle of radius 2 has x = ±sqrt(4 - 1), which gives the ends at ±sqrt(3).
    ExpectPieces(Clip(*HalfDisc(2), {-3, 1, 3, 1}, 1), {{-std::sqrt(3.0), 1, std::sqrt(3.0), 1}},
                 "across the arc");
}

TEST(GeomRegionClip, LineFailuresWriteNothing) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    int result = -1;
    // A line only 0.00001 long is refused with result 0.
    EXPECT_TRUE(Clip(*square, {5, 5, 5.00001, 5}, 1, 20, &result).empty());
    EXPECT_EQ(result, 0);
    CGeomRegion empty;
    // Even in outside mode a region without segments gives a failure, not the whole line back.
    EXPECT_TRUE(Clip(empty, {0, 0, 1, 1}, 0, 20, &result).empty());
    EXPECT_EQ(result, 0);

    // A comb whose teeth a line crosses more than 99 times: no usable answer.
    std::vector<GeomPoint> comb{{0, 0}};
    // Each tooth rises to y = 10 and falls back to y = 1, so a line at y = 5 crosses it twice: 60
    // teeth give 120 crossings. The 60 inside pieces would fit the capacity of 200, so the refusal
    // comes from the crossings and not from the buffer.
    for (int tooth = 0; tooth < 60; ++tooth) {
        comb.push_back({2.0 * tooth + 0.5, 10});
        comb.push_back({2.0 * tooth + 1.0, 10});
        comb.push_back({2.0 * tooth + 1.5, 1});
    }
    comb.push_back({120, 0});
    auto teeth = Polygon(comb);
    ASSERT_NE(teeth, nullptr);
    EXPECT_TRUE(Clip(*teeth, {-1, 5, 121, 5}, 1, 200, &result).empty());
    EXPECT_EQ(result, 0);
    // Below the teeth the same region answers again.
    EXPECT_EQ(Clip(*teeth, {-1, 0.5, 121, 0.5}, 1, 200, &result).size(), 1u);
    EXPECT_EQ(result, 1);
}

TEST(GeomRegionClip, VotingPointTest) {
    auto u = UShape();
    EXPECT_EQ(u->IsInsideByVote(1.5, 2), 0); // the notch
    EXPECT_EQ(u->IsInsideByVote(0.5, 2), 1);
    EXPECT_EQ(u->IsInsideByVote(5, 5), 0);
    auto circle = Ring({Circle(0, 0, 2)});
    EXPECT_EQ(circle->IsInsideByVote(2, 0), 1); // exactly on the radius
    EXPECT_EQ(circle->IsInsideByVote(2.001, 0), 0);
    EXPECT_EQ(HalfDisc(2)->IsInsideByVote(0.3, 1.2), 1);
    EXPECT_EQ(HalfDisc(2)->IsInsideByVote(0.3, -0.2), 0);
    // A lone half arc leaves its ring open along y = 0, and a point beneath the arc does not count
    // as inside.
    EXPECT_EQ(Ring({Arc(0, 0, 1, 0, Pi)})->IsInsideByVote(0, 0.5), 0);
    EXPECT_EQ(CGeomRegion().IsInsideByVote(0, 0), 0);
}

TEST(GeomRegionClip, Arcs) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    struct Case {
        const char* name;
        GeomArcData arc;
        int mode;
        std::vector<std::pair<double, double>> angles;
    };
    // Angles are in radians and run counter-clockwise from start to end, so an arc passing angle 0
    // has a start greater than its end. In the first case the centre lies on the edge x = 10: the
    // arc crosses it at Pi / 2, and the rest up to Pi is inside.
    const Case cases[] = {
        {"upper half across the right edge, inside", {10, 5, 2, 0, Pi}, 1, {{Pi / 2, Pi}}},
        {"upper half across the right edge, outside", {10, 5, 2, 0, Pi}, 0, {{0, Pi / 2}}},
        // Passing angle 0, crossing the right edge at -60 and 60 degrees.
        {"across angle 0, inside",
         {9, 5, 2, 4 * Pi / 3, 2 * Pi / 3},
         1,
         {{4 * Pi / 3, 5 * Pi / 3}, {Pi / 3, 2 * Pi / 3}}},
        {"across angle 0, outside", {9, 5, 2, 4 * Pi / 3, 2 * Pi / 3}, 0, {{5 * Pi / 3, Pi / 3}}},
        {"wholly inside", {5, 5, 2, 5 * Pi / 3, Pi / 3}, 1, {{5 * Pi / 3, Pi / 3}}},
        {"wholly inside, outside mode", {5, 5, 2, 5 * Pi / 3, Pi / 3}, 0, {}},
        {"beyond the box", {20, 5, 2, 0, Pi}, 0, {{0, Pi}}},
    };
    for (const Case& c : cases) {
        GeomArcData pieces[8];
        int count = -1;
        EXPECT_EQ(square->ClipArc(c.arc, c.mode, 8, &count, pieces), 1) << c.name;
        ASSERT_EQ(count, static_cast<int>(c.angles.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            // Unlike the line pieces, start and end may not be swapped, and an angle off by a full
            // turn would fail.
            EXPECT_NEAR(pieces[i].start, c.angles[static_cast<size_t>(i)].first, 1e-9) << c.name;
            EXPECT_NEAR(pieces[i].end, c.angles[static_cast<size_t>(i)].second, 1e-9) << c.name;
            EXPECT_EQ(pieces[i].radius, c.arc.radius) << c.name;
        }
    }
}

TEST(GeomRegionClip, Circles) {
    auto square = Polygon(Rect(0, 0, 10, 10));
    GeomArcData pieces[4];
    int count = -1, kind = -1;
    EXPECT_EQ(square->ClipCircle({5, 5, 2}, 1, 4, &kind, &count, pieces), 1);
    // Kind 3 comes with a circle returned whole, kind 4 below with one cut by the boundary.
    EXPECT_EQ(kind, 3);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(pieces[0].radius, 2);

    // The centre is on the right edge, so the circle crosses it at (10, 7) and (10, 3), at angles
    // Pi / 2 and 3 * Pi / 2. The left half is inside.
    EXPECT_EQ(square->ClipCircle({10, 5, 2}, 1, 4, &kind, &count, pieces), 1);
    EXPECT_EQ(kind, 4);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(pieces[0].start, Pi / 2, 1e-12);
    EXPECT_NEAR(pieces[0].end, 3 * Pi / 2, 1e-12);

    // The complementary half passes angle 0, hence a start greater than the end.
    EXPECT_EQ(square->ClipCircle({10, 5, 2}, 0, 4, &kind, &count, pieces), 1);
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(pieces[0].start, 3 * Pi / 2, 1e-12);
    EXPECT_NEAR(pieces[0].end, Pi / 2, 1e-12);

    // A circle around the whole region counts as inside: its centre decides.
    EXPECT_EQ(square->ClipCircle({5, 5, 20}, 1, 4, &kind, &count, pieces), 1);
    // The corners are about 7.07 from the centre, so a radius of 20 never meets the boundary and
    // the circle is reported like one wholly inside.
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(count, 1);

    CGeomRegion empty;
    EXPECT_EQ(empty.ClipCircle({0, 0, 1}, 1, 4, &kind, &count, pieces), 0);
    // The count still held 1 from the call before, so the 0 shows that a failing call resets it.
    EXPECT_EQ(count, 0);
}
