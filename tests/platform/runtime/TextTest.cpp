// The run time's string functions: trimming, parts, searches with binary and text compare,
// split, replace, case, width conversions and code page 932 codes.
#include "platform/runtime/Runtime.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

using runtime::Compare;
using runtime::RuntimeError;

namespace {

// Checks the run time's text functions, with single cases for the cutting functions and tables for
// searching and comparing. Positions count from 1 and 0 means not found. Binary compare goes by
// character codes, while text compare treats case, character width and hiragana or katakana as
// equal; InStr, Replace and StrComp are held to the same rules. Bad positions and lengths give
// empty text or 0, and Asc and Chr report InvalidCall. The tests share no state.
std::string U8(std::u16string_view text) {
    return cp932::Utf8FromWide(text);
}

TEST(RuntimeText, TrimRemovesHalfAndFullWidthSpacesOnly) {
    EXPECT_EQ(runtime::Trim(u"  a b\u3000 "), u"a b");
    EXPECT_EQ(runtime::LTrim(u"\u3000 a "), u"a ");
    EXPECT_EQ(runtime::RTrim(u" a \u3000"), u" a");
    // A tab is kept here, although CDbl passes over one around a number.
    EXPECT_EQ(runtime::Trim(u"\ta\t"), u"\ta\t");
    EXPECT_EQ(runtime::Trim(u"   "), u"");
}

TEST(RuntimeText, PartsCountCharactersAndCutAtTheEnds) {
    const std::u16string text = u"居間12㎡";
    EXPECT_EQ(runtime::Len(text), 5u);
    EXPECT_EQ(runtime::Left(text, 2), u"居間");
    EXPECT_EQ(runtime::Left(text, 99), text);
    EXPECT_EQ(runtime::Left(text, 0), u"");
    EXPECT_EQ(runtime::Left(text, -1), u"");
    EXPECT_EQ(runtime::Right(text, 3), u"12㎡");
    EXPECT_EQ(runtime::Right(text, 99), text);
    EXPECT_EQ(runtime::Mid(text, 3), u"12㎡");
    EXPECT_EQ(runtime::Mid(text, 3, 2), u"12");
    EXPECT_EQ(runtime::Mid(text, 5, 9), u"㎡");
    EXPECT_EQ(runtime::Mid(text, 6), u"");
    // Position 0 lies before the first character and gives empty text, not the text from the
    // start.
    EXPECT_EQ(runtime::Mid(text, 0, 2), u"");
    EXPECT_EQ(runtime::Mid(text, 2, -1), u"");
}

TEST(RuntimeText, AnsiByteLengthCountsDoubleByteCharactersTwice) {
    EXPECT_EQ(runtime::AnsiByteLength(u"ab"), 2u);
    EXPECT_EQ(runtime::AnsiByteLength(u"部屋"), 4u);
    // Half-width katakana take one byte in code page 932, so only their full-width forms count
    // twice.
    EXPECT_EQ(runtime::AnsiByteLength(u"ｱｲ"), 2u);
    EXPECT_EQ(runtime::AnsiByteLength(u"１２３４５６７８９０１２"), 24u);
}

TEST(RuntimeText, InStrFindsWithBinaryAndTextCompare) {
    struct Case {
        long long start;
        const char16_t* text;
        const char16_t* find;
        Compare compare;
        std::size_t position;
    };
    // Positions refer to the text as given, even where text compare joins characters: "が" matches
    // the two characters "ｶﾞ". Starting at 2 in "ｶﾞｶﾞ" begins on a voicing mark, so the match is
    // at 3. An empty search text is found at the start position.
    const Case cases[] = {
        {1, u"abcabc", u"bc", Compare::Binary, 2},
        {3, u"abcabc", u"abc", Compare::Binary, 4},
        {1, u"abc", u"B", Compare::Binary, 0},
        {1, u"abc", u"B", Compare::Text, 2},
        {1, u"図面DrawVer_2", u"drawver_", Compare::Text, 3},
        {1, u"ABCｶﾞD", u"がd", Compare::Text, 4},
        {1, u"12.5＊2.4", u"*", Compare::Text, 5},
        {1, u"(1+2)", u"＋", Compare::Text, 3},
        {1, u"abc", u"", Compare::Binary, 1},
        {2, u"abc", u"", Compare::Binary, 2},
        {1, u"", u"a", Compare::Binary, 0},
        {0, u"abc", u"a", Compare::Binary, 0},
        {4, u"abc", u"c", Compare::Binary, 0},
        {2, u"ｶﾞｶﾞ", u"ガ", Compare::Text, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.text) + " / " + U8(c.find));
        EXPECT_EQ(runtime::InStr(c.start, c.text, c.find, c.compare), c.position);
    }
    EXPECT_EQ(runtime::InStr(u"a\\b", u"\\"), 2u);
    EXPECT_EQ(runtime::InStrRev(u"C:\\data\\a.QDX", u"\\"), 8u);
    // The search runs from the end but the position still counts from the front: ".QDX" starts at
    // character 6.
    EXPECT_EQ(runtime::InStrRev(u"a.qdx.QDX", u".qdx", Compare::Text), 6u);
    EXPECT_EQ(runtime::InStrRev(u"abc", u"x"), 0u);
}

TEST(RuntimeText, SplitKeepsEmptyPiecesAndGivesNoneForEmptyText) {
    using Pieces = std::vector<std::u16string>;
    EXPECT_EQ(runtime::Split(u"a,,b", u","), (Pieces{u"a", u"", u"b"}));
    EXPECT_EQ(runtime::Split(u"3 5 ", u" "), (Pieces{u"3", u"5", u""}));
    // Empty text gives no pieces at all, so a caller can't count on a first one.
    EXPECT_EQ(runtime::Split(u"", u","), Pieces{});
    EXPECT_EQ(runtime::Split(u"abc", u""), Pieces{u"abc"});
    EXPECT_EQ(runtime::Split(u"a\r\nb", u"\r\n"), (Pieces{u"a", u"b"}));
    EXPECT_EQ(runtime::Join({u"a", u"", u"b"}, u"\t"), u"a\t\tb");
}

TEST(RuntimeText, ReplaceWithBinaryAndTextCompare) {
    // Matches are taken from the left and don't overlap: the first two letters become "b" and the
    // last "a" stays.
    EXPECT_EQ(runtime::Replace(u"aaa", u"aa", u"b"), u"ba");
    EXPECT_EQ(runtime::Replace(u"DrawVer_3drawver_", u"DrawVer_", u"", Compare::Text), u"3");
    EXPECT_EQ(runtime::Replace(u"DrawVer_3drawver_", u"DrawVer_", u""), u"3drawver_");
    EXPECT_EQ(runtime::Replace(u"ｶﾞｶﾞ", u"が", u"x", Compare::Text), u"xx");
    // An empty search text leaves the text as it is; it would match everywhere without moving on.
    EXPECT_EQ(runtime::Replace(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(runtime::Replace(u"1 2 3", u" ", u""), u"123");
}

TEST(RuntimeText, CaseAndTextCompare) {
    EXPECT_EQ(runtime::UCase(u"abcｚαж"), u"ABCＺΑЖ");
    EXPECT_EQ(runtime::LCase(u"ABCＺΑЖ"), u"abcｚαж");
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int text;
        int binary;
    };
    // The last two numbers are the text and binary results. Full-width "ＡＢＣ" comes after "abc" by
    // code but equals it as text.
    const Case cases[] = {
        {u"ABC", u"abc", 0, -1}, {u"ＡＢＣ", u"abc", 0, 1},    {u"カタカナ", u"かたかな", 0, 1},
        {u"ｶﾞ", u"ガ", 0, 1},    {u"ｰ", u"ー", 0, 1},          {u"a", u"b", -1, -1},
        {u"m", u"ｍ", 0, -1},    {u"a b", u"a\u3000b", 0, -1}, {u"abc", u"ab", 1, 1},
        {u"", u"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.a) + " / " + U8(c.b));
        EXPECT_EQ(runtime::StrComp(c.a, c.b, Compare::Text), c.text);
        EXPECT_EQ(runtime::StrComp(c.a, c.b), c.binary);
        // TextEquals must say the same as a text StrComp of 0.
        EXPECT_EQ(runtime::TextEquals(c.a, c.b), c.text == 0);
    }
}

TEST(RuntimeText, WidthConversions) {
    // Narrowing can lengthen text, since "ガ" becomes a letter and a separate voicing mark.
    EXPECT_EQ(runtime::StrConvNarrow(u"ＡＢ　ガ、パ１"), u"AB ｶﾞ､ﾊﾟ1");
    EXPECT_EQ(runtime::StrConvNarrow(u"ヴァ＃／"), u"ｳﾞｧ#/");
    EXPECT_EQ(runtime::StrConvNarrow(u"漢字㎡"), u"漢字㎡");
    EXPECT_EQ(runtime::StrConvWide(u"AB ｶﾞﾊﾟｳﾞｧ"), u"ＡＢ　ガパヴァ");
    // There is no single character for a voiced "ア", so the mark stays separate and is only
    // widened.
    EXPECT_EQ(runtime::StrConvWide(u"ｱﾞ"), u"ア゛");
}

TEST(RuntimeText, AscAndChrUseCodePage932) {
    EXPECT_EQ(runtime::Asc(u"A").Value(), 65);
    // Only the first character counts. A double-byte code comes back as a signed 16-bit number:
    // 0x82A0 is 33440, less 65536 gives -32096. Chr takes both the signed and the unsigned form.
    EXPECT_EQ(runtime::Asc(u"あい").Value(), 0x82A0 - 0x10000);
    EXPECT_EQ(runtime::Asc(u"ｱ").Value(), 0xB1);
    EXPECT_EQ(runtime::Asc(u"").Error(), RuntimeError::InvalidCall);
    EXPECT_EQ(runtime::Chr(13).Value(), u"\r");
    EXPECT_EQ(runtime::Chr(119).Value(), u"w");
    EXPECT_EQ(runtime::Chr(0x82A0 - 0x10000).Value(), u"あ");
    EXPECT_EQ(runtime::Chr(0x82A0).Value(), u"あ");
    EXPECT_EQ(runtime::Chr(0xB1).Value(), u"ｱ");
    // A lead byte alone is no character. 0x10000 doesn't fit in two bytes, and 0x8100 has a lead
    // byte with an invalid trail.
    EXPECT_EQ(runtime::Chr(0x82).Error(), RuntimeError::InvalidCall);
    EXPECT_EQ(runtime::Chr(0x10000).Error(), RuntimeError::InvalidCall);
    EXPECT_EQ(runtime::Chr(0x8100).Error(), RuntimeError::InvalidCall);
}

} // namespace
