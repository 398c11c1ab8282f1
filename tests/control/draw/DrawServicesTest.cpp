// The drawing services elements rely on: device mapping, colour resolution, text lines and
// character counts, the rubber-band stack and the current-state guard.
#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawPrimitives.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

namespace {

// Checks the helpers that turn world coordinates, colour numbers and text into what is drawn,
// along with the rubber-band list. The mapping and colour helpers take no state argument: they
// work on CurrentDrawSettings, so those tests first build a CDrawSettings and hold it in a
// DrawSettingsScope. Changes to that object between calls, such as a new view area or output mode,
// take effect at once. The text and rubber-band tests need no current state.
TEST(DrawServices, WorldToDeviceRoundsHalfAwayAndRefusesOutOfRange) {
    CDrawSettings s; // client 0,0,400,280 over view 0,0,400,280
    DrawSettingsScope scope(&s);
    struct Case {
        double x, y;
        int ok, dx, dy;
    };
    // World y grows upwards and device y downwards, so y 0 lands on 280. For y 0.5 the result is
    // 279.5, rounded to 280. The lowest accepted value is -2147483647; one less is refused
    // although an int32 could hold it.
    const Case cases[] = {
        {0, 0, 1, 0, 280},
        {400, 280, 1, 400, 0},
        {-2.5, 0, 1, -3, 280},
        {2.5, 0.5, 1, 3, 280},
        {3.0e9, 0, 0, 0, 0},
        {-2147483648.0, 0, 0, 0, 0},
        {-2147483647.0, 0, 1, -2147483647, 280},
    };
    for (const Case& c : cases) {
        std::int32_t dx = 0, dy = 0;
        EXPECT_EQ(WorldToDevice(c.x, c.y, &dx, &dy), c.ok) << c.x;
        if (c.ok) {
            EXPECT_EQ(dx, c.dx) << c.x;
            EXPECT_EQ(dy, c.dy) << c.x;
        }
    }
    s.m_ViewArea = {0, 0, 800, 1};          // y2 plays no part
    // 400 pixels now show 800 units, half a pixel per unit.
    EXPECT_EQ(WorldToDeviceLength(5.0), 3); // 2.5 pixels
    EXPECT_EQ(WorldToDeviceLength(4.8), 2); // 2.4 pixels
    EXPECT_EQ(DeviceToWorldLength(3), 6.0);
}

// A second argument of -1 means no override; any other value replaces the first, so 9 with 10
// gives palette entry 10.
TEST(DrawServices, ColoursInvertOnTheBackgroundAndPrintWhiteAsBlack) {
    CDrawSettings s;
    DrawSettingsScope scope(&s);
    EXPECT_EQ(ResolveDrawColor(9, -1), gdi::Rgb(255, 0, 0));
    EXPECT_EQ(ResolveDrawColor(9, 10), gdi::Rgb(0, 0, 255));
    EXPECT_EQ(ResolveDrawColor(0, -1), gdi::Rgb(255, 255, 255)); // black on black
    // The top bit marks a direct colour, whose low 24 bits are used without the palette.
    EXPECT_EQ(ResolveDrawColor(9, static_cast<std::int32_t>(0x80123456u)), 0x123456u);
    s.m_OutputMode = 1;
    EXPECT_EQ(ResolveDrawColor(15, -1), 0u);
    EXPECT_EQ(ResolveDrawColor(0, -1), 0u);
    EXPECT_EQ(ResolveLineType(0, 3, -1), 3);
    EXPECT_EQ(ResolveLineType(1, 3, -1), 0); // no figures: selected images are solid
    EXPECT_EQ(ResolveLineType(0, 3, 5), 5);
}

TEST(DrawServices, TextLinesAndCharacterCounts) {
    const std::string kanji = cp932::FromWide(u"洋室");
    const std::string text = "ab\r" + kanji + "\r\rz";
    EXPECT_EQ(CountTextChars(text), 2 + 1 + 2 + 1 + 1 + 1);
    EXPECT_EQ(CountTextChars(cp932::FromWide(u"ｱ")), 1); // half-width kana: one byte
    struct Case {
        int index;
        int result;
        std::string line;
    };
    const Case cases[] = {{-1, 1, "ab"}, {0, 1, "ab"}, {1, 1, kanji},
                          {2, 1, ""},    {3, 1, "z"},  {4, 0, ""}};
    for (const Case& c : cases) {
        // The preset "x" shows that a failed read empties the line too, as index 4 expects.
        std::string line = "x";
        EXPECT_EQ(GetTextLine(c.index, text, line), c.result) << c.index;
        EXPECT_EQ(line, c.line) << c.index;
    }
    std::string line;
    EXPECT_EQ(GetTextLine(0, "", line), 1);
    EXPECT_EQ(GetTextLine(0, "a\x82", line), 0); // lone lead byte at the end
    // A lead byte takes the next byte with it, even a CR.
    EXPECT_EQ(GetTextLine(1, "\x82\rb\rc", line), 1);
    EXPECT_EQ(line, "c");
}

TEST(DrawServices, RubberBandKeepsTenEntriesAndItsPendingPoints) {
    CRubberBand band;
    EXPECT_EQ(band.SetFixedPoint(0, 1, 1), 0);
    EXPECT_EQ(band.SetFixedPoint(2, 5, 6), 1);
    EXPECT_EQ(band.SetFixedPoint(-3, 0, 0), 1);
    // SetRubber moves the pending points into the new entry and leaves the pending set empty.
    ASSERT_EQ(band.SetRubber(RubberPolylineVertex, 7), 1);
    const RubberEntry* first = band.GetEntry(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Type, RubberPolylineVertex);
    EXPECT_EQ(first->m_Owner, 7);
    EXPECT_EQ(first->m_Parameter, 3);
    ASSERT_EQ(first->m_FixedX.size(), 2u);
    EXPECT_EQ(first->m_FixedX[1], 5);
    EXPECT_EQ(first->m_FixedY[1], 6);
    EXPECT_TRUE(band.GetPending().m_FixedX.empty());
    // Starts at 1 because entry 0 is already taken; the next SetRubber must then fail without
    // raising the count.
    for (int i = 1; i < CRubberBand::MaxEntries; ++i) {
        EXPECT_EQ(band.SetRubber(RubberLine, i), 1);
    }
    EXPECT_EQ(band.SetRubber(RubberLine, 99), 0);
    EXPECT_EQ(band.GetCount(), CRubberBand::MaxEntries);
    EXPECT_EQ(band.GetEntry(CRubberBand::MaxEntries), nullptr);
}

TEST(DrawServices, ScopeRestoresThePreviousState) {
    CDrawSettings outer;
    CDrawSettings inner;
    {
        DrawSettingsScope a(&outer);
        {
            DrawSettingsScope b(&inner);
            EXPECT_EQ(CurrentDrawSettings, &inner);
        }
        EXPECT_EQ(CurrentDrawSettings, &outer);
    }
    // Holds only if every earlier scope in the process has put back what it found.
    EXPECT_EQ(CurrentDrawSettings, nullptr);
}

TEST(DrawServices, NewSettingsHoldTheBuiltValues) {
    CDrawSettings s;
    EXPECT_EQ(s.m_Layers[0].m_Name, "BaseLayer");
    EXPECT_EQ(cp932::ToWide(s.m_LineTypes[7].m_Name), u"一点鎖線");
    EXPECT_EQ(s.m_LineTypes[7].m_PatternLength, 18);
    // Index 13 is the first line type without a built pattern.
    EXPECT_EQ(s.m_LineTypes[13].m_PitchCount, 0);
    EXPECT_EQ(s.m_Palette[16 + 9], s.m_Palette[9]);
    EXPECT_EQ(cp932::ToWide(s.m_Text.m_FontName), u"ＭＳ 明朝");
    s.m_Scale = 2.0;
    s.ApplyPaperSizes();
    EXPECT_EQ(s.m_Text.m_Height, 1.5f);
    EXPECT_EQ(s.m_Dim.m_SlineOver, 1.5f);
}

} // namespace
