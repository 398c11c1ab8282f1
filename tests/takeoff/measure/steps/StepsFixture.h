// The input steps' tests: a takeoff program in a fresh program folder (decimals 2) with rooms
// laid out on it, and a command that hands every input event to one step, as a measuring
// command does, so that clicks and keys run through the view form, the key parser and the
// dispatcher exactly as in the program.
#pragma once

#include "harness/TakeoffFixture.h"

#include "document/UserAreaBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DocumentControl;

namespace stepstest {

inline constexpr std::int16_t RoomRec = 3;
inline constexpr std::int16_t StepCommandId = 30001;

struct Point {
    double x;
    double y;
};

// One outline element: a line from a to b, or (arc) the arc from a through `mid` to b.
struct Edge {
    Point a;
    Point b;
    bool arc = false;
    Point mid{0, 0};
};

// The closed polygon's sides as edges.
std::vector<Edge> Sides(const std::vector<Point>& points);

// A step as the driving command calls it: the event (its id may be changed by the step), the
// point and the text; the step's result.
using Step =
    std::function<std::int16_t(std::int16_t& evtId, double x, double y, const std::u16string& str)>;

class StepsTest : public ::testing::Test {
protected:
    StepsTest();
    ~StepsTest() override;

    takeofftest::CommandHarness& H() { return m_fixture.Harness(); }
    DocumentControl& Doc();

    // The room's outline (lines and arcs on "Room" carrying RoomRec) and its room-name text on
    // "RoomName" with the header: area, perimeter and their formulas.
    std::int32_t AddRoom(const std::vector<std::vector<Edge>>& loops, double area,
                         const std::u16string& areaFormula);
    // An element of the same room on a takeoff layer carrying detail number `detail` in slot
    // `slot` (it makes the room's highest detail number).
    void AddFigureWithDetail(std::int16_t slot, std::int16_t detail);
    // A line on the named layer, the current layer left as it was.
    std::int32_t LineOn(const std::u16string& layer, double x1, double y1, double x2, double y2);

    // Starts the driving command: each event goes to `step`; the command ends on a result
    // other than 0. `inputMode` is the key parser's mode while it runs.
    void Drive(Step step, std::int16_t inputMode = 1);
    // The results the step gave, in order.
    const std::vector<std::int16_t>& Results() const { return *m_results; }

    // What is on the drawing and in the work lists.
    std::vector<std::int32_t> Live();
    std::vector<std::int32_t> Created();
    // The figures on the drawing that `before` does not hold.
    std::vector<std::int32_t> NewSince(const std::vector<std::int32_t>& before);
    UserAreaBytes Area(std::int32_t elementNo);
    std::u16string LayerOf(std::int32_t elementNo);
    std::int16_t LayerNo(const std::u16string& name);
    // The catalogue's wall part code and its finish.
    static constexpr const char16_t* WallPart = u"030";
    static constexpr const char16_t* FloorPart = u"010";

    takeofftest::TakeoffFixture m_fixture;
    std::int32_t m_room = 0;
    std::shared_ptr<std::vector<std::int16_t>> m_results;
};

} // namespace stepstest
