// A checked view of a device-independent bitmap held in memory: an information header, an
// optional colour table and the pixel rows.
//
// Bitmap elements, pasted pictures and JWW files carry such bitmaps as raw bytes from
// outside, so every size is checked once here, before any pixel is read; a device context
// only ever stretches a view that passed these checks.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace gdi {

// The widest and tallest bitmap the drawing code reads, in pixels.
constexpr std::int32_t kMaxDibSide = 65535;

struct DibView {
    std::int32_t width = 0;
    std::int32_t height = 0;       // always positive here
    bool topDown = false;          // true when the stored height was negative
    std::uint16_t bitCount = 0;    // 1, 4, 8, 16, 24 or 32
    std::uint32_t compression = 0; // 0 plain, 3 bit fields
    std::uint32_t redMask = 0;     // bit fields of 16- and 32-bit pixels
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::span<const std::uint8_t> colorTable; // 4 bytes per entry: blue, green, red, unused
    std::span<const std::uint8_t> bits;       // at least Stride() * height bytes
    std::size_t stride = 0;                   // bytes per row, a multiple of 4

    bool IsValid() const { return width > 0 && height > 0 && stride > 0; }
    std::size_t ColorCount() const { return colorTable.size() / 4; }

    // The colour of pixel (x, y), y counted from the top row of the picture; kInvalidColor
    // outside the bitmap or for a palette index beyond the colour table.
    ColorRef PixelAt(std::int32_t x, std::int32_t y) const;
};

// Reads a packed bitmap: the information header (40 bytes or a later, longer version) at the
// start of `bytes`, its colour table after it, and the pixels at `bitsOffset` from the start
// (0 = right after the colour table). Returns false, leaving `out` untouched, for anything it
// cannot read in full: a short buffer, a size of zero or beyond 65535 x 65535 pixels, a bit
// depth other than 1, 4, 8, 16, 24 or 32, or a compressed form (run-length, JPEG, PNG).
bool ParseDib(std::span<const std::uint8_t> bytes, std::size_t bitsOffset, DibView& out);

} // namespace gdi
