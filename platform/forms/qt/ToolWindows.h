// Tool windows and the windows that must never open under them. A tool window is a modeless
// window the program keeps above its other windows (an input method switched while clicking, an
// amount typed while picking, the layer pop-up): every shown top-level window with the
// stays-on-top hint that is not modal. A modal dialog or message box must stay whole and
// clickable: while one is shown, each tool window over it steps aside within the screen, and
// comes back when the dialog closes. Every modal show passes ModalWindowShown (Form::ShowModal
// and the message, input and file boxes of the real modal seam).
//
// A window shown for typing takes the keyboard focus: ShowForTyping activates it with the
// focus in its box, where a plain modeless show leaves the keys with the drawing; every other
// tool window is clicked, never typed into, and takes no keyboard focus at all
// (Qt::WindowDoesNotAcceptFocus), so the keys stay with the drawing after a click in it.
#pragma once

#include <QMargins>
#include <Qt>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QWidget;

namespace forms {

class Form;

// How a tool window that keeps a place of its own steps aside and back (the common rule
// otherwise: right of the dialog, left, above, below, then the screen's corners: the first
// place on the screen that leaves the dialog free; back to where it was).
struct ToolWindowMoves {
    std::function<void(const QRect& dialog)> StepAside;
    std::function<void()> StepBack;
};
// The window flags of a tool window: a small caption with its close box, above the other
// windows, outside the task bar. One that is clicked, never typed into, takes no keyboard
// focus, so that the keys stay with the drawing after a click in it; one the user types into
// (an amount) takes the focus when it is shown for typing (ShowForTyping).
enum class ToolWindowKind { Clicked, Typed };
Qt::WindowFlags ToolWindowFlags(ToolWindowKind kind);
// True for a window with the flags of a tool window (kept on top and not modal).
bool HasToolWindowFlags(const QWidget& window);
// True for a tool window of the kind Typed.
bool IsTypedToolWindow(const QWidget& window);

// Sets the moves of a tool window for as long as it exists.
void SetToolWindowMoves(QWidget& window, ToolWindowMoves moves);

// The shown tool windows.
bool AnyToolWindowShown();

// While it lives, the tool windows keep clear of `dialog`: at once, and again whenever the
// dialog is shown, moved or resized. With dialogs over dialogs the newest counts; when it
// closes the windows step aside for the one under it, and back when the last one closes.
class ModalWindowShown {
public:
    explicit ModalWindowShown(QWidget& dialog);
    ~ModalWindowShown();
    ModalWindowShown(const ModalWindowShown&) = delete;
    ModalWindowShown& operator=(const ModalWindowShown&) = delete;

private:
    QWidget* m_dialog;
};

// Where a window with the frame `frame` goes to keep clear of `dialog` (with `gap` pixels
// around it) on the screen area `available`; nothing when no place does.
std::optional<QPoint> PlaceAside(const QRect& frame, const QRect& dialog, const QRect& available,
                                 int gap);

// The window's frame as the window system has it now. The widget keeps the frame's margins
// known at its last move or resize, which may have come before the window manager framed the
// window; the native window knows them afresh. Until the window manager has framed a window
// shown anew it knows none, and the widget's figures (the place the program asked for) stand.
QRect FrameNow(const QWidget& window);
// Puts the frame's top left at `at`, reckoned from the margins the native window knows.
void MoveFrameTo(QWidget& window, const QPoint& at);

// Shows the form modeless (as Form::ShowModeless) and gives it the keyboard focus in `field`:
// the user's next keys are typed there. While it stays shown it is the window that is typing:
// when the last modal dialog or message box closes (one that refused what was typed, say), it
// takes the keys back, its text selected, so that the user types the value again over it.
void ShowForTyping(Form& form, QWidget& field);

// The window shown for typing and still shown; nullptr when there is none.
QWidget* TypingWindow();

// True while the dialog is shown through the one modal step (ModalWindowShown): the tool
// windows keep clear of it.
bool ShownThroughModalStep(const QWidget& dialog);

} // namespace forms
