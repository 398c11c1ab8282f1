// Auxiliary rectangles and circles through the harness: corners in either order, typed and
// clicked radii, F8, Enter, one undo step per shape and the attributes left as found.
#include "../AuxGeometry.h"

#include "framework/VelmoraAccess.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Form.h"

namespace {

using draftingtest::DraftingTest;
using draftingtest::LineSet;
using Lines = std::set<std::vector<double>>;

constexpr std::int16_t kRect = 139;
constexpr std::int16_t kCircle = 140;

class ShapeTest : public DraftingTest {};

TEST_F(ShapeTest, RectanglesFromEitherCornerOneUndoEach) {
    const std::int16_t color = H().Control().GetLineColor();
    H().Start(kRect);
    EXPECT_EQ(H().Prompt(), u"長方形の補助線領域の第1点を指定して下さい");
    H().Click(100, 50);
    EXPECT_EQ(H().Prompt(), u"長方形の補助線領域の第2点を指定して下さい");
    H().Click(0, 0);
    const auto first = Live(2, u"SupportLine");
    ASSERT_EQ(first.size(), 4U);
    EXPECT_EQ(first[0].Data, (std::vector<double>{0, 0, 0, 50})) << "from (min x, min y)";
    EXPECT_EQ(first[0].Color, 8);
    EXPECT_EQ(H().Control().GetLineColor(), color);
    // The other order, and a second corner typed relative to the first.
    H().Click(1000, 1000);
    H().FunctionKey(8); // back: the next click is a new first corner
    EXPECT_EQ(H().Prompt(), u"長方形の補助線領域の第1点を指定して下さい");
    H().Click(0, 0);
    H().Enter(u"100,50");
    EXPECT_EQ(Live(2, u"SupportLine").size(), 8U);
    EXPECT_EQ(LineSet(Live(2, u"SupportLine")), LineSet(first));
    H().Click(5, 5);
    H().Enter(); // ends without adding
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(Live(2, u"SupportLine").size(), 8U);
    H().Start(18);
    EXPECT_EQ(Live(2, u"SupportLine").size(), 4U);
}

TEST_F(ShapeTest, CirclesByClickAndByTypedRadiusAreTheSame) {
    H().Start(kCircle);
    EXPECT_EQ(H().Prompt(), u"円の補助線の中心点位置を指定して下さい");
    H().Click(0, 0);
    EXPECT_EQ(H().Prompt(), u"円の半径を入力して下さい");
    H().Click(300, 400);
    H().Click(0, 0);
    H().Enter(u"500");
    H().Click(0, 0);
    H().Enter(u"0"); // no circle of radius 0
    H().Click(0, 0);
    H().FunctionKey(8);
    EXPECT_EQ(H().Prompt(), u"円の補助線の中心点位置を指定して下さい");
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    std::vector<std::vector<double>> circles;
    for (std::int32_t number : H().Velmora().LiveElementNumbers()) {
        double cx = 0, cy = 0, r = 0;
        if (H().Control().GetDrawElement(number)->GetCircleData(cx, cy, r)) {
            circles.push_back({cx, cy, r});
        }
    }
    EXPECT_EQ(circles, (std::vector<std::vector<double>>{{0, 0, 500}, {0, 0, 500}}));
    H().Start(18);
    EXPECT_EQ(H().LiveElementCount(), 1) << "one undo takes back the last circle";
}

} // namespace
