// Whether an annotation string made anew came out as the one it replaces: the same text,
// points, attributes, text style, visibility and user data. The edit commands rebuild a string
// rather than change it in place; one rebuilt into its own likeness is no change, and they take
// it back so that no undo step changes nothing.
#pragma once

#include <cstdint>

class CVelmoraCtrl;
class DocumentControl;

namespace StringLook {

// True when both elements are strings that look and read alike. The sizes are compared as the
// control shows them (tenths): a scale that rounds back to the old size changes nothing; the
// points within a millionth of a millimetre, the rounding of a rebuild.
bool Same(CVelmoraCtrl& control, DocumentControl& doc, std::int32_t a, std::int32_t b);

} // namespace StringLook
