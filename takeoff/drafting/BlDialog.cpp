// The shared result, close box and text box of the drafting dialogs.
#include "drafting/BlDialog.h"

#include "drafting/BlInput.h"

#include "framework/FieldNumber.h"
#include "framework/FieldRules.h"
#include "framework/FieldText.h"
#include "framework/MainWindow.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"
#include "platform/forms/qt/Screen.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>

// Base behaviour for the drafting dialogs, plus the free functions that read and normalise their
// boxes. A dialog builds its controls through the Add helpers, and the object name given there is
// later the key under which its declared field rules are looked up. Text flows from a box through
// TextOf to the declared rule, or to a default one where none is declared, and comes back as a
// number or as a refusal message. A box can be rewritten into normal form, but not while its own
// key handler is running, which the typing flag marks.
BlDialog::BlDialog(QWidget* parent) : forms::Form(parent) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
}

// The base form handles the show first, so OnActivate runs after it, with the mouse pointer
// already back to its default.
void BlDialog::showEvent(QShowEvent* event) {
    forms::Form::showEvent(event);
    forms::SetMousePointer(forms::vbDefault);
    OnActivate();
}

// Only the close box is turned into a hide. For other unload modes `cancel` stays untouched, so
// the owner's own Unload still goes through.
void BlDialog::OnQueryUnload(bool& cancel, int unloadMode) {
    if (unloadMode == forms::vbFormControlMenu) {
        // The close box (which answers Cancel) hides the dialog; the owner unloads it.
        cancel = true;
        Hide();
    }
}

QPushButton* BlDialog::AddButton(const char* name, const char16_t* caption, int left, int top,
                                 int width, int height) {
    // The dialog is the Qt parent and so deletes the button. Nothing is connected to its click
    // here.
    auto* button = new QPushButton(QString::fromStdU16String(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*button, left, top, width, height);
    // With auto-default on, a focused button in a dialog would become the one Enter presses.
    button->setAutoDefault(false);
    return button;
}

BlTextBox* BlDialog::AddTextBox(const char* name, int left, int top, int width) {
    auto* box = new BlTextBox(this);
    // ReadBox and TextsHeld find a box's declared rule by this name, so it must match the name in
    // the declaration; otherwise the default rule is used without any notice.
    box->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*box, left, top, width, 315);
    return box;
}

QCheckBox* BlDialog::AddCheck(const char* name, const char16_t* caption, int top) {
    auto* check = new QCheckBox(QString::fromStdU16String(caption), this);
    check->setObjectName(QString::fromLatin1(name));
    forms::SetTwipsGeometry(*check, 180, top, 1020, 315);
    return check;
}

BlTextBox::BlTextBox(QWidget* parent) : QLineEdit(parent) {}

void BlTextBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting the event keeps Enter from travelling on to the parent dialog. editingFinished
        // goes out before enterPressed, so a handler that normalises the text has run by the time
        // the dialog acts on Enter.
        event->accept();
        emit editingFinished();
        emit enterPressed();
        return;
    }
    // QLineEdit emits textChanged from inside its key handler, so the flag has to surround exactly
    // that call for the slots to see IsTyping() as true.
    m_typing = true;
    QLineEdit::keyPressEvent(event);
    m_typing = false;
}

QWidget* MainWindowOwner() {
    MainWindow* main = MainWindow::Instance();
    return main != nullptr ? main->Window() : nullptr;
}

std::u16string TextOf(const QLineEdit& box) {
    return box.text().toStdU16String();
}

bool TextsHeld(std::initializer_list<QLineEdit*> boxes, const std::u16string& field) {
    for (QLineEdit* box : boxes) {
        // A disabled box is passed over, so text the user cannot edit at the moment does not keep
        // the dialog open.
        if (box == nullptr || !box->isEnabled()) {
            continue;
        }
        // A box its dialog declares is read by its rule.
        const FieldRules* rules = FieldRules::Of(*box->window());
        // `field` names the box only in the fallback; a declared box is read by its own rule
        // without it.
        const FieldText::Reading text =
            rules != nullptr && rules->Find(box->objectName()) != nullptr
                ? rules->ReadText(box->objectName(), TextOf(*box))
                : FieldText::Read(TextOf(*box), FieldText::Rule::Any().Named(field));
        if (!text.Ok()) {
            box->setFocus(Qt::OtherFocusReason);
            forms::MsgBox(text.Message);
            return false;
        }
    }
    return true;
}

namespace {

// The box's number read by the rule its dialog declares for it; a box without a declaration by
// `otherwise`.
FieldNumber::Reading ReadBox(const QLineEdit& box, const FieldNumber::Rule& otherwise) {
    const FieldRules* rules = box.window() != nullptr ? FieldRules::Of(*box.window()) : nullptr;
    return rules != nullptr && rules->Find(box.objectName()) != nullptr
               ? rules->ReadNumber(box.objectName(), TextOf(box))
               : FieldNumber::Read(TextOf(box), otherwise);
}

} // namespace

// Decimal is only the fallback here: a rule declared for the box decides first, as in the two
// whole-number readers below.
std::optional<double> NumberIn(const QLineEdit& box) {
    const FieldNumber::Reading reading = ReadBox(box, FieldNumber::Rule::Decimal());
    return reading.Ok() ? std::optional<double>(reading.Value) : std::nullopt;
}

std::optional<std::int16_t> Whole16In(const QLineEdit& box) {
    const FieldNumber::Reading reading = ReadBox(box, FieldNumber::Rule::Integer());
    return reading.Ok() ? std::optional<std::int16_t>(reading.Integer()) : std::nullopt;
}

std::optional<std::int32_t> Whole32In(const QLineEdit& box) {
    const FieldNumber::Reading reading = ReadBox(box, FieldNumber::Rule::Long());
    return reading.Ok() ? std::optional<std::int32_t>(reading.Long()) : std::nullopt;
}

namespace {

// Does nothing for a text that gave no number. The comparison matters because setText moves the
// cursor to the end and clears the undo history even for an equal text; it also ends the recursion
// when a textChanged slot calls back in here.
template <class T> void Rewrite(BlTextBox& box, const std::optional<T>& value) {
    if (!value || box.IsTyping()) {
        return;
    }
    const QString normal = QString::fromStdU16String(BlInput::Decimal(*value));
    if (box.text() != normal) {
        box.setText(normal);
    }
}

} // namespace

// The value is returned even when the rewrite is held back by typing, so a caller can use it on
// each keystroke.
std::optional<std::int16_t> TakeWhole16(BlTextBox& box) {
    const std::optional<std::int16_t> value = Whole16In(box);
    Rewrite(box, value);
    return value;
}

std::optional<std::int32_t> TakeWhole32(BlTextBox& box) {
    const std::optional<std::int32_t> value = Whole32In(box);
    Rewrite(box, value);
    return value;
}

std::u16string ScaledTextSizeRefusal(double scale, std::int32_t height, std::int32_t width) {
    // Both sizes must pass. With scale 0.1, height 100 becomes 10 and passes, but width 3 becomes
    // 0.3, rounds to 0 and is refused. A size that is already 0 skips the lower check, since
    // scaling did not cause it.
    for (const std::int32_t size : {height, width}) {
        const auto scaled = runtime::CLng(static_cast<double>(size) * scale);
        if (!scaled) {
            return u"倍率が大きすぎます。";
        }
        if (size > 0 && scaled.Value() < 1) {
            return u"倍率が小さすぎます。文字の大きさが0になります。";
        }
    }
    return {};
}
