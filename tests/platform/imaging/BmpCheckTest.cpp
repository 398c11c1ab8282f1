// Whether a BMP file is whole: every row of an unpacked picture (either row order, either
// header kind), and a packed picture's runs up to its end marker or its last row.
#include "platform/imaging/BmpCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

// A file of the Windows header (40 bytes) or the OS/2 one (12 bytes), with `pixels` after a
// palette of `colours` entries.
Bytes Bmp(bool os2, std::int32_t width, std::int32_t height, std::uint16_t bits,
          std::uint32_t compression, const Bytes& pixels, std::uint32_t colours = 0) {
    const std::uint32_t header = os2 ? 12 : 40;
    const std::uint32_t offset = 14 + header + colours * (os2 ? 3 : 4);
    Bytes b{'B', 'M'};
    Put(b, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    Put(b, 0, 4);
    Put(b, offset, 4);
    Put(b, header, 4);
    if (os2) {
        Put(b, static_cast<std::uint32_t>(width), 2);
        Put(b, static_cast<std::uint32_t>(height), 2);
        Put(b, 1, 2);
        Put(b, bits, 2);
    } else {
        Put(b, static_cast<std::uint32_t>(width), 4);
        Put(b, static_cast<std::uint32_t>(height), 4);
        Put(b, 1, 2);
        Put(b, bits, 2);
        Put(b, compression, 4);
        Put(b, static_cast<std::uint32_t>(pixels.size()), 4);
        Put(b, 2835, 4);
        Put(b, 2835, 4);
        Put(b, colours, 4);
        Put(b, 0, 4);
    }
    b.resize(offset, 0);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

Bytes Cut(Bytes b, std::size_t drop) {
    b.resize(b.size() - drop);
    return b;
}

TEST(BmpCheck, EveryRowAndEveryRunMustBeThere) {
    // 5 x 3 at 24 bits: rows of 16 bytes.
    const Bytes rows(48, 0x7F);
    // 8 bits packed, 4 x 2: a run, an end of row, four bytes as they are, the end.
    const Bytes runs{4, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1};
    const Bytes runsWithoutEnd{4, 9, 0, 0, 4, 9, 0, 0};
    const Bytes jump{0, 2, 0, 2}; // down past both rows
    const struct {
        const char* What;
        Bytes File;
        bool Whole;
    } cases[] = {
        {"unpacked", Bmp(false, 5, 3, 24, 0, rows), true},
        {"unpacked, top row first", Bmp(false, 5, -3, 24, 0, rows), true},
        {"unpacked, last row short", Cut(Bmp(false, 5, 3, 24, 0, rows), 1), false},
        {"unpacked, half the rows", Cut(Bmp(false, 5, -3, 24, 0, rows), 24), false},
        {"OS/2", Bmp(true, 5, 3, 24, 0, rows), true},
        {"OS/2, cut", Cut(Bmp(true, 5, 3, 24, 0, rows), 16), false},
        {"1 bit, bytes beyond the rows", Bmp(false, 9, 2, 1, 0, Bytes(12, 0), 2), true},
        {"packed", Bmp(false, 4, 2, 8, 1, runs, 16), true},
        {"packed, rows ended without the end", Bmp(false, 4, 2, 8, 1, runsWithoutEnd, 16), true},
        {"packed, a jump past the last row", Bmp(false, 4, 2, 8, 1, jump, 16), true},
        {"packed, the end cut off", Cut(Bmp(false, 4, 2, 8, 1, runs, 16), 2), false},
        {"packed, inside bytes as they are", Cut(Bmp(false, 4, 2, 8, 1, runs, 16), 5), false},
        {"packed 4 bits, cut", Cut(Bmp(false, 4, 2, 4, 2, runs, 16), 2), false},
        {"header cut", Cut(Bmp(false, 5, 3, 24, 0, rows), 48 + 20), false},
        {"pixels beyond the end", Cut(Bmp(false, 5, 3, 24, 0, rows), 48 + 1), false},
        {"not a BMP", Bytes{'P', 'K', 3, 4}, false},
        {"empty", Bytes{}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(imaging::BmpIsComplete(c.File), c.Whole) << c.What;
    }
}

} // namespace
