// The input-method window "入力方法指定" of the room-definition commands: the outline is taken
// as a rectangle ("矩形") or as a point row ("点列"), and the toggle "円弧" makes the next two
// points of a point row the middle and end of a three-point arc.
//
// One window serves every room-definition command and lives for the program's run: its close
// box and the program's unload only hide it, so the next command finds the method and the arc
// switch as they were left. Every click gives the keyboard back to the drawing, and Esc, F8
// and Enter pressed in it reach the running command as if typed on the drawing.
#pragma once

#include "platform/forms/qt/Form.h"

#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

class frmCmdRoomDataSet : public forms::Form {
public:
    explicit frmCmdRoomDataSet(QWidget* parent = nullptr);

    // The program's one window (made on first use).
    static frmCmdRoomDataSet& Instance();
    // Forgets the window, as at program start (tests).
    static void ResetModuleState();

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

protected:
    void OnLoad() override;
    void OnQueryUnload(bool& cancel, int unloadMode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void chkArc_Toggled();
    void FocusDrawing();
};
