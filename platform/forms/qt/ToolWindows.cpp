// Tool windows stepping aside for modal dialogs and message boxes, and windows shown for
// typing taking the keyboard focus.
#include "platform/forms/qt/ToolWindows.h"

#include "platform/forms/qt/Form.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace forms {

namespace {

// Pixels kept free around a dialog.
constexpr int kGap = 8;

struct OwnMoves {
    QPointer<QWidget> window;
    ToolWindowMoves moves;
};

// A window moved aside by the common rule, and the place it came from.
struct MovedAside {
    QPointer<QWidget> window;
    QPoint from;
};

std::vector<OwnMoves>& OwnMovesList() {
    static std::vector<OwnMoves> list;
    return list;
}

std::vector<MovedAside>& MovedList() {
    static std::vector<MovedAside> list;
    return list;
}

std::vector<QPointer<QWidget>>& Dialogs() {
    static std::vector<QPointer<QWidget>> list;
    return list;
}

const ToolWindowMoves* MovesOf(const QWidget* window) {
    for (const OwnMoves& own : OwnMovesList()) {
        if (own.window == window) {
            return &own.moves;
        }
    }
    return nullptr;
}

bool IsDialogShown(const QWidget* window) {
    return std::any_of(Dialogs().begin(), Dialogs().end(),
                       [window](const QPointer<QWidget>& d) { return d == window; });
}

bool IsToolWindow(const QWidget* window) {
    return window->isWindow() && window->isVisible() &&
           window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !window->isModal() &&
           !IsDialogShown(window);
}

QRect AvailableAround(const QRect& dialog) {
    QScreen* screen = QGuiApplication::screenAt(dialog.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

void StepBackByTheCommonRule(QWidget* only = nullptr) {
    auto& moved = MovedList();
    for (auto it = moved.begin(); it != moved.end();) {
        if (only != nullptr && it->window != only) {
            ++it;
            continue;
        }
        if (it->window) {
            MoveFrameTo(*it->window, it->from);
        }
        it = moved.erase(it);
    }
}

void StepAsideByTheCommonRule(QWidget& window, const QRect& dialog) {
    auto& moved = MovedList();
    const auto it = std::find_if(moved.begin(), moved.end(),
                                 [&window](const MovedAside& m) { return m.window == &window; });
    // Reckoned from the window's own place: it goes back there once the dialog leaves it free.
    const QRect now = FrameNow(window);
    const QRect home = it != moved.end() ? QRect(it->from, now.size()) : now;
    if (!home.intersects(dialog.adjusted(-kGap, -kGap, kGap, kGap))) {
        StepBackByTheCommonRule(&window);
        return;
    }
    const std::optional<QPoint> at = PlaceAside(home, dialog, AvailableAround(dialog), kGap);
    if (!at) {
        return;
    }
    if (it == moved.end()) {
        moved.push_back({&window, home.topLeft()});
    }
    MoveFrameTo(window, *at);
}

// The newest dialog still shown; nullptr when none is.
QWidget* TopDialog() {
    auto& dialogs = Dialogs();
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (*it && (*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

// The window shown for typing and the box the keys go to.
struct Typing {
    QPointer<Form> window;
    QPointer<QWidget> field;
};

Typing& TypingNow() {
    static Typing typing;
    return typing;
}

// Selects the box's text again when its window is activated or the box takes the focus, for a
// second after the keys were given to it: the window system's activation may come after the
// selection was made and take it away.
class SelectOnActivation : public QObject {
public:
    SelectOnActivation(QWidget& window, QLineEdit& box) : QObject(&box), m_window(window), m_box(box) {
        window.installEventFilter(this);
        box.installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { deleteLater(); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == &m_window && event->type() == QEvent::WindowActivate) ||
            (watched == &m_box && event->type() == QEvent::FocusIn)) {
            QTimer::singleShot(0, &m_box, [box = &m_box] {
                if (box->hasFocus()) {
                    box->selectAll();
                }
            });
        }
        return false;
    }

private:
    QWidget& m_window;
    QLineEdit& m_box;
};

void GiveKeysTo(Form& form, QWidget& field) {
    form.raise();
    form.activateWindow();
    // Focus set in a window that is not active yet waits there for its activation, so the
    // drawing's own focus call after the click that opened the window cannot take the keys.
    field.setFocus(Qt::OtherFocusReason);
    if (auto* box = qobject_cast<QLineEdit*>(&field)) {
        box->selectAll();
        new SelectOnActivation(form, *box);
    }
}

// After the last modal dialog closed: the window that was typing takes the keys back. Once at
// once and once more when the events of the closing have run, as the window system hands the
// activation back to the window under the dialog only then.
void TypingTakesTheKeysBack() {
    Typing& typing = TypingNow();
    if (!typing.window || !typing.field || !typing.window->isVisible()) {
        return;
    }
    GiveKeysTo(*typing.window, *typing.field);
    QTimer::singleShot(0, typing.window.data(), [] {
        Typing& again = TypingNow();
        if (again.window && again.field && again.window->isVisible() && TopDialog() == nullptr) {
            GiveKeysTo(*again.window, *again.field);
        }
    });
}

bool Framed(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    return native != nullptr && native->handle() != nullptr && !native->frameMargins().isNull();
}

// The frame a dialog will have: a dialog just shown is framed by the window manager a moment
// later, with a title bar above the place it was shown at; until then its frame is reckoned
// with the margins of a window the window manager has framed already.
QRect FrameExpected(const QWidget& dialog) {
    const QRect now = FrameNow(dialog);
    if (Framed(dialog)) {
        return now;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != &dialog && other->isVisible() && Framed(*other)) {
            return dialog.geometry().marginsAdded(other->windowHandle()->frameMargins());
        }
    }
    return now;
}

void Arrange() {
    static bool arranging = false;
    if (arranging) {
        return;
    }
    arranging = true;
    QWidget* dialog = TopDialog();
    const QRect frame = dialog != nullptr ? FrameExpected(*dialog) : QRect();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == dialog || !IsToolWindow(window)) {
            continue;
        }
        if (const ToolWindowMoves* own = MovesOf(window)) {
            if (dialog != nullptr && own->StepAside) {
                own->StepAside(frame);
            } else if (dialog == nullptr && own->StepBack) {
                own->StepBack();
            }
        } else if (dialog != nullptr) {
            StepAsideByTheCommonRule(*window, frame);
        }
    }
    if (dialog == nullptr) {
        StepBackByTheCommonRule();
    }
    arranging = false;
}

// Follows the shown dialogs: each showing, move and resize places the tool windows anew.
class DialogWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == TopDialog()) {
                Arrange();
                // Once more when the window manager has framed and placed it.
                QTimer::singleShot(250, static_cast<QWidget*>(watched), [] { Arrange(); });
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
            if (watched == TopDialog()) {
                Arrange();
            }
            break;
        default:
            break;
        }
        return false;
    }
};

DialogWatcher& Watcher() {
    static DialogWatcher* watcher = new DialogWatcher;
    return *watcher;
}

} // namespace

Qt::WindowFlags ToolWindowFlags(ToolWindowKind kind) {
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (kind == ToolWindowKind::Clicked) {
        flags |= Qt::WindowDoesNotAcceptFocus;
    }
    return flags;
}

bool HasToolWindowFlags(const QWidget& window) {
    return window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) && !window.isModal();
}

bool IsTypedToolWindow(const QWidget& window) {
    return HasToolWindowFlags(window) && !window.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

void SetToolWindowMoves(QWidget& window, ToolWindowMoves moves) {
    auto& list = OwnMovesList();
    std::erase_if(list, [&window](const OwnMoves& own) { return !own.window || own.window == &window; });
    list.push_back({&window, std::move(moves)});
}

bool AnyToolWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), IsToolWindow);
}

ModalWindowShown::ModalWindowShown(QWidget& dialog) : m_dialog(&dialog) {
    Dialogs().emplace_back(&dialog);
    dialog.installEventFilter(&Watcher());
    Arrange();
}

ModalWindowShown::~ModalWindowShown() {
    auto& dialogs = Dialogs();
    const auto it = std::find(dialogs.rbegin(), dialogs.rend(), m_dialog);
    if (it != dialogs.rend()) {
        dialogs.erase(std::next(it).base());
    }
    if (m_dialog != nullptr && std::find(dialogs.begin(), dialogs.end(), m_dialog) == dialogs.end()) {
        m_dialog->removeEventFilter(&Watcher());
    }
    std::erase_if(dialogs, [](const QPointer<QWidget>& d) { return !d; });
    Arrange();
    if (TopDialog() == nullptr) {
        TypingTakesTheKeysBack();
    }
}

std::optional<QPoint> PlaceAside(const QRect& frame, const QRect& dialog, const QRect& available,
                                 int gap) {
    const QRect kept = dialog.adjusted(-gap, -gap, gap, gap);
    const QSize size = frame.size();
    const auto clampX = [&](int x) {
        return std::clamp(x, available.left(),
                          std::max(available.left(), available.right() + 1 - size.width()));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, available.top(),
                          std::max(available.top(), available.bottom() + 1 - size.height()));
    };
    // Right of the dialog, left of it, above, below: the first that fits on the screen, as
    // near the window's own place as it goes.
    const QPoint candidates[] = {
        {kept.right() + 1, clampY(frame.top())},
        {kept.left() - size.width(), clampY(frame.top())},
        {clampX(frame.left()), kept.top() - size.height()},
        {clampX(frame.left()), kept.bottom() + 1},
        available.topLeft(),
        {available.right() + 1 - size.width(), available.top()},
        {available.left(), available.bottom() + 1 - size.height()},
        {available.right() + 1 - size.width(), available.bottom() + 1 - size.height()},
    };
    for (const QPoint& at : candidates) {
        const QRect place(at, size);
        if ((!available.isValid() || available.contains(place)) && !place.intersects(dialog)) {
            return at;
        }
    }
    return std::nullopt;
}

QRect FrameNow(const QWidget& window) {
    const QWindow* native = window.windowHandle();
    const QMargins margins = native != nullptr && native->handle() != nullptr
                                 ? native->frameMargins()
                                 : QMargins();
    return margins.isNull() ? window.frameGeometry() : window.geometry().marginsAdded(margins);
}

void MoveFrameTo(QWidget& window, const QPoint& at) {
    const QWindow* native = window.windowHandle();
    const QMargins margins = window.isVisible() && native != nullptr && native->handle() != nullptr
                                 ? native->frameMargins()
                                 : QMargins();
    if (margins.isNull()) {
        window.move(at);
        return;
    }
    window.setGeometry(QRect(at + QPoint(margins.left(), margins.top()), window.size()));
}

void ShowForTyping(Form& form, QWidget& field) {
    form.ShowModeless();
    TypingNow() = {&form, &field};
    GiveKeysTo(form, field);
}

QWidget* TypingWindow() {
    const Typing& typing = TypingNow();
    return typing.window && typing.window->isVisible() ? typing.window.data() : nullptr;
}

bool ShownThroughModalStep(const QWidget& dialog) {
    return IsDialogShown(&dialog);
}

} // namespace forms
