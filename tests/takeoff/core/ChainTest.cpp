// Chaining picked lines and arcs: the walk order over real and virtual joints, the joint and
// end tolerances (1 and 30), the non-strict joining of loose elements, and the vertex lists of
// closed and open chains.
#include "ScanFixture.h"

#include "core/mdlGatherCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace mdlGatherCommon;

class ChainTest : public scantest::ScanFixture {
protected:
    struct Chained {
        bool ok = false;
        std::int16_t count = 0;
        std::vector<std::int32_t> chain;
    };
    Chained Chain(const std::vector<std::int32_t>& picked, bool strict = true) {
        Chained c;
        c.ok = ChainLines(Doc(), static_cast<std::int16_t>(picked.size()), picked, c.count, c.chain,
                          strict);
        return c;
    }
    struct Vertices {
        bool ok = false;
        std::int16_t count = -1;
        std::vector<double> xs, ys;
        std::vector<bool> flags;
    };
    Vertices VerticesOf(const std::vector<std::int32_t>& chain) {
        Vertices v;
        v.ok = GetChainVertices(Doc(), static_cast<std::int16_t>(chain.size()), chain, v.count,
                                v.xs, v.ys, v.flags);
        return v;
    }
    static void ExpectVertex(const Vertices& v, int i, double x, double y, bool flag = false) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(v.xs[static_cast<std::size_t>(i)], x, 1e-6);
        EXPECT_NEAR(v.ys[static_cast<std::size_t>(i)], y, 1e-6);
        EXPECT_EQ(v.flags[static_cast<std::size_t>(i)], flag);
    }
};

TEST_F(ChainTest, RectanglePickedInAnyOrderChainsClosed) {
    const std::int32_t bottom = Line(0, 0, 100, 0);
    const std::int32_t right = Line(100, 0, 100, 50);
    const std::int32_t top = Line(100, 50, 0, 50);
    const std::int32_t left = Line(0, 50, 0, 0);

    // Every line has two neighbours: the walk starts at the first picked line and goes on to
    // its neighbour nearest in pick order.
    const Chained c = Chain({bottom, top, right, left});
    ASSERT_TRUE(c.ok);
    ASSERT_EQ(c.count, 4);
    ASSERT_EQ(c.chain.size(), 5u);
    EXPECT_EQ(c.chain, (std::vector<std::int32_t>{bottom, right, top, left, 0}));

    const Vertices v = VerticesOf({bottom, right, top, left});
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.count, 5);
    ASSERT_EQ(v.xs.size(), 7u); // m + 4 with m = 3 joints
    ExpectVertex(v, 0, 0, 0);   // the corner between the last and the first line
    ExpectVertex(v, 1, 100, 0);
    ExpectVertex(v, 2, 100, 50);
    ExpectVertex(v, 3, 0, 50);
    ExpectVertex(v, 4, 0, 0);
    ExpectVertex(v, 5, 0, 0);
    ExpectVertex(v, 6, 0, 0);
}

TEST_F(ChainTest, TriangleIsClosedAndAnLIsOpen) {
    const std::int32_t a = Line(0, 0, 100, 0);
    const std::int32_t b = Line(100, 0, 0, 80);
    const std::int32_t c = Line(0, 80, 0, 0);
    const Vertices tri = VerticesOf({a, b, c});
    ASSERT_TRUE(tri.ok);
    EXPECT_EQ(tri.count, 4);
    ExpectVertex(tri, 0, 0, 0);
    ExpectVertex(tri, 3, 0, 0);

    // Two lines of an L: the far end of the first, the corner, the far end of the second.
    const Vertices l = VerticesOf({c, a});
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.count, 3);
    ExpectVertex(l, 0, 0, 80);
    ExpectVertex(l, 1, 0, 0);
    ExpectVertex(l, 2, 100, 0);
}

TEST_F(ChainTest, OpenRunPickedInReverseStartsAtAnOpenEnd) {
    const std::int32_t a = Line(0, 0, 100, 0);
    const std::int32_t b = Line(100, 0, 100, 100);
    const std::int32_t c = Line(100, 100, 200, 100);
    const std::int32_t d = Line(200, 100, 200, 200);
    const Chained run = Chain({d, c, b, a});
    ASSERT_EQ(run.count, 4);
    EXPECT_EQ(run.chain, (std::vector<std::int32_t>{d, c, b, a, 0}));
    // Picked from the middle: the first picked element with one neighbour is the open end a.
    const Chained middle = Chain({b, c, a, d});
    ASSERT_EQ(middle.count, 4);
    EXPECT_EQ(middle.chain, (std::vector<std::int32_t>{a, b, c, d, 0}));

    const Vertices v = VerticesOf({d, c, b, a});
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.count, 5);
    ExpectVertex(v, 0, 200, 200);
    ExpectVertex(v, 4, 0, 0);
}

TEST_F(ChainTest, VirtualJointsWithinThirtyOfBothEnds) {
    struct Case {
        double gap;
        bool strict;
        std::int16_t count;
    };
    // A horizontal and a vertical line whose extensions meet `gap` beyond the end of each.
    const Case cases[] = {
        {20, true, 2},                  // joined at the extension point
        {29.9, true, 2}, {30, true, 1}, // 30 is not less than 30
        {40, true, 1},                  // too far: the pick does not connect
        {40, false, 2},                 // non-strict joins a loose element to the next one picked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " strict " << c.strict);
        const std::int32_t h = Line(0, 0, 100, 0);
        const std::int32_t v = Line(100 + c.gap, c.gap, 100 + c.gap, 100);
        EXPECT_EQ(Chain({h, v}, c.strict).count, c.count);
        EXPECT_EQ(EndsMeetAtPoint(Doc(), h, v, 100 + c.gap, 0), c.gap < 30);
    }
}

TEST_F(ChainTest, VerticesAtExtensionPointsButClosingNeedsARealCrossing) {
    const std::int32_t h = Line(0, 0, 100, 0);
    const std::int32_t v = Line(120, 20, 120, 100);
    const Vertices open = VerticesOf({h, v});
    ASSERT_TRUE(open.ok);
    ASSERT_EQ(open.count, 3);
    ExpectVertex(open, 0, 0, 0);
    ExpectVertex(open, 1, 120, 0);
    ExpectVertex(open, 2, 120, 100);

    // A triangle whose first and last lines meet only on their extensions stays open.
    const std::int32_t a = Line(10, 0, 100, 0);
    const std::int32_t b = Line(100, 0, 0, 100);
    const std::int32_t c = Line(0, 100, 0, 10);
    const Vertices tri = VerticesOf({a, b, c});
    ASSERT_TRUE(tri.ok);
    EXPECT_EQ(tri.count, 4);
    ExpectVertex(tri, 0, 10, 0);
    ExpectVertex(tri, 3, 0, 10);
}

TEST_F(ChainTest, CrossingsLessThanOneApartAreOneJoint) {
    struct Case {
        double offset;
        std::int16_t count;
    };
    // a meets b at (100, 0) and c near it; both are a's first joint when they lie less than 1
    // apart, and a keeps b, the nearer in pick order: c is left out of the chain. Two units
    // apart, c is a's second joint and the walk covers all three.
    const Case cases[] = {{0.5, 2}, {0.99, 2}, {2.0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const std::int32_t a = Line(0, 0, 100, 0);
        const std::int32_t b = Line(100, 0, 100, 100);
        const std::int32_t d = Line(100 + c.offset, 0, 100 + c.offset, -100);
        EXPECT_EQ(Chain({a, b, d}).count, c.count);
    }
}

TEST_F(ChainTest, TJunctionKeepsTheNeighbourNearestInPickOrder) {
    const std::int32_t stem = Line(50, 0, 50, 100);
    const std::int32_t left = Line(0, 100, 50, 100);
    const std::int32_t right = Line(50, 100, 100, 100);
    // The stem's one joint is met by both bar halves; it keeps `left`, picked next to it.
    const Chained c = Chain({stem, left, right});
    EXPECT_EQ(c.chain[0], stem);
    EXPECT_EQ(c.chain[1], left);
}

TEST_F(ChainTest, LooseLinesChainInPickOrderOnlyWhenNotStrict) {
    const std::int32_t a = Line(0, 0, 100, 0);
    const std::int32_t b = Line(0, 500, 100, 500);
    const std::int32_t c = Line(0, 1000, 100, 1000);
    const Chained loose = Chain({a, b, c}, false);
    ASSERT_TRUE(loose.ok);
    EXPECT_EQ(loose.count, 3);
    EXPECT_EQ(loose.chain, (std::vector<std::int32_t>{a, b, c, 0}));
    const Chained strict = Chain({a, b, c}, true);
    ASSERT_TRUE(strict.ok);
    EXPECT_EQ(strict.count, 1);

    // Neighbours that do not meet give no vertices and leave the outputs alone.
    Vertices v;
    v.xs = {7};
    v.count = 9;
    v.ok =
        GetChainVertices(Doc(), 2, std::vector<std::int32_t>{a, b}, v.count, v.xs, v.ys, v.flags);
    EXPECT_FALSE(v.ok);
    EXPECT_EQ(v.count, 9);
    EXPECT_EQ(v.xs, std::vector<double>{7});
}

TEST_F(ChainTest, ArcsAddTheirMiddlePointsFlagged) {
    // A single arc: start and middle flagged, end not; across 0 degrees the middle is at 0.
    const std::int32_t arc = Arc(0, 0, 100, 350, 10);
    const Vertices one = VerticesOf({arc});
    ASSERT_TRUE(one.ok);
    ASSERT_EQ(one.count, 3);
    ASSERT_EQ(one.xs.size(), 4u);
    ExpectVertex(one, 1, 100, 0, true);
    EXPECT_TRUE(one.flags[0]);
    EXPECT_FALSE(one.flags[2]);

    // A line running into an arc: far end of the line, the joint, the arc's middle (flagged),
    // then the arc's end away from the joint.
    const std::int32_t line = Line(0, 0, 100, 0);
    const std::int32_t bend = Arc(150, 0, 50, 90, 180);
    const Vertices v = VerticesOf({line, bend});
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.count, 4);
    ExpectVertex(v, 0, 0, 0);
    ExpectVertex(v, 1, 100, 0);
    const double d = 50 * std::sqrt(0.5);
    ExpectVertex(v, 2, 150 - d, d, true);
    ExpectVertex(v, 3, 150, 50);

    const Vertices single = VerticesOf({line});
    ASSERT_TRUE(single.ok);
    EXPECT_EQ(single.count, 2);
    EXPECT_EQ(single.xs.size(), 3u);
}

TEST_F(ChainTest, TotalLengthCountsLinesOnly) {
    const std::int32_t a = Line(0, 0, 30, 40);
    const std::int32_t b = Line(0, 0, 0, 12.5);
    const std::int32_t arc = Arc(0, 0, 100, 0, 90);
    const std::vector<std::int32_t> pick{a, arc, 9999, b};
    EXPECT_DOUBLE_EQ(GetLinesTotalLength(Doc(), 4, pick), 62.5);
    EXPECT_DOUBLE_EQ(GetLinesTotalLength(Doc(), 1, pick), 50.0);
    EXPECT_EQ(GetLinesTotalLength(Doc(), 0, pick), 0.0);
}

} // namespace
