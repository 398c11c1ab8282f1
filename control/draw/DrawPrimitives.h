// The drawing primitives every element, mark, grid and feedback figure draws through: world
// geometry (lines, polylines, rectangles, circles, arcs, ellipses, elliptic arcs, Bezier curves,
// splines, point marks, bitmaps) put onto the current drawing state's target device context, and
// the same onto its back buffer whenever drawing is mirrored there (see BackBuffer.h).
//
// Contract for callers:
// - They read the current drawing state (`CurrentDrawSettings`); world coordinates are doubles
//   with y up, angles radians, the line type a line-type number and the factor the element's
//   line-type factor. The pen is selected beforehand (SelectDrawPen).
// - Each returns 0 without drawing when there is no target context; otherwise non-zero when
//   something was drawn, or, where stated, 1 when the figure lies wholly outside the view.
// - Curves are drawn as chains of straight segments through the dash stepper, so a pattern runs
//   on along a curve. Only solid circles and arcs whose device box fits the 16-bit range of the
//   device's own figures are left to the device's ellipse and arc.
// - Every segment is cut to the view before it is converted to device pixels, so a figure far
//   beyond the device's 32-bit range still draws its visible part.
#pragma once

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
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

// The colour, pen and line-type services of the draw modes and the view mapping, on the current
// drawing state (the forms on a given state are in DrawModes.h and ViewTransform.h).
gdi::ColorRef ResolveDrawColor(int colorNumber, std::int32_t colorOverride);
int SelectDrawPen(int mode, int colorNumber, std::int32_t colorOverride, int widthNumber,
                  int widthOverride);
int ResolveLineType(int mode, int lineType, int lineTypeOverride);
int SelectFigurePen(int mode, int lineType, std::int32_t colorOverride, int widthNumber,
                    int widthOverride);
bool IsBackBufferDraw();
int WorldToDevice(double x, double y, std::int32_t* dx, std::int32_t* dy);
int WorldToDeviceLength(double length);
double DeviceToWorldLength(double pixels);

// A segment as cut by ClipSegmentToView.
struct ClippedSegment {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

inline constexpr int ClipOutside = 0;
inline constexpr int ClipWhole = 1;
inline constexpr int ClipCut = 2;

// Cuts the segment to the rectangle (rx1, ry1)-(rx2, ry2): ClipOutside when no part of it lies
// inside, ClipWhole when it is inside as it is, ClipCut when an end was moved onto an edge.
// The cut keeps the segment's direction (x1, y1 stays the start). An end is moved onto the
// left or right edge only when the segment crosses that edge, then onto the bottom or top edge
// likewise; a segment whose cut midpoint still lies outside (one that passes a corner outside)
// is outside.
int ClipSegmentToView(double x1, double y1, double x2, double y2, ClippedSegment& out, double rx1,
                      double ry1, double rx2, double ry2);

// Concentric unfilled circles of radius (i + 1) / 2 pixels for i = 1 to PointSize, each
// distinct radius once. 0 when the point's device position leaves the 32-bit range.
int DrawPointMark(double x, double y);
// The segment cut to the view (0 when nothing is visible), its pattern fitted to the whole
// segment and kept in place when the view cuts its start.
int DrawLine(int lineType, double lineFactor, double x1, double y1, double x2, double y2);
// count points. A polyline of short segments (every segment within one pattern, no figures)
// runs one pattern continuously across its vertices; otherwise each segment gets its own
// fitted pattern, with the neighbouring vertices given for the corners of its figures.
int DrawPolyline(int lineType, double lineFactor, int count, const double* xs, const double* ys);
// The four edges (x1,y1)-(x2,y1)-(x2,y2)-(x1,y2)-(x1,y1), each with its own fitted pattern.
// 1 when the rectangle lies outside the view.
int DrawRectangle(int lineType, double lineFactor, double x1, double y1, double x2, double y2);
// 1 when the circle's box lies outside the view. Solid and within the device's 16-bit range: one
// device ellipse; otherwise cut by the view and drawn in visible pieces.
int DrawCircle(int lineType, double lineFactor, double cx, double cy, double radius);
// Angles in radians, counter-clockwise from start to end. 1 when the full circle's box lies
// outside the view. Solid arcs no wider than a quarter of the view go to the device's arc.
int DrawArc(int lineType, double lineFactor, double cx, double cy, double radius, double start,
            double end);
// The arc from the first point through the second to the third; 0 when they are collinear.
int DrawArc3P(int lineType, double lineFactor, double x1, double y1, double x2, double y2,
              double x3, double y3);
// 0 when the box of the larger radius lies outside the view.
int DrawEllipse(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                double rotation);
// start and end are polar directions from the centre. 1 when outside the view.
int DrawEllipseArc(int lineType, double lineFactor, double cx, double cy, double r1, double r2,
                   double rotation, double start, double end);
// `bezier`: anchorCount anchors, then two handles per span (one more span when closed).
int DrawBezier(int lineType, double lineFactor, int closed, int anchorCount,
               const GeomPoint* bezier);
// The interpolating cubic spline through the points; a closed one also joins the last point
// to the first.
int DrawSpline(int lineType, double lineFactor, int closed, int count, const GeomPoint* points);
// The rational B-spline of the given order (degree + 1) over controlCount control points, one
// knot span after another; spans the sampler refuses are passed over.
int DrawSplineEx(int lineType, double lineFactor, int order, int controlCount, const double* knots,
                 const GeomPoint* controls, const double* weights);

// Number of characters of a CP932 text; a byte 0x80-0x9F or 0xE0-0xFF starts a two-byte
// character.
int CountTextChars(std::string_view text);
// Line `index` of a CR-separated text: 1 with the line, 0 when there is no such line or the
// line ends in a lone lead byte. Line 0 (or below) always exists.
int GetTextLine(int index, std::string_view text, std::string& line);

// Copies pixel (sx, sy) of `source` into pixel (x, y) of the destination bitmap described by
// `destInfo` (size, depth and row layout; its own `bits` are not used) over `destBits`; y counts
// from the top row of each picture. One pixel of the source's depth is copied: whole bytes when
// both positions are byte-aligned and the destination's depth is a multiple of 8, else bit by
// bit, most significant bit first, leaving the destination's other bits as they were. 0 when
// either position lies outside its bitmap (or `destBits` is shorter than the picture), else 1.
int CopyDibPixel(const gdi::DibView& destInfo, std::span<std::uint8_t> destBits, std::int32_t x,
                 std::int32_t y, const gdi::DibView& source, std::int32_t sx, std::int32_t sy);

// Draws a packed bitmap (information header, colour table, pixels at `bitsOffset` from the start,
// 0 for right after the colour table) onto the frame `corners`: top-left, bottom-left,
// bottom-right, top-right in world units, with the state's BitmapStretchMode. An upright frame
// is one stretch into the device rectangle cut to the device; a turned or mirrored one is turned
// pixel by pixel into the visible part of the view and copied through the outline of its
// corners. 1 when drawn, also on a device that cannot stretch bitmaps (nothing is drawn there)
// and when the frame lies outside the view; 0 when the bytes hold no bitmap this reads or the
// upright frame covers no device pixel.
int DrawBitmapBits(const GeomPoint* corners, std::size_t bitsOffset,
                   std::span<const std::uint8_t> bytes);
