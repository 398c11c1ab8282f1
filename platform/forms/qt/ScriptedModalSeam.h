// The modal seam that tests install: every message box, input box, modal form and file
// dialog takes the next answer from a queue the test filled, in order, and is recorded, so
// that a test can drive a command through its dialogs and assert the exact messages shown.
//
// A modal form is shown for real (on the offscreen platform in tests) and answered by a
// script that fills its controls by objectName and presses its buttons through a FormDriver,
// as a user would; the form's own handlers run, including nested message boxes, which take
// the following answers from the same queue. Whatever goes wrong (nothing queued, an answer of
// another kind, a button the message box does not have, a missing control, a form still shown
// after its script) is reported through the failure handler, and the seam answers as the
// user's way out would (Cancel, No, the dialog closed), so the code under test never hangs.
#pragma once

#include "platform/forms/qt/ModalSeam.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace forms {

class ScriptedModalSeam;

// What a form script can do with the shown form. Each call that cannot be carried out
// reports a failure naming the form and the control.
class FormDriver {
public:
    FormDriver(Form& form, ScriptedModalSeam& seam) : m_form(form), m_seam(seam) {}
    Form& GetForm() { return m_form; }
    // The child with that objectName; nullptr (and a failure) when there is none.
    QWidget* Find(const QString& name);
    // Types a text: a line edit or text edit takes it, an editable combo box takes it as its
    // edit text, a plain combo box selects the item with that text, a spin box its number.
    void SetText(const QString& name, std::u16string_view text);
    // The text of a line edit, text edit, combo box, label or button.
    std::u16string Text(const QString& name);
    // Presses a button (it must be enabled and visible).
    void Click(const QString& name);
    // Brings a check box or option button into the state by clicking it when it differs.
    void SetChecked(const QString& name, bool checked);
    // Selects the item of a combo box or list by 0-based index.
    void SelectIndex(const QString& name, int index);
    // True while the form is shown.
    bool IsShown() const;

private:
    void Fail(const QString& name, const std::string& what);
    Form& m_form;
    ScriptedModalSeam& m_seam;
};

class ScriptedModalSeam : public ModalSeam {
public:
    using FailureHandler = std::function<void(const std::string& message)>;
    using FormScript = std::function<void(FormDriver& driver)>;

    // Without a handler, failures go to the standard error stream; they are always kept in
    // Failures().
    explicit ScriptedModalSeam(FailureHandler onFailure = {});
    // Reports queued answers that were never asked for.
    ~ScriptedModalSeam() override;
    ScriptedModalSeam(const ScriptedModalSeam&) = delete;
    ScriptedModalSeam& operator=(const ScriptedModalSeam&) = delete;

    void SetFailureHandler(FailureHandler onFailure) { m_onFailure = std::move(onFailure); }

    // Answers, used in the order queued. A message box answer may name the prompt it expects.
    void AnswerMsgBox(int answer, std::optional<std::u16string> expectedPrompt = std::nullopt);
    void AnswerInputBox(std::u16string text);
    void CancelInputBox();
    // A form answer names the form it expects by objectName (empty: any form).
    void AnswerForm(std::string formName, FormScript script);
    void AnswerFileDialog(std::vector<std::u16string> paths, int filterIndex = 1);
    void CancelFileDialog();
    std::size_t PendingAnswers() const { return m_answers.size(); }

    // What was shown, in order of showing.
    const std::vector<MessageBoxRequest>& Messages() const { return m_messages; }
    std::vector<std::u16string> MessageTexts() const;
    const std::vector<InputBoxRequest>& InputBoxes() const { return m_inputBoxes; }
    const std::vector<std::string>& Forms() const { return m_forms; }
    const std::vector<FileDialogRequest>& FileDialogs() const { return m_fileDialogs; }
    const std::vector<std::string>& Failures() const { return m_failures; }

    int MessageBox(const MessageBoxRequest& request) override;
    std::optional<std::u16string> InputBox(const InputBoxRequest& request) override;
    void ShowModal(Form& form) override;
    FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
    // A toolkit dialog is recorded among the forms (by its objectName, else its class name)
    // and answered as its Cancel: a test that prints or chooses by it installs a hook of its
    // own in place of the dialog.
    int ExecDialog(QDialog& dialog) override;

    void Fail(const std::string& message);

private:
    enum class Kind { MessageBox, InputBox, Form, FileDialog };
    struct Answer {
        Kind m_kind = Kind::MessageBox;
        int m_msgBoxAnswer = 0;
        std::optional<std::u16string> m_text; // prompt expected, or input box answer
        std::string m_formName;
        FormScript m_script;
        FileDialogAnswer m_file;
    };
    bool Pop(Kind kind, const std::string& shown, Answer& answer);
    static void CloseAsTheWayOut(Form& form);
    static std::string Describe(const Answer& answer);

    FailureHandler m_onFailure;
    std::deque<Answer> m_answers;
    std::vector<MessageBoxRequest> m_messages;
    std::vector<InputBoxRequest> m_inputBoxes;
    std::vector<std::string> m_forms;
    std::vector<FileDialogRequest> m_fileDialogs;
    std::vector<std::string> m_failures;
};

} // namespace forms
