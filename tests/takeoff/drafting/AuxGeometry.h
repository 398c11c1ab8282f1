// Geometry checks of the auxiliary-line tests: lines compared without regard to direction, and
// points on an arc's sweep.
#pragma once

#include "DraftingFixture.h"

#include <set>
#include <vector>

namespace draftingtest {

inline constexpr double kEps = 1e-6;

// The lines' end points, rounded to 1e-6 and ordered, as a set.
std::set<std::vector<double>> LineSet(const std::vector<Element>& lines);

// The point lies on the arc: on its circle and within its counter-clockwise sweep.
bool Through(const Element& arc, double x, double y);

} // namespace draftingtest
