// Whether a JPEG file is whole. Decoders fill the rows of a file cut short with grey and carry
// on, so a scan broken off in transfer would be placed as a plan with a grey band; the cut is
// found by walking the file's markers instead, before anything is decoded.
#pragma once

#include <cstdint>
#include <span>

namespace imaging {

// True when `bytes` begin with the start-of-image marker, every marker segment lies within
// them, and the entropy-coded data of the last scan is followed by the end-of-image marker
// (bytes after it do not matter). Segments are skipped by their lengths, so a thumbnail inside
// an application segment, with markers of its own, is never taken for the picture.
bool JpegIsComplete(std::span<const std::uint8_t> bytes);

} // namespace imaging
