// Edits of hatch figures: the outline of a hatch's first boundary loop, copies of its boundary
// loops as ordinary elements, the hatches a given hatch was cut out of, the hatch of a takeoff
// row, cutting a loop out of a hatch figure, and rebuilding a hatch figure with another item's
// look. A figure keeps its records and its hatch record through every edit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// One copied boundary loop of a hatch.
struct HatchLoopRecord {
    bool visible = false;
    std::int16_t loopNumber = 0;
    std::int16_t pointCount = 0;
    std::int16_t elementCount = 0;
    // The copies, in the order of the components.
    std::vector<std::int32_t> elements;
    std::vector<double> x;
    std::vector<double> y;
};

// The outline of the hatch's loop 0, arcs followed along their curve. A closed outline
// repeats its first point at index count - 1; an open one ends at its last point. False, with
// nothing set, for element number 0 or a missing element; count 0 for an element that is not a
// hatch.
bool GetHatchOutline(DocumentControl& doc, std::int32_t elementNo, std::int16_t& count,
                     std::vector<double>& x, std::vector<double>& y);

// Copies of the boundary loops of the hatch as lines, arcs (and a polyline) added to the
// drawing, which the caller deletes when done: which 0 copies loop 0, which -1 the cut loops;
// any other value copies nothing. False on an error, with no copies left behind and
// loopCount 0.
bool CopyHatchBoundary(DocumentControl& doc, std::int32_t elementNo, std::int16_t& loopCount,
                       std::vector<HatchLoopRecord>& loops, std::int16_t which);

// The hatch figures of the same room that have a cut loop lying on the outline of elementNo
// (each point of the loop less than 1 from a point of that outline). The element mask is left
// set to hatches.
bool FindHatchesOnOutline(DocumentControl& doc, std::int32_t elementNo, std::int16_t& count,
                          std::vector<std::int32_t>& list);

// The first hatch of room recNum whose slot 0 holds detail detailNum; 0 when none. The
// element mask is left set to hatches.
std::int32_t FindHatchFigure(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum);

// The hatch of room recNum, slot 0 holding detail detailNum, that a hole through the points
// (xs(i), ys(i)) is cut out of: the first whose outline (its loop 0) holds every point, inside
// it or on it; else the first that holds some point and is larger than the hole; 0 when none
// is. A row may hold several figures: a hole belongs in the one it lies in. The element mask
// is left set to hatches.
std::int32_t FindHatchFigureHolding(DocumentControl& doc, std::int16_t recNum,
                                    std::int16_t detailNum, std::span<const double> xs,
                                    std::span<const double> ys);

// Cuts the loop of `elements` out of hatch figure hatchNo; the new figure carries the old
// one's records and hatch record, and its hatch becomes the current hatch settings. The new
// element's number; 0 with the figure unchanged when the cut failed.
std::int32_t ReshapeHatchFigure(DocumentControl& doc, std::int32_t hatchNo,
                                std::span<const std::int32_t> elements);

// Rebuilds hatch figure hatchNo with the look of item itemNo (1-based) of the finish items of
// room recNum, its holes cut again. The new element's number; 0 when none was made, and then
// the old figure stays as it was and nothing else is left in the drawing.
std::int32_t RemakeHatchFigure(DocumentControl& doc, std::int32_t hatchNo, std::int16_t recNum,
                               std::int16_t itemNo);

} // namespace mdlCommon
