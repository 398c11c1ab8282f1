// The persisted properties: their byte stream, the round trip through a save and a load, the
// version gating of older data, quantisation of paper sizes and the mending of stored values
// that would index past the control's tables.
#include "automation/PropertyBag.h"
#include "automation/ListText.h"

#include "draw/CDrawSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The settings are not const because saving also writes to them: paper sizes are rounded to what
// the bag stores, and the rounded value goes back into the field.
PropertyBag Save(CDrawSettings& s) {
    PropertyBag bag;
    PropBagExchange px(bag, PropExchange::Mode::Save);
    ExchangeDrawProperties(px, s);
    return bag;
}

// Saving, loading and resetting all run through the same exchange function, and the mode alone
// decides the direction. A property added there takes part in all three.
void Load(CDrawSettings& s, PropertyBag& bag) {
    PropBagExchange px(bag, PropExchange::Mode::Load);
    ExchangeDrawProperties(px, s);
}

// The bag stays empty here, as the defaults come from the property table and not from stored data.
void Reset(CDrawSettings& s) {
    PropertyBag bag;
    PropBagExchange px(bag, PropExchange::Mode::Reset);
    ExchangeDrawProperties(px, s);
}

// A bag saved from a reset control, with `version` as the data's version.
PropertyBag DefaultBag(std::uint32_t version = CurrentPropVersion) {
    // A freshly built object does not hold the table's defaults in all fields, so it is reset
    // before it is saved.
    CDrawSettings s;
    Reset(s);
    PropertyBag bag = Save(s);
    // Only the version entry is replaced. A bag marked 1.4.0 therefore still contains the entries
    // of later properties, which lets the tests show that loading ignores them.
    bag.Set("_Version", static_cast<std::int32_t>(version));
    return bag;
}

// The same 16 colours twice, to fill the 32 palette entries. The numbers are the decimal form of
// the stored colour, with red in the lowest byte.
const char* const kDefaultPalette =
    "0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,16711680,16711935,65280,"
    "16776960,65535,16777215,0,128,8388608,8388736,32768,8421376,32896,12632256,8421504,255,"
    "16711680,16711935,65280,16776960,65535,16777215";

} // namespace

TEST(PropVersion, PackedAndComparisonForms) {
    // The revision sits above the minor number in the packed form, so packed values do not sort by
    // age: 2.1.0 packs to 0x00020001, below 2.0.1 at 0x00020100. Comparisons need
    // PropVersionNumber, which gives 2 * 10000 + 5 * 100 + 1 = 20501.
    EXPECT_EQ(MakePropVersion(2, 5, 1), 0x00020105u);
    EXPECT_EQ(CurrentPropVersion, MakePropVersion(2, 5, 1));
    EXPECT_EQ(PropVersionNumber(MakePropVersion(2, 5, 1)), 20501u);
    EXPECT_EQ(PropVersionNumber(MakePropVersion(2, 0, 1)), 20001u);
    EXPECT_EQ(PropVersionNumber(MakePropVersion(1, 5, 0)), 10500u);
    std::int16_t major = 0, minor = 0, revision = 0;
    SplitPropVersion(0x00020105, major, minor, revision);
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 5);
    EXPECT_EQ(revision, 1);
}

TEST(PropExchangeReset, GivesTheTableDefaults) {
    CDrawSettings s;
    Reset(s);
    EXPECT_EQ(FormatListText(std::span<const std::uint32_t>(s.m_Palette)), kDefaultPalette);
    EXPECT_EQ(s.m_LineColor, 15);
    EXPECT_EQ(s.m_RubberColor, 13); // differs from the built value
    EXPECT_EQ(s.m_LineWidth, 0);
    EXPECT_EQ(s.m_CursorType, 1);
    EXPECT_EQ(s.m_PointSize, 4);
    EXPECT_DOUBLE_EQ(s.m_TextWidthPaper, 3.0);
    EXPECT_DOUBLE_EQ(s.m_TextFrameSizePaper, 3.0);
    EXPECT_DOUBLE_EQ(s.m_DimTextDistPaper, 0.0);
    EXPECT_EQ(s.m_LeaderFrame.m_ArrowType, 2);
    EXPECT_EQ(s.m_Dim.m_RadiusMark, 1);
    EXPECT_EQ(s.m_UndoCount, -1);
    EXPECT_EQ(s.m_PrintWidthAutoScale, 1);
    EXPECT_EQ(s.m_AutoSnap, 1);
    EXPECT_EQ(s.m_GrabPointSize, 4);
    EXPECT_EQ(s.m_LineWidthSize[31], 31);
    EXPECT_EQ(s.m_Text.m_FontName, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9");
}

TEST(PropertyBagStream, SaveLoadRoundTripsEveryProperty) {
    CDrawSettings a;
    // Fields not set below then hold table defaults, so the whole block has known contents. The
    // values that follow differ from those defaults, so a property lost on the way would fall back
    // and be noticed.
    Reset(a);
    a.m_Palette[5] = 0x123456;
    a.m_LineColor = 7;
    a.m_LineWidth = 200;
    a.m_LineFactor = 2.5f;
    a.m_DrawLock = 1;
    a.m_Text.m_Angle = 0.5f;
    a.m_Text.m_FontName = "IPAGothic";
    // A whole number of tenths, so the rounding done by a save leaves it unchanged; 2.56 would
    // come back as 2.6.
    a.m_TextHeightPaper = 2.5;
    a.m_LeaderFrame.m_FrameType = -1;
    a.m_LeaderFrame.m_ArrowType = -3;
    a.m_Dim.m_Decimal = -2;
    a.m_Dim.m_ToleStr1 = "+0.5";
    a.m_Dim.m_RadiusMark = 0;
    a.m_DimSlineOverPaper = 1.2;
    // The last entry of its table, as is 255 for the line width sizes further down, so a list cut
    // short by one would fail the comparison.
    a.m_PrintLineWidth[31] = 7;
    a.m_CursorType = 5;
    a.m_SelectMode = 1;
    a.m_PointSize = 256;
    a.m_SelectType = 3;
    a.m_RubberWidth = 2;
    a.m_UndoCount = 20;
    a.m_CursorFree = -1;
    a.m_LineWidthSize[255] = 9;
    a.m_FlickerFree = 1;
    a.m_GrabPointSize = 8;

    const std::vector<std::uint8_t> bytes = Save(a).ToBytes();
    std::string error;
    std::optional<PropertyBag> bag = PropertyBag::FromBytes(bytes, &error);
    ASSERT_TRUE(bag) << error;
    EXPECT_EQ(bag->Size(), 83u); // the version and the 82 properties
    // Left unreset on purpose for the comparison: what it holds after the load has to come from
    // the bag. The final byte comparison also covers the properties that are not checked one by
    // one.
    CDrawSettings b;
    Load(b, *bag);

    EXPECT_EQ(b.m_Palette, a.m_Palette);
    EXPECT_EQ(b.m_LineColor, 7);
    EXPECT_EQ(b.m_LineWidth, 200);
    EXPECT_EQ(b.m_LineFactor, 2.5f);
    EXPECT_EQ(b.m_DrawLock, 1);
    EXPECT_EQ(b.m_Text.m_Angle, 0.5f);
    EXPECT_EQ(b.m_Text.m_FontName, "IPAGothic");
    EXPECT_DOUBLE_EQ(b.m_TextHeightPaper, 2.5);
    EXPECT_EQ(b.m_LeaderFrame.m_FrameType, -1);
    EXPECT_EQ(b.m_LeaderFrame.m_ArrowType, -3);
    EXPECT_EQ(b.m_Dim.m_Decimal, -2);
    EXPECT_EQ(b.m_Dim.m_ToleStr1, "+0.5");
    EXPECT_EQ(b.m_Dim.m_RadiusMark, 0);
    EXPECT_DOUBLE_EQ(b.m_DimSlineOverPaper, 1.2);
    EXPECT_EQ(b.m_PrintLineWidth, a.m_PrintLineWidth);
    EXPECT_EQ(b.m_CursorType, 5);
    EXPECT_EQ(b.m_SelectMode, 1);
    EXPECT_EQ(b.m_PointSize, 256);
    EXPECT_EQ(b.m_SelectType, 3);
    EXPECT_EQ(b.m_RubberWidth, 2);
    EXPECT_EQ(b.m_UndoCount, 20);
    EXPECT_EQ(b.m_CursorFree, -1);
    EXPECT_EQ(b.m_LineWidthSize, a.m_LineWidthSize);
    EXPECT_EQ(b.m_FlickerFree, 1);
    EXPECT_EQ(b.m_GrabPointSize, 8);
    // A second save of the loaded state gives the same block.
    EXPECT_EQ(Save(b).ToBytes(), bytes);
}

TEST(PropertyBagStream, SavingQuantisesPaperSizesToTenths) {
    CDrawSettings s;
    Reset(s);
    // 2.56 mm is 25.6 tenths, stored as 26, and the field itself then reads 2.6.
    s.m_TextHeightPaper = 2.56;
    // -0.25 has an exact binary form, so -2.5 tenths is a true half and shows the direction of
    // rounding: -3, not -2.
    s.m_DimArrowSizePaper = -0.25;
    PropertyBag bag = Save(s);
    EXPECT_EQ(std::get<std::int32_t>(*bag.Find("TextHeight")), 26);
    EXPECT_DOUBLE_EQ(s.m_TextHeightPaper, 2.6);
    EXPECT_EQ(std::get<std::int32_t>(*bag.Find("DimArrowSize")), -3); // half away from zero
    EXPECT_EQ(std::get<std::string>(*bag.Find("_ProductName")), "VelmoraOCX");
}

TEST(PropertyBagStream, DamagedBlocksLoadNothing) {
    CDrawSettings s;
    Reset(s);
    const std::vector<std::uint8_t> bytes = Save(s).ToBytes();
    // Every cut of a good block is refused whole, never read past its end.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // A new string for each cut, so an error text left by the previous round cannot satisfy
        // the check that a reason is given.
        std::string error;
        EXPECT_FALSE(PropertyBag::FromBytes(std::span(bytes.data(), n), &error)) << n;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::uint8_t> badKind = bytes;
    // The entry count occupies bytes 6 to 9, so the first entry starts at byte 10, and it starts
    // with its kind.
    badKind[10] = 9; // the first entry's kind
    EXPECT_FALSE(PropertyBag::FromBytes(badKind));
    std::vector<std::uint8_t> badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_FALSE(PropertyBag::FromBytes(badMagic));
    std::vector<std::uint8_t> hugeCount = bytes;
    // All four bytes are the same, so the count is 0xFFFFFFFF in either byte order. The block
    // holds far fewer entries and must be refused despite its otherwise good contents.
    hugeCount[6] = hugeCount[7] = hugeCount[8] = hugeCount[9] = 0xFF;
    EXPECT_FALSE(PropertyBag::FromBytes(hugeCount));
}

TEST(PropExchangeLoad, MissingOrMistypedValuesTakeDefaults) {
    PropertyBag bag;
    // The text "7" is not converted to a number: an entry of another kind is treated like a
    // missing one, so the colour becomes the default 15 and not 7.
    bag.Set("LineColor", std::string("7")); // wrong kind
    bag.Set("GridColor", std::int16_t{5});
    CDrawSettings s;
    // Set to neither the default nor the stored value, to show that a load replaces what was there
    // when the bag has nothing usable.
    s.m_LineColor = 3;
    s.m_TextHeightPaper = 9.0;
    Load(s, bag);
    EXPECT_EQ(s.m_LineColor, 15);
    EXPECT_EQ(s.m_GridColor, 5);
    EXPECT_DOUBLE_EQ(s.m_TextHeightPaper, 3.0);
}

TEST(PropExchangeLoad, DataOfVersion140LoadsLaterRowsAtDefaultsOrUnchanged) {
    PropertyBag bag = DefaultBag(MakePropVersion(1, 4, 0));
    // Values an older build could not have written must not be read.
    bag.Set("PointSize", std::int16_t{9});
    bag.Set("GrabPointSize", std::int16_t{9});
    CDrawSettings s;
    // The field holds 7, the bag 9 and the default is 4, so the result tells which source was
    // used.
    s.m_PointSize = 7;
    s.m_SelectType = 2;
    s.m_RubberWidth = 3;
    s.m_UndoCount = 5;
    s.m_CursorFree = 2;
    s.m_PrintWidthAutoScale = 0;
    s.m_LineWidthSize[40] = 99;
    s.m_PartColorMode = 0;
    s.m_FlickerFree = 1;
    s.m_GrabPointSize = 9;
    Load(s, bag);
    // Properties newer than the data fall into two groups. Those from here to PrintWidthAutoScale
    // are set to their defaults, while the remaining four, from LineWidthSize on, keep what the
    // object held before the load.
    EXPECT_EQ(s.m_PointSize, 4);
    EXPECT_EQ(s.m_SelectType, 0);
    EXPECT_EQ(s.m_RubberWidth, 0);
    EXPECT_EQ(s.m_UndoCount, -1);
    EXPECT_EQ(s.m_CursorFree, 0);
    EXPECT_EQ(s.m_PrintWidthAutoScale, 1);
    EXPECT_EQ(s.m_LineWidthSize[40], 99);
    EXPECT_EQ(s.m_PartColorMode, 0);
    EXPECT_EQ(s.m_FlickerFree, 1);
    EXPECT_EQ(s.m_GrabPointSize, 9);
}

TEST(PropExchangeLoad, DataOfVersion201StopsBeforeFlickerFree) {
    PropertyBag bag = DefaultBag(MakePropVersion(2, 0, 1));
    // Properties that 2.0.1 data already has are read from the bag. FlickerFree and GrabPointSize
    // come after that version, so the true and the 12 stored for them are ignored, and the fields
    // keep 0 and 6.
    bag.Set("CursorFree", std::int16_t{3});
    bag.Set("PartColorMode", false);
    bag.Set("FlickerFree", true);
    bag.Set("GrabPointSize", std::int16_t{12});
    CDrawSettings s;
    s.m_GrabPointSize = 6;
    Load(s, bag);
    EXPECT_EQ(s.m_CursorFree, 3);
    EXPECT_EQ(s.m_PartColorMode, 0);
    EXPECT_EQ(s.m_FlickerFree, 0);
    EXPECT_EQ(s.m_GrabPointSize, 6);
}

TEST(PropExchangeLoad, RepairsAndByteFields) {
    // One stored value goes in under the property's name, and `field` reads back the member it
    // ends up in. Returning int lets byte and short members share one table.
    struct Case {
        const char* name;
        PropertyBag::Value stored;
        std::function<int(const CDrawSettings&)> field;
        int expected;
    };
    // Byte fields keep the low 8 bits of the stored short: 300 becomes 300 - 256 = 44, and 200,
    // read as a signed byte, becomes -56. Pairs such as 256 and 257 for PointSize, or 13 and 14
    // for CursorType, stand on both sides of a limit, and the value past it loads as the default.
    const Case cases[] = {
        {"PointSize", std::int16_t{256}, [](auto& s) { return s.m_PointSize; }, 256},
        {"PointSize", std::int16_t{257}, [](auto& s) { return s.m_PointSize; }, 4},
        {"PointSize", std::int16_t{-1}, [](auto& s) { return s.m_PointSize; }, 4},
        {"SelectMode", std::int16_t{5}, [](auto& s) { return s.m_SelectMode; }, 1},
        {"TextArrowType", std::int16_t{300},
         [](auto& s) { return int{s.m_LeaderFrame.m_ArrowType}; }, 44},
        {"DimArrowType", std::int16_t{300}, [](auto& s) { return int{s.m_Dim.m_ArrowType}; }, 44},
        {"TextFrameType", std::int16_t{200},
         [](auto& s) { return int{s.m_LeaderFrame.m_FrameType}; }, -56},
        {"DimDecimal", std::int16_t{-5}, [](auto& s) { return int{s.m_Dim.m_Decimal}; }, -5},
        // Values that would index past a table load at their defaults.
        {"LineColor", std::int16_t{32}, [](auto& s) { return s.m_LineColor; }, 15},
        {"BackColor", std::int16_t{-1}, [](auto& s) { return s.m_BackColor; }, 0},
        {"GridColor", std::int16_t{1000}, [](auto& s) { return s.m_GridColor; }, 3},
        {"LineWidth", std::int16_t{256}, [](auto& s) { return s.m_LineWidth; }, 0},
        {"LineType", std::int16_t{32}, [](auto& s) { return s.m_LineType; }, 0},
        {"CursorType", std::int16_t{14}, [](auto& s) { return s.m_CursorType; }, 1},
        {"CursorType", std::int16_t{13}, [](auto& s) { return s.m_CursorType; }, 13},
        {"SelectType", std::int16_t{5}, [](auto& s) { return s.m_SelectType; }, 0},
        {"TextColor", std::int16_t{300}, [](auto& s) { return int{s.m_Text.m_Color}; }, 15},
        {"DimSlineLnType", std::int16_t{40}, [](auto& s) { return int{s.m_Dim.m_SlineLineType}; },
         0},
        {"DimDecimal", std::int16_t{6}, [](auto& s) { return int{s.m_Dim.m_Decimal}; }, 0},
    };
    for (const Case& c : cases) {
        // A new bag at the current version for each case, so no property is skipped for its age
        // and no bad value carries over to the next case.
        PropertyBag bag = DefaultBag();
        bag.Set("GridSize", std::int16_t{7}); // the rest of the bag still loads
        bag.Set(c.name, c.stored);
        CDrawSettings s;
        Load(s, bag);
        EXPECT_EQ(c.field(s), c.expected) << c.name;
        EXPECT_EQ(s.m_GridSize, 7) << c.name;
    }
}

TEST(PropExchangeLoad, LongTextsAreCutAtACharacterBoundary) {
    PropertyBag bag = DefaultBag();
    std::string font;
    for (int i = 0; i < 35; ++i) {
        // The second byte, 0x60, is also a plain ASCII character, so a byte alone does not show
        // whether it ends a letter. The cut has to follow the lead bytes from the start of the
        // text.
        font += "\x82\x60"; // a full-width letter, 70 bytes in all
    }
    bag.Set("TextFont", font);
    // One byte over the limit of 63. With single-byte letters all 63 are used, while the two-byte
    // text above stops at 62, which is 31 whole letters.
    bag.Set("DimTextFont", std::string(64, 'A'));
    bag.Set("DimToleStr1", std::string(20, 'B'));
    // The explicit length keeps the zero byte and the text behind it in the bag. The loaded text
    // ends at the zero byte, as a C string would.
    bag.Set("DimAfterStr", std::string("mm\0xyz", 6));
    CDrawSettings s;
    Load(s, bag);
    EXPECT_EQ(s.m_Text.m_FontName, font.substr(0, 62)); // 63 would split a character
    EXPECT_EQ(s.m_Dim.m_TextFont, std::string(63, 'A'));
    EXPECT_EQ(s.m_Dim.m_ToleStr1, std::string(15, 'B'));
    EXPECT_EQ(s.m_Dim.m_AfterStr, "mm");
}

TEST(PropExchangeLoad, ProductNameAndAngleAsStored) {
    PropertyBag bag = DefaultBag();
    // The stored product name has no effect on a load: another name does not stop the other
    // properties from being read, and the next save writes the control's own name again.
    bag.Set("_ProductName", std::string("Something else"));
    // Compared exactly below, since the angle is kept as a float and is not rounded like the paper
    // sizes.
    bag.Set("TextAngle", 1.5707964f);
    CDrawSettings s;
    Load(s, bag);
    EXPECT_EQ(s.m_Text.m_Angle, 1.5707964f);
    EXPECT_EQ(std::get<std::string>(*Save(s).Find("_ProductName")), "VelmoraOCX");
}
