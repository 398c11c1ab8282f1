// The control's window messages driven headless, as a window would send them: button, move
// and wheel events with their points and key states, the grab protocol through the mouse,
// same-pixel moves, the hover timer, the pointer shape, keys, the resize rule and printing.
// The view shows world (x, y) at pixel (x, 280 - y).
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"

#include "model/CLineElement.h"

namespace controltest {
namespace {

using MouseFlags::Control;
using MouseFlags::LeftButton;
using MouseFlags::MiddleButton;
using MouseFlags::RightButton;
using MouseFlags::Shift;

class ControlMessagesTest : public ::testing::Test {
protected:
    ControlMessagesTest() {
        EnsureApplication();
        m_Control.AttachWindow(&m_Site);
        m_Control.OnSize(400, 280);
    }
    // Detaches while the site and the log still exist, since members are destroyed after this body
    // has run.
    ~ControlMessagesTest() override { m_Control.DestroyWindow(); }

    std::int32_t AddLine(double x1, double y1, double x2, double y2) {
        m_Control.BeginCmd(); // the element draws with this control's state
        Internals(m_Control).Database().AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        return Internals(m_Control).Database().GetCount();
    }
    // Adds a grab set for one element and returns how many sets there are now: 1 after the first
    // call, 2 after the second.
    std::int16_t GrabElement(std::int32_t number) {
        m_Control.BeginCmd();
        const std::int32_t numbers[1] = {number};
        return Internals(m_Control).Grab().SetGrabPoint(0, 1, numbers);
    }
    // Gives back just the end point. A failed ASSERT leaves this helper but not the test, and x2
    // and y2 then keep the caller's values.
    void LineData(std::int32_t number, double& x2, double& y2) {
        double x1 = 0.0;
        double y1 = 0.0;
        const auto* line = dynamic_cast<const CLineElement*>(
            Internals(m_Control).Database().GetElement(ElementNumber{number}));
        ASSERT_NE(line, nullptr);
        line->GetData(x1, y1, x2, y2);
    }

    // The order matters: the site is declared before the control and so outlives it, and the log
    // is declared last because it is built on the control.
    FakeSite m_Site;
    CVelmoraCtrl m_Control;
    EventLog m_Log{m_Control};
};

TEST_F(ControlMessagesTest, ButtonsReportTheirNumberPointAndKeyState) {
    // Pixel y 270 is world y 280 - 270 = 10. The buttons are reported as 1 for left, 2 for right
    // and 3 for middle.
    m_Control.OnLButtonDown(LeftButton | Shift, 10, 270);
    m_Control.OnLButtonUp(Shift | Control, 12, 268);
    m_Control.OnRButtonDown(RightButton | Control, 50, 80);
    m_Control.OnRButtonUp(0, 50, 80);
    m_Control.OnMButtonDown(MiddleButton, 7, 8);
    m_Control.OnMButtonUp(0, 7, 8);
    ASSERT_EQ(m_Log.Names(), (std::vector<std::string>{"down", "up", "down", "up", "down", "up"}));
    const Fired& first = m_Log.m_Events[0];
    EXPECT_EQ(first.a, 1);
    EXPECT_EQ(first.x, 10.0);
    EXPECT_EQ(first.y, 10.0);
    EXPECT_EQ(first.b, 1);
    // Shift counts 1 and Control 2, so both together give 3. The button flags are not part of this
    // value: the first event had the left button down as well and reported 1.
    EXPECT_EQ(m_Log.m_Events[1].b, 3);
    EXPECT_EQ(m_Log.m_Events[2].a, 2);
    EXPECT_EQ(m_Log.m_Events[2].b, 2);
    EXPECT_EQ(m_Log.m_Events[5].a, 3);
    EXPECT_EQ(m_Log.m_Events[5].y, 272.0);
}

TEST_F(ControlMessagesTest, RightPressSnapsToElementsOnlyWithAutoSnap) {
    AddLine(100, 100, 200, 100);
    Internals(m_Control).Settings().m_AutoSnap = 0;
    // The line's end (200, 100) lies at pixel (200, 180). This press is two pixels left and one
    // below, at world (198, 99), and without AutoSnap it is reported as it is.
    m_Control.OnRButtonDown(RightButton, 198, 181);
    EXPECT_TRUE(m_Site.m_Moves.empty());
    EXPECT_EQ(m_Log.m_Events.back().x, 198.0);
    EXPECT_EQ(m_Log.m_Events.back().y, 99.0);

    Internals(m_Control).Settings().m_AutoSnap = 1;
    m_Control.OnRButtonDown(RightButton, 198, 181);
    EXPECT_EQ(m_Log.m_Events.back().x, 200.0);
    EXPECT_EQ(m_Log.m_Events.back().y, 100.0);
    // Snapping also moves the pointer itself, once, to the pixel of the snapped point.
    ASSERT_EQ(m_Site.m_Moves.size(), 1u);
    EXPECT_EQ(m_Site.m_Moves[0].x, 200);
    EXPECT_EQ(m_Site.m_Moves[0].y, 180);
}

TEST_F(ControlMessagesTest, AMoveToTheSamePixelIsIgnored) {
    m_Control.OnMouseMoveMessage(0, 10, 10);
    const int updates = m_Site.m_ScreenUpdates;
    // Just the pixel is compared: the left button is down now, but the point is the same, so the
    // message is dropped.
    m_Control.OnMouseMoveMessage(LeftButton, 10, 10);
    EXPECT_EQ(m_Site.m_ScreenUpdates, updates); // no feedback moved either
    m_Control.OnMouseMoveMessage(Control, 11, 10);
    ASSERT_EQ(m_Log.Names(), (std::vector<std::string>{"move", "move"}));
    EXPECT_EQ(m_Log.m_Events[1].x, 11.0);
    // 280 - 10 = 270, and the 2 on the next line is the Control key.
    EXPECT_EQ(m_Log.m_Events[1].y, 270.0);
    EXPECT_EQ(m_Log.m_Events[1].b, 2);
    double x = 0.0;
    double y = 0.0;
    Internals(m_Control).GetLastCursorPoint(x, y);
    EXPECT_EQ(x, 11.0);
    EXPECT_EQ(y, 270.0);
    // The cross-hair follows; the hover timer runs at 100 ms.
    EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    // The cross-hair keeps its place in pixels, while the last cursor point above is in world
    // units.
    EXPECT_EQ(Internals(m_Control).Cursor().m_LastX, 11);
    EXPECT_EQ(m_Site.m_TimerId, 1);
    EXPECT_EQ(m_Site.m_TimerMs, 100);
}

TEST_F(ControlMessagesTest, GridSnappedMovesReportTheSnappedPointUnlessTheCursorIsFree) {
    CDrawSettings& s = Internals(m_Control).Settings();
    s.m_GridSnap = 1;
    s.m_GridPitchX = 10.0;
    s.m_GridPitchY = 10.0;
    s.m_GridArea = {0.0, 0.0, 400.0, 280.0};
    m_Control.OnMouseMoveMessage(0, 13, 262); // world (13, 18)
    // With a pitch of 10, x 13 goes to 10 and y 18 to 20, the nearest grid lines.
    EXPECT_EQ(m_Log.m_Events.back().x, 10.0);
    EXPECT_EQ(m_Log.m_Events.back().y, 20.0);
    EXPECT_EQ(Internals(m_Control).Cursor().m_LastX, 10);
    // A free cursor reports the raw point, 280 - 262 = 18 for y, and the cross-hair follows the
    // pointer as well.
    s.m_CursorFree = 1;
    m_Control.OnMouseMoveMessage(0, 14, 262);
    EXPECT_EQ(m_Log.m_Events.back().x, 14.0);
    EXPECT_EQ(m_Log.m_Events.back().y, 18.0);
    EXPECT_EQ(Internals(m_Control).Cursor().m_LastX, 14);
    double x = 0.0;
    double y = 0.0;
    Internals(m_Control).GetLastCursorPoint(x, y);
    EXPECT_EQ(x, 10.0); // the snapped point all the same
}

TEST_F(ControlMessagesTest, GrabHandlesTakeTheLeftButton) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    // The handles are offered now, but none is selected until a press hits one.
    ASSERT_EQ(GrabElement(a), 1);
    // Press and release on the end handle: selected, no button events.
    m_Control.OnLButtonDown(LeftButton, 200, 180);
    m_Control.OnLButtonUp(0, 200, 180);
    ASSERT_EQ(m_Log.Names(), std::vector<std::string>{"grabselected"});
    EXPECT_EQ(m_Log.m_Events[0].a, 1);
    EXPECT_EQ(m_Log.m_Events[0].x, 200.0);
    EXPECT_EQ(m_Log.m_Events[0].y, 100.0);
    // Click elsewhere completes the move; still no button events.
    m_Control.OnMouseMoveMessage(0, 250, 150);
    m_Control.OnLButtonDown(LeftButton, 250, 150);
    m_Control.OnLButtonUp(0, 250, 150);
    // The press completes the grab: grabbefore asks first, then grabupdated reports the result.
    // The press fires no "down", while the release that follows does fire "up".
    EXPECT_EQ(m_Log.Names(), (std::vector<std::string>{"grabselected", "move", "grabbefore",
                                                       "grabupdated", "up"}));
    EXPECT_EQ(m_Log.m_Events[2].b, 0); // cancel arrives 0
    double x = 0.0;
    double y = 0.0;
    // Read from the last number and not from a, because the update appends the changed line as a
    // new element.
    LineData(Internals(m_Control).Database().GetCount(), x, y);
    EXPECT_EQ(x, 250.0);
    // The click at pixel y 150 is world y 280 - 150 = 130.
    EXPECT_EQ(y, 130.0);
    // With no handle selected the release is an ordinary one.
    EXPECT_EQ(m_Log.m_Events[4].a, 1);
}

TEST_F(ControlMessagesTest, DragAwayAndBackCompletesAtTheRelease) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    ASSERT_EQ(GrabElement(a), 1);
    m_Control.OnLButtonDown(LeftButton, 200, 180);
    m_Control.OnMouseMoveMessage(LeftButton, 205, 180);
    // Back on the pixel of the press. What counts is that the pointer moved in between: the
    // release now ends the grab, where a press and release in place would have kept the handle
    // selected.
    m_Control.OnMouseMoveMessage(LeftButton, 200, 180);
    m_Control.OnLButtonUp(0, 200, 180);
    // The release ends the grab; back on the handle's own point it is no update.
    EXPECT_EQ(m_Log.Names(),
              (std::vector<std::string>{"grabselected", "move", "move", "grabbefore"}));
    // No handle is left selected, even though nothing was updated.
    EXPECT_FALSE(Internals(m_Control).Grab().IsGrabSelect());
}

TEST_F(ControlMessagesTest, CancelledGrabLeavesTheDrawingAndDropsTheSets) {
    const std::int32_t a = AddLine(100, 100, 200, 100);
    const std::int32_t b = AddLine(100, 150, 200, 150);
    ASSERT_EQ(GrabElement(a), 1);
    ASSERT_EQ(GrabElement(b), 2);
    const std::int32_t count = Internals(m_Control).Database().GetCount();
    // Makes the log answer grabbefore with a cancel.
    m_Log.m_CancelGrab = 1;
    m_Control.OnLButtonDown(LeftButton, 200, 180);
    m_Control.OnMouseMoveMessage(LeftButton, 230, 160);
    m_Control.OnLButtonUp(0, 230, 160);
    EXPECT_EQ(m_Log.Names(), (std::vector<std::string>{"grabselected", "move", "grabbefore"}));
    // Cancelling drops every set, including the one for b, whose handles were never touched.
    EXPECT_EQ(Internals(m_Control).Grab().GetSetCount(), 0);
    // An update would have appended a line; the unchanged count, with a not deleted, shows that
    // the drawing is as it was.
    EXPECT_EQ(Internals(m_Control).Database().GetCount(), count);
    EXPECT_FALSE(Internals(m_Control).Database().IsDeleted(ElementNumber{a}));
    // The next press is an ordinary one.
    m_Control.OnLButtonDown(LeftButton, 200, 180);
    EXPECT_EQ(m_Log.m_Events.back().name, "down");
}

TEST_F(ControlMessagesTest, WheelReportsDeltaButtonsAndKeys) {
    struct Case {
        std::uint32_t flags;
        int button;
        int keys;
    };
    const Case cases[] = {{0, 0, 0},
                          {Control, 0, 2},
                          {Shift | LeftButton, 1, 1},
                          {LeftButton | RightButton, 3, 0},
                          {MiddleButton | RightButton | Control, 3, 2}};
    for (const Case& c : cases) {
        m_Log.m_Events.clear();
        m_Control.OnMouseWheelMessage(c.flags, -120, 5, 5);
        ASSERT_EQ(m_Log.m_Events.size(), 1u);
        EXPECT_EQ(m_Log.m_Events[0].a, -120);
        // One number carries both values, with the buttons as tens and the keys as units: Shift
        // with the left button gives 1 * 10 + 1 = 11.
        EXPECT_EQ(m_Log.m_Events[0].b, c.button * 10 + c.keys) << c.flags;
    }
}

TEST_F(ControlMessagesTest, HoverTimerHidesTheFeedbackOnceThePointerHasLeft) {
    m_Control.OnMouseMoveMessage(0, 30, 40);
    ASSERT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    // The control is 400 by 280, and the border itself counts as inside, so 401 is the first x
    // that is outside.
    m_Site.m_PointerX = 400; // on the border: still inside
    m_Site.m_PointerY = 280;
    m_Control.OnTimer(1);
    EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    EXPECT_EQ(m_Site.m_TimerId, 1);
    m_Control.OnTimer(2); // not the hover timer
    m_Site.m_PointerX = 401;
    // The pointer is outside by now, but another timer's message must not end the hover.
    m_Control.OnTimer(2);
    EXPECT_EQ(m_Site.m_TimerId, 1);
    // The hover timer asks the site where the pointer is, since a window gets no ordinary move
    // messages once the pointer has left it. It hides the cross-hair and stops itself.
    m_Control.OnTimer(1);
    EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 0);
    EXPECT_EQ(m_Site.m_TimerId, 0);
    // The next move shows it again and restarts the timer.
    m_Control.OnMouseMoveMessage(0, 31, 40);
    EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    EXPECT_EQ(m_Site.m_TimerId, 1);
}

TEST_F(ControlMessagesTest, PointerShapeIsSetOnlyAfterTheFirstMove) {
    // The message counts as handled even though no shape has been set yet.
    EXPECT_TRUE(m_Control.OnSetCursor());
    EXPECT_TRUE(m_Site.m_Shapes.empty());
    m_Control.OnMouseMoveMessage(0, 30, 40);
    EXPECT_TRUE(m_Control.OnSetCursor());
    ASSERT_EQ(m_Site.m_Shapes.size(), 1u);
    EXPECT_EQ(m_Site.m_Shapes[0], CursorShape::Transparent); // CursorType 1
    Internals(m_Control).Settings().m_CursorType = 0;
    m_Control.OnMouseMoveMessage(0, 31, 40);
    m_Control.OnSetCursor();
    // The count stays at the one shape from before, although a move has happened since.
    EXPECT_EQ(m_Site.m_Shapes.size(), 1u); // "auto": the control sets none
}

TEST_F(ControlMessagesTest, KeysFireTheStockEvents) {
    m_Control.OnKeyDown(37, 1);
    m_Control.OnChar('a');
    m_Control.OnDblClick();
    ASSERT_EQ(m_Log.Names(), (std::vector<std::string>{"keydown", "keypress", "dblclick"}));
    EXPECT_EQ(m_Log.m_Events[0].a, 37);
    EXPECT_EQ(m_Log.m_Events[0].b, 1);
    EXPECT_EQ(m_Log.m_Events[1].a, 'a');
}

TEST_F(ControlMessagesTest, WhilePrintingMouseAndTimerMessagesDoNothing) {
    // Shows the cross-hair and starts the timer before printing, so there is something that could
    // be hidden or stopped.
    m_Control.OnMouseMoveMessage(0, 30, 40);
    m_Log.m_Events.clear();
    Internals(m_Control).Settings().m_OutputMode = 1;
    m_Control.OnLButtonDown(LeftButton, 1, 1);
    m_Control.OnLButtonUp(0, 1, 1);
    m_Control.OnRButtonDown(RightButton, 1, 1);
    m_Control.OnMButtonUp(0, 1, 1);
    m_Control.OnMouseMoveMessage(0, 2, 2);
    m_Site.m_PointerX = -10;
    m_Control.OnTimer(1);
    EXPECT_TRUE(m_Log.m_Events.empty());
    // The pointer is outside, but the timer message is ignored, so the timer goes on and the
    // cross-hair stays as it was.
    EXPECT_EQ(m_Site.m_TimerId, 1);
    EXPECT_EQ(Internals(m_Control).Cursor().m_Shown, 1);
    // The wheel does not test it.
    m_Control.OnMouseWheelMessage(0, 120, 0, 0);
    EXPECT_EQ(m_Log.Names(), std::vector<std::string>{"wheel"});
    Internals(m_Control).Settings().m_OutputMode = 0;
}

TEST_F(ControlMessagesTest, ResizeKeepsTheTopLeftWorldPointAndTheScale) {
    CVelmoraCtrl fresh;
    // The area is left, bottom, right, top: 200 by 140 world units, which is one unit per pixel at
    // the size set next.
    Internals(fresh).Settings().m_ViewArea = {10.0, 20.0, 210.0, 160.0};
    fresh.OnSize(200, 140); // the first size: no rescaling
    EXPECT_EQ(Internals(fresh).Settings().m_ViewArea,
              (std::array<double, 4>{10.0, 20.0, 210.0, 160.0}));
    // Left 10 and top 160 stay. At one unit per pixel, right becomes 10 + 300 = 310 and bottom 160
    // - 100 = 60.
    fresh.OnSize(300, 100);
    EXPECT_EQ(Internals(fresh).Settings().m_ViewArea,
              (std::array<double, 4>{10.0, 60.0, 310.0, 160.0}));
    EXPECT_EQ(Internals(fresh).Settings().m_ClientRect.right, 300);
    // Shrunk to nothing and grown back: nothing divides by zero and the scale holds.
    fresh.OnSize(0, 0);
    EXPECT_EQ(Internals(fresh).Settings().m_ViewArea,
              (std::array<double, 4>{10.0, 60.0, 310.0, 160.0}));
    // A size with one side of zero is passed over too. The next one is measured at the old scale:
    // right 10 + 150 = 160, bottom 160 - 50 = 110.
    fresh.OnSize(150, 0);
    fresh.OnSize(150, 50);
    EXPECT_EQ(Internals(fresh).Settings().m_ViewArea,
              (std::array<double, 4>{10.0, 110.0, 160.0, 160.0}));
    // While printing the size is not taken.
    Internals(fresh).Settings().m_OutputMode = 1;
    fresh.OnSize(500, 500);
    // Still the width from before printing.
    EXPECT_EQ(Internals(fresh).Settings().m_ClientRect.right, 150);
}

TEST_F(ControlMessagesTest, FittingAZeroSizeViewNeverDividesByZero) {
    CVelmoraCtrl fresh;
    fresh.OnSize(0, 0);
    // A level line has a height of zero, so both the extent and the window are without a size in
    // y.
    Internals(fresh).Database().AddElement(std::make_unique<CLineElement>(0, 0, 100, 0));
    // 0 means that there was something to fit; an empty drawing gives -1.
    EXPECT_EQ(fresh.ZoomFit(), 0);
    for (double v : Internals(fresh).Settings().m_ViewArea) {
        EXPECT_TRUE(std::isfinite(v));
    }
    // Without a size only the margin of 1 % of the extent is added.
    EXPECT_EQ(Internals(fresh).Settings().m_ViewArea,
              (std::array<double, 4>{-1.0, 0.0, 101.0, 0.0}));
    // With a size the flat extent is widened to the window's shape about its centre, with a
    // margin of at least two pixels.
    fresh.OnSize(200, 100);
    EXPECT_EQ(fresh.ZoomFit(), 0);
    const std::array<double, 4> view = Internals(fresh).Settings().m_ViewArea;
    // World units per pixel, taken from the fitted view and its width of 200 pixels.
    const double pixel = (view[2] - view[0]) / 200;
    // Checked against 1.5 pixels, which leaves half a pixel of play below the margin of two.
    EXPECT_LT(view[0], -1.5 * pixel);
    EXPECT_GT(view[2], 100 + 1.5 * pixel);
    // The line lies at y 0, so a view centred on it has a bottom and top that cancel out.
    EXPECT_NEAR(view[1] + view[3], 0.0, 1e-9);
    // Height over width has to match the window's 100 / 200 = 0.5, or the drawing would look
    // stretched.
    EXPECT_NEAR((view[3] - view[1]) / (view[2] - view[0]), 0.5, 1e-12);
}

} // namespace
} // namespace controltest
