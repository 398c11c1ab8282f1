// The feedback of a point row being entered: the outline so far as overlay marks in the rubber
// band's colour and width, and the rubber band from the row's end (a line from the last point,
// or a three-point arc from an arc's start through its middle while the arc waits for its end).
#pragma once

#include <cstdint>
#include <span>

class frmCADView;

namespace mdlCommon {

// Redraws the first n points (n >= 1) with their arc flags. Arcs are measured with the
// program's arc geometry, so the drawing, its element numbers and its undo history stay
// untouched, and the attribute stack is left alone. The caller's one rubber band is replaced:
// `rubberActive` says whether one is set and is true afterwards. `arcClosed` becomes true when
// the last point completed an arc.
void RedrawInputMarks(frmCADView& form, std::int16_t n, std::span<const double> xs,
                      std::span<const double> ys, std::span<const std::int16_t> flags,
                      bool& arcClosed, bool& rubberActive);

} // namespace mdlCommon
