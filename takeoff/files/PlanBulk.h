// Where the bulk of an imported plan lies. A CAD plan now and then holds an element far outside
// the rest (a stray line out to 1e20, a point left at a wrong origin): fitted to everything, the
// view shows the plan as a dot, and the points of the scale correction cannot be picked on it.
#pragma once

#include <cstddef>
#include <vector>

struct PlanBox {
    double X1 = 0.0;
    double Y1 = 0.0;
    double X2 = 0.0;
    double Y2 = 0.0;
};

struct PlanBulk {
    // The boxes of the elements that are not strays, as one box.
    PlanBox Box;
    // How many elements lie far outside the rest.
    std::size_t Strays = 0;
};

// The elements' boxes (x1 <= x2, y1 <= y2) split into the bulk and the strays. The middle half
// of the elements' centres, in x and in y, marks the plan's core; an element whose box reaches
// more than PlanStrayDistance times the core's size (or the elements' typical size, when that
// is larger) beyond the core is a stray. Fewer than five elements have no strays: with so few
// there is no core to tell them by.
PlanBulk FindPlanBulk(const std::vector<PlanBox>& boxes);

inline constexpr double PlanStrayDistance = 10.0;
