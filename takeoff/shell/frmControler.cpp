// The cross-key controller: its button grid, the pan and zoom steps and the focus timer.
#include "shell/frmControler.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/gdi/FontFaces.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QFont>
#include <QPushButton>

namespace {

// Pans and zooms the current view from a grid of buttons. Each button's handler calls Pan with a
// direction or Zoom with a factor; both read the view area, set a new one, redraw and start a
// timer that later gives the focus back to the drawing. Without a view form they return before
// doing any of this.
constexpr int kFormWidth = 1425;
constexpr int kFormHeight = 1410;
// Cells are placed 480 twips apart but are 495 wide, so neighbours overlap by 15 twips and leave
// no gap.
constexpr int kCell = 495;
constexpr int kHalfCell = 247;
constexpr int kFocusDelay = 500;
// Share of the visible width or height moved by one click.
constexpr double kPanStep = 0.1;
// Half extents as a share of the old width and height: 0.4 to each side shows 80 percent of the
// old span, 0.6 shows 120 percent. The two are not exact inverses: zooming in and then out leaves
// 96 percent.
constexpr double kZoomInHalf = 0.4;
constexpr double kZoomOutHalf = 0.6;

struct ButtonLayout {
    const char* name;
    const char16_t* caption;
    int left;
    int top;
    int height;
    bool straight; // the four straight arrows: dark green, bold
};

constexpr ButtonLayout kButtons[] = {
    {"cmdUpLeft", u"↖", 0, 0, kCell, false},
    {"cmdUp", u"↑", 480, 0, kCell, true},
    {"cmdUpRight", u"↗", 960, 0, kCell, false},
    {"cmdLeft", u"←", 0, 480, kCell, true},
    {"cmdZoomIn", u"+", 480, 480, kHalfCell, false},
    {"cmdZoomOut", u"-", 480, 720, kHalfCell, false},
    {"cmdRight", u"→", 960, 480, kCell, true},
    {"cmdDownLeft", u"↙", 0, 960, kCell, false},
    {"cmdDown", u"↓", 480, 960, kCell, true},
    {"cmdDownRight", u"↘", 960, 960, kCell, false},
};

} // namespace

frmControler::frmControler(QWidget* parent)
    : forms::Form(parent), tmrFocus([this]() { tmrFocus_Timer(); }) {
    setObjectName(QStringLiteral("frmControler"));
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Clicked));
    setWindowTitle(QString::fromStdU16String(u"画面操作"));
    forms::SetTwipsSize(*this, kFormWidth, kFormHeight);
    setFixedSize(size());

    QFont arrowFont(QString::fromStdU16String(gdi::ResolveDrawFace(u"ＭＳ Ｐゴシック").family));
    arrowFont.setBold(true);
    using Handler = void (frmControler::*)();
    // Paired with kButtons by index, so both tables must keep the same order and length; an entry
    // moved in one alone would give a button another button's action.
    const Handler handlers[] = {
        &frmControler::cmdUpLeft_Click,  &frmControler::cmdUp_Click,
        &frmControler::cmdUpRight_Click, &frmControler::cmdLeft_Click,
        &frmControler::cmdZoomIn_Click,  &frmControler::cmdZoomOut_Click,
        &frmControler::cmdRight_Click,   &frmControler::cmdDownLeft_Click,
        &frmControler::cmdDown_Click,    &frmControler::cmdDownRight_Click,
    };
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        const ButtonLayout& layout = kButtons[i];
        auto* button = new QPushButton(QString::fromStdU16String(layout.caption), this);
        button->setObjectName(QString::fromLatin1(layout.name));
        forms::SetTwipsGeometry(*button, layout.left, layout.top, kCell, layout.height);
        button->setAutoDefault(false);
        if (layout.straight) {
            button->setFont(arrowFont);
            button->setStyleSheet(QStringLiteral("background-color: #008000;"));
        }
        const Handler handler = handlers[i];
        // The handler is captured by value because the loop variable is gone by the time a click
        // arrives.
        connect(button, &QPushButton::clicked, this, [this, handler]() { (this->*handler)(); });
    }
}

// Null without a view form; Pan and Zoom test for it before anything else.
VelmoraAccess* frmControler::ViewControl() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Velmora() : nullptr;
}

// dx and dy are -1, 0 or 1, and positive dy raises the y range: with y from 0 to 200, dy = 1 gives
// 20 to 220. A diagonal makes the vertical step first, then the horizontal one.
void frmControler::Pan(int dx, int dy) {
    VelmoraAccess* access = ViewControl();
    if (access == nullptr) {
        return;
    }
    CVelmoraCtrl& control = access->Control();
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (dy != 0) {
        access->GetViewArea(x1, y1, x2, y2);
        const double d = (y2 - y1) * kPanStep * dy;
        control.SetViewArea(x1, y1 + d, x2, y2 + d);
    }
    if (dx != 0) {
        // The width is read again: the vertical step may have reshaped the area.
        access->GetViewArea(x1, y1, x2, y2);
        const double d = (x2 - x1) * kPanStep * dx;
        control.SetViewArea(x1 + d, y1, x2 + d, y2);
    }
    // Drawn once after both steps, so a diagonal move brings a single redraw from here.
    access->ReDraw();
    RestoreFocusLater();
}

// Keeps the centre and sets new half extents: x from 0 to 100 with k = 0.4 has centre 50 and h =
// 40, giving 10 to 90.
void frmControler::Zoom(double k) {
    VelmoraAccess* access = ViewControl();
    if (access == nullptr) {
        return;
    }
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    access->GetViewArea(x1, y1, x2, y2);
    const double cx = (x1 + x2) / 2.0;
    const double cy = (y1 + y2) / 2.0;
    const double h = (x2 - x1) * k;
    const double v = (y2 - y1) * k;
    access->Control().SetViewArea(cx - h, cy - v, cx + h, cy + v);
    access->ReDraw();
    RestoreFocusLater();
}

void frmControler::cmdUp_Click() {
    Pan(0, 1);
}
void frmControler::cmdDown_Click() {
    Pan(0, -1);
}
void frmControler::cmdLeft_Click() {
    Pan(-1, 0);
}
void frmControler::cmdRight_Click() {
    Pan(1, 0);
}
void frmControler::cmdUpLeft_Click() {
    Pan(-1, 1);
}
void frmControler::cmdUpRight_Click() {
    Pan(1, 1);
}
void frmControler::cmdDownLeft_Click() {
    Pan(-1, -1);
}
void frmControler::cmdDownRight_Click() {
    Pan(1, -1);
}
void frmControler::cmdZoomIn_Click() {
    Zoom(kZoomInHalf);
}
void frmControler::cmdZoomOut_Click() {
    Zoom(kZoomOutHalf);
}

// Clicking a button can take the focus from the drawing; the timer returns it after a delay and
// not within the click.
void frmControler::RestoreFocusLater() {
    tmrFocus.SetInterval(kFocusDelay);
}

void frmControler::tmrFocus_Timer() {
    // Set to 0 first, so the timer fires once per request and does not repeat.
    tmrFocus.SetInterval(0);
    // The view is looked up again because it may have closed during the delay.
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        view->FocusControl();
    }
}

// cancel is left as it came, so this handler never holds back an unload.
void frmControler::OnQueryUnload(bool& /*cancel*/, int unloadMode) {
    // Only the user's close box forgets the window, so that the next "＋" loads it again.
    if (unloadMode == forms::vbFormControlMenu) {
        mdlGlobal::g_bCrossKeyShown = false;
    }
}
