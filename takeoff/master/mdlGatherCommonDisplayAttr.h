// The display-attribute edit of one member item: the dialog that fits the item's measurement
// kind (line attributes, and the location mark for plan-drawing length items; the location
// mark for count items; the hatch for area items) edits the item's colour, line type and
// width, mark, hatch pattern, density and angle in place.
#pragma once

#include "document/MasterRecord.h"

#include <cstdint>

namespace mdlGatherCommon {

// True when an attribute of item `index` (0-355) of the record was changed. An index outside
// 0-355 shows nothing and answers false; a cancelled dialog changes nothing.
bool EditItemDisplayAttr(MasterRecord& record, std::int16_t index);

} // namespace mdlGatherCommon
