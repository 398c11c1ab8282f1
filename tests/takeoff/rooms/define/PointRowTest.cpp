// The pairing walk of a point row: which points make lines, which make arcs, and how the row
// closes. Marks and outline elements are both made from it.
#include "rooms/RoomPointRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using roompointrow::Closing;
using roompointrow::Walk;

// "L0-1" a line from point 0 to 1, "A0-1-2" an arc through point 1.
std::string Describe(const Walk& walk) {
    std::string out;
    for (const roompointrow::Segment& s : walk.Segments) {
        if (!out.empty()) {
            out += ' ';
        }
        out += s.Arc ? "A" + std::to_string(s.From) + "-" + std::to_string(s.Middle) + "-" +
                           std::to_string(s.To)
                     : "L" + std::to_string(s.From) + "-" + std::to_string(s.To);
    }
    return out;
}

struct WalkCase {
    const char* name;
    std::vector<std::int16_t> flags;
    const char* segments;
    bool arcOpen;
    bool arcClosed;
};

TEST(PointRowWalk, PairsPointsIntoLinesAndArcs) {
    const WalkCase cases[] = {
        {"straight row", {0, 0, 0, 0}, "L0-1 L1-2 L2-3", false, false},
        {"arc after a start point", {0, 1, 1, 0}, "A0-1-2 L2-3", false, false},
        {"switch on from the first point", {1, 1, 1}, "A0-1-2", false, true},
        {"row ends on a middle point", {0, 0, 1}, "L0-1", true, false},
        {"two arcs in a row share the end point", {0, 1, 1, 1, 1}, "A0-1-2 A2-3-4", false, true},
        {"arc given up after its middle point keeps the start joined",
         {0, 0, 1, 0},
         "L0-1 L1-2 L2-3",
         false,
         false},
        {"a single point", {0}, "", false, false},
    };
    for (const WalkCase& c : cases) {
        const Walk walk = roompointrow::WalkPoints(c.flags.size(), c.flags);
        EXPECT_EQ(Describe(walk), c.segments) << c.name;
        EXPECT_EQ(walk.ArcOpen, c.arcOpen) << c.name;
        EXPECT_EQ(walk.ArcClosed, c.arcClosed) << c.name;
    }
}

TEST(PointRowWalk, ClosesByLineArcOrNothing) {
    const std::vector<double> xs{0, 4000, 4000, 0.1};
    const std::vector<double> ys{0, 0, 3000, 0.1};
    const std::vector<std::int16_t> straight{0, 0, 0, 0};
    // The last point within 0.1 of the first in both coordinates: nothing closes it.
    EXPECT_EQ(roompointrow::ClosingOf(4, xs, ys, roompointrow::WalkPoints(4, straight)),
              Closing::None);
    const std::vector<double> offX{0, 4000, 4000, 0.11};
    EXPECT_EQ(roompointrow::ClosingOf(4, offX, ys, roompointrow::WalkPoints(4, straight)),
              Closing::Line);
    // A row ending on a middle point closes with an arc to the first point.
    const std::vector<std::int16_t> open{0, 0, 1};
    EXPECT_EQ(roompointrow::ClosingOf(3, xs, ys, roompointrow::WalkPoints(3, open)), Closing::Arc);
}

TEST(PointRowWalk, CollinearPointsMakeNoArc) {
    EXPECT_TRUE(roompointrow::Collinear(0, 0, 2000, 0, 4000, 0));
    EXPECT_TRUE(roompointrow::Collinear(0, 0, 1000, 1000, 3000, 3000));
    EXPECT_FALSE(roompointrow::Collinear(0, 0, 2000, 10, 4000, 0));
}

} // namespace
