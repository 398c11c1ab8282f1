// BMP files and the bitmap element: loading a file's bitmap into an element, making an element
// of a file, and writing the held bitmap as a BMP file again.
#pragma once

#include "model/CBitmapElement.h"

#include "geometry/GeomPrimitives.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Loads a BMP file's bytes into the element. The file must begin with "BM", be uncompressed or
// of bit fields, and its pixel offset and pixel rows must lie within its bytes; a header whose
// file size is 14 or less (or absurdly large) is read up to the real end. 1, or 0 (the held
// bitmap unchanged) when the bytes are not a BMP the element draws.
int LoadBmp(CBitmapElement& element, std::span<const std::uint8_t> file);
// The same from the file: 0 also when it cannot be read.
int LoadBmpFile(CBitmapElement& element, const std::string& fileName);
// The current attributes; the frame from p1, p2 and q (as the element takes it); the BMP file
// loaded and, with keepFrame 0, the frame fitted to the image. Valid when the frame is accepted
// and the file loads.
std::unique_ptr<CBitmapElement> MakeBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2,
                                                  GeomPoint q, const std::string& fileName);
// The same from a BMP file's bytes held in memory.
std::unique_ptr<CBitmapElement> MakeBitmapElement(int keepFrame, GeomPoint p1, GeomPoint p2,
                                                  GeomPoint q, std::span<const std::uint8_t> file);

// The BMP file of the element's held bytes: "BM", the byte count + 14, two zero words, the pixel
// offset + 14, then the bytes. Empty without a bitmap.
std::vector<std::uint8_t> BuildBitmapFile(const CBitmapElement& element);
// Writes BuildBitmapFile to `fileName` through a temporary file beside it, so that an existing
// file is replaced whole or not at all. 1, or 0.
int MakeBitmapFile(const CBitmapElement& element, const std::string& fileName);
