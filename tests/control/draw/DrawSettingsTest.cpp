// The drawing state: the values a new state is built with, the line-type and figure tables,
// the checked table reads, the attribute stack and the mapping setters.
#include "draw/CDrawSettings.h"

#include "platform/text/Cp932.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// One built value of a table of cases; fields of every numeric width compare as doubles.
struct BuiltValue {
    // Widens the actual value to double so that one array can hold int, float and double members.
    // It must stay non-explicit, because the tables build their rows from plain braces. Only the
    // name's pointer is kept, which is enough for string literals.
    template <typename T>
    BuiltValue(const char* n, T a, double e)
        : name(n), actual(static_cast<double>(a)), expected(e) {}
    const char* name;
    double actual;
    double expected;
};

// Pins the default of each listed scalar, so a changed default fails here under its own name. The
// comparison is exact: halves such as 1.5 are the same in float and double, but 1.3 and 0.025 are
// not, so those two rows pass only while their members keep double precision.
TEST(DrawSettings, NewStateHoldsTheBuiltScalars) {
    const CDrawSettings s;
    using Case = BuiltValue;
    const Case cases[] = {
        {"OutputMode", s.m_OutputMode, 0},
        {"MetafileOutput", s.m_MetafileOutput, 0},
        {"RedrawPending", s.m_RedrawPending, 0},
        {"ClientRect.right", s.m_ClientRect.right, 400},
        {"ClientRect.bottom", s.m_ClientRect.bottom, 280},
        {"Scale", s.m_Scale, 1.0},
        {"ViewArea.x2", s.m_ViewArea[2], 400},
        {"ViewArea.y2", s.m_ViewArea[3], 280},
        {"DrawArea.x2", s.m_DrawArea[2], 400},
        {"DrawArea.y2", s.m_DrawArea[3], 280},
        {"CurrentLayer", s.m_CurrentLayer, 0},
        {"PenWidthFactor", s.m_PenWidthFactor, 1.0},
        {"LineTypeUnit", s.m_LineTypeUnit, 1},
        {"GridDisp", s.m_GridDisp, 0},
        {"GridArea.x2", s.m_GridArea[2], 0},
        {"GridPitchX", s.m_GridPitchX, 100},
        {"GridPitchY", s.m_GridPitchY, 100},
        {"AngleSnap", s.m_AngleSnap, 0},
        {"LineColor", s.m_LineColor, 15},
        {"LineWidth", s.m_LineWidth, 1},
        {"LineType", s.m_LineType, 0},
        {"LineFactor", s.m_LineFactor, 1.0},
        {"Text.Color", s.m_Text.m_Color, 15},
        {"Text.Height", s.m_Text.m_Height, 3.0},
        {"Text.Width", s.m_Text.m_Width, 1.5},
        {"LeaderFrame.ArrowType", s.m_LeaderFrame.m_ArrowType, 2},
        {"LeaderFrame.ArrowSize", s.m_LeaderFrame.m_ArrowSize, 5.0},
        {"Dim.TextWidth", s.m_Dim.m_TextWidth, 3.0},
        {"Dim.TextDist", s.m_Dim.m_TextDist, 1.5},
        {"Dim.SlineS", s.m_Dim.m_SlineS, 1},
        {"TextHeightPaper", s.m_TextHeightPaper, 3.0},
        {"TextArrowSizePaper", s.m_TextArrowSizePaper, 5.0},
        {"DimTextDistPaper", s.m_DimTextDistPaper, 1.5},
        {"DimSlineOverPaper", s.m_DimSlineOverPaper, 3.0},
        {"Hatch.Scale", s.m_Hatch.m_Scale, 1.0},
        {"CurveDivisions", s.m_CurveDivisionCount, 30},
        {"RubberColor", s.m_RubberColor, 3},
        {"RubberWidth", s.m_RubberWidth, 0},
        {"SelectColor", s.m_SelectColor, 9},
        {"SelectType", s.m_SelectType, 0},
        {"CursorColor", s.m_CursorColor, 9},
        {"CursorSize", s.m_CursorSize, 2048},
        {"BackColor", s.m_BackColor, 0},
        {"GridColor", s.m_GridColor, 3},
        {"DrawAreaColor", s.m_DrawAreaColor, 13},
        {"AutoSnap", s.m_AutoSnap, 1},
        {"SelectAreaSize", s.m_SelectAreaSize, 10},
        {"SelectMode", s.m_SelectMode, 0},
        {"SelectMode2", s.m_SelectMode2, 1},
        {"DrawLock", s.m_DrawLock, 0},
        {"LayerTest", s.m_LayerTest, 1},
        {"UndoCount", s.m_UndoCount, -1},
        {"ExportLineDecomp", s.m_ExportLineDecomp, 0},
        {"PrintLineWidthMode", s.m_PrintLineWidthMode, 0},
        {"PrintWidthAutoScale", s.m_PrintWidthAutoScale, 1},
        {"PrintLineWidth[31]", s.m_PrintLineWidth[31], 0},
        {"DXFTextFactor", s.m_DXFTextFactor, 1.3},
        {"DXFTextHalfPitch", s.m_DXFTextHalfPitch, 1},
        {"HpglImportFactor", s.m_HpglImportFactor, 0.025},
        {"CurrentGroup", s.m_CurrentGroup, 0},
        {"CurrentTag", s.m_CurrentTag, 0},
        {"DimAngle", s.m_DimAngle, 0},
        {"PartColorMode", s.m_PartColorMode, 1},
        {"FlickerFree", s.m_FlickerFree, 0},
        {"GrabPointSize", s.m_GrabPointSize, 4},
        {"MarkZOrder", s.m_MarkZOrder, 0},
        {"BitmapStretchMode", s.m_BitmapStretchMode, 3},
        {"LineWidthSize[7]", s.m_LineWidthSize[7], 7},
        {"LineWidthSize[255]", s.m_LineWidthSize[255], 255},
    };
    // All rows are compared even after a mismatch, and the name in the message tells which one
    // failed.
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
    EXPECT_EQ(cp932::ToWide(s.m_Dim.m_TextFont), u"ＭＳ 明朝");
    EXPECT_TRUE(s.m_AttrStack.empty());
    EXPECT_EQ(s.m_TargetDC, nullptr);
    EXPECT_EQ(s.m_BackDC, nullptr);
    EXPECT_EQ(s.m_PenCache.GetCount(), 0);
    EXPECT_EQ(s.m_FigurePenCache.GetCount(), 0);
    // The cache reports no pens, yet GetEntry(0) must still return an entry, since the result is
    // dereferenced directly. A style of -1 marks that slot as unused.
    EXPECT_EQ(s.m_PenCache.GetEntry(0)->m_Style, -1);
}

// Only layer 0 starts with a name, but all layers start visible and selectable, so a drawing can
// use a layer number before anyone names it.
TEST(DrawSettings, NewStateHasTheBaseLayerAndEveryLayerShown) {
    const CDrawSettings s;
    EXPECT_EQ(s.m_Layers[0].m_Name, "BaseLayer");
    for (int i = 0; i < CDrawSettings::LayerCount; ++i) {
        if (i > 0) {
            EXPECT_TRUE(s.m_Layers[i].m_Name.empty()) << i;
        }
        EXPECT_TRUE(s.IsLayerVisible(i)) << i;
        EXPECT_TRUE(s.IsLayerSelectable(i)) << i;
    }
    // An index below or above the table answers false, so callers may pass an unchecked layer
    // number.
    EXPECT_FALSE(s.IsLayerVisible(-1));
    EXPECT_FALSE(s.IsLayerVisible(256));
}

// Compares each table slot with the expected pattern. The pattern length is the sum of the pitches
// without their signs: {12, -2, 2, -2} gives 12 + 2 + 2 + 2 = 18. A solid line has no pitches, and
// so kind 0 and length 0.
TEST(DrawSettings, NewStateHasTheThirteenNamedLineTypes) {
    const CDrawSettings s;
    struct Case {
        std::u16string name;
        std::vector<std::int16_t> pitches;
        int kind;
        int patternLength;
    };
    // The position in this list is the line type number that drawings and the import tables refer
    // to, so the order matters as much as the values.
    const Case cases[] = {
        {u"実線", {}, 0, 0},
        {u"破線", {5, -2}, 1, 7},
        {u"破線1", {2, -1}, 1, 3},
        {u"破線2", {10, -5}, 1, 15},
        {u"点線", {1, -2}, 2, 3},
        {u"点線1", {1, -1}, 2, 2},
        {u"点線2", {1, -5}, 2, 6},
        {u"一点鎖線", {12, -2, 2, -2}, 3, 18},
        {u"一点鎖線1", {6, -1, 1, -1}, 3, 9},
        {u"一点鎖線2", {25, -5, 5, -5}, 3, 40},
        {u"二点鎖線", {12, -2, 2, -2, 2, -2}, 3, 22},
        {u"二点鎖線1", {6, -1, 1, -1, 1, -1}, 3, 11},
        {u"二点鎖線2", {25, -5, 5, -5, 5, -5}, 3, 50},
    };
    for (int i = 0; i < CDrawSettings::LineTypeCount; ++i) {
        const LineTypeDef& def = s.m_LineTypes[i];
        // No built line type carries figures, so all start with figure colour -1, no figure pen
        // and HasFigures false, including the unnamed slots.
        EXPECT_EQ(def.m_FigureColor, -1) << i;
        EXPECT_FALSE(def.m_FigurePen) << i;
        EXPECT_FALSE(def.HasFigures()) << i;
        // Slots from 13 on must be blank. The continue also keeps cases[i] from being read past
        // its end.
        if (i >= static_cast<int>(std::size(cases))) {
            EXPECT_TRUE(def.m_Name.empty()) << i;
            EXPECT_EQ(def.m_PitchCount, 0) << i;
            EXPECT_EQ(def.m_PatternLength, 0) << i;
            continue;
        }
        const Case& c = cases[i];
        EXPECT_EQ(cp932::ToWide(def.m_Name), c.name) << i;
        EXPECT_EQ(def.m_Kind, c.kind) << i;
        EXPECT_EQ(def.m_PatternLength, c.patternLength) << i;
        // Stops the test on a wrong count, so the loop below compares only pitches that belong to
        // the pattern.
        ASSERT_EQ(def.m_PitchCount, static_cast<int>(c.pitches.size())) << i;
        for (std::size_t k = 0; k < c.pitches.size(); ++k) {
            EXPECT_EQ(def.m_Pitch[k], c.pitches[k]) << i << " pitch " << k;
        }
    }
}

// The palette has 32 entries but only 16 distinct colours; entry 25, for example, equals entry 9,
// which is red.
TEST(DrawSettings, NewPaletteRepeatsTheSixteenBaseColours) {
    const CDrawSettings s;
    const gdi::ColorRef base[16] = {
        gdi::Rgb(0, 0, 0),      gdi::Rgb(128, 0, 0),     gdi::Rgb(0, 0, 128),
        gdi::Rgb(128, 0, 128),  gdi::Rgb(0, 128, 0),     gdi::Rgb(0, 128, 128),
        gdi::Rgb(128, 128, 0),  gdi::Rgb(192, 192, 192), gdi::Rgb(128, 128, 128),
        gdi::Rgb(255, 0, 0),    gdi::Rgb(0, 0, 255),     gdi::Rgb(255, 0, 255),
        gdi::Rgb(0, 255, 0),    gdi::Rgb(0, 255, 255),   gdi::Rgb(255, 255, 0),
        gdi::Rgb(255, 255, 255)};
    // The remainder folds the upper half onto the lower: 16 maps to 0 and 31 to 15.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(s.m_Palette[i], base[i % 16]) << i;
    }
}

// Samples the import and export tables instead of listing them whole. Several pairs sit on both
// sides of the point where the specific values end, which is where a table filled one entry short
// or long would show.
TEST(DrawSettings, NewMappingTablesHoldTheBuiltValues) {
    const CDrawSettings s;
    struct Case {
        const char* name;
        int actual;
        int expected;
    };
    // The value past the specific entries differs by table: CadExportLineType goes from 4 at index
    // 12 to 0 at 13, while JwcExportLineType goes from 8 to 1. The two Jwc layer tables map a
    // number to itself, as 200 and 255 show.
    const Case cases[] = {
        {"DxfImportColor[0]", s.m_DxfImportColor[0], 15},
        {"DxfImportColor[1]", s.m_DxfImportColor[1], 9},
        {"DxfImportColor[6]", s.m_DxfImportColor[6], 11},
        {"DxfImportColor[7]", s.m_DxfImportColor[7], 15},
        {"DxfImportColor[8]", s.m_DxfImportColor[8], 9},
        {"DxfImportColor[15]", s.m_DxfImportColor[15], 0},
        {"DxfImportColor[255]", s.m_DxfImportColor[255], 0},
        {"DxfExportColor[2]", s.m_DxfExportColor[2], 5},
        {"DxfExportColor[30]", s.m_DxfExportColor[30], 2},
        {"CadImportColor[15]", s.m_CadImportColor[15], 15},
        {"CadImportLineType[4]", s.m_CadImportLineType[4], 10},
        {"CadImportLineType[5]", s.m_CadImportLineType[5], 7},
        {"CadImportLineType[6]", s.m_CadImportLineType[6], 0},
        {"CadExportColor[17]", s.m_CadExportColor[17], 1},
        {"CadExportLineType[12]", s.m_CadExportLineType[12], 4},
        {"CadExportLineType[13]", s.m_CadExportLineType[13], 0},
        {"JwcImportColor[7]", s.m_JwcImportColor[7], 3},
        {"JwcImportLineType[8]", s.m_JwcImportLineType[8], 2},
        {"JwcImportLineType[9]", s.m_JwcImportLineType[9], 0},
        {"JwcImportLayer[200]", s.m_JwcImportLayer[200], 200},
        {"JwcExportColor[8]", s.m_JwcExportColor[8], 2},
        {"JwcExportColor[13]", s.m_JwcExportColor[13], 1},
        {"JwcExportLineType[12]", s.m_JwcExportLineType[12], 8},
        {"JwcExportLineType[13]", s.m_JwcExportLineType[13], 1},
        {"JwcExportLayer[255]", s.m_JwcExportLayer[255], 255},
        {"JwwPenWidth[9]", s.m_JwwPenWidth[9], 1},
        {"HpglImportColor[10]", s.m_HpglImportColor[10], 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.name;
    }
    EXPECT_EQ(s.m_JwwPenColor[1], gdi::Rgb(0, 192, 192));
    EXPECT_EQ(s.m_JwwPenColor[8], gdi::Rgb(255, 0, 128));

    // Import names and numbers are parallel lists: the name at an index belongs to the number at
    // the same index, so both need the same length. The sizes are asserted first because the lines
    // below index into them.
    ASSERT_EQ(s.m_DxfImportLineNames.size(), 26u);
    ASSERT_EQ(s.m_DxfImportLineNumbers.size(), 26u);
    EXPECT_EQ(s.m_DxfImportLineNames[3], "BORDERX2");
    EXPECT_EQ(s.m_DxfImportLineNumbers[3], 12);
    EXPECT_EQ(s.m_DxfImportLineNames[25], "DEFAULT");
    EXPECT_EQ(s.m_DxfImportLineNumbers[25], 0);
    // The export list has thirteen names, one for each named line type. It is not the reverse of
    // the import list: BORDERX2 imports as 12, while entry 12 exports as PHANTOMX2.
    ASSERT_EQ(s.m_DxfExportLineNames.size(), 13u);
    EXPECT_EQ(s.m_DxfExportLineNames[7], "CENTER");
    EXPECT_EQ(s.m_DxfExportLineNames[12], "PHANTOMX2");
    EXPECT_TRUE(s.m_DxfImportFontFrom.empty());
    EXPECT_TRUE(s.m_DxfExportLayerTo.empty());
}

// Works on a single LineTypeDef and carries its state from step to step, so the order of the calls
// matters: the figure checks at the end depend on the pitch count set before them.
TEST(DrawSettings, PitchesAndFiguresRefuseWhatTheTablesCannotHold) {
    LineTypeDef def;
    // One element more than a line type can hold, so the same array serves both the largest
    // accepted call and the first refused one.
    std::int16_t pitches[21];
    for (int i = 0; i < 21; ++i) {
        pitches[i] = static_cast<std::int16_t>(i % 2 == 0 ? 3 : -1);
    }
    EXPECT_TRUE(def.SetPitches(pitches, 20));
    // Ten pitches of 3 and ten of -1, added without their signs: 30 + 10 = 40.
    EXPECT_EQ(def.m_PatternLength, 40);
    EXPECT_FALSE(def.SetPitches(pitches, 21));
    EXPECT_FALSE(def.SetPitches(pitches, -1));
    // A refused call must leave the earlier pattern whole, not partly overwritten.
    EXPECT_EQ(def.m_PitchCount, 20); // unchanged
    const std::int16_t dash[] = {5, -2};
    // Leaves two pitches, so from here on only figures at positions 0 and 1 count for HasFigures.
    EXPECT_TRUE(def.SetPitches(dash, 2));
    EXPECT_EQ(def.m_PatternLength, 7);
    // The earlier pattern had 3 at this index. SetPitches has to clear the rest of the array when
    // a shorter pattern replaces a longer one.
    EXPECT_EQ(def.m_Pitch[2], 0);

    const LineTypeFigure circle{3, {0, 0, 5, 0, 0}};
    // Positions run from 0 to 19, like the pitches; -1 and 20 are the nearest values outside and
    // are refused.
    EXPECT_FALSE(def.AddFigure(-1, circle));
    EXPECT_FALSE(def.AddFigure(20, circle));
    // The limit applies to one pitch position, here position 1, and the refused extra figure must
    // not raise the count.
    for (int i = 0; i < FigureList::MaxFigures; ++i) {
        EXPECT_TRUE(def.AddFigure(1, circle)) << i;
    }
    EXPECT_FALSE(def.AddFigure(1, circle)); // the 21st
    EXPECT_EQ(def.m_Figures[1].m_Count, 20);
    EXPECT_TRUE(def.HasFigures());
    EXPECT_TRUE(def.ClearFigures(1));
    EXPECT_FALSE(def.ClearFigures(20));
    // Position 1 held the only figures, so clearing it makes the whole line type free of figures
    // again.
    EXPECT_FALSE(def.HasFigures());

    // Figures at a pitch position beyond the pitch count are never drawn.
    EXPECT_TRUE(def.AddFigure(2, circle));
    EXPECT_FALSE(def.HasFigures());
}

// Drawing data can carry any index, so these reads answer with 0 or null instead of failing. The
// tables differ in length: at 32 the palette, print width and line type are already outside, while
// the pixel width still returns 32 and only gives 0 from 256 on.
TEST(DrawSettings, TableReadsOutsideTheTablesGiveNeutralValues) {
    CDrawSettings s;
    // A new state has 0 here, the same as the neutral answer. Setting 6 lets the row for 31 show
    // that the last entry is really read.
    s.m_PrintLineWidth[31] = 6;
    struct Case {
        int index;
        gdi::ColorRef color;
        int width;
        int printWidth;
        bool lineType;
    };
    const Case cases[] = {
        {-1, 0, 0, 0, false},
        {0, gdi::Rgb(0, 0, 0), 0, 0, true},
        {9, gdi::Rgb(255, 0, 0), 9, 0, true},
        {31, gdi::Rgb(255, 255, 255), 31, 6, true},
        {32, 0, 32, 0, false},
        {255, 0, 255, 0, false},
        {256, 0, 0, 0, false},
        {-32768, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.PaletteColor(c.index), c.color) << c.index;
        EXPECT_EQ(s.LineWidthPixels(c.index), c.width) << c.index;
        EXPECT_EQ(s.PrintLineWidthOf(c.index), c.printWidth) << c.index;
        // Only the presence of a line type is compared: the pointer is null exactly when the index
        // is outside the table, so callers have to test it before use.
        EXPECT_EQ(s.LineTypeAt(c.index) != nullptr, c.lineType) << c.index;
    }
}

TEST(DrawSettings, PaperSizesBecomeWorldSizesAtTheScale) {
    CDrawSettings s;
    s.m_Scale = 2.0;
    s.m_TextFrameSizePaper = 4.0;
    s.ApplyPaperSizes();
    EXPECT_EQ(s.m_Text.m_Height, 1.5f);
    EXPECT_EQ(s.m_Text.m_Width, 0.75f);
    EXPECT_EQ(s.m_LeaderFrame.m_ArrowSize, 2.5f);
    EXPECT_EQ(s.m_LeaderFrame.m_FrameSize, 2.0f);
    EXPECT_EQ(s.m_Dim.m_TextHeight, 1.5f);
    EXPECT_EQ(s.m_Dim.m_TextDist, 0.75f);
    EXPECT_EQ(s.m_Dim.m_SlineOver, 1.5f);

    // A scale of 0 from a damaged file leaves the sizes as they were instead of infinite.
    s.m_Scale = 0.0;
    s.ApplyPaperSizes();
    // Still the result of the call at scale 2, because the call at scale 0 changed nothing.
    EXPECT_EQ(s.m_Text.m_Height, 1.5f);
    s.m_Scale = 3.0;
    s.m_TextHeightPaper = 1.0;
    s.ApplyPaperSizes();
    // One third has no exact binary form, and its float and double values differ. The cast rounds
    // the quotient to float as the stored member is, which makes the exact comparison possible.
    EXPECT_EQ(s.m_Text.m_Height, static_cast<float>(1.0 / 3.0));
}

// Each case changes one thing between PushAttr and PopAttr; PopAttr restores it exactly when
// the attribute stack saves it.
TEST(DrawSettings, PopAttrRestoresWhatPushAttrSaved) {
    struct Case {
        const char* name;
        std::function<void(CDrawSettings&)> change;
        // Returns text so that numbers and names can go through the same comparison.
        std::function<std::string(const CDrawSettings&)> read;
        // False for settings that the attribute stack leaves alone; their change has to survive
        // PopAttr.
        bool restored;
    };
    // std::to_string prints six decimals, so a change has to be larger than that to be seen. The
    // readers capture this lambda by reference, which works because the cases live in the same
    // function.
    auto num = [](double v) { return std::to_string(v); };
    // The rows marked true cover line attributes, current layer, layer table, text, leader frame,
    // dimension and paper sizes. Those marked false show that hatch, group, tag, palette, line
    // types and scale are not part of the saved set. A member newly added to PushAttr needs a row
    // here, or its flag turned to true.
    const Case cases[] = {
        {"LineColor", [](CDrawSettings& s) { s.m_LineColor = 4; },
         [&](const CDrawSettings& s) { return num(s.m_LineColor); }, true},
        {"LineWidth", [](CDrawSettings& s) { s.m_LineWidth = 7; },
         [&](const CDrawSettings& s) { return num(s.m_LineWidth); }, true},
        {"LineType", [](CDrawSettings& s) { s.m_LineType = 3; },
         [&](const CDrawSettings& s) { return num(s.m_LineType); }, true},
        {"LineFactor", [](CDrawSettings& s) { s.m_LineFactor = 2.5f; },
         [&](const CDrawSettings& s) { return num(s.m_LineFactor); }, true},
        {"CurrentLayer", [](CDrawSettings& s) { s.m_CurrentLayer = 12; },
         [&](const CDrawSettings& s) { return num(s.m_CurrentLayer); }, true},
        {"layer name", [](CDrawSettings& s) { s.m_Layers[200].m_Name = "Walls"; },
         [](const CDrawSettings& s) { return s.m_Layers[200].m_Name; }, true},
        {"base layer renamed", [](CDrawSettings& s) { s.m_Layers[0].m_Name = "X"; },
         [](const CDrawSettings& s) { return s.m_Layers[0].m_Name; }, true},
        {"layer flags",
         [](CDrawSettings& s) {
             s.m_Layers[5].m_Visible = 0;
             s.m_Layers[6].m_Selectable = 0;
         },
         [&](const CDrawSettings& s) {
             // Both flags go into one string, so restoring only one of them still fails the row.
             return num(s.m_Layers[5].m_Visible) + num(s.m_Layers[6].m_Selectable);
         },
         true},
        {"TextHeightPaper", [](CDrawSettings& s) { s.m_TextHeightPaper = 9.0; },
         [&](const CDrawSettings& s) { return num(s.m_TextHeightPaper); }, true},
        {"TextFrameSizePaper", [](CDrawSettings& s) { s.m_TextFrameSizePaper = 2.0; },
         [&](const CDrawSettings& s) { return num(s.m_TextFrameSizePaper); }, true},
        {"Text", [](CDrawSettings& s) { s.m_Text.m_FontName = "Other"; },
         [](const CDrawSettings& s) { return s.m_Text.m_FontName; }, true},
        {"LeaderFrame", [](CDrawSettings& s) { s.m_LeaderFrame.m_FrameType = 3; },
         [&](const CDrawSettings& s) { return num(s.m_LeaderFrame.m_FrameType); }, true},
        {"Dim", [](CDrawSettings& s) { s.m_Dim.m_AfterStr = "mm"; },
         [](const CDrawSettings& s) { return s.m_Dim.m_AfterStr; }, true},
        {"DimTextHeightPaper", [](CDrawSettings& s) { s.m_DimTextHeightPaper = 7.0; },
         [&](const CDrawSettings& s) { return num(s.m_DimTextHeightPaper); }, true},
        {"DimSlineOverPaper", [](CDrawSettings& s) { s.m_DimSlineOverPaper = 1.0; },
         [&](const CDrawSettings& s) { return num(s.m_DimSlineOverPaper); }, true},
        {"Hatch", [](CDrawSettings& s) { s.m_Hatch.m_PatternName = "ANSI31"; },
         [](const CDrawSettings& s) { return s.m_Hatch.m_PatternName; }, false},
        {"CurrentGroup", [](CDrawSettings& s) { s.m_CurrentGroup = 8; },
         [&](const CDrawSettings& s) { return num(s.m_CurrentGroup); }, false},
        {"CurrentTag", [](CDrawSettings& s) { s.m_CurrentTag = 8; },
         [&](const CDrawSettings& s) { return num(s.m_CurrentTag); }, false},
        {"Palette", [](CDrawSettings& s) { s.m_Palette[3] = 0x123456; },
         [&](const CDrawSettings& s) { return num(s.m_Palette[3]); }, false},
        {"LineTypes", [](CDrawSettings& s) { s.m_LineTypes[20].m_Name = "Mine"; },
         [](const CDrawSettings& s) { return s.m_LineTypes[20].m_Name; }, false},
        {"Scale", [](CDrawSettings& s) { s.m_Scale = 50.0; },
         [&](const CDrawSettings& s) { return num(s.m_Scale); }, false},
    };
    for (const Case& c : cases) {
        // A fresh state for each row keeps one change from affecting the next.
        CDrawSettings s;
        const std::string before = c.read(s);
        ASSERT_TRUE(s.PushAttr());
        c.change(s);
        const std::string changed = c.read(s);
        // Without this check, a change that equals the default would make a restored row pass
        // without proving anything.
        ASSERT_NE(changed, before) << c.name;
        ASSERT_TRUE(s.PopAttr());
        // A restored row must be back at the value read before PushAttr; the others must still
        // show the changed value, which catches a stack that saves too much.
        EXPECT_EQ(c.read(s), c.restored ? before : changed) << c.name;
        EXPECT_TRUE(s.m_AttrStack.empty()) << c.name;
    }
}

// Follows one number and one layer name through two nested saves, to show that each saved entry
// holds its own copy of both and that entries come back newest first.
TEST(DrawSettings, AttributeStackIsLastInFirstOutAndRefusesAnEmptyPop) {
    CDrawSettings s;
    // Popping with nothing saved reports false and leaves the state alone, so an unpaired PopAttr
    // does no harm to the current attributes.
    EXPECT_FALSE(s.PopAttr());
    EXPECT_EQ(s.m_LineColor, 15); // nothing changed

    s.m_LineColor = 1;
    s.m_Layers[9].m_Name = "first";
    s.PushAttr();
    s.m_LineColor = 2;
    s.m_Layers[9].m_Name = "second";
    s.PushAttr();
    // Colour 3 and the name "third" are never pushed, so the first PopAttr discards them and
    // brings back 2 and "second".
    s.m_LineColor = 3;
    s.m_Layers[9].m_Name = "third";

    ASSERT_TRUE(s.PopAttr());
    EXPECT_EQ(s.m_LineColor, 2);
    EXPECT_EQ(s.m_Layers[9].m_Name, "second");
    ASSERT_TRUE(s.PopAttr());
    EXPECT_EQ(s.m_LineColor, 1);
    EXPECT_EQ(s.m_Layers[9].m_Name, "first");
    EXPECT_FALSE(s.PopAttr());
    // The third pop finds the stack empty, so the values from the last successful one stay.
    EXPECT_EQ(s.m_LineColor, 1);
}

// Runs several setters through one table of member pointers. A value that its table cannot accept
// is stored as 0 in its own position, so the values after it do not shift.
TEST(DrawSettings, MappingSettersStoreOutOfRangeValuesAsZero) {
    using Setter = void (CDrawSettings::*)(std::span<const std::int32_t>);
    using Table = std::function<std::vector<int>(const CDrawSettings&)>;
    // Copies a table of any element type into a vector of int, so that tables of different types
    // and lengths can be compared by one loop.
    auto view = [](const auto& table) { return std::vector<int>(table.begin(), table.end()); };
    struct Case {
        const char* name;
        Setter set;
        Table table;
        std::vector<std::int32_t> values;
        // The expected table start; entries after it keep their built values unless noted.
        std::vector<int> expected;
    };
    // The upper limit depends on the direction. Imports accept numbers up to 31, so {31, 32, -1,
    // 5} becomes 31, 0, 0, 5 and the fifth entry keeps its built 13. Cad exports stop lower:
    // colour 15 is stored, but 16 and 31 become 0. A short list leaves the rest of the table
    // alone, as JwcImportLineType shows with 5 and 4 after its single value.
    const Case cases[] = {
        {"DxfImportColor",
         &CDrawSettings::SetDxfImportColor,
         [&](const CDrawSettings& s) { return view(s.m_DxfImportColor); },
         {31, 32, -1, 5},
         {31, 0, 0, 5, 13}},
        {"CadImportColor",
         &CDrawSettings::SetCadImportColor,
         [&](const CDrawSettings& s) { return view(s.m_CadImportColor); },
         {1, 40},
         {1, 0, 2}},
        {"CadImportLineType",
         &CDrawSettings::SetCadImportLineType,
         [&](const CDrawSettings& s) { return view(s.m_CadImportLineType); },
         {31, -5},
         {31, 0, 4}},
        {"CadExportColor",
         &CDrawSettings::SetCadExportColor,
         [&](const CDrawSettings& s) { return view(s.m_CadExportColor); },
         {15, 16, 31},
         {15, 0, 0, 3}},
        {"CadExportLineType",
         &CDrawSettings::SetCadExportLineType,
         [&](const CDrawSettings& s) { return view(s.m_CadExportLineType); },
         {16, 4},
         {0, 4, 1}},
        {"JwcImportColor",
         &CDrawSettings::SetJwcImportColor,
         [&](const CDrawSettings& s) { return view(s.m_JwcImportColor); },
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {0, 1, 2, 3, 4, 5, 6, 7}},
        {"JwcImportLineType",
         &CDrawSettings::SetJwcImportLineType,
         [&](const CDrawSettings& s) { return view(s.m_JwcImportLineType); },
         {32},
         {0, 5, 4}},
        {"HpglImportColor",
         &CDrawSettings::SetHpglImportColor,
         [&](const CDrawSettings& s) { return view(s.m_HpglImportColor); },
         {9, 100},
         {9, 0, 0}},
    };
    for (const Case& c : cases) {
        // The setters change only the entries they are given, so each row needs a new state for
        // its built values to be there.
        CDrawSettings s;
        (s.*c.set)(c.values);
        const std::vector<int> table = c.table(s);
        // Ends the test if a table is shorter than the expected start, because the loop below
        // would read past its end.
        ASSERT_GE(table.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(table[i], c.expected[i]) << c.name << " [" << i << "]";
        }
    }
}

// Unlike the other setters tested above, this one resets the whole table before storing, so no
// built value survives a short list.
TEST(DrawSettings, JwcImportLayerClearsTheTableFirst) {
    CDrawSettings s;
    const std::int32_t three[] = {7, 300, 2};
    s.SetJwcImportLayer(three);
    EXPECT_EQ(s.m_JwcImportLayer[0], 7);
    EXPECT_EQ(s.m_JwcImportLayer[1], 0); // out of range: left at 0
    EXPECT_EQ(s.m_JwcImportLayer[2], 2);
    // In a new state these entries hold their own index, such as 200 at 200; a zero here proves
    // the reset.
    for (int i = 3; i < 256; ++i) {
        EXPECT_EQ(s.m_JwcImportLayer[i], 0) << i;
    }
    // The list holds 300 values for 256 entries, so the setter has to stop at the end of the
    // table. The value 255 is the highest layer number and is stored as given.
    std::vector<std::int32_t> many(300, 255);
    s.SetJwcImportLayer(many);
    EXPECT_EQ(s.m_JwcImportLayer[255], 255);
}

} // namespace
