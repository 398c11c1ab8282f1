// Shared helpers of the annotation string layout: the directions a text block is laid out in and
// the split of an annotation text into its lines.
#pragma once

#include "geometry/GeomPrimitives.h"

#include <string_view>
#include <vector>

struct TextStyle;

// The directions of a string's text block: `along` the lines (the text angle, turned a quarter
// turn clockwise for vertical writing), `down` from one line to the next (a quarter turn
// clockwise from `along`; in vertical writing the next column lies to the left), and the line
// thickness (height across a horizontal line, width across a vertical column).
struct StringLayoutAxes {
    double angle = 0.0; // direction of `along`, radians in [0, 2pi)
    GeomPoint along{1.0, 0.0};
    GeomPoint down{0.0, -1.0};
    double thickness = 0.0;
};
StringLayoutAxes MakeStringLayoutAxes(const TextStyle& style);

// The lines of an annotation text, split at every CR LF pair (a lone CR or LF stays in its
// line). The empty text is one empty line; a text ending in CR LF ends with an empty line.
std::vector<std::string_view> SplitStringLines(std::string_view text);
