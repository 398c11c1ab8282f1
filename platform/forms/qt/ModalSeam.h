// The one seam that every modal interaction of the program passes: message boxes, input
// boxes, modal shows of forms, the common file dialog and the toolkit's own dialogs. The program runs on QtModalSeam,
// which shows the real windows; a test installs a ScriptedModalSeam that answers from a queue
// and records what was shown. MsgBox, InputBox, Form::ShowModal and CommonDialog reach the
// seam through ModalSeam::Current(), never around it.
#pragma once

#include "platform/forms/FileDialog.h"
#include "platform/forms/MsgBoxStyle.h"

#include <optional>
#include <string>
#include <string_view>

class QDialog;

namespace forms {

class Form;

struct MessageBoxRequest {
    std::u16string m_Prompt;
    int m_Style = vbOKOnly;
    std::u16string m_Title; // the default title already filled in
};

struct InputBoxRequest {
    std::u16string m_Prompt;
    std::u16string m_Title; // the default title already filled in
    std::u16string m_Default;
};

class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    // The answer of the pressed button (vbOK, vbYes, ...).
    virtual int MessageBox(const MessageBoxRequest& request) = 0;
    // The text confirmed with OK; nothing when cancelled.
    virtual std::optional<std::u16string> InputBox(const InputBoxRequest& request) = 0;
    // Shows the loaded form modally and returns once it has been hidden or unloaded.
    virtual void ShowModal(Form& form) = 0;
    virtual FileDialogAnswer FileDialog(const FileDialogRequest& request) = 0;
    // Shows one of the toolkit's own dialogs (the print dialog) modally; its exec() result.
    virtual int ExecDialog(QDialog& dialog) = 0;

    // The installed seam; the real one when none is installed.
    static ModalSeam& Current();
    // Installs a seam (nullptr: back to the real one); returns the one installed before.
    static ModalSeam* Install(ModalSeam* seam);
};

// Installs a seam for the lifetime of the guard and restores the previous one.
class ModalSeamGuard {
public:
    explicit ModalSeamGuard(ModalSeam& seam) : m_previous(ModalSeam::Install(&seam)) {}
    ~ModalSeamGuard() { ModalSeam::Install(m_previous); }
    ModalSeamGuard(const ModalSeamGuard&) = delete;
    ModalSeamGuard& operator=(const ModalSeamGuard&) = delete;

private:
    ModalSeam* m_previous;
};

// The title a message or input box shows when the caller gives none: the program's title as
// set at start-up, else the application name.
void SetDefaultTitle(std::u16string_view title);
std::u16string DefaultTitle();

// A message box: the prompt, the style (buttons + icon + default button) and the title (empty:
// the default title). Returns the answer of the pressed button.
int MsgBox(std::u16string_view prompt, int style = vbOKOnly, std::u16string_view title = {});

// One of the toolkit's own dialogs (the print dialog) shown modally through the seam: the tool
// windows keep clear of it as of every other modal dialog. Its exec() result.
int ExecDialog(QDialog& dialog);

// An input box: the text the user confirmed with OK, or the empty text after Cancel.
std::u16string InputBox(std::u16string_view prompt, std::u16string_view title = {},
                        std::u16string_view defaultText = {});

} // namespace forms
