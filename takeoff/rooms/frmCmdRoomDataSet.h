// The input-method window "入力方法指定" of the room-definition commands: the outline is taken
// as a rectangle ("矩形") or as a point row ("点列"), and the toggle "円弧" makes the next two
// points of a point row the middle and end of a three-point arc.
//
// One window serves every room-definition command and lives for the program's run: its close
// box and the program's unload only hide it, so the next command finds the method and the arc
// switch as they were left. It takes no keyboard focus, so the keys stay with the drawing
// whatever is clicked in it; Esc, F8 and Enter that still reach it go to the running command
// as if typed on the drawing.
//
// The window opens at the top right of the drawing, clear of the dialogs the commands show in
// the middle of the screen (the room data, the finish table); once the user has moved a window
// of this kind, every later one opens where the user left it, in this run and the next ones
// (system.ini keeps the place while it lies on a screen). Closed with its close box while a
// command uses it, the prompt tells that F11 brings it back; every command that shows the
// window answers F11 so, except in a step where it takes F11 for something else.
#pragma once

#include "platform/forms/qt/Form.h"

#include <QPoint>

#include <cstdint>
#include <optional>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmCmdRoomDataSet : public forms::Form {
public:
    explicit frmCmdRoomDataSet(QWidget* parent = nullptr);
    ~frmCmdRoomDataSet() override;

    // The program's one window (made on first use).
    static frmCmdRoomDataSet& Instance();
    // Forgets the window and the place the user moved it to, as at program start (tests).
    static void ResetModuleState();
    // Shows the program's window again (F11 in the commands that use it), after the user
    // closed it with its close box, and gives the keyboard back to the drawing; the F11 hint
    // leaves the prompt.
    static void ShowAgain();
    // The same for a window of its own that a mode of the takeoff list shows.
    static void ShowAgain(frmCmdRoomDataSet& window);
    // Takes the F11 hint off the prompt (a command that puts the window away itself).
    static void DropShowAgainHint();

    // Where the user last moved a window of this kind in this run (its frame's top left);
    // nothing before the first move.
    static std::optional<QPoint> KeptPosition();
    // Where a window opens when the user has not moved one yet: its frame's top right at the
    // top right of the drawing, a little inside it, within the screen.
    QPoint PlaceBesideDrawing() const;
    // A dialog the user must fill, shown with its frame at `dialog`, is never covered: the
    // window, when shown over any of it, steps aside within the screen until StepBack puts it
    // back where it was. Neither move counts as the user's.
    static void StepAsideFor(const QRect& dialog);
    static void StepBack();

    // 1 while the arc switch is on, else 0.
    std::int16_t GetArcState() const;
    // Sets the switch (0 off, 1 on); a change sends the running command the arc event as a
    // click does.
    void SetArcState(std::int16_t nState);
    // Enables or disables the rectangle method (the area change allows only point rows).
    void EnableRectangle(bool enabled);

    // The input method: 0 rectangle, 1 point row.
    std::int16_t pb_nOptCode = 1;

    QGroupBox* fraMethod = nullptr;
    QRadioButton* optKukei = nullptr;
    QRadioButton* optTenRetsu = nullptr;
    QPushButton* chkArc = nullptr;

    void setVisible(bool visible) override;

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Writes the place the user left the window at into system.ini, when it changed.
    static void KeepPlaceForTheNextRun();
    // Keeps where the window stands as the user's place when the user moved it (it stands
    // elsewhere than the program put it).
    void NoteUsersPlace();
    void chkArc_Toggled();
    void FocusDrawing();

    // Where the program itself put the window last: standing anywhere else, the user moved it.
    std::optional<QPoint> m_placedAt;
};
