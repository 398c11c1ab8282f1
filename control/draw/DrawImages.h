// Playing an element's enhanced metafile into the view: the picture held as bytes is mapped
// onto the device rectangle of two world corners on the target context and, when drawing is
// mirrored there, on the back buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Plays the picture into the device rectangle whose left-top is the device point of
// (x1, y2) and whose right-bottom is that of (x2, y1), (x1, y1) being the picture's
// left-bottom and (x2, y2) its right-top corner; corners the other way round mirror it. The
// result of the play on the target context: 0 without a target, when a corner leaves the
// device range or when the bytes make no metafile.
int PlayMetafileBits(double x1, double y1, double x2, double y2,
                     std::span<const std::uint8_t> bytes);
