// The depth terms of a wall figure in an elevation drawing: for every depth line of the
// figure's row, "+(" length "*" depth ")" or, for a depth entered as a rectangle, "+" its
// perimeter term "*" depth, with lengths and depths written "0.00".
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace mdlCommon {

// The joined terms of the depth lines (layer "Depth") whose wall room and detail are those
// of the figure (its Int 0 and slot-0 detail number), in layer order; empty when none.
std::u16string GetDepthFormula(DocumentControl& doc, std::int32_t elementNo);

} // namespace mdlCommon
