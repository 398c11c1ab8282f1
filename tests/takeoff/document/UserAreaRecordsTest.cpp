// The records as bytes: typed values at positions, texts cut to their fields, a room and a
// three-slot figure written and read back, and the byte offsets of every slot field.
#include "DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/UserAreaBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using documenttest::Cp932;

TEST(UserAreaBytesTest, ValuesOutsideTheAreaReadAsZeroAndEmpty) {
    UserAreaBytes area;
    area.SetInt(0, 0x1234);
    area.SetStr(2, u"ab"); // bytes 2..4
    ASSERT_EQ(area.Size(), 5);
    EXPECT_EQ(area.GetInt(0), 0x1234);
    EXPECT_EQ(area.GetInt(4), 0);       // one byte short
    EXPECT_EQ(area.GetLong(2), 0);      // ends past the area
    EXPECT_EQ(area.GetDouble(-1), 0.0); // negative position
    EXPECT_EQ(area.GetStr(2), u"ab");
    EXPECT_EQ(area.GetStr(5), u"");
    // A negative position is refused on writing; past the end, in contrast, a write enlarges the
    // area, as the SetDouble below shows.
    EXPECT_FALSE(area.SetInt(-2, 1));
    EXPECT_EQ(area.Size(), 5);

    // A text whose NUL lies beyond the end reads empty.
    UserAreaBytes noNul(std::vector<std::uint8_t>{'a', 'b'});
    EXPECT_EQ(noNul.GetStr(0), u"");

    // Writing far out grows the area with zeros.
    area.SetDouble(100, 2.5);
    // Position 100 plus the 8 bytes of the double makes 108; the bytes between the old end at 5
    // and position 100 are zero.
    EXPECT_EQ(area.Size(), 108);
    EXPECT_EQ(area.GetInt(50), 0);
    EXPECT_EQ(area.GetDouble(100), 2.5);
}

TEST(UserAreaBytesTest, FieldTextsAreCutAtCharacterBoundariesAndNeverReachTheNextField) {
    struct Case {
        std::int32_t width;
        std::u16string text;
        std::u16string stored;
    };
    // A field of width w has room for w - 1 bytes of CP932 text and a NUL. あいう needs 6 bytes and
    // is cut to the 4 that width 5 allows. With width 3, the letter a and the first byte of あ
    // would fit, but half a character is not stored, so a alone remains.
    const Case cases[] = {
        {5, u"ABCD", u"ABCD"},          // exactly the room
        {5, u"ABCDEFG", u"ABCD"},       // cut
        {5, u"あいう", u"あい"},        // 4 bytes of double-byte text
        {4, u"aあい", u"aあ"},          // 3 bytes
        {3, u"aあい", u"a"},            // the lead byte alone would split 'あ'
        {25, u"㎡①髙ｱｲｳ", u"㎡①髙ｱｲｳ"}, // NEC/IBM extensions and half-width kana
        {1, u"x", u""},                 // a one-byte field holds its NUL only
    };
    for (const Case& c : cases) {
        UserAreaBytes area;
        // The neighbour is written first, so that a field write running over its width, by text or
        // by NUL, would spoil it.
        area.SetStr(c.width, u"NEXT"); // the field behind
        ASSERT_TRUE(area.SetStrField(0, c.width, c.text));
        EXPECT_EQ(area.GetStr(0), c.stored) << "width " << c.width;
        EXPECT_EQ(area.GetStr(c.width), u"NEXT") << "width " << c.width;
    }
}

RoomRecord RoomAtLimits() {
    RoomRecord r;
    r.nRecNum = 321;
    r.nFinishClassCode = -7;
    r.sStair = u"２Ｆ"; // 4 bytes in a 5-byte field
    r.nRoomNo = 32767;
    r.sRoomName = u"会議室（大）東側廊下沿い";  // 24 bytes: the limit
    r.sPlaceName = u"ABCDEFGHIJKLMNOPQRSTUVWX"; // 24 bytes
    r.nPart = -32768;
    r.dFloorArea = 123.456;
    r.dFloorLength = 1e-300;
    r.dCeilingHeight = 2700.0;
    r.dWoodHeight = -0.0;
    r.nRoomType = 2;
    r.sFormulaArea = u"guid_0123456789ABCDEF0123456789ABCDEF";
    r.sFormulaLength = std::u16string(1023, u'9');
    return r;
}

// The slot number goes into many of the values, so slots written over each other or read from the
// wrong offset would not compare equal.
TakeoffSlot SlotAtLimits(int k) {
    TakeoffSlot s;
    s.nDetailNum = static_cast<std::int16_t>(10 + k);
    s.sPartsCode = u"A" + std::u16string(1, static_cast<char16_t>(u'0' + k)) + u"Z";
    s.sFinishCode = u"床";
    s.sMemo = u"ビニル床シート貼りa"; // 19 bytes
    s.nRect = static_cast<std::int16_t>(k + 1);
    s.sFitsNo1 = std::u16string(49, u'1');
    // 1023 bytes plus the NUL fill 1024 bytes, the distance from this field at 181 to the next at
    // 1205.
    s.sFormulaArea = std::u16string(1023, static_cast<char16_t>(u'a' + k));
    s.sFormulaLength = std::u16string(511, u'長'); // 1022 bytes
    s.nCount = static_cast<std::int16_t>(-k);
    s.dArea = 1.0 / 3.0 + k;
    s.dLength = 1e10 * (k + 1);
    s.nSynchroMemberCode = static_cast<std::int16_t>(k * 100);
    s.sOpeningLink = std::u16string(1023, u'-');
    s.sFitsNo2 = std::u16string(99, u'2');
    s.nMasterIndex = 356;
    s.dHeight = 2.4;
    s.dFactor = 0.5;
    s.sFitsNo3 = std::u16string(903, u'3');
    // The hatch fields are stored for slot 0 alone. Values set in the other slots would not come
    // back, and the comparison after reading would fail.
    if (k == 0) {
        s.dHatchAngle = 45.0;
        s.sHatchDensity = u"細かい"; // 6 bytes
        s.sHatchPattern = u"ANSI31ABC";
    }
    return s;
}

TEST(RecordBytesTest, ARoomAndAThreeSlotFigureAtTheirLimitsReadBackIdentical) {
    UserAreaBytes room;
    RoomAtLimits().Write(room);
    EXPECT_EQ(RoomRecord::Read(room), RoomAtLimits());

    UserAreaBytes figure;
    // The room goes first, and slot 0 then overwrites the two formula fields it shares with the
    // header. In the other order the room's formulas would replace those of slot 0.
    RoomAtLimits().Write(figure);
    for (int k = 0; k < 3; ++k) {
        SlotAtLimits(k).Write(figure, k);
    }
    RoomRecord header = RoomRecord::Read(figure);
    EXPECT_EQ(header.sRoomName, RoomAtLimits().sRoomName);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(TakeoffSlot::Read(figure, k), SlotAtLimits(k)) << "slot " << k;
    }
    // Slot 0's formula fields are the room's formula fields.
    EXPECT_EQ(header.sFormulaArea, SlotAtLimits(0).sFormulaArea);

    // One byte more in every text field is cut away and touches nothing behind it.
    TakeoffSlot longer = SlotAtLimits(1);
    // These texts already fill their fields, so the extra byte must be dropped; if it were stored,
    // the NUL would no longer fit.
    longer.sMemo += u"X";
    longer.sFitsNo1 += u"1";
    longer.sFitsNo2 += u"2";
    longer.sFormulaArea += u"b";
    longer.Write(figure, 1);
    EXPECT_EQ(TakeoffSlot::Read(figure, 1), SlotAtLimits(1));
    EXPECT_EQ(TakeoffSlot::Read(figure, 2), SlotAtLimits(2));
}

// Gives two lower-case digits per byte with a blank between, the form of the golden texts. The end
// of the data stops the loop, so an area that is too short gives a shorter text and a failed
// comparison instead of a read past the end.
std::string HexOf(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = at; i < at + n && i < bytes.size(); ++i) {
        if (!hex.empty()) {
            hex += ' ';
        }
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    return hex;
}

TEST(RecordBytesTest, GoldenOffsetsOfTheRoomHeaderAndOfEverySlot) {
    UserAreaBytes area;
    RoomRecord r;
    // Both bytes of these numbers are equal, 01 01 for the record number, so they fix the position
    // alone. The slot marks below, with 0x11 stored as 11 00, also fix the byte order.
    r.nRecNum = 0x0101;
    r.nFinishClassCode = 0x0202;
    r.sStair = u"S";
    r.nRoomNo = 0x0303;
    r.sRoomName = u"R";
    r.sPlaceName = u"P";
    r.nPart = 0x0404;
    r.dFloorArea = 1.0;
    r.dFloorLength = 2.0;
    r.dCeilingHeight = -2.0;
    r.dWoodHeight = 0.5;
    r.nRoomType = 0x0505;
    r.Write(area);
    for (int k = 0; k < 3; ++k) {
        TakeoffSlot s;
        const auto m = static_cast<std::int16_t>(0x11 * (k + 1));
        s.nDetailNum = m;
        s.sPartsCode = u"p";
        s.sFinishCode = u"f";
        s.sMemo = u"m";
        s.nRect = m;
        s.sFitsNo1 = u"1";
        s.sFormulaArea = u"a";
        s.sFormulaLength = u"l";
        s.nCount = m;
        s.dArea = 1.0;
        s.dLength = 2.0;
        s.nSynchroMemberCode = m;
        s.sOpeningLink = u"o";
        s.sFitsNo2 = u"2";
        s.nMasterIndex = m;
        s.dHeight = -2.0;
        s.dFactor = 0.5;
        s.dHatchAngle = 1.0; // slot 0 only
        s.sHatchDensity = u"d";
        s.sHatchPattern = u"h";
        s.sFitsNo3 = u"3";
        s.Write(area, k);
    }
    // Every non-zero byte of the area, by offset (doubles: 1.0 00..f0 3f, 2.0 00..00 40,
    // -2.0 00..00 c0, 0.5 00..e0 3f; texts: the character and its NUL).
    const std::string one = "00 00 00 00 00 00 f0 3f";
    const std::string two = "00 00 00 00 00 00 00 40";
    const std::string minusTwo = "00 00 00 00 00 00 00 c0";
    const std::string half = "00 00 00 00 00 00 e0 3f";
    // Offsets 4391, 4399 and 4407 are the hatch fields of slot 0. They stand here and not in the
    // loop below, because the other slots store none.
    std::map<std::size_t, std::string> golden = {
        {0, "01 01"},  {2, "02 02"},  {4, "53 00"}, {9, "03 03"},    {11, "52 00"},
        {36, "50 00"}, {61, "04 04"}, {63, one},    {71, two},       {79, minusTwo},
        {87, half},    {95, "05 05"}, {4391, one},  {4399, "64 00"}, {4407, "68 00"},
    };
    // Slots lie 5224 bytes apart: 97 + 5224 = 5321 and 5321 + 5224 = 10545.
    const std::size_t slotStart[] = {97, 5321, 10545};
    const char* marks[] = {"11 00", "22 00", "33 00"};
    for (int k = 0; k < 3; ++k) {
        // With the first slot's start taken off, the offsets below can be read as those of slot 0.
        // For slot 1, b is 5224 and the parts code lies at 5224 + 99 = 5323.
        const std::size_t b = slotStart[k] - 97;
        const std::string mk = marks[k];
        golden[b + 97] = mk;
        golden[b + 99] = "70 00";
        golden[b + 103] = "66 00";
        golden[b + 107] = "6d 00";
        golden[b + 128] = mk;
        golden[b + 131] = "31 00";
        golden[b + 181] = "61 00";
        golden[b + 1205] = "6c 00";
        golden[b + 2229] = mk;
        golden[b + 2231] = one;
        golden[b + 2239] = two;
        golden[b + 2247] = mk;
        golden[b + 2249] = "6f 00";
        golden[b + 3273] = "32 00";
        golden[b + 3373] = mk;
        golden[b + 3375] = minusTwo;
        golden[b + 3383] = half;
        golden[b + 4417] = "33 00";
    }
    const std::vector<std::uint8_t>& bytes = area.Bytes();
    // The area ends with the last byte written, not with the last field's full width: the final
    // text of slot 2 starts at 10448 + 4417 = 14865 and takes two bytes, which makes 14867.
    ASSERT_EQ(bytes.size(), 10545u - 97u + 4417u + 2u);
    std::vector<bool> covered(bytes.size(), false);
    for (const auto& [offset, hex] : golden) {
        // A text for n bytes has 3n - 1 characters: 23 for a double gives 24 / 3 = 8, and 5 gives
        // 2.
        const std::size_t n = (hex.size() + 1) / 3;
        EXPECT_EQ(HexOf(bytes, offset, n), hex) << "at " << offset;
        for (std::size_t i = offset; i < offset + n && i < covered.size(); ++i) {
            covered[i] = true;
        }
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A byte outside the table must be zero. A hatch angle stored for slot 1, at 5224 + 4391 =
        // 9615, would be caught here.
        if (!covered[i]) {
            EXPECT_EQ(bytes[i], 0) << "stray byte at " << i;
        }
    }
}

TEST(RecordBytesTest, FieldTablesLeaveNoOverlapAndSlotsFitTheirStride) {
    // Compares neighbours, so a table must list its fields by rising position. Gaps are allowed,
    // an overlap of one byte is not. The test i + 1 < size also copes with an empty table, where
    // size - 1 would wrap around.
    auto checkTable = [](std::span<const RecordField> fields, const char* table) {
        for (std::size_t i = 0; i + 1 < fields.size(); ++i) {
            EXPECT_LE(fields[i].Position + fields[i].Width, fields[i + 1].Position)
                << table << ": " << fields[i].Name << " runs into " << fields[i + 1].Name;
        }
    };
    checkTable(RoomRecordLayout::Header(), "room");
    checkTable(TakeoffSlotLayout::Fields(), "slot");
    checkTable(FittingRecordLayout::Fields(), "fitting");
    checkTable(DepthRecordLayout::Fields(), "depth");
    checkTable(DrawingSettingsArea::Fields(), "settings");
    // The last field ends exactly where the next slot starts, so a slot that keeps to its fields
    // cannot reach into the one behind.
    const RecordField& last = TakeoffSlotLayout::Fields().back();
    EXPECT_EQ(last.Position + last.Width,
              TakeoffSlotLayout::FirstSlot + TakeoffSlotLayout::SlotStride);
}

TEST(RecordBytesTest, NoTextFieldOfAnyRecordRunsIntoTheBytesBehindIt) {
    const std::pair<const char*, std::span<const RecordField>> tables[] = {
        {"room", RoomRecordLayout::Header()},
        {"slot", TakeoffSlotLayout::Fields()},
        {"fitting", FittingRecordLayout::Fields()},
        {"settings", DrawingSettingsArea::Fields()},
    };
    // Longer than any field, with a double-byte character across every possible cut.
    std::u16string text;
    // The loop ends at 1200 characters, which are 1800 bytes. The pattern repeats every three
    // bytes, so a cut can land before or inside a double-byte character.
    while (text.size() < 1200) {
        text += u"a床";
    }
    for (const auto& [table, fields] : tables) {
        for (const RecordField& field : fields) {
            if (field.Kind != FieldKind::Str || field.Width == 0) {
                continue;
            }
            const std::int32_t end = field.Position + field.Width;
            // The filler is not zero, so a stray NUL behind the field shows as well as a stray
            // character. The sixteen extra bytes serve as a guard zone.
            UserAreaBytes area(std::vector<std::uint8_t>(static_cast<std::size_t>(end) + 16, 0xAB));
            ASSERT_TRUE(WriteStr(area, field, text));
            const std::vector<std::uint8_t>& bytes = area.Bytes();
            EXPECT_EQ(bytes.size(), static_cast<std::size_t>(end) + 16)
                << table << " " << field.Name;
            for (std::int32_t i = end; i < end + 16; ++i) {
                ASSERT_EQ(bytes[static_cast<std::size_t>(i)], 0xAB) << table << " " << field.Name;
            }
            const std::string stored = Cp932(ReadStr(area, field));
            EXPECT_GE(stored.size() + 2, static_cast<std::size_t>(field.Width - 1))
                << table << " " << field.Name; // cut at most one byte short of the room
            // What is stored must be an unaltered start of the source, with no half character
            // turned into another one at the cut.
            EXPECT_EQ(std::u16string_view(text).substr(0, ReadStr(area, field).size()),
                      ReadStr(area, field));
        }
    }
}

TEST(RecordBytesTest, FittingRecordKeepsItsMarkWithinItsField) {
    FittingRecord f;
    f.nFitsNo = 12;
    f.dOpeningArea = 1.89;
    f.sMark = u"ＳＤ－１２３４５６７８９ＡＢ"; // 28 bytes: cut to 19
    f.nCount = 3;
    f.nWallRecNum = 4;
    f.nWallDetailNum = 5;
    UserAreaBytes area;
    f.Write(area);
    const FittingRecord back = FittingRecord::Read(area);
    EXPECT_EQ(Cp932(back.sMark).size(), 18u); // 19 would split a character
    EXPECT_EQ(back.nCount, 3);
    EXPECT_EQ(back.nWallRecNum, 4);
    EXPECT_EQ(back.nWallDetailNum, 5);
}

} // namespace
