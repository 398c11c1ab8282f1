// Installed-font list, font requests, anchored text drawing (recorded positions) and the
// double-byte wildcard and character-count functions.
#include "draw/TextFonts.h"
#include "draw/CDrawSettings.h"

#include "platform/gdi/RecordingDeviceContext.h"
#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

// Turns UTF-16 literals into the CP932 bytes that the text functions take. A kanji becomes two
// bytes and a half-width kana one, so byte lengths in the cases below differ from character
// counts.
std::string Sjis(std::u16string_view text) {
    return cp932::FromWide(text);
}

// The pitch of the face decides how a line is drawn: the tests below expect one TextOut per
// character for kMincho and one TextOut per line for kPGothic.
const std::string kMincho = Sjis(u"ＭＳ 明朝");        // fixed pitch
const std::string kPGothic = Sjis(u"ＭＳ Ｐゴシック"); // variable pitch

TEST(Wildcards, WildcardMatchMatchesWholeTexts) {
    const std::string room = Sjis(u"洋室");
    // The ASCII digit after two kanji makes the pattern room + "*" cross from double-byte to
    // single-byte text.
    const std::string room2 = Sjis(u"洋室2");
    struct Case {
        std::string a, b;
        int match;
    };
    // A "*" may stand for nothing at all, so "AB*" matches "AB", while "?" must take exactly one
    // character, so "AB?D" refuses "ABD". Pieces between stars must appear in order: "A*B*C" fails
    // on "AxxCxxB" because no C follows the B. Letter case counts.
    const Case cases[] = {
        {"*", "", 1},
        {"", "*", 1},
        {"*", "anything", 1},
        {"AB*", "ABC", 1},
        {"AB*", "AB", 1},
        {"AB*", "XAB", 0},
        {"A*B", "AXB", 1},
        {"A*B", "AB", 1},
        {"A*B", "AXC", 0}, // the tail after "*" must match too
        {"A*B", "AXBY", 0},
        {"*B", "AAB", 1},
        {"A*B*C", "AxxBxxC", 1},
        {"A*B*C", "AxxCxxB", 0},
        {"AB?D", "ABCD", 1},
        {"AB?D", "ABCE", 0},
        {"AB?D", "ABD", 0},
        {"ABC", "ABCD", 0},
        {"ABCD", "ABC", 0},
        {"abc", "ABC", 0},
        {"ABC", "ABC", 1},
        {"", "", 1},
        {"ABCD", "AB?D", 1}, // either side may hold the wildcards
        {"AXC", "A*C", 1},
        {room + "*", room2, 1},
        {"?" + Sjis(u"室"), room, 1}, // "?" takes one character of either width
        {room, Sjis(u"洋宰"), 0},
        {room2, room + "3", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.a, c.b), c.match) << c.a << " / " << c.b;
    }
}

// A matcher that tries every split for every star would run practically without end on 200 stars
// and 2000 letters. The "b" tail is the worst case, since it occurs nowhere and every split would
// have to be refused; the "a" tail matches once the stars have taken the first 1999 letters.
TEST(Wildcards, PathologicalPatternsFinishQuickly) {
    const std::string stars(200, '*');
    const std::string text(2000, 'a');
    EXPECT_EQ(WildcardMatch(stars + "b", text), 0);
    EXPECT_EQ(WildcardMatch(stars + "a", text), 1);
}

TEST(Wildcards, DetectionAndCountsStepOverDoubleByteCharacters) {
    struct Case {
        std::string text;
        int wildcard;
        int chars;
    };
    // Both functions have to step through the bytes in the same way, so one table serves both. Two
    // kanji and an "a" are five bytes but three characters. A "*" or "?" counts as a wildcard only
    // where a character starts.
    const Case cases[] = {
        {"", 0, 0},
        {"AB", 0, 2},
        {"A*", 1, 2},
        {"?", 1, 1},
        {Sjis(u"洋室"), 0, 2},
        {Sjis(u"洋室") + "a", 0, 3},
        {Sjis(u"ｱ") + "?", 1, 2}, // half-width kana is one byte
        {"\x82*", 0, 1},          // a lead byte takes the "*" with it
        {"a\x82", 0, 2},          // a lone lead byte at the end still counts once
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasWildcard(c.text), c.wildcard) << c.text;
        EXPECT_EQ(MbsCharCount(c.text), c.chars) << c.text;
    }
}

// A device whose font enumeration also reports vertical faces.
class FontsDevice : public gdi::RecordingDeviceContext {
public:
    // The vertical face, marked by "@", sits in the middle on purpose: dropping it must move
    // Courier from index 2 of the enumeration to index 1 of the list. Courier gets its own
    // character set and pitch so that a mix-up with its neighbours would show.
    std::vector<gdi::LogFont> EnumFontFamilies() const override {
        std::vector<gdi::LogFont> fonts(3);
        fonts[0].faceName = u"ＭＳ 明朝";
        fonts[0].pitchAndFamily = 0x31;
        fonts[1].faceName = u"@ＭＳ 明朝";
        fonts[2].faceName = u"Courier";
        fonts[2].charSet = 0;
        fonts[2].pitchAndFamily = 0x32;
        return fonts;
    }
};

TEST(FontList, KeepsEveryFamilyButTheVerticalFaces) {
    FontsDevice dc;
    CFontList list(dc);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetFaceName(0), kMincho);
    EXPECT_EQ(list.GetFaceName(1), "Courier");
    // An index on either side of the valid range 0 to 1 gives an empty name.
    EXPECT_EQ(list.GetFaceName(-1), "");
    EXPECT_EQ(list.GetFaceName(2), "");

    gdi::LogFont font;
    // A marker value: a refused GetLogFont must leave the caller's structure as it was, so 77 has
    // to survive both failing calls.
    font.height = 77;
    EXPECT_EQ(list.GetLogFont(2, font), 0);
    EXPECT_EQ(list.GetLogFont(-1, font), 0);
    EXPECT_EQ(font.height, 77); // untouched
    EXPECT_EQ(list.GetLogFont(1, font), 1);
    EXPECT_EQ(font.faceName, u"Courier");

    CDrawSettings s;
    // LoadInstalledFonts is given only the device and stores its records in the current drawing
    // state, so s must be made current before the call.
    DrawSettingsScope scope(&s);
    EXPECT_EQ(LoadInstalledFonts(dc), 1);
    ASSERT_EQ(s.m_Fonts.size(), 2u);
    EXPECT_EQ(s.m_Fonts[1].m_FaceName, "Courier");
    EXPECT_EQ(s.m_Fonts[1].m_CharSet, 0);
    EXPECT_EQ(s.m_Fonts[1].m_PitchAndFamily, 0x32);
}

// A drawing state of one pixel per world unit with a recording target.
class TextDrawing : public ::testing::Test {
protected:
    // The drawing functions take neither state nor device as arguments. They find both through the
    // current state, so the scope makes m_s current and the recorder becomes its target before a
    // test body runs.
    TextDrawing() : m_scope(&m_s) { m_s.m_TargetDC = &m_target; }

    // Keeps only the TextOut records, in the order they were drawn. Each record carries the font,
    // colour, background mode and character spacing that were in force at the call, so tests can
    // check these after the font has been deselected.
    std::vector<gdi::rec::TextOut> TextOuts(const gdi::RecordingDeviceContext& dc) const {
        std::vector<gdi::rec::TextOut> out;
        for (const gdi::DcCall& call : dc.Calls()) {
            if (const auto* t = std::get_if<gdi::rec::TextOut>(&call)) {
                out.push_back(*t);
            }
        }
        return out;
    }

    CDrawSettings m_s; // client 0,0,400,280 over view 0,0,400,280
    // Must be declared after m_s: members are built in order and destroyed in reverse, so the
    // state outlives the scope that makes it current.
    DrawSettingsScope m_scope;
    gdi::RecordingDeviceContext m_target;
};

TEST_F(TextDrawing, FontRequestOfHorizontalAndVerticalText) {
    struct Case {
        int vertical;
        double height, width, angleDegrees;
        std::int32_t fontHeight, fontWidth, escapement, orientation;
        std::u16string face;
    };
    // Horizontal text asks for its own height and half its width, as 10 becomes 5. Vertical text
    // lies on its side, so the two swap: height 21 and width 12 give font height 12 and font width
    // 10.5, rounded to 11. Escapement is in tenths of a degree and starts at 2700 for vertical
    // text; a further 120 degrees makes 3900, brought back to 300. Vertical orientation stays 0.
    const Case cases[] = {
        {0, 20, 10, 0, 20, 5, 0, 0, u"ＭＳ 明朝"},
        {0, 20, 10, 30, 20, 5, 300, 300, u"ＭＳ 明朝"},
        {0, 20, 10, -30, 20, 5, -299, -299, u"ＭＳ 明朝"}, // -299.5 truncated
        {1, 20, 10, 0, 10, 10, 2700, 0, u"@ＭＳ 明朝"},
        {1, 20, 10, 120, 10, 10, 300, 0, u"@ＭＳ 明朝"},
        {1, 21, 12, 0, 12, 11, 2700, 0, u"@ＭＳ 明朝"},
    };
    for (const Case& c : cases) {
        gdi::LogFont f;
        ASSERT_EQ(BuildTextFont(c.vertical, c.height, c.width,
                                c.angleDegrees * std::numbers::pi / 180, 0, kMincho, f),
                  1);
        EXPECT_EQ(f.height, c.fontHeight) << c.angleDegrees;
        EXPECT_EQ(f.width, c.fontWidth) << c.angleDegrees;
        EXPECT_EQ(f.escapement, c.escapement) << c.angleDegrees;
        EXPECT_EQ(f.orientation, c.orientation) << c.angleDegrees;
        EXPECT_EQ(f.faceName, c.face);
        // No font record has been added to the state in this test, so character set and pitch are
        // the values used for a face that is not in the list.
        EXPECT_EQ(f.weight, 100);
        EXPECT_EQ(f.italic, 0);
        EXPECT_EQ(f.charSet, 128);
        EXPECT_EQ(f.pitchAndFamily, gdi::FontValue::FamilyRoman);
    }
    gdi::LogFont f;
    // The fifth argument is the italic flag.
    ASSERT_EQ(BuildTextFont(0, 20, 10, 0, 1, kMincho, f), 1);
    EXPECT_EQ(f.italic, 1);
}

TEST_F(TextDrawing, TinyTextIsLeftOutOnTheScreenOnly) {
    gdi::LogFont f;
    // Width 10 gives a font 5 pixels wide. Text is left out when both sides are 5 pixels or less;
    // the next two lines raise one side at a time to 6 and get a font.
    EXPECT_EQ(BuildTextFont(0, 5, 10, 0, 0, kMincho, f), 0); // 5 x 5 pixels
    EXPECT_EQ(BuildTextFont(0, 6, 10, 0, 0, kMincho, f), 1); // one side is enough
    EXPECT_EQ(BuildTextFont(0, 5, 12, 0, 0, kMincho, f), 1);
    m_s.m_ViewArea = {0, 0, 800, 560}; // half a pixel per unit: 0.5 units in 400 is far below
    // The arguments run: vertical flag, colour, position code, height, width, character pitch,
    // line pitch, angle; the anchor point, face and text come last.
    EXPECT_EQ(DrawTextString(0, 0, 0, 0.5, 0.5, 0, 0, 0, 0, 10, 10, kMincho, "A"), 0);
    EXPECT_TRUE(TextOuts(m_target).empty());
    m_s.m_OutputMode = 1; // printing draws it
    EXPECT_EQ(DrawTextString(0, 0, 0, 0.5, 0.5, 0, 0, 0, 0, 10, 10, kMincho, "A"), 1);
    // The output mode goes back to 0 first, so that the metafile flag alone has to lift the size
    // limit.
    m_s.m_OutputMode = 0;
    m_s.m_MetafileOutput = 1;
    EXPECT_EQ(BuildTextFont(0, 0.5, 0.5, 0, 0, kMincho, f), 1);
}

TEST_F(TextDrawing, InstalledFaceLendsItsPitchAndCharacterSetWhateverTheCase) {
    // The record holds the name, the character set and the pitch, both different from the fallback
    // values.
    m_s.m_Fonts.push_back(FontRecord{"Courier New", 0, 0x31});
    gdi::LogFont f;
    ASSERT_EQ(BuildTextFont(0, 20, 10, 0, 0, "COURIER new", f), 1);
    EXPECT_EQ(f.charSet, 0);
    EXPECT_EQ(f.pitchAndFamily, 0x31);
    EXPECT_EQ(f.faceName, u"COURIER new"); // the name stays as asked
    // The lookup uses the name without its "@"; the mark is added only to the face name that is
    // asked for.
    ASSERT_EQ(BuildTextFont(1, 20, 10, 0, 0, "courier new", f), 1);
    EXPECT_EQ(f.pitchAndFamily, 0x31);
    EXPECT_EQ(f.faceName, u"@courier new");
    // The whole name has to agree: "Courier" is only the beginning of "Courier New", so the
    // fallback pitch applies.
    ASSERT_EQ(BuildTextFont(0, 20, 10, 0, 0, "Courier", f), 1);
    EXPECT_EQ(f.pitchAndFamily, gdi::FontValue::FamilyRoman);
}

// Horizontal "AB", height 20, width 10 (5 pixels a byte), origin (100, 100) = device (100, 180):
// the line is 10 long; the position code shifts it by 0, 5 or 10 along and 20, 10 or 0 across.
TEST_F(TextDrawing, AnchorsPlaceEachCharacterOfAFixedPitchLine) {
    for (int code = 0; code <= 8; ++code) {
        // Without this the records of earlier codes would pile up and the count of two would fail.
        m_target.Clear();
        ASSERT_EQ(
            DrawTextString(0, gdi::Rgb(1, 2, 3), code, 20, 10, 0, 0, 0, 0, 100, 100, kMincho, "AB"),
            1);
        const auto outs = TextOuts(m_target);
        ASSERT_EQ(outs.size(), 2u) << code;
        // The remainder picks start, middle or end of the line, the quotient its bottom, middle or
        // top. Code 5 gives along 10 and across 10, so "A" lands on (90, 170) and "B" on (95,
        // 170).
        const int along = (code % 3) * 5;
        const int across = (2 - code / 3) * 10;
        EXPECT_EQ(outs[0].at, (gdi::Point{100 - along, 180 - across})) << code;
        EXPECT_EQ(outs[1].at, (gdi::Point{105 - along, 180 - across})) << code;
        EXPECT_EQ(outs[0].text, u"A");
        EXPECT_EQ(outs[1].text, u"B");
        EXPECT_EQ(outs[0].textColor, gdi::Rgb(1, 2, 3));
        EXPECT_EQ(outs[0].bkMode, gdi::BkMode::Transparent);
        EXPECT_EQ(outs[0].font.height, 20);
    }
    // The font is deselected afterwards.
    EXPECT_EQ(m_target.GetFont(), gdi::LogFont{});
}

TEST_F(TextDrawing, TurnedTextStepsAlongItsAngle) {
    // 90 degrees, code 2: the line runs upward, the top-left corner lies 20 left of the line.
    ASSERT_EQ(
        DrawTextString(0, 0, 2, 20, 10, 0, 0, std::numbers::pi / 2, 0, 100, 100, kMincho, "AB"), 1);
    const auto outs = TextOuts(m_target);
    ASSERT_EQ(outs.size(), 2u);
    // From device (100, 180) the end anchor moves the start 10 back along the line, which is down
    // to y 190, and the 20 across goes left to x 80. The second character is then 5 further up.
    EXPECT_EQ(outs[0].at, (gdi::Point{80, 190}));
    EXPECT_EQ(outs[1].at, (gdi::Point{80, 185}));
    EXPECT_EQ(outs[0].font.escapement, 900);
}

TEST_F(TextDrawing, VariablePitchLineIsOneCallWithCharacterSpacing) {
    // Pitch 2 between characters: the line is 2 + 10 = 12 long.
    ASSERT_EQ(DrawTextString(0, 0, 2, 20, 10, 2, 0, 0, 0, 100, 100, kPGothic, "AB"), 1);
    const auto outs = TextOuts(m_target);
    ASSERT_EQ(outs.size(), 1u);
    // The end anchor takes the whole 12 off x, 100 - 12 = 88, and the bottom anchor takes 20 off
    // y.
    EXPECT_EQ(outs[0].at, (gdi::Point{88, 160}));
    EXPECT_EQ(outs[0].text, u"AB");
    EXPECT_EQ(outs[0].characterExtra, 2);
}

TEST_F(TextDrawing, LinesFollowEachOtherByHeightAndLinePitch) {
    const std::string kanji = Sjis(u"洋室");
    ASSERT_EQ(DrawTextString(0, 0, 0, 20, 10, 0, 5, 0, 0, 100, 100, kMincho, "A\r" + kanji), 1);
    const auto outs = TextOuts(m_target);
    ASSERT_EQ(outs.size(), 3u);
    // The first line sits where a single line would, at 180 - 20 = 160. The block is not raised
    // for the second line, which therefore ends up below the anchor at y 180.
    EXPECT_EQ(outs[0].at, (gdi::Point{100, 160}));
    EXPECT_EQ(outs[1].at, (gdi::Point{100, 185})); // 25 lower
    EXPECT_EQ(outs[1].text, u"洋");
    EXPECT_EQ(outs[2].at, (gdi::Point{110, 185})); // a double-byte character is 2 bytes wide
    EXPECT_EQ(outs[2].text, u"室");
}

// Vertical "洋室", height 20, width 10: the column is 4 bytes x 10 = 40 long, stepping 20 per
// character downward; the column group shifts it along by 0, 20 or 40, the row group across
// by 10, 5 or 0.
TEST_F(TextDrawing, VerticalTextRunsDownItsColumn) {
    const std::string kanji = Sjis(u"洋室");
    for (int code = 0; code <= 8; ++code) {
        m_target.Clear();
        ASSERT_EQ(DrawTextString(1, 0, code, 20, 10, 0, 0, 0, 0, 100, 100, kMincho, kanji), 1);
        const auto outs = TextOuts(m_target);
        ASSERT_EQ(outs.size(), 2u) << code;
        // Here "along" runs down the device. Code 5 gives along 40 and across 5, so the characters
        // land on (105, 140) and (105, 160).
        const int along = (code % 3) * 20;
        const int across = (2 - code / 3) * 5;
        EXPECT_EQ(outs[0].at, (gdi::Point{100 + across, 180 - along})) << code;
        EXPECT_EQ(outs[1].at, (gdi::Point{100 + across, 200 - along})) << code;
        EXPECT_EQ(outs[0].font.faceName, u"@ＭＳ 明朝");
        EXPECT_EQ(outs[0].font.escapement, 2700);
    }
}

TEST_F(TextDrawing, BackBufferGetsTheSameText) {
    gdi::RecordingDeviceContext back;
    m_s.m_BackDC = &back;
    ASSERT_EQ(DrawTextString(0, 0, 4, 20, 10, 0, 0, 0, 0, 100, 100, kPGothic, "AB"), 1);
    const auto onTarget = TextOuts(m_target);
    const auto onBack = TextOuts(back);
    ASSERT_EQ(onTarget.size(), 1u);
    ASSERT_EQ(onBack.size(), 1u);
    EXPECT_EQ(onBack[0].at, onTarget[0].at);
    EXPECT_EQ(onBack[0].font, onTarget[0].font);
    EXPECT_EQ(back.GetFont(), gdi::LogFont{});

    // XOR feedback stays on the screen.
    back.Clear();
    // The target's own raster operation decides this, not an argument. The call still returns 1,
    // because the text was drawn on the target.
    m_target.SetRop2(gdi::RasterOp::XorPen);
    ASSERT_EQ(DrawTextString(0, 0, 4, 20, 10, 0, 0, 0, 0, 100, 100, kPGothic, "AB"), 1);
    EXPECT_TRUE(TextOuts(back).empty());
}

TEST_F(TextDrawing, NothingWithoutATarget) {
    // A missing target is reported as 0, the same result as text that is too small to draw.
    m_s.m_TargetDC = nullptr;
    EXPECT_EQ(DrawTextString(0, 0, 0, 20, 10, 0, 0, 0, 0, 100, 100, kMincho, "AB"), 0);
}

} // namespace
