// The completeness check of a BMP file: headers, then the pixel data.
#include "platform/imaging/BmpCheck.h"

#include <cstddef>
#include <cstdlib>

namespace imaging {

namespace {

constexpr std::size_t kBmpFileHeader = 14;
constexpr std::uint32_t kCoreHeader = 12; // OS/2 1.x: 16-bit width and height

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

std::uint32_t U16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8;
}

std::uint32_t U32At(std::span<const std::uint8_t> b, std::size_t at) {
    return U16At(b, at) | U16At(b, at + 2) << 16;
}

// Walks run-length packed pixel data from `at`: whole when its end marker comes, or when as
// many rows as the picture has were ended, before the bytes run out.
bool RunsAreComplete(std::span<const std::uint8_t> b, std::size_t at, std::uint64_t rows,
                     bool fourBits) {
    std::uint64_t ended = 0;
    while (at + 2 <= b.size()) {
        const std::uint8_t count = b[at];
        const std::uint8_t code = b[at + 1];
        at += 2;
        if (count > 0) {
            continue; // a run of one value
        }
        switch (code) {
        case 0: // end of a row
            if (++ended >= rows) {
                return true;
            }
            break;
        case 1: // end of the picture
            return true;
        case 2: // a jump right and up
            if (at + 2 > b.size()) {
                return false;
            }
            ended += b[at + 1];
            at += 2;
            if (ended >= rows) {
                return true;
            }
            break;
        default: { // `code` pixels as they are, padded to a 16-bit boundary
            std::size_t bytes = fourBits ? (code + 1u) / 2u : code;
            bytes += bytes % 2;
            if (bytes > b.size() - at) {
                return false;
            }
            at += bytes;
            break;
        }
        }
    }
    return false;
}

} // namespace

bool BmpIsComplete(std::span<const std::uint8_t> b) {
    if (b.size() < kBmpFileHeader + 4 || b[0] != 'B' || b[1] != 'M') {
        return false;
    }
    const std::uint32_t headerSize = U32At(b, kBmpFileHeader);
    if (headerSize < kCoreHeader || headerSize > b.size() - kBmpFileHeader) {
        return false;
    }
    const std::size_t info = kBmpFileHeader + 4;
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    std::uint32_t bits = 0;
    std::uint32_t compression = kUncompressed;
    if (headerSize == kCoreHeader) {
        width = U16At(b, info);
        height = U16At(b, info + 2);
        bits = U16At(b, info + 6);
    } else {
        if (headerSize < 16) {
            return true; // no header of a known kind: the readers decide
        }
        width = static_cast<std::uint64_t>(
            std::llabs(static_cast<long long>(static_cast<std::int32_t>(U32At(b, info)))));
        height = static_cast<std::uint64_t>(
            std::llabs(static_cast<long long>(static_cast<std::int32_t>(U32At(b, info + 4)))));
        bits = U16At(b, info + 10);
        if (headerSize >= 20) {
            compression = U32At(b, info + 12);
        }
    }
    const std::uint32_t pixels = U32At(b, 10);
    if (pixels > b.size()) {
        return false;
    }
    const std::uint64_t available = b.size() - pixels;
    // OS/2 2.x headers (16 to 64 bytes other than Windows' 40) number their packings apart
    // from Windows: only the unpacked kind is the same.
    const bool windows = headerSize == 40 || headerSize == 52 || headerSize == 56 ||
                         headerSize == 108 || headerSize == 124;
    if (compression == kUncompressed ||
        (windows && (compression == kBitFields || compression == kAlphaBitFields))) {
        const std::uint64_t stride = (width * bits + 31) / 32 * 4;
        return stride == 0 || height <= available / stride;
    }
    if (compression == kRle8 || compression == kRle4) {
        return RunsAreComplete(b, pixels, height, compression == kRle4);
    }
    return true;
}

} // namespace imaging
