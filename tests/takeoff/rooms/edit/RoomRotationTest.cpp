// The room rotation by the control's rotate handles: the frame around the room's elements, a
// corner dragged to turn the room about the centre, the name texts laid flat afterwards.
#include "EditFixture.h"

#include "harness/PlanBuilder.h"

#include "document/RecordLayout.h"
#include "framework/CommandId.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace edittest {
namespace {

namespace R = RoomRecordLayout;
constexpr std::int16_t kRotateRoom = static_cast<std::int16_t>(CommandId::MoveRoomGrab);

class RoomRotation : public EditFixture {
protected:
    // Picks the handle at a drawing point as a mouse press on the control's window does (the
    // harness's clicks are the control's button events, which come after the handle test).
    void PressHandle(double x, double y) {
        CVelmoraCtrl& c = H().Control();
        double ax = 0, ay = 0, bx = 0, by = 0;
        c.OnMouseMoveMessage(0, 0, 0);
        c.GetCurPos(ax, ay);
        c.OnMouseMoveMessage(0, 200, 200);
        c.GetCurPos(bx, by);
        const auto px = static_cast<std::int32_t>(std::lround((x - ax) / ((bx - ax) / 200.0)));
        const auto py = static_cast<std::int32_t>(std::lround((y - ay) / ((by - ay) / 200.0)));
        c.OnLButtonDown(0, px, py);
        c.OnLButtonUp(0, px, py);
    }

    // The extent of the room's outline lines.
    void OutlineExtent(std::int16_t recNo, double& x1, double& y1, double& x2, double& y2) {
        x1 = y1 = 1e9;
        x2 = y2 = -1e9;
        for (const std::int32_t e : Layer(u"Room")) {
            double ax = 0, ay = 0, bx = 0, by = 0;
            if (IntAt(e, R::nRecNum.Position) != recNo || !Doc().GetLineData(e, ax, ay, bx, by)) {
                continue;
            }
            x1 = std::min({x1, ax, bx});
            y1 = std::min({y1, ay, by});
            x2 = std::max({x2, ax, bx});
            y2 = std::max({y2, ay, by});
        }
    }
};

TEST_F(RoomRotation, CornerDraggedAQuarterTurnsTheRoomAboutTheCentre) {
    const auto room = F().Plan().Rectangle(0, 0, 6000, 4000);
    const std::int32_t figure = AddFigure(u"Area", room.NameElement, 1, 1000.0);
    const auto figureData = Doc().ReadElementArea(figure).Bytes();

    H().Start(kRotateRoom);
    H().Click(0, 2000);
    EXPECT_EQ(H().Prompt(), u"回転するグラブまたは回転中心点を指定してください。");
    // The corner at (6000, 4000) dragged to the point a quarter turn further about
    // (3000, 2000), as the mouse drags it; it lands on the pixel nearest that point.
    double lx = 0, ly = 0;
    H().DragGrabHandle(6000, 4000, 1000, 5000, lx, ly);
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");

    // The room turned by the angle from the handle to where it landed, about the centre.
    const double turn = std::atan2(ly - 2000.0, lx - 3000.0) - std::atan2(2000.0, 3000.0);
    EXPECT_NEAR(turn, M_PI / 2, 0.02) << "about a quarter turn";
    double ex1 = 1e9, ey1 = 1e9, ex2 = -1e9, ey2 = -1e9;
    for (const auto& [cx, cy] : {std::pair{0.0, 0.0}, {6000.0, 0.0}, {6000.0, 4000.0},
                                 {0.0, 4000.0}}) {
        const double x = 3000.0 + (cx - 3000.0) * std::cos(turn) - (cy - 2000.0) * std::sin(turn);
        const double y = 2000.0 + (cx - 3000.0) * std::sin(turn) + (cy - 2000.0) * std::cos(turn);
        ex1 = std::min(ex1, x);
        ey1 = std::min(ey1, y);
        ex2 = std::max(ex2, x);
        ey2 = std::max(ey2, y);
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    OutlineExtent(room.RecordNo, x1, y1, x2, y2);
    EXPECT_NEAR(x1, ex1, 1e-3);
    EXPECT_NEAR(x2, ex2, 1e-3);
    EXPECT_NEAR(y1, ey1, 1e-3);
    EXPECT_NEAR(y2, ey2, 1e-3);
    EXPECT_TRUE(H().IsDeleted(figure));
    const auto figures = Layer(u"Area");
    EXPECT_TRUE(std::any_of(figures.begin(), figures.end(), [&](std::int32_t e) {
        return Doc().ReadElementArea(e).Bytes() == figureData;
    })) << "the figure turned with its record";
    const auto names = Layer(u"RoomName");
    const auto name = std::find_if(names.begin(), names.end(), [&](std::int32_t e) {
        return IntAt(e, R::nRecNum.Position) == room.RecordNo;
    });
    ASSERT_NE(name, names.end());
    double angle = 1.0;
    std::int16_t position = 0;
    TextPlacement(*name, angle, position);
    EXPECT_NEAR(angle, 0.0, 1e-4);
}

TEST_F(RoomRotation, CancelLeavesTheRoomAndRemovesTheHandles) {
    F().Plan().Rectangle(0, 0, 6000, 4000);
    const auto before = Snapshot();
    H().Start(kRotateRoom);
    H().Click(0, 2000);
    PressHandle(6000, 4000);
    H().Esc();
    EXPECT_EQ(H().Depth(), 0);
    EXPECT_EQ(H().StateLeaks(), "");
    EXPECT_EQ(Snapshot(), before);
}

} // namespace
} // namespace edittest
