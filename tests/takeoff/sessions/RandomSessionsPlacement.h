// Sources placed where the placement check must refuse them or take them: across their wall's
// edge or a storey line, over each other, copied onto other rooms and storeys, and a wall's
// formula typed without a source's term before that source is deleted and another placed.
// What the random sessions draw for them, apart from the session (see RandomSessions.h).
#pragma once

#include "RandomSessions.h"

#include <random>
#include <string>
#include <vector>

namespace sessiontest::placement {

// A short sequence of actions from the placement stream: the new kinds (PlaceAcross,
// ShapeCopy) and the older ones drawn so that their sources meet (the same member twice at
// one place, a fitting copied onto another).
std::vector<Action> Actions(std::mt19937_64& rng, bool elevation);

// The placement check's refusals of an action as a whole (it must change nothing), and its
// notices within a run that goes on: the estimator reads them and presses OK.
bool IsRefusal(const std::u16string& notice);
bool IsPassingNotice(const std::u16string& notice);

} // namespace sessiontest::placement
