// The catalogue lookups: the measurement kind of a finish on plan and elevation drawings with
// its volume flag and unit, the category and existence tests with their trimming rules, the
// display defaults of new items, and the density word of a hatch scale.
#include "FakeDocument.h"

#include "core/mdlGatherCommonCatalog.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using coretest::CoreFixtureState;
using namespace mdlGatherCommon;

// Checks the catalogue lookups against a fixture state: the tests load tab-separated rows, write
// drawing settings at numeric offsets, and call functions that find both without being handed a
// document. The defaults tests reuse the same rows, since a new item's defaults depend on its
// part's category, and add the drawing's own cells. Offset 250 selects plan (0) or elevation (1)
// and offset 252 switches the per-category defaults on, so both have to be set before the call
// they are to affect. Output arguments start with marker values, which tells an untouched output
// from a written one.
class CatalogLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first field is the row kind. In a B row, counting from 0, field 1 is the part, field
        // 2 the finish, field 6 the unit and field 7 the number that decides the measurement kind.
        // Row order matters: the first usable row of a code pair wins, so W1/C3 is read with 3 and
        // not 1.
        m_state.SetCatalog({
            u"A\tFL\t床",
            u"B\t FL \tC2\t床\t\t\t㎡\t2",
            u"B\tFL\tE0\t床\t\t\t㎡\t",
            u"B\tW1\tC3\t壁\t\t\t㎡\t3",
            u"B\tW1\tC3\t壁\t\t\t㎡\t1", // a second row of the same codes does not count
            u"B\tFL\tV4\t土間\t\t\tm3\t4",
            u"B\tW1\tV4\t壁\t\t\tm3\t4",
            u"B\tFL\tK4\t器具\t\t\t箇所\t4",
            u"B\tW1\tM1\t壁\t\t\tm3\t1",
            u"B\tW1\tM2\t壁\t\t\tm3\t2",
            u"B\tW1\tM7\t壁\t\t\tm3\t7",
            u"B\tW1\tU1\t壁\t\t\tM3\t1",
            u"B\tW1\tU2\t壁\t\t\t m3\t1",
            u"B\tW1\tC0\t壁\t\t\t㎡\t0",
            u"B\tW1\tC9\t壁\t\t\t㎡\t-3",
            u"B\tP\t 201 \t\t\t\tｍ\t1",
            u"B\tS\tS1\t",            // too short to say: passed over
            u"B\tS\tS2\t\t\t\t㎡\tx", // no whole number: passed over
            u"B\tS\tS2\t\t\t\tｍ\t1",
            u"E\t 101",
            u"E\tW1",
            u"I\tFL",
            u"J\tCL",
            u"G\tSK",
            u"K\tCO",
        });
    }

    CoreFixtureState m_state;
};

TEST_F(CatalogLookupTest, MeasurementKindsOnPlanAndElevation) {
    struct Case {
        const char16_t* Part;
        const char16_t* Finish;
        std::int16_t Plan;
        std::int16_t Elevation;
        bool Volume;
        const char16_t* Unit; // "keep" when the unit is not written
    };
    // Number 2 gives area on plan and length on elevation, 3 the reverse, 1 length on both. Number
    // 4 counts, except that floor part FL with unit m3 follows the pattern of 2, which is why V4
    // differs between FL and W1. An empty number gives length and leaves the unit alone; 0, -3, 7
    // or no usable row gives area. The volume flag needs exactly "m3", so "M3" and " m3" leave it
    // false, and so does a counted item.
    const Case cases[] = {
        {u"FL", u"C2", MeasureArea, MeasureLength, false, u"㎡"},
        {u"FL", u"E0", MeasureLength, MeasureLength, false, u"keep"},
        {u"W1", u"C3", MeasureLength, MeasureArea, false, u"㎡"},
        {u"FL", u"V4", MeasureArea, MeasureLength, true, u"m3"},
        {u"W1", u"V4", MeasureCount, MeasureCount, false, u"m3"},
        {u"FL", u"K4", MeasureCount, MeasureCount, false, u"箇所"},
        {u"W1", u"M1", MeasureLength, MeasureLength, true, u"m3"},
        {u"W1", u"M2", MeasureArea, MeasureLength, true, u"m3"},
        {u"W1", u"M7", MeasureArea, MeasureArea, true, u"m3"},
        {u"W1", u"U1", MeasureLength, MeasureLength, false, u"M3"},
        {u"W1", u"U2", MeasureLength, MeasureLength, false, u" m3"},
        {u"W1", u"C0", MeasureArea, MeasureArea, false, u"㎡"},
        {u"W1", u"C9", MeasureArea, MeasureArea, false, u"㎡"},
        {u"P", u"201", MeasureArea, MeasureArea, false, u"keep"}, // field 2 is not trimmed
        {u"S", u"S1", MeasureArea, MeasureArea, false, u"keep"},
        {u"S", u"S2", MeasureLength, MeasureLength, false, u"ｍ"},
        {u"XX", u"C2", MeasureArea, MeasureArea, false, u"keep"},
    };
    for (const Case& c : cases) {
        for (const std::int16_t mode : {0, 1}) {
            // Starts as the opposite of the expected flag, so the check fails if the call leaves
            // it unwritten, even where false is expected.
            bool volume = !c.Volume;
            std::u16string unit = u"keep";
            const std::int16_t kind = GetFinishMeasureMode(c.Part, c.Finish, volume, unit, mode);
            EXPECT_EQ(kind, mode == 0 ? c.Plan : c.Elevation)
                << coretest::U8(c.Part) << "/" << coretest::U8(c.Finish) << " mode " << mode;
            EXPECT_EQ(volume, c.Volume) << coretest::U8(c.Finish);
            EXPECT_EQ(unit, c.Unit) << coretest::U8(c.Finish);
        }
    }
    // Without a mode the current drawing's is taken.
    bool volume = false;
    std::u16string unit;
    // The drawing still reads as a plan here, so W1/C3 with number 3 is a length; setting offset
    // 250 to 1 turns the same call into an area.
    EXPECT_EQ(GetFinishMeasureMode(u"W1", u"C3", volume, unit), MeasureLength);
    m_state.Doc().Drawing().SetInt(250, 1);
    EXPECT_EQ(GetFinishMeasureMode(u"W1", u"C3", volume, unit), MeasureArea);
}

// The category tests compare the row's code as stored, with case and blanks. The existence test
// trims the row's part and finish but not its arguments, so P/201 exists here although the
// measurement lookup does not find it.
TEST_F(CatalogLookupTest, CategoryAndExistenceTestsCompareAsTheyShould) {
    EXPECT_TRUE(IsWallPartCode(u"W1"));
    EXPECT_FALSE(IsWallPartCode(u"101")); // the row holds " 101"
    EXPECT_FALSE(IsWallPartCode(u"w1"));
    EXPECT_FALSE(IsWallPartCode(u"FL"));
    EXPECT_TRUE(IsFloorPartCode(u"FL"));
    EXPECT_FALSE(IsFloorPartCode(u"CL"));
    EXPECT_TRUE(IsCeilingPartCode(u"CL"));
    EXPECT_FALSE(IsCeilingPartCode(u"SK"));

    EXPECT_TRUE(ExistsFinishRow(u"FL", u"C2")); // " FL " trimmed
    EXPECT_TRUE(ExistsFinishRow(u"P", u"201")); // " 201 " trimmed here
    EXPECT_FALSE(ExistsFinishRow(u"FL", u"C3"));
    EXPECT_FALSE(ExistsFinishRow(u"XX", u"C2"));
    EXPECT_FALSE(ExistsFinishRow(u"FL", u" C2")); // the codes themselves are not trimmed
}

class NewItemDefaultsTest : public CatalogLookupTest {
protected:
    void SetUp() override {
        // The base rows must be loaded too: without them no part would belong to a category.
        CatalogLookupTest::SetUp();
        UserAreaBytes& a = m_state.Doc().Drawing();
        a.SetInt(2, 12); // length colour
        a.SetInt(4, 14); // area colour
        a.SetInt(22, 3); // length width
        a.SetDouble(138, 30.0);
        a.SetStr(146, u"粗い");
        a.SetStr(154, u"ANSI31");
        a.SetInt(680, 4);
        a.SetInt(682, 9);
        // Per category: wall, skirting, floor, ceiling, cornice.
        for (const std::int32_t at : {254, 264, 266, 268, 270, 272, 274, 276, 278, 280, 282, 292,
                                      302, 304, 306, 308, 310, 312, 314}) {
            // Each cell holds its own offset, so an expected value of 278 names the cell it was
            // read from.
            a.SetInt(at, static_cast<std::int16_t>(at));
        }
        a.SetStr(256, u"床平");
        a.SetStr(284, u"壁立");
        a.SetStr(294, u"天平");
    }

    // The initial values are markers: a field that still shows -1 or "?" was not written by the
    // call.
    struct Defaults {
        std::int16_t Color = -1, LineType = -1, LineWidth = -1;
        std::u16string Hatch = u"?", Density = u"?";
        double Angle = -1.0;
        std::int16_t Mark = -1;
    };
    Defaults Get(std::int16_t kind, const std::u16string& part) {
        Defaults d;
        GetNewItemDefaults(kind, part, d.Color, d.LineType, d.LineWidth, d.Hatch, d.Density,
                           d.Angle, d.Mark);
        return d;
    }
};

TEST_F(NewItemDefaultsTest, DrawingWideDefaultsByKind) {
    // A count item takes colour and mark from offsets 682 and 680 under either scheme, and its
    // hatch, density and angle are cleared rather than left alone.
    for (const std::int16_t scheme : {0, 1}) {
        m_state.Doc().Drawing().SetInt(252, scheme);
        const Defaults count = Get(MeasureCount, u"W1");
        EXPECT_EQ(count.Color, 9);
        EXPECT_EQ(count.Mark, 4);
        EXPECT_EQ(count.LineType, 0);
        EXPECT_EQ(count.LineWidth, 0);
        EXPECT_EQ(count.Hatch, u"");
        EXPECT_EQ(count.Density, u"");
        EXPECT_EQ(count.Angle, 0.0);
    }
    m_state.Doc().Drawing().SetInt(252, 0);
    const Defaults length = Get(MeasureLength, u"W1");
    EXPECT_EQ(length.Color, 12);
    EXPECT_EQ(length.LineType, 0);
    EXPECT_EQ(length.LineWidth, 3);
    EXPECT_EQ(length.Hatch, u"ANSI31");
    EXPECT_EQ(length.Density, u"粗い");
    EXPECT_EQ(length.Angle, 30.0);
    EXPECT_EQ(length.Mark, -1); // only count items get a mark
    // Area items take their colour from offset 4 and get width 0, not the length width 3 from
    // offset 22.
    const Defaults area = Get(MeasureArea, u"FL");
    EXPECT_EQ(area.Color, 14);
    EXPECT_EQ(area.LineWidth, 0);
}

TEST_F(NewItemDefaultsTest, PerCategoryDefaultsOnPlanAndElevation) {
    m_state.Doc().Drawing().SetInt(252, 1);
    struct Case {
        const char16_t* Part;
        std::int16_t Mode;
        std::int16_t Color, LineType, LineWidth;
        const char16_t* Density;
    };
    // Where the category is seen as a surface (walls on elevation, floors and ceilings on plan)
    // the line type is 0 and the density comes from the category's own cell. In the other view the
    // line type has a cell and the density stays the drawing-wide one: FL gives 0 and 床平 on plan,
    // 264 and 粗い on elevation.
    const Case cases[] = {
        {u"W1", 0, 278, 280, 282, u"粗い"}, {u"W1", 1, 278, 0, 282, u"壁立"},
        {u"SK", 0, 268, 270, 272, u"粗い"}, {u"SK", 1, 268, 274, 276, u"粗い"},
        {u"FL", 0, 254, 0, 266, u"床平"},   {u"FL", 1, 254, 264, 266, u"粗い"},
        {u"CL", 0, 292, 0, 304, u"天平"},   {u"CL", 1, 292, 302, 304, u"粗い"},
        {u"CO", 0, 306, 308, 310, u"粗い"}, {u"CO", 1, 306, 312, 314, u"粗い"},
        {u"101", 0, 12, 0, 3, u"粗い"}, // " 101" is no wall row: drawing-wide values stay
    };
    for (const Case& c : cases) {
        // Get passes no mode, so the view has to be set in the drawing before each call.
        m_state.Doc().Drawing().SetInt(250, c.Mode);
        const Defaults d = Get(MeasureLength, c.Part);
        EXPECT_EQ(d.Color, c.Color) << coretest::U8(c.Part) << " mode " << c.Mode;
        EXPECT_EQ(d.LineType, c.LineType) << coretest::U8(c.Part) << " mode " << c.Mode;
        EXPECT_EQ(d.LineWidth, c.LineWidth) << coretest::U8(c.Part) << " mode " << c.Mode;
        EXPECT_EQ(d.Density, c.Density) << coretest::U8(c.Part) << " mode " << c.Mode;
        // Hatch pattern and angle stay drawing-wide even with the per-category scheme on.
        EXPECT_EQ(d.Hatch, u"ANSI31");
        EXPECT_EQ(d.Angle, 30.0);
    }
}

TEST(HatchDensityWordTest, TheNearestWordWinsWithItsTieRules) {
    struct Case {
        double Ratio;
        const char16_t* Word;
    };
    // The borders belong to the coarser word: 0.15 is still 細かい but 0.2 is 普通, and 0.35 is still
    // 普通 but 0.4 is 粗い. Ratios beyond either end, such as -1 and 7, take the end word.
    const Case cases[] = {
        {0.3, u"普通"},   {0.35, u"普通"},   {0.2, u"普通"},   {0.45, u"粗い"},
        {0.4, u"粗い"},   {1.0, u"粗い"},    {7.0, u"粗い"},   {0.15, u"細かい"},
        {0.0, u"細かい"}, {-1.0, u"細かい"}, {0.1, u"細かい"},
    };
    for (const Case& c : cases) {
        // Dividing by the drawing scale 100 gives the ratio back, as in 30 / 100 = 0.3; a missing
        // word shows up as "none".
        EXPECT_EQ(HatchDensityWordForScale(c.Ratio * 100.0, 100.0).value_or(u"none"), c.Word)
            << c.Ratio;
    }
    // No drawing scale or no finite ratio: no word.
    EXPECT_FALSE(HatchDensityWordForScale(30.0, 0.0).has_value());
    EXPECT_FALSE(HatchDensityWordForScale(std::numeric_limits<double>::infinity(), 1.0));
}

TEST_F(CatalogLookupTest, TheDensityWordUsesTheDrawingScale) {
    EXPECT_FALSE(GetHatchDensityWord(30.0).has_value()); // scale 0: no ratio
    // Offset 34 holds the drawing scale, so 30 becomes ratio 0.3 and 10 becomes 0.1.
    m_state.Doc().Drawing().SetDouble(34, 100.0);
    EXPECT_EQ(GetHatchDensityWord(30.0).value_or(u"none"), u"普通");
    EXPECT_EQ(GetHatchDensityWord(10.0).value_or(u"none"), u"細かい");
}

} // namespace
