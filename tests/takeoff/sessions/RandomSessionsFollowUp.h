// Sequences of estimator actions that follow one another in a random session: the decimals
// changed and changed back with Undo and Redo between, a row given its height or factor and
// its formula label placed from both lists and edited, and a room defined with a side
// corrected, then changed in its area, its data and its place.
#pragma once

#include "RandomSessions.h"

#include <random>
#include <vector>

namespace sessiontest {

// One sequence drawn from `rng`, appended to `out`.
void FollowUps(std::mt19937_64& rng, std::vector<Action>& out);

} // namespace sessiontest
