// One-pixel solid lines written straight into the 32-bit pixels of an image, giving exactly the
// pixels Qt's raster engine gives for an aliased cosmetic pen with flat caps, no transform and
// no clip but the image's own edges. A large plan draws about a million short dashes per frame;
// handing each to QPainter costs several times more than setting its few pixels.
//
// The pixels follow the engine's fixed-point stepping: ends in 26.6 fixed point, the minor
// coordinate in 16.16 stepped once per pixel of the major axis, pixel centres on the major
// axis at .5, the last pixel left out. Lines reaching far outside are first cut to one pixel
// around the image in floating point. One quirk carries from line to line within one batch:
// a line that runs back along the axis the previous drawn line ran on starts half a pixel
// earlier (the engine takes it for the turn of a polyline), so a batch must be drawn in the
// order and grouping it was given to the painter.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace gdi {

// 32-bit pixels, `stride` pixels from one row to the next.
struct PixelRows {
    std::uint32_t* bits = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::ptrdiff_t stride = 0;
};

// The largest image side the fixed-point stepping handles without overflow.
inline constexpr std::int32_t kMaxThinLineSurface = 16384;

// Draws the separate lines points[0]-points[1], points[2]-points[3], ... in `pixel`, as one
// QPainter::drawLines call with a one-pixel solid pen would. A line whose ends coincide sets
// the one pixel there. An odd last point is ignored.
void DrawThinLines(const PixelRows& surface, std::span<const Point> points, std::uint32_t pixel);

} // namespace gdi
