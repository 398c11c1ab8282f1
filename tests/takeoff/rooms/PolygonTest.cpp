// The polygon arithmetic of the room area change: orientation by area, and merge and cut as
// true unions and differences (holes, arcs, regions crossing the outline), with every shape a
// room cannot take refused by its reason. Coordinates are millimetres; areas in mm².
#include "RoomsFixture.h"

#include "rooms/mdlPresident.h"

#include "automation/CVelmoraCtrl.h"
#include "framework/frmCADView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace roomstest;
using mdlPresident::ChangeOutcome;
using mdlPresident::Outline;
using mdlPresident::Ring;
using Polygon = RoomsFixture;

constexpr double M = 1000.0; // one metre
constexpr double M2 = 1e6;   // one square metre
constexpr double Pi = 3.14159265358979323846;

Ring Square10() {
    return Rect(0, 0, 10 * M, 10 * M);
}

// The room of 4 x 3 m with a semicircular bay of radius 2 m over its top side.
Ring Bay() {
    // The through point (2, 5) is not a corner: it bends the edge from (4, 3) to (0, 3) into a
    // semicircle about (2, 3). The area is 12 + 2 * Pi square metres.
    Ring ring;
    ring.Add(0, 0).Add(4 * M, 0).Add(4 * M, 3 * M);
    ring.Add(2 * M, 5 * M, mdlPresident::RingThroughPoint).Add(0, 3 * M);
    return ring;
}

// Scales corners given in metres to millimetres. No through points are added, so such a ring has
// straight edges only.
Ring Metres(const std::vector<std::pair<double, double>>& points) {
    Ring ring;
    for (const auto& [x, y] : points) {
        ring.Add(x * M, y * M);
    }
    return ring;
}

// A ring is known to have an arc by a single through point among its vertex types.
bool HasArc(const Ring& ring) {
    for (std::int16_t t : ring.types) {
        if (t == mdlPresident::RingThroughPoint) {
            return true;
        }
    }
    return false;
}

TEST_F(Polygon, OrientationComesFromTheSignedArea) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> points;
        bool clockwise;
    };
    // Twice the signed area of the first square sums to 0 - 100 - 100 + 0 = -200, and negative
    // means clockwise. The doubled vertex of the L shape adds an edge of length zero, which
    // changes nothing. Points on one line sum to zero, and that counts as not clockwise.
    const Case cases[] = {
        {"square listed clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true},
        {"square listed counter-clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false},
        // Straight-on vertices outnumber the corners: a count of turns gets this one wrong.
        {"9 x 9 square clockwise, a vertex every 3",
         {{0, 0},
          {0, 3},
          {0, 6},
          {0, 9},
          {3, 9},
          {6, 9},
          {9, 9},
          {9, 6},
          {9, 3},
          {9, 0},
          {6, 0},
          {3, 0}},
         true},
        {"L shape counter-clockwise with a doubled vertex",
         {{0, 0}, {6, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}},
         false},
        {"triangle clockwise", {{0, 0}, {5, 10}, {10, 0}}, true},
        {"no area", {{0, 0}, {5, 0}, {10, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> xs;
        std::vector<double> ys;
        for (const auto& [x, y] : c.points) {
            xs.push_back(x);
            ys.push_back(y);
        }
        EXPECT_EQ(mdlPresident::IsPolygonClockwise(static_cast<std::int16_t>(xs.size()), xs, ys),
                  c.clockwise);
    }
}

TEST_F(Polygon, MergeAndCutAreTrueUnionsAndDifferencesOrRefusals) {
    // A block of 6 by 6 with a slot from x = 2 to 4 open at the top, 36 - 8 = 28 m². A lid of 12
    // m² closes the slot into a hole and gives the 40 of the last case.
    const Ring u = Metres({{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}});
    const Outline square{Square10(), {}};
    // The two rooms with holes have net areas of 80 - 1 = 79 and 80 - 12 = 68 m².
    const Outline withHole{Rect(0, 0, 10 * M, 8 * M), {Rect(4 * M, 3 * M, 5 * M, 4 * M)}};
    const Outline bigHole{Rect(0, 0, 10 * M, 8 * M), {Rect(3 * M, 3 * M, 7 * M, 6 * M)}};
    struct Case {
        const char* name;
        Outline room;
        Ring region;
        bool cut;
        ChangeOutcome outcome;
        // Net area, with the holes already taken off.
        double area;       // m², for Done
        std::size_t holes; // for Done
    };
    // The areas follow from counting each overlap once. Rectangle crossing the outline: 100 + 120
    // - 80 = 140. Point row over a corner: the region is 100 - 12.5 = 87.5 and shares 12.5 with
    // the square, so 100 + 87.5 - 12.5 = 175. Notch opening the hole: 3.5 m² is cut but 0.5 of it
    // was hole already, so 79 - 3 = 76. The slanted side of the triangle through the room's corner
    // runs along x + y = 20 and meets the square at (10, 10) alone, which does not join them.
    const Case cases[] = {
        {"bay on the right side", square, Metres({{10, 2}, {15, 2}, {15, 8}, {10, 8}}), false,
         ChangeOutcome::Done, 130, 0},
        {"notch from the right side", square, Metres({{10, 2}, {5, 2}, {5, 8}, {10, 8}}), true,
         ChangeOutcome::Done, 70, 0},
        {"cut outside", square, Metres({{10, 2}, {15, 2}, {15, 8}, {10, 8}}), true,
         ChangeOutcome::NoChange, 0, 0},
        {"merge inside", square, Metres({{10, 2}, {5, 2}, {5, 8}, {10, 8}}), false,
         ChangeOutcome::NoChange, 0, 0},
        {"bay reaching past a corner", square, Metres({{10, 3}, {15, 3}, {15, 12}, {10, 12}}),
         false, ChangeOutcome::Done, 145, 0},
        {"disjoint merge", square, Rect(20 * M, 0, 30 * M, 10 * M), false,
         ChangeOutcome::NotTouching, 0, 0},
        {"disjoint cut", square, Rect(20 * M, 0, 30 * M, 10 * M), true, ChangeOutcome::NoChange, 0,
         0},
        {"touching at a corner only", square, Rect(10 * M, 10 * M, 12 * M, 12 * M), false,
         ChangeOutcome::NotTouching, 0, 0},
        {"inside, not touching: merge", square, Rect(2 * M, 2 * M, 4 * M, 4 * M), false,
         ChangeOutcome::NoChange, 0, 0},
        {"inside, not touching: cut makes a hole", square, Rect(2 * M, 2 * M, 4 * M, 4 * M), true,
         ChangeOutcome::Done, 96, 1},
        // The closing edge of the row runs diagonally inside the square.
        {"point row over a corner", square, Metres({{10, 5}, {15, 5}, {15, 15}, {5, 15}, {5, 10}}),
         false, ChangeOutcome::Done, 175, 0},
        // Its corners touch the outline at two points: the piece at (10, 10) would hang on
        // them alone, a piece of its own that only touches the rest.
        {"triangle cut touching two sides", square, Metres({{10, 5}, {5, 5}, {5, 10}}), true,
         ChangeOutcome::Divides, 0, 0},
        {"band dividing the room", square, Metres({{3, 0}, {6, 0}, {6, 10}, {3, 10}}), true,
         ChangeOutcome::Divides, 0, 0},
        {"band beyond the room dividing it", square, Metres({{3, -1}, {6, -1}, {6, 11}, {3, 11}}),
         true, ChangeOutcome::Divides, 0, 0},
        {"triangle touching at one of its corners", square, Metres({{10, 5}, {15, 3}, {15, 7}}),
         false, ChangeOutcome::NotTouching, 0, 0},
        {"triangle through the room's corner", square, Metres({{5, 15}, {15, 5}, {15, 15}}), false,
         ChangeOutcome::NotTouching, 0, 0},
        {"rectangle crossing the outline", square, Metres({{0, 0}, {15, 0}, {15, 8}, {0, 8}}),
         false, ChangeOutcome::Done, 140, 0},
        {"crossing edges", square, Metres({{10, 2}, {15, 8}, {15, 2}, {10, 8}}), false,
         ChangeOutcome::Crossing, 0, 0},
        {"edge doubling back", square, Metres({{10, 2}, {15, 2}, {12, 2}, {12, 6}}), false,
         ChangeOutcome::Crossing, 0, 0},
        {"everything cut", square, Rect(-M, -M, 11 * M, 11 * M), true, ChangeOutcome::Vanishes, 0,
         0},
        {"straight-on vertices in the room",
         Outline{Metres({{0, 0},
                         {0, 3},
                         {0, 6},
                         {0, 9},
                         {3, 9},
                         {6, 9},
                         {9, 9},
                         {9, 6},
                         {9, 3},
                         {9, 0},
                         {6, 0},
                         {3, 0}}),
                 {}},
         Metres({{9, 1}, {14, 1}, {14, 8}, {9, 8}}), false, ChangeOutcome::Done, 116, 0},
        {"filling the hole", withHole, Rect(3 * M, 2 * M, 6 * M, 5 * M), false, ChangeOutcome::Done,
         80, 0},
        {"bay beside a room with a hole", withHole, Rect(10 * M, 0, 12 * M, 8 * M), false,
         ChangeOutcome::Done, 95, 1},
        {"cut joining the hole", withHole, Rect(5 * M, 3 * M, 6 * M, 4 * M), true,
         ChangeOutcome::Done, 78, 1},
        {"notch opening the hole", withHole, Rect(4 * M, 0, 5 * M, 3.5 * M), true,
         ChangeOutcome::Done, 76, 0},
        {"cut within the hole", withHole, Rect(4.2 * M, 3.2 * M, 4.8 * M, 3.8 * M), true,
         ChangeOutcome::NoChange, 0, 0},
        {"island in the hole", bigHole, Rect(4 * M, 4 * M, 5 * M, 5 * M), false,
         ChangeOutcome::NotTouching, 0, 0},
        {"cut touching the hole at a corner", withHole, Rect(5 * M, 4 * M, 6 * M, 5 * M), true,
         ChangeOutcome::Pinched, 0, 0},
        {"spiral region crossing itself", bigHole,
         Metres({{2, 2},
                 {8, 2},
                 {8, 7},
                 {2, 7},
                 {2, 2.5},
                 {7.5, 2.5},
                 {7.5, 6.5},
                 {2.5, 6.5},
                 {2.5, 2.2},
                 {2, 2.2}}),
         true, ChangeOutcome::Crossing, 0, 0},
        {"closing a U makes a hole", Outline{u, {}}, Rect(0, 6 * M, 6 * M, 8 * M), false,
         ChangeOutcome::Done, 40, 1},
    };
    CVelmoraCtrl& control = Harness().View().VMTmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline result;
        // A recognisable small ring, so that a refusal which had already written part of a result
        // would show.
        result.outer = Rect(1, 1, 2, 2); // must stay as it is on a refusal
        const ChangeOutcome outcome =
            mdlPresident::MergeOrCutOutline(control, c.room, c.region, c.cut, result);
        EXPECT_EQ(outcome, c.outcome);
        // A refusal must leave the result alone and have a text for the user. The area and hole
        // checks below have no meaning for it, so the loop moves on.
        if (outcome != ChangeOutcome::Done) {
            EXPECT_EQ(result.outer.xs, Rect(1, 1, 2, 2).xs);
            EXPECT_FALSE(mdlPresident::RefusalMessage(outcome).empty());
            continue;
        }
        EXPECT_NEAR(mdlPresident::NetArea(result), c.area * M2, 1e-3);
        EXPECT_EQ(result.holes.size(), c.holes);
        // Outer loops come out with positive area and holes with negative, whichever way the input
        // was listed: the bay and the notch on the right side run in opposite directions, and the
        // room with straight-on vertices is clockwise.
        EXPECT_GT(mdlPresident::SignedArea(result.outer), 0.0);
        for (const Ring& hole : result.holes) {
            EXPECT_LT(mdlPresident::SignedArea(hole), 0.0);
        }
    }
}

TEST_F(Polygon, ArcsStayArcsThroughCutsAndUnions) {
    CVelmoraCtrl& control = Harness().View().VMTmp();
    const Outline bay{Bay(), {}};
    Outline holed;
    // ASSERT and not EXPECT, because the holed outline is the input of the union further down.
    ASSERT_EQ(mdlPresident::MergeOrCutOutline(control, bay, Rect(M, M, 2 * M, 2 * M), true, holed),
              ChangeOutcome::Done);
    // Rectangle 12, half disc 2 * Pi, less the hole of 1 m².
    EXPECT_NEAR(mdlPresident::NetArea(holed), (12 + 2 * Pi - 1) * M2, 1e-3);
    ASSERT_EQ(holed.holes.size(), 1u);
    EXPECT_TRUE(HasArc(holed.outer));
    // Three straight sides of 4, 3 and 3 m and the half circle of 2 * Pi. The top side is not
    // counted, as the arc stands in its place. An arc replaced by short chords would come out
    // shorter than this.
    EXPECT_NEAR(mdlPresident::Perimeter(holed.outer), (4 + 3 + 3 + 2 * Pi) * M, 1e-6);

    // A rectangle across the arc: the arc is cut in two arcs, the overlap counted once.
    const double a = 0.5;
    // Area between the arc and y = 4 for x from 1.5 to 2.5. Measured from the centre (2, 3), it is
    // the integral of sqrt(4 - t²) from -a to a, less a strip 2a wide and 1 high below the
    // rectangle. With a = 0.5 this is 0.968 + 1.011 - 1 = 0.979 m².
    const double overlap = a * std::sqrt(4 - a * a) + 4 * std::asin(a / 2) - 2 * a;
    Outline grown;
    ASSERT_EQ(mdlPresident::MergeOrCutOutline(control, holed, Rect(1.5 * M, 4 * M, 2.5 * M, 6 * M),
                                              false, grown),
              ChangeOutcome::Done);
    // The rectangle has 2 m² and 0.979 of it lies in the room already, so the union gains about
    // 1.021. The hole, away from the rectangle, stays.
    EXPECT_NEAR(mdlPresident::NetArea(grown), (12 + 2 * Pi - 1 + 2 - overlap) * M2, 1e-2);
    EXPECT_EQ(grown.holes.size(), 1u);
    int arcs = 0;
    // Each arc carries one through point, so counting these counts arcs. The rectangle swallows
    // the middle of the bay's arc and leaves one piece on either side.
    for (std::int16_t t : grown.outer.types) {
        arcs += t == mdlPresident::RingThroughPoint ? 1 : 0;
    }
    EXPECT_EQ(arcs, 2);

    Outline notched;
    // Starts from the bay without the hole, so the expected area has no - 1. The same overlap is
    // now taken away instead of being counted once.
    ASSERT_EQ(mdlPresident::MergeOrCutOutline(control, bay, Rect(1.5 * M, 4 * M, 2.5 * M, 6 * M),
                                              true, notched),
              ChangeOutcome::Done);
    EXPECT_NEAR(mdlPresident::NetArea(notched), (12 + 2 * Pi - overlap) * M2, 1e-2);
}

// This form returns a single list of corners, so whatever needs several loops, or is refused, must
// come back as false.
TEST_F(Polygon, TheVertexListFormGivesOneLoopOrNothing) {
    const std::vector<double> xsA{0, 10 * M, 10 * M, 0};
    const std::vector<double> ysA{0, 0, 10 * M, 10 * M};
    struct Case {
        const char* name;
        std::vector<double> xsB;
        std::vector<double> ysB;
        bool cut;
        bool ok;
        // The order of the corners matters here, not just the shape, since the lists are compared
        // element by element.
        std::vector<double> xs; // the result from A's first corner, turned as A
        std::vector<double> ys;
    };
    // In the bay and the notch the new corners come between (10, 2) and (10, 8) on A's right side,
    // giving 8 in all. The notch's own list runs clockwise, yet the result still turns as A does.
    // Two points enclose no area and are turned down.
    const Case cases[] = {
        {"bay",
         {10 * M, 15 * M, 15 * M, 10 * M},
         {2 * M, 2 * M, 8 * M, 8 * M},
         false,
         true,
         {0, 10 * M, 10 * M, 15 * M, 15 * M, 10 * M, 10 * M, 0},
         {0, 0, 2 * M, 2 * M, 8 * M, 8 * M, 10 * M, 10 * M}},
        {"notch",
         {10 * M, 5 * M, 5 * M, 10 * M},
         {2 * M, 2 * M, 8 * M, 8 * M},
         true,
         true,
         {0, 10 * M, 10 * M, 5 * M, 5 * M, 10 * M, 10 * M, 0},
         {0, 0, 2 * M, 2 * M, 8 * M, 8 * M, 10 * M, 10 * M}},
        {"a hole needs more than one list",
         {2 * M, 4 * M, 4 * M, 2 * M},
         {2 * M, 2 * M, 4 * M, 4 * M},
         true,
         false,
         {},
         {}},
        {"disjoint",
         {20 * M, 30 * M, 30 * M, 20 * M},
         {0, 0, 10 * M, 10 * M},
         false,
         false,
         {},
         {}},
        {"dividing", {3 * M, 6 * M, 6 * M, 3 * M}, {0, 0, 10 * M, 10 * M}, true, false, {}, {}},
        {"two points", {20 * M, 30 * M}, {0, 0}, false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values no success could give, so the checks after a failure show that count and list
        // were left untouched.
        std::int16_t count = -1;
        std::vector<double> xs{-1};
        std::vector<double> ys{-1};
        const bool ok =
            mdlPresident::MergeOrCutPolygon(4, xsA, ysA, static_cast<std::int16_t>(c.xsB.size()),
                                            c.xsB, c.ysB, count, xs, ys, c.cut);
        EXPECT_EQ(ok, c.ok);
        if (!ok) {
            EXPECT_EQ(count, -1);
            EXPECT_EQ(xs, std::vector<double>{-1});
            continue;
        }
        EXPECT_EQ(count, static_cast<std::int16_t>(c.xs.size()));
        // Compared exactly, without a tolerance: the corners must come back at the very
        // coordinates that were passed in.
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(ys, c.ys);
    }
    // A listed clockwise gives its result clockwise.
    const std::vector<double> xsCw{0, 0, 10 * M, 10 * M};
    const std::vector<double> ysCw{0, 10 * M, 10 * M, 0};
    std::int16_t count = 0;
    std::vector<double> xs;
    std::vector<double> ys;
    // The first case's bay is listed counter-clockwise, against A, so a clockwise result can only
    // come from following A's direction.
    ASSERT_TRUE(mdlPresident::MergeOrCutPolygon(4, xsCw, ysCw, 4, cases[0].xsB, cases[0].ysB, count,
                                                xs, ys, false));
    EXPECT_TRUE(mdlPresident::IsPolygonClockwise(count, xs, ys));
    // Turning the result to match A must not shift its start: it still begins at A's first corner.
    EXPECT_EQ(xs.front(), 0.0);
    EXPECT_EQ(ys.front(), 0.0);
}

} // namespace
