// The export decomposition of lines and polylines whose line type has figures: dash pieces,
// figure pieces in the pitch frames, offset lines written whole and mitred at corners, and the
// cases that come back as one plain piece.
#include "draw/LineTypeExport.h"
#include "draw/CDrawSettings.h"
#include "draw/LineType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

LineTypeDef& SetLineType(CDrawSettings& s, std::initializer_list<std::int16_t> pitches) {
    LineTypeDef& def = s.m_LineTypes[20];
    std::vector<std::int16_t> p(pitches);
    EXPECT_TRUE(def.SetPitches(p.data(), static_cast<int>(p.size())));
    return def;
}

void AddLine(LineTypeDef& def, int pitch, std::int16_t x1, std::int16_t y1, std::int16_t x2,
             std::int16_t y2) {
    ASSERT_TRUE(def.AddFigure(pitch, LineTypeFigure{LineFigureLine, {x1, y1, x2, y2, 0}}));
}

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " at " << i;
    }
}

// The dash pieces as the x (or y) values along an axis-parallel segment.
std::vector<double> Along(const LineDecompLists& out, bool vertical) {
    return vertical ? out.m_Y : out.m_X;
}

TEST(LineDecomp, TicksOfAFittedLineInTheirPitchFrames) {
    // Pattern 5, -2 with a tick across the start of pitch 0. On a segment of 15 the fitted first
    // dash is 3 long; its tick would lie at -2, before the segment, and is left out.
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, -2});
    AddLine(def, 0, 0, -10, 0, 10);
    LineDecompLists out;
    out.m_X = {99.0};
    out.m_Kinds = {7};

    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, 15, 0, out), 0);
    ExpectValues(out.m_X, {0, 3, 5, 10, 12, 15}, "dash x");
    ExpectValues(out.m_Y, {0, 0, 0, 0, 0, 0}, "dash y");
    EXPECT_EQ(out.m_Kinds, (std::vector<std::int32_t>{2, 2}));
    ExpectValues(out.m_Coords, {5, -1, 5, 1, 12, -1, 12, 1}, "ticks");

    // Upward, the frame turns with the path: local y points to the left, towards -x.
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, 0, 15, out), 0);
    ExpectValues(Along(out, true), {0, 3, 5, 10, 12, 15}, "upward dashes");
    ExpectValues(out.m_Coords, {1, 5, -1, 5, 1, 12, -1, 12}, "upward ticks");

    // The line-type factor stretches pattern and figures alike; the drawing scale divides
    // them.
    EXPECT_EQ(DecompLineToDashes(s, 20, 2.0, 0, 0, 30, 0, out), 0);
    ExpectValues(out.m_X, {0, 6, 10, 20, 24, 30}, "factor 2 dashes");
    ExpectValues(out.m_Coords, {10, -2, 10, 2, 24, -2, 24, 2}, "factor 2 ticks");
    s.m_Scale = 4.0;
    EXPECT_EQ(DecompLineToDashes(s, 20, 2.0, 0, 0, 7.5, 0, out), 0);
    ExpectValues(out.m_X, {0, 1.5, 2.5, 5, 6, 7.5}, "scale 4 dashes");
    ExpectValues(out.m_Coords, {2.5, -0.5, 2.5, 0.5, 6, -0.5, 6, 0.5}, "scale 4 ticks");
}

TEST(LineDecomp, ContinuousOffsetLinesWholeAndMitred) {
    // A dash-only pattern whose pitches all carry the offset lines y = +1 and y = -1: each
    // segment gives its base line and two whole offset lines, none per pitch.
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, 3});
    AddLine(def, 0, 0, 10, 50, 10);
    AddLine(def, 0, 0, -10, 50, -10);
    AddLine(def, 1, 0, -10, 30, -10);
    AddLine(def, 1, 0, 10, 30, 10);
    const double xs[] = {0, 10, 10};
    const double ys[] = {0, 0, 10};
    LineDecompLists out;
    EXPECT_EQ(DecompPolylineToDashes(s, 20, 1.0, 3, xs, ys, out), 0);
    ExpectValues(out.m_X, {0, 10, 10, 10}, "base x");
    ExpectValues(out.m_Y, {0, 0, 0, 10}, "base y");
    EXPECT_EQ(out.m_Kinds, (std::vector<std::int32_t>(4, 2)));
    // The path turns left at (10, 0): the left offsets meet at (9, 1), the right ones at
    // (11, -1).
    ExpectValues(out.m_Coords, {0, 1, 9, 1, 0, -1, 11, -1, 9, 1, 9, 10, 11, -1, 11, 10},
                 "offset lines");
}

TEST(LineDecomp, ClosedPolylineMitresItsClosingCorner) {
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, 3});
    AddLine(def, 0, 0, 10, 50, 10);
    AddLine(def, 1, 0, 10, 30, 10);
    const double xs[] = {0, 10, 10, 0, 0};
    const double ys[] = {0, 0, 10, 10, 0};
    LineDecompLists out;
    EXPECT_EQ(DecompPolylineToDashes(s, 20, 1.0, 5, xs, ys, out), 0);
    ASSERT_EQ(out.m_Kinds.size(), 4u);
    ExpectValues(out.m_Coords, {1, 1, 9, 1, 9, 1, 9, 9, 9, 9, 1, 9, 1, 9, 1, 1}, "inner square");
}

TEST(LineDecomp, FigureMissingFromOnePitchIsCutPitchByPitch) {
    // Offset line y = 1 spanning pitches 0, 1 and 3 but not 2: not continuous. On a segment of
    // 30 the fitted partial first and last pitches are 3.5 long, and their pieces are cut at
    // the segment's ends.
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, -2, 5, -2});
    AddLine(def, 0, 0, 10, 50, 10);
    AddLine(def, 1, 0, 10, 20, 10);
    AddLine(def, 3, 0, 10, 20, 10);
    LineDecompLists out;
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, 30, 0, out), 0);
    ExpectValues(out.m_X, {0, 3.5, 5.5, 10.5, 12.5, 17.5, 19.5, 24.5, 26.5, 30}, "dashes");
    ExpectValues(out.m_Coords, {0,    1, 3.5,  1, 3.5,  1, 5.5,  1, 10.5, 1, 12.5, 1, 12.5, 1,
                                17.5, 1, 17.5, 1, 19.5, 1, 24.5, 1, 26.5, 1, 26.5, 1, 30,   1},
                 "figure lines");
}

TEST(LineDecomp, CircleWholeOrCutIntoAnArc) {
    // One pitch of 10 with a circle of radius 3 at its middle; the second pitch is cut at 17,
    // leaving the left part of its circle between the crossings (17, +-sqrt 5).
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {10, 0});
    ASSERT_TRUE(def.AddFigure(0, LineTypeFigure{LineFigureCircle, {50, 0, 30, 0, 0}}));
    LineDecompLists out;
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, 17, 0, out), 0);
    ExpectValues(out.m_X, {0, 10, 10, 17}, "dashes");
    EXPECT_EQ(out.m_Kinds, (std::vector<std::int32_t>{3, 4}));
    const double a = std::atan2(std::sqrt(5.0), 2.0);
    ExpectValues(out.m_Coords, {5, 0, 3, 15, 0, 3, a, 2.0 * std::numbers::pi - a}, "pieces");

    // Pattern 10, -2 on a segment of 16: the fitted first pitch shows its last 7 units, so its
    // circle (local x 5, shifted back by 3) is cut at the segment's start and its right part
    // kept; the last pitch keeps the left part of its circle. The pieces mirror each other.
    const std::int16_t pitches[] = {10, -2};
    ASSERT_TRUE(def.SetPitches(pitches, 2));
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, 16, 0, out), 0);
    ExpectValues(out.m_X, {0, 7, 9, 16}, "fitted dashes");
    EXPECT_EQ(out.m_Kinds, (std::vector<std::int32_t>{4, 4}));
    const double pi = std::numbers::pi;
    ExpectValues(out.m_Coords, {2, 0, 3, pi + a, pi - a, 14, 0, 3, a, 2.0 * pi - a},
                 "mirrored pieces");
}

TEST(LineDecomp, ArcAnglesAreDirectionsInTheWorld) {
    // A quarter arc from 0 to 90 degrees on a path running in -x: the frame is turned by pi.
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {10, -10});
    ASSERT_TRUE(def.AddFigure(0, LineTypeFigure{LineFigureArc, {50, 0, 20, 0, 900}}));
    LineDecompLists out;
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 30, 0, 0, 0, out), 0);
    ASSERT_EQ(out.m_Kinds, (std::vector<std::int32_t>{4, 4}));
    const double pi = std::numbers::pi;
    ExpectValues(out.m_Coords, {25, 0, 2, pi, 1.5 * pi, 5, 0, 2, pi, 1.5 * pi}, "arcs");
}

TEST(LineDecomp, PlainPiecesAndFailures) {
    CDrawSettings s;
    LineDecompLists out;
    struct Case {
        const char* what;
        std::initializer_list<std::int16_t> pitches;
        int figurePitch;
        double length;
    };
    const Case cases[] = {
        {"short segment, first pitch without figures", {5, -2}, 1, 2.9},
        {"figures but every pitch zero", {0, 0}, 0, 20},
        {"no figures in the first PitchCount lists", {5, -2}, 2, 20},
    };
    for (const Case& c : cases) {
        LineTypeDef& def = SetLineType(s, c.pitches);
        for (FigureList& list : def.m_Figures) {
            list.m_Count = 0;
        }
        AddLine(def, c.figurePitch, 0, -10, 0, 10);
        EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 0, 0, c.length, 0, out), 0) << c.what;
        ExpectValues(out.m_X, {0, c.length}, c.what);
        EXPECT_TRUE(out.m_Kinds.empty()) << c.what;
    }
    // A line type outside the table is one plain piece too.
    EXPECT_EQ(DecompLineToDashes(s, 99, 1.0, 0, 0, 4, 0, out), 0);
    ExpectValues(out.m_X, {0, 4}, "unknown line type");

    // A segment without length: its base line and offset line, then -1.
    LineTypeDef& offset = SetLineType(s, {5, 3});
    for (FigureList& list : offset.m_Figures) {
        list.m_Count = 0;
    }
    AddLine(offset, 0, 0, 10, 50, 10);
    AddLine(offset, 1, 0, 10, 30, 10);
    EXPECT_EQ(DecompLineToDashes(s, 20, 1.0, 2, 2, 2, 2, out), -1);
    EXPECT_EQ(out.m_X.size(), 2u);
    EXPECT_EQ(out.m_Kinds.size(), 1u);

    // Fewer than two points: the lists are emptied and nothing is cut.
    const double xs[] = {1, 2};
    const double ys[] = {1, 2};
    EXPECT_EQ(DecompPolylineToDashes(s, 20, 1.0, 1, xs, ys, out), 0);
    EXPECT_TRUE(out.m_X.empty());
    EXPECT_TRUE(out.m_Kinds.empty());
}

TEST(LineDecomp, CurrentStateFormsAndTheDashState) {
    CDrawSettings s;
    LineTypeDef& def = SetLineType(s, {5, -2});
    AddLine(def, 0, 0, -10, 0, 10);
    LineDecompLists out;
    EXPECT_EQ(DecompLineToDashes(20, 1.0, 0, 0, 15, 0, out), -1); // no current state
    EXPECT_TRUE(out.m_X.empty());
    DrawSettingsScope scope(&s);
    // No device context is needed to cut a polyline for a file.
    ASSERT_EQ(s.m_TargetDC, nullptr);
    const double xs[] = {0, 15};
    const double ys[] = {0, 0};
    EXPECT_EQ(DecompPolylineToDashes(20, 1.0, 2, xs, ys, out), 0);
    ExpectValues(out.m_X, {0, 3, 5, 10, 12, 15}, "polyline");
    EXPECT_EQ(LineTypeHasFigures(20), 1);
    EXPECT_EQ(GetLineTypeFigColor(20), -1);
    // The walk leaves the dash state where the segment ended: 2 into the last dash.
    EXPECT_NEAR(s.m_DashPhase, 2.0, 1e-9);
    EXPECT_EQ(s.m_DashIndex, 1);
}

} // namespace
