// The outline routine the room add-and-subtract commands and the room area figure share:
// splitting a room's outline lines into its outer loop and its holes.
#pragma once

#include <cstdint>
#include <vector>

class DocumentControl;

namespace mdlRoomPlusMinus {

// Chains the outline lines of one room into closed loops (end points within 0.1 in x and in
// y). On success `elementNos` holds the loop that contains all the others, in chain order,
// and `holes` the other loops, each in chain order, in the order they were found. False,
// with both left as they were, when the lines carry different room record numbers (Int 0),
// an element is no line, a chain does not close, or no loop contains all the others.
bool SplitOutlineLoops(DocumentControl& doc, std::vector<std::int32_t>& elementNos,
                       std::vector<std::vector<std::int32_t>>& holes);

} // namespace mdlRoomPlusMinus
