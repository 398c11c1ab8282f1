// Corner trim through the harness: crossing lines, gaps, a line already ending on the corner,
// arcs on both sides of 0 degrees, elements without a corner, the choice under a pick, and the
// side and arc rules on their own.
#include "../AuxGeometry.h"

#include "drafting/clsCmdBlTrim.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"

#include <cmath>

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;
using Point = clsCmdBlTrim::Point;

constexpr std::int16_t kTrim = 142;
constexpr std::int16_t kUndo = 18;
const std::u16string kFirst = u"角を作成する1本目の線分を指定して下さい";
const std::u16string kSecond = u"角を作成する2本目の線分を指定して下さい";

class TrimTest : public DraftingTest {
protected:
    std::set<std::vector<double>> Lines() { return LineSet(Live(2, u"SupportLine")); }
};

TEST_F(TrimTest, CrossingLinesGiveTheirCornerOneUndoStepPerCorner) {
    LineOn(u"SupportLine", -100, 0, 100, 0);
    LineOn(u"SupportLine", 0, -100, 0, 100);
    LineOn(u"SupportLine", 500, 0, 600, 0); // a gap: the corner lies on both continuations
    LineOn(u"SupportLine", 700, 100, 700, 200);
    H().Start(kTrim);
    EXPECT_EQ(H().Prompt(), kFirst);
    H().Click(-50, 0); // the left part of the horizontal line stays
    EXPECT_EQ(H().Prompt(), kSecond);
    H().Click(0, 60); // the upper part of the vertical one
    EXPECT_EQ(H().Prompt(), kFirst);
    H().Click(550, 0);
    H().Click(700, 150);
    EXPECT_EQ(H().Depth(), 1);
    EXPECT_EQ(Lines(), (std::set<std::vector<double>>{
                           {-100, 0, 0, 0}, {0, 0, 0, 100}, {500, 0, 700, 0}, {700, 0, 700, 200}}));
    for (const auto& e : Live(2, u"SupportLine")) {
        EXPECT_EQ(e.Color, 8);
        EXPECT_EQ(e.LineType, 7);
    }
    H().Enter();
    EXPECT_EQ(H().Depth(), 0);
    H().Start(kUndo); // the second corner only
    EXPECT_EQ(Lines(),
              (std::set<std::vector<double>>{
                  {-100, 0, 0, 0}, {0, 0, 0, 100}, {500, 0, 600, 0}, {700, 100, 700, 200}}));
    H().Start(kUndo);
    EXPECT_EQ(Lines(),
              (std::set<std::vector<double>>{
                  {-100, 0, 100, 0}, {0, -100, 0, 100}, {500, 0, 600, 0}, {700, 100, 700, 200}}));
}

TEST_F(TrimTest, LinesWithoutCornerStayAndTheCommandAsksForAFirstLineAgain) {
    const std::int32_t a = LineOn(u"SupportLine", 0, 0, 100, 0);
    const std::int32_t b = LineOn(u"SupportLine", 0, 50, 100, 50);
    H().Dialogs().AnswerMsgBox(forms::vbOK, u"2本の線分に交点がありません。");
    H().Start(kTrim);
    H().Click(50, 0);
    H().Click(50, 50);
    EXPECT_EQ(H().Dialogs().Messages().size(), 1U);
    EXPECT_FALSE(H().IsDeleted(a));
    EXPECT_FALSE(H().IsDeleted(b));
    EXPECT_EQ(H().Prompt(), kFirst);
    // The next two picks make a new attempt from the start.
    const std::int32_t c = LineOn(u"SupportLine", 80, -50, 80, 100);
    H().Click(20, 0);
    H().Click(80, -20);
    EXPECT_TRUE(H().IsDeleted(a));
    EXPECT_TRUE(H().IsDeleted(c));
    EXPECT_FALSE(H().IsDeleted(b));
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
}

TEST_F(TrimTest, ALineEndingOnTheCornerStaysAndARefusedReplacementKeepsItsLine) {
    const std::int32_t ends = LineOn(u"SupportLine", 0, 0, 100, 0);
    const std::int32_t crossing = LineOn(u"SupportLine", 0, -50, 0, 50);
    H().Start(kTrim);
    H().Click(50, 0);
    H().Click(0, 30);
    EXPECT_FALSE(H().IsDeleted(ends)) << "already ends on the corner";
    EXPECT_TRUE(H().IsDeleted(crossing));
    EXPECT_EQ(Lines(), (std::set<std::vector<double>>{{0, 0, 100, 0}, {0, 0, 0, 50}}));
    H().Esc();

    // The kept end lies 0.000015 before the corner: the control refuses so short a line, and
    // the picked line must then stay rather than vanish.
    const std::int32_t shortSide = LineOn(u"SupportLine", 1000, 0, 1100, 0);
    const std::int32_t far = LineOn(u"SupportLine", 1000.000015, 1000, 1000.000015, 2000);
    H().Start(kTrim);
    H().Click(1000.0000075, 0.1);
    H().Click(1000.000015, 1500);
    EXPECT_FALSE(H().IsDeleted(shortSide));
    EXPECT_TRUE(H().IsDeleted(far));
    H().Esc();
}

TEST_F(TrimTest, ArcsKeepThePickedSideAlsoAcrossZeroDegrees) {
    struct Case {
        double Start, End;     // the arc, radius 1000 about the origin
        double PickDeg;        // where it is picked
        double X1, Y1, X2, Y2; // the other line
        double LineX, LineY;   // where that is picked
        double ExpStart, ExpEnd;
    };
    const double d = 1000 * std::cos(M_PI / 4);
    const Case cases[] = {
        // A vertical line through 45 degrees.
        {0, 90, 20, d, 0, d, 2000, d, 1500, 0, 45},
        {0, 90, 70, d, 0, d, 2000, d, 1500, 45, 90},
        // An arc across 0 degrees with the corner on the 0-degree direction.
        {300, 60, 330, 0, 0, 2000, 0, 1500, 0, 300, 0},
        {300, 60, 30, 0, 0, 2000, 0, 1500, 0, 0, 60},
    };
    auto same = [](double a, double b) {
        const double diff = std::fmod(std::fabs(a - b), 360.0);
        return diff < 1e-6 || diff > 360.0 - 1e-6;
    };
    for (const Case& c : cases) {
        DraftingTest::TearDown();
        DraftingTest::SetUp();
        ArcOn(u"SupportLine", 0, 0, 1000, c.Start, c.End);
        LineOn(u"SupportLine", c.X1, c.Y1, c.X2, c.Y2);
        H().Start(kTrim);
        const double a = c.PickDeg * M_PI / 180;
        H().Click(1000 * std::cos(a), 1000 * std::sin(a));
        H().Click(c.LineX, c.LineY);
        const auto arcs = Live(4, u"SupportLine");
        ASSERT_EQ(arcs.size(), 1U) << c.PickDeg;
        EXPECT_TRUE(same(arcs[0].Data[3], c.ExpStart)) << c.PickDeg << ": " << arcs[0].Data[3];
        EXPECT_TRUE(same(arcs[0].Data[4], c.ExpEnd)) << c.PickDeg << ": " << arcs[0].Data[4];
        H().Esc();
    }
}

TEST_F(TrimTest, AClickOnACrossingChoosesTheFirstLine) {
    const std::int32_t h = LineOn(u"SupportLine", -100, 0, 100, 0);
    const std::int32_t v = LineOn(u"SupportLine", 0, -100, 0, 100);
    LineOn(u"SupportLine", 50, -100, 50, 100);
    H().Start(kTrim);
    H().Click(0, 0);
    EXPECT_EQ(H().Prompt(), u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定");
    const std::vector<std::int32_t> marked = H().Velmora().SelectElements();
    ASSERT_EQ(marked.size(), 1U);
    H().Enter();
    EXPECT_EQ(H().Prompt(), kSecond);
    H().FunctionKey(8); // back: the first pick forgotten
    EXPECT_EQ(H().Prompt(), kFirst);
    H().Click(-50, 0);
    H().Click(50, 50);
    EXPECT_TRUE(H().IsDeleted(h));
    EXPECT_FALSE(H().IsDeleted(v));
    H().Esc();
}

TEST(TrimRules, TheSideTestHasAnAnswerEverywhere) {
    const Point s{0, 0}, e{100, 0};
    struct Case {
        Point C, Q, Kept;
    };
    const Case cases[] = {
        {{50, 0}, {20, 0}, s},  // between S and the corner: S stays
        {{50, 0}, {80, 0}, e},  // beyond the corner
        {{150, 0}, {20, 0}, s}, // corner beyond E: S side extended
        {{-50, 0}, {20, 0}, e}, // corner beyond S
        {{50, 0}, {0, 0}, s},   // a pick on S itself
        {{30, 0}, {30, 0}, e},  // a pick on the corner: the longer part
        {{70, 0}, {70, 0}, s},
    };
    for (const Case& c : cases) {
        const Point kept = clsCmdBlTrim::KeptEnd(s, e, c.C, c.Q);
        EXPECT_EQ(kept.X, c.Kept.X) << c.C.X << " " << c.Q.X;
    }
}

TEST(TrimRules, TheCornerIsTheCandidateNearestBothPicksTheFirstOfEqualOnes) {
    Point corner;
    EXPECT_FALSE(clsCmdBlTrim::FindCornerPoint({}, {0, 0}, {1, 1}, corner));
    ASSERT_TRUE(clsCmdBlTrim::FindCornerPoint({{10, 0}, {0, 0}, {0, 0.0}}, {1, 0}, {0, 1}, corner));
    EXPECT_EQ(corner.X, 0);
    ASSERT_TRUE(clsCmdBlTrim::FindCornerPoint({{5, 5}, {-5, 5}}, {0, 0}, {0, 10}, corner));
    EXPECT_EQ(corner.X, 5);
}

TEST(TrimRules, ArcEndsMoveAlongTheSweepAcrossZero) {
    struct Case {
        double Sa, Ea, Corner, Pick, Start, End;
    };
    const Case cases[] = {
        {0, 90, 45, 20, 0, 45},      {0, 90, 45, 70, 45, 90},  {300, 60, 10, 340, 300, 10},
        {300, 60, 350, 20, 350, 60}, {0, 90, 120, 45, 0, 120}, // a corner beyond the end extends
                                                               // the end
        {0, 90, 330, 45, 330, 90},  // beyond the start, across 0: extends the start
        {0, 90, 45, 359.99, 0, 45}, // a pick just before the start counts at the start
    };
    for (const Case& c : cases) {
        double start = 0;
        double end = 0;
        clsCmdBlTrim::TrimmedArc(c.Sa, c.Ea, c.Corner, c.Pick, start, end);
        EXPECT_EQ(start, c.Start) << c.Sa << "-" << c.Ea << " at " << c.Corner << " by " << c.Pick;
        EXPECT_EQ(end, c.End) << c.Sa << "-" << c.Ea << " at " << c.Corner << " by " << c.Pick;
    }
}

} // namespace
