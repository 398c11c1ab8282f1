// The view form and its handlers.
#include "framework/frmCADView.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmStatus.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/VelmoraWidget.h"

#include <QFont>
#include <QLabel>

#include <array>

namespace {

// Twips of the form's design to pixels at 96 dpi.
int Px(int twips) {
    // Integer division drops any remainder: 4680 twips give 312 pixels, while Px(10) gives 0, so
    // the label starts exactly in the form's corner.
    return twips / 15;
}

// Each row is red, green, blue, and its position is the palette entry number. The constructor
// loads entries 0 to 31, so the row count and that loop have to change together.
constexpr std::array<std::array<int, 3>, 32> Palette{{
    {0, 0, 0},       {128, 0, 0},    {0, 0, 128},     {128, 0, 128},   {0, 128, 0},
    {0, 128, 128},   {128, 128, 0},  {192, 192, 192}, {128, 128, 128}, {255, 0, 0},
    {0, 0, 255},     {255, 0, 255},  {0, 255, 0},     {0, 255, 255},   {255, 255, 0},
    {255, 255, 255}, {73, 22, 84},   {136, 47, 61},   {168, 136, 98},  {68, 19, 22},
    {31, 77, 19},    {248, 128, 29}, {169, 207, 241}, {112, 171, 175}, {218, 44, 70},
    {50, 81, 126},   {204, 45, 113}, {112, 227, 87},  {103, 81, 14},   {221, 216, 11},
    {255, 148, 132}, {194, 77, 234},
}};

} // namespace

std::uint32_t frmCADView::PaletteColor(int n) {
    // at() throws std::out_of_range for an entry outside 0 to 31; a negative n becomes a huge
    // index and is caught the same way.
    const auto& c = Palette.at(static_cast<std::size_t>(n));
    // Red goes in the low byte, as SetColorPallet expects. Entry 21 (248, 128, 29) becomes
    // 0x1D80F8.
    return static_cast<std::uint32_t>(c[0] | (c[1] << 8) | (c[2] << 16));
}

// The order of construction matters: the widget must exist before an access object can refer to
// its control, and both access objects are set before makeDocument receives the form. The signals
// are connected last, so no handler runs on a half-built form.
frmCADView::frmCADView(ViewDocumentMaker makeDocument, QWidget* parent)
    : QWidget(parent), m_tmp(std::make_unique<CVelmoraCtrl>()) {
    setObjectName(QStringLiteral("frmCADView"));
    resize(Px(4680), Px(3570));

    lblMessage = new QLabel(this);
    lblMessage->setObjectName(QStringLiteral("lblMessage"));
    lblMessage->setGeometry(Px(10), Px(10), Px(4575), Px(315));
    lblMessage->setFrameShape(QFrame::Box);
    lblMessage->setAutoFillBackground(true);
    lblMessage->setStyleSheet(QStringLiteral("background-color: #FFFFFF; color: #008000;"));
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSizeF(11.25);
    font.setBold(true);
    lblMessage->setFont(font);
    lblMessage->setText(QStringLiteral("コマンドを選択してください。"));

    m_window = new VelmoraWidget(this);
    m_window->setObjectName(QStringLiteral("Velmora"));
    m_window->setGeometry(Px(120), Px(480), Px(4455), Px(3015));
    // VelmoraAccess keeps only a reference to its control, so neither access object may be used
    // once the widget or m_tmp is gone.
    m_velmora = new VelmoraAccess(m_window->Control());
    m_tmpAccess = new VelmoraAccess(*m_tmp);
    // The document routines address the visible control unless they are given another.
    m_document = makeDocument(*this);

    picEsc = new QWidget(this);
    picEsc->setObjectName(QStringLiteral("picEsc"));
    picEsc->setGeometry(Px(2280), Px(2760), Px(495), Px(375));
    picEsc->setFocusPolicy(Qt::StrongFocus);

    // Load: the palette of the visible control.
    for (std::int16_t n = 0; n < 32; ++n) {
        m_velmora->SetColorPallet(n, PaletteColor(n));
    }
    // A part is drawn in its instance's colour: a location mark shows its row's colour (the
    // mark parts are drawn in one colour of their own, which no row would show otherwise).
    m_window->Control().SetPartColorMode(automation::False);
    // The second control gets the same part colour mode, but the palette loop above loads the
    // visible control only.
    m_tmp->SetPartColorMode(automation::False);

    CVelmoraCtrl& ctrl = m_window->Control();
    connect(&ctrl, &CVelmoraCtrl::OnButtonDown, this, &frmCADView::Velmora_OnButtonDown);
    connect(&ctrl, &CVelmoraCtrl::OnMouseMove, this, &frmCADView::Velmora_OnMouseMove);
    connect(&ctrl, &CVelmoraCtrl::OnMouseWheel, this, &frmCADView::Velmora_OnMouseWheel);
    connect(&ctrl, &CVelmoraCtrl::OnGrabSelected, this, &frmCADView::Velmora_OnGrabSelected);
    connect(&ctrl, &CVelmoraCtrl::OnGrabUpdated, this, &frmCADView::Velmora_OnGrabUpdated);
    connect(&ctrl, &CVelmoraCtrl::OnGrabBeforeUpdate, this,
            &frmCADView::Velmora_OnGrabBeforeUpdate);
    connect(&ctrl, &CVelmoraCtrl::OnStatusUpdate, this, &frmCADView::Velmora_OnStatusUpdate);
    // Key preview: the form sees a key before the control's own handler. The arrow keys reach
    // the form's key-down through the control's handler only, so each press pans once.
    connect(&ctrl, &CVelmoraCtrl::KeyDown, this, [this](std::int16_t& keyCode, std::int16_t shift) {
        // The key code is passed by reference through both handlers, so a change made by the first
        // is seen by the second. Codes 37 to 40 are left out here because Velmora_KeyDown forwards
        // them itself.
        if (keyCode < 37 || keyCode > 40) {
            Form_KeyDown(keyCode, shift);
        }
        Velmora_KeyDown(keyCode, shift);
    });
    connect(&ctrl, &CVelmoraCtrl::KeyUp, this, [this](std::int16_t& keyCode, std::int16_t shift) {
        Form_KeyUp(keyCode, shift);
        Velmora_KeyUp(keyCode, shift);
    });
    connect(&ctrl, &CVelmoraCtrl::KeyPress, this,
            [this](std::int16_t& keyAscii) { Form_KeyPress(keyAscii); });
}

frmCADView::~frmCADView() {
    // Clears the registration only if it is still this form's; another form registered in the
    // meantime stays in place.
    if (mdlCmdManager::State().ViewForm == this) {
        mdlCmdManager::SetViewForm(nullptr);
    }
    // Release is optional. It runs in the destructor body, while the widget and m_tmp still exist,
    // because members and child widgets are destroyed only afterwards.
    if (m_document.Release != nullptr) {
        m_document.Release(m_document.Document);
    }
}

CVelmoraCtrl& frmCADView::VelmoraControl() {
    return m_window->Control();
}

void frmCADView::FocusControl() {
    m_window->setFocus(Qt::OtherFocusReason);
}

void frmCADView::TakeFocusBack() {
    // A focus set in a window that is not the active one only waits there for the window's
    // next activation: the click on the tool window made that one active.
    m_window->activateWindow();
    m_window->setFocus(Qt::OtherFocusReason);
}

bool frmCADView::IsNotPrinting() {
    return !VelmoraControl().IsPrinting();
}

// Turns a click into a Point event for the command manager. Key state 0 sends the point, key state
// 2 sends the end point found from it, and any other state sends nothing. The focus sits on the
// form during the dispatch and returns to the control at the end in every case.
void frmCADView::Velmora_OnButtonDown(std::int16_t nButton, double dX, double dY,
                                      std::int16_t nKeyState) {
    setFocus(Qt::OtherFocusReason);
    // Button 2 goes on as button 1 after its snap, so commands see an ordinary pick, and the key
    // state 2 branch below accepts it too.
    if (nButton == 2) {
        SnapRightClick(dX, dY);
        nButton = 1;
    }
    std::int16_t evtId = CommandEventId::Point;
    std::u16string str = u"0";
    double value = 0.0;
    if (nKeyState == 0) {
        mdlCmdManager::DispatchEvent(evtId, str, value, nButton, dX, dY);
    } else if (nKeyState == 2 && nButton == 1) {
        double sx = dX;
        double sy = dY;
        SnapEndPoint(sx, sy);
        std::int16_t button = 1;
        mdlCmdManager::DispatchEvent(evtId, str, value, button, sx, sy);
    }
    FocusControl();
}

void frmCADView::Velmora_OnMouseMove(double dX, double dY, std::int16_t /*nKeyState*/) {
    mdlGeneral::ShowCursorPosition(dX, dY);
}

void frmCADView::Velmora_OnMouseWheel(std::int16_t nDelta, std::int16_t /*nButton*/,
                                      std::int16_t /*nKeyState*/) {
    // The wheel reuses the zoom keys, so it is also ignored while printing. A negative delta
    // shrinks the window to 0.8 of its size, anything else grows it to 1.2; one step each way
    // leaves 0.96, not the starting view.
    std::int16_t keyCode = nDelta < 0 ? 33 : 34;
    Form_KeyDown(keyCode, 0);
}

void frmCADView::Velmora_OnGrabSelected(std::int16_t /*nHandle*/, double dX, double dY) {
    std::int16_t evtId = CommandEventId::Point;
    std::u16string str = u"0";
    double value = 0.0;
    std::int16_t button = 1;
    mdlCmdManager::DispatchEvent(evtId, str, value, button, dX, dY);
}

void frmCADView::Velmora_OnGrabUpdated(std::int16_t /*nHandle*/, std::int16_t /*nArcRev*/) {
    std::int16_t evtId = CommandEventId::Point;
    std::u16string str = u"0";
    double value = 0.0;
    std::int16_t button = 1;
    // The event carries (0, 0) wherever the handle landed, so a command cannot read the new
    // position from it.
    mdlCmdManager::DispatchEvent(evtId, str, value, button, 0.0, 0.0);
}

// This signal brings no key state, so the handler relies on CtrlHeld, which the key handlers
// maintain. The cancel argument is left untouched.
void frmCADView::Velmora_OnGrabBeforeUpdate(std::int16_t /*nHandle*/, std::int16_t& /*nCancel*/) {
    if (!CtrlHeld) {
        return;
    }
    // The dragged handle lands on the end point under the cursor.
    double x = 0.0;
    double y = 0.0;
    m_velmora->GetCurPos(x, y);
    SnapEndPoint(x, y);
    m_velmora->SnapPoint(true, x, y);
}

void frmCADView::Velmora_OnStatusUpdate(std::int16_t nStatus, std::int16_t& nCancel) {
    frmStatus::Instance().UpdateStatus(nStatus, nCancel);
    // Overwrites whatever UpdateStatus left there, so the control always gets 0 back.
    nCancel = 0;
}

void frmCADView::Velmora_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {
    if (!IsNotPrinting()) {
        return;
    }
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    if (KeyCode >= 37 && KeyCode <= 40) {
        Form_KeyDown(KeyCode, Shift);
    }
    if (KeyCode == 16) {
        // Each press of Shift steps 0, 1, 2 and back to 0.
        s.OrthoMode = s.OrthoMode >= 2 ? 0 : static_cast<std::int16_t>(s.OrthoMode + 1);
        // The new mode reaches the control at once only while a relative point is being entered;
        // otherwise it is just stored. Mode 1 snaps in steps of 90 degrees from the last point,
        // mode 2 in steps of 45.
        if (s.InputMode == mdlCmdManager::InputModes::RelativePoint) {
            if (s.OrthoMode == 0) {
                m_velmora->SetAngleMode(false);
            } else {
                m_velmora->SetAngleInfo(s.LastPointX, s.LastPointY, 0.0,
                                        s.OrthoMode == 1 ? 90.0 : 45.0);
                m_velmora->SetAngleMode(true);
            }
        }
    }
    // Escape resets the view's state only when no command is running; at a greater depth this
    // block leaves everything as it is.
    if (KeyCode == 27 && s.CommandDepth == 0) {
        m_velmora->ResetRubber();
        m_velmora->SetDrawLock(false);
        m_velmora->SetAngleMode(false);
        m_velmora->ClearSelect();
        m_velmora->ResetDrag();
        m_velmora->ReDraw();
        s.InputMode = 0;
        if (m_document.ResetLayerStates != nullptr) {
            m_document.ResetLayerStates();
        }
        mdlCmdManager::ReleaseAngleMode();
    }
    // In this mode the key goes to the target as a one-character string, code 65 as "A", with
    // button 0. The return applies even without a target, so no shortcut below starts and the
    // remembered key stays unchanged.
    if (s.GatherLeaderMode) {
        if (s.GatherLeaderTarget) {
            frmCADView* form = this;
            std::int16_t evtId = CommandEventId::Text;
            std::u16string str(1, static_cast<char16_t>(static_cast<std::uint16_t>(KeyCode)));
            double value = 0.0;
            std::int16_t button = 0;
            double x = 0.0;
            double y = 0.0;
            s.GatherLeaderTarget(form, evtId, str, value, button, x, y);
        }
        return;
    }
    // Ctrl+Z and Ctrl+D start once per press: a held key repeats the same (Shift, KeyCode).
    if (Shift != LastShift || KeyCode != LastKeyCode) {
        if (Shift == 2 && KeyCode == 90) {
            mdlCmdManager::StartCommand(CommandId::Undo, false);
        } else if (Shift == 2 && KeyCode == 68) {
            mdlCmdManager::StartCommand(CommandId::Debug, false);
        }
    }
    // Stored after the comparison above; stored earlier, every key would look like a repeat and
    // neither shortcut would start.
    LastKeyCode = KeyCode;
    LastShift = Shift;
    if (KeyCode == 17) {
        CtrlHeld = true;
    }
}

void frmCADView::Velmora_KeyUp(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (KeyCode == 17) {
        CtrlHeld = false;
    }
}

void frmCADView::Form_KeyPress(std::int16_t& KeyAscii) {
    frmCADView* form = this;
    mdlCmdManager::DispatchKey(form, KeyAscii);
}

// Serves the key preview, the arrows forwarded by Velmora_KeyDown and the wheel. Codes 119 to 122
// (F8 to F11) go to a running command and are dropped when there is none; 33 to 40 change the
// view; other codes do nothing.
void frmCADView::Form_KeyDown(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (!IsNotPrinting()) {
        return;
    }
    if (KeyCode >= 119 && KeyCode <= 122) {
        if (mdlCmdManager::State().CommandDepth > 0) {
            frmCADView* form = this;
            mdlCmdManager::DispatchKey(form, KeyCode);
        }
        return;
    }
    if (KeyCode < 33 || KeyCode > 40) {
        return;
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    m_velmora->GetViewArea(x1, y1, x2, y2);
    const double w = x2 - x1;
    const double h = y2 - y1;
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    // Zooming keeps the centre and panning keeps the size. With x from 0 to 100, code 33 gives 10
    // to 90, code 34 gives -10 to 110 and code 37 gives -10 to 90.
    switch (KeyCode) {
    case 33:
        x1 = cx - 0.4 * w;
        x2 = cx + 0.4 * w;
        y1 = cy - 0.4 * h;
        y2 = cy + 0.4 * h;
        break;
    case 34:
        x1 = cx - 0.6 * w;
        x2 = cx + 0.6 * w;
        y1 = cy - 0.6 * h;
        y2 = cy + 0.6 * h;
        break;
    case 37:
        x1 -= w / 10.0;
        x2 -= w / 10.0;
        break;
    case 39:
        x1 += w / 10.0;
        x2 += w / 10.0;
        break;
    case 38:
        // The up arrow adds to y because it moves the window towards larger drawing coordinates.
        y1 += h / 10.0;
        y2 += h / 10.0;
        break;
    case 40:
        y1 -= h / 10.0;
        y2 -= h / 10.0;
        break;
    default:
        break; // 35, 36: the window is set again as it is
    }
    // SetViewArea redraws by itself, so no ReDraw follows.
    m_velmora->SetViewArea(x1, y1, x2, y2);
}

void frmCADView::Form_KeyUp(std::int16_t& KeyCode, std::int16_t /*Shift*/) {
    if (KeyCode == 121) {
        KeyCode = 0; // F10 does not go on to the menu bar
    }
}
