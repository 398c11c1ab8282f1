// Drives a tool window shown next to the drawing (a form shown modeless) while a command runs,
// as the user would: its buttons are pressed, its check boxes clicked and keys typed into its
// boxes, so the window's own handlers fire and send the running command what they send it.
//
//     h.Start(RoomInput);                          // the command shows its tool window
//     ModelessDriver window(h, "frmCmdRoomDataSet");
//     window.SetChecked("chkArc", true);           // its click handler sends a text event
//     window.Type("txtValue", u"120");
//     window.Press("txtValue", Qt::Key_Return);
//     EXPECT_EQ(window.Text("lblState"), u"...");
//
// A window that is not shown, a control it does not have, or one that cannot take the action
// (disabled, hidden, not a check box) fails the running test through the harness's dialog
// seam, naming the window and the control. Everything the window does in return (a message
// box, a modal form) is answered from the harness's Dialogs() as usual.
#pragma once

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <Qt>

class QWidget;

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace takeofftest {

class CommandHarness;

class ModelessDriver {
public:
    // Finds the shown tool window of that objectName; a missing one fails the test, and every
    // later call then does nothing.
    ModelessDriver(CommandHarness& harness, const QString& formName);
    ~ModelessDriver();
    ModelessDriver(const ModelessDriver&) = delete;
    ModelessDriver& operator=(const ModelessDriver&) = delete;

    // The shown, modeless form of that objectName; null when there is none.
    static forms::Form* FindShown(const QString& formName);

    bool Found() const { return m_form != nullptr; }
    forms::Form* Window() const { return m_form.data(); }
    // The form driver's verbs on this window (the same ones a modal form's script has).
    forms::FormDriver* Controls() { return m_controls.get(); }

    // Presses a button (enabled and visible).
    void Click(const QString& name);
    // Clicks a check box or option button when its state differs.
    void SetChecked(const QString& name, bool checked);
    // Chooses item `index` of a combo box or list.
    void SelectIndex(const QString& name, int index);
    // Gives the box the focus, selects its text and types the text key by key in its place.
    void Type(const QString& name, std::u16string_view text);
    // One key pressed and released in the control (Enter, Esc, F8, ...).
    void Press(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The user's close box.
    void Close();

    // ---- State ----
    std::u16string Text(const QString& name);
    bool IsChecked(const QString& name);
    bool IsEnabled(const QString& name);
    // The control shown (its window shown and the control not hidden).
    bool IsVisible(const QString& name);
    // The window still shown.
    bool IsShown() const;

private:
    QWidget* Find(const QString& name);
    void Fail(const QString& name, const std::string& what);
    // Runs what the action posted (queued signals), as the event loop would after a user's
    // action.
    static void Settle();

    CommandHarness& m_harness;
    QString m_name;
    // Null once the window object is destroyed.
    QPointer<forms::Form> m_form;
    std::unique_ptr<forms::FormDriver> m_controls;
};

// Waits until the window system has shown, framed and placed the windows: each exposed, and
// under a window manager framed (its frame known) with its frame the same over a few rounds of
// events. Without a window manager (the offscreen platform) the events are run once. Moves
// made before a window is framed place its inside, not its frame; positions read before then
// lack the title bar. False when the windows did not settle within two seconds.
bool WaitForWindowManager(std::initializer_list<QWidget*> windows);

// The window's frame on the screen as the window system has it now. A widget's own
// frameGeometry() keeps the frame's margins known at its last move or resize, which may have
// come before the window manager framed it: it can give the inside's place for good.
QRect FrameOnScreen(const QWidget* window);

// Runs `action` through the real modal step (its dialogs and messages shown by the toolkit, not
// answered by a script) and hands `placed` the first shown top-level window that `is` takes, once
// it has been shown for half a second: the window manager frames and places it, and moves tool
// windows aside, only after it is shown, and what the user sees is the places after that.
// `placed` checks the places and closes the window. True when such a window was seen.
bool WhenShownAndPlaced(const std::function<bool(QWidget&)>& is,
                        const std::function<void()>& action,
                        const std::function<void(QWidget&)>& placed);

} // namespace takeofftest
