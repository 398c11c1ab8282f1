// The shared pieces of the dimension previews that the rubber band draws while a dimension is
// placed: which rubber types are previews, the terminators (arrows, ticks, dots, circles) of the
// dimension style, the slanted extension-line foot, the value text and the room a terminator
// needs. The previews themselves are drawers of the rubber band (CRubberBand) and live in
// DimensionPreview.cpp.
//
// The previews draw the lines of a dimension but never its text: the text is only measured, to
// decide whether the terminators fit between the extension lines. Measuring a text belongs to
// the text element, which lies above the view, so the control hands the rubber band a
// DimTextMeasure.
#pragma once

#include "geometry/GeomPrimitives.h"

#include <string>
#include <string_view>

struct DimensionStyle;
struct TextStyle;

// The width in world units of `text` (CP932, one line) laid out horizontally, unturned, in
// `style`: the length of the bottom edge of the text's box.
using DimTextMeasure = double (*)(const TextStyle& style, std::string_view text);

// The preview class and use of a rubber type. Classes: 0 horizontal, 1 vertical and 2 aligned
// length (-2: length along a given direction), 3 radius, 4 diameter, 5 leader from a circle,
// 6 angle, 7 leader to a line. Uses: 1 and 2 (and 3 for leaders) as the types give them, -1 for
// the length types whose dimension line is fixed, 0 to 2 for the angle. False for a type that is
// no dimension preview.
bool DimRubberClass(int type, int& previewClass, int& use);

// Where the extension line from `d`, slanted by `angle` (radians) from the perpendicular, meets
// the line p0-p1, moved along the line: d + t * u with u the line's unit vector and
// t = tan(angle) * the distance of d from the line, its sign following the side d lies on. t is
// 0 for an angle within 0.01 of a quarter or three quarters of a turn; d itself when the line
// has no length. The foot on the line is the projection of the result.
GeomPoint ObliqueFoot(GeomPoint p0, GeomPoint p1, double angle, GeomPoint d);

// The value text of a length by the style's decimals, rounding, zero suppression and digit
// grouping. Negative decimals drop that many digits of the integer value, rounding the kept
// number up by the rounding rule (0: when the first dropped digit is above 5; 1: never; 2:
// always); a value with too few digits keeps 0 and is rounded the same way.
std::string FormatDimValue(const DimensionStyle& style, double value);

// The room a terminator needs along the dimension line (angle: along the arc): 0 for terminator
// kinds 0 and 1 (none and dot); for the circle kind half the arrow size on a length and twice it
// on an angle; the arrow size otherwise.
double DimTerminatorAllowance(const DimensionStyle& style, bool angle);

// The terminators of the style at p1 and, with count 2, at p2, aimed along p1 -> p2 (turned
// round when reversed, so that they point out of the segment), drawn with the primitives on
// the current drawing state with the pen already selected. The OR of the primitives' results.
int DrawDimTerminators(const DimensionStyle& style, int reversed, int count, GeomPoint p1,
                       GeomPoint p2);
