// The drawing control's lifecycle, call bracket and event firing.
#include "automation/CVelmoraCtrl.h"

#include "automation/ControlInternals.h"
#include "automation/ControlMembers.h"
#include "automation/ControlSite.h"

#include "model/DimensionText.h"

#include "platform/clipboard/qt/QtClipboardStore.h"
#include "platform/gdi/qt/QtImageDeviceContext.h"

// The objects the control owns, in the order it makes them (and destroyed in the reverse
// order), and the services the database and the grab handling ask of the control, passed on
// to it.
struct CVelmoraCtrl::OwnedParts final : ControlFrameServices, GrabEvents {
    // m_Control is declared first and so is bound before m_Db and m_Grab receive `this`. The
    // control's own references are bound only once this block is complete, so a service called
    // during construction would reach a half-built control.
    explicit OwnedParts(CVelmoraCtrl& control)
        : m_Control(control), m_Db(this), m_Drag(m_Db), m_Grab(this) {}

    void FireOnStatusUpdate(std::int16_t percent, std::int16_t& cancel) override {
        m_Control.FireOnStatusUpdate(percent, cancel);
    }
    void RemoveElementGrabPoints(std::int32_t elementNumber) override {
        m_Control.RemoveElementGrabPoints(elementNumber);
    }
    void FireOnLoadStatus(std::int32_t code, std::string_view name) override {
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        m_Control.FireOnDXFLoadStatus(static_cast<std::int16_t>(code),
                                      QString::fromLatin1(name.data(),
                                                          static_cast<qsizetype>(name.size())));
    }
    void FireOnGrabSelected(std::int16_t handle, double x, double y) override {
        m_Control.FireOnGrabSelected(handle, x, y);
    }
    void FireOnGrabBeforeUpdate(std::int16_t handle, std::int16_t& cancel) override {
        m_Control.FireOnGrabBeforeUpdate(handle, cancel);
    }
    void FireOnGrabUpdated(std::int16_t handle, std::int16_t arcReversed) override {
        m_Control.FireOnGrabUpdated(handle, arcReversed);
    }
    void SnapPixel(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY) override {
        m_Control.SnapPixel(x, y, worldX, worldY);
    }

    CVelmoraCtrl& m_Control;
    CDrawDatabase m_Db;
    CViewMarks m_Marks;
    CDrawSettings m_Settings;
    CRubberBand m_Rubber;
    CCadCursor m_Cursor;
    // Constructed from m_Db, so it has to stay declared after it.
    CElementDrag m_Drag;
    CGrabPoints m_Grab;
    CursorTable m_CursorTable;
};

// m_Parts is declared ahead of the references in the class, so the block already exists when they
// bind to its members. Members are initialised in declaration order, whatever the order written
// here.
CVelmoraCtrl::CVelmoraCtrl(QObject* parent)
    : QObject(parent), m_Parts(std::make_unique<OwnedParts>(*this)), m_Db(m_Parts->m_Db),
      m_Marks(m_Parts->m_Marks), m_Settings(m_Parts->m_Settings), m_Rubber(m_Parts->m_Rubber),
      m_Cursor(m_Parts->m_Cursor), m_Drag(m_Parts->m_Drag), m_Grab(m_Parts->m_Grab),
      m_CursorTable(m_Parts->m_CursorTable), m_Clipboard(std::make_unique<QtClipboardStore>()) {
    // Plain pointers are enough: all three objects are declared before m_Grab in the block and so
    // outlive it.
    m_Grab.SetLinks(&m_Db, &m_Drag, &m_Rubber);
    m_Rubber.SetDimTextMeasure(&MeasureDimensionText);
    // A new control draws everything at its first paint.
    m_Settings.m_RedrawPending = 1;
}

CVelmoraCtrl::~CVelmoraCtrl() {
    // Elements and feedback that draw while the members go read the current state: never
    // leave it pointing at a state that is gone.
    if (CurrentDrawSettings == &m_Settings) {
        CurrentDrawSettings = nullptr;
    }
    // m_Screen is declared after m_Parts and is therefore destroyed first. Clearing the contexts
    // here keeps the state from pointing at a screen that is gone while the block is torn down.
    m_Settings.m_TargetDC = nullptr;
    m_Settings.m_BackDC = nullptr;
}

const automation::DispatchTable& CVelmoraCtrl::GetDispatchTable() const {
    return DispatchTableOfClass();
}

const automation::DispatchTable& CVelmoraCtrl::DispatchTableOfClass() {
    static const automation::DispatchTable table = BuildControlDispatchTable(nullptr);
    return table;
}

// ---- Window ----

void CVelmoraCtrl::AttachWindow(ControlSite* site) {
    if (site == nullptr) {
        DestroyWindow();
        return;
    }
    m_Site = site;
    if (!m_Screen) {
        // The size is still 0 x 0 before the first OnSize, hence the minimum of 1 x 1. Attaching
        // another site while a screen exists keeps that screen and its picture.
        m_Screen = std::make_unique<gdi::QtImageDeviceContext>(std::max(m_Width, 1),
                                                               std::max(m_Height, 1));
    }
}

void CVelmoraCtrl::DestroyWindow() {
    CurrentDrawSettings = &m_Settings;
    // The target has to be dropped before m_Screen is reset below, or the state would keep a
    // dangling pointer. A target other than the screen is left alone.
    if (m_Settings.m_TargetDC == m_Screen.get()) {
        m_Settings.m_TargetDC = nullptr;
    }
    // The timer is stopped through the site, so this must precede clearing m_Site. An id of 0
    // means that no timer runs.
    if (m_HoverTimerId != 0 && m_Site != nullptr) {
        m_Site->KillTimer(m_HoverTimerId);
    }
    m_HoverTimerId = 0;
    m_Site = nullptr;
    m_Screen.reset();
}

const QImage* CVelmoraCtrl::ScreenImage() const {
    return m_Screen ? &m_Screen->Image() : nullptr;
}

void CVelmoraCtrl::SetClipboardStore(std::unique_ptr<ClipboardStore> store) {
    if (store) {
        // A null store is ignored, so the members can rely on m_Clipboard being set from
        // construction on.
        m_Clipboard = std::move(store);
    }
}

void CVelmoraCtrl::Invalidate() {
    if (m_Site != nullptr) {
        m_Site->InvalidateControl();
    }
}

// ---- Call bracket ----

CallBracket::CallBracket(CVelmoraCtrl& control, Mode mode, gdi::DeviceContext* given)
    : m_Control(control), m_Mode(mode), m_Given(given) {
    if (control.IsPrinting()) {
        // A refused bracket never runs BeginDraw, and Retake leaves it closed as well, so the
        // drawing state that the print job uses is not touched.
        m_Refused = true;
        return;
    }
    Open();
}

CallBracket::~CallBracket() {
    Close();
}

// Closes the bracket early, after which the destructor has nothing left to do. A later Retake runs
// BeginDraw afresh, saving the target in force at that moment and linking to whichever bracket is
// then active.
void CallBracket::Release() {
    Close();
}

void CallBracket::Retake() {
    if (!m_Refused && !m_Open) {
        Open();
    }
}

void CallBracket::Open() {
    m_Control.BeginDraw(*this, m_Mode, m_Given);
    m_Open = true;
}

void CallBracket::Close() {
    if (m_Open) {
        m_Control.EndDraw(*this);
        m_Open = false;
    }
}

// Open brackets form a stack linked through m_Outer, each holding the target and ownership flag it
// found. They must close in reverse order, because EndDraw puts back the saved values unchecked.
// With a GivenDC bracket inside a WindowDC one, drawing goes to the given context until the inner
// bracket closes, then to the screen again.
void CVelmoraCtrl::BeginDraw(CallBracket& bracket, int withDC, gdi::DeviceContext* given) {
    bracket.m_Outer = m_ActiveBracket;
    m_ActiveBracket = &bracket;
    // EndDraw does not undo this: the state stays this control's after the bracket closes.
    CurrentDrawSettings = &m_Settings;
    RefreshWorldSizes();
    bracket.m_SavedTarget = m_Settings.m_TargetDC;
    bracket.m_SavedOwnsDC = m_Settings.m_OwnsDC;
    if (withDC == CallBracket::GivenDC) {
        m_Settings.m_TargetDC = given;
        m_Settings.m_OwnsDC = 0;
    } else if (withDC == CallBracket::WindowDC) {
        m_Settings.m_OwnsDC = 1;
        // A control without a window has no screen and keeps the target it had, with only the
        // ownership flag raised.
        if (m_Screen) {
            m_Settings.m_TargetDC = m_Screen.get();
            m_Rubber.MoveRubber(0, m_Screen.get(), 0, 0);
            m_Cursor.MoveCursor(0, *m_Screen, m_Cursor.m_LastX, m_Cursor.m_LastY);
        }
    }
}

void CVelmoraCtrl::EndDraw(CallBracket& bracket) {
    // Worked out before the saved values go back, since it looks at the target still in force. It
    // is false for a hidden control, and when the target was changed or the screen dropped while
    // the bracket was open.
    const bool tookWindow = bracket.m_Mode == CallBracket::WindowDC && m_Screen &&
                            m_Settings.m_TargetDC == m_Screen.get() && m_Settings.m_OwnsDC == 1;
    m_Settings.m_TargetDC = bracket.m_SavedTarget;
    m_Settings.m_OwnsDC = bracket.m_SavedOwnsDC;
    m_ActiveBracket = bracket.m_Outer;
    if (tookWindow && m_Site != nullptr) {
        // Comes last, so that a site calling back into the control finds the outer bracket's state
        // already restored.
        m_Site->ScreenUpdated();
    }
}

void CVelmoraCtrl::RefreshWorldSizes() {
    m_Settings.ApplyPaperSizes();
}

// ---- Event firers ----

void CVelmoraCtrl::FireOnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel) {
    // Cleared first, so that the answer is 0 when no handler is connected or none sets it.
    nCancel = 0;
    FireEvent([&] { emit OnStatusUpdate(nStatus, nCancel); });
}

void CVelmoraCtrl::FireOnGrabBeforeUpdate(std::int16_t nHandle, std::int16_t& nCancel) {
    nCancel = 0;
    FireEvent([&] { emit OnGrabBeforeUpdate(nHandle, nCancel); });
}

void CVelmoraCtrl::FireOnGrabUpdated(std::int16_t nHandle, std::int16_t nArcRev) {
    FireEvent([&] { emit OnGrabUpdated(nHandle, nArcRev); });
}

void CVelmoraCtrl::FireOnGrabSelected(std::int16_t nHandle, double dX, double dY) {
    FireEvent([&] { emit OnGrabSelected(nHandle, dX, dY); });
}

void CVelmoraCtrl::FireOnDXFLoadStatus(std::int16_t nCode, const QString& cEntityName) {
    FireEvent([&] { emit OnDXFLoadStatus(nCode, cEntityName); });
}

void CVelmoraCtrl::FireOnErrorMemory() {
    FireEvent([&] { emit OnErrorMemory(); });
}

// ---- Services of the database and the grab handling ----

void CVelmoraCtrl::RemoveElementGrabPoints(std::int32_t elementNumber) {
    m_Grab.RemoveElement(elementNumber);
}

// The pixel is input and output at once: the snapped pixel replaces it, while the snapped world
// point goes to worldX and worldY.
void CVelmoraCtrl::SnapPixel(std::int32_t& x, std::int32_t& y, double& worldX, double& worldY) {
    std::int32_t sx = x;
    std::int32_t sy = y;
    CalcCursorPos(x, y, worldX, worldY, sx, sy);
    x = sx;
    y = sy;
}

void CVelmoraCtrl::CalcCursorPos(std::int32_t x, std::int32_t y, double& wx, double& wy,
                                 std::int32_t& sx, std::int32_t& sy) const {
    m_Cursor.CalcCursorPos(x, y, wx, wy, sx, sy);
}

void CVelmoraCtrl::GetLastCursorPoint(double& x, double& y) const {
    x = m_LastCursorX;
    y = m_LastCursorY;
}

std::int16_t CVelmoraCtrl::GetKeyStateFlags(std::uint32_t flags) {
    // Shift (0x0004) and Control (0x0008) move down to bits 0 and 1, and the mask drops the middle
    // button that lands on bit 2. Left button, Shift and Control together, 0x000D, give 3.
    return static_cast<std::int16_t>((flags >> 2) & 3u);
}
