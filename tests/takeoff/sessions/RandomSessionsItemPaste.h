// Items pasted by 項目貼付 from clipboard text edited outside the program: what the random
// sessions draw for them (see RandomSessions.h), apart from the session.
#pragma once

#include "RandomSessions.h"

#include <random>

namespace sessiontest {

// An item paste action: one to four clipboard lines in Text (joined by CR LF), each an item of
// one of the parts with fields typed over: good values of the record field table, a value the
// field's record cannot take (a memo too long, a height of 5000 m, a code of four bytes), or a
// field too few. A holds the bits of the lines the paste must take, B those it must refuse with
// its message (a line of another field count is passed over without a word).
Action DrawItemPaste(std::mt19937_64& rng);

} // namespace sessiontest
