// The area steps in the 10 x 8 m room: a rectangle measured and stamped with the room's next
// detail number; the F8, skip and continuation paths of the step's state; point rows closed by
// Enter, and rows that enclose nothing refused; a figure whose hatch cannot be made leaves
// nothing behind. The whole room: a holed room's own net value and formula, in the figure and the
// takeoff output file; arcs in its outline, and an outline that does not close.
#include "StepsFixture.h"

#include "harness/TakeoffAudit.h"
#include "harness/TakeoffFile.h"

#include "core/mdlCalc.h"
#include "document/DocumentControl.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"
#include "measure/clsCmdAutoGather.h"
#include "measure/mdlCommonInputSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace stepstest {
namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

const std::vector<Point> Room10x8{{0, 0}, {10000, 0}, {10000, 8000}, {0, 8000}};

class AreaStep : public StepsTest {
protected:
    // Drives the area step with the method; the step's state lives here between events.
    void DriveArea(std::int16_t method) {
        Drive([this, method](std::int16_t& evtId, double x, double y, const std::u16string& str) {
            return mdlCommon::InputAreaByRectOrPoints(evtId, x, y, m_room, str, m_state, m_hatch,
                                                      FloorPart, method);
        });
    }
    std::u16string Formula(std::int32_t e, const RecordField& field) {
        return mdlCommon::FetchFormulaString(Doc(), e, field.Position, 0);
    }
    std::int16_t m_state = 0;
    std::int32_t m_hatch = 0;
};

TEST_F(AreaStep, ARectangleTakesTheRoomsNextDetailNumberOverAllSlots) {
    AddRoom({Sides(Room10x8)}, 80.0, u"10.00*8.00");
    AddFigureWithDetail(0, 2);
    AddFigureWithDetail(8, 6);                // the highest number sits in the last slot
    CurrentRoomValues.sPartsCode = FloorPart; // as the takeoff dialog sets the row
    const std::vector<std::int32_t> before = Live();
    DriveArea(mdlCommon::AreaInputMethod::Rectangle);
    H().Click(1000, 1000);
    EXPECT_EQ(H().Prompt(), u"矩形の第二点を入力して下さい。");
    H().Click(4000, 3000);

    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, 1}));
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(mdlCmdManager::State().InputMode, 1);
    EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorArea, 6.0);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"3.00*2.00");
    const std::vector<std::int32_t> made = Created();
    ASSERT_EQ(made.size(), 5u);
    EXPECT_EQ(NewSince(before).size(), 5u);
    EXPECT_EQ(made.back(), m_hatch);
    EXPECT_EQ(Doc().ElementType(m_hatch), 15);
    for (std::int32_t e : made) {
        EXPECT_EQ(LayerOf(e), u"Area");
        const UserAreaBytes a = Area(e);
        EXPECT_EQ(ReadInt(a, R::nRecNum), RoomRec);
        EXPECT_EQ(ReadInt(a, T::nDetailNum), 7);
        EXPECT_EQ(ReadStr(a, T::sPartsCode), FloorPart);
        EXPECT_DOUBLE_EQ(ReadDouble(a, T::dArea), 6.0);
        EXPECT_EQ(Formula(e, T::sFormulaArea), u"3.00*2.00");
    }
}

TEST_F(AreaStep, TheStepsStatesAnswerFeedbackKeysAsTheCallerExpects) {
    AddRoom({Sides(Room10x8)}, 80.0, u"");
    struct Case {
        const char* name;
        std::int16_t method;
        std::int16_t startState;
        std::function<void(takeofftest::CommandHarness&)> input;
        std::vector<std::int16_t> results;
        std::int16_t state;  // the step's state afterwards
        std::int16_t points; // the point row afterwards
        std::size_t figures; // elements made
    };
    const Case cases[] = {
        {"F8 before the first corner goes back",
         0,
         0,
         [](auto& h) { h.FunctionKey(8); },
         {-1},
         0,
         0,
         0},
        {"F8 at the second corner returns to the first",
         0,
         0,
         [](auto& h) {
             h.Click(1000, 1000);
             h.FunctionKey(8);
             h.Click(2000, 2000);
         },
         {0, 0, 0},
         1,
         0,
         0},
        {"a continued row's first event is swallowed",
         0,
         2,
         [](auto& h) { h.Click(1000, 1000); },
         {0},
         0,
         0,
         0},
        {"Enter with two points of a row does nothing",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.Click(1000, 0);
             h.Enter();
         },
         {0, 0, 0},
         0,
         2,
         0},
        {"a click on the last point is ignored",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.Click(0.05, 0.04);
         },
         {0, 0},
         0,
         1,
         0},
        {"F8 takes the last point back, then goes back",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.FunctionKey(8);
             h.FunctionKey(8);
         },
         {0, 0, -1},
         0,
         0,
         0},
        {"a row on one line encloses nothing and stays open",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.Click(1000, 0);
             h.Click(2000, 0);
             h.Enter();
         },
         {0, 0, 0, 0},
         0,
         3,
         0},
        {"a row back to its first point encloses nothing",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.Click(1000, 0);
             h.Click(0.05, 0);
             h.Enter();
         },
         {0, 0, 0, 0},
         0,
         2,
         0},
        {"a closed row makes its figure",
         1,
         0,
         [](auto& h) {
             h.Click(0, 0);
             h.Click(3000, 0);
             h.Click(3000, 3000);
             h.Click(0, 3000);
             h.Enter();
         },
         {0, 0, 0, 0, 1},
         0,
         4,
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mdlGlobal::ResetAreaInput();
        mdlGlobal::ResetCreatedElementList();
        const std::vector<std::int32_t> before = Live();
        m_state = c.startState;
        DriveArea(c.method);
        c.input(H());
        H().Esc();
        std::vector<std::int16_t> results = Results();
        if (results.size() > c.results.size()) {
            EXPECT_EQ(results.back(), 1); // the Esc that ended an unfinished input
            results.pop_back();
        }
        EXPECT_EQ(results, c.results);
        EXPECT_EQ(H().Depth(), 0);
        EXPECT_EQ(m_state, c.state);
        EXPECT_EQ(mdlGlobal::g_nInputPointCount, c.points);
        EXPECT_EQ(NewSince(before).size(), c.figures);
        if (c.figures != 0) {
            EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorArea, 9.0);
            mdlGlobal::ResetCreatedElementList();
        }
    }
}

TEST_F(AreaStep, AContinuedMeasurementKeepsTheRowsDetailNumber) {
    AddRoom({Sides(Room10x8)}, 80.0, u"");
    CurrentRoomValues.nDetailNum = 4;
    std::int16_t evtId = -1;
    std::int32_t hatch = 0;
    m_state = 0;
    EXPECT_EQ(mdlCommon::InputAreaByRectOrPoints(evtId, 1000, 1000, m_room, u"", m_state, hatch,
                                                 FloorPart, 0),
              0);
    evtId = -1;
    EXPECT_EQ(mdlCommon::InputAreaByRectOrPoints(evtId, 2000, 3000, m_room, u"", m_state, hatch,
                                                 FloorPart, 0),
              1);
    EXPECT_EQ(evtId, 1); // made positive in the caller's variable
    EXPECT_EQ(ReadInt(Area(hatch), T::nDetailNum), 4);
    EXPECT_DOUBLE_EQ(ReadDouble(Area(hatch), T::dArea), 2.0);
}

TEST_F(AreaStep, ARectangleWithoutAreaLeavesNoOutlineBehind) {
    AddRoom({Sides(Room10x8)}, 80.0, u"");
    const std::vector<std::int32_t> before = Live();
    DriveArea(mdlCommon::AreaInputMethod::Rectangle);
    H().Click(1000, 1000);
    H().Click(1000, 3000); // no width: no hatch can be made
    EXPECT_EQ(Results(), (std::vector<std::int16_t>{0, -1}));
    EXPECT_TRUE(NewSince(before).empty());
    EXPECT_TRUE(Created().empty());
    EXPECT_EQ(m_hatch, 0);
    // Nor the formula texts of the lines it made.
    takeofftest::ExpectRuleClean(m_fixture, 5, "the rectangle without area", {false, false});
}

class WholeRoom : public AreaStep {};

// A holed room as the room command's 減算 leaves it: the hole already taken off the room's
// area and formula. The whole room keeps them as they stand (the hole is not taken off twice);
// the hatch leaves the hole out.
TEST_F(WholeRoom, AHoledRoomGivesItsOwnNetValueAndFormula) {
    const std::vector<Point> hole{{1000, 1000}, {2000, 1000}, {2000, 2000}, {1000, 2000}};
    AddRoom({Sides(Room10x8), Sides(hole)}, 79.0, u"(10.00*8.00)-(1.00*1.00)");
    CurrentRoomValues.nDetailNum = 1;
    CurrentRoomValues.sPartsCode = FloorPart;
    CurrentRoomValues.sFinishCode = u"001";
    const std::vector<std::int32_t> before = Live();
    ASSERT_TRUE(mdlCommon::TakeoffWholeRoomArea(1, 5000, 5000, m_room, FloorPart));

    EXPECT_DOUBLE_EQ(CurrentRoomValues.dFloorArea, 79.0);
    EXPECT_EQ(CurrentRoomValues.sFormulaArea, u"(10.00*8.00)-(1.00*1.00)");
    std::int32_t hatch = 0;
    int copies = 0;
    for (std::int32_t e : NewSince(before)) {
        if (Doc().ElementType(e) == 15) {
            hatch = e;
        } else {
            ++copies;
            EXPECT_DOUBLE_EQ(ReadDouble(Area(e), T::dArea), 79.0);
        }
    }
    EXPECT_EQ(copies, 4);
    ASSERT_NE(hatch, 0);
    EXPECT_DOUBLE_EQ(ReadDouble(Area(hatch), T::dArea), 79.0);
    double value = 0.0;
    ASSERT_TRUE(mdlCalc::EvalFormula(Doc(), Formula(hatch, T::sFormulaArea), hatch, value));
    EXPECT_DOUBLE_EQ(value, 79.0);
    // The step's figure is confirmed before it exists: it is no measurement of the list.
    EXPECT_TRUE(Created().empty());

    // The takeoff output file carries the row with the room's formula.
    std::string error;
    ASSERT_TRUE(autogather::WriteTakeoffFile(Doc(), m_fixture.TakeoffFilePath(), &error)) << error;
    takeofftest::TakeoffFile out;
    ASSERT_TRUE(out.Read(m_fixture.TakeoffFilePath(), &error)) << error;
    std::vector<std::u16string> formulas;
    for (const takeofftest::TakeoffRoom& room : out.Rooms()) {
        for (const takeofftest::TakeoffLine& item : room.Details) {
            formulas.push_back(item.Field(6));
        }
    }
    EXPECT_EQ(formulas, std::vector<std::u16string>{u"(10.00*8.00)-(1.00*1.00)"});
}

TEST_F(WholeRoom, ABayOfHalfACircleBoundsTheHatch) {
    // A 4 x 3 m room whose top side bulges out as a half circle of radius 2 m.
    std::vector<Edge> outline{{{0, 0}, {4000, 0}},
                              {{4000, 0}, {4000, 3000}},
                              {{4000, 3000}, {0, 3000}, true, {2000, 5000}},
                              {{0, 3000}, {0, 0}}};
    const double area = 12.0 + 2.0 * std::numbers::pi;
    AddRoom({outline}, std::round(area * 100.0) / 100.0, u"18.28");
    const std::vector<std::int32_t> before = Live();
    ASSERT_TRUE(mdlCommon::TakeoffWholeRoomArea(1, 0, 0, m_room, FloorPart));

    std::vector<std::int32_t> lines;
    std::int32_t hatch = 0;
    for (std::int32_t e : NewSince(before)) {
        if (Doc().ElementType(e) == 15) {
            hatch = e;
        } else {
            lines.push_back(e);
        }
    }
    EXPECT_EQ(lines.size(), 3u); // the arc bounds the hatch but has no copy
    ASSERT_NE(hatch, 0);
    EXPECT_DOUBLE_EQ(ReadDouble(Area(hatch), T::dArea), 18.28);
    // The hatch reaches the top of the bay, not only its chord.
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    ASSERT_TRUE(Doc().GetArea(hatch, x1, y1, x2, y2));
    EXPECT_NEAR(y2, 5000.0, 1.0);
    // The hatch covers the bay: its outline (the room's lines and its arc) encloses 12 + 2 pi.
    std::vector<std::int32_t> outlineElements;
    for (std::int32_t e : Doc().LayerElements(LayerNo(u"Room"))) {
        outlineElements.push_back(e);
    }
    double enclosed = 0.0;
    double perimeter = 0.0;
    ASSERT_TRUE(Doc().GetAreaSizeElm(outlineElements, enclosed, perimeter));
    EXPECT_NEAR(enclosed / 1e6, area, 1e-6);
    EXPECT_EQ(std::round(enclosed / 1e4) / 100.0, 18.28);
}

TEST_F(WholeRoom, AnOutlineWithAGapMakesNothing) {
    std::vector<Edge> outline = Sides(Room10x8);
    outline[1].a.y = 0.1; // 0.1 apart is no longer joined
    AddRoom({outline}, 80.0, u"10.00*8.00");
    const std::vector<std::int32_t> before = Live();
    EXPECT_FALSE(mdlCommon::TakeoffWholeRoomArea(1, 0, 0, m_room, FloorPart));
    EXPECT_TRUE(NewSince(before).empty());
}

} // namespace
} // namespace stepstest
