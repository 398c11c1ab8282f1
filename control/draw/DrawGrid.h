// The grid and the draw-area frame of the view.
//
// The grid is a pattern of crosses (`GridSize` pixels above 0) or lines (`GridSize` 0) over
// `GridArea`, at every (`GridStep` + 1)-th pitch in each direction, optionally skewed by the two
// axis angles; the frame outlines `DrawArea`, the drawing sheet. Both read the current drawing
// state and draw on its target context, mirrored into the back buffer. Drawing either with
// show 0 paints it in the background colour, which erases it: the members that change a grid
// setting erase the grid, change the setting and draw it again.
//
// Only the grid points and lines that can reach the view's device rectangle are visited, so a
// fine grid over a large area costs what its visible part costs.
#pragma once

// Draws the grid in the grid colour (show non-zero) or the background colour (show 0). 0 when
// a pitch is below 0.00002 or there is no target (nothing drawn), else 1.
int DrawGrid(int show);

// Draws the four edges of the draw area, each cut to the view, in the draw-area colour (show
// non-zero) or the background colour (show 0). Always 1.
int DrawAreaFrame(int show);
