// The real modal seam: message and input boxes, modal forms and file dialogs on the screen.
#pragma once

#include "platform/forms/qt/ModalSeam.h"

#include <QString>
#include <QStringList>

namespace forms {

class QtModalSeam : public ModalSeam {
public:
    int MessageBox(const MessageBoxRequest& request) override;
    std::optional<std::u16string> InputBox(const InputBoxRequest& request) override;
    // Shows the form application-modal and waits in a nested event loop until it hides.
    void ShowModal(Form& form) override;
    FileDialogAnswer FileDialog(const FileDialogRequest& request) override;
    int ExecDialog(QDialog& dialog) override;
};

// The filter text as Qt name filters ("図面ファイル(QDX) (*.QDX)"); an entry without pattern
// lists every file ("(*)").
QStringList QtNameFilters(std::u16string_view filter);

} // namespace forms
