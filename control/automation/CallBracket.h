// The frame every automation member of the drawing control runs in.
//
// Opening it (CVelmoraCtrl::BeginDraw) refuses at once while the control prints or shows a
// print preview; otherwise it makes the control's drawing state the current one, brings the
// scale-dependent text and dimension sizes up to date, and, for members that draw, takes a
// device context: a given one (painting, printing), or the control's window context with the
// XOR feedback (rubber band, cross-hair) hidden on it, so that nothing drawn in the call mixes
// with feedback. Closing it (CVelmoraCtrl::EndDraw) releases only a context it took and puts
// back the target the state had before, so a bracket opened inside another (an event handler
// calling back into the control) leaves the outer one as it was.
//
// Use: one object at the top of the member, then test Refused():
//     CallBracket bracket(*this, CallBracket::WindowDC);
//     if (bracket.Refused()) return automation::False;
// Around an event the bracket is released and taken again (ReleaseAroundEvent), so that the
// host never runs while the control holds a device context.
#pragma once

#include <cstdint>

class CVelmoraCtrl;
namespace gdi {
class DeviceContext;
}

class CallBracket {
public:
    enum Mode {
        StateOnly, // the current state and the world sizes only
        WindowDC,  // and the window's device context
        GivenDC,   // and the context passed in
    };

    CallBracket(CVelmoraCtrl& control, Mode mode, gdi::DeviceContext* given = nullptr);
    ~CallBracket();
    CallBracket(const CallBracket&) = delete;
    CallBracket& operator=(const CallBracket&) = delete;

    // True when the control was printing: nothing was touched and the member must return its
    // refusal value.
    bool Refused() const { return m_Refused; }
    // Closes the bracket before an event and opens it again after (the same mode).
    void Release();
    void Retake();

private:
    friend class CVelmoraCtrl;

    void Open();
    void Close();

    CVelmoraCtrl& m_Control;
    Mode m_Mode;
    gdi::DeviceContext* m_Given;
    bool m_Refused = false;
    bool m_Open = false;
    CallBracket* m_Outer = nullptr;
    // What the drawing state held before the bracket took a context.
    gdi::DeviceContext* m_SavedTarget = nullptr;
    std::int32_t m_SavedOwnsDC = 0;
};
