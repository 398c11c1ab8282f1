// Room merge and cut where the region meets the room without crossing it: along edges, at a
// corner, along an arc, from inside; where the changed outline would touch itself; near the
// distance at which corners count as the same; and an arc cut a few millimetres from its end.
// Each gives the area worked out by hand or the refusal whose reason fits. Millimetres; mm².
#include "RoomsFixture.h"

#include "rooms/mdlPresident.h"

#include "automation/CVelmoraCtrl.h"
#include "framework/frmCADView.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace roomstest;
using mdlPresident::ChangeOutcome;
using mdlPresident::Outline;
using mdlPresident::Ring;
using MergeCutContact = RoomsFixture;

constexpr double Pi = 3.14159265358979323846;

// The room of 4 x 3 m with a semicircular bay of radius 2 m over its top side.
Ring Bay() {
    Ring ring;
    ring.Add(0, 0).Add(4000, 0).Add(4000, 3000);
    ring.Add(2000, 5000, mdlPresident::RingThroughPoint).Add(0, 3000);
    return ring;
}

// The region above the bay's arc, up to y = 6000: its lower side is the same arc.
Ring OverTheBay() {
    Ring ring;
    ring.Add(0, 3000).Add(2000, 5000, mdlPresident::RingThroughPoint).Add(4000, 3000);
    ring.Add(4000, 6000).Add(0, 6000);
    return ring;
}

TEST_F(MergeCutContact, AreasAndRefusalsWhereTheRegionMeetsTheRoom) {
    const Ring lShape =
        Corners({{0, 0}, {3000, 0}, {3000, 1000}, {1000, 1000}, {1000, 3000}, {0, 3000}});
    const Ring band = Rect(0, 0, 3000, 1000);
    const Ring hook = Corners({{2500, 300},
                               {4000, 300},
                               {4000, 3000},
                               {500, 3000},
                               {500, 2000},
                               {1000, 1000},
                               {2000, 2000},
                               {2500, 1500}});
    const Ring steps = Corners({{4000, 5000},
                                {5000, 5000},
                                {5000, 4000},
                                {6000, 4000},
                                {6000, 3000},
                                {4000, 3000},
                                {4000, 2000},
                                {3000, 2000},
                                {3000, 4000},
                                {4000, 4000}});
    const Ring square = Rect(0, 0, 1000, 1000);
    const Ring big = Rect(0, 0, 3000, 3000);
    const double bayArea = 12e6 + Pi * 2000 * 2000 / 2;
    // Above y = 3000 the arc x = 2000 + sqrt(2000^2 - t^2) for t up to 3: the sliver between it
    // and x = 3500 is 3 * 500 less the integral of t^2 / 4000.
    const double sliver = 1500 - 27.0 / 12000;
    struct Case {
        const char* name;
        Ring room;
        Ring region;
        bool cut;
        ChangeOutcome outcome;
        double area; // for Done
        std::size_t holes;
    };
    const Case cases[] = {
        {"L-shape filled along two edges", lShape, Rect(1000, 1000, 3000, 3000), false,
         ChangeOutcome::Done, 9e6, 0},
        {"cut along two edges from outside", lShape, Rect(1000, 1000, 3000, 3000), true,
         ChangeOutcome::NoChange, 0, 0},
        {"square beside the room", square, Rect(1000, 0, 2000, 1000), false, ChangeOutcome::Done,
         2e6, 0},
        {"square beside, sharing half an edge", square, Rect(1000, 500, 2000, 1500), false,
         ChangeOutcome::Done, 2e6, 0},
        {"square at the corner only", square, Rect(1000, 1000, 2000, 2000), false,
         ChangeOutcome::NotTouching, 0, 0},
        {"region over the bay's arc", Bay(), OverTheBay(), false, ChangeOutcome::Done, 24e6, 0},
        {"cut over the bay's arc", Bay(), OverTheBay(), true, ChangeOutcome::NoChange, 0, 0},
        // The hook's corner (1000, 1000) touches the band's top side: the union closes a hole
        // that touches the outer loop there.
        {"merge closing a hole at a point", band, hook, false, ChangeOutcome::Pinched, 0, 0},
        // What is left are two squares meeting at (4000, 4000).
        {"cut leaving squares meeting at a corner", steps, Rect(4000, 3000, 6000, 4000), true,
         ChangeOutcome::Divides, 0, 0},
        {"cut along the wall from inside", big, Rect(0, 1000, 1000, 2000), true,
         ChangeOutcome::Done, 8e6, 0},
        {"cut touching the wall at a corner from inside", big,
         Corners({{0, 1500}, {1000, 1000}, {2000, 1500}, {1000, 2000}}), true,
         ChangeOutcome::Pinched, 0, 0},
        {"merge overlapping by 0.02", square, Rect(999.98, 0, 1999.98, 1000), false,
         ChangeOutcome::Done, 2e6 - 20, 0},
        {"cut overlapping by 0.02", square, Rect(999.98, 0, 1999.98, 1000), true,
         ChangeOutcome::Done, 1e6 - 20, 0},
        {"cut across the bay's arc 3 mm from its end", Bay(), Rect(3500, 2000, 5000, 3003), true,
         ChangeOutcome::Done, bayArea - 0.5e6 - sliver, 0},
    };
    CVelmoraCtrl& control = Harness().View().VMTmp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline result;
        result.outer = Rect(1, 1, 2, 2); // stays as it is on a refusal
        const ChangeOutcome outcome =
            mdlPresident::MergeOrCutOutline(control, Outline{c.room, {}}, c.region, c.cut, result);
        EXPECT_EQ(outcome, c.outcome);
        if (outcome != ChangeOutcome::Done) {
            EXPECT_EQ(result.outer.xs, Rect(1, 1, 2, 2).xs);
            continue;
        }
        EXPECT_NEAR(mdlPresident::NetArea(result), c.area, 1.0);
        EXPECT_EQ(result.holes.size(), c.holes);
    }
}

} // namespace
