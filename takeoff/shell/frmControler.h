// The cross-key controller "画面操作": a small always-on-top window with a three-by-three block
// of buttons that pans the view's visible area in eight directions and zooms it in and out
// about its centre, so that the user can move over the drawing with the mouse alone. Half a
// second after the last button the keyboard focus goes back to the drawing control, so that
// typed input keeps reaching the active command.
#pragma once

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/FormTimer.h"

class QPushButton;
class VelmoraAccess;

class frmControler : public forms::Form {
public:
    explicit frmControler(QWidget* parent = nullptr);

    // The button handlers.
    void cmdUp_Click();
    void cmdDown_Click();
    void cmdLeft_Click();
    void cmdRight_Click();
    void cmdUpLeft_Click();
    void cmdUpRight_Click();
    void cmdDownLeft_Click();
    void cmdDownRight_Click();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();

    // Arms the focus timer with 500 ms (again from the start when it is already armed).
    void RestoreFocusLater();
    void tmrFocus_Timer();

    // One shot: no interval until a button arms it.
    forms::FormTimer tmrFocus;

protected:
    // Topmost comes with the window flags, which the constructor sets.
    void OnQueryUnload(bool& cancel, int unloadMode) override;

private:
    // Moves the visible area by a tenth of its height (dy = +1 up, -1 down) and then by a
    // tenth of its width (dx = +1 right, -1 left); either may be 0. Redraws once.
    void Pan(int dx, int dy);
    // Shows 2 * k times the width and height about the same centre.
    void Zoom(double k);
    static VelmoraAccess* ViewControl();
};
