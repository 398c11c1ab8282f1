// The marker walk of a JPEG file, up to its end-of-image marker.
#include "platform/imaging/JpegCheck.h"

#include <cstddef>

namespace imaging {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kStartOfScan = 0xDA;

// Markers that stand alone, without a length: TEM and the restart markers.
bool StandsAlone(std::uint8_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

bool JpegIsComplete(std::span<const std::uint8_t> b) {
    if (b.size() < 4 || b[0] != kMarker || b[1] != 0xD8) {
        return false;
    }
    std::size_t i = 2;
    for (;;) {
        if (i >= b.size() || b[i] != kMarker) {
            return false;
        }
        while (i < b.size() && b[i] == kMarker) { // fill bytes
            ++i;
        }
        if (i >= b.size()) {
            return false;
        }
        const std::uint8_t marker = b[i++];
        if (marker == kEndOfImage) {
            return true;
        }
        if (StandsAlone(marker)) {
            continue;
        }
        if (b.size() - i < 2) {
            return false;
        }
        const std::size_t length = (std::size_t{b[i]} << 8) | b[i + 1];
        if (length < 2 || length > b.size() - i) {
            return false;
        }
        i += length;
        if (marker != kStartOfScan) {
            continue;
        }
        // Entropy-coded data: a 0xFF in it is followed by 0x00 (a stuffed byte) or a restart
        // marker; anything else begins the next marker.
        for (;;) {
            if (b.size() - i < 2) {
                return false;
            }
            if (b[i] == kMarker && b[i + 1] != 0x00 && !StandsAlone(b[i + 1])) {
                break;
            }
            ++i;
        }
    }
}

} // namespace imaging
