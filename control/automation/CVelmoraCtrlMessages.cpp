// The drawing control's window messages: size, mouse buttons, moves, wheel, hover timer,
// pointer shape and keys. Each mouse handler works inside a call bracket and closes it before
// it fires its event, so that no device context is held while the host runs.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlSite.h"

#include "draw/ViewTransform.h"
#include "model/ViewFit.h"

#include "platform/gdi/qt/QtImageDeviceContext.h"

#include <cstdlib>

// Turns window messages into pointer feedback and host events given in world coordinates. While
// printing, the size, button, move, timer and leave handlers do nothing; the wheel, pointer shape
// and key handlers have no such check. For a button, CalcCursorPos turns the pixel into a world
// point that outlives the bracket, and the event carries it to the host. A move also shifts the
// rubber, cursor, drag and grab feedback and starts the hover timer. Once the timer finds the
// pointer gone, OnMouseLeave hides that feedback and stops the timer.
void CVelmoraCtrl::OnSize(std::int32_t cx, std::int32_t cy) {
    if (IsPrinting()) {
        return;
    }
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    m_Width = cx;
    m_Height = cy;
    // The screen surface is kept at least 1 by 1, although m_Width and m_Height may be 0.
    if (m_Screen) {
        m_Screen->Resize(std::max(cx, 1), std::max(cy, 1));
    }
    CallBracket bracket(*this, CallBracket::StateOnly);
    // This is a reference, so the old size must be read before m_ClientRect is overwritten below.
    const gdi::Rect& old = m_Settings.m_ClientRect;
    std::int32_t oldWidth = old.right - old.left;
    std::int32_t oldHeight = old.bottom - old.top;
    if (oldWidth <= 0 || oldHeight <= 0) {
        // Shrunk to nothing before: grow back from the last real size, so the scale holds.
        oldWidth = m_KeptWidth;
        oldHeight = m_KeptHeight;
    }
    // m_KeptWidth stays 0 until a size with both sides above zero has arrived. Making the old size
    // equal to the new one gives a factor of 1, so the view stays unchanged.
    if (m_KeptWidth == 0 || oldWidth <= 0 || oldHeight <= 0) {
        // The first size of a new window: no rescaling.
        oldWidth = cx;
        oldHeight = cy;
    }
    m_Settings.m_ClientRect = gdi::Rect{0, 0, cx, cy};
    // The client rectangle is already empty here, but the kept size is not touched, so the next
    // real size can be compared with it.
    if (cx == 0 || cy == 0) {
        // A window shrunk to nothing keeps its view; nothing divides by its size.
        return;
    }
    std::array<double, 4>& view = m_Settings.m_ViewArea;
    if (oldWidth > 0 && oldHeight > 0) {
        // The scale holds; a window grown so far that the view would no longer be finite keeps
        // the view it had.
        std::array<double, 4> grown = view;
        // The left edge view[0] and the edge view[3] stay fixed while the other two move. With x
        // from 0 to 100 and a width going from 200 to 400, view[2] becomes 0 + 100 * 400 / 200 =
        // 200.
        grown[2] = view[0] + (view[2] - view[0]) * cx / oldWidth;
        grown[1] = view[3] - (view[3] - view[1]) * cy / oldHeight;
        if (IsUsableView(grown, cx, cy)) {
            view = grown;
        }
    }
    m_KeptWidth = cx;
    m_KeptHeight = cy;
}

void CVelmoraCtrl::OnLButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    {
        // The block ends the bracket before the event is fired, also on the early return. That is
        // why wx and wy are declared outside it.
        CallBracket bracket(*this, CallBracket::WindowDC);
        // A pending grab move is completed here, or a handle picked; either way the grab
        // handling fired its own events and no button event follows.
        if (m_Grab.OnLeftButtonDown(x, y)) {
            return;
        }
        std::int32_t sx = x;
        std::int32_t sy = y;
        CalcCursorPos(x, y, wx, wy, sx, sy);
    }
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonDown(1, wx, wy, keys); });
}

void CVelmoraCtrl::OnLButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        // A release that the grab handling consumes ends here, so the host gets no OnButtonUp for
        // it.
        if (m_Grab.OnLeftButtonUp(x, y)) {
            return;
        }
        std::int32_t sx = x;
        std::int32_t sy = y;
        CalcCursorPos(x, y, wx, wy, sx, sy);
    }
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonUp(1, wx, wy, keys); });
}

void CVelmoraCtrl::OnRButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        std::int32_t sx = x;
        std::int32_t sy = y;
        CalcCursorPos(x, y, wx, wy, sx, sy);
        double snapX = 0.0;
        double snapY = 0.0;
        // Without automatic snapping, or when SnapPoint returns 0, the point from CalcCursorPos is
        // reported as it is.
        if (m_Settings.m_AutoSnap != 0 && m_Db.SnapPoint(1, wx, wy, &snapX, &snapY) != 0) {
            wx = snapX;
            wy = snapY;
            std::int32_t px = 0;
            std::int32_t py = 0;
            // The pointer jumps to the snapped point only if that point converts to a pixel; the
            // event reports the snapped point either way.
            if (m_Site != nullptr && WorldToDevice(m_Settings, wx, wy, px, py) != 0) {
                m_Site->SetPointerPos(px, py);
            }
        }
    }
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonDown(2, wx, wy, keys); });
}

namespace {
// The world point of a press or release of the right or middle button.
void ButtonPoint(CVelmoraCtrl& control, std::int32_t x, std::int32_t y, double& wx, double& wy) {
    // The bracket ends when this function returns, so callers can fire their event straight
    // afterwards.
    CallBracket bracket(control, CallBracket::WindowDC);
    std::int32_t sx = x;
    std::int32_t sy = y;
    Internals(control).Cursor().CalcCursorPos(x, y, wx, wy, sx, sy);
}
} // namespace

// Unlike the press, the release does not call SnapPoint or move the pointer.
void CVelmoraCtrl::OnRButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    ButtonPoint(*this, x, y, wx, wy);
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonUp(2, wx, wy, keys); });
}

void CVelmoraCtrl::OnMButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    ButtonPoint(*this, x, y, wx, wy);
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonDown(3, wx, wy, keys); });
}

void CVelmoraCtrl::OnMButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    if (IsPrinting()) {
        return;
    }
    double wx = 0.0;
    double wy = 0.0;
    ButtonPoint(*this, x, y, wx, wy);
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnButtonUp(3, wx, wy, keys); });
}

void CVelmoraCtrl::OnMouseMoveMessage(std::uint32_t flags, std::int32_t x, std::int32_t y) {
    // A repeated message for the same pixel is dropped, so it causes neither redrawing nor an
    // event.
    if (IsPrinting() || (m_HasLastMousePos && m_LastMousePos.x == x && m_LastMousePos.y == y)) {
        return;
    }
    const int handleCursor = m_Grab.GetCursorIndex(x, y);
    // A negative index means no handle shape applies, and the configured cursor type is used.
    m_CurrentCursor = m_CursorTable.Get(handleCursor >= 0 ? handleCursor : m_Settings.m_CursorType);
    m_LastMousePos = gdi::Point{x, y};
    m_HasLastMousePos = true;
    m_MouseSeen = 1;

    double eventX = 0.0;
    double eventY = 0.0;
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        double wx = 0.0;
        double wy = 0.0;
        std::int32_t sx = x;
        std::int32_t sy = y;
        CalcCursorPos(x, y, wx, wy, sx, sy);
        // The point from CalcCursorPos is stored even in free cursor mode, where the event reports
        // a different one.
        m_LastCursorX = wx;
        m_LastCursorY = wy;
        gdi::DeviceContext* dc = m_Settings.m_TargetDC;
        m_Rubber.MoveRubber(1, dc, sx, sy);
        // In free mode the cursor and the event follow the raw pixel, while the rubber, drag and
        // grab marker still use the adjusted point.
        if (m_Settings.m_CursorFree != 0) {
            if (dc != nullptr) {
                m_Cursor.MoveCursor(1, *dc, x, y);
            }
            DeviceToWorld(m_Settings, x, y, eventX, eventY);
        } else {
            if (dc != nullptr) {
                m_Cursor.MoveCursor(1, *dc, sx, sy);
            }
            eventX = wx;
            eventY = wy;
        }
        m_Drag.MoveDrag(1, dc, wx, wy);
        m_Grab.MoveGrabMarker(1, sx, sy);
    }
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnMouseMove(eventX, eventY, keys); });

    // A nonzero id means the timer is running, so further moves do not start a second one.
    if (m_HoverTimerId == 0 && m_Site != nullptr) {
        m_HoverTimerId = m_Site->SetTimer(1, 100);
    }
    m_Grab.ForgetPickPixelBeyondThreshold(x, y, (flags & MouseFlags::LeftButton) != 0);
}

void CVelmoraCtrl::OnMouseWheelMessage(std::uint32_t flags, std::int16_t delta, std::int32_t,
                                       std::int32_t) {
    // The middle button takes precedence and gives 3; otherwise the two lowest flag bits are
    // passed on, giving 0 when neither is set.
    const std::int16_t button = (flags & MouseFlags::MiddleButton) != 0
                                    ? std::int16_t{3}
                                    : static_cast<std::int16_t>(flags & 3u);
    const std::int16_t keys = GetKeyStateFlags(flags);
    FireEvent([&] { emit OnMouseWheel(delta, button, keys); });
}

// Passes 0 where the move handler passes 1. The caller must hold a bracket, since dc comes from
// the settings. MoveCursor takes a reference and is skipped for a null dc; the others receive the
// pointer as it is.
void CVelmoraCtrl::HideFeedback(gdi::DeviceContext* dc) {
    m_Rubber.MoveRubber(0, dc, 0, 0);
    if (dc != nullptr) {
        m_Cursor.MoveCursor(0, *dc, m_Cursor.m_LastX, m_Cursor.m_LastY);
    }
    m_Drag.MoveDrag(0, dc, 0.0, 0.0);
    m_Grab.MoveGrabMarker(0, 0, 0);
}

void CVelmoraCtrl::OnTimer(std::int32_t id) {
    if (id != 1 || IsPrinting()) {
        return;
    }
    std::int32_t px = 0;
    std::int32_t py = 0;
    // With no site, or when the position cannot be read, the pointer counts as gone.
    if (m_Site != nullptr && m_Site->GetPointerPos(px, py) && px >= 0 && py >= 0 && px <= m_Width &&
        py <= m_Height) {
        return; // still over the window (borders included)
    }
    OnMouseLeave();
}

void CVelmoraCtrl::OnMouseLeave() {
    if (IsPrinting()) {
        return;
    }
    {
        CallBracket bracket(*this, CallBracket::WindowDC);
        HideFeedback(m_Settings.m_TargetDC);
    }
    if (m_HoverTimerId != 0 && m_Site != nullptr) {
        m_Site->KillTimer(m_HoverTimerId);
    }
    // Cleared even without a site, so that a later move can start the timer again.
    m_HoverTimerId = 0;
}

void CVelmoraCtrl::LoadCursors() {
    m_CursorTable.Load();
    m_CurrentCursor = m_CursorTable.Get(m_Settings.m_CursorType);
}

bool CVelmoraCtrl::OnSetCursor() {
    // Until the first mouse move has been handled, no shape is set and the cursor table is not
    // loaded.
    if (m_MouseSeen == 0) {
        return true;
    }
    if (!m_CursorTable.IsLoaded()) {
        LoadCursors();
    }
    // With CursorShape::None the pointer keeps its present shape.
    if (m_CurrentCursor != CursorShape::None && m_Site != nullptr) {
        m_Site->SetPointerShape(m_CurrentCursor);
    }
    return true;
}

// Key events need no world point, so they are fired without opening a bracket here.
void CVelmoraCtrl::OnKeyDown(std::int16_t keyCode, std::int16_t shift) {
    FireEvent([&] { emit KeyDown(keyCode, shift); });
}

void CVelmoraCtrl::OnKeyUp(std::int16_t keyCode, std::int16_t shift) {
    FireEvent([&] { emit KeyUp(keyCode, shift); });
}

void CVelmoraCtrl::OnChar(std::int16_t keyAscii) {
    FireEvent([&] { emit KeyPress(keyAscii); });
}

void CVelmoraCtrl::OnDblClick() {
    FireEvent([&] { emit DblClick(); });
}
