// A modal seam for the tests that walk the program's own tables (every command, every menu item):
// whatever a walked place shows is answered as a user who only wants out answers it, so that no
// script has to foresee it. A message box takes its Esc answer (else its default), an input box
// is cancelled, a form is closed by its close box (and hidden when it refuses), a file dialog
// and a toolkit dialog are cancelled. Hooks may answer a form or a file dialog otherwise. Every
// showing is recorded, by kind and name, for the walk's report.
#pragma once

#include "platform/forms/qt/ModalSeam.h"

#include <functional>
#include <string>
#include <vector>

namespace takeofftest {

class WayOutSeam : public forms::ModalSeam {
public:
    // Answers a form itself (true) or leaves it to the way out (false).
    std::function<bool(forms::Form& form)> OnForm;
    // Answers a file dialog; empty: cancelled.
    std::function<forms::FileDialogAnswer(const forms::FileDialogRequest& request)> OnFileDialog;
    // Called with every dialog and message box as it is shown (a form, a toolkit dialog), for
    // a check of the place it opens at; nullptr for a message or input box, which the real
    // seam builds itself.
    std::function<void(const std::string& what)> OnShown;

    int MessageBox(const forms::MessageBoxRequest& request) override;
    std::optional<std::u16string> InputBox(const forms::InputBoxRequest& request) override;
    void ShowModal(forms::Form& form) override;
    forms::FileDialogAnswer FileDialog(const forms::FileDialogRequest& request) override;
    int ExecDialog(QDialog& dialog) override;

    // What was shown since the last TakeShown: "message: <prompt>", "form: <name>", "file
    // dialog: <title>", "dialog: <name>", "input box: <prompt>".
    std::vector<std::string> TakeShown();
    // The prompts of the message boxes shown since the last TakeShown.
    const std::vector<std::u16string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_shown;
    std::vector<std::u16string> m_messages;
};

} // namespace takeofftest
