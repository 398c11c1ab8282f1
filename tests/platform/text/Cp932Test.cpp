// CP932 conversion: the characters that make CP932 differ from plain Shift_JIS, trail byte
// 0x5C, half-width katakana, and byte-exact truncation.
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct RoundTripCase {
    const char16_t* wide;
    const char* bytes;
};

const RoundTripCase kRoundTrip[] = {
    {u"ABC xyz 123", "ABC xyz 123"},
    {u"表", "\x95\x5C"},            // trail byte is '\\'
    {u"ソ", "\x83\x5C"},            // trail byte is '\\'
    {u"能力", "\x94\x5C\x97\xCD"},
    {u"㎡", "\x87\x75"},            // NEC special characters
    {u"①②", "\x87\x40\x87\x41"},
    {u"髙", "\xFB\xFC"},            // IBM extension
    {u"～", "\x81\x60"},            // 0x8160 is the full-width tilde in CP932
    {u"∥", "\x81\x61"},
    {u"－", "\x81\x7C"},
    {u"ｱｲｳﾞ", "\xB1\xB2\xB3\xDE"},  // half-width katakana are single bytes
    {u"居間 12.5㎡", "\x8B\x8F\x8A\xD4 12.5\x87\x75"},
    {u"", ""},
};

TEST(Cp932, RoundTripsTheTable) {
    for (const auto& c : kRoundTrip) {
        SCOPED_TRACE(c.bytes);
        bool ok = false;
        std::string bytes = cp932::FromWide(c.wide, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(bytes, std::string(c.bytes));
        EXPECT_EQ(cp932::ByteLength(c.wide), std::string(c.bytes).size());
        std::u16string wide = cp932::ToWide(c.bytes, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(wide, std::u16string(c.wide));
    }
}

TEST(Cp932, ReportsCharactersItCannotHold) {
    std::vector<std::size_t> bad;
    std::string out;
    // U+00E9 and an emoji (a surrogate pair) have no CP932 form.
    EXPECT_FALSE(cp932::FromWide(u"a\u00E9b\U0001F600c", out, &bad));
    EXPECT_EQ(out, "a?b?c");
    EXPECT_EQ(bad, (std::vector<std::size_t>{1, 3}));
    EXPECT_EQ(cp932::ByteLength(u"\u00E9\u00E9"), 2u);
}

TEST(Cp932, ReportsInvalidBytesAndKeepsTheRest) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    } cases[] = {
        {"A\x81", u"A\uFFFD"},              // lead byte at the end
        {"\x81" " B", u"\uFFFD B"},         // lead byte without a valid trail keeps the next
        {"\xA0" "x", u"\uFFFDx"},           // 0xA0 is not a character
        {"x\x85\x40y", u"x\uFFFDy"},        // unassigned double-byte row
    };
    for (const auto& c : cases) {
        bool ok = true;
        EXPECT_EQ(cp932::ToWide(c.bytes, &ok), c.wide);
        EXPECT_FALSE(ok);
    }
}

TEST(Cp932, WaveDashIsStoredAsTheFullWidthTilde) {
    // Input methods give U+301C; CP932 has only 0x8160, which reads back as U+FF5E.
    bool ok = false;
    EXPECT_EQ(cp932::FromWide(u"1\u301C2", &ok), "1\x81\x60" "2");
    EXPECT_TRUE(ok);
    EXPECT_EQ(cp932::ToWide("\x81\x60"), u"\uFF5E");
}

TEST(Cp932, LeadBytes) {
    EXPECT_FALSE(cp932::IsLeadByte(0x80));
    EXPECT_TRUE(cp932::IsLeadByte(0x81));
    EXPECT_TRUE(cp932::IsLeadByte(0x9F));
    EXPECT_FALSE(cp932::IsLeadByte(0xA0));
    EXPECT_FALSE(cp932::IsLeadByte(0xB1)); // half-width katakana
    EXPECT_FALSE(cp932::IsLeadByte(0xDF));
    EXPECT_TRUE(cp932::IsLeadByte(0xE0));
    EXPECT_TRUE(cp932::IsLeadByte(0xFC));
    EXPECT_FALSE(cp932::IsLeadByte(0xFD));
    EXPECT_FALSE(cp932::IsLeadByte(0x5C));
}

TEST(Cp932, TruncationNeverSplitsADoubleByteCharacter) {
    const std::string text = "A\x95\x5C\xB1\x83\x5C"; // A 表 ｱ ソ
    struct Case {
        std::size_t n;
        std::size_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {6, 6}, {99, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(cp932::SafeByteCount(text, c.n), c.expected);
        EXPECT_EQ(cp932::TruncateBytes(text, c.n), text.substr(0, c.expected));
    }
    // A trail byte of 0x5C must not be taken for a lead or a single character.
    EXPECT_EQ(cp932::ToWide(cp932::TruncateBytes(text, 5)), u"A表ｱ");
}

TEST(Cp932, Utf8RoundTrip) {
    const std::u16string wide = u"間取り ㎡ \U0001F600 x";
    EXPECT_EQ(cp932::WideFromUtf8(cp932::Utf8FromWide(wide)), wide);
    EXPECT_EQ(cp932::WideFromUtf8("a\xC3"), u"a\uFFFD");
}

} // namespace
