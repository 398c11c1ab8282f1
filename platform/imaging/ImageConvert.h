// Turning a scanned or photographed plan into a bitmap the drawing control can place: BMP,
// TIFF (one or several pages; G4, LZW, uncompressed) and JPEG files are read through Qt's
// image readers and written as an uncompressed BMP file.
//
// Scans are large (an A0 sheet at 300 dpi is about 14000 x 10000 pixels), so a conversion
// holds the decoded picture once and writes the BMP row by row from it (turned upright, when
// the file's orientation tag asks for it, on the way).
#pragma once

#include <cstdint>
#include <string>

namespace imaging {

// The number of pages (frames) of the image file at `source`: 1 for BMP and JPEG, the page
// count of a TIFF; 0 when the file is missing or no reader takes it.
std::int32_t FrameCount(const std::u16string& source);

// The size in pixels of a picture refused for its size.
struct PictureSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Converts the frame `frame` (from 0) of the image at `source` into an uncompressed BMP file at
// `destination`, replacing a file there. A bilevel picture stays 1 bit per pixel, a palette or
// grey picture 8 bits, anything else 24 bits; a TIFF orientation tag is applied, and a picture
// with transparency is laid over white. Non-zero on
// success; 0 on failure, and then no file is left at `destination` (a file from before is
// removed too, unless it is the source itself). A JPEG or BMP file cut short is a failure.
//
// A picture larger than a conversion can hold (decoded at its own depth above 1 GB, a side
// above what the drawing code reads, a BMP above 2 GB) is refused from its header, before it is
// decoded; `tooLarge`, when given, then receives its size (and 0 x 0 on any other outcome).
std::int16_t ImageConv(const std::u16string& source, std::int32_t frame,
                       const std::u16string& destination, PictureSize* tooLarge = nullptr);

} // namespace imaging
