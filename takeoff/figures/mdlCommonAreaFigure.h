// Area takeoff figures: the room's own outline hatched with its holes cut out, or a polygon
// of points (a two-corner rectangle or a point row with 3-point arcs) drawn, measured and
// hatched, every element on the Area layer of the row's item carrying the room's header and
// the row's detail record. Also the rectangle measures of two corners and the figure layer of
// a row.
//
// The builders work on CurrentDocument() and leave its attributes and layer states as they
// found them. They take the row from CurrentRoomValues (nDetailNum, sPartsCode, sFinishCode,
// sAutoOperation set by the caller) and leave the figure's area and length in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mdlCommon {

// The outline elements of the last polyline area figure: count + 1 entries, the last a spare
// (the opening takeoff reads it to hatch the figure again).
extern std::vector<std::int32_t> g_lLastAreaOutline;

// The takeoff layer of a row's figures: kind 0 Area, 1 Length, 2 Part; set 1 ("Area") for a
// row without a master item (masterIndex < 1), else the layer set of item masterIndex of room
// recNum's finish items. An item set that cannot be read or a layer set outside 1 to 30 gives
// set 1, so that the figure still lands where its quantity is counted.
std::u16string GetFigureLayerName(std::int16_t kind, std::int16_t recNum, std::int16_t masterIndex);

// ---- Rectangle measures of two corners (metres; W and H are the side lengths / 1000) ----
// W and H each rounded to the area decimals, their product rounded again.
double GetRectArea(double x1, double y1, double x2, double y2);
// "W*H" with the area-term decimals.
std::u16string GetRectAreaFormula(double x1, double y1, double x2, double y2);
// W * 2 + H * 2 rounded to the perimeter decimals.
double GetRectPerimeter(double x1, double y1, double x2, double y2);
// "(W+H)*2" with the perimeter-term decimals.
std::u16string GetRectPerimeterFormula(double x1, double y1, double x2, double y2);

// The whole room of roomElementNo (an element carrying its header), over its outline lines
// and arcs: true when the hatch was made and recorded; false, with nothing left on the
// drawing, when the outline does not split into loops or no hatch (or no cut of a hole) can be
// made. The hatch covers the outline with the holes cut out; it and the outline's copies carry
// the room's own area and formula, which already have the holes taken off (the room command
// takes each hole off as it cuts it), and CurrentRoomValues keeps them for the caller.
// finishCode is not used.
bool MakeRoomAreaFigure(std::int32_t roomElementNo, const std::u16string& partsCode,
                        const std::u16string& finishCode, std::int16_t masterIndex);

// pointMode != 0: the point row (xs(i), ys(i)), arcFlags(i) != 0 marking point i as the middle
// of a 3-point arc; pointMode 0: the axis-parallel rectangle of corners 0 and 1.
void MakePolylineAreaFigure(std::int16_t pointMode, std::int16_t pointCount,
                            std::span<const double> xs, std::span<const double> ys,
                            std::span<const std::int16_t> arcFlags, std::int32_t roomElementNo,
                            const std::u16string& partsCode, const std::u16string& finishCode,
                            std::int16_t masterIndex);

} // namespace mdlCommon
