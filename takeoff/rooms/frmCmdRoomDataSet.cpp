// The input-method window of the room-definition commands.
#include "rooms/frmCmdRoomDataSet.h"

#include "framework/Command.h"
#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"

#include "platform/forms/Twips.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The text event the arc switch sends to the running command.
constexpr char16_t kArcEvent[] = u"_arc_ck_";

// The main window owns the window when there is one; the pointer forgets it when it goes.
QPointer<frmCmdRoomDataSet>& InstanceSlot() {
    static QPointer<frmCmdRoomDataSet> instance;
    return instance;
}

} // namespace

frmCmdRoomDataSet::frmCmdRoomDataSet(QWidget* parent)
    : forms::Form(parent != nullptr        ? parent
                  : MainWindow::Instance() ? MainWindow::Instance()->Window()
                                           : nullptr) {
    setObjectName(QStringLiteral("frmCmdRoomDataSet"));
    setWindowTitle(QString::fromStdU16String(u"入力方法指定"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    forms::SetTwipsSize(*this, 2550, 1035);
    setFixedSize(size());

    fraMethod = new QGroupBox(QString::fromStdU16String(u"入力の方法"), this);
    fraMethod->setObjectName(QStringLiteral("fraMethod"));
    forms::SetTwipsGeometry(*fraMethod, 60, 30, 2430, 930);

    optKukei = new QRadioButton(QString::fromStdU16String(u"矩形"), fraMethod);
    optKukei->setObjectName(QStringLiteral("optKukei"));
    forms::SetTwipsGeometry(*optKukei, 120, 360, 735, 375);
    optTenRetsu = new QRadioButton(QString::fromStdU16String(u"点列"), fraMethod);
    optTenRetsu->setObjectName(QStringLiteral("optTenRetsu"));
    forms::SetTwipsGeometry(*optTenRetsu, 900, 360, 735, 375);

    chkArc = new QPushButton(QString::fromStdU16String(u"円弧"), fraMethod);
    chkArc->setObjectName(QStringLiteral("chkArc"));
    chkArc->setCheckable(true);
    chkArc->setAutoDefault(false);
    chkArc->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(224, 224, 224); border: 1px solid gray; }"
        "QPushButton:checked { background-color: rgb(192, 192, 192); border-style: inset; }"));
    forms::SetTwipsGeometry(*chkArc, 1680, 300, 630, 435);

    connect(optKukei, &QRadioButton::clicked, this, [this]() {
        pb_nOptCode = 0;
        FocusDrawing();
    });
    connect(optTenRetsu, &QRadioButton::clicked, this, [this]() {
        pb_nOptCode = 1;
        FocusDrawing();
    });
    connect(chkArc, &QPushButton::toggled, this, [this]() { chkArc_Toggled(); });

    for (QWidget* child : {static_cast<QWidget*>(fraMethod), static_cast<QWidget*>(optKukei),
                           static_cast<QWidget*>(optTenRetsu), static_cast<QWidget*>(chkArc)}) {
        child->installEventFilter(this);
    }
    installEventFilter(this);
}

frmCmdRoomDataSet& frmCmdRoomDataSet::Instance() {
    QPointer<frmCmdRoomDataSet>& slot = InstanceSlot();
    if (slot.isNull()) {
        slot = new frmCmdRoomDataSet();
    }
    return *slot;
}

void frmCmdRoomDataSet::ResetModuleState() {
    delete InstanceSlot().data();
    InstanceSlot() = nullptr;
}

void frmCmdRoomDataSet::OnLoad() {
    pb_nOptCode = 1;
    optTenRetsu->setChecked(true);
}

std::int16_t frmCmdRoomDataSet::GetArcState() const {
    return chkArc->isChecked() ? 1 : 0;
}

void frmCmdRoomDataSet::SetArcState(std::int16_t nState) {
    chkArc->setChecked(nState != 0);
}

void frmCmdRoomDataSet::EnableRectangle(bool enabled) {
    optKukei->setEnabled(enabled);
}

void frmCmdRoomDataSet::chkArc_Toggled() {
    std::int16_t evtId = CommandEventId::Text;
    std::u16string text = kArcEvent;
    double value = 0.0;
    std::int16_t button = 0;
    mdlCmdManager::DispatchEvent(evtId, text, value, button, 0.0, 0.0);
    FocusDrawing();
}

void frmCmdRoomDataSet::FocusDrawing() {
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        view->TakeFocusBack();
    }
}

void frmCmdRoomDataSet::OnQueryUnload(bool& cancel, int /*unloadMode*/) {
    // The window keeps its choices for the next command: it only hides.
    cancel = true;
    Hide();
}

void frmCmdRoomDataSet::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        pb_nOptCode = optTenRetsu->isChecked() ? 1 : 0;
    }
    forms::Form::changeEvent(event);
}

bool frmCmdRoomDataSet::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return forms::Form::eventFilter(watched, event);
    }
    std::int16_t code = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Escape:
        code = 27;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        code = 13;
        break;
    case Qt::Key_F8:
        code = 119;
        break;
    default:
        FocusDrawing();
        return false;
    }
    frmCADView* view = mdlCmdManager::State().ViewForm;
    if (view != nullptr) {
        mdlCmdManager::DispatchKey(view, code);
    }
    FocusDrawing();
    return true;
}
