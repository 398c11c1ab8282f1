// Extend through the harness: which end of a line or arc moves, the angle snap it leaves behind,
// a new end on an arc's centre, and one undo step per extension.
#include "../AuxGeometry.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Form.h"

#include <cmath>

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;
using Lines = std::set<std::vector<double>>;

constexpr std::int16_t kExtend = 143;
const std::u16string kPick = u"延長する補助線を指定して下さい";
const std::u16string kEnd = u"延長する方向を指定して下さい";

class ExtendTest : public DraftingTest {
protected:
    bool AngleSnapOn() {
        automation::Bool on = automation::False;
        H().Control().GetAngleMode(on);
        return on != automation::False;
    }
};

TEST_F(ExtendTest, TheEndNearerThePickMovesAlongTheLine) {
    LineOn(u"SupportLine", 0, 0, 1000, 0);
    H().Start(kExtend);
    EXPECT_EQ(H().Prompt(), kPick);
    H().Click(200, 0); // nearer the first end
    EXPECT_EQ(H().Prompt(), kEnd);
    EXPECT_TRUE(AngleSnapOn());
    H().Click(-500, 0);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), (Lines{{-500, 0, 1000, 0}}));
    EXPECT_EQ(Live(2, u"SupportLine")[0].Data[0], 1000) << "the new line starts at the kept end";
    EXPECT_EQ(H().Prompt(), kPick);
    // Exactly halfway the second end point moves: the stored line runs from 1000 to -500.
    H().Click(250, 0);
    H().Click(600, 0); // between the ends: shorter
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), (Lines{{600, 0, 1000, 0}}));
    H().Click(500, 0); // beyond the line's ends: no pick
    EXPECT_EQ(H().Prompt(), kPick);
    H().Click(800, 0);
    H().FunctionKey(8);
    EXPECT_FALSE(AngleSnapOn());
    EXPECT_EQ(H().Prompt(), kPick);
    H().Click(800, 0);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_FALSE(AngleSnapOn()) << "Esc in the second step leaves no angle snap";
    H().Start(18);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), (Lines{{-500, 0, 1000, 0}}));
}

TEST_F(ExtendTest, ArcsKeepCentreAndRadiusAndTheCentreIsNoNewEnd) {
    LineOn(u"SupportLine", 0, -3000, 1000, -3000);
    ArcOn(u"SupportLine", 0, 0, 1000, 0, 90);
    H().Start(kExtend);
    H().Click(0, -3000);
    H().Click(-1000, -3000); // a line first
    const double a = 10 * M_PI / 180;
    H().Click(1000 * std::cos(a), 1000 * std::sin(a)); // nearer the start
    EXPECT_EQ(H().Prompt(), kEnd);
    H().Click(0, 0); // the centre gives no direction: not taken
    EXPECT_EQ(H().Prompt(), kEnd);
    EXPECT_EQ(Live(4).size(), 1U);
    H().Click(1000, -1000); // -45 degrees
    const auto arcs = Live(4, u"SupportLine");
    ASSERT_EQ(arcs.size(), 1U);
    EXPECT_NEAR(std::fmod(arcs[0].Data[3] + 360, 360), 315, 1e-6);
    EXPECT_NEAR(arcs[0].Data[4], 90, 1e-6);
    EXPECT_EQ(arcs[0].Data[2], 1000);
    H().Enter();
    // The arc's extension is its own undo step: the line's stays.
    H().Start(18);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), (Lines{{-1000, -3000, 1000, -3000}}));
    ASSERT_EQ(Live(4).size(), 1U);
    EXPECT_NEAR(Live(4)[0].Data[3], 0, 1e-6);
}

} // namespace
