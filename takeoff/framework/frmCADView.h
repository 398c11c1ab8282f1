// The view form: hosts the visible drawing control `Velmora` (in its window), the hidden
// control `VMTmp` for background work and the prompt line `lblMessage`, and turns the
// control's clicks, keys, wheel and grab events into command events, key input, zooming and
// panning. It is the form every command is given; commands reach the control as Velmora().
#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class CVelmoraCtrl;
class QLabel;
class VelmoraAccess;
class VelmoraDocumentControl;
class VelmoraWidget;
class frmCADView;

// What the document code above the view form gives it: the document it holds over its visible
// control, and the Ctrl+click snapping onto the takeoff lines under the cursor. The form knows
// neither by more than a name; the document layer makes both (MakeViewDocument).
struct ViewDocument {
    VelmoraDocumentControl* Document = nullptr;
    // Called once when the form goes, with Document.
    void (*Release)(VelmoraDocumentControl* document) = nullptr;
    // True when a point on a line under (x, y) was found, in (rx, ry).
    bool (*SnapToPickedLines)(frmCADView& form, double x, double y, double& rx,
                              double& ry) = nullptr;
    // Gives every layer the state the program keeps it in (Esc with no command running puts
    // back what a command may have left shown, hidden or locked).
    void (*ResetLayerStates)() = nullptr;
};
// Called once the form's controls exist; the document it makes is the current document while
// the form lives.
using ViewDocumentMaker = ViewDocument (*)(frmCADView& form);

class frmCADView : public QWidget {
    Q_OBJECT

public:
    explicit frmCADView(ViewDocumentMaker makeDocument, QWidget* parent = nullptr);
    ~frmCADView() override;

    // The visible control's members, and the control itself.
    VelmoraAccess& Velmora() { return *m_velmora; }
    CVelmoraCtrl& VelmoraControl();
    VelmoraWidget& VelmoraWindow() { return *m_window; }
    // The hidden control.
    CVelmoraCtrl& VMTmp() { return *m_tmp; }
    VelmoraAccess& VMTmpAccess() { return *m_tmpAccess; }
    // The document's view of the visible control, the current document while the form lives.
    VelmoraDocumentControl& Document() { return *m_document.Document; }

    // Gives the keyboard focus to the control's window.
    void FocusControl();
    // What a tool window does after a click or a key: the view's window becomes the active one
    // again and the control takes the keyboard focus, so that the keys typed next (typed
    // coordinates among them) reach the prompt rather than the tool window.
    void TakeFocusBack();

    // The palette the form sets at load: colour n as (red, green, blue).
    static std::uint32_t PaletteColor(int n);

    // ---- Handlers (connected to the control's events; public so a harness can call them) ----
    void Velmora_OnButtonDown(std::int16_t nButton, double dX, double dY, std::int16_t nKeyState);
    void Velmora_OnMouseMove(double dX, double dY, std::int16_t nKeyState);
    void Velmora_OnMouseWheel(std::int16_t nDelta, std::int16_t nButton, std::int16_t nKeyState);
    void Velmora_OnGrabSelected(std::int16_t nHandle, double dX, double dY);
    void Velmora_OnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev);
    void Velmora_OnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel);
    void Velmora_OnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel);
    void Velmora_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void Velmora_KeyUp(std::int16_t& KeyCode, std::int16_t Shift);
    void Form_KeyPress(std::int16_t& KeyAscii);
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void Form_KeyUp(std::int16_t& KeyCode, std::int16_t Shift);

    // ---- Snapping of clicks ----
    // Replaces (x, y) by the nearest intersection, end point or midpoint in the pick aperture,
    // as the "SnapSetting" keys of system.ini allow; the click stays when there is none.
    bool SnapRightClick(double& x, double& y);
    // The control's snap point when it lies in the aperture, else the click.
    void SnapEndPoint(double& x, double& y);
    // The width of SelectAreaSize screen pixels in drawing units.
    double GetPickAperture();
    // True when Q lies in the aperture square centred on P.
    bool IsInPickAperture(double px, double py, double qx, double qy);

    // The system.ini the snap settings are read from (set at start-up); empty: every snap
    // kind is on, as with a file that lacks the keys.
    std::u16string SystemIniPath;

    QLabel* lblMessage = nullptr;
    QWidget* picEsc = nullptr;

    bool CtrlHeld = false;
    std::int16_t LastKeyCode = 0;
    std::int16_t LastShift = 0;

private:
    bool IsNotPrinting();

    std::unique_ptr<CVelmoraCtrl> m_tmp;
    VelmoraWidget* m_window = nullptr;
    VelmoraAccess* m_velmora = nullptr;
    VelmoraAccess* m_tmpAccess = nullptr;
    ViewDocument m_document;
};
