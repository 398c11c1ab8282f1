// Colours, pens and line types of the draw modes: colour resolution per output, the pen each
// mode selects on the target and the back buffer, pen widths, line-type resolution, figure
// pens, and the eviction order of the pen caches.
#include "draw/CDrawSettings.h"
#include "draw/DrawModes.h"
#include "draw/PenCache.h"

#include "platform/gdi/RecordingDeviceContext.h"

#include <gtest/gtest.h>

namespace {

// Stands for "not given" wherever the calls below take an override, a width number or a line type.
constexpr std::int32_t kNone = -1;

// The top bit marks an override as a colour value instead of a palette index. kNone has that bit
// set too, so -1 must be told apart before the bit is read.
std::int32_t Explicit(gdi::ColorRef color) {
    return static_cast<std::int32_t>(0x80000000u | color);
}

// A state drawing on a recording target with a recording back buffer.
class DrawModesTest : public ::testing::Test {
protected:
    // The draw functions take the state as an argument, so no settings scope is needed here.
    void SetUp() override {
        m_s.m_TargetDC = &m_target;
        m_s.m_BackDC = &m_back;
    }

    CDrawSettings m_s;
    gdi::RecordingDeviceContext m_target;
    gdi::RecordingDeviceContext m_back;
};

TEST(PenCacheTest, KeepsThirtyTwoPensAndEvictsTheOldest) {
    PenCache cache;
    auto colorOf = [](int n) { return static_cast<gdi::ColorRef>(n); };
    // Fills the cache exactly, so the next new colour must push one out.
    for (int n = 0; n < PenCache::Capacity; ++n) {
        cache.GetPen(0, 1, colorOf(n));
    }
    EXPECT_EQ(cache.GetCount(), 32);
    // Hits make nothing new and do not reorder.
    EXPECT_EQ(cache.GetPen(0, 1, colorOf(5)), (gdi::Pen{gdi::PenStyle::Solid, 1, colorOf(5)}));
    // Entry 0 is the oldest pen, and the order is that of creation.
    EXPECT_EQ(cache.GetEntry(0)->m_Color, colorOf(0));

    // The 33rd distinct pen evicts the first one created.
    cache.GetPen(0, 1, colorOf(32));
    // The others move down one place: colour 1 is now the oldest and the newcomer sits in the last
    // entry.
    EXPECT_EQ(cache.GetEntry(0)->m_Color, colorOf(1));
    EXPECT_EQ(cache.GetEntry(31)->m_Color, colorOf(32));
    // Asking again for the first pen makes it anew and evicts the second.
    cache.GetPen(0, 1, colorOf(0));
    // Colour 0 was gone, so it counts as new. Pushing out colour 1 leaves colour 2 at the front.
    EXPECT_EQ(cache.GetEntry(0)->m_Color, colorOf(2));
    EXPECT_EQ(cache.GetEntry(31)->m_Color, colorOf(0));
    EXPECT_EQ(cache.GetCount(), 32);
    EXPECT_EQ(cache.GetEntry(32), nullptr);
    EXPECT_EQ(cache.GetEntry(-1), nullptr);
}

TEST(PenCacheTest, KeysOnStyleWidthAndColourTogether) {
    PenCache cache;
    const gdi::Pen dashed = cache.GetPen(1, 0, 0xFF);
    EXPECT_EQ(dashed, (gdi::Pen{gdi::PenStyle::Dash, 0, 0xFF}));
    // Each of the next three requests differs from the first pen in one part only: style, width or
    // colour. The fifth request repeats the first, so four entries remain.
    cache.GetPen(0, 0, 0xFF);
    cache.GetPen(1, 2, 0xFF);
    cache.GetPen(1, 0, 0xFE);
    cache.GetPen(1, 0, 0xFF);
    EXPECT_EQ(cache.GetCount(), 4);
    const PenCacheEntry* e = cache.GetEntry(2);
    EXPECT_EQ(e->m_Style, 1);
    EXPECT_EQ(e->m_Width, 2);
    EXPECT_EQ(e->m_Color, 0xFFu);
    // A place within the capacity that is not filled yet is an entry without a pen; only an index
    // outside the capacity gives null.
    EXPECT_FALSE(cache.GetEntry(4)->m_Pen);
    cache.Clear();
    EXPECT_EQ(cache.GetCount(), 0);
    // Clearing sets the style back to -1, which no real pen uses, so an old entry cannot match a
    // request.
    EXPECT_EQ(cache.GetEntry(0)->m_Style, -1);
}

TEST(DrawModes, ColoursResolvePerOutput) {
    struct Case {
        const char* name;
        int outputMode;
        int backColor;
        int colorIndex;
        std::int32_t override;
        gdi::ColorRef expected;
    };
    const gdi::ColorRef red = gdi::Rgb(255, 0, 0);
    const gdi::ColorRef blue = gdi::Rgb(0, 0, 255);
    const gdi::ColorRef white = gdi::Rgb(255, 255, 255);
    const gdi::ColorRef black = 0;
    // An explicit colour is taken first and skips the other rules. Otherwise an override index
    // replaces the own index, and the output decides the rest. On screen a colour equal to the
    // background is swapped for black or white. The comparison is by colour: index 16 is black
    // like index 0 and also turns white. When printing, white becomes black, and the preview
    // changes neither.
    const Case cases[] = {
        {"screen, own colour", 0, 0, 9, kNone, red},
        {"screen, index override", 0, 0, 9, 10, blue},
        {"screen, black on black inverts", 0, 0, 0, kNone, white},
        {"screen, repeated index inverts too", 0, 0, 16, kNone, white},
        {"screen, override on the background inverts", 0, 15, 9, 15, black},
        {"screen, olive on white background", 0, 15, 6, kNone, gdi::Rgb(128, 128, 0)},
        {"screen, explicit black never inverts", 0, 0, 9, Explicit(black), black},
        {"screen, explicit keeps the low 28 bits", 0, 0, 9, static_cast<std::int32_t>(0x8F123456u),
         0x0F123456u},
        {"screen, index outside the palette", 0, 0, 255, kNone, white},
        {"printing, white prints black", 1, 0, 15, kNone, black},
        {"printing, black stays black", 1, 0, 0, kNone, black},
        {"printing, override white prints black", 1, 0, 9, 31, black},
        {"printing, explicit white stays", 1, 0, 9, Explicit(white), white},
        {"preview, white stays white", 2, 0, 15, kNone, white},
        {"preview, background colour not inverted", 2, 0, 0, kNone, black},
    };
    for (const Case& c : cases) {
        CDrawSettings s;
        s.m_OutputMode = static_cast<std::int16_t>(c.outputMode);
        s.m_BackColor = static_cast<std::int16_t>(c.backColor);
        EXPECT_EQ(ResolveDrawColor(s, c.colorIndex, c.override), c.expected) << c.name;
    }
}

TEST_F(DrawModesTest, EachModeSelectsItsPenOnTheTargetAndTheBackBuffer) {
    m_s.m_BackColor = 14; // yellow
    m_s.m_SelectColor = 11;
    m_s.m_SelectType = 2; // dotted
    // Width number 3 normally means 3 pixels; the value 4 shows that the pens take their width
    // from the table.
    m_s.m_LineWidthSize[3] = 4;
    const gdi::ColorRef yellow = gdi::Rgb(255, 255, 0);
    struct Case {
        int mode;
        gdi::RasterOp rop;
        gdi::Pen pen;
        bool transparentBackground;
        bool onBackBuffer;
    };
    // Mode 0 uses the own colour, 1 the selection colour and type, and 2 and -1 the background
    // colour. Mode 3 combines the own colour with the background: blue XOR yellow is white.
    const Case cases[] = {
        {0, gdi::RasterOp::CopyPen, {gdi::PenStyle::Solid, 4, gdi::Rgb(0, 0, 255)}, false, true},
        {1, gdi::RasterOp::CopyPen, {gdi::PenStyle::Dot, 4, gdi::Rgb(255, 0, 255)}, true, true},
        {2, gdi::RasterOp::CopyPen, {gdi::PenStyle::Solid, 4, yellow}, false, true},
        {-1, gdi::RasterOp::CopyPen, {gdi::PenStyle::Solid, 4, yellow}, true, true},
        {3,
         gdi::RasterOp::XorPen,
         {gdi::PenStyle::Solid, 4, gdi::Rgb(0, 0, 255) ^ yellow},
         false,
         false},
    };
    // A fresh state and fresh contexts for each case, so that no pen or raster mode carries over
    // from the mode before.
    for (const Case& c : cases) {
        CDrawSettings s;
        s.m_BackColor = m_s.m_BackColor;
        s.m_SelectColor = m_s.m_SelectColor;
        s.m_SelectType = m_s.m_SelectType;
        s.m_LineWidthSize = m_s.m_LineWidthSize;
        gdi::RecordingDeviceContext target;
        gdi::RecordingDeviceContext back;
        s.m_TargetDC = &target;
        s.m_BackDC = &back;
        EXPECT_EQ(SelectDrawPen(s, c.mode, 10, kNone, 3, kNone), 1);
        EXPECT_EQ(target.GetRop2(), c.rop) << c.mode;
        EXPECT_EQ(target.GetPen(), c.pen) << c.mode;
        EXPECT_EQ(target.GetBkMode() == gdi::BkMode::Transparent, c.transparentBackground)
            << c.mode;
        // The background colour is only checked for the transparent modes, 1 and -1.
        if (c.transparentBackground) {
            EXPECT_EQ(target.GetBkColor(), yellow) << c.mode;
        }
        if (c.onBackBuffer) {
            EXPECT_EQ(back.GetPen(), c.pen) << c.mode;
            EXPECT_EQ(back.GetRop2(), c.rop) << c.mode;
            EXPECT_EQ(back.GetBkMode(), target.GetBkMode()) << c.mode;
        } else {
            // XOR feedback is temporary, so the back buffer must get no call at all and keeps the
            // picture without it.
            EXPECT_TRUE(back.Calls().empty()) << c.mode;
        }
    }
}

TEST_F(DrawModesTest, XorFeedbackShowsTheOwnColourAndDrawingTwiceRemovesIt) {
    for (int back : {0, 15, 7}) {
        m_s.m_BackColor = static_cast<std::int16_t>(back);
        SelectDrawPen(m_s, 3, 12, kNone, 1, kNone);
        const gdi::ColorRef background = m_s.m_Palette[back];
        const gdi::ColorRef pen = m_target.GetPen().color;
        // On white the pen for green is FFFFFF XOR 00FF00 = FF00FF. Drawn over white it shows
        // 00FF00, and a second pass restores FFFFFF.
        EXPECT_EQ(background ^ pen, ResolveDrawColor(m_s, 12, kNone)) << back;
        EXPECT_EQ(background ^ pen ^ pen, background) << back;
    }
    m_s.m_BackColor = 0;
    SelectDrawPen(m_s, 3, 12, kNone, 1, kNone);
    EXPECT_EQ(m_target.GetPen().color, gdi::Rgb(0, 255, 0)); // own colour on black
}

TEST_F(DrawModesTest, NothingIsSelectedWithoutATargetOrForAnUnknownMode) {
    m_s.m_TargetDC = nullptr;
    // The call reports success even without a target. The back buffer is not touched on its own
    // and no pen is made.
    EXPECT_EQ(SelectDrawPen(m_s, 0, 9, kNone, 1, kNone), 1);
    EXPECT_TRUE(m_back.Calls().empty());
    EXPECT_EQ(m_s.m_PenCache.GetCount(), 0);

    m_s.m_TargetDC = &m_target;
    // 4 and -2 lie just outside the known modes, -1 to 3.
    EXPECT_EQ(SelectDrawPen(m_s, 4, 9, kNone, 1, kNone), 1);
    EXPECT_EQ(SelectDrawPen(m_s, -2, 9, kNone, 1, kNone), 1);
    EXPECT_TRUE(m_target.Calls().empty());
}

TEST_F(DrawModesTest, BackBufferIsSkippedForXorAndWhenThereIsNone) {
    EXPECT_TRUE(IsBackBufferDraw(m_s));
    // The decision reads the raster mode from the target itself, not from the settings.
    m_target.SetRop2(gdi::RasterOp::XorPen);
    EXPECT_FALSE(IsBackBufferDraw(m_s));
    m_target.SetRop2(gdi::RasterOp::CopyPen);
    m_s.m_BackDC = nullptr;
    EXPECT_FALSE(IsBackBufferDraw(m_s));
    EXPECT_EQ(SelectDrawPen(m_s, 0, 9, kNone, 1, kNone), 1);
    EXPECT_EQ(m_target.GetPen().color, gdi::Rgb(255, 0, 0));

    // A target left in XOR mode by feedback does not keep a normal pen off the back buffer.
    m_s.m_BackDC = &m_back;
    m_target.SetRop2(gdi::RasterOp::XorPen);
    // Works only if the copy mode is set on the target before the back buffer is considered. In
    // the other order the old XOR mode would keep the pen off it.
    SelectDrawPen(m_s, 0, 9, kNone, 1, kNone);
    EXPECT_EQ(m_back.GetPen().color, gdi::Rgb(255, 0, 0));
}

TEST(DrawModes, PenWidthsFollowTheOutputAndThePrintSettings) {
    struct Case {
        const char* name;
        int outputMode;
        int printLineWidthMode;
        double penWidthFactor;
        int mode;
        int colorIndex;
        int widthNumber;
        int widthOverride;
        int expected;
    };
    // A width override beats the width number, and the result is multiplied by the factor and
    // truncated: 3 x 2.5 = 7.5 gives 7. Widths per colour apply only off screen, with the setting
    // exactly 1 and outside XOR. They replace the number and the override and ignore the factor,
    // so colour 9 stays 5 at factor 2. Numbers or colours outside their tables give 0.
    const Case cases[] = {
        {"screen, width number", 0, 0, 1.0, 0, 9, 3, kNone, 3},
        {"screen, override", 0, 0, 1.0, 0, 9, 3, 8, 8},
        {"screen, factor truncates", 0, 0, 2.5, 0, 9, 3, kNone, 7},
        {"screen, print widths ignored", 0, 1, 1.0, 0, 9, 3, kNone, 3},
        {"printing, width of colour 9", 1, 1, 2.0, 0, 9, 200, kNone, 5},
        {"printing, selected too", 1, 1, 2.0, 1, 9, 1, 12, 5},
        {"printing, erase too", 1, 1, 2.0, 2, 9, 1, kNone, 5},
        {"printing, XOR keeps its own width", 1, 1, 2.0, 3, 9, 3, kNone, 6},
        {"printing, mode 0 of widths", 1, 0, 2.0, 0, 9, 3, kNone, 6},
        {"preview, print widths apply", 2, 1, 1.0, 0, 9, 3, kNone, 5},
        {"printing, mode 2 of widths is not 1", 1, 2, 1.0, 0, 9, 3, kNone, 3},
        {"printing, colour outside the table", 1, 1, 1.0, 0, 40, 3, kNone, 0},
        {"neither width number nor override", 0, 0, 1.0, 0, 9, kNone, kNone, 0},
        {"width number outside the table", 0, 0, 1.0, 0, 9, 300, kNone, 0},
    };
    for (const Case& c : cases) {
        CDrawSettings s;
        s.m_OutputMode = static_cast<std::int16_t>(c.outputMode);
        s.m_PrintLineWidthMode = c.printLineWidthMode;
        s.m_PenWidthFactor = c.penWidthFactor;
        s.m_PrintLineWidth[9] = 5;
        gdi::RecordingDeviceContext target;
        s.m_TargetDC = &target;
        EXPECT_EQ(ResolvePenWidth(s, c.mode, c.colorIndex, c.widthNumber, c.widthOverride),
                  c.expected)
            << c.name;
        SelectDrawPen(s, c.mode, c.colorIndex, kNone, c.widthNumber, c.widthOverride);
        // The selected pen must have the width resolved above, so the two paths cannot drift
        // apart.
        EXPECT_EQ(target.GetPen().width, c.expected) << c.name;
    }
}

TEST_F(DrawModesTest, PensComeFromTheCache) {
    // A hundred selections alternate between two colours and may create only two pens.
    for (int i = 0; i < 100; ++i) {
        SelectDrawPen(m_s, 0, i % 2 == 0 ? 9 : 10, kNone, 1, kNone);
    }
    SelectDrawPen(m_s, 1, 12, kNone, 1, kNone); // selected: solid red, as a normal colour 9
    EXPECT_EQ(m_s.m_PenCache.GetCount(), 2);
    SelectDrawPen(m_s, 2, 9, kNone, 1, kNone); // erase: black
    EXPECT_EQ(m_s.m_PenCache.GetCount(), 3);
    // Figure pens have a cache of their own, so ordinary drawing cannot push them out.
    EXPECT_EQ(m_s.m_FigurePenCache.GetCount(), 0);
}

TEST(DrawModes, SelectedAndTransparentEraseDrawLineTypesWithoutFiguresSolid) {
    CDrawSettings s;
    const LineTypeFigure tick{2, {0, 0, 0, 10, 0}};
    s.m_LineTypes[20].AddFigure(0, tick); // pitch count 0: the figure is never drawn
    const std::int16_t pitches[] = {5, -2};
    s.m_LineTypes[21].SetPitches(pitches, 2);
    // Type 21 has both pitches and a figure, which makes it the one type here that modes 1 and -1
    // keep.
    s.m_LineTypes[21].AddFigure(1, tick);
    struct Case {
        int mode;
        int lineType;
        int override;
        int expected;
    };
    // The override is applied first, then modes 1 and -1 fall back to type 0 unless the type has a
    // figure that is drawn. So type 1 with override 21 stays 21, while type 0 with override 1
    // gives 0. Mode 0 passes even number 40 through unchecked, but mode 1 turns it into 0.
    const Case cases[] = {
        {0, 1, kNone, 1},   {1, 1, kNone, 0},    {-1, 1, kNone, 0}, {2, 1, kNone, 1},
        {3, 1, kNone, 1},   {0, 1, 4, 4},        {1, 0, 1, 0},      {1, 1, 21, 21},
        {1, 21, kNone, 21}, {-1, 21, kNone, 21}, {1, 20, kNone, 0}, {0, 40, kNone, 40},
        {1, 40, kNone, 0},  {1, kNone, 50, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveLineType(s, c.mode, c.lineType, c.override), c.expected)
            << "mode " << c.mode << " type " << c.lineType << " override " << c.override;
    }
}

TEST(DrawModes, FigurePenTakesTheLineTypesOwnColourOnlyInNormalMode) {
    CDrawSettings s;
    LineTypeDef& def = s.m_LineTypes[4];
    def.m_FigureColor = 12;
    s.m_LineWidthSize[2] = 3;
    struct Case {
        int mode;
        std::int32_t colorOverride;
        bool ownPen;
    };
    // Any colour override, index or explicit, rules out the own pen, as does every mode but 0.
    const Case cases[] = {{0, kNone, true},  {0, 9, false},     {0, Explicit(0), false},
                          {1, kNone, false}, {2, kNone, false}, {3, kNone, false},
                          {-1, kNone, false}};
    for (const Case& c : cases) {
        // A pen is put in beforehand so that the cases without an own pen prove it is removed. A
        // leftover pen would draw the next element's figures in the wrong colour.
        def.m_FigurePen = gdi::Pen{}; // left over from the element drawn before
        EXPECT_EQ(SelectFigurePen(s, c.mode, 4, c.colorOverride, 2, kNone), 1);
        ASSERT_EQ(def.m_FigurePen.has_value(), c.ownPen) << c.mode << " " << c.colorOverride;
        if (c.ownPen) {
            EXPECT_EQ(*def.m_FigurePen, (gdi::Pen{gdi::PenStyle::Solid, 3, gdi::Rgb(0, 255, 0)}));
        }
    }
    // Only the first case made a pen, and it went into the figure cache.
    EXPECT_EQ(s.m_FigurePenCache.GetCount(), 1);
    EXPECT_EQ(s.m_PenCache.GetCount(), 0);

    // Printing with per-colour widths takes the width of the figure colour.
    s.m_OutputMode = 1;
    s.m_PrintLineWidthMode = 1;
    s.m_PrintLineWidth[12] = 9;
    SelectFigurePen(s, 0, 4, kNone, 2, kNone);
    ASSERT_TRUE(def.m_FigurePen);
    // The printing width belongs to figure colour 12, so it is 9 and not the 3 of width number 2.
    EXPECT_EQ(def.m_FigurePen->width, 9);

    // Without a figure colour the figures take the element's pen.
    def.m_FigureColor = -1;
    SelectFigurePen(s, 0, 4, kNone, 2, kNone);
    // An empty figure pen is the sign to use the element's pen, so the one from the call before
    // must be gone.
    EXPECT_FALSE(def.m_FigurePen);
    EXPECT_EQ(SelectFigurePen(s, 0, 32, kNone, 2, kNone), 1); // outside the table
}

TEST(DrawModes, CachedPenFormsUseTheCurrentStatesCaches) {
    // No settings scope is active yet: the pen is still made, just without a state to cache it in.
    EXPECT_EQ(GetCachedPen(0, 2, 0xAB), (gdi::Pen{gdi::PenStyle::Solid, 2, 0xAB}));
    CDrawSettings s;
    DrawSettingsScope scope(&s);
    // The repeated request finds the first pen, while the figure form stores the same key in the
    // other cache, so each count is 1.
    GetCachedPen(0, 2, 0xAB);
    GetCachedPen(0, 2, 0xAB);
    GetCachedFigurePen(0, 2, 0xAB);
    EXPECT_EQ(s.m_PenCache.GetCount(), 1);
    EXPECT_EQ(s.m_FigurePenCache.GetCount(), 1);
}

} // namespace
