// User-data record: values at arbitrary positions with the exact logical size, the native
// record in both layouts against hand-made bytes, and clean failure on broken records.
#include "model/CUserAreaRecord.h"
#include "model/CDrawElement.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

// Takes ints so that expected bytes can mix decimal and hex without casts; each value is cut to
// its low 8 bits.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

TEST(CUserAreaRecord, IntAtAnOffsetGrowsToItsEndWithZeroGap) {
    CUserAreaRecord r;
    EXPECT_EQ(r.SetInt(10, 5), 1);
    // The size is the end of the furthest value: position 10 plus 2 bytes gives 12, and bytes 0 to
    // 9 were never written.
    ASSERT_EQ(r.GetSize(), 12);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(r.GetData()[i], 0) << i;
    }
    EXPECT_EQ(r.GetInt(10), 5);
    EXPECT_EQ(r.GetInt(11), 0); // would end at byte 13
    // Both reads start inside the area but need byte 12, while the last one is 11: 9 + 4 and 5 + 8
    // both end at 13. A value that is only partly present reads as zero.
    EXPECT_EQ(r.GetLong(9), 0);
    EXPECT_EQ(r.GetDouble(5), 0.0);
}

TEST(CUserAreaRecord, OverlappingValuesShareBytes) {
    CUserAreaRecord r;
    const double d = 1234.5678e-3;
    ASSERT_EQ(r.SetDouble(3, d), 1);
    EXPECT_EQ(r.GetSize(), 11);
    EXPECT_EQ(r.GetDouble(3), d);
    // The expected value is taken from the double's own first two bytes, since the int at position
    // 3 covers just those.
    std::int16_t low;
    std::memcpy(&low, &d, 2);
    EXPECT_EQ(r.GetInt(3), low);

    ASSERT_EQ(r.SetSingle(20, -0.25f), 1);
    EXPECT_EQ(r.GetSingle(20), -0.25f);
    // 0x3F800000 is the bit pattern of 1.0f, so reading the same four bytes as a single shows that
    // no type is stored with a value.
    EXPECT_EQ(r.SetLong(20, 0x3F800000), 1);
    EXPECT_EQ(r.GetSingle(20), 1.0f);
}

TEST(CUserAreaRecord, StringsEndAtTheirNulWithinTheArea) {
    CUserAreaRecord r;
    // Even an empty string stores its NUL, so the area grows to one byte.
    ASSERT_EQ(r.SetStr(0, ""), 1);
    EXPECT_EQ(r.GetSize(), 1);
    EXPECT_EQ(r.GetStr(0), "");

    // The size counts code page 932 bytes, not characters: four characters of two bytes each make
    // 8, so the area ends at 4 + 8 + 1 = 13.
    const std::string room = cp932::FromWide(u"洋室①㎡");
    ASSERT_EQ(r.SetStr(4, room), 1);
    EXPECT_EQ(r.GetSize(), 4 + static_cast<int>(room.size()) + 1);
    EXPECT_EQ(r.GetStr(4), room);
    EXPECT_EQ(cp932::ToWide(r.GetStr(4)), u"洋室①㎡");
    EXPECT_EQ(r.GetStr(r.GetSize()), ""); // past the area

    // Overwriting the NUL leaves no terminator inside the area: empty.
    const int nul = r.GetSize() - 1;
    // With the area 13 bytes long this writes 0x41 to bytes 11 and 12, the last text byte and the
    // NUL. It ends exactly at the old size, so nothing grows and no new zero byte appears behind
    // it.
    ASSERT_EQ(r.SetInt(nul - 1, 0x4141), 1);
    EXPECT_EQ(r.GetSize(), nul + 1);
    EXPECT_EQ(r.GetStr(4), "");
}

TEST(CUserAreaRecord, NegativeOrOverflowingPositionsFailWithoutChange) {
    CUserAreaRecord r;
    // Gives the record two bytes to lose: a setter that resized before checking its position would
    // show in the size tested below.
    r.SetInt(0, 7);
    EXPECT_EQ(r.SetInt(-1, 1), 0);
    EXPECT_EQ(r.SetLong(-4, 1), 0);
    EXPECT_EQ(r.SetDouble(-8, 1.0), 0);
    EXPECT_EQ(r.SetStr(-1, "a"), 0);
    // 0x7FFFFFFE + 4 does not fit a signed 32-bit integer, so the end has to be checked without
    // letting the sum wrap to a negative number.
    EXPECT_EQ(r.SetLong(0x7FFFFFFE, 1), 0); // would end past the 32-bit size
    EXPECT_EQ(r.GetSize(), 2);
    EXPECT_EQ(r.GetInt(-1), 0);
    EXPECT_EQ(r.GetSingle(-1), 0.0f);
    EXPECT_EQ(r.GetStr(-1), "");
}

TEST(CUserAreaRecord, WritesDoNotGrowPastTheBound) {
    // A wild position fails without allocating; a write that ends exactly at the bound works,
    // and inside an area already that large (read from a file) writes stay possible.
    const std::int32_t max = CUserAreaRecord::MaxGrowSize;
    CUserAreaRecord r;
    EXPECT_EQ(r.SetInt(1'000'000'000, 1), 0);
    // One character and its NUL need two bytes, so the end would be max + 1; the double on the
    // next line misses the bound by one byte as well.
    EXPECT_EQ(r.SetStr(max - 1, "a"), 0);
    EXPECT_EQ(r.SetDouble(max - 7, 1.0), 0);
    EXPECT_EQ(r.GetSize(), 0);
    EXPECT_FALSE(r.CanStore(max, 0) && r.CanStore(max, 1));
    // The largest position that works for a double: max - 8 + 8 is exactly max.
    ASSERT_EQ(r.SetDouble(max - 8, 2.5), 1);
    EXPECT_EQ(r.GetSize(), max);
    EXPECT_EQ(r.GetDouble(max - 8), 2.5);
    EXPECT_EQ(r.SetInt(max - 2, 3), 1);
    EXPECT_EQ(r.SetInt(max - 1, 3), 0);
    EXPECT_EQ(r.GetSize(), max);
}

TEST(CUserAreaRecord, FillingFieldByFieldReallocatesOnlyLogarithmically) {
    // 47 KB written two bytes at a time: an exact-size reallocation per field would move the
    // buffer tens of thousands of times.
    CUserAreaRecord r;
    std::set<const std::uint8_t*> buffers;
    int moves = 0;
    const std::uint8_t* last = nullptr;
    for (int pos = 0; pos < 47 * 1024; pos += 2) {
        // Positions above 32767 wrap in the cast, so the check after the loop casts 46 * 1024 in
        // the same way before comparing.
        ASSERT_EQ(r.SetInt(pos, static_cast<std::int16_t>(pos)), 1);
        ASSERT_EQ(r.GetSize(), pos + 2);
        // A changed data pointer is how a reallocation is seen from outside. Checking the size
        // after every write also makes sure that spare capacity never leaks into GetSize.
        if (r.GetData() != last) {
            ++moves;
            last = r.GetData();
        }
    }
    EXPECT_LT(moves, 64);
    EXPECT_EQ(r.GetInt(46 * 1024), static_cast<std::int16_t>(46 * 1024));
}

TEST(CUserAreaRecord, CloneIsIndependent) {
    CUserAreaRecord r;
    r.SetLong(0, 42);
    auto copy = r.Clone();
    // One write hits a shared position and the next one grows the copy, so both a shared buffer
    // and a shared size would show in the original.
    copy->SetLong(0, 43);
    copy->SetInt(8, 1);
    EXPECT_EQ(r.GetLong(0), 42);
    EXPECT_EQ(r.GetSize(), 4);
    EXPECT_EQ(copy->GetLong(0), 43);
}

TEST(CUserAreaRecord, WritesTheNativeRecord) {
    CUserAreaRecord r;
    r.SetInt(0, 0x0102);
    ByteWriter w;
    ASSERT_EQ(r.Write(w), 1);
    // In order: the header length 24 as a 16-bit word, 255, thirteen zeros, 1.0f, the byte count
    // 2, then 0x0102 low byte first. The length word leaves out the area's bytes, which is why the
    // empty record is 24 bytes long.
    EXPECT_EQ(w.Bytes(), Bytes({24, 0, 255, 0,    0,    0,    0,    0, 0, 0, 0, 0,    0,
                                0,  0, 0,   0x00, 0x00, 0x80, 0x3F, 2, 0, 0, 0, 0x02, 0x01}));

    CUserAreaRecord empty;
    ByteWriter e;
    ASSERT_EQ(empty.Write(e), 1);
    EXPECT_EQ(e.Size(), 24u);
}

TEST(CUserAreaRecord, WriteFailureIsReportedAndLeavesNothing) {
    CUserAreaRecord r;
    r.SetDouble(0, 1.0);
    // One byte is used up front, so after the 24-byte header only 3 remain for the 8 of the
    // double. Write has to take its header back and leave the byte that was there before.
    ByteWriter w(28); // header fits, the bytes do not
    w.WriteU8(0xEE);
    EXPECT_EQ(r.Write(w), 0);
    EXPECT_EQ(w.Size(), 1u);
}

struct LayoutCase {
    std::uint16_t version;
    std::vector<std::uint8_t> bytes;
};

TEST(CUserAreaRecord, ReadsEachLayoutByFileVersion) {
    // Area: int16 -3 at 0, "ab" at 2, trailing byte 9 after the record.
    const std::vector<std::uint8_t> area = {0xFD, 0xFF, 'a', 'b', 0};
    // The long header has a float 1.0 at offset 16 and the count at 20. The short one below lacks
    // the float, so its count sits at 16 and its length word says 20.
    std::vector<std::uint8_t> v8 = {24, 0, 255, 0, 0, 0, 0,    0,    0, 0, 0, 0,
                                    0,  0, 0,   0, 0, 0, 0x80, 0x3F, 5, 0, 0, 0};
    std::vector<std::uint8_t> v7 = {20, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
    // Versions 7 and 8 stand on either side of the layout change.
    const LayoutCase cases[] = {{8, v8}, {PasteFileVersion, v8}, {7, v7}, {3, v7}};
    for (const LayoutCase& c : cases) {
        std::vector<std::uint8_t> data = c.bytes;
        data.insert(data.end(), area.begin(), area.end());
        // A byte that belongs to whatever follows: Read must stop in front of it, at data.size() -
        // 1.
        data.push_back(9);
        // Read gets no version argument, so the file version has to be set before it is called.
        FileVersionScope version(c.version);
        ByteReader in(data.data(), data.size());
        CUserAreaRecord r;
        ASSERT_EQ(r.Read(in), 1) << c.version;
        EXPECT_EQ(in.Position(), data.size() - 1) << c.version;
        EXPECT_EQ(r.GetSize(), 5);
        EXPECT_EQ(r.GetInt(0), -3);
        EXPECT_EQ(r.GetStr(2), "ab");
    }
}

TEST(CUserAreaRecord, BrokenRecordsFailCleanly) {
    // Builds a well-formed 24-byte header (2 + 1 + 13 + 4 + 4), so that the count or the length of
    // the data is the one thing wrong in each case.
    auto header = [](std::int32_t count) {
        ByteWriter w;
        w.WriteU16(24);
        w.WriteU8(255);
        w.WriteZeros(13);
        w.WriteF32(1.0f);
        w.WriteI32(count);
        return w.TakeBytes();
    };
    std::vector<std::uint8_t> pastEnd = header(100);
    pastEnd.resize(pastEnd.size() + 10);
    std::vector<std::uint8_t> negative = header(-1);
    std::vector<std::uint8_t> cut = header(0);
    cut.resize(23);
    // A count that is positive but overflows 32 bits once the header length is added to it.
    std::vector<std::uint8_t> huge = header(0x7FFFFFFF);
    for (const auto* data : {&pastEnd, &negative, &cut, &huge}) {
        FileVersionScope version(8);
        ByteReader in(data->data(), data->size());
        CUserAreaRecord r;
        // Old contents that a failed Read must keep, along with the cursor position; the count
        // therefore has to be checked against the data before anything is replaced.
        r.SetInt(0, 77);
        EXPECT_EQ(r.Read(in), 0);
        EXPECT_EQ(in.Position(), 0u);
        EXPECT_EQ(r.GetInt(0), 77);
        EXPECT_EQ(r.GetSize(), 2);
    }
}

TEST(CUserAreaRecord, RoundTripsThroughWriteAndRead) {
    CUserAreaRecord r;
    // The double fills bytes 1 to 8, the string 9 to 15 with its NUL, and the long 40 to 43. The
    // zero gap between them has to survive as well, which the memcmp over the whole area covers.
    r.SetDouble(1, 3.141592653589793);
    r.SetStr(9, cp932::FromWide(u"天井高"));
    r.SetLong(40, -123456);
    ByteWriter w;
    ASSERT_EQ(r.Write(w), 1);
    FileVersionScope version(PasteFileVersion);
    ByteReader in(w.View());
    CUserAreaRecord back;
    ASSERT_EQ(back.Read(in), 1);
    EXPECT_TRUE(in.AtEnd());
    ASSERT_EQ(back.GetSize(), r.GetSize());
    EXPECT_EQ(std::memcmp(back.GetData(), r.GetData(), r.GetSize()), 0);
    EXPECT_EQ(back.GetDouble(1), 3.141592653589793);
    EXPECT_EQ(cp932::ToWide(back.GetStr(9)), u"天井高");
    EXPECT_EQ(back.GetLong(40), -123456);
}

} // namespace
