// The drawing control Velmora: one object per control instance a host places or keeps hidden.
//
// It owns, in this order, the drawing database, the overlay marks, the drawing state, the rubber
// band, the cursor, the element drag and the grab points (destroyed in the reverse order). It is
// windowless: it draws into its screen image, which a host window (VelmoraWidget) shows, and it
// takes the window's messages through the handlers below (paint, size, mouse, wheel, timer,
// pointer shape, keys). Without a window (a hidden instance) it draws nowhere but works alike.
//
// Its automation members are ordinary C++ members, named as the interface names them, with
// BOOL results as -1/0 (automation::Bool) and BSTR as QString; every one of them is also
// entered in the class's dispatch table (ControlMembers.h), so a host can call it by name or
// dispatch identifier with automation values. Its events are the Qt signals below, with the
// interface's arguments; a cancel argument is a reference the handler may set. Connect them
// directly (a queued connection cannot pass a reference back).
//
// Every member runs in a CallBracket; every event is fired with the current drawing state saved
// and restored around it, because the host's handler may call another control instance.
#pragma once

#include "automation/CallBracket.h"

#include "view/CElementDrag.h"
#include "view/CGrabPoints.h"

#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "draw/CRubberBand.h"
#include "draw/DrawStateOverride.h"
#include "draw/OverlayMarks.h"
#include "draw/ViewCursor.h"

#include "platform/automation/DispatchTable.h"
#include "platform/gdi/GdiTypes.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

class ClipboardStore;
class ControlSite;
class QImage;
namespace gdi {
class QtImageDeviceContext;
}

// Mouse-message flags, as the window system passes them to the handlers.
namespace MouseFlags {
inline constexpr std::uint32_t LeftButton = 0x0001;
inline constexpr std::uint32_t RightButton = 0x0002;
inline constexpr std::uint32_t Shift = 0x0004;
inline constexpr std::uint32_t Control = 0x0008;
inline constexpr std::uint32_t MiddleButton = 0x0010;
} // namespace MouseFlags

class CVelmoraCtrl : public QObject,
                     public automation::DispatchObject,
                     private ControlFrameServices,
                     private GrabEvents {
    Q_OBJECT

public:
    // The programmatic identifier the control is created by.
    static constexpr const char* ProgId = "Velmora.VelmoraCtrl.1";
    // The control's file and product version (what GetVersion reports).
    static constexpr const char* Version = "2.5.9.181";

    explicit CVelmoraCtrl(QObject* parent = nullptr);
    ~CVelmoraCtrl() override;
    CVelmoraCtrl(const CVelmoraCtrl&) = delete;
    CVelmoraCtrl& operator=(const CVelmoraCtrl&) = delete;

    // The class's dispatch table (built once, from the registration list).
    const automation::DispatchTable& GetDispatchTable() const override;
    static const automation::DispatchTable& DispatchTableOfClass();

    // ---- Window ----

    // Gives the control a window (its screen image, sized by OnSize) or takes it away (null:
    // the control is hidden again; the state pointer is made this control's and a held
    // context is dropped first).
    void AttachWindow(ControlSite* site);
    void DestroyWindow();
    bool HasWindow() const { return m_Site != nullptr; }
    // The screen image the window shows; null without a window.
    const QImage* ScreenImage() const;
    // The clipboard the members use: the system clipboard unless replaced (tests, hidden use).
    void SetClipboardStore(std::unique_ptr<ClipboardStore> store);

    // ---- Window messages ----

    // Paints: copies the invalid rectangle from the back buffer to the screen, rebuilding the
    // back buffer first when a full redraw is pending or the size changed.
    void OnDraw(const gdi::Rect& bounds, const gdi::Rect& invalid);
    // Renders the control for a container's metafile: no back buffer, frame, grid or handles.
    void OnDrawMetafile(gdi::DeviceContext& dc, const gdi::Rect& bounds);
    void OnSize(std::int32_t cx, std::int32_t cy);
    void OnLButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnLButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnRButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnRButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMButtonDown(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMButtonUp(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMouseMoveMessage(std::uint32_t flags, std::int32_t x, std::int32_t y);
    void OnMouseWheelMessage(std::uint32_t flags, std::int16_t delta, std::int32_t x,
                             std::int32_t y);
    void OnTimer(std::int32_t id);
    // The pointer left the window: the feedback is hidden as the hover timer would hide it.
    void OnMouseLeave();
    // Sets the pointer shape over the control; always true.
    bool OnSetCursor();
    // Key messages: fire the stock key events (`keyCode` a virtual-key code, `shift` bit 0
    // Shift, bit 1 Ctrl, bit 2 Alt); the arrow keys always reach the control.
    void OnKeyDown(std::int16_t keyCode, std::int16_t shift);
    void OnKeyUp(std::int16_t keyCode, std::int16_t shift);
    void OnChar(std::int16_t keyAscii);
    void OnDblClick();

    // ---- Members of the control frame ----

    void AboutBox();

    // ---- Redraw and edit bookkeeping ----

    void ReDraw();
    void Compress();
    automation::Bool BeginCmd();
    automation::Bool EditStart();
    automation::Bool IsEdited();
    automation::Bool SetDrawArea(double dX1, double dY1, double dX2, double dY2, double dScale);
    std::int32_t ZoomFit();

    // ---- Clipboard queries ----

    automation::Bool IsClipboardAvailable();
    automation::Bool ClipboardEmpty();

    // ---- Members of the display, text, print, dimension and grid families ----
    // (persisted properties; display, attribute, snap and view members; text and print
    // properties; dimension and part properties with the part-file methods; grid, angle-snap
    // and drag methods)

    // ---- end of the display, text, print, dimension and grid families ----

    // ---- Internals for the control's own member files, tests and benchmarks ----

    CDrawDatabase& Database() { return m_Db; }
    CViewMarks& Marks() { return m_Marks; }
    CDrawSettings& Settings() { return m_Settings; }
    const CDrawSettings& Settings() const { return m_Settings; }
    CRubberBand& Rubber() { return m_Rubber; }
    CCadCursor& Cursor() { return m_Cursor; }
    CElementDrag& Drag() { return m_Drag; }
    CGrabPoints& Grab() { return m_Grab; }
    bool IsPrinting() const { return m_Settings.m_OutputMode != 0; }
    // The snapped world point of the last mouse move (what GetCurPos reports).
    void GetLastCursorPoint(double& x, double& y) const;
    // The view fitting of SetViewArea: normalised, widened about its centre to the window's
    // shape. A zero-size window leaves the rectangle only normalised.
    void FitViewArea(double x1, double y1, double x2, double y2);
    // The bracket open on this control now; null when none.
    CallBracket* ActiveBracket() const { return m_ActiveBracket; }

    // The nKeyState of the events: bit 0 Shift, bit 1 Ctrl, from mouse-message flags.
    static std::int16_t GetKeyStateFlags(std::uint32_t flags);

signals:
    void OnButtonDown(std::int16_t nButton, double dX, double dY, std::int16_t nKeyState);
    void OnMouseMove(double dX, double dY, std::int16_t nKeyState);
    void OnButtonUp(std::int16_t nButton, double dX, double dY, std::int16_t nKeyState);
    void OnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel);
    void OnMouseWheel(std::int16_t nDelta, std::int16_t nButton, std::int16_t nKeyState);
    void OnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel);
    void OnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev);
    void OnGrabSelected(std::int16_t nHandle, double dX, double dY);
    void OnDXFLoadStatus(std::int16_t nCode, const QString& cEntityName);
    void OnErrorMemory();
    // Stock events.
    void KeyPress(std::int16_t& KeyAscii);
    void KeyDown(std::int16_t& KeyCode, std::int16_t Shift);
    void KeyUp(std::int16_t& KeyCode, std::int16_t Shift);
    void DblClick();

public:
    // ---- Event firers: each keeps the current drawing state across the event ----

    void FireOnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel) override;
    void FireOnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel) override;
    void FireOnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev) override;
    void FireOnGrabSelected(std::int16_t nHandle, double dX, double dY) override;
    void FireOnDXFLoadStatus(std::int16_t nCode, const QString& cEntityName);
    void FireOnErrorMemory();

private:
    friend class CallBracket;

    // ---- Call bracket ----
    void BeginDraw(CallBracket& bracket, int withDC, gdi::DeviceContext* given);
    void EndDraw(CallBracket& bracket);
    void RefreshWorldSizes();
    // Runs `fire` with the bracket (when one is open) closed and the drawing state kept.
    template <class Fire> void FireEvent(Fire&& fire);

    // ---- Database and grab services ----
    void RemoveElementGrabPoints(std::int32_t elementNumber) override;
    void SnapPixel(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY) override;

    // ---- Message helpers ----
    // The snapped position of a pixel: world point and device pixel.
    void CalcCursorPos(std::int32_t x, std::int32_t y, double& wx, double& wy, std::int32_t& sx,
                       std::int32_t& sy) const;
    // Hides the rubber band, the cross-hair, the drag image and the grab marker.
    void HideFeedback(gdi::DeviceContext* dc);
    void LoadCursors();
    void Invalidate();
    // Paints the full picture into the back buffer (marks, grid, elements, grab handles).
    void RebuildBackBuffer();

    // ---- Owned members, in construction order ----
    CDrawDatabase m_Db;
    CViewMarks m_Marks;
    CDrawSettings m_Settings;
    CRubberBand m_Rubber;
    CCadCursor m_Cursor;
    CElementDrag m_Drag;
    CGrabPoints m_Grab;

    // ---- Fields of the control ----
    std::int32_t m_HoverTimerId = 0;
    std::int32_t m_MouseSeen = 0;
    CursorShape m_CurrentCursor = CursorShape::None;
    CursorTable m_CursorTable;
    std::int32_t m_MetafilePaint = 0;
    bool m_HasLastMousePos = false;
    gdi::Point m_LastMousePos;
    double m_LastCursorX = 0.0;
    double m_LastCursorY = 0.0;

    // ---- Window ----
    ControlSite* m_Site = nullptr;
    std::unique_ptr<gdi::QtImageDeviceContext> m_Screen;
    std::int32_t m_Width = 0; // the control's size in pixels, from OnSize
    std::int32_t m_Height = 0;
    // The last non-zero client size, so a view shrunk to nothing grows back at its scale.
    std::int32_t m_KeptWidth = 0;
    std::int32_t m_KeptHeight = 0;
    std::unique_ptr<ClipboardStore> m_Clipboard;
    CallBracket* m_ActiveBracket = nullptr;
};

template <class Fire> void CVelmoraCtrl::FireEvent(Fire&& fire) {
    // While printing the print job's context stays in use throughout.
    CallBracket* bracket = IsPrinting() ? nullptr : m_ActiveBracket;
    if (bracket != nullptr) {
        bracket->Release();
    }
    {
        const DrawStateOverride<CDrawSettings*> keep(CurrentDrawSettings);
        fire();
    }
    if (bracket != nullptr) {
        bracket->Retake();
    }
}
