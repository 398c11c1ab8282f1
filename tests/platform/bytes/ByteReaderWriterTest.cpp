// The byte reader and writer: little-endian layouts against hand-made bytes, clean failure on
// short input, and writes that refuse rather than truncate.
#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

TEST(ByteReaderWriter, WritesLittleEndianLayoutAndReadsItBack) {
    ByteWriter w;
    w.WriteU8(0xAB);
    w.WriteI16(-2);
    w.WriteU16(0x1234);
    w.WriteI32(-5);
    w.WriteU32(0xDEADBEEF);
    w.WriteF32(1.0f);
    w.WriteF64(-2.5);
    w.WriteCString("ab");
    w.WriteFixedString("xyz", 5);
    ASSERT_TRUE(w.Ok());
    const auto expected = Bytes({0xAB, 0xFE, 0xFF, 0x34, 0x12, 0xFB, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE,
                                 0xAD, 0xDE, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,
                                 0,    0x04, 0xC0, 'a',  'b',  0,    'x',  'y',  'z',  0,    0});
    EXPECT_EQ(w.Bytes(), expected);

    ByteReader r(expected.data(), expected.size());
    EXPECT_EQ(r.ReadU8(), 0xAB);
    EXPECT_EQ(r.ReadI16(), -2);
    EXPECT_EQ(r.ReadU16(), 0x1234);
    EXPECT_EQ(r.ReadI32(), -5);
    EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
    EXPECT_EQ(r.ReadF32(), 1.0f);
    EXPECT_EQ(r.ReadF64(), -2.5);
    EXPECT_EQ(r.ReadCString(), "ab");
    EXPECT_EQ(r.ReadFixedString(5), "xyz");
    EXPECT_TRUE(r.Ok());
    EXPECT_TRUE(r.AtEnd());
}

TEST(ByteReaderWriter, ShortReadFailsStickyWithoutMovingOrReadingPastTheEnd) {
    // The reader sees only the first three bytes; the fourth must never be read.
    const auto buffer = Bytes({1, 2, 3, 0x77});
    ByteReader r(buffer.data(), 3);
    EXPECT_EQ(r.ReadU16(), 0x0201);
    EXPECT_EQ(r.ReadU32(), 0u);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.Position(), 2u);
    EXPECT_EQ(r.ReadU8(), 3); // later reads that fit still work, the failure stays
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.ReadF64(), 0.0);
    EXPECT_FALSE(r.Skip(1));
}

TEST(ByteReaderWriter, StringsAndSubReadersStayInsideTheirBytes) {
    const auto buffer = Bytes({'a', 'b', 'c', 0, 'd', 'e'});
    {
        ByteReader r(buffer.data(), 3); // NUL lies outside the view
        EXPECT_EQ(r.ReadCString(), "");
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(r.Position(), 0u);
    }
    {
        ByteReader r(buffer.data(), buffer.size());
        ByteReader sub = r.Sub(4);
        EXPECT_EQ(sub.ReadFixedString(4), "abc");
        EXPECT_TRUE(sub.Ok());
        EXPECT_EQ(r.Position(), 4u);
        ByteReader tooLong = r.Sub(3);
        EXPECT_TRUE(tooLong.Failed());
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(tooLong.ReadU8(), 0);
    }
    {
        ByteReader empty;
        EXPECT_EQ(empty.ReadCString(), "");
        EXPECT_TRUE(empty.Failed());
        EXPECT_EQ(empty.PeekU16(0), 0);
    }
}

TEST(ByteReaderWriter, LimitRefusesWholeWritesAndFailureSticks) {
    ByteWriter w(6);
    EXPECT_TRUE(w.WriteU32(1));
    EXPECT_FALSE(w.WriteU32(2)); // would end at 8
    EXPECT_EQ(w.Size(), 4u);     // nothing of the refused value was written
    EXPECT_FALSE(w.WriteU8(3));  // sticky, although it would fit
    EXPECT_TRUE(w.Failed());
    EXPECT_EQ(w.Size(), 4u);
}

TEST(ByteReaderWriter, FixedStringNeverSplitsADoubleByteCharacter) {
    // "ab" then the two bytes of a double-byte character: cut to 3 bytes leaves "ab" and pads.
    ByteWriter w;
    w.WriteFixedString("ab\x82\xa0", 3);
    EXPECT_EQ(w.Bytes(), Bytes({'a', 'b', 0}));
}

TEST(ByteReaderWriter, PatchAndTruncateOnlyTouchWrittenBytes) {
    ByteWriter w;
    w.WriteU16(0);
    w.WriteU8(9);
    EXPECT_TRUE(w.PatchU16(0, 0x0102));
    EXPECT_EQ(w.Bytes(), Bytes({2, 1, 9}));
    EXPECT_FALSE(w.PatchU16(2, 0));
    w.ClearFailure();
    w.Truncate(1);
    EXPECT_EQ(w.Bytes(), Bytes({2}));
}

} // namespace
