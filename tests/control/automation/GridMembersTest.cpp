// The grid, angle-snap and drag methods.
#include "MembersTestSupport.h"

#include "automation/ControlInternals.h"

#include "draw/ViewTransform.h"
#include "model/CLineElement.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>

using memberstest::EnsureApplication;

namespace {

// Sets the grid, angle-snap and drag state of a control and reads it back through the getters or
// directly from Internals(c). Drags name elements by number, so those tests add a line first. The
// drawing test needs a window, a size and a view area before it can look at a pixel. Within a test
// the calls build on each other, as with the drag depth left by earlier pushes and pops.
class GridMembers : public ::testing::Test {
protected:
    void SetUp() override { EnsureApplication(); }
    CVelmoraCtrl c;
};

} // namespace

TEST_F(GridMembers, GridAreaIsNormalisedAndDivisionsKeepNegatives) {
    // The corners are given highest first and come back lowest first, while the pitches and
    // divisions stay as passed.
    EXPECT_EQ(c.SetGridArea(10, 10, 0, 0, 2.5, 5, 1, 3), automation::True);
    double x1, y1, x2, y2, px, py;
    std::int16_t sx, sy;
    EXPECT_EQ(c.GetGridArea(x1, y1, x2, y2, px, py, sx, sy), automation::True);
    EXPECT_EQ((std::array<double, 6>{x1, y1, x2, y2, px, py}),
              (std::array<double, 6>{0, 0, 10, 10, 2.5, 5}));
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 3);

    c.SetGridDivCnt(2, 2);
    // A negative count leaves that direction alone: x stays at 2 from the call before, and y
    // changes to 4.
    c.SetGridDivCnt(-1, 4);
    std::int16_t dx = 0, dy = 0;
    c.GetGridDivCnt(dx, dy);
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, 4);
}

TEST_F(GridMembers, ModesAndAngles) {
    // Any nonzero value switches the display on: 5 is stored as 1 and read back as
    // automation::True.
    c.SetGridMode(5, 0);
    automation::Bool disp = 0, snap = 0;
    c.GetGridMode(disp, snap);
    EXPECT_EQ(disp, automation::True);
    EXPECT_EQ(snap, automation::False);
    EXPECT_EQ(Internals(c).Settings().m_GridDisp, 1);

    c.SetAngleMode(automation::True);
    automation::Bool angle = 0;
    c.GetAngleMode(angle);
    EXPECT_EQ(angle, automation::True);

    c.SetAngleInfo(1, 2, 30, 90);
    double bx, by, base, step;
    c.GetAngleInfo(bx, by, base, step);
    EXPECT_EQ(bx, 1);
    EXPECT_EQ(by, 2);
    EXPECT_NEAR(base, 30, 1e-12);
    EXPECT_NEAR(step, 90, 1e-12);
    // The host works in degrees and the settings hold radians, so 90 is kept as half of pi. That
    // round trip is why the getter is compared with a tolerance.
    EXPECT_NEAR(Internals(c).Settings().m_AngleStep, 1.5707963267948966, 1e-15);

    c.SetGridAngle(15, 75);
    double ax = 0, ay = 0;
    EXPECT_EQ(c.GetGridAngle(ax, ay), automation::True);
    EXPECT_EQ(ax, 15);
    EXPECT_EQ(ay, 75);
}

TEST_F(GridMembers, DragStackOfTheHost) {
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 0));
    std::int32_t numbers[] = {1};
    // The stack takes ten entries from the host, and the eleventh is refused.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(c.SetDrag(1, numbers, 0, 0, 0, 1, 0), automation::True) << i;
    }
    EXPECT_EQ(c.SetDrag(1, numbers, 0, 0, 0, 1, 0), automation::False);
    EXPECT_EQ(c.ResetDrag(), automation::True);
    EXPECT_EQ(Internals(c).Drag().GetDepth(), 9);
    // A grab handle's entry on top is not the host's to pop.
    c.ResetDrag();
    // Two pops have left 8 entries, so there is room for this one. It goes in through the internal
    // stack because the host's SetDrag has no argument to mark it as a handle's.
    Internals(c).Drag().SetDrag(1, numbers, 0, 0, 0, 1, 1, 0, 1);
    const int depth = Internals(c).Drag().GetDepth();
    // ResetDrag reports True even when it leaves the entry in place, so only the depth shows that
    // nothing was popped.
    EXPECT_EQ(c.ResetDrag(), automation::True);
    EXPECT_EQ(Internals(c).Drag().GetDepth(), depth);
}

TEST_F(GridMembers, ScalesAndPrinting) {
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(0, 0, 10, 0));
    std::int32_t numbers[] = {1};
    // The scale of 0.00001 is too small and is refused.
    EXPECT_EQ(c.SetDragEx(1, numbers, 0, 0, 0, 0.00001, 1, 0), automation::False);
    EXPECT_EQ(c.SetAreaDrag(0, 0, 1, 1, 0, 0, 0), automation::True);
    EXPECT_EQ(c.SetPartDrag("none", 0, 0, 1, 0), automation::False);

    Internals(c).Settings().m_OutputMode = 1;
    EXPECT_EQ(c.SetDrag(1, numbers, 0, 0, 0, 1, 0), automation::True);
    EXPECT_EQ(c.SetDragEx(1, numbers, 0, 0, 0, 1, 1, 0), automation::True);
    // These arguments succeeded above, so the printing mode alone makes the call fail. SetDrag and
    // SetDragEx still answer in that mode.
    EXPECT_EQ(c.SetAreaDrag(0, 0, 1, 1, 0, 0, 0), automation::False);
    EXPECT_EQ(c.ResetDrag(), automation::False);
    EXPECT_EQ(c.SetGridArea(0, 0, 1, 1, 1, 1, 0, 0), automation::False);
    automation::Bool snap = 0;
    EXPECT_EQ(c.GetAngleMode(snap), automation::False);
    Internals(c).Settings().m_OutputMode = 0;
}

TEST_F(GridMembers, GridIsDrawnRecolouredAndErasedOnTheScreen) {
    controltest::FakeSite site;
    c.AttachWindow(&site);
    c.OnSize(100, 100);
    c.SetViewArea(0, 0, 100, 100);
    // A pitch of 10 from the origin puts a grid point at (50, 50), the place whose pixel is read
    // below.
    c.SetGridArea(0, 0, 100, 100, 10, 10, 0, 0);
    const QImage* screen = c.ScreenImage();
    ASSERT_NE(screen, nullptr);
    gdi::Point p;
    ASSERT_EQ(WorldToDevicePoint(Internals(c).Settings(), 50, 50, p), 1);
    auto pixel = [&] { return screen->pixel(p.x, p.y) & 0xFFFFFF; };
    auto rgb = [&](int index) {
        const gdi::ColorRef c2 = Internals(c).Settings().PaletteColor(index);
        // The palette colour is put together again as red, green, blue from the top byte down, to
        // match the pixel value once its alpha is masked off.
        return static_cast<unsigned>(gdi::GetRValue(c2) << 16 | gdi::GetGValue(c2) << 8 |
                                     gdi::GetBValue(c2));
    };
    c.SetGridMode(automation::True, automation::False);
    EXPECT_EQ(pixel(), rgb(c.GetGridColor()));
    // The new colour must show on the grid already drawn, with no further call to redraw it.
    c.SetGridColor(9);
    EXPECT_EQ(pixel(), rgb(9));
    c.SetGridMode(automation::False, automation::False);
    EXPECT_EQ(pixel(), rgb(c.GetBackColor())); // erased in the background colour
    // The control belongs to the fixture and outlives the local site, so its window is closed
    // while the site still exists.
    c.DestroyWindow();
}
