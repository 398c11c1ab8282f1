// The prompt-line texts that tell the user how the takeoff row about to be measured is picked
// on the drawing; the room-definition and takeoff measurement commands show them when a
// measurement starts.
#pragma once

#include <cstdint>
#include <string>

namespace mdlErrorMssage {

// The prompt of a measurement kind (0 area, 1 length, 2 count, as the catalogue lookups give
// it); empty when `noPrompt` is not 0 and for any other kind.
std::u16string GetMeasurePrompt(std::int16_t measureKind, std::int16_t noPrompt);

} // namespace mdlErrorMssage
