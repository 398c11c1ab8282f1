// Undo steps in the takeoff list: several edits in one showing of the list, each undone and
// redone one by one, and UNDO pressed in the middle of a measuring run: what the random
// sessions draw for them (see RandomSessions.h), apart from the session.
#pragma once

#include "RandomSessions.h"

#include <random>

namespace sessiontest {

// A ListEdits or UndoMidRun action, drawn from the steps' own stream.
Action DrawListSteps(std::mt19937_64& rng);
// The measuring runs UNDO is pressed in, by the action's A.
const char* MidRunName(int a);

} // namespace sessiontest
