// The drawing settings area at work: single-setting readers, the plan an area gives a control
// and the main window, and the attribute setters.
#include "DocumentFixture.h"

#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonSettings.h"

#include "automation/CVelmoraCtrl.h"
#include "framework/VelmoraAccess.h"

#include <gtest/gtest.h>

namespace {

using documenttest::DocumentFixture;
namespace A = DrawingSettingsArea;

TEST(DrawingSettingsReadersTest, DensityFactorsDecimalsAndMarkParts) {
    // The whole word has to match: 細 is no short form of 細かい and gives 1.0, as do an empty and an
    // unknown text. The texts 0 and 0.0 count as 普通 and give 0.3.
    const std::pair<std::u16string, double> densities[] = {
        {u"普通", 0.3}, {u"粗い", 0.5}, {u"細かい", 0.1}, {u"0", 0.3},  {u"0.0", 0.3},
        {u"", 1.0},     {u"細", 1.0},   {u"2", 1.0},      {u"abc", 1.0}};
    for (const auto& [word, factor] : densities) {
        EXPECT_DOUBLE_EQ(mdlCommon::GetHatchDensityFactor(word), factor);
    }
    struct Format {
        double value;
        std::int16_t decimals;
        std::u16string text;
    };
    // Two, three and four decimals are formatted, while one and five give an empty text. 0.125 is
    // an exact tie in binary and goes up to 0.13, and -0.004 rounds to zero without keeping its
    // minus sign.
    const Format formats[] = {{2.5, 3, u"2.500"},  {2.5, 1, u""},        {2.5, 5, u""},
                              {0.125, 2, u"0.13"}, {-0.004, 2, u"0.00"}, {1234.5, 4, u"1234.5000"}};
    for (const Format& f : formats) {
        EXPECT_EQ(mdlCommon::FormatDecimal(f.value, f.decimals), f.text);
    }
    EXPECT_EQ(mdlCommon::GetDecimalFormat(0), u"");
    EXPECT_EQ(mdlCommon::GetDecimalFormat(4), u"0.0000");
    // Kinds outside the table, here 0 and -3, fall back to CHECK, the name of kind 9, so a caller
    // still gets a part name.
    const std::pair<std::int16_t, std::u16string> marks[] = {
        {1, u"CIRCLE"},        {2, u"DBLCIRCLE"}, {3, u"SOLIDCIRCLE"}, {4, u"TRIANGLE"},
        {5, u"SOLIDTRIANGLE"}, {6, u"CROSS"},     {7, u"RECT"},        {8, u"SOLIDRECT"},
        {9, u"CHECK"},         {10, u"DIAMOND"},  {0, u"CHECK"},       {-3, u"CHECK"}};
    for (const auto& [kind, name] : marks) {
        EXPECT_EQ(mdlCommon::LocationMarkPartName(kind), name);
    }
}

TEST(DrawingSettingsPlanTest, AnAreaGivesDrawAreaHatchColoursApertureAndLegend) {
    UserAreaBytes empty;
    EXPECT_FALSE(mdlCommon::PlanDrawingSettings(empty, 0)); // scale 0: not applied at all
    UserAreaBytes negative;
    // A negative scale is refused like 0, so the reciprocal that a plan carries as ControlScale
    // never meets either.
    WriteDouble(negative, A::Scale, -5.0);
    EXPECT_FALSE(mdlCommon::PlanDrawingSettings(negative, 0));

    UserAreaBytes area;
    WriteDouble(area, A::Scale, 100.0);
    WriteDouble(area, A::HatchAngle, 30.0);
    WriteStr(area, A::HatchDensity, u"普通");
    WriteStr(area, A::HatchPattern, u"ANSI31");
    WriteInt(area, A::BackColor, 7);
    WriteInt(area, A::RubberColor, 9);
    WriteInt(area, A::CursorColor, 10);
    WriteInt(area, A::SelectColor, 11);
    WriteInt(area, A::AttributeScheme, 1);
    auto plan = mdlCommon::PlanDrawingSettings(area, 2);
    ASSERT_TRUE(plan);
    // The far corner is 400 by 280 multiplied by the scale: 400 * 100 = 40000 and 280 * 100 =
    // 28000. ControlScale is the reciprocal, 1 / 100 = 0.01.
    EXPECT_EQ(plan->DrawArea[2], 40000.0);
    EXPECT_EQ(plan->DrawArea[3], 28000.0);
    EXPECT_DOUBLE_EQ(plan->ControlScale, 0.01);
    // The hatch scale is the drawing scale times the density factor: 100 * 0.3 for 普通.
    EXPECT_DOUBLE_EQ(plan->HatchScale, 30.0);
    EXPECT_EQ(plan->HatchAngle, 30.0);
    EXPECT_EQ(plan->HatchPattern, u"ANSI31");
    EXPECT_EQ(plan->SelectAreaSize, 12); // 0 stands for 12
    EXPECT_EQ(plan->DrawingMode, 0);     // 2 counts as plan
    EXPECT_TRUE(plan->LegendEnabled);
    EXPECT_EQ(plan->RubberColor, 9);

    // An empty density has the factor 1.0, so the hatch scale becomes the plain 100. The aperture
    // of 5 now replaces the default 12, and scheme 2 turns the legend off where scheme 1 had it
    // on.
    WriteStr(area, A::HatchDensity, u"");
    WriteInt(area, A::SelectAperture, 5);
    WriteInt(area, A::AttributeScheme, 2);
    plan = mdlCommon::PlanDrawingSettings(area, 1);
    EXPECT_DOUBLE_EQ(plan->HatchScale, 100.0);
    EXPECT_EQ(plan->SelectAreaSize, 5);
    EXPECT_EQ(plan->DrawingMode, 1);
    EXPECT_FALSE(plan->LegendEnabled);
}

class ApplySettingsTest : public DocumentFixture {};

TEST_F(ApplySettingsTest, ApplyingSetsTheControlAndTellsTheMainWindowOrLeavesAllAlone) {
    std::vector<DrawingSettingsPlan> told;
    mdlCommon::SetMainWindowSettingsSink([&](const DrawingSettingsPlan& p) { told.push_back(p); });
    CVelmoraCtrl& c = m_harness.Control();
    // Colour 3 is a marker: if it is still there after a call, the call left the background alone.
    c.SetBackColor(3);
    mdlCommon::ApplyDrawingSettings(m_doc); // empty area
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(c.GetBackColor(), 3);

    UserAreaBytes area;
    WriteDouble(area, A::Scale, 100.0);
    WriteInt(area, A::BackColor, 40); // out of range: the control keeps its colour
    WriteInt(area, A::RubberColor, 9);
    WriteInt(area, A::SelectAperture, 5);
    WriteInt(area, A::DrawingMode, 1);
    WriteStr(area, A::HatchDensity, u"粗い");
    // ApplyDrawingSettings takes its values from the document, so the area has to be written there
    // first.
    m_doc.WriteDrawingArea(area);
    mdlCommon::ApplyDrawingSettings(m_doc);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].DrawingMode, 1);
    EXPECT_EQ(c.GetBackColor(), 3);
    EXPECT_EQ(c.GetRubberColor(), 9);
    EXPECT_EQ(c.GetSelectAreaSize(), 5);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, scale = 0;
    ASSERT_EQ(c.GetDrawArea(x1, y1, x2, y2, scale), automation::True);
    EXPECT_EQ(x2, 40000.0);
    QString patternFile, patternName;
    double hatchAngle = 0, hatchScale = 0;
    ASSERT_EQ(c.GetHatchInfo(patternFile, patternName, hatchAngle, hatchScale), automation::True);
    // The factor 0.5 of 粗い reaches the control as 100 * 0.5 = 50.
    EXPECT_DOUBLE_EQ(hatchScale, 50.0);
}

TEST_F(ApplySettingsTest, AttributeSettersTakeTheAreaValues) {
    UserAreaBytes area;
    WriteInt(area, A::RoomLineColor, 4);
    WriteInt(area, A::RoomLineType, 2);
    WriteInt(area, A::RoomLineWidth, 3);
    WriteInt(area, A::LengthLineColor, 5);
    WriteInt(area, A::LengthLineType, 1);
    WriteInt(area, A::LengthLineWidth, 6);
    WriteInt(area, A::AreaColor, 8);
    WriteInt(area, A::RoomNameTextHeight, 80);
    WriteStr(area, A::RoomNameFont, u"ＭＳ ゴシック");
    m_doc.WriteDrawingArea(area);
    CVelmoraCtrl& c = m_harness.Control();
    // The setters take no arguments and find the document's area and the control by themselves.
    // They need no scale: the area written above has none.
    mdlCommon::SetRoomLineAttributes();
    EXPECT_EQ(c.GetLineColor(), 4);
    EXPECT_EQ(c.GetLineType(), 2);
    EXPECT_EQ(c.GetLineWidth(), 3);
    // The depth setter draws on the LengthLine fields and replaces all three values left by the
    // room setter.
    mdlCommon::SetDepthLineAttributes();
    EXPECT_EQ(c.GetLineColor(), 5);
    EXPECT_EQ(c.GetLineType(), 1);
    EXPECT_EQ(c.GetLineWidth(), 6);
    mdlCommon::SetAreaLineColor();
    EXPECT_EQ(c.GetLineColor(), 8);
    mdlCommon::SetRoomNameTextAttributes();
    // RoomLineColor is the one field set to 4 here, so the room name takes its colour from the
    // room line.
    EXPECT_EQ(c.GetTextColor(), 4);
    EXPECT_EQ(c.GetTextFont().toStdU16String(), u"ＭＳ ゴシック");
}

} // namespace
