// The command-script harness: runs commands of the takeoff program on a view form that is
// never shown (offscreen platform), exactly through the paths the program uses.
//
//     CommandHarness h;
//     h.AddLine(0, 0, 100, 0);
//     h.Start(20);                    // clsCmdDelete
//     h.Click(-10, -10);              // the control's button event -> the view form's handler
//     h.Click(110, 10);
//     EXPECT_EQ(h.Depth(), 0);
//     EXPECT_EQ(h.LiveElementCount(), 0);
//     h.Start(18);                    // undo
//
// Clicks, cursor moves, the wheel and the grab events are fired as the control's own events;
// keys go through the control's key events, so the view form's key preview, the key parser
// and the dispatcher all run. Message boxes, input boxes, modal forms and file dialogs are
// answered from Dialogs() (a ScriptedModalSeam installed for the harness's lifetime; a
// dialog without an answer fails the running test). Every harness starts from the program's
// start state: the command stack empty, the module state cleared.
#pragma once

#include "framework/Command.h"

#include "platform/forms/qt/ScriptedModalSeam.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CVelmoraCtrl;
class VelmoraAccess;
class frmCADView;

namespace takeofftest {

// Makes the application object Qt widgets need (offscreen platform) once per test program.
void EnsureApplication();

// One event as a command received it.
struct ReceivedEvent {
    std::int16_t EvtId = 0;
    std::u16string Str;
    double Value = 0.0;
    std::int16_t Button = 0;
    double X = 0.0;
    double Y = 0.0;
};

// A command for framework tests: records its events and finishes as told.
class ScriptCommand : public ICommand {
public:
    struct Script {
        std::u16string Prompt;                       // shown by the constructor when not empty
        bool FinishInExecute = false;                // Execute returns true
        bool ThrowInExecute = false;                 // Execute fails
        std::vector<std::int16_t> FinishOn;          // event ids that finish it
        std::function<void()> OnExecute;             // runs inside Execute
        std::function<void(ReceivedEvent&)> OnEvent; // runs inside Eventaction
        std::int16_t InputMode = -1;                 // set in Execute when 0 or more
    };
    // Every event received, and whether the command still exists, go to `log`.
    ScriptCommand(Script script, std::shared_ptr<std::vector<ReceivedEvent>> log);
    ~ScriptCommand() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    Script m_script;
    std::shared_ptr<std::vector<ReceivedEvent>> m_log;
};

class CommandHarness {
public:
    CommandHarness();
    ~CommandHarness();
    CommandHarness(const CommandHarness&) = delete;
    CommandHarness& operator=(const CommandHarness&) = delete;

    frmCADView& View() { return *m_view; }
    VelmoraAccess& Velmora();
    CVelmoraCtrl& Control();
    forms::ScriptedModalSeam& Dialogs() { return *m_seam; }

    // Registers a ScriptCommand under `commandId`; its events are collected in the returned log.
    std::shared_ptr<std::vector<ReceivedEvent>> Define(std::int16_t commandId,
                                                       ScriptCommand::Script script);

    // ---- Input ----
    void Start(std::int16_t commandId, bool nested = false);
    // A click at a drawing point: button 1 left, 2 right; keyState bit 0 Shift, bit 1 Ctrl.
    void Click(double x, double y, std::int16_t button = 1, std::int16_t keyState = 0);
    void RightClick(double x, double y) { Click(x, y, 2, 0); }
    void MoveCursor(double x, double y);
    void Wheel(std::int16_t delta);
    // A character or control key as a key press (Enter 13, Esc 27, Backspace 8, ...).
    void Press(std::int16_t code);
    // A key going down and up (virtual-key code, shift bit 0 Shift, bit 1 Ctrl).
    void KeyDown(std::int16_t keyCode, std::int16_t shift = 0);
    void KeyUp(std::int16_t keyCode, std::int16_t shift = 0);
    // Each character of the text as a key press.
    void Type(const std::u16string& text);
    // Types the text, then Enter.
    void Enter(const std::u16string& text = {});
    void Esc() { Press(27); }
    // F8 to F11 (n = 8 to 11) as key-down events.
    void FunctionKey(int n);
    // A grab handle dragged as the mouse does it on the control's window: the cursor brought
    // to the handle at drawing point (x, y), the left button pressed there, the cursor moved
    // with the button held to (toX, toY) and the button released there. These are the
    // control's own mouse messages, so its grab handling runs as in use (the handle test, the
    // move threshold, snapping, the grab events), which Click() passes by. The drawing point
    // of the release pixel, where the handle lands, goes to landedX and landedY.
    void DragGrabHandle(double x, double y, double toX, double toY, double& landedX,
                        double& landedY);

    // A left click as the mouse gives it on the control's window: the cursor brought to the
    // pixel of drawing point (x, y), the button pressed and released there. These are the
    // control's own mouse messages, so the cursor's snapping and the angle mode apply to the
    // point as in use (Click() hands the point to the command as it is).
    void MouseClick(double x, double y);

    // ---- What to check ----
    int Depth() const;
    // The command of the drawing that Undo would take back now (0: none); a new one after an
    // action that recorded its step.
    std::int32_t UndoTarget();
    std::u16string Prompt() const;
    // The rectangle the control drags along with the cursor now (a drag entry of a rectangle,
    // as a fitting's outline follows the cursor), as the lengths of its sides on the screen in
    // pixels: false, both 0, when no rectangle is being dragged.
    bool DraggedRectanglePixels(int& width, int& height);
    // How many pixels a drawing length spans on the screen at the present view.
    int LengthPixels(double length);
    void ViewArea(double& x1, double& y1, double& x2, double& y2);
    std::int32_t AddLine(double x1, double y1, double x2, double y2);
    std::int32_t AddCircle(double cx, double cy, double r);
    std::int32_t LiveElementCount();
    bool IsDeleted(std::int32_t number);
    // What the control's borrowed state (rubber bands, drags, the attribute stack, the element
    // mask) differs in from the harness's start, as text; empty when all is back. The harness
    // fails the test with it when it goes with no command running.
    std::string StateLeaks();

private:
    struct ControlState {
        int RubberBands = 0;
        int Drags = 0;
        int PushedAttributes = 0;
        std::array<int, 5> MaskCounts{};
    };
    ControlState BorrowedState();

    ControlState m_startState;
    std::unique_ptr<forms::ScriptedModalSeam> m_seam;
    std::unique_ptr<forms::ModalSeamGuard> m_seamGuard;
    std::unique_ptr<frmCADView> m_view;
};

} // namespace takeofftest
