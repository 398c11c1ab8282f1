// Area figures: a holed room made by the room command keeps its own net area, its holes cut out
// of the hatch, the outline copied; nothing left behind when the outline does not split; point rows with arcs and closing lines;
// rectangles whose slot takes their own perimeter; the figure layer of an item; the attribute
// stack and current layer given back; the records saved and reloaded unchanged.
#include "FigureFixture.h"

#include "../../core/FakeDocument.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "figures/mdlCommonAreaFigure.h"
#include "framework/mdlGlobal.h"
#include "document/mdlCommonRecords.h"
#include "harness/PlanBuilder.h"

#include "automation/CVelmoraCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace {

using namespace figuretest;
namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;
using AreaFigure = FigureFixture;

// Corners run in order without repeating the first, since the helpers join the last back to it. A
// thousand drawing units count as one in the measures, so this room is 80, the holes below are 1
// and 2, and 77 is left.
const std::vector<Point> Room10x8{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}};
const std::vector<Point> Hole1x1{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
const std::vector<Point> Hole2x1{{4000, 4000}, {6000, 4000}, {6000, 5000}, {4000, 5000}};

MasterItem ItemOnSet(std::int16_t layerSet) {
    // The namespace has to be written out. Unqualified, the lookup would stop at this one-argument
    // function, which hides the shared helper, and the call would not compile.
    return figuretest::ItemOnSet(u"010", 4, layerSet);
}

// A line's end points, smaller first, for comparing sides in any order or direction.
std::array<double, 4> Side(DocumentControl& doc, std::int32_t line) {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    EXPECT_TRUE(doc.GetLineData(line, x1, y1, x2, y2));
    // Compares x first and y only on equal x, and swaps whole points. A side drawn from (0, 8000)
    // to (0, 0) therefore comes out as 0, 0, 0, 8000, the same as one drawn the other way.
    if (std::tie(x2, y2) < std::tie(x1, y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return {x1, y1, x2, y2};
}

// A room with two holes, cut by the room command's 減算 as a user cuts them: the room's area
// and formula have the holes taken off already, and the figure takes them as they stand (it
// once took the holes off again). The hatch leaves the holes out; the outline's copies carry
// the same area.
TEST_F(AreaFigure, ARoomWithTwoHolesHatchesItsOwnNetAreaAndCopiesItsOutline) {
    auto asPlan = [](const std::vector<Point>& loop) {
        std::vector<takeofftest::PlanBuilder::Point> points;
        for (const Point& p : loop) {
            points.push_back({p.x, p.y});
        }
        return points;
    };
    takeofftest::PlanBuilder plan(m_harness);
    takeofftest::PlanBuilder::Options options;
    options.Holes = {asPlan(Hole1x1), asPlan(Hole2x1)};
    const takeofftest::PlanBuilder::Room made = plan.Rectangle(0, 0, 10000, 8000, options);
    ASSERT_NE(made.RecordNo, 0);
    const std::int32_t room = made.NameElement;
    const double roomArea = ReadDouble(Area(room), R::dFloorArea);
    const std::u16string roomFormula = mdlCommon::FetchFormulaString(
        Doc(), room, R::sFormulaArea.Position, 0);
    // 80 less 1 and 2 gives 77. These are ASSERTs because the checks on the figure mean nothing if
    // the room itself was measured otherwise.
    ASSERT_NEAR(roomArea, 77.0, 1e-9) << "the room command takes its holes off the room";
    ASSERT_NE(roomFormula.find(u"-"), std::u16string::npos);

    // Kept so that the outline copies can be found later as elements that were not there before.
    // They do not appear in the created list, which holds the hatch alone.
    const std::vector<std::int32_t> before = Doc().DrawElements();
    const std::u16string layerBefore = CurrentLayerName();
    // These values are global and are set before the call because the figure's record takes its
    // detail number from them; the 2 is looked for in the hatch below.
    CurrentRoomValues.nDetailNum = 2;
    CurrentRoomValues.sPartsCode = u"010";
    ASSERT_TRUE(mdlCommon::MakeRoomAreaFigure(room, u"010", u"001", 0));
    EXPECT_EQ(CurrentLayerName(), layerBefore);

    ASSERT_EQ(Created().size(), 1u);
    const std::int32_t hatch = Created()[0];
    // Element type 15 is a hatch; the outline copies further down are type 2, a line.
    ASSERT_EQ(Doc().ElementType(hatch), 15);
    EXPECT_EQ(LayerOf(hatch), u"Area");
    EXPECT_EQ(m_harness.Control().GetZOrder(hatch), 1);
    const UserAreaBytes h = Area(hatch);
    EXPECT_NEAR(ReadDouble(h, T::dArea), 77.0, 1e-9);
    EXPECT_EQ(ReadStr(h, T::sFormulaArea), roomFormula);
    // The perimeter is that of the outer loop, (10 + 8) * 2 = 36. Counting the edges of the holes
    // would add 4 and 6 and give 46. Both the slot fields and the header fields of the record must
    // hold the measures.
    EXPECT_EQ(ReadDouble(h, T::dLength), 36.0);
    EXPECT_EQ(ReadDouble(h, R::dFloorLength), 36.0);
    EXPECT_EQ(ReadDouble(h, R::dFloorArea), 77.0);
    EXPECT_EQ(ReadInt(h, T::nDetailNum), 2);
    EXPECT_EQ(ReadInt(h, R::nRecNum), made.RecordNo);
    // Besides the hatch: the outer loop's four lines copied onto "Area" with the room's area.
    std::vector<std::int32_t> added;
    for (std::int32_t n : Doc().DrawElements()) {
        if (std::find(before.begin(), before.end(), n) == before.end() && n != hatch) {
            added.push_back(n);
        }
    }
    ASSERT_EQ(added.size(), 4u);
    std::vector<std::array<double, 4>> sides;
    for (std::int32_t copy : added) {
        EXPECT_EQ(Doc().ElementType(copy), 2);
        EXPECT_EQ(LayerOf(copy), u"Area");
        EXPECT_EQ(ReadDouble(Area(copy), T::dArea), 77.0);
        EXPECT_EQ(ReadDouble(Area(copy), R::dFloorLength), 36.0);
        sides.push_back(Side(Doc(), copy));
    }
    // Sorted because the order and direction in which the sides are copied do not matter. The
    // expected list is written in that sorted order and has no side of a hole in it.
    std::sort(sides.begin(), sides.end());
    const std::vector<std::array<double, 4>> expected{
        {0, 0, 0, 8000}, {0, 0, 10000, 0}, {0, 8000, 10000, 8000}, {10000, 0, 10000, 8000}};
    EXPECT_EQ(sides, expected);
    EXPECT_NEAR(CurrentRoomValues.dFloorArea, 77.0, 1e-9);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, roomFormula);
    // AttrDepth empties the stack while counting, so it is called once, after the figure is done.
    // The reload check comes last because it may renumber the elements, which would leave numbers
    // such as hatch out of date.
    EXPECT_EQ(AttrDepth(), 0);
    ExpectSameAfterReload();
}

TEST_F(AreaFigure, ARoomWithoutHolesOnAnItemsLayerKeepsItsArea) {
    const std::int32_t room =
        AddRoom({Room10x8}, 80.0, u"10.000*8.000", 36.0, u"", {ItemOnSet(1), ItemOnSet(12)});
    // The last argument picks the room's item counting from 1, so 2 is the item on layer set 12
    // and the figure goes to "Area12". With 0, as in the other tests, no item is used and the
    // layer is plain "Area".
    ASSERT_TRUE(mdlCommon::MakeRoomAreaFigure(room, u"", u"", 2));
    ASSERT_EQ(Created().size(), 1u);
    EXPECT_EQ(LayerOf(Created()[0]), u"Area12");
    EXPECT_FALSE(Doc().GetElementVisible(Created()[0])); // the item's pattern is "なし"
    EXPECT_EQ(ReadDouble(Area(Created()[0]), T::dArea), 80.0);
    EXPECT_EQ(ReadInt(Area(Created()[0]), T::nMasterIndex), 2);
    EXPECT_EQ(AttrDepth(), 0);
}

TEST_F(AreaFigure, AnOutlineThatDoesNotCloseLeavesNothing) {
    const std::int32_t room = AddRoom({Room10x8}, 80.0, u"", 36.0, u"");
    // Break the outline: one side no longer meets its neighbour.
    UseLayer(u"Room");
    const std::vector<std::int32_t> roomLines = Doc().LayerElements(LayerNo(u"Room"));
    // The span covers one element, so a single side goes and three remain. Its replacement ends at
    // (5000, 0), where no other line has an end, which leaves the loop open.
    ASSERT_TRUE(Doc().Delete(std::span<const std::int32_t>(roomLines.data(), 1)));
    const std::int32_t stray = m_harness.Control().AddLine(0, 0, 5000, 0);
    UserAreaBytes rec;
    // The stray line gets the room's record number so that it counts as one of the room's lines.
    // Without it the outline would merely have a side missing.
    rec.SetInt(0, RoomRec);
    Doc().WriteElementBytes(stray, 0, rec.Bytes());
    UseLayer(u"SupportLine");

    const std::vector<std::int32_t> before = Doc().DrawElements();
    EXPECT_FALSE(mdlCommon::MakeRoomAreaFigure(room, u"", u"", 0));
    // Compares the whole element list, so a hatch or a copy left behind by the failed call would
    // show even if the created list had been emptied.
    EXPECT_EQ(Doc().DrawElements(), before);
    EXPECT_TRUE(Created().empty());
    EXPECT_EQ(AttrDepth(), 0);
}

TEST_F(AreaFigure, PointRowsCloseOnlyWhenTheirEndsAreApart) {
    // The room has no lines, only a name element with its record. The outline can therefore come
    // from nowhere but the points passed in.
    const std::int32_t room = AddRoom({}, 80.0, u"", 36.0, u"");
    struct Case {
        const char* name;
        std::vector<Point> points;
        std::vector<std::int16_t> arcFlags;
        std::vector<std::int16_t> types;
    };
    // Four points apart at the ends give three sides and a closing line. In the second case the
    // fifth point lies about 0.064 from the first, so five points also give four lines. In the
    // third, points 0 to 2 make one arc (type 4), then come a line to point 3 and a closing line.
    const Case cases[] = {
        {"open rectangle", {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}}, {}, {2, 2, 2, 2}},
        {"ends within 0.1",
         {{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}, {0.05, 0.04}},
         {},
         {2, 2, 2, 2}},
        {"arc through point 1",
         {{0, 0}, {1000, 1000}, {2000, 0}, {2000, -1000}},
         {0, 1, 0, 0},
         {4, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mdlGlobal::ResetCreatedElementList();
        std::vector<double> xs;
        std::vector<double> ys;
        SplitPoints(c.points, xs, ys);
        std::vector<std::int16_t> flags = c.arcFlags;
        // The cases without arcs leave the flags empty, so they are padded with 0 to one flag per
        // point.
        flags.resize(c.points.size(), 0);
        mdlCommon::MakePolylineAreaFigure(1, static_cast<std::int16_t>(xs.size()), xs, ys, flags,
                                          room, u"", u"", 0);
        const std::vector<std::int32_t> made = Created();
        // The outline elements come first, in drawing order, and the hatch last; the checks below
        // rely on that order.
        ASSERT_EQ(made.size(), c.types.size() + 1);
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            EXPECT_EQ(Doc().ElementType(made[i]), c.types[i]) << i;
            EXPECT_EQ(LayerOf(made[i]), u"Area");
            std::int16_t color = 0;
            std::int16_t lineType = 0;
            std::int16_t width = 0;
            std::int16_t layer = 0;
            Doc().GetElementAttr(made[i], color, lineType, width, layer);
            EXPECT_EQ(width, FrameWidth);
            // The call stores its measures in CurrentRoomValues as well, so the records are
            // compared with those and not with numbers worked out here.
            EXPECT_EQ(ReadDouble(Area(made[i]), R::dFloorLength), CurrentRoomValues.dFloorLength);
        }
        const std::int32_t hatch = made.back();
        ASSERT_EQ(Doc().ElementType(hatch), 15);
        EXPECT_EQ(ReadDouble(Area(hatch), T::dArea), CurrentRoomValues.dFloorArea);
        EXPECT_EQ(ReadStr(Area(hatch), T::sFormulaArea), CurrentRoomValues.sFormulaArea);
        EXPECT_EQ(ReadStr(Area(hatch), R::sFormulaLength), CurrentRoomValues.sFormulaLength);
        std::vector<std::int32_t> outline(made.begin(), made.end() - 1);
        // The remembered outline ends in a 0. Both sorts stop before the last entry; including it
        // would move the 0 to the front, and its place at the end would no longer be checked.
        outline.push_back(0);
        std::vector<std::int32_t> last = mdlCommon::g_lLastAreaOutline;
        std::sort(outline.begin(), outline.end() - 1);
        std::sort(last.begin(), last.end() - 1);
        EXPECT_EQ(last, outline);
    }
    EXPECT_EQ(AttrDepth(), 0);
    EXPECT_EQ(CurrentLayerName(), u"SupportLine");
}

TEST_F(AreaFigure, ARectangleInEitherCornerOrderTakesItsOwnPerimeter) {
    const std::int32_t room = AddRoom({}, 80.0, u"", 36.0, u"");
    std::vector<std::vector<std::array<double, 4>>> outlines;
    // The same two opposite corners in both orders. The sides are 3.6 and 2.7, so the area is 9.72
    // and the perimeter (3.6 + 2.7) * 2 = 12.6 either way, with no negative side in a formula.
    for (const auto& [xs, ys] :
         {std::pair{std::array<double, 2>{1000, 4600}, std::array<double, 2>{500, 3200}},
          std::pair{std::array<double, 2>{4600, 1000}, std::array<double, 2>{3200, 500}}}) {
        mdlGlobal::ResetCreatedElementList();
        // The stale 99 must be overwritten. If the figure took the perimeter found here, the
        // checks for 12.6 would fail.
        CurrentRoomValues.dFloorLength = 99.0; // left from an earlier measurement
        // A first argument of 0 asks for a rectangle from two corners, where 1 above asked for a
        // row of points. The point count and the arc flags are left at 0 and empty.
        mdlCommon::MakePolylineAreaFigure(0, 0, xs, ys, {}, room, u"", u"", 0);
        const std::vector<std::int32_t> made = Created();
        ASSERT_EQ(made.size(), 5u);
        std::vector<std::array<double, 4>> sides;
        for (std::size_t i = 0; i < 4; ++i) {
            const UserAreaBytes a = Area(made[i]);
            EXPECT_NEAR(ReadDouble(a, T::dLength), 12.6, 1e-9);
            EXPECT_NEAR(ReadDouble(a, R::dFloorLength), 12.6, 1e-9);
            EXPECT_EQ(ReadStr(a, R::sFormulaLength), u"(3.600+2.700)*2");
            EXPECT_NEAR(ReadDouble(a, T::dArea), 9.72, 1e-9);
            EXPECT_EQ(ReadStr(a, T::sFormulaArea), u"3.600*2.700");
            sides.push_back(Side(Doc(), made[i]));
        }
        std::sort(sides.begin(), sides.end());
        outlines.push_back(sides);
        const UserAreaBytes h = Area(made[4]);
        EXPECT_EQ(Doc().ElementType(made[4]), 15);
        EXPECT_NEAR(ReadDouble(h, T::dArea), 9.72, 1e-9);
        EXPECT_NEAR(ReadDouble(h, T::dLength), 12.6, 1e-9);
        EXPECT_NEAR(ReadDouble(h, R::dFloorLength), 12.6, 1e-9);
    }
    EXPECT_EQ(outlines[0], outlines[1]);
    EXPECT_EQ(AttrDepth(), 0);
    ExpectSameAfterReload();
}

TEST_F(AreaFigure, RectangleMeasuresFollowTheDrawingsDecimals) {
    // The sides are rounded to two decimals before they are multiplied. At full length 3.333 *
    // 3.333 = 11.1089 would give 11.11. The formula texts use the three term decimals instead.
    EXPECT_DOUBLE_EQ(mdlCommon::GetRectArea(0, 0, 3333, 3333), 11.09); // 3.33 * 3.33 = 11.0889
    EXPECT_EQ(mdlCommon::GetRectAreaFormula(0, 0, 3333, 1000), u"3.333*1.000");
    // (3.333 + 1.005) * 2 = 8.676, which rounds to 8.68. The formula below is given the corners in
    // reverse and must still show positive sides.
    EXPECT_DOUBLE_EQ(mdlCommon::GetRectPerimeter(0, 0, 3333, 1005), 8.68);
    EXPECT_EQ(mdlCommon::GetRectPerimeterFormula(3333, 1005, 0, 0), u"(3.333+1.005)*2");
}

// A control in memory whose hatches are made as asked but whose cuts fail.
class FailingCutControl final : public coretest::FakeDocument {
public:
    struct Segment {
        double x1, y1, x2, y2;
    };
    // End points by element number, filled by Loop and read back by GetLineData.
    std::map<std::int32_t, Segment> segments;
    // Pushes less pops of the attribute stack. It must be back at 0 even when the figure fails
    // halfway.
    int depth = 0;
    // Counts lines as they are added and is not lowered by Delete, so copies that were made and
    // then removed would still show.
    int linesAdded = 0;

    // Adds a closed loop as lines on layer 1, with the index wrapping from the last point to the
    // first. It bypasses AddLine so that the room's own lines do not raise linesAdded.
    void Loop(const std::vector<Point>& points, const UserAreaBytes& area) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            segments[Add(2, 1, area)] = Segment{a.x, a.y, b.x, b.y};
        }
    }
    bool GetLineData(std::int32_t n, double& x1, double& y1, double& x2, double& y2) override {
        // Checked first because the index operator below would insert an empty segment for an
        // unknown number.
        if (segments.count(n) == 0) {
            return false;
        }
        const Segment& s = segments[n];
        x1 = s.x1;
        y1 = s.y1;
        x2 = s.x2;
        y2 = s.y2;
        return true;
    }
    bool PushAttr() override {
        ++depth;
        return true;
    }
    bool PopAttr() override {
        --depth;
        return true;
    }
    std::int32_t AddLine(double, double, double, double) override {
        ++linesAdded;
        return Add(2, 3);
    }
    std::int32_t AddHatchElm(double, double, std::int16_t, std::span<const std::int32_t>) override {
        return Add(15, 3);
    }
    std::int32_t EditHatchElm(std::int32_t, std::int16_t, std::span<const std::int32_t>) override {
        // 0 reports failure, so the hatch is made but no hole can be cut out of it.
        return 0;
    }
    bool Delete(std::span<const std::int32_t> numbers) override {
        for (std::int32_t n : numbers) {
            Remove(n);
        }
        return true;
    }
};

TEST(RoomFigureCut, AHoleThatCannotBeCutLeavesNoHatchAndNoCopies) {
    FailingCutControl doc;
    SetCurrentDocument(&doc);
    mdlGlobal::ResetCreatedElementList();
    // The numbers must agree with those used above: Loop draws on layer 1, and new lines and
    // hatches land on layer 3.
    doc.NameLayer(1, u"Room");
    doc.NameLayer(3, u"Area");
    UserAreaBytes rec;
    rec.SetInt(0, RoomRec);
    doc.Loop(Room10x8, rec);
    // Both loops carry the same record number, so the smaller one is taken as a hole of the room.
    doc.Loop(Hole1x1, rec);
    UserAreaBytes header = rec;
    WriteDouble(header, R::dFloorArea, 80.0);
    const std::int32_t room = doc.Add(11, 2, header);
    const std::vector<std::int32_t> before = doc.DrawElements();

    EXPECT_FALSE(mdlCommon::MakeRoomAreaFigure(room, u"", u"", 0));
    EXPECT_EQ(doc.DrawElements(), before);
    // The outline may be copied only after the holes are cut, so a failed cut means no line was
    // ever added. The hatch made before it has to be gone from the drawing and from the created
    // list.
    EXPECT_EQ(doc.linesAdded, 0);
    EXPECT_EQ(mdlGlobal::g_nCreatedCount, 0);
    EXPECT_EQ(doc.depth, 0);
    // The document is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    SetCurrentDocument(nullptr);
}

} // namespace
