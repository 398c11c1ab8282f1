// Pieces of the frame grab sets that the grab-handle drawing shares with the frame code: the
// handle layouts of a box frame and of an annular sector, and their outlines.
#pragma once

#include "draw/GrabSet.h"

namespace gdi {
class DeviceContext;
}

// Fills `set` (kind 1 or 2, no handles yet) with the nine handles of the rectangle whose
// corners are given, in stored order: centre, top-left, top-right, bottom-right, bottom-left,
// then the middles of the top, bottom, left and right edges.
void AddBoxFrameHandles(GrabSet& set, GeomPoint tl, GeomPoint bl, GeomPoint br, GeomPoint tr);
// Fills `set` (kind 3 or 4, no handles yet) with the nine handles of the sector about `c`
// between radii r < R from the unit direction `start` counter-clockwise to `end` through the
// unit direction `middle`, and stores `c` as its centre.
void AddSectorHandles(GrabSet& set, GeomPoint c, double outer, double inner, GeomPoint start,
                      GeomPoint middle, GeomPoint end);
// Draws the outline of a frame set (kinds 1 to 4) with the pen selected in `dc`: the closed
// rectangle through its corner handles, or the two arcs and two radial lines of a sector.
void DrawFrameOutline(const GrabSet& set, gdi::DeviceContext& dc);
