// Shared helpers of the annotation string layout: the directions a text block is laid out in,
// the split of an annotation text into its lines, and the scope that makes the attributes of a
// group of generated children current while they are built (every element constructor takes the
// current attributes).
#pragma once

#include "geometry/GeomPrimitives.h"

#include <cstdint>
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

// Makes colour, line type and width (and, when given, layer and line factor) the drawing state's
// current attributes for its lifetime and puts the previous ones back at its end. Without a
// drawing state it does nothing.
class CurrentAttributeScope {
public:
    CurrentAttributeScope(int color, int lineType, int width);
    CurrentAttributeScope(int color, int lineType, int width, int layer, float lineFactor);
    ~CurrentAttributeScope();
    CurrentAttributeScope(const CurrentAttributeScope&) = delete;
    CurrentAttributeScope& operator=(const CurrentAttributeScope&) = delete;

private:
    std::int16_t m_color = 0;
    std::int16_t m_lineType = 0;
    std::int16_t m_width = 0;
    std::int16_t m_layer = 0;
    float m_lineFactor = 1.0f;
};
