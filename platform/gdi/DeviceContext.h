// The device context every drawing goes through: a stateful surface in the manner the
// drawing code was designed for (select a pen, set a raster mode, draw figures in device
// pixels), with one implementation per kind of output.
//
// Implementations: RecordingDeviceContext (no pixels; keeps every call, for tests and for hit
// tests that must match the drawing), and QtImageDeviceContext in platform/gdi/qt (the screen
// back buffer and memory bitmaps; printers and metafile output follow the same interface).
// They hold the selected objects and modes in one shared base, DeviceContextBase.
//
// Contract for every implementation:
// - Coordinates are device pixels. Mapping from drawing units is the view's job.
// - Selected objects are values: Select* copies the value and returns the previous one, so a
//   caller restores state by selecting the returned value back.
// - Figures are drawn as the original device drew them: a line's last pixel is left out; the
//   boxes of Rectangle, Ellipse and Arc leave out their right and bottom edges; the outline
//   uses the pen, the inside the brush; nothing is smoothed, so drawing a figure twice in
//   RasterOp::XorPen restores every pixel.
// - Drawing calls return true when the device accepted them.
#pragma once

#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/Region.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gdi {

// The outline of one character of the selected font, as outline-font rasterisers hand it out:
// for each contour a polygon header (uint32 byte count of the contour, header included; uint32
// type GlyphPolygonType; start point), then curve records up to that byte count (uint16 kind:
// GlyphCurveLine, GlyphCurveQuadratic or GlyphCurveCubic; uint16 point count; the points). A
// quadratic record holds off-curve points and ends on an on-curve point; the on-curve points
// between two off-curve points are their midpoints. A cubic record holds two control points
// and an end point per piece. Every point is two 16.16 fixed-point int32 values (x, then y),
// little-endian, in device units of the selected font with y up and the origin at the
// character's origin on the baseline. The last point of a contour joins its start implicitly.
//
// A font of a vertical ("@") face gives its outlines as the characters stand in a column
// running down: x runs across the column from -descent to the ascent, y from 0 down the
// column; full-width characters stand upright, half-width ones lie turned a quarter clockwise.
struct GlyphOutline {
    std::int32_t descent = 0;          // of the selected font, device units
    std::vector<std::uint8_t> records; // empty for a character without outline (a space)
};
inline constexpr std::uint32_t GlyphPolygonType = 24;
inline constexpr std::uint16_t GlyphCurveLine = 1;
inline constexpr std::uint16_t GlyphCurveQuadratic = 2;
inline constexpr std::uint16_t GlyphCurveCubic = 3;

class DeviceContext {
public:
    virtual ~DeviceContext() = default;
    DeviceContext() = default;
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    // ---- State (each setter returns the previous value) ----

    virtual Pen SelectPen(const Pen& pen) = 0;
    virtual Pen GetPen() const = 0;
    virtual Brush SelectBrush(const Brush& brush) = 0;
    virtual Brush GetBrush() const = 0;
    virtual LogFont SelectFont(const LogFont& font) = 0;
    virtual LogFont GetFont() const = 0;

    virtual RasterOp SetRop2(RasterOp op) = 0;
    virtual RasterOp GetRop2() const = 0;
    // Background: the colour under text cells, dash gaps and hatch gaps when Opaque.
    virtual BkMode SetBkMode(BkMode mode) = 0;
    virtual BkMode GetBkMode() const = 0;
    virtual ColorRef SetBkColor(ColorRef color) = 0;
    virtual ColorRef GetBkColor() const = 0;
    virtual ColorRef SetTextColor(ColorRef color) = 0;
    virtual ColorRef GetTextColor() const = 0;
    // TextAlign flags.
    virtual std::uint32_t SetTextAlign(std::uint32_t flags) = 0;
    virtual std::uint32_t GetTextAlign() const = 0;
    // Extra pixels added after every character of TextOut.
    virtual int SetTextCharacterExtra(int extra) = 0;
    virtual int GetTextCharacterExtra() const = 0;
    virtual PolyFillMode SetPolyFillMode(PolyFillMode mode) = 0;
    virtual PolyFillMode GetPolyFillMode() const = 0;
    // Any number is kept; unknown ones stretch as StretchMode::ColorOnColor.
    virtual int SetStretchBltMode(int mode) = 0;
    virtual int GetStretchBltMode() const = 0;
    // Origin of the hatch pattern.
    virtual Point SetBrushOrg(Point origin) = 0;

    // Clipping: nullptr removes the clip region. The region is copied.
    virtual void SelectClipRgn(const Region* region) = 0;

    // ---- Lines and figures ----

    // Moves the current position; returns the previous one.
    virtual Point MoveTo(std::int32_t x, std::int32_t y) = 0;
    virtual Point GetCurrentPosition() const = 0;
    // A line from the current position to (x, y), without its last pixel; the current
    // position becomes (x, y).
    virtual bool LineTo(std::int32_t x, std::int32_t y) = 0;
    // Connected segments through the points; the current position is not used or changed.
    virtual bool Polyline(std::span<const Point> points) = 0;
    // Separate segments, from points[2k] to points[2k + 1], each as a two-point Polyline (an odd
    // last point is ignored); false when there is no segment.
    virtual bool PolySegments(std::span<const Point> points) {
        bool drawn = false;
        for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
            drawn = Polyline(points.subspan(i, 2)) || drawn;
        }
        return drawn;
    }
    // A closed polygon: filled with the brush by the fill mode, outlined with the pen.
    virtual bool Polygon(std::span<const Point> points) = 0;
    virtual bool Rectangle(std::int32_t left, std::int32_t top, std::int32_t right,
                           std::int32_t bottom) = 0;
    virtual bool Ellipse(std::int32_t left, std::int32_t top, std::int32_t right,
                         std::int32_t bottom) = 0;
    // The counter-clockwise arc of the ellipse in the box from where the ray from the centre
    // towards (xStart, yStart) meets it to where the ray towards (xEnd, yEnd) does. Equal rays
    // give the full ellipse.
    virtual bool Arc(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                     std::int32_t xStart, std::int32_t yStart, std::int32_t xEnd,
                     std::int32_t yEnd) = 0;
    // Fills the rectangle with the brush given (not the selected one), no outline, in
    // copy mode whatever the raster mode.
    virtual bool FillRect(const Rect& rect, const Brush& brush) = 0;

    // ---- Regions ----

    // Fills the region with the selected brush, in the current raster mode.
    virtual bool PaintRgn(const Region& region) = 0;
    // Fills the region with the brush given.
    virtual bool FillRgn(const Region& region, const Brush& brush) = 0;

    // ---- Text ----

    // Draws the text with the selected font at (x, y) as the text alignment places it, along
    // the font's escapement, in the text colour, with the background as BkMode says.
    virtual bool TextOut(std::int32_t x, std::int32_t y, std::u16string_view text) = 0;
    virtual TextMetrics GetTextMetrics() const = 0;
    // Width and height of the text in the selected font along its baseline, character extra
    // included.
    virtual Size GetTextExtent(std::u16string_view text) const = 0;
    // The families of installed fonts usable here, one record each, without "@" faces.
    virtual std::vector<LogFont> EnumFontFamilies() const = 0;
    // The outline of `character` (one character) in the selected font, unscaled and
    // unrotated. False, `out` empty, when the font has no scalable outlines or the device
    // cannot give them (the default).
    virtual bool GetGlyphOutline(std::u16string_view character, GlyphOutline& out) const {
        (void)character;
        out = GlyphOutline{};
        return false;
    }

    // ---- Bitmaps ----

    // Copies a rectangle of another device context's surface. False when the source has no
    // pixels this device can read (a different kind of device).
    virtual bool BitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                        BlitOp op) = 0;
    // As BitBlt, stretched from the source rectangle into the destination rectangle with the
    // stretch mode; a negative width or height mirrors.
    virtual bool StretchBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                            const DeviceContext& source, std::int32_t sourceX, std::int32_t sourceY,
                            std::int32_t sourceWidth, std::int32_t sourceHeight, BlitOp op) = 0;
    // Stretches a rectangle of a bitmap (source y counted from the top row of the picture)
    // into the destination rectangle with the stretch mode.
    virtual bool StretchDIBits(std::int32_t x, std::int32_t y, std::int32_t width,
                               std::int32_t height, std::int32_t sourceX, std::int32_t sourceY,
                               std::int32_t sourceWidth, std::int32_t sourceHeight,
                               const DibView& dib, BlitOp op) = 0;
    // The colour of one pixel, kInvalidColor outside the surface or on a device without
    // readable pixels.
    virtual ColorRef GetPixel(std::int32_t x, std::int32_t y) const = 0;

    // ---- Device ----

    virtual DeviceCaps GetDeviceCaps() const = 0;
    // A memory device context of the same kind with its own bitmap of the given size, cleared
    // to white, for the back buffer and for off-screen work. Null when it cannot be made.
    virtual std::unique_ptr<DeviceContext> CreateMemoryDC(std::int32_t width,
                                                          std::int32_t height) const = 0;
};

} // namespace gdi
