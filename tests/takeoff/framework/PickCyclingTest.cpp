// Pick cycling among elements picked on top of each other: the order by room record number,
// the "Room" element first, duplicates dropped, stepping round, Enter keeping the selection.
// Temporary lines over the picked segment of a polyline.
#include "harness/CommandHarness.h"

#include "framework/VelmoraAccess.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include <gtest/gtest.h>

#include <cmath>

using takeofftest::CommandHarness;

namespace {

// Checks how a set of overlapping selected elements is narrowed to one, and how a picked polyline
// segment gets a temporary line of its own. The tests draw through the harness, put the elements
// into the selection and call mdlCmdManager, then read the result back from the selection and from
// the manager's shared state. PickOneOfMany has to be called with 0 first, since that builds the
// candidate list the later calls step through, confirm or drop. The second fixture builds on the
// first and adds a polyline, so its tests start with the renamed layer too.
class PickCycling : public ::testing::Test {
protected:
    PickCycling() {
        QString name;
        automation::Bool active = automation::False;
        automation::Bool visible = automation::False;
        automation::Bool selectable = automation::False;
        // The flags are read first because SetLayerNoInfo takes them along with the name; passing
        // them back changes only the name of layer 5.
        h.Control().GetLayerNoInfo(5, name, active, visible, selectable);
        h.Control().SetLayerNoInfo(5, QStringLiteral("Room"), active, visible, selectable);
    }

    // A line through (50, 50) with a room record number, on "Room" when asked.
    std::int32_t Line(double angleDeg, std::int16_t key, bool onRoom) {
        // Degrees to radians. Each line reaches 20 units either side of (50, 50), so lines at
        // different angles cross there without being duplicates.
        const double a = angleDeg * 0.017453292519943295;
        const std::int32_t n = h.AddLine(50 - 20 * std::cos(a), 50 - 20 * std::sin(a),
                                         50 + 20 * std::cos(a), 50 + 20 * std::sin(a));
        // Slot 0 of the user area holds the number the candidates are sorted by.
        h.Control().GetDrawElement(n)->SetUserAreaInt(0, key);
        if (onRoom) {
            // Only the last argument, the layer, is set; -1 stands for an attribute left as it is.
            h.Control().AttrDirectChange(n, -1, -1, -1, 5);
        }
        return n;
    }
    void SelectAll(std::initializer_list<std::int32_t> numbers) {
        for (std::int32_t n : numbers) {
            h.Velmora().AddSelect(n);
        }
    }
    std::vector<std::int32_t> Order() { return mdlCmdManager::PickCandidates().Candidates; }

    // Constructed before either fixture's constructor body runs, so both bodies can already draw
    // through it.
    CommandHarness h;
};

TEST_F(PickCycling, OrderedByRoomRecordNumberDescending) {
    const auto a = Line(0, 5, false);
    const auto b = Line(45, 9, false);
    const auto c = Line(90, 0, false);
    SelectAll({a, b, c});
    EXPECT_TRUE(mdlCmdManager::PickOneOfMany(0));
    // Keys 5, 9 and 0 sort to 9, 5, 0, which is b, a, c; only the first of them stays selected.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{b, a, c}));
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{b});
    EXPECT_GT(mdlCmdManager::State().PickMarkNo, 0);
    EXPECT_EQ(h.Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
}

TEST_F(PickCycling, RoomElementIsExchangedWithTheFirstPlace) {
    const auto a = Line(0, 5, false);
    const auto b = Line(45, 9, false);
    const auto c = Line(90, 0, true);
    SelectAll({a, b, c});
    mdlCmdManager::PickOneOfMany(0);
    // Sorting gives b, a, c; c then swaps places with b. Moving c to the front and shifting the
    // rest would give c, b, a instead.
    EXPECT_EQ(Order(), (std::vector<std::int32_t>{c, a, b}));
}

TEST_F(PickCycling, DuplicateKeepsTheRoomOneAndOneCandidateMeansNoCycling) {
    const auto plain = h.AddLine(0, 0, 100, 0);
    // The same segment as the plain line with its ends reversed, which still counts as a
    // duplicate.
    const auto room = h.AddLine(100, 0, 0, 0);
    h.Control().AttrDirectChange(room, -1, -1, -1, 5);
    SelectAll({plain, room});
    EXPECT_FALSE(mdlCmdManager::PickOneOfMany(0));
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{room});
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
}

TEST_F(PickCycling, NextGoesRoundAndEnterKeepsTheCurrentSelected) {
    const auto a = Line(0, 3, false);
    const auto b = Line(60, 2, false);
    const auto c = Line(120, 1, false);
    SelectAll({a, b, c});
    mdlCmdManager::PickOneOfMany(0);
    const std::vector<std::int32_t> seen{a, b, c, a};
    // Starts at 1 because the call with 0 has already selected seen[0]; the third step wraps from
    // c back to a.
    for (std::size_t i = 1; i < seen.size(); ++i) {
        mdlCmdManager::PickOneOfMany(1);
        EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{seen[i]});
    }
    mdlCmdManager::PickOneOfMany(2);
    EXPECT_EQ(mdlCmdManager::State().PickMarkNo, 0);
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{a});
    // Unlike 2, which removes the mark and keeps a selected, -1 empties both the selection and the
    // candidate list.
    mdlCmdManager::PickOneOfMany(-1);
    EXPECT_TRUE(h.Velmora().SelectElements().empty());
    EXPECT_TRUE(Order().empty());
}

// An L of two segments: (0,0)-(100,0) and (100,0)-(100,100), in colour 4.
class TempLines : public PickCycling {
protected:
    TempLines() {
        const double xs[] = {0, 100, 100};
        const double ys[] = {0, 0, 100};
        m_poly = h.Control().AddPoly(3, xs, ys);
        h.Control().AttrDirectChange(m_poly, 4, -1, -1, -1);
    }
    std::int32_t m_poly = 0;
};

TEST_F(TempLines, SegmentAtPointTakesTheNearestQualifyingSegment) {
    struct Case {
        double x, y;
        bool found;
        double x1, y1, x2, y2;
    };
    const Case cases[] = {
        {60, 3, true, 0, 0, 100, 0},      // foot on the first segment
        {97, 60, true, 100, 0, 100, 100}, // foot on the second
        {100, 0, true, 0, 0, 100, 0},     // the shared vertex: the first wins the tie
        {300, 300, false, 0, 0, 0, 0},    // beyond both ends, far from the vertices
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(mdlCmdManager::GetSegmentAtPoint(m_poly, c.x, c.y, x1, y1, x2, y2), c.found);
        if (c.found) {
            EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}),
                      (std::vector<double>{c.x1, c.y1, c.x2, c.y2}));
        }
    }
    const auto line = h.AddLine(1, 2, 3, 4);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A plain line is returned whole however far away the point is; the distance matters only for
    // polylines.
    EXPECT_TRUE(mdlCmdManager::GetSegmentAtPoint(line, 500, 500, x1, y1, x2, y2));
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{1, 2, 3, 4}));
    // The point lies exactly on the circle, yet an element without segments gives false.
    EXPECT_FALSE(mdlCmdManager::GetSegmentAtPoint(h.AddCircle(0, 0, 5), 0, 5, x1, y1, x2, y2));
}

TEST_F(TempLines, SegmentBecomesASelectedLineUntilDeleted) {
    h.Velmora().AddSelect(m_poly);
    double x = 97, y = 60;
    mdlCmdManager::AddTempLinesOnPolylines(x, y);
    // A copy, because DeleteTempLines empties the list in the state and the element number is
    // still needed afterwards.
    const std::vector<std::int32_t> temp = mdlCmdManager::State().TempLines;
    ASSERT_EQ(temp.size(), 1u);
    EXPECT_EQ(h.Velmora().SelectElements(), temp); // the polyline left the selection
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(h.Velmora().GetLineData(temp[0], x1, y1, x2, y2));
    EXPECT_EQ((std::vector<double>{x1, y1, x2, y2}), (std::vector<double>{100, 0, 100, 100}));
    std::int16_t color = 0, lineType = 0, width = 0, layer = 0;
    double factor = 0;
    ASSERT_EQ(h.Control().GetDrawElement(temp[0])->GetAttr(color, lineType, width, factor, layer),
              automation::True);
    // The temporary line takes over the polyline's colour, set to 4 in the fixture.
    EXPECT_EQ(color, 4);

    mdlCmdManager::DeleteTempLines();
    EXPECT_TRUE(h.Velmora().IsDeleted(temp[0]));
    EXPECT_FALSE(h.Velmora().IsDeleted(m_poly));
    EXPECT_TRUE(mdlCmdManager::State().TempLines.empty());
}

TEST_F(TempLines, SegmentCoveredByASelectedLineAddsNothing) {
    // Had the second segment been chosen at the shared vertex, this line would not cover it and a
    // temporary line would appear.
    const auto line = h.AddLine(100, 0, 0, 0); // on the first segment, reversed
    h.Velmora().AddSelect(m_poly);
    h.Velmora().AddSelect(line);
    double x = 100, y = 0; // the vertex both segments share
    mdlCmdManager::AddTempLinesOnPolylines(x, y);
    EXPECT_TRUE(mdlCmdManager::State().TempLines.empty());
    EXPECT_EQ(h.Velmora().SelectElements(), std::vector<std::int32_t>{line});
    // Just the polyline and the line: the polyline left the selection but not the drawing, and
    // nothing was added.
    EXPECT_EQ(h.Velmora().GetElementCount(), 2);
}

} // namespace
