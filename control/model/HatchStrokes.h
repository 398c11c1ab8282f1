// Plotter strokes of a hatch: its fill lines chained row after row into zig-zag polylines, each
// line joined to a line of the next row by a short connector that stays inside the hatched area,
// so that a pen draws many lines without lifting.
#pragma once

#include "model/CDrawElement.h"

class CCompositeElement;

namespace HatchStrokes {

// Lines whose sort keys differ by no more than this from the first line of a row share the row.
inline constexpr double RowTolerance = 0.1;
// A boundary crossing this close to a connector's end does not block the connector.
inline constexpr double EndClearance = 0.01;

// 0 when the segment (x1, y1)-(x2, y2) meets an invisible boundary child of the hatch at a real
// point at least EndClearance from both of its ends; otherwise 1.
int IsConnectorClear(const CCompositeElement& hatch, double x1, double y1, double x2, double y2);

// Empties `out` and fills it with the hatch's fill lines as strokes: one polyline per chain of
// two or more lines (a chain longer than a polyline can hold continues in the next polyline from
// the same point), then one line per line that joined no chain, then copies of any fill child
// that is not a line (the circles and arcs of a part filling), so that nothing of the fill is
// lost. Connectors longer than `limit` are refused unless `limit` is not above GeomEpsilon.
// `startCorner` picks the corner of the hatch's extent the strokes start from: 0 top left,
// 1 top right, 2 bottom left, 3 bottom right (any other value is taken as 0). Every output
// element has the hatch's colour and layer, line type 0, width 0 and line factor 1. Returns the
// number of elements in `out`; 0 when the hatch has no fill.
int MakeStrokes(const CCompositeElement& hatch, ElementList& out, double limit, int startCorner);

} // namespace HatchStrokes
