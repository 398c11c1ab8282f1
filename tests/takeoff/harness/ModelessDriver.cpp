// The tool-window driver.
#include "harness/ModelessDriver.h"

#include "harness/CommandHarness.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/QtModalSeam.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace takeofftest {

namespace {

// The key code Qt gives a character typed on a keyboard: printable ASCII has its upper-case
// code, anything else (Japanese text from an input method) none.
int KeyOf(char16_t c) {
    // Qt::Key_A is 0x41, so 'c' gives 2 + 0x41 = 0x43, which is Qt::Key_C; capitals, digits and
    // punctuation already equal their key codes and go through the next test.
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + Qt::Key_A;
    }
    if (c >= 0x20 && c < 0x7f) {
        return c;
    }
    return Qt::Key_unknown;
}

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The target may go while the press is handled (a handler that closes its window).
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    if (guard) {
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(target, &release);
    }
}

// The text a key itself types (Enter a carriage return, Esc its control character).
QString KeyText(Qt::Key key) {
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QString(QChar(27));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    default:
        // Function keys such as F8 have codes far above 0x7f, so their press carries an empty
        // text.
        return key >= 0x20 && key < 0x7f ? QString(QChar(key)) : QString();
    }
}

} // namespace

// The form is looked up in the initializer list, which works because FindShown is static. When it
// finds nothing m_controls stays null, and that is how Find later tells a window that was never
// there from one destroyed since.
ModelessDriver::ModelessDriver(CommandHarness& harness, const QString& formName)
    : m_harness(harness), m_name(formName), m_form(FindShown(formName)) {
    if (m_form == nullptr) {
        m_harness.Dialogs().Fail("tool window " + formName.toStdString() + " is not shown");
        return;
    }
    m_controls = std::make_unique<forms::FormDriver>(*m_form, m_harness.Dialogs());
}

ModelessDriver::~ModelessDriver() = default;

// Takes the first match in the order of AllForms; the modality test keeps a modal form of the same
// name from being driven as a tool window.
forms::Form* ModelessDriver::FindShown(const QString& formName) {
    for (forms::Form* form : forms::Form::AllForms()) {
        if (form->objectName() == formName && form->isVisible() &&
            form->windowModality() == Qt::NonModal) {
            return form;
        }
    }
    return nullptr;
}

void ModelessDriver::Fail(const QString& name, const std::string& what) {
    m_harness.Dialogs().Fail("tool window " + m_name.toStdString() + ", control " +
                             name.toStdString() + ": " + what);
}

// The gate for every verb and query that names a control; null means the caller does nothing more.
// The order matters: m_controls is used only after m_form is known to be alive and visible, since
// the QPointer clears itself on destruction but m_controls stays set.
QWidget* ModelessDriver::Find(const QString& name) {
    if (m_controls == nullptr) {
        return nullptr; // the failure was reported when the window was looked for
    }
    if (m_form == nullptr) {
        Fail(name, "the window was destroyed");
        return nullptr;
    }
    if (!m_form->isVisible()) {
        Fail(name, "the window is no longer shown");
        return nullptr;
    }
    return m_controls->Find(name);
}

// Delivers only what is already posted and does not wait, so a timer that is not yet due does not
// fire here.
void ModelessDriver::Settle() {
    QCoreApplication::sendPostedEvents();
}

void ModelessDriver::Click(const QString& name) {
    if (Find(name) != nullptr) {
        m_controls->Click(name);
        // Settle is static and touches neither the form nor the control, so it may follow a click
        // that closed or destroyed the window.
        Settle();
    }
}

void ModelessDriver::SetChecked(const QString& name, bool checked) {
    QWidget* widget = Find(name);
    if (widget == nullptr) {
        return;
    }
    // Tested before the state is compared, so a disabled box fails the test even when it already
    // has the wanted state.
    if (!widget->isEnabled() || !widget->isVisible()) {
        Fail(name, "cannot be clicked (disabled or hidden)");
        return;
    }
    m_controls->SetChecked(name, checked);
    Settle();
}

void ModelessDriver::SelectIndex(const QString& name, int index) {
    if (Find(name) != nullptr) {
        m_controls->SelectIndex(name, index);
        Settle();
    }
}

void ModelessDriver::Type(const QString& name, std::u16string_view text) {
    QWidget* widget = Find(name);
    if (widget == nullptr) {
        return;
    }
    if (!widget->isEnabled() || !widget->isVisible()) {
        Fail(name, "cannot be typed into (disabled or hidden)");
        return;
    }
    // The widget that gets the key events: the control itself, except for an editable combo box,
    // whose inner line edit takes the text.
    QWidget* target = widget;
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        if (edit->isReadOnly()) {
            Fail(name, "is read-only");
            return;
        }
        // With everything selected the first typed character replaces the old text. An empty
        // `text` sends no key at all, so the old content then stays, merely selected.
        edit->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->selectAll();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()) {
        target = combo->lineEdit();
        combo->lineEdit()->selectAll();
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget)) {
        spin->selectAll();
    } else {
        // A combo box that is not editable ends here too, because its branch asks for both the
        // type and isEditable().
        Fail(name, "takes no typed text");
        return;
    }
    widget->setFocus(Qt::OtherFocusReason);
    QPointer<QWidget> guard(target);
    // One press and release per UTF-16 unit: "12" sends the keys 0x31 and 0x32, while "南面" sends
    // Key_unknown twice, each with one character as the event's text. A change handler may destroy
    // the box between two characters, hence the guard on each round.
    for (char16_t c : text) {
        if (!guard) {
            Fail(name, "went away while the text was typed");
            return;
        }
        SendKey(target, KeyOf(c), Qt::NoModifier, QString(QChar(c)));
    }
    Settle();
}

void ModelessDriver::Press(const QString& name, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = Find(name);
    if (widget == nullptr) {
        return;
    }
    if (!widget->isEnabled() || !widget->isVisible()) {
        Fail(name, "cannot take a key (disabled or hidden)");
        return;
    }
    // The focus moves before the key is sent, so focus handlers run ahead of the key handlers, as
    // they do for a user.
    widget->setFocus(Qt::OtherFocusReason);
    SendKey(widget, key, modifiers, KeyText(key));
    Settle();
}

// Goes round Find, so closing a window that is already destroyed is no failure. The form's close
// handler may refuse; IsShown tells whether the window went.
void ModelessDriver::Close() {
    if (m_form == nullptr) {
        return;
    }
    m_form->close();
    Settle();
}

std::u16string ModelessDriver::Text(const QString& name) {
    return Find(name) != nullptr ? m_controls->Text(name) : std::u16string();
}

bool ModelessDriver::IsChecked(const QString& name) {
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    if (button == nullptr || !button->isCheckable()) {
        if (m_form != nullptr && m_form->findChild<QWidget*>(name) != nullptr) {
            Fail(name, "is not a check box or option button");
        }
        return false;
    }
    return button->isChecked();
}

bool ModelessDriver::IsEnabled(const QString& name) {
    QWidget* widget = Find(name);
    return widget != nullptr && widget->isEnabled();
}

bool ModelessDriver::IsVisible(const QString& name) {
    QWidget* widget = Find(name);
    return widget != nullptr && widget->isVisible();
}

bool ModelessDriver::IsShown() const {
    return m_form != nullptr && m_form->isVisible();
}

QRect FrameOnScreen(const QWidget* window) {
    if (window == nullptr) {
        return {};
    }
    const QWindow* native = window->windowHandle();
    const QMargins margins = native != nullptr && native->handle() != nullptr
                                 ? native->frameMargins()
                                 : QMargins();
    // An inside of 800 x 600 at (100, 130) with margins of 1 left, 30 top, 1 right and 1 bottom
    // gives a frame of 802 x 631 at (99, 100). Null margins mean a frame not yet known or none at
    // all, and then the widget's own answer is used.
    return margins.isNull() ? window->frameGeometry() : window->geometry().marginsAdded(margins);
}

bool WaitForWindowManager(std::initializer_list<QWidget*> windows) {
    QCoreApplication::processEvents();
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return true;
    }
    constexpr int kSteadyRounds = 6;
    // Starts as null rectangles, so a real window cannot match in the first round: six steady
    // rounds take at least seven passes.
    std::vector<QRect> last(windows.size());
    int steady = 0;
    const QDeadlineTimer deadline(2000);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        bool settled = true;
        std::size_t i = 0;
        for (QWidget* window : windows) {
            const QWindow* handle = window != nullptr ? window->windowHandle() : nullptr;
            const QRect frame = FrameOnScreen(window);
            // A window with a title bar is framed once its frame's margins are known.
            const bool titled =
                window != nullptr && !window->windowFlags().testFlag(Qt::FramelessWindowHint);
            // A null entry counts as framed and does not hold up the others. A frameless window
            // has no margins to wait for, so for it exposure and an unchanged frame are enough.
            const bool framed =
                window == nullptr ||
                (handle != nullptr && handle->isExposed() && frame == last[i] &&
                 (!titled || !handle->frameMargins().isNull()));
            settled = settled && framed;
            last[i++] = frame;
        }
        // One window that moves or is not framed yet sets the count back to zero, so the steady
        // rounds must follow each other without a break, for all windows at once.
        steady = settled ? steady + 1 : 0;
        if (steady >= kSteadyRounds) {
            return true;
        }
        QThread::msleep(10);
    }
    return false;
}

// The poll timer is what reaches the window: `action` is expected to block in a modal event loop,
// and the timer fires inside that loop. The lambda holds references to locals, which is sound
// because `poll` is destroyed before this function returns.
bool WhenShownAndPlaced(const std::function<bool(QWidget&)>& is,
                        const std::function<void()>& action,
                        const std::function<void(QWidget&)>& placed) {
    bool seen = false;
    forms::QtModalSeam real;
    forms::ModalSeamGuard guard(real);
    QElapsedTimer shownFor;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (seen || !w->isVisible() || !is(*w)) {
                continue;
            }
            // Time counts from the first poll that saw a matching window, not from its show, and
            // the stopwatch is never restarted.
            if (!shownFor.isValid()) {
                shownFor.start();
            }
            if (shownFor.elapsed() < 500) {
                return;
            }
            // Set before `placed` runs, because `placed` may spin an event loop in which the poll
            // fires again; the flag keeps it from being called twice.
            seen = true;
            placed(*w);
        }
    });
    poll.start();
    // If this returns before a matching window has been up for half a second, `placed` is never
    // called and the result is false.
    action();
    poll.stop();
    return seen;
}

} // namespace takeofftest
