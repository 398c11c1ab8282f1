// The list texts of the table properties: formatting, and the forgiving parse.
#include "automation/ListText.h"

#include <gtest/gtest.h>

#include <array>

TEST(ListText, ParsesAsTheCLibraryWould) {
    struct Case {
        const char* text;
        std::array<std::int32_t, 4> expected;
        int count;
    };
    // An empty text still counts as one entry, read as 0. "12abc" stops at the first letter and
    // gives 12, numbers too big for 32 bits stick at the nearest limit, and the fifth and sixth
    // numbers are dropped for want of room.
    const Case cases[] = {
        {"255", {255, 9, 9, 9}, 1},
        {"", {0, 9, 9, 9}, 1},
        {"1,,3", {1, 0, 3, 9}, 3},
        {"12abc,  -7,+5", {12, -7, 5, 9}, 3},
        {"1,2,3,4,5,6", {1, 2, 3, 4}, 4},
        {"99999999999,-99999999999", {2147483647, -2147483647 - 1, 9, 9}, 2},
    };
    for (const Case& c : cases) {
        // Starting from nines shows which entries the parse left alone.
        std::array<std::int32_t, 4> table{9, 9, 9, 9};
        EXPECT_EQ(ParseListText(c.text, table), c.count) << c.text;
        EXPECT_EQ(table, c.expected) << c.text;
    }
}

TEST(ListText, SixteenBitTablesKeepTheLowBits) {
    // 70000 - 65536 = 4464, and 65535 has all sixteen bits set, which reads as -1.
    std::array<std::int16_t, 3> table{};
    ParseListText("70000,-1,65535", table);
    EXPECT_EQ(table, (std::array<std::int16_t, 3>{4464, -1, -1}));
    EXPECT_EQ(FormatListText(std::span<const std::int16_t>(table)), "4464,-1,-1");
}

TEST(ListText, ColoursFormatAsSigned32Bit) {
    std::array<std::uint32_t, 2> table{0x00FFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(FormatListText(std::span<const std::uint32_t>(table)), "16777215,-1");
    ParseListText("-2,255", table);
    EXPECT_EQ(table[0], 0xFFFFFFFEu);
    EXPECT_EQ(table[1], 255u);
}
