// The room outline tests the measuring modes use: picked lines that are the room's outline,
// and point lists that coincide with its corners.
#include "../window/ListFixture.h"

#include "list/ListGatherSetMode.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"

#include <gtest/gtest.h>

namespace listtest {
namespace {

// Draws two rooms afresh for each test and keeps the ids of their outline lines, then checks how
// ListGatherSetMode decides that picked lines or a list of points stand for room 1. Room 2 is
// there only to supply a line that does not belong. The arc test works on its own point lists and
// takes nothing from the drawing.
class RoomOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        d.AddRoom(1, u"事務室", 0, 0, 10000, 8000);
        d.AddRoom(2, u"会議室", 20000, 0, 5000, 5000);
        // The argument is evaluated before resize runs, so the call fills the list first and the
        // count it returns then becomes the list's size.
        lines.resize(static_cast<std::size_t>(
            mdlGatherCommon::GetRoomOutlineLines(d.Doc(), 1, lines)));
        other.resize(static_cast<std::size_t>(
            mdlGatherCommon::GetRoomOutlineLines(d.Doc(), 2, other)));
        // The tests index lines[0] to lines[3] and other[0]; a fatal failure here keeps their
        // bodies from running.
        ASSERT_EQ(lines.size(), 4u);
        ASSERT_FALSE(other.empty());
    }
    ListDrawing d;
    std::vector<std::int32_t> lines;
    std::vector<std::int32_t> other;
};

TEST_F(RoomOutlineTest, PickedLinesAreTheOutlineWhenAllOrAllButOne) {
    const std::vector<std::pair<const char*, std::vector<std::int32_t>>> cases = {
        {"all four, another order", {lines[2], lines[0], lines[3], lines[1]}},
        {"three of four", {lines[0], lines[1], lines[2]}},
        {"two of four", {lines[0], lines[1]}},
        {"another room's line among them", {lines[0], lines[1], other[0]}},
    };
    // Matched to the cases by index. The last case also holds three lines, like the second, so the
    // number picked is not enough: they must be room 1's own.
    const bool expected[] = {true, true, false, false};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].first);
        EXPECT_EQ(ListGatherSetMode::IsRoomOutline(d.Doc(), 1, cases[i].second), expected[i]);
    }
}

TEST_F(RoomOutlineTest, PointListsMatchTheCornersWithinATenthInSum) {
    struct Case {
        const char* name;
        std::vector<double> xs;
        std::vector<double> ys;
        bool matches;
    };
    // The x and y deviations of a corner are added: 0.04 + 0.05 = 0.09 passes, 0.06 + 0.06 = 0.12
    // fails though each is below 0.1. Five points pass only when the fifth repeats the first
    // corner.
    const std::vector<Case> cases = {
        {"corners in another order", {10000, 0, 0, 10000}, {8000, 8000, 0, 0}, true},
        {"closed list", {0, 10000, 10000, 0, 0}, {0, 0, 8000, 8000, 0}, true},
        {"shifted 0.04 and 0.05", {0.04, 10000.04, 10000.04, 0.04}, {0.05, 0.05, 8000.05, 8000.05},
         true},
        {"shifted 0.06 and 0.06", {0.06, 10000.06, 10000.06, 0.06}, {0.06, 0.06, 8000.06, 8000.06},
         false},
        {"an extra point on an edge", {0, 5000, 10000, 10000, 0}, {0, 0, 0, 8000, 8000}, false},
        {"a corner missing", {0, 10000, 10000}, {0, 0, 8000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListGatherSetMode::MatchesRoomOutline(d.Doc(), 1,
                                                        static_cast<std::int16_t>(c.xs.size()),
                                                        c.xs, c.ys),
                  c.matches);
    }
}

TEST_F(RoomOutlineTest, ArcsExpandBeforeTheirEndPoints) {
    std::int16_t count = 3;
    std::vector<double> xs{0, 100, 200};
    std::vector<double> ys{0, 0, 100};
    const std::vector<bool> arcs{false, false, true};
    const std::vector<double> midX{0, 0, 170};
    const std::vector<double> midY{0, 0, 30};
    std::vector<std::int16_t> flags;
    // count, xs and ys are changed in place. The third point ends an arc, so its middle point
    // (170, 30) goes in ahead of it at index 2, where flags holds 1.
    ListGatherSetMode::ExpandArcs(count, xs, ys, arcs, midX, midY, flags);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(xs, (std::vector<double>{0, 100, 170, 200}));
    EXPECT_EQ(ys, (std::vector<double>{0, 0, 30, 100}));
    EXPECT_EQ(flags, (std::vector<std::int16_t>{0, 0, 1, 0}));
}

} // namespace
} // namespace listtest
