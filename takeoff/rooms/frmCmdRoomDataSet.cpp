// The input-method window of the room-definition commands.
#include "rooms/frmCmdRoomDataSet.h"

#include "rooms/InputMethodF11Taker.h"

#include "framework/Command.h"
#include "framework/MainWindow.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "document/ProgramFolder.h"

#include "automation/VelmoraWidget.h"

#include "platform/forms/Twips.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QWindow>

#include <algorithm>

namespace {

// The text event the arc switch sends to the running command.
constexpr char16_t kArcEvent[] = u"_arc_ck_";

// Added to the prompt when the user closes the window while a command uses it.
constexpr char16_t kShowAgainHint[] = u"F11で入力方法指定ダイアログが表示されます。";

// The main window owns the window when there is one; the pointer forgets it when it goes.
QPointer<frmCmdRoomDataSet>& InstanceSlot() {
    static QPointer<frmCmdRoomDataSet> instance;
    return instance;
}

// The place the user last moved a window of this kind to; every instance opens there.
std::optional<QPoint>& KeptSlot() {
    static std::optional<QPoint> kept;
    return kept;
}

// The place kept in system.ini for the next run: section, key, and the value "x,y".
constexpr char16_t kIniSection[] = u"Window";
constexpr char16_t kIniKey[] = u"InputMethod";

std::u16string SystemIni() {
    return WidePath(ProgramFile(u"system.ini"));
}

// The place written last (or read), so that an unchanged place is not written again.
std::optional<QPoint>& StoredSlot() {
    static std::optional<QPoint> stored;
    return stored;
}

// The place kept from an earlier run; nothing when there is none, it does not read as two
// numbers, or a window of `size` would not lie whole on a screen there.
std::optional<QPoint> StoredPlace(const QSize& size) {
    const QStringList parts =
        QString::fromStdU16String(mdlGeneral::GetIniString(SystemIni(), kIniSection, kIniKey))
            .split(QLatin1Char(','));
    bool xOk = false;
    bool yOk = false;
    const QPoint at(parts.size() == 2 ? parts[0].trimmed().toInt(&xOk) : 0,
                    parts.size() == 2 ? parts[1].trimmed().toInt(&yOk) : 0);
    if (!xOk || !yOk) {
        return std::nullopt;
    }
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().contains(QRect(at, size))) {
            StoredSlot() = at;
            return at;
        }
    }
    return std::nullopt;
}

void StorePlace(const QPoint& at) {
    if (StoredSlot() == at) {
        return;
    }
    const std::u16string value = QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdU16String();
    if (mdlGeneral::WriteIniString(SystemIni(), kIniSection, kIniKey, value)) {
        StoredSlot() = at;
    }
}

// Where the window stood before it stepped aside for a dialog; nothing while it has not.
std::optional<QPoint>& AsideFromSlot() {
    static std::optional<QPoint> from;
    return from;
}

using forms::FrameNow;
using forms::MoveFrameTo;

// Pixels between the window and the drawing's edges.
constexpr int kInset = 8;

// The designed client area in twips; the width grows when the caption needs more.
constexpr int kDesignedWidth = 2550;
constexpr int kDesignedHeight = 1035;

// The client width in pixels that leaves the whole caption readable in the window manager's
// title bar: the caption's text, bold as most title bars draw it, besides the window's icon
// and three title-bar buttons (window managers differ in which they draw).
int CaptionFittingWidth(const QString& caption) {
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int button = std::max(metrics.height(), 16) + 8;
    return metrics.horizontalAdvance(caption) + 4 * button + 16;
}

} // namespace

frmCmdRoomDataSet::frmCmdRoomDataSet(QWidget* parent)
    : forms::Form(parent != nullptr        ? parent
                  : MainWindow::Instance() ? MainWindow::Instance()->Window()
                                           : nullptr) {
    setObjectName(QStringLiteral("frmCmdRoomDataSet"));
    setWindowTitle(QString::fromStdU16String(u"入力方法指定"));
    // Clicked, never typed into: the window takes no keyboard focus, so the keys stay with
    // the drawing. A window that took it on the click and handed it back after raced the
    // toolkit's own activation of the clicked window, which the window manager may grant after
    // the hand-back, leaving the keys here.
    setWindowFlags(forms::ToolWindowFlags(forms::ToolWindowKind::Clicked));
    forms::SetTwipsSize(*this, kDesignedWidth, kDesignedHeight);
    setFixedSize(std::max(width(), CaptionFittingWidth(windowTitle())), height());
    // It keeps clear of every dialog shown while it is up, by its own moves, which are not the
    // user's.
    forms::SetToolWindowMoves(*this, {&frmCmdRoomDataSet::StepAsideFor, &frmCmdRoomDataSet::StepBack});

    fraMethod = new QGroupBox(QString::fromStdU16String(u"入力の方法"), this);
    fraMethod->setObjectName(QStringLiteral("fraMethod"));
    forms::SetTwipsGeometry(*fraMethod, 60, 30, 2430, 930);
    // The frame spans the window, however much wider than designed the caption made it.
    fraMethod->resize(width() - 2 * fraMethod->x(), fraMethod->height());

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

frmCmdRoomDataSet::~frmCmdRoomDataSet() {
    NoteUsersPlace();
    KeepPlaceForTheNextRun();
}

void frmCmdRoomDataSet::NoteUsersPlace() {
    // Read from where the window stands, not from each move event: while the window manager
    // frames a window shown anew it may report a passing place (the screen's corner) before
    // the place asked for, and that is no move of the user's.
    if (!isVisible()) {
        return;
    }
    const QPoint at = FrameNow(*this).topLeft();
    if (at != m_placedAt) {
        KeptSlot() = at;
    }
}

void frmCmdRoomDataSet::KeepPlaceForTheNextRun() {
    if (KeptSlot()) {
        StorePlace(*KeptSlot());
    }
}

void frmCmdRoomDataSet::ResetModuleState() {
    delete InstanceSlot().data();
    InstanceSlot() = nullptr;
    KeptSlot().reset();
    AsideFromSlot().reset();
    StoredSlot().reset();
}

std::optional<QPoint> frmCmdRoomDataSet::KeptPosition() {
    if (frmCmdRoomDataSet* window = InstanceSlot().data()) {
        window->NoteUsersPlace();
    }
    return KeptSlot();
}

QPoint frmCmdRoomDataSet::PlaceBesideDrawing() const {
    QRect drawing;
    if (frmCADView* view = mdlCmdManager::State().ViewForm) {
        const QWidget& window = view->VelmoraWindow();
        drawing = QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
    }
    QScreen* screen = drawing.isValid() ? QGuiApplication::screenAt(drawing.center()) : nullptr;
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    if (!drawing.isValid()) {
        drawing = available;
    }
    const QSize frame = frameGeometry().size();
    QPoint at(drawing.right() + 1 - kInset - frame.width(), drawing.top() + kInset);
    if (available.isValid()) {
        at.setX(std::clamp(at.x(), available.left(),
                           std::max(available.left(), available.right() + 1 - frame.width())));
        at.setY(std::clamp(at.y(), available.top(),
                           std::max(available.top(), available.bottom() + 1 - frame.height())));
    }
    return at;
}

void frmCmdRoomDataSet::StepAsideFor(const QRect& dialog) {
    frmCmdRoomDataSet* window = InstanceSlot().data();
    if (window == nullptr || !window->isVisible() || dialog.isEmpty()) {
        return;
    }
    window->NoteUsersPlace();
    const QRect frame = FrameNow(*window);
    const QRect kept = dialog.adjusted(-kInset, -kInset, kInset, kInset);
    if (!frame.intersects(kept)) {
        return;
    }
    QScreen* screen = QGuiApplication::screenAt(dialog.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const std::optional<QPoint> at =
        forms::PlaceAside(frame, dialog, screen != nullptr ? screen->availableGeometry() : QRect(),
                          kInset);
    if (!at) {
        return;
    }
    if (!AsideFromSlot()) {
        AsideFromSlot() = frame.topLeft();
    }
    window->m_placedAt = *at;
    MoveFrameTo(*window, *at);
}

void frmCmdRoomDataSet::StepBack() {
    const std::optional<QPoint> from = AsideFromSlot();
    AsideFromSlot().reset();
    frmCmdRoomDataSet* window = InstanceSlot().data();
    if (window == nullptr || !from) {
        return;
    }
    window->m_placedAt = *from;
    MoveFrameTo(*window, *from);
}

void frmCmdRoomDataSet::setVisible(bool visible) {
    if (!visible && isVisible()) {
        NoteUsersPlace();
        KeepPlaceForTheNextRun();
    }
    if (visible && !isVisible()) {
        if (!KeptSlot()) {
            // Where the user left it in an earlier run of the program.
            KeptSlot() = StoredPlace(frameGeometry().size());
        }
        // Placed before it shows, so that it never appears over the dialogs first.
        const QPoint at = KeptSlot() ? *KeptSlot() : PlaceBesideDrawing();
        m_placedAt = at;
        move(at);
    }
    forms::Form::setVisible(visible);
    if (!visible && windowHandle() != nullptr) {
        // The next show makes the native window afresh, placed as at its first show: a window
        // manager may take the place of a window shown again for its inside's, and the window
        // would come back a title bar higher than the user left it.
        destroy();
    }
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

void frmCmdRoomDataSet::OnQueryUnload(bool& cancel, int unloadMode) {
    // The window keeps its choices for the next command: it only hides.
    cancel = true;
    Hide();
    if (unloadMode != forms::vbFormControlMenu || mdlCmdManager::State().CommandDepth == 0) {
        return;
    }
    // Closed by the user while a command uses it: the prompt says how to bring it back, unless
    // the running step takes F11 for something else.
    const auto* taker = dynamic_cast<const InputMethodF11Taker*>(mdlCmdManager::TopCommand());
    if (taker != nullptr && !taker->F11ShowsInputMethod()) {
        return;
    }
    const std::u16string prompt = mdlGeneral::PromptLine();
    if (prompt.find(kShowAgainHint) == std::u16string::npos) {
        mdlGeneral::SetPromptText(prompt + kShowAgainHint);
    }
}

void frmCmdRoomDataSet::DropShowAgainHint() {
    const std::u16string prompt = mdlGeneral::PromptLine();
    const std::size_t hint = prompt.find(kShowAgainHint);
    if (hint != std::u16string::npos) {
        mdlGeneral::SetPromptText(prompt.substr(0, hint));
    }
}

void frmCmdRoomDataSet::ShowAgain() {
    ShowAgain(Instance());
}

void frmCmdRoomDataSet::ShowAgain(frmCmdRoomDataSet& window) {
    DropShowAgainHint();
    if (!window.IsLoaded()) {
        window.Load();
    }
    window.ShowModeless();
    window.FocusDrawing();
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
