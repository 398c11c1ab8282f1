// Tests of the SXF job object's attribute maps: colour, line-type and width codes both ways,
// the angle conversion and the hatch symbols.
#include "formats/CSxfLibrary.h"

#include "SxfRecordingLibrary.h"

#include "model/CDrawDatabase.h"
#include "model/CLineElement.h"

#include "draw/CDrawSettings.h"

#include "platform/gdi/GdiTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

struct Drawing {
    Drawing() : m_Scope(&m_Settings) {}
    CDrawSettings m_Settings;
    DrawSettingsScope m_Scope;
    CDrawDatabase m_Db;
};

constexpr double Pi = std::numbers::pi;

TEST(SxfAngleDegrees, StaysWithinZeroTo360) {
    const struct {
        double m_Radians, m_Degrees;
    } cases[] = {{0, 0},        {Pi / 2, 90},   {2 * Pi, 360}, {4 * Pi, 360},
                 {3 * Pi, 180}, {-Pi / 2, 270}, {-2 * Pi, 0},  {-5 * Pi, 180}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SxfAngleDegrees(c.m_Radians), c.m_Degrees, 1e-9) << c.m_Radians;
    }
    // A huge angle from a file ends at once, within range.
    const double huge = SxfAngleDegrees(1e300);
    EXPECT_GE(huge, 0.0);
    EXPECT_LE(huge, 360.0);
}

TEST(SxfWriterCodes, ColourAndWidthOfAnElement) {
    EXPECT_EQ(CSxfLibrary::ColourCodeOf(255), 1);
    EXPECT_EQ(CSxfLibrary::ColourCodeOf(0), 17);
    EXPECT_EQ(CSxfLibrary::ColourCodeOf(0x80 | 5), 22); // hidden keeps its palette code
    EXPECT_EQ(CSxfLibrary::WidthCodeOf(0), 1);
    EXPECT_EQ(CSxfLibrary::WidthCodeOf(9), 10);
}

TEST(SxfWriterCodes, FillColourTakesTheNearestPaletteEntry) {
    Drawing d;
    d.m_Settings.m_Palette.fill(gdi::Rgb(0, 0, 0));
    d.m_Settings.m_Palette[3] = gdi::Rgb(200, 0, 0);
    d.m_Settings.m_Palette[4] = gdi::Rgb(0, 0, 200);
    CSxfLibrary job(d.m_Db, d.m_Settings, nullptr);
    EXPECT_EQ(job.FillColourCode(gdi::Rgb(190, 10, 0)), 17 + 3);
    // Equally near to entries 3 and 4: the earlier wins.
    EXPECT_EQ(job.FillColourCode(gdi::Rgb(100, 0, 100)), 17 + 0);
    d.m_Settings.m_Palette.fill(gdi::Rgb(0, 0, 0));
    // White is 765 away from black: no entry is below 765.
    EXPECT_EQ(job.FillColourCode(gdi::Rgb(255, 255, 255)), 1);
}

TEST(SxfReaderColours, SlotsSkipDisplayColoursUntilNoneIsLeft) {
    Drawing d;
    CDrawSettings& s = d.m_Settings;
    s.m_BackColor = 1;
    s.m_DrawAreaColor = 2;
    s.m_GridColor = 3;
    s.m_SelectColor = 4;
    s.m_CursorColor = 5;
    s.m_RubberColor = 6;
    CSxfLibrary job(d.m_Db, s, nullptr);
    job.SetPredefinedRgb();
    EXPECT_TRUE(job.DefinePredefinedColour("RED"));
    EXPECT_FALSE(job.DefinePredefinedColour("scarlet"));
    EXPECT_EQ(job.MapSxfColour(2), 7);
    EXPECT_EQ(s.m_Palette[7], gdi::Rgb(255, 0, 0));
    // Slots 8 to 31 take the next 24 colours; the one after finds no slot.
    for (int i = 0; i < 24; ++i) {
        EXPECT_TRUE(job.DefineUserColour(17 + i, SxfUserColourRecord{i, i, i}));
    }
    EXPECT_EQ(job.MapSxfColour(17), 8);
    EXPECT_FALSE(job.DefineUserColour(41, SxfUserColourRecord{250, 250, 5}));
    // ... and is drawn in the nearest palette colour.
    s.m_Palette[0] = gdi::Rgb(250, 250, 0);
    EXPECT_EQ(job.MapSxfColour(41), 0);
    EXPECT_EQ(job.MapSxfColour(0), 0);
    EXPECT_EQ(job.MapSxfColour(273), 0);
    // Two entries equally near: the lower index.
    s.m_Palette[9] = gdi::Rgb(10, 10, 10);
    s.m_Palette[10] = gdi::Rgb(10, 10, 10);
    job.DefineUserColour(60, SxfUserColourRecord{10, 10, 11});
    EXPECT_EQ(job.MapSxfColour(60), 9);
}

TEST(SxfReaderLineTypes, NamesAndPitches) {
    Drawing d;
    for (LineTypeDef& def : d.m_Settings.m_LineTypes) {
        def.m_Name.clear();
    }
    d.m_Settings.m_LineTypes[0].m_Name = "continuous";
    CSxfLibrary job(d.m_Db, d.m_Settings, nullptr);
    // Case counts for predefined names: nothing set, nothing mapped.
    EXPECT_FALSE(job.DefinePredefinedLineType("DASHED"));
    EXPECT_TRUE(d.m_Settings.m_LineTypes[1].m_Name.empty());
    EXPECT_EQ(job.MapSxfLineType(2), 0);
    ASSERT_TRUE(job.DefinePredefinedLineType("chain"));
    const LineTypeDef& chain = d.m_Settings.m_LineTypes[1];
    EXPECT_EQ(chain.m_Name, "chain");
    EXPECT_EQ(chain.m_PitchCount, 4);
    EXPECT_EQ(chain.m_Pitch[2], 3);
    EXPECT_EQ(chain.m_PatternLength, 17);
    EXPECT_EQ(job.MapSxfLineType(8), 1);
    // A user line type: truncated lengths, 1 for 0, every second one a gap.
    ASSERT_TRUE(job.DefineUserLineType(17, SxfUserLineTypeRecord{"mine", 2, {0.4, 2.7}}));
    const LineTypeDef& mine = d.m_Settings.m_LineTypes[2];
    EXPECT_EQ(mine.m_PitchCount, 2);
    EXPECT_EQ(mine.m_Pitch[0], 1);
    EXPECT_EQ(mine.m_Pitch[1], -2);
    EXPECT_EQ(job.MapSxfLineType(17), 2);
    // More segments than a record holds: refused, nothing taken.
    SxfUserLineTypeRecord many{"many", 21, std::vector<double>(21, 1.0)};
    EXPECT_FALSE(job.DefineUserLineType(18, many));
    EXPECT_TRUE(d.m_Settings.m_LineTypes[3].m_Name.empty());
    // A length beyond a pitch's range is held at its largest.
    ASSERT_TRUE(job.DefineUserLineType(19, SxfUserLineTypeRecord{"long", 1, {1e12}}));
    EXPECT_EQ(d.m_Settings.m_LineTypes[3].m_Pitch[0], 32767);
}

TEST(SxfReaderWidths, StandardWidthsInPixelsAndFurtherCodes) {
    Drawing d;
    CSxfLibrary job(d.m_Db, d.m_Settings, nullptr);
    job.ResetWidthTable(254.0);        // 0.1 mm per pixel
    EXPECT_EQ(job.MapSxfWidth(1), 1);  // 0.13 mm
    EXPECT_EQ(job.MapSxfWidth(9), 20); // 2.0 mm
    EXPECT_EQ(job.MapSxfWidth(10), 0);
    EXPECT_TRUE(job.ReadWidth(10, 10.5, 254.0));
    EXPECT_EQ(job.MapSxfWidth(10), 0);
    EXPECT_TRUE(job.ReadWidth(11, 10.5, 254.0));
    EXPECT_EQ(job.MapSxfWidth(11), 105);
    EXPECT_FALSE(job.ReadWidth(16, 3.0, 254.0));
    EXPECT_EQ(job.MapSxfWidth(16), 0);
    EXPECT_EQ(job.MapSxfWidth(0), 0);
    EXPECT_EQ(job.MapSxfWidth(257), 0);
}

TEST(SxfWriterLineTypes, UsedPredefinedNamesAndUserTypes) {
    Drawing d;
    for (LineTypeDef& def : d.m_Settings.m_LineTypes) {
        def.m_Name.clear();
        def.SetPitches(nullptr, 0);
    }
    d.m_Settings.m_LineTypes[0].m_Name = "continuous";
    d.m_Settings.m_LineTypes[1].m_Name = "DASHED"; // any case maps
    d.m_Settings.m_LineTypes[2].m_Name = "chain";  // unused: mapped, not in table 4
    d.m_Settings.m_LineTypes[3].m_Name = "mine";
    const std::int16_t pitches[] = {5, -2};
    d.m_Settings.m_LineTypes[3].SetPitches(pitches, 2);
    d.m_Settings.m_LineTypes[4].m_Name = "unused user";
    d.m_Settings.m_LineTypes[4].SetPitches(pitches, 2);
    for (int type : {1, 3}) {
        auto line = std::make_unique<CLineElement>(0, 0, 10, 0);
        line->SetLineType(static_cast<std::uint8_t>(type));
        d.m_Db.AddElement(std::move(line));
    }
    auto fake = std::make_unique<sxftest::RecordingLibrary>();
    auto* lib = fake.get();
    CSxfLibrary job(d.m_Db, d.m_Settings, std::move(fake));
    ASSERT_GT(lib->Open("unused.sfc", 1, 0.0001, 0.001, 0, 2, 1, nullptr), 0);
    job.WriteLineTypeTables();
    EXPECT_EQ(job.MapLineTypeToSxf(0), 1);
    EXPECT_EQ(job.MapLineTypeToSxf(1), 2);
    EXPECT_EQ(job.MapLineTypeToSxf(2), 8);
    EXPECT_EQ(job.MapLineTypeToSxf(3), 17); // the code the library gave
    EXPECT_EQ(job.MapLineTypeToSxf(4), 1);  // unused user type: no pair
    EXPECT_EQ(job.m_LineTypeNumbers.size(), 4u);
    lib->Close();
    const SxfDocument& written = lib->m_Written;
    ASSERT_EQ(written.m_Tables[4].size(), 2u);
    EXPECT_EQ(std::get<SxfPreLineTypeRecord>(written.m_Tables[4][0]).m_Name, "continuous");
    EXPECT_EQ(std::get<SxfPreLineTypeRecord>(written.m_Tables[4][1]).m_Name, "dashed");
    ASSERT_EQ(written.m_Tables[5].size(), 1u);
    EXPECT_EQ(std::get<SxfUserLineTypeRecord>(written.m_Tables[5][0]).m_Segments,
              (std::vector<double>{5.0, 2.0}));
}

TEST(SxfHatchSymbols, TheTwoSymbolsTheReaderDraws) {
    Drawing d;
    CSxfLibrary job(d.m_Db, d.m_Settings, nullptr);
    ElementList lines;
    EXPECT_EQ(job.MakeHatchSymbolLines("sxf_hatch_style_7_symbol", lines), 1);
    EXPECT_EQ(lines.size(), 4u);
    lines.clear();
    EXPECT_EQ(job.MakeHatchSymbolLines("sxf_hatch_style_8_symbol", lines), 1);
    ASSERT_EQ(lines.size(), 7u);
    double x1, y1, x2, y2;
    static_cast<CLineElement&>(*lines[0]).GetData(x1, y1, x2, y2);
    // (0, 100) turned by 315 degrees.
    EXPECT_NEAR(x2, 100 * std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(y2, 100 * std::sqrt(0.5), 1e-9);
    lines.clear();
    EXPECT_EQ(job.MakeHatchSymbolLines("sxf_hatch_style_9_symbol", lines), 1);
    EXPECT_TRUE(lines.empty());
}

} // namespace
