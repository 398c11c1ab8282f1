// The host window of a drawing control over Qt Widgets.
#include "automation/VelmoraWidget.h"

#include "automation/CVelmoraCtrl.h"

#include "draw/ViewCursor.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimerEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

// The control's rotation pointer: a three-quarter circle with an arrow head; hot spot (16, 15).
QCursor RotateCursor() {
    QPixmap pixmap(32, 32);
    // A new QPixmap has undefined contents, so it must be cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::white, 3));
    // Qt measures arcs in sixteenths of a degree, counter-clockwise from three o'clock. The arc
    // starts at the top (90) and runs 270 degrees round to the right (360), leaving the upper
    // right quarter open. The wide white stroke lies under the thin black one, so the pointer
    // shows on dark and light drawings alike.
    painter.drawArc(QRect(6, 5, 20, 20), 90 * 16, 270 * 16);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawArc(QRect(6, 5, 20, 20), 90 * 16, 270 * 16);
    // The head points right from the arc's upper end, with its tip at (21, 5).
    const QPoint head[] = {QPoint(16, 1), QPoint(21, 5), QPoint(16, 9)};
    painter.setBrush(Qt::black);
    painter.drawPolygon(head, 3);
    // Painting has to end before the pixmap is handed to the cursor.
    painter.end();
    return QCursor(pixmap, 16, 15);
}

// Translates the control's pointer shapes to Qt's. In Qt's naming the forward diagonal runs from
// top left to bottom right, hence NWSE to FDiag and NESW to BDiag.
QCursor QtCursorOf(CursorShape shape) {
    switch (shape) {
    case CursorShape::Transparent:
        return QCursor(Qt::BlankCursor);
    case CursorShape::IBeam:
        return QCursor(Qt::IBeamCursor);
    case CursorShape::Wait:
        return QCursor(Qt::WaitCursor);
    case CursorShape::Cross:
        return QCursor(Qt::CrossCursor);
    case CursorShape::UpArrow:
        return QCursor(Qt::UpArrowCursor);
    case CursorShape::SizeAll:
        return QCursor(Qt::SizeAllCursor);
    case CursorShape::SizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case CursorShape::SizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case CursorShape::SizeWE:
        return QCursor(Qt::SizeHorCursor);
    case CursorShape::SizeNS:
        return QCursor(Qt::SizeVerCursor);
    case CursorShape::Rotate:
        return RotateCursor();
    // Shapes without a counterpart here end as the plain arrow.
    case CursorShape::None:
    case CursorShape::Arrow:
    case CursorShape::Icon:
        break;
    }
    return QCursor(Qt::ArrowCursor);
}

// Packs the modifiers for the key handlers: Shift is 1, Control 2 and Alt 4, so Shift with Alt
// gives 5. The mouse handlers use MouseFlagsOf instead, which has no bit for Alt.
std::int16_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    return static_cast<std::int16_t>(((modifiers & Qt::ShiftModifier) ? 1 : 0) |
                                     ((modifiers & Qt::ControlModifier) ? 2 : 0) |
                                     ((modifiers & Qt::AltModifier) ? 4 : 0));
}

} // namespace

// m_Control is initialised from m_Owned, which works because m_Owned is declared first in the
// class.
VelmoraWidget::VelmoraWidget(QWidget* parent)
    : QWidget(parent), m_Owned(std::make_unique<CVelmoraCtrl>()), m_Control(m_Owned.get()) {
    Attach();
}

// m_Owned stays null here, so the destructor detaches the control but does not delete it.
VelmoraWidget::VelmoraWidget(CVelmoraCtrl& control, QWidget* parent)
    : QWidget(parent), m_Control(&control) {
    Attach();
}

// Runs before the members are destroyed, so an owned control still exists when it is told that its
// window is going.
VelmoraWidget::~VelmoraWidget() {
    m_Control->DestroyWindow();
}

void VelmoraWidget::Attach() {
    // Without tracking, Qt would send move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background before a paint, since paintEvent copies the screen
    // image over the exposed area.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The size comes with the first resize event, before the window is first shown.
    m_Control->AttachWindow(this);
}

std::uint32_t VelmoraWidget::MouseFlagsOf(Qt::MouseButtons buttons,
                                          Qt::KeyboardModifiers modifiers) {
    std::uint32_t flags = 0;
    flags |= (buttons & Qt::LeftButton) ? MouseFlags::LeftButton : 0u;
    flags |= (buttons & Qt::RightButton) ? MouseFlags::RightButton : 0u;
    flags |= (buttons & Qt::MiddleButton) ? MouseFlags::MiddleButton : 0u;
    flags |= (modifiers & Qt::ShiftModifier) ? MouseFlags::Shift : 0u;
    flags |= (modifiers & Qt::ControlModifier) ? MouseFlags::Control : 0u;
    return flags;
}

// Letters and digits have the same codes in Qt and as virtual keys, and function keys are counted
// up from F1: F5 gives 0x70 + 4 = 0x74. Return and the keypad's Enter share one code.
std::int16_t VelmoraWidget::VirtualKeyOf(int key) {
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<std::int16_t>(key); // the same codes
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return static_cast<std::int16_t>(0x70 + (key - Qt::Key_F1));
    }
    switch (key) {
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Tab:
        return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Shift:
        return 0x10;
    case Qt::Key_Control:
        return 0x11;
    case Qt::Key_Alt:
        return 0x12;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}

void VelmoraWidget::paintEvent(QPaintEvent* event) {
    // The flag is cleared before OnDraw, so that a repaint requested during the drawing sets it
    // again and is not lost. The whole window is redrawn even if a small area is exposed, because
    // the flag does not record which part changed.
    if (m_PaintPending) {
        m_PaintPending = false;
        const gdi::Rect all{0, 0, width(), height()};
        m_Control->OnDraw(all, all);
    }
    if (const QImage* screen = m_Control->ScreenImage()) {
        QPainter painter(this);
        // Source and target rectangle are the same, so the image is copied unscaled and only where
        // the window needs it.
        const QRect area = event->rect();
        painter.drawImage(area, *screen, area);
    }
}

void VelmoraWidget::resizeEvent(QResizeEvent*) {
    m_Control->OnSize(width(), height());
    m_PaintPending = true;
}

// Makes the first paint after showing run OnDraw, also when the window was hidden in between.
void VelmoraWidget::showEvent(QShowEvent*) {
    m_PaintPending = true;
}

// button() names the button that went down and picks the handler; buttons() gives those held at
// that moment, including this one, and fills the flags.
void VelmoraWidget::mousePressEvent(QMouseEvent* event) {
    const std::uint32_t flags = MouseFlagsOf(event->buttons(), event->modifiers());
    const QPoint p = event->position().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        m_Control->OnLButtonDown(flags, p.x(), p.y());
        break;
    case Qt::RightButton:
        m_Control->OnRButtonDown(flags, p.x(), p.y());
        break;
    case Qt::MiddleButton:
        m_Control->OnMButtonDown(flags, p.x(), p.y());
        break;
    default:
        break;
    }
}

// The released button is no longer in buttons(). Letting go of the left button while the right is
// held calls OnLButtonUp with the right button's flag alone.
void VelmoraWidget::mouseReleaseEvent(QMouseEvent* event) {
    const std::uint32_t flags = MouseFlagsOf(event->buttons(), event->modifiers());
    const QPoint p = event->position().toPoint();
    switch (event->button()) {
    case Qt::LeftButton:
        m_Control->OnLButtonUp(flags, p.x(), p.y());
        break;
    case Qt::RightButton:
        m_Control->OnRButtonUp(flags, p.x(), p.y());
        break;
    case Qt::MiddleButton:
        m_Control->OnMButtonUp(flags, p.x(), p.y());
        break;
    default:
        break;
    }
}

void VelmoraWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_Control->OnMouseMoveMessage(MouseFlagsOf(event->buttons(), event->modifiers()), p.x(), p.y());
    // Asked after the move has been handled, so the pointer shape can follow what the move
    // changed.
    m_Control->OnSetCursor();
}

void VelmoraWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click comes as this event alone, as on the window system
    // the control was made for.
    if (event->button() == Qt::LeftButton) {
        // For a left double click the control thus sees down, up, double click, up: the last
        // release still arrives through mouseReleaseEvent.
        m_Control->OnDblClick();
    }
}

void VelmoraWidget::wheelEvent(QWheelEvent* event) {
    // Clamped to the 16-bit range before the cast below; an unclamped 40000 would arrive as
    // -25536, a turn in the opposite direction.
    const int delta = std::clamp(event->angleDelta().y(), -32768, 32767);
    const QPoint p = event->position().toPoint();
    m_Control->OnMouseWheelMessage(MouseFlagsOf(event->buttons(), event->modifiers()),
                                   static_cast<std::int16_t>(delta), p.x(), p.y());
    event->accept();
}

// Reports the key first and then its characters. Pressing A without Shift gives OnKeyDown with
// 0x41 and then OnChar with 0x61, while an arrow key has no text and gives the key alone.
void VelmoraWidget::keyPressEvent(QKeyEvent* event) {
    std::int16_t key = VirtualKeyOf(event->key());
    if (key != 0) {
        m_Control->OnKeyDown(key, ShiftOf(event->modifiers()));
    }
    for (const QChar c : event->text()) {
        // Of the control characters only carriage return, backspace and escape pass. Tab is
        // reported as a key but not as a character.
        if (c.unicode() >= 0x20 || c == QLatin1Char('\r') || c == QLatin1Char('\b') ||
            c == QChar(0x1B)) {
            m_Control->OnChar(static_cast<std::int16_t>(c.unicode()));
        }
    }
    event->accept();
}

void VelmoraWidget::keyReleaseEvent(QKeyEvent* event) {
    std::int16_t key = VirtualKeyOf(event->key());
    // While a key is held, Qt sends releases between the repeated presses. Skipping them gives the
    // control repeated downs and a single up at the end.
    if (key != 0 && !event->isAutoRepeat()) {
        m_Control->OnKeyUp(key, ShiftOf(event->modifiers()));
    }
    event->accept();
}

void VelmoraWidget::enterEvent(QEnterEvent*) {}

void VelmoraWidget::leaveEvent(QEvent*) {
    m_Control->OnMouseLeave();
}

// Looks up the control's timer id from Qt's; a timer not in the map is ignored.
void VelmoraWidget::timerEvent(QTimerEvent* event) {
    for (const auto& [id, qtId] : m_Timers) {
        if (qtId == event->timerId()) {
            m_Control->OnTimer(id);
            // Leaves at once, because the handler may set or kill timers, and changing m_Timers
            // would upset the running loop.
            return;
        }
    }
}

// Qt merges several update requests into one paint event, so repeated calls before the next paint
// lead to a single OnDraw.
void VelmoraWidget::InvalidateControl() {
    m_PaintPending = true;
    update();
}

// Leaves m_PaintPending alone: the image is already up to date and just needs to be shown.
void VelmoraWidget::ScreenUpdated() {
    update();
}

// The position is relative to the window, so it is negative when the pointer is left of it or
// above it.
bool VelmoraWidget::GetPointerPos(std::int32_t& x, std::int32_t& y) const {
    const QPoint p = mapFromGlobal(QCursor::pos());
    x = p.x();
    y = p.y();
    return true;
}

void VelmoraWidget::SetPointerPos(std::int32_t x, std::int32_t y) {
    QCursor::setPos(mapToGlobal(QPoint(x, y)));
}

void VelmoraWidget::SetPointerShape(CursorShape shape) {
    setCursor(QtCursorOf(shape));
}

// Any earlier timer with this id is stopped first, so an id has at most one Qt timer. If Qt cannot
// start the new one the result is 0, and the earlier timer is gone as well.
std::int32_t VelmoraWidget::SetTimer(std::int32_t id, std::int32_t milliseconds) {
    KillTimer(id);
    const int qtId = startTimer(milliseconds);
    if (qtId == 0) {
        return 0;
    }
    m_Timers[id] = qtId;
    return id;
}

// An unknown id is ignored, which lets SetTimer call this without checking.
void VelmoraWidget::KillTimer(std::int32_t id) {
    const auto found = m_Timers.find(id);
    if (found != m_Timers.end()) {
        // Qt's own killTimer, spelled with a small k, takes Qt's id; it is read from the entry
        // before the entry is erased.
        killTimer(found->second);
        m_Timers.erase(found);
    }
}
