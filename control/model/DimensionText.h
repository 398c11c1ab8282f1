// The value text of a dimension: the number text of the measured value, the length of the text
// block that the builders fit arrows and leaders to, and the text children themselves.
//
// The operations are members of CDimensionElement (declared there, defined in
// DimensionText.cpp). Beside them stands the text measure that the rubber band's dimension
// previews take (they lie below the element model and cannot lay out a text themselves): the
// control hands it to its rubber band with CRubberBand::SetDimTextMeasure.
#pragma once

#include "model/CDimensionElement.h"

#include <string_view>

struct TextStyle;

// Bounds of the half-turn in which a dimension's text or direction would read upside down (a
// quarter and three quarters of a turn, each with a little slack).
inline constexpr double DimensionUprightLow = 1.5708163267948965;
inline constexpr double DimensionUprightHigh = 4.71240898038469;

// The width in world units of `text` laid out as one line in `style`: the length of the bottom
// edge of the text element's frame. Fits DimTextMeasure.
double MeasureDimensionText(const TextStyle& style, std::string_view text);
