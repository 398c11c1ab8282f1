// The input-method window of the two-point auxiliary lines.
#include "drafting/frmBlMake2pLineOption.h"

#include "framework/Command.h"
#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QCoreApplication>
#include <QPointer>
#include <QRadioButton>

namespace {

CVelmoraCtrl* ViewControl() {
    frmCADView* view = mdlCmdManager::State().ViewForm;
    return view != nullptr ? &view->VelmoraControl() : nullptr;
}

} // namespace

frmBlMake2pLineOption::frmBlMake2pLineOption(QWidget* parent)
    : forms::Form(parent != nullptr        ? parent
                  : MainWindow::Instance() ? MainWindow::Instance()->Window()
                                           : nullptr) {
    setObjectName(QStringLiteral("frmBlMake2pLineOption"));
    setWindowTitle(QString::fromStdU16String(u"入力方法指定"));
    // Clicked, never typed into: it takes no keyboard focus, so the keys stay with the drawing
    // (a hand-back after the click could lose the race with the clicked window's activation).
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Clicked));
    forms::SetTwipsSize(*this, 2475, 810);
    setFixedSize(size());
    move(forms::PixelsFromTwips(12540), forms::PixelsFromTwips(1830));
    const std::array<const char16_t*, 2> captions{u"点列", u"円弧"};
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdU16String(captions[i]), this);
        option->setObjectName(forms::IndexedName(QStringLiteral("optLineMode"), i));
        forms::SetTwipsGeometry(*option, i == 0 ? 360 : 1320, 120, 735, 495);
        connect(option, &QRadioButton::clicked, this, [this, i]() { optLineMode_Click(i); });
        optLineMode[static_cast<std::size_t>(i)] = option;
    }
}

void frmBlMake2pLineOption::OnLoad() {
    optLineMode[0]->setChecked(true);
    m_savedMode = mdlCmdManager::State().OrthoMode;
}

std::int16_t frmBlMake2pLineOption::GetOption() const {
    return optLineMode[1]->isChecked() ? 1 : 0;
}

void frmBlMake2pLineOption::SuspendOrtho(bool remember) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    if (s.OrthoMode == 0) {
        return;
    }
    if (CVelmoraCtrl* control = ViewControl()) {
        control->SetAngleMode(automation::False);
    }
    if (remember) {
        m_savedMode = s.OrthoMode;
    }
    s.OrthoMode = 0;
}

void frmBlMake2pLineOption::optLineMode_Click(int index) {
    if (index == 1) {
        SuspendOrtho(true);
    }
    // The next point may be typed: the keys belong to the drawing, not to this window.
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        view->TakeFocusBack();
    }
}

void frmBlMake2pLineOption::SetOption(std::int16_t nOption) {
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    if (nOption != 0) {
        if (!optLineMode[1]->isChecked()) {
            optLineMode[1]->setChecked(true);
            optLineMode_Click(1);
        }
        SuspendOrtho(false);
        return;
    }
    optLineMode[0]->setChecked(true);
    if (m_savedMode == 1 || m_savedMode == 2) {
        if (CVelmoraCtrl* control = ViewControl()) {
            control->SetAngleInfo(s.LastPointX, s.LastPointY, 0.0, m_savedMode == 1 ? 90.0 : 45.0);
            control->SetAngleMode(automation::True);
        }
    }
    s.OrthoMode = m_savedMode;
    m_savedMode = 0;
}

void frmBlMake2pLineOption::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode != forms::vbFormControlMenu) {
        return;
    }
    // The window belongs to the running command: its close box ends the command (which then
    // unloads the window), once the close has been dealt with.
    cancel = true;
    QPointer<frmBlMake2pLineOption> self(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self]() {
            if (self && self->IsLoaded()) {
                std::int16_t evtId = CommandEventId::Cancel;
                std::u16string text;
                double value = 0.0;
                std::int16_t button = 0;
                mdlCmdManager::DispatchEvent(evtId, text, value, button, 0.0, 0.0);
            }
        },
        Qt::QueuedConnection);
}
