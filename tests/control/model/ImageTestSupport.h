// Small BMP files and enhanced metafiles made for the image element tests: a BMP of any depth
// with a known picture in it, the expected colour of each of its pixels, a check that a bitmap
// element holds that picture, and a small bitmap element.
#pragma once

#include "model/CBitmapElement.h"

#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace imagetest {

using Bytes = std::vector<std::uint8_t>;

struct BmpShape {
    std::uint16_t bits = 24;
    std::int32_t width = 5;
    std::int32_t height = 3; // negative: top-down
    std::uint32_t compression = 0;
};

inline std::size_t PaletteSize(const BmpShape& s) {
    return s.bits <= 8 ? (std::size_t{1} << s.bits) : 0;
}

// Palette entry i.
inline gdi::ColorRef PaletteColor(std::size_t i) {
    return gdi::Rgb(static_cast<int>(i * 16 % 256), static_cast<int>(255 - i % 32 * 8),
                    static_cast<int>(i * 3 % 256));
}

// The colour of pixel (x, y), y from the top row of the picture.
inline gdi::ColorRef Expected(const BmpShape& s, std::int32_t x, std::int32_t y) {
    if (s.bits <= 8) {
        return PaletteColor(static_cast<std::size_t>(x + 2 * y) % PaletteSize(s));
    }
    if (s.bits == 16) {
        // Full or empty components only, so that 5- and 6-bit fields read back exactly.
        const int k = (x + y) % 4;
        return gdi::Rgb(k & 1 ? 255 : 0, k & 2 ? 255 : 0, k == 0 ? 255 : 0);
    }
    return gdi::Rgb(x * 10 % 256, y * 20 % 256, (100 + x + y) % 256);
}

// A BMP file of the picture above. Bit fields use unusual masks (32 bits: red in the low byte)
// so that a reader that ignores them shows other colours. `fileSize` replaces the header's size
// field when not negative.
inline Bytes MakeBmp(const BmpShape& s, std::int64_t fileSize = -1) {
    const bool fields = s.compression == 3;
    const std::int32_t rows = s.height < 0 ? -s.height : s.height;
    const std::size_t stride = (static_cast<std::size_t>(s.width) * s.bits + 31) / 32 * 4;
    const std::size_t table = PaletteSize(s) * 4 + (fields ? 12 : 0);
    const std::size_t bitsAt = 14 + 40 + table;
    const std::size_t total = bitsAt + stride * static_cast<std::size_t>(rows);
    ByteWriter w;
    w.WriteU8('B');
    w.WriteU8('M');
    w.WriteU32(fileSize < 0 ? static_cast<std::uint32_t>(total)
                            : static_cast<std::uint32_t>(fileSize));
    w.WriteU32(0);
    w.WriteU32(static_cast<std::uint32_t>(bitsAt));
    w.WriteU32(40);
    w.WriteI32(s.width);
    w.WriteI32(s.height);
    w.WriteU16(1);
    w.WriteU16(s.bits);
    w.WriteU32(s.compression);
    w.WriteU32(static_cast<std::uint32_t>(stride * static_cast<std::size_t>(rows)));
    w.WriteZeros(8);
    w.WriteU32(0);
    w.WriteU32(0);
    std::uint32_t rMask = 0x00FF0000, gMask = 0x0000FF00, bMask = 0x000000FF;
    if (fields) {
        if (s.bits == 16) {
            rMask = 0xF800;
            gMask = 0x07E0;
            bMask = 0x001F;
        } else {
            rMask = 0x000000FF;
            gMask = 0x0000FF00;
            bMask = 0x00FF0000;
        }
        w.WriteU32(rMask);
        w.WriteU32(gMask);
        w.WriteU32(bMask);
    }
    for (std::size_t i = 0; i < PaletteSize(s); ++i) {
        const gdi::ColorRef c = PaletteColor(i);
        w.WriteU8(static_cast<std::uint8_t>(gdi::GetBValue(c)));
        w.WriteU8(static_cast<std::uint8_t>(gdi::GetGValue(c)));
        w.WriteU8(static_cast<std::uint8_t>(gdi::GetRValue(c)));
        w.WriteU8(0);
    }
    const auto put = [](std::uint32_t value, std::uint32_t mask) {
        int shift = 0;
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        std::uint32_t top = mask >> shift;
        int bits = 0;
        while (top) {
            ++bits;
            top >>= 1;
        }
        return ((value * ((1u << bits) - 1u) + 127u) / 255u) << shift;
    };
    for (std::int32_t stored = 0; stored < rows; ++stored) {
        const std::int32_t y = s.height < 0 ? stored : rows - 1 - stored;
        std::vector<std::uint8_t> line(stride, 0);
        for (std::int32_t x = 0; x < s.width; ++x) {
            const gdi::ColorRef c = Expected(s, x, y);
            const auto ux = static_cast<std::size_t>(x);
            const auto index = static_cast<std::uint8_t>(
                (x + 2 * y) % static_cast<int>(std::max<std::size_t>(PaletteSize(s), 1)));
            switch (s.bits) {
            case 1:
                line[ux / 8] = static_cast<std::uint8_t>(line[ux / 8] | (index << (7 - ux % 8)));
                break;
            case 4:
                line[ux / 2] =
                    static_cast<std::uint8_t>(line[ux / 2] | (index << (ux % 2 ? 0 : 4)));
                break;
            case 8:
                line[ux] = index;
                break;
            case 16: {
                const std::uint32_t p = put(gdi::GetRValue(c), rMask) |
                                        put(gdi::GetGValue(c), gMask) |
                                        put(gdi::GetBValue(c), bMask);
                line[ux * 2] = static_cast<std::uint8_t>(p);
                line[ux * 2 + 1] = static_cast<std::uint8_t>(p >> 8);
                break;
            }
            case 24:
                line[ux * 3] = static_cast<std::uint8_t>(gdi::GetBValue(c));
                line[ux * 3 + 1] = static_cast<std::uint8_t>(gdi::GetGValue(c));
                line[ux * 3 + 2] = static_cast<std::uint8_t>(gdi::GetRValue(c));
                break;
            default: {
                const std::uint32_t p = put(gdi::GetRValue(c), rMask) |
                                        put(gdi::GetGValue(c), gMask) |
                                        put(gdi::GetBValue(c), bMask);
                for (int k = 0; k < 4; ++k) {
                    line[ux * 4 + static_cast<std::size_t>(k)] =
                        static_cast<std::uint8_t>(p >> (8 * k));
                }
                break;
            }
            }
        }
        w.WriteBytes(line);
    }
    return w.TakeBytes();
}

// Every pixel of the held bitmap reads as the picture the file was made of.
inline void ExpectHeldPicture(const CBitmapElement& e, const BmpShape& shape) {
    std::int32_t count = 0, offset = 0;
    const std::uint8_t* bytes = nullptr;
    e.GetImage(count, offset, bytes);
    ASSERT_NE(bytes, nullptr);
    gdi::DibView dib;
    ASSERT_TRUE(gdi::ParseDib({bytes, static_cast<std::size_t>(count)},
                              static_cast<std::size_t>(offset), dib));
    for (std::int32_t y = 0; y < dib.height; ++y) {
        for (std::int32_t x = 0; x < dib.width; ++x) {
            ASSERT_EQ(dib.PixelAt(x, y), Expected(shape, x, y)) << x << "," << y;
        }
    }
}

// A bitmap of 4 x 2 pixels on the frame (10, 10)-(30, 10)-(30, 20), kept as given.
inline std::unique_ptr<CBitmapElement> SmallBitmap(GeomPoint p1 = {10, 10}, GeomPoint p2 = {30, 10},
                                                   GeomPoint q = {30, 20}) {
    const Bytes file = MakeBmp(BmpShape{24, 4, 2, 0});
    return std::make_unique<CBitmapElement>(
        1, p1, p2, q, static_cast<std::int32_t>(file.size() - 14), 40, file.data() + 14);
}

} // namespace imagetest
