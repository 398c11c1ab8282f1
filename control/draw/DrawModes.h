// Colours, pens and line types of the draw modes: what an element's colour index, line-width
// number and line type, with the overrides a caller passes to its Draw, become on the current
// output (screen, printer, print preview), and the two pen caches behind them.
//
// Draw modes: 0 normal, 1 selected, 2 erase (background colour), 3 XOR feedback (drawing twice
// removes it), -1 erase with a transparent background. Overrides: -1 is none; a colour override
// with bit 31 set carries an explicit 0x00BBGGRR colour in its low 28 bits, any other value is a
// colour index; a width override is a width in pixels; a line-type override a line type.
//
// The functions take the drawing state they work on; the drawing code reaches them through the
// forms on the current state. An index outside its table (colour, line-width number, line type)
// reads through the state's checked accessors, so a stray stored value never reads past a table.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>

class CDrawSettings;

// True when drawing must also go to the back buffer: the state has one and the target context
// is not drawing XOR feedback (feedback goes to the screen only).
bool IsBackBufferDraw(const CDrawSettings& s);
// The colour to draw colour index `colorIndex` (or the override) with. On the screen a palette
// colour equal to the background colour is inverted so that it stays visible; printing draws
// white as black; print preview takes the palette as it is. An explicit colour is returned as
// given in every output.
gdi::ColorRef ResolveDrawColor(const CDrawSettings& s, int colorIndex, std::int32_t colorOverride);
// The pen width in pixels of an element drawn in `mode`: the printing width of its colour when
// printing with per-colour widths (not for XOR feedback), else the pixel width (override, or
// the width of the width number) times PenWidthFactor, truncated.
int ResolvePenWidth(const CDrawSettings& s, int mode, int colorIndex, int widthNumber,
                    int widthOverride);
// Selects the raster mode, background and pen of `mode` into the target context, and into the
// back buffer when IsBackBufferDraw holds after the target is set; pens come from the pen
// cache. A mode outside -1 to 3 selects nothing. Always 1.
int SelectDrawPen(CDrawSettings& s, int mode, int colorIndex, std::int32_t colorOverride,
                  int widthNumber, int widthOverride);
// The override when it is not -1, else the element's line type; in modes 1 and -1 a line type
// without figures gives 0 (solid), because those pens carry their own style.
int ResolveLineType(const CDrawSettings& s, int mode, int lineType, int lineTypeOverride);
// Prepares the figure pen of line type `lineType` for the element about to be drawn: clears
// it, then, in mode 0 without a colour override, gives a line type with a figure colour of its
// own a cached pen in that colour. Otherwise the figures are drawn with the element's pen.
// Always 1.
int SelectFigurePen(CDrawSettings& s, int mode, int lineType, std::int32_t colorOverride,
                    int widthNumber, int widthOverride);

// A pen of the current state's pen cache or figure pen cache; without a current state an
// uncached pen of the key.
gdi::Pen GetCachedPen(std::int32_t style, std::int32_t width, gdi::ColorRef color);
gdi::Pen GetCachedFigurePen(std::int32_t style, std::int32_t width, gdi::ColorRef color);
