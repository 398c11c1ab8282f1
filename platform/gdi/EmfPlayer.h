// Playing enhanced metafiles through our own device context.
//
// Metafile elements hold the bytes of an enhanced metafile read from a file and play them into
// their rectangle when drawn. The bytes are outside input, so the whole stream is checked
// before anything is drawn: the header's type, size and signature, and the length of every
// record against the bytes that follow. A record whose own fields do not fit its length is
// passed over; drawing never reads past a record.
//
// What is played: the mapping records (map modes, window and viewport, world transform), the
// object records (pens, brushes, fonts, stock objects), the device-state records, lines,
// polylines and polygons (16- and 32-bit points, poly-poly forms, Bezier curves flattened),
// rectangles, ellipses, arcs, regions (fill, paint and clip), simple paths, text (wide and
// narrow) and device-independent bitmaps. Records of other kinds are skipped.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace gdi {

class DeviceContext;

// Record types, numbered as the format numbers them.
namespace emr {
inline constexpr std::uint32_t Header = 1;
inline constexpr std::uint32_t PolyBezier = 2;
inline constexpr std::uint32_t Polygon = 3;
inline constexpr std::uint32_t Polyline = 4;
inline constexpr std::uint32_t PolyBezierTo = 5;
inline constexpr std::uint32_t PolylineTo = 6;
inline constexpr std::uint32_t PolyPolyline = 7;
inline constexpr std::uint32_t PolyPolygon = 8;
inline constexpr std::uint32_t SetWindowExtEx = 9;
inline constexpr std::uint32_t SetWindowOrgEx = 10;
inline constexpr std::uint32_t SetViewportExtEx = 11;
inline constexpr std::uint32_t SetViewportOrgEx = 12;
inline constexpr std::uint32_t SetBrushOrgEx = 13;
inline constexpr std::uint32_t Eof = 14;
inline constexpr std::uint32_t SetMapMode = 17;
inline constexpr std::uint32_t SetBkMode = 18;
inline constexpr std::uint32_t SetPolyFillMode = 19;
inline constexpr std::uint32_t SetRop2 = 20;
inline constexpr std::uint32_t SetStretchBltMode = 21;
inline constexpr std::uint32_t SetTextAlign = 22;
inline constexpr std::uint32_t SetTextColor = 24;
inline constexpr std::uint32_t SetBkColor = 25;
inline constexpr std::uint32_t MoveToEx = 27;
inline constexpr std::uint32_t IntersectClipRect = 30;
inline constexpr std::uint32_t SaveDC = 33;
inline constexpr std::uint32_t RestoreDC = 34;
inline constexpr std::uint32_t SetWorldTransform = 35;
inline constexpr std::uint32_t ModifyWorldTransform = 36;
inline constexpr std::uint32_t SelectObject = 37;
inline constexpr std::uint32_t CreatePen = 38;
inline constexpr std::uint32_t CreateBrushIndirect = 39;
inline constexpr std::uint32_t DeleteObject = 40;
inline constexpr std::uint32_t Ellipse = 42;
inline constexpr std::uint32_t Rectangle = 43;
inline constexpr std::uint32_t Arc = 45;
inline constexpr std::uint32_t LineTo = 54;
inline constexpr std::uint32_t BeginPath = 59;
inline constexpr std::uint32_t EndPath = 60;
inline constexpr std::uint32_t CloseFigure = 61;
inline constexpr std::uint32_t FillPath = 62;
inline constexpr std::uint32_t StrokeAndFillPath = 63;
inline constexpr std::uint32_t StrokePath = 64;
inline constexpr std::uint32_t SelectClipPath = 67;
inline constexpr std::uint32_t AbortPath = 68;
inline constexpr std::uint32_t FillRgn = 71;
inline constexpr std::uint32_t PaintRgn = 74;
inline constexpr std::uint32_t ExtSelectClipRgn = 75;
inline constexpr std::uint32_t BitBlt = 76;
inline constexpr std::uint32_t StretchBlt = 77;
inline constexpr std::uint32_t SetDIBitsToDevice = 80;
inline constexpr std::uint32_t StretchDIBits = 81;
inline constexpr std::uint32_t ExtCreateFontIndirectW = 82;
inline constexpr std::uint32_t ExtTextOutA = 83;
inline constexpr std::uint32_t ExtTextOutW = 84;
inline constexpr std::uint32_t PolyBezier16 = 85;
inline constexpr std::uint32_t Polygon16 = 86;
inline constexpr std::uint32_t Polyline16 = 87;
inline constexpr std::uint32_t PolyBezierTo16 = 88;
inline constexpr std::uint32_t PolylineTo16 = 89;
inline constexpr std::uint32_t PolyPolyline16 = 90;
inline constexpr std::uint32_t PolyPolygon16 = 91;
inline constexpr std::uint32_t ExtCreatePen = 95;
} // namespace emr

// The header's signature " EMF" and the size of its shortest form.
inline constexpr std::uint32_t kEmfSignature = 0x464D4520u;
inline constexpr std::uint32_t kEmfMinHeaderSize = 88;
// Stock objects are selected by this bit and their index.
inline constexpr std::uint32_t kEmfStockObject = 0x80000000u;

// What the header tells about a picture.
struct EmfHeader {
    Rect bounds;      // device units of the recording device, both edges inclusive
    Rect frame;       // hundredths of a millimetre, both edges inclusive
    Size device;      // the recording device in pixels
    Size millimeters; // and in millimetres
    std::uint32_t recordCount = 0;
    std::uint16_t handleCount = 0;
    std::u16string description;
};

// Reads and checks the header and every record length: the first record must be a header of
// at least 88 bytes with the signature; each record must have a size of at least 8 that is a
// multiple of 4 and lies within the bytes (and within the byte count the header gives, when
// that is smaller); an end record ends the picture. False, `out` untouched, for anything else.
bool ReadEmfHeader(std::span<const std::uint8_t> bytes, EmfHeader& out);

// Plays the picture into the device rectangle from (dest.left, dest.top) to (dest.right,
// dest.bottom): the picture's frame is mapped onto it, so a rectangle whose left lies right of
// its right (or top below bottom) plays the picture mirrored. The device's selected objects and
// modes are put back afterwards and a clip region the picture set is removed. False, nothing
// drawn, when the bytes do not make a metafile (ReadEmfHeader).
bool PlayEmf(DeviceContext& dc, std::span<const std::uint8_t> bytes, const Rect& dest);

} // namespace gdi
