// Checked reading of packed device-independent bitmaps.
#include "platform/gdi/Dib.h"

#include "platform/bytes/ByteReader.h"

#include <bit>

namespace gdi {

namespace {

// Turns the raw bytes of a packed bitmap into a view and reads single pixels from it. ParseDib
// checks the header, finds the channel masks and colour table and makes sure that the pixel rows
// fit inside the buffer before it fills the view; PixelAt relies on that and tests just the
// coordinates and the palette index. The view's spans point into the caller's bytes, so that
// buffer has to outlive the view.
constexpr std::uint32_t kPlain = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kV4HeaderMinSize = 52; // a header this long holds its own masks

// Scales a bit-field value to 0..255.
int FieldValue(std::uint32_t pixel, std::uint32_t mask) {
    // Without this, an empty mask would give a shift by 32, which is undefined, and then a
    // division by zero.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t value = (pixel & mask) >> shift;
    // Wide fields keep their top eight bits: a 10-bit 1023 becomes 255.
    if (bits >= 8) {
        return static_cast<int>(value >> (bits - 8));
    }
    // Narrow fields are stretched with rounding so that a full field gives 255. With mask 0x7C00
    // and pixel 0x4000 the value is 16 of 31, and (16 * 255 + 15) / 31 gives 132.
    const std::uint32_t maxValue = (1u << bits) - 1u;
    return static_cast<int>((value * 255u + maxValue / 2u) / maxValue);
}

} // namespace

ColorRef DibView::PixelAt(std::int32_t x, std::int32_t y) const {
    if (!IsValid() || x < 0 || y < 0 || x >= width || y >= height) {
        return kInvalidColor;
    }
    // In a bottom-up picture of 10 rows, y = 0 reads stored row 9.
    const std::size_t row = static_cast<std::size_t>(topDown ? y : height - 1 - y);
    const std::uint8_t* line = bits.data() + row * stride;
    const auto ux = static_cast<std::size_t>(x);
    auto fromTable = [this](std::size_t index) -> ColorRef {
        if (index >= ColorCount()) {
            return kInvalidColor;
        }
        const std::uint8_t* e = colorTable.data() + index * 4;
        return Rgb(e[2], e[1], e[0]);
    };
    switch (bitCount) {
    case 1:
        // The leftmost pixel sits in the highest bit, so x = 10 reads bit 5 of byte 1.
        return fromTable((line[ux / 8] >> (7 - ux % 8)) & 1u);
    case 4:
        return fromTable((line[ux / 2] >> (ux % 2 == 0 ? 4 : 0)) & 0x0Fu);
    case 8:
        return fromTable(line[ux]);
    case 16: {
        const std::uint32_t p = line[ux * 2] | (line[ux * 2 + 1] << 8);
        return Rgb(FieldValue(p, redMask), FieldValue(p, greenMask), FieldValue(p, blueMask));
    }
    case 24:
        return Rgb(line[ux * 3 + 2], line[ux * 3 + 1], line[ux * 3]);
    case 32: {
        const std::uint32_t p = line[ux * 4] | (line[ux * 4 + 1] << 8) | (line[ux * 4 + 2] << 16) |
                                (static_cast<std::uint32_t>(line[ux * 4 + 3]) << 24);
        return Rgb(FieldValue(p, redMask), FieldValue(p, greenMask), FieldValue(p, blueMask));
    }
    default:
        return kInvalidColor;
    }
}

bool ParseDib(std::span<const std::uint8_t> bytes, std::size_t bitsOffset, DibView& out) {
    ByteReader reader(bytes);
    const std::uint32_t headerSize = reader.ReadU32();
    const std::int32_t width = reader.ReadI32();
    const std::int32_t storedHeight = reader.ReadI32();
    reader.ReadU16(); // planes
    const std::uint16_t bitCount = reader.ReadU16();
    const std::uint32_t compression = reader.ReadU32();
    reader.Skip(12); // image size, resolution
    const std::uint32_t colorsUsed = reader.ReadU32();
    if (!reader.Ok() || headerSize < kInfoHeaderSize || headerSize > bytes.size()) {
        return false;
    }
    if (width <= 0 || width > kMaxDibSide || storedHeight == 0 || storedHeight < -kMaxDibSide ||
        storedHeight > kMaxDibSide) {
        return false;
    }
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
        bitCount != 32) {
        return false;
    }
    const bool fields = compression == kBitFields && (bitCount == 16 || bitCount == 32);
    if (compression != kPlain && !fields) {
        return false;
    }

    DibView view;
    view.width = width;
    view.topDown = storedHeight < 0;
    view.height = view.topDown ? -storedHeight : storedHeight;
    view.bitCount = bitCount;
    view.compression = compression;

    std::size_t tableStart = headerSize;
    if (fields) {
        // Masks follow a plain information header; later headers carry them inside.
        const std::size_t maskAt = kInfoHeaderSize;
        ByteReader masks(bytes);
        if (!masks.Seek(maskAt)) {
            return false;
        }
        view.redMask = masks.ReadU32();
        view.greenMask = masks.ReadU32();
        view.blueMask = masks.ReadU32();
        if (!masks.Ok()) {
            return false;
        }
        // Three 4-byte masks after a 40-byte header push the colour table to byte 52. From 52
        // bytes on, the masks lie inside the header and the table begins where it ends.
        if (headerSize < kV4HeaderMinSize) {
            tableStart = kInfoHeaderSize + 12;
        }
    } else if (bitCount == 16) {
        view.redMask = 0x7C00;
        view.greenMask = 0x03E0;
        view.blueMask = 0x001F;
    } else if (bitCount == 32 || bitCount == 24) {
        view.redMask = 0x00FF0000;
        view.greenMask = 0x0000FF00;
        view.blueMask = 0x000000FF;
    }

    // A zero count means the full palette for indexed depths, for example 16 entries at 4 bits.
    // Deeper pixels may carry a table too; it is stepped over but not kept.
    std::size_t tableCount = colorsUsed;
    if (bitCount <= 8 && tableCount == 0) {
        tableCount = std::size_t{1} << bitCount;
    }
    // Dividing and subtracting before comparing keeps a huge colour count from wrapping the
    // product.
    if (tableCount > bytes.size() / 4 || tableStart > bytes.size() ||
        tableCount * 4 > bytes.size() - tableStart) {
        return false;
    }
    if (bitCount <= 8) {
        view.colorTable = bytes.subspan(tableStart, tableCount * 4);
    }

    const std::size_t start = bitsOffset != 0 ? bitsOffset : tableStart + tableCount * 4;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 gives 7 + 1 =
    // 8 words, so 32 bytes.
    view.stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
    const std::size_t needed = view.stride * static_cast<std::size_t>(view.height);
    if (start > bytes.size() || needed > bytes.size() - start) {
        return false;
    }
    view.bits = bytes.subspan(start, needed);
    out = view;
    return true;
}

} // namespace gdi
