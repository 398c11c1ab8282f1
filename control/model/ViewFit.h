// Fitting the view to a box and to the whole drawing: what the control's SetViewArea and
// ZoomFit do to the view area, apart from the window and the redraw.
#pragma once

#include <array>

class CDrawDatabase;
class CDrawSettings;

// Sets the view area to the box, normalised and widened in one direction about its centre to
// the shape of the client rectangle (taken as `width` x `height` when it has no size; a window
// of no size leaves the box as it is). A view that would not be usable (IsUsableView) is refused:
// false, and the view stays as it was.
bool FitViewToBox(CDrawSettings& settings, int width, int height, double x1, double y1, double x2,
                  double y2);

// Whether a view can be shown in a client area of the size: its corners and extent are finite,
// and in a window of some size every pixel maps to a finite drawing point and back (an extent
// above 0 whose pixel size neither overflows nor vanishes).
bool IsUsableView(const std::array<double, 4>& view, double clientWidth, double clientHeight);

// Fits the view to the extent of the live, shown elements with a margin: 0 when it fitted,
// -1 when there was nothing to fit (no extent, or one less than 0.001 in both directions).
// The view it sets is always finite: an extent beyond what a view can span is fitted at its
// edge.
int FitViewToDrawing(const CDrawDatabase& database, CDrawSettings& settings, int width, int height);
