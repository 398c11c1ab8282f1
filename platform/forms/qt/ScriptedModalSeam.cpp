// The scripted modal seam for tests: answers from a queue, records what was shown.
#include "platform/forms/qt/ScriptedModalSeam.h"

#include <QDialog>

#include "platform/forms/qt/Form.h"
#include "platform/runtime/Runtime.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>

namespace forms {

namespace {

// Stands in for the user in tests: the Answer and Cancel methods queue replies, and each message
// box, input box, form or file dialog shown takes the next one if its kind fits. What was shown is
// recorded before the queue is consulted, so unanswered windows appear in the records too. A
// form's reply is a script that works the controls through a FormDriver while the form is visible.
// Mismatches from the driver and the seam go to one failure list, and the run continues with a
// cancelling answer where no usable one exists.
std::string Utf8(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()))
        .toStdString();
}

QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::string AnswerName(int answer) {
    switch (answer) {
    case vbOK:
        return "OK";
    case vbCancel:
        return "Cancel";
    case vbAbort:
        return "Abort";
    case vbRetry:
        return "Retry";
    case vbIgnore:
        return "Ignore";
    case vbYes:
        return "Yes";
    case vbNo:
        return "No";
    default:
        return "answer " + std::to_string(answer);
    }
}

// The answer of a user who backs out: the Esc answer, else the last button (No, Ignore).
int WayOut(int style) {
    const int escape = MsgBoxEscapeAnswer(style);
    return escape != 0 ? escape : MsgBoxButtons(style).back();
}

} // namespace

// ---- FormDriver --------------------------------------------------------------------------

void FormDriver::Fail(const QString& name, const std::string& what) {
    // Goes through the seam, so a script's failures land in the same list and handler as the
    // queue's.
    m_seam.Fail("form " + m_form.objectName().toStdString() + ", control " + name.toStdString() +
                ": " + what);
}

QWidget* FormDriver::Find(const QString& name) {
    // Searches by objectName through all descendants, so controls nested in frames or tabs are
    // found as well.
    auto* widget = m_form.findChild<QWidget*>(name);
    if (widget == nullptr) {
        Fail(name, "no such control");
    }
    return widget;
}

void FormDriver::SetText(const QString& name, std::u16string_view text) {
    QWidget* widget = Find(name);
    if (widget == nullptr) {
        return;
    }
    const QString value = Q(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(value);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(value);
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        rich->setPlainText(value);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // An editable combo box takes any text, but a fixed one only the text of an existing item;
        // otherwise the selection stays as it was.
        if (combo->isEditable()) {
            combo->setEditText(value);
        } else {
            const int index = combo->findText(value, Qt::MatchExactly);
            if (index < 0) {
                Fail(name, "no item \"" + Utf8(text) + "\"");
                return;
            }
            combo->setCurrentIndex(index);
        }
    } else if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
        runtime::Result<std::int32_t> number = runtime::CLng(text);
        if (!number) {
            Fail(name, "\"" + Utf8(text) + "\" is no whole number");
            return;
        }
        // setValue clamps to the box's range: 50 typed into a box from 1 to 10 ends as 10, without
        // a failure.
        spin->setValue(number.Value());
    } else if (auto* doubleSpin = qobject_cast<QDoubleSpinBox*>(widget)) {
        runtime::Result<double> number = runtime::CDbl(text);
        if (!number) {
            Fail(name, "\"" + Utf8(text) + "\" is no number");
            return;
        }
        doubleSpin->setValue(number.Value());
    } else {
        Fail(name, "takes no typed text");
    }
}

std::u16string FormDriver::Text(const QString& name) {
    QWidget* widget = Find(name);
    QString text;
    // Each cast of a null widget gives null, so a missing control, already reported by Find, falls
    // through to empty text.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        text = edit->text();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        text = plain->toPlainText();
    } else if (auto* rich = qobject_cast<QTextEdit*>(widget)) {
        text = rich->toPlainText();
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        text = combo->currentText();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        text = button->text();
    } else if (widget != nullptr) {
        Fail(name, "has no text");
    }
    return text.toStdU16String();
}

void FormDriver::Click(const QString& name) {
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    if (button == nullptr) {
        // Find has already reported a missing control; looking again limits this message to a
        // control that exists but is of the wrong type.
        if (m_form.findChild<QWidget*>(name) != nullptr) {
            Fail(name, "is not a button");
        }
        return;
    }
    // A user could not press such a button, yet click() would go through on a hidden one.
    // Visibility includes the parents, so the form itself must be shown.
    if (!button->isEnabled() || !button->isVisible()) {
        Fail(name, "cannot be pressed (disabled or hidden)");
        return;
    }
    button->click();
}

void FormDriver::SetChecked(const QString& name, bool checked) {
    auto* button = qobject_cast<QAbstractButton*>(Find(name));
    if (button == nullptr || !button->isCheckable()) {
        if (m_form.findChild<QWidget*>(name) != nullptr) {
            Fail(name, "is not a check box or option button");
        }
        return;
    }
    if (button->isChecked() != checked) {
        // A click rather than setChecked(), so that handlers of the clicked signal run as they
        // would for a user.
        button->click();
    }
    // The click may have had no effect: a disabled button ignores it, and the checked option of an
    // exclusive group cannot be cleared by clicking it.
    if (button->isChecked() != checked) {
        Fail(name, checked ? "could not be checked" : "could not be cleared");
    }
}

void FormDriver::SelectIndex(const QString& name, int index) {
    QWidget* widget = Find(name);
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // Items count from 0, so a list of three accepts 0 to 2.
        if (index < 0 || index >= combo->count()) {
            Fail(name, "has no item " + std::to_string(index));
            return;
        }
        combo->setCurrentIndex(index);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        if (index < 0 || index >= list->count()) {
            Fail(name, "has no item " + std::to_string(index));
            return;
        }
        list->setCurrentRow(index);
    } else if (widget != nullptr) {
        Fail(name, "is not a list");
    }
}

bool FormDriver::IsShown() const {
    return m_form.isVisible();
}

// ---- ScriptedModalSeam -------------------------------------------------------------------

ScriptedModalSeam::ScriptedModalSeam(FailureHandler onFailure)
    : m_onFailure(std::move(onFailure)) {}

ScriptedModalSeam::~ScriptedModalSeam() {
    // Replies left over mean that an expected window was never shown. The failure handler runs
    // inside this destructor, so it must not throw.
    if (!m_answers.empty()) {
        std::string left;
        for (const Answer& answer : m_answers) {
            left += (left.empty() ? "" : ", ") + Describe(answer);
        }
        Fail(std::to_string(m_answers.size()) + " queued answer(s) never asked for: " + left);
    }
}

void ScriptedModalSeam::Fail(const std::string& message) {
    // Recorded before the handler is called, so the list holds the message even if the handler
    // throws.
    m_failures.push_back(message);
    if (m_onFailure) {
        m_onFailure(message);
    } else {
        std::fprintf(stderr, "ScriptedModalSeam: %s\n", message.c_str());
    }
}

void ScriptedModalSeam::AnswerMsgBox(int answer, std::optional<std::u16string> expectedPrompt) {
    Answer a;
    a.m_kind = Kind::MessageBox;
    a.m_msgBoxAnswer = answer;
    // Without an expected prompt, a message box with any text takes this answer.
    a.m_text = std::move(expectedPrompt);
    m_answers.push_back(std::move(a));
}

void ScriptedModalSeam::AnswerInputBox(std::u16string text) {
    Answer a;
    a.m_kind = Kind::InputBox;
    a.m_text = std::move(text);
    m_answers.push_back(std::move(a));
}

// The text stays unset, which is what marks a cancel; AnswerInputBox with an empty string is
// instead an OK on an empty field.
void ScriptedModalSeam::CancelInputBox() {
    Answer a;
    a.m_kind = Kind::InputBox;
    m_answers.push_back(std::move(a));
}

// An empty form name fits any form. An empty script only shows the form, which then has to hide by
// itself to avoid a failure.
void ScriptedModalSeam::AnswerForm(std::string formName, FormScript script) {
    Answer a;
    a.m_kind = Kind::Form;
    a.m_formName = std::move(formName);
    a.m_script = std::move(script);
    m_answers.push_back(std::move(a));
}

void ScriptedModalSeam::AnswerFileDialog(std::vector<std::u16string> paths, int filterIndex) {
    Answer a;
    a.m_kind = Kind::FileDialog;
    // Read before the paths are moved away on the next line. An empty list therefore counts as
    // nothing chosen.
    a.m_file.m_Chosen = !paths.empty();
    a.m_file.m_Paths = std::move(paths);
    a.m_file.m_FilterIndex = filterIndex;
    m_answers.push_back(std::move(a));
}

void ScriptedModalSeam::CancelFileDialog() {
    Answer a;
    a.m_kind = Kind::FileDialog;
    m_answers.push_back(std::move(a));
}

std::vector<std::u16string> ScriptedModalSeam::MessageTexts() const {
    std::vector<std::u16string> texts;
    for (const MessageBoxRequest& request : m_messages) {
        texts.push_back(request.m_Prompt);
    }
    return texts;
}

std::string ScriptedModalSeam::Describe(const Answer& answer) {
    switch (answer.m_kind) {
    case Kind::MessageBox:
        return "message box answer " + AnswerName(answer.m_msgBoxAnswer);
    case Kind::InputBox:
        return answer.m_text ? "input box answer \"" + Utf8(*answer.m_text) + "\""
                             : "input box cancel";
    case Kind::Form:
        return "script for form " + (answer.m_formName.empty() ? "(any)" : answer.m_formName);
    case Kind::FileDialog:
        return answer.m_file.m_Chosen ? "file dialog answer" : "file dialog cancel";
    }
    return {};
}

// Takes the front answer only when its kind fits. On a mismatch the answer stays queued: with an
// input box reply in front, an unexpected message box fails, and the input box that follows still
// gets its reply. On false the caller has to supply its own way out.
bool ScriptedModalSeam::Pop(Kind kind, const std::string& shown, Answer& answer) {
    if (m_answers.empty()) {
        Fail(shown + " was shown, but no answer is queued");
        return false;
    }
    if (m_answers.front().m_kind != kind) {
        Fail(shown + " was shown, but the next queued answer is a " + Describe(m_answers.front()));
        return false;
    }
    answer = std::move(m_answers.front());
    m_answers.pop_front();
    return true;
}

int ScriptedModalSeam::MessageBox(const MessageBoxRequest& request) {
    m_messages.push_back(request);
    const std::string shown =
        "message box \"" + Utf8(request.m_Prompt) + "\" (title \"" + Utf8(request.m_Title) + "\")";
    Answer answer;
    if (!Pop(Kind::MessageBox, shown, answer)) {
        return WayOut(request.m_Style);
    }
    // A wrong prompt is reported, but the queued answer is still used if the box has that button.
    if (answer.m_text && *answer.m_text != request.m_Prompt) {
        Fail(shown + " was shown where \"" + Utf8(*answer.m_text) + "\" was expected");
    }
    const std::vector<int> buttons = MsgBoxButtons(request.m_Style);
    // Guards against a reply no user could give, such as vbYes to a box that has only OK; the
    // caller then gets the way out instead.
    if (std::find(buttons.begin(), buttons.end(), answer.m_msgBoxAnswer) == buttons.end()) {
        Fail(shown + " has no button " + AnswerName(answer.m_msgBoxAnswer));
        return WayOut(request.m_Style);
    }
    return answer.m_msgBoxAnswer;
}

std::optional<std::u16string> ScriptedModalSeam::InputBox(const InputBoxRequest& request) {
    m_inputBoxes.push_back(request);
    Answer answer;
    if (!Pop(Kind::InputBox, "input box \"" + Utf8(request.m_Prompt) + "\"", answer)) {
        return std::nullopt;
    }
    // Unset text passes through as the cancel result.
    return answer.m_text;
}

// A form nobody answered is left by its close box, so that its own close handling runs: a
// form that loops until it is closed (a list shown again after every operation) ends instead
// of being shown again for ever. Hidden in any case.
void ScriptedModalSeam::CloseAsTheWayOut(Form& form) {
    form.close();
    form.hide();
}

void ScriptedModalSeam::ShowModal(Form& form) {
    const std::string name = form.objectName().toStdString();
    m_forms.push_back(name);
    const std::string shown = "form " + (name.empty() ? std::string("(no objectName)") : name);
    Answer answer;
    if (!Pop(Kind::Form, shown, answer)) {
        CloseAsTheWayOut(form);
        return;
    }
    // Unlike a mismatch of kind, a wrong form name has already used up the answer, so the next
    // window meets the one after it.
    if (!answer.m_formName.empty() && answer.m_formName != name) {
        Fail(shown + " was shown where form " + answer.m_formName + " was expected");
        CloseAsTheWayOut(form);
        return;
    }
    form.show();
    // Delivers the pending show and layout events before the script looks at the controls.
    QCoreApplication::processEvents();
    FormDriver driver(form, *this);
    if (answer.m_script) {
        // The script may open further modal windows, which come back to this seam and take the
        // next answers. Their replies are therefore queued after the form's own. This answer was
        // moved out of the queue beforehand, so those nested calls cannot disturb it.
        answer.m_script(driver);
    }
    // Lets events the script has posted, such as a delayed close, take effect before visibility is
    // checked.
    QCoreApplication::processEvents();
    if (form.isVisible()) {
        Fail(shown + " is still shown after its script; a modal show ends when the form hides");
        CloseAsTheWayOut(form);
    }
}

FileDialogAnswer ScriptedModalSeam::FileDialog(const FileDialogRequest& request) {
    m_fileDialogs.push_back(request);
    Answer answer;
    if (!Pop(Kind::FileDialog, "file dialog \"" + Utf8(request.m_Title) + "\"", answer)) {
        FileDialogAnswer cancelled;
        // Hands back the requested filter index, as the real seam does on cancel.
        cancelled.m_FilterIndex = request.m_FilterIndex;
        return cancelled;
    }
    return answer.m_file;
}

int ScriptedModalSeam::ExecDialog(QDialog& dialog) {
    // A dialog without an object name is recorded under its class name, for example QPrintDialog.
    const QString name = dialog.objectName().isEmpty()
                             ? QString::fromLatin1(dialog.metaObject()->className())
                             : dialog.objectName();
    m_forms.push_back(name.toStdString());
    // The dialog is never run and no queued answer is used; the caller sees a cancelled dialog.
    return QDialog::Rejected;
}

} // namespace forms
