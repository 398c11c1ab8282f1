// The geometry and scan routines the takeoff commands share: chaining picked lines and arcs into
// an outline or a run, arcs through three points and the three points of an arc, and the scans
// that find the figures of one takeoff row, a room's outline lines and the elements created
// after a given number.
//
// The view form of a routine is its document control (the view form's Document()); routines
// without one work on CurrentDocument() and answer as for an empty drawing while none is set.
// A failing control call the routine relies on (an element number that names no element where
// an element must be read) raises ElementError to the caller; a pick that does not connect is
// no error. Lists are 0-based; booleans are plain bool.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class DocumentControl;

namespace mdlCommon {
struct FigureRecord;
}

namespace mdlGatherCommon {

// ---- Arc and vector routines ----

// Degrees to radians with the ten-decimal value 3.141592654, which the stored drawings' angles
// were computed with (not the double nearest to pi).
double DegToRad(const double& degrees);
// The circle through three points; false (outputs untouched) when they lie on one line.
bool CircleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                       double& cy, double& r);
// The counter-clockwise arc from the start through the middle to the end point (start and end
// exchange roles when the points turn clockwise); angles in degrees, 0 <= angle < 360. False
// (outputs untouched) when the points lie on one line.
bool ArcFrom3Points(double sx, double sy, double mx, double my, double ex, double ey, double& cx,
                    double& cy, double& r, double& sa, double& ea);
// The start, middle and end point of an arc element; false (outputs untouched) when the
// element is no arc or its data cannot be read. A number that names no element raises.
bool GetArcThreePoints(DocumentControl& doc, const std::int32_t& elementNo, double& sx, double& sy,
                       double& mx, double& my, double& ex, double& ey);
// a.x * b.y - a.y * b.x of the first two entries; a vector with fewer raises
// std::out_of_range.
double Cross2D(std::span<const double> a, std::span<const double> b);

// ---- Chaining picked lines and arcs ----

// Puts the first n picked elements in chain order by the points where they meet (real
// crossings, else extension points near both elements' ends). `chain` becomes n + 1 entries
// long; `chainedCount` tells how many the walk reached, fewer than n when the pick does not
// connect. Non-strict: an element that meets nothing is joined to the next one picked. True
// when at least one element was chained.
bool ChainLines(DocumentControl& doc, std::int16_t n, std::span<const std::int32_t> picked,
                std::int16_t& chainedCount, std::vector<std::int32_t>& chain, bool strict);
// True when an end point of each element lies less than 30 from (x, y) in x and in y.
bool EndsMeetAtPoint(DocumentControl& doc, std::int32_t first, std::int32_t second, double x,
                     double y);
// The vertices of a chain: joints, arc middles (flagged), and the outer ends of an open chain
// or the closing corner twice for a closed one. The lists are made longer than `count`; the
// entries beyond it are 0 and unflagged. False (outputs untouched) when two neighbours of the
// chain do not meet.
bool GetChainVertices(DocumentControl& doc, std::int16_t n, std::span<const std::int32_t> chain,
                      std::int16_t& count, std::vector<double>& xs, std::vector<double>& ys,
                      std::vector<bool>& arcMiddle);
// The sum of the lengths of the lines among the first n numbers; other numbers add nothing.
double GetLinesTotalLength(DocumentControl& doc, std::int16_t n,
                           std::span<const std::int32_t> elements);

// ---- Room and detail element scans ----

// True when the element lies on a count takeoff layer ("Part" ... "Part30").
bool IsOnPartLayer(DocumentControl& doc, std::int32_t elementNo);
// The figures (each once) and the annotation strings of one takeoff row of a room, in element
// order. Both lists are first cut to one entry; each always holds one spare entry behind its
// count. Always true.
bool CollectDetailElements(std::int16_t recNum, std::int16_t detailNum,
                           std::vector<std::int32_t>& figures, std::int16_t& figureCount,
                           std::vector<std::int32_t>& strings, std::int16_t& stringCount);
// Every (element, slot) of the row on the 90 takeoff layers, layer by layer; an element with
// the detail number in two slots is listed twice. The lists are lengthened only when something
// is found. The number of entries.
std::int32_t CollectDetailFigureSlots(std::int16_t recNum, std::int16_t detailNum,
                                      std::vector<std::int16_t>& slotIndices,
                                      std::vector<std::int32_t>& elements);
// Writes the record to the element and to every other element of the record's room (room
// number not 0) whose slot `slot` holds a detail number of one of the record's slots 0 to 8;
// each of those keeps the deduction lists of the rows it shares with the record. `unused` is
// not read. Always true; a slot outside the record raises std::out_of_range.
bool ApplyItemAttrToRoom(DocumentControl& doc, const mdlCommon::FigureRecord& record,
                         std::int16_t slot, std::int16_t unused, std::int32_t elementNo);
// The highest live element number; 0 for an empty drawing.
std::int32_t GetLastElementNo();
// The live elements numbered above `elementNo`, ascending, appended to the list; their count.
std::int32_t GetElementsAfter(std::int32_t elementNo, std::vector<std::int32_t>& elements);
// The lines of layer "Room" of a room, in the layer's order; their count.
std::int32_t GetRoomOutlineLines(DocumentControl& doc, std::int16_t recNum,
                                 std::vector<std::int32_t>& elements);
// True when the two lines have the same end points (in either direction) to within a sum of
// 0.1; false for a number without line data.
bool IsSameLine(DocumentControl& doc, std::int32_t first, std::int32_t second);

} // namespace mdlGatherCommon
