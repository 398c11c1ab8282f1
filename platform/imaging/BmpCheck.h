// Whether a BMP file is whole. Readers fill the rows of a file cut short with black and carry
// on, so a scan broken off in transfer would be placed as a plan with a black band; the cut is
// found from the headers and the pixel data's own structure instead, before anything is decoded.
#pragma once

#include <cstdint>
#include <span>

namespace imaging {

// True when `bytes` hold the file header and the bitmap header whole, and the pixel data they
// describe: every row of an uncompressed picture, or a run-length packed picture (8 or 4 bits)
// up to its end marker or its last row. A picture of a kind the walk does not know is left to
// the readers (true), as long as its headers are whole.
bool BmpIsComplete(std::span<const std::uint8_t> bytes);

} // namespace imaging
