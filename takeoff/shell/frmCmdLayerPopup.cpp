// The layer pop-up: thirty set boxes in three rows of ten and the two buttons below them.
#include "shell/frmCmdLayerPopup.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGlobal.h"

#include "document/mdlDevelopTools.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QCheckBox>
#include <QFont>
#include <QPushButton>

namespace {

// Geometry in twips, as the window was laid out.
constexpr int kFormWidth = 5985;
constexpr int kFormHeight = 1095;
constexpr int kBoxWidth = 473;
constexpr int kBoxHeight = 180;
constexpr std::array<int, 3> kRowTops{60, 330, 600};
// Indexed by i % 10, with kRowTops by i / 10: box index 12, labelled 13, lands at left 1292, top
// 330.
constexpr std::array<int, 10> kColumnLefts{120,  706,  1292, 1878, 2464,
                                           3050, 3636, 4222, 4808, 5400};
constexpr int kButtonWidth = 735;
constexpr int kButtonHeight = 255;
constexpr int kButtonTop = 840;
constexpr std::array<int, 2> kButtonLefts{4380, 5160};

} // namespace

frmCmdLayerPopup::frmCmdLayerPopup(QWidget* parent) : forms::Form(parent) {
    setObjectName(QStringLiteral("frmCmdLayerPopup"));
    // A fixed tool window: small caption bar with its close box and no text, kept on top;
    // clicked, never typed into, so it leaves the keys with the drawing.
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Clicked));
    setWindowTitle(QString());
    forms::SetTwipsSize(*this, kFormWidth, kFormHeight);
    // Freezes the size just set from twips, so this must follow SetTwipsSize.
    setFixedSize(size());
    // The boxes are 32 pixels wide: a small mark and a 9-point face leave room for "30".
    QFont small = font();
    small.setPixelSize(12);
    setFont(small);
    setStyleSheet(QStringLiteral("QCheckBox { spacing: 2px; }"
                                 "QCheckBox::indicator { width: 11px; height: 11px; }"));

    for (int i = 0; i < kSetCount; ++i) {
        auto* box = new QCheckBox(QString::number(i + 1), this);
        box->setObjectName(forms::IndexedName(QStringLiteral("chkView"), i));
        forms::SetTwipsGeometry(*box, kColumnLefts[static_cast<std::size_t>(i % 10)],
                                kRowTops[static_cast<std::size_t>(i / 10)], kBoxWidth, kBoxHeight);
        box->setFocusPolicy(Qt::NoFocus);
        // Bound to clicked, which setChecked does not raise, so ticks set from code never reach
        // the handler by themselves.
        connect(box, &QCheckBox::clicked, this, [this, i]() { chkView_Click(i); });
        m_chkView[static_cast<std::size_t>(i)] = box;
    }
    // The order matters: Command1_Click takes index 0 as tick all and index 1 as clear all.
    const std::array<const char16_t*, 2> captions{u"全選択", u"全解除"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QPushButton(QString::fromStdU16String(captions[i]), this);
        button->setObjectName(forms::IndexedName(QStringLiteral("Command1"), i));
        forms::SetTwipsGeometry(*button, kButtonLefts[static_cast<std::size_t>(i)], kButtonTop,
                                kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i]() { Command1_Click(i); });
        m_command1[static_cast<std::size_t>(i)] = button;
    }
}

// Looked up at each use and not stored, so the window follows the view form that is current at the
// time.
VelmoraAccess* frmCmdLayerPopup::ViewControl() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->Velmora() : nullptr;
}

void frmCmdLayerPopup::showEvent(QShowEvent* event) {
    // Refreshed before the base class handles the event, so the boxes already match the layers
    // when the window appears.
    SetLayerVisibleState();
    forms::Form::showEvent(event);
}

void frmCmdLayerPopup::SetLayerVisibleState() {
    VelmoraAccess* control = ViewControl();
    for (int i = 0; i < kSetCount; ++i) {
        std::int16_t layer = 0;
        bool active = false;
        // Starts false for each box, so without a view every box is cleared.
        bool visible = false;
        bool selectable = false;
        if (control != nullptr) {
            // Only the area layer decides the tick; the set's length and count layers are not
            // asked.
            control->GetLayerNameInfo(
                mdlDevelopTools::GetAreaLayerName(static_cast<std::int16_t>(i)), layer, active,
                visible, selectable);
        }
        // Setting the state raises no click: a refresh never changes the drawing.
        m_chkView[static_cast<std::size_t>(i)]->setChecked(visible);
    }
}

void frmCmdLayerPopup::SetSetVisible(VelmoraAccess& control, int index, bool visible) {
    const auto set = static_cast<std::int16_t>(index);
    for (const std::u16string& name :
         {mdlDevelopTools::GetAreaLayerName(set), mdlDevelopTools::GetLengthLayerName(set),
          mdlDevelopTools::GetPartLayerName(set)}) {
        std::int16_t layer = 0;
        bool active = false;
        bool shown = false;
        bool selectable = false;
        // The state is read first so that active and selectable are written back unchanged and
        // only visibility differs. A name the control does not find is skipped, and the other
        // layers of the set are still handled.
        if (control.GetLayerNameInfo(name, layer, active, shown, selectable)) {
            control.SetLayerNameInfo(name, active, visible, selectable);
        }
    }
}

void frmCmdLayerPopup::chkView_Click(int index) {
    if (index < 0 || index >= kSetCount) {
        return;
    }
    VelmoraAccess* control = ViewControl();
    if (control == nullptr) {
        return;
    }
    // Qt has already flipped the box when clicked arrives, so isChecked gives the state the user
    // wants.
    SetSetVisible(*control, index, m_chkView[static_cast<std::size_t>(index)]->isChecked());
    // One redraw serves all three layers.
    control->ReDraw();
}

void frmCmdLayerPopup::Command1_Click(int index) {
    const bool tick = index == 0;
    for (int i = 0; i < kSetCount; ++i) {
        QCheckBox* box = m_chkView[static_cast<std::size_t>(i)];
        // Boxes already in the wanted state are passed over, so their layers are not touched. With
        // 28 of 30 ticked, tick all handles two sets.
        if (box->isChecked() != tick) {
            box->setChecked(tick);
            // Called by hand because setChecked raises no click; without it the box would change
            // but the layers would not. Each changed box brings its own redraw.
            chkView_Click(i);
        }
    }
}

void frmCmdLayerPopup::OnLoad() {
    // A newly loaded window starts out with its close box hiding it; the flag must be set again
    // before an unload that is meant to go through.
    g_bDestroy = false;
}

void frmCmdLayerPopup::OnQueryUnload(bool& cancel, int /*unloadMode*/) {
    // Setting cancel keeps the window loaded, so its boxes survive and showEvent only has to
    // refresh them.
    if (!g_bDestroy) {
        cancel = true;
        hide();
        // Calling an empty std::function throws, so the text is sent only if a receiver has been
        // set.
        if (SetLayerPanelText) {
            SetLayerPanelText(u"画層Off");
        }
    }
    // Reached on both paths, since the window is off the screen whether it was hidden or unloaded.
    mdlGlobal::g_bLayerPopupShown = false;
}
