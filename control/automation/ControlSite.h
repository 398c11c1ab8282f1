// What the drawing control asks of the window that shows it. The control itself is windowless:
// it draws into its screen image, and the host window (VelmoraWidget, or a test's stand-in)
// shows that image, repaints on request, reports and moves the mouse pointer, shows pointer
// shapes and runs timers. A control without a site is a hidden instance: it has no screen image
// and draws nowhere.
#pragma once

#include <cstdint>

enum class CursorShape : std::uint8_t; // draw/ViewCursor.h

class ControlSite {
public:
    virtual ~ControlSite() = default;
    // The whole control must be painted again (the control's OnDraw, then the screen shown).
    virtual void InvalidateControl() = 0;
    // The screen image changed outside a paint (drawing during a call, XOR feedback): show it.
    virtual void ScreenUpdated() = 0;
    // The mouse pointer's position in client pixels; false when it is not known.
    virtual bool GetPointerPos(std::int32_t& x, std::int32_t& y) const = 0;
    // Moves the mouse pointer to a client pixel.
    virtual void SetPointerPos(std::int32_t x, std::int32_t y) = 0;
    // Shows a pointer shape over the control.
    virtual void SetPointerShape(CursorShape shape) = 0;
    // Starts timer `id` with the interval; the site calls the control's OnTimer(id) until it is
    // killed. Returns the id, 0 when no timer could be started.
    virtual std::int32_t SetTimer(std::int32_t id, std::int32_t milliseconds) = 0;
    virtual void KillTimer(std::int32_t id) = 0;
};
