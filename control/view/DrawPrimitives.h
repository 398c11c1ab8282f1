// The drawing services every element draws through: colour and pen resolution for the draw
// modes, the world-to-device mapping, the stroke primitives and the text helpers.
//
// They read the current drawing state (`CurrentDrawSettings`) and draw on its target device
// context and, when `IsBackBufferDraw` holds, on the back buffer too. Each primitive returns 0
// without drawing when there is no target context, and non-zero when something was drawn.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

struct GeomPoint;

// Draw modes of elements.
inline constexpr int DrawModeNormal = 0;
inline constexpr int DrawModeSelected = 1;
inline constexpr int DrawModeErase = 2;
inline constexpr int DrawModeXor = 3;
inline constexpr int DrawModeEraseSelected = -1;

// Colour overrides: -1 none, 0-31 a palette number, bit 31 set an RGB value in the low bits.
inline constexpr std::int32_t NoOverride = -1;
inline constexpr std::uint32_t RgbOverrideFlag = 0x80000000u;

// The colour to draw palette colour `colorNumber` (or the override) with in the current output
// mode: on the screen a colour equal to the background colour is inverted; printing draws
// white as black. An explicit RGB override is returned as given.
gdi::ColorRef ResolveDrawColor(int colorNumber, std::int32_t colorOverride);
// Selects the pen of a draw mode into the target context (and the back buffer). Always 1.
int SelectDrawPen(int mode, int colorNumber, std::int32_t colorOverride, int widthNumber,
                  int widthOverride);
// The override when given, else the element's line type; in modes 1 and -1 a line type
// without figures draws solid (0).
int ResolveLineType(int mode, int lineType, int lineTypeOverride);
// Prepares the figure pen of a line type for the element being drawn. Always 1.
int SelectFigurePen(int mode, int lineType, std::int32_t colorOverride, int widthNumber,
                    int widthOverride);
// True when drawing must also go to the back buffer: it exists and the target context is not
// drawing XOR feedback.
bool IsBackBufferDraw();

// Drawing units to device pixels through the view mapping; 0 when a result lies outside the
// 32-bit range (nothing written), else 1.
int WorldToDevice(double x, double y, std::int32_t* dx, std::int32_t* dy);
// A drawing-unit length in pixels, rounded.
int WorldToDeviceLength(double length);
// A pixel length in drawing units at the current view scale.
double DeviceToWorldLength(double pixels);

int DrawPointMark(double x, double y);
int DrawLine(int lineType, double lineFactor, double x1, double y1, double x2, double y2);
int DrawPolyline(int lineType, double lineFactor, int count, const double* xs, const double* ys);
int DrawCircle(int lineType, double lineFactor, double cx, double cy, double radius);
// Angles in radians, counter-clockwise from start to end.
int DrawArc(int lineType, double lineFactor, double cx, double cy, double radius, double start,
            double end);
int DrawEllipse(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                double rotation);
// start and end are polar directions from the centre.
int DrawEllipseArc(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                   double rotation, double start, double end);
// `bezier`: n anchors, then two handles per segment.
int DrawBezier(int lineType, double lineFactor, int closed, int anchorCount,
               const GeomPoint* bezier);
int DrawSpline(int lineType, double lineFactor, int closed, int count, const GeomPoint* points);
int DrawSplineEx(int lineType, double lineFactor, int order, int controlCount, const double* knots,
                 const GeomPoint* controls, const double* weights);

// Number of characters of a CP932 text; a byte 0x80-0x9F or 0xE0-0xFF starts a two-byte
// character.
int CountTextChars(std::string_view text);
// Line `index` of a CR-separated text: 1 with the line, 0 when there is no such line or the
// line ends in a lone lead byte.
int GetTextLine(int index, std::string_view text, std::string& line);
