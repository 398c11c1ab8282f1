// A host drives a control in its window on the offscreen platform with Qt's own events:
// presses, moves, releases, the wheel and keys come back as the control's events in the
// documented sequences (grab selection, grab before/after update with cancel, same-pixel moves
// ignored); resizing keeps the top-left world point and the scale; the window shows the drawing.
// The view shows world (x, y) at pixel (x, 280 - y).
#include "ControlTestSupport.h"

#include "automation/ControlInternals.h"
#include "automation/VelmoraWidget.h"

#include "model/CLineElement.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

namespace controltest {
namespace {

// Sends synthetic Qt events straight to a shown 400 by 280 widget and compares what its control
// fires, as recorded by the event log, with exact sequences. Mouse input goes through one helper
// that tracks the held buttons, so a test must pair its presses and releases. Other tests reach
// past the events into the control's settings, database and grab sets through `Internals`, either
// to prepare a drawing or to check the result. Expected world coordinates follow from the fixed
// window height: pixel y 270 is world y 10.
class VelmoraWidgetTest : public ::testing::Test {
protected:
    VelmoraWidgetTest() {
        EnsureApplication();
        m_Widget = std::make_unique<VelmoraWidget>();
        m_Widget->resize(400, 280);
        m_Widget->show();
        // Showing and laying out the window is finished before the log is attached, so start-up
        // events cannot appear in the expected sequences.
        QApplication::processEvents();
        m_Log = std::make_unique<EventLog>(m_Widget->Control());
    }

    void Mouse(QEvent::Type type, Qt::MouseButton button, int x, int y,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The held set changes before the event is built because Qt reports the buttons as they
        // are after the change: a press includes its own button and a release no longer does.
        // Moves and double clicks leave the set alone.
        if (type == QEvent::MouseButtonPress) {
            m_Held |= button;
        } else if (type == QEvent::MouseButtonRelease) {
            m_Held &= ~Qt::MouseButtons(button);
        }
        const QPointF local(x, y);
        QMouseEvent event(type, local, m_Widget->mapToGlobal(local), button, m_Held, modifiers);
        QApplication::sendEvent(m_Widget.get(), &event);
    }
    void Press(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonPress, b, x, y);
    }
    void Release(int x, int y, Qt::MouseButton b = Qt::LeftButton) {
        Mouse(QEvent::MouseButtonRelease, b, x, y);
    }
    void Move(int x, int y) { Mouse(QEvent::MouseMove, Qt::NoButton, x, y); }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        const QPointF local(20, 20);
        // The pixel delta stays empty and the turn is given as the vertical angle delta, where 120
        // is one notch of an ordinary wheel.
        QWheelEvent event(local, m_Widget->mapToGlobal(local), QPoint(), QPoint(0, delta), m_Held,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_Widget.get(), &event);
    }
    std::int16_t GrabLine(double x1, double y1, double x2, double y2) {
        CVelmoraCtrl& c = m_Widget->Control();
        c.BeginCmd();
        Internals(c).Database().AddElement(std::make_unique<CLineElement>(x1, y1, x2, y2));
        // The count just after the insertion serves as the number of the new line, which works
        // because the line is the last element and numbering starts at 1.
        const std::int32_t numbers[1] = {Internals(c).Database().GetCount()};
        c.BeginCmd();
        return Internals(c).Grab().SetGrabPoint(0, 1, numbers);
    }

    std::unique_ptr<VelmoraWidget> m_Widget;
    // Declared after the widget so that it is destroyed first, while the control it was built on
    // still exists.
    std::unique_ptr<EventLog> m_Log;
    Qt::MouseButtons m_Held;
};

TEST_F(VelmoraWidgetTest, PressesMovesReleasesAndTheWheelBecomeTheControlsEvents) {
    Move(10, 270);
    Move(10, 270); // the same pixel: nothing
    Press(10, 270);
    Move(12, 268);
    Release(12, 268);
    Press(30, 40, Qt::RightButton);
    Release(30, 40, Qt::RightButton);
    Press(5, 6, Qt::MiddleButton);
    Release(5, 6, Qt::MiddleButton);
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(m_Log->Names(), (std::vector<std::string>{"move", "down", "move", "up", "down", "up",
                                                        "down", "up", "wheel"}));
    const std::vector<Fired>& e = m_Log->m_Events;
    // The first argument tells the buttons apart: 1 for left, 2 for right and 3 for middle. For
    // the wheel it carries the turn.
    EXPECT_EQ(e[1].a, 1);
    EXPECT_EQ(e[1].x, 10.0);
    EXPECT_EQ(e[1].y, 10.0);
    EXPECT_EQ(e[3].x, 12.0);
    EXPECT_EQ(e[4].a, 2);
    EXPECT_EQ(e[6].a, 3);
    EXPECT_EQ(e[8].a, -120);
    EXPECT_EQ(e[8].b, 2); // no button, Ctrl
}

TEST_F(VelmoraWidgetTest, GrabSelectionAndUpdateWithAndWithoutCancel) {
    ASSERT_EQ(GrabLine(100, 100, 200, 100), 1);
    // Pixel (200, 180) is world (200, 100), the line's second end. A press there selects the grab
    // point, so the log holds neither a down nor an up for this first click.
    Move(200, 180);
    Press(200, 180);
    Release(200, 180);
    Move(240, 150);
    Press(240, 150);
    Release(240, 150);
    EXPECT_EQ(m_Log->Names(), (std::vector<std::string>{"move", "grabselected", "move",
                                                        "grabbefore", "grabupdated", "up"}));
    EXPECT_EQ(m_Log->m_Events[1].x, 200.0);
    EXPECT_EQ(m_Log->m_Events[1].y, 100.0);

    // Drag and drop with the host cancelling: the drawing stays, the sets go.
    m_Log->m_Events.clear();
    m_Log->m_CancelGrab = 1;
    // Counted after the accepted update above, so the final comparison covers only the cancelled
    // one.
    const std::int32_t count = Internals(m_Widget->Control()).Database().GetCount();
    // This is where the accepted update left the point, so it can be grabbed again without another
    // call to `GrabLine`. The cancel then suppresses both the updated event and the up.
    Press(240, 150);
    Mouse(QEvent::MouseMove, Qt::NoButton, 260, 150);
    Release(260, 150);
    EXPECT_EQ(m_Log->Names(), (std::vector<std::string>{"grabselected", "move", "grabbefore"}));
    EXPECT_EQ(Internals(m_Widget->Control()).Grab().GetSetCount(), 0);
    EXPECT_EQ(Internals(m_Widget->Control()).Database().GetCount(), count);
}

TEST_F(VelmoraWidgetTest, KeysAndDoubleClicksReachTheControl) {
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(m_Widget.get(), &left);
    // A key that carries text fires a keydown with the key code 'A' and then a keypress with the
    // character 'a'. The arrow has no text and fires only a keydown, with the Windows virtual key
    // code 37 and 1 for Shift.
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(m_Widget.get(), &a);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, 5, 5);
    EXPECT_EQ(m_Log->Names(),
              (std::vector<std::string>{"keydown", "keydown", "keypress", "dblclick"}));
    EXPECT_EQ(m_Log->m_Events[0].a, 37);
    EXPECT_EQ(m_Log->m_Events[0].b, 1);
    EXPECT_EQ(m_Log->m_Events[1].a, 'A');
    EXPECT_EQ(m_Log->m_Events[2].a, 'a');
}

TEST_F(VelmoraWidgetTest, ResizingKeepsTheTopLeftWorldPointAndTheScale) {
    // A reference, so the checks below see the live view area, while `before` is a copy. Entries 0
    // and 3 are the left and top edges that must stay; 2 and 1 are the right and bottom edges that
    // move.
    CDrawSettings& s = Internals(m_Widget->Control()).Settings();
    const std::array<double, 4> before = s.m_ViewArea;
    m_Widget->resize(500, 230);
    QApplication::processEvents();
    EXPECT_EQ(s.m_ViewArea[0], before[0]);
    EXPECT_EQ(s.m_ViewArea[3], before[3]);
    // The world width grows with the pixel width, by 500 / 400 = 1.25, which keeps the units per
    // pixel unchanged.
    EXPECT_DOUBLE_EQ(s.m_ViewArea[2] - s.m_ViewArea[0], (before[2] - before[0]) * 500 / 400);
    EXPECT_DOUBLE_EQ(s.m_ViewArea[3] - s.m_ViewArea[1], (before[3] - before[1]) * 230 / 280);
    // An empty window has no usable scale, so passing through it must not disturb the stored one:
    // returning to 400 by 280 has to restore the first extent.
    m_Widget->resize(0, 0);
    QApplication::processEvents();
    m_Widget->resize(400, 280);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(s.m_ViewArea[2] - s.m_ViewArea[0], before[2] - before[0]);
    EXPECT_EQ(s.m_ViewArea[3], before[3]);
}

TEST_F(VelmoraWidgetTest, TheWindowShowsTheDrawingAndTheCrossHair) {
    CVelmoraCtrl& c = m_Widget->Control();
    Internals(c).Settings().m_LineColor = 12;
    // Moves the draw area far outside the visible world, away from the sampled pixels.
    Internals(c).Settings().m_DrawArea = {-1000.0, -1000.0, -900.0, -900.0};
    c.BeginCmd();
    Internals(c).Database().AddElement(std::make_unique<CLineElement>(50, 100, 150, 100));
    c.ReDraw();
    const gdi::ColorRef line = Internals(c).Settings().PaletteColor(12);
    QImage shown = m_Widget->grab().toImage();
    // Pixel (100, 180) is world (100, 100), the middle of the line.
    EXPECT_EQ(shown.pixelColor(100, 180),
              QColor(gdi::GetRValue(line), gdi::GetGValue(line), gdi::GetBValue(line)));
    // A move draws the cross-hair over the screen; an ordinary repaint keeps it there.
    Move(300, 60);
    // Read from the picture taken before the move, so it is the colour without the cross-hair. The
    // sampled pixel shares x 300 with the pointer but lies 40 pixels above it, so only the
    // vertical arm can change it.
    const QColor background = shown.pixelColor(300, 20);
    shown = m_Widget->grab().toImage();
    EXPECT_NE(shown.pixelColor(300, 20), background);
    m_Widget->update();
    QApplication::processEvents();
    shown = m_Widget->grab().toImage();
    EXPECT_NE(shown.pixelColor(300, 20), background);
}

} // namespace
} // namespace controltest
