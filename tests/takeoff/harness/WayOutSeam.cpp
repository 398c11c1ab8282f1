// The way-out seam of the table walks.
#include "harness/WayOutSeam.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/Form.h"

#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include <utility>

namespace takeofftest {

namespace {

std::string Utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

} // namespace

// Records the prompt twice: as a labelled line for the walk's report and as raw text for
// Messages().
int WayOutSeam::MessageBox(const forms::MessageBoxRequest& request) {
    m_shown.push_back("message: " + Utf8(request.m_Prompt));
    m_messages.push_back(request.m_Prompt);
    const int escape = forms::MsgBoxEscapeAnswer(request.m_Style);
    // An escape answer of 0 counts as none, so the style's default button answers instead.
    return escape != 0 ? escape : forms::MsgBoxDefaultAnswer(request.m_Style);
}

std::optional<std::u16string> WayOutSeam::InputBox(const forms::InputBoxRequest& request) {
    m_shown.push_back("input box: " + Utf8(request.m_Prompt));
    return std::nullopt;
}

// Runs no modal loop of its own: the form is shown, pending events are processed, and only then do
// the hooks see it.
void WayOutSeam::ShowModal(forms::Form& form) {
    m_shown.push_back("form: " + form.objectName().toStdString());
    form.show();
    QCoreApplication::processEvents();
    if (OnShown) {
        OnShown("form " + form.objectName().toStdString());
    }
    // A hook's true is not enough by itself. A form still visible once its events have run falls
    // through to the way out below.
    if (OnForm && OnForm(form)) {
        QCoreApplication::processEvents();
        if (!form.isVisible()) {
            return;
        }
    }
    form.close();
    // A form can refuse close() in its close event; hiding it keeps it from staying on screen.
    form.hide();
}

forms::FileDialogAnswer WayOutSeam::FileDialog(const forms::FileDialogRequest& request) {
    m_shown.push_back("file dialog: " + Utf8(request.m_Title));
    if (OnFileDialog) {
        return OnFileDialog(request);
    }
    forms::FileDialogAnswer cancelled;
    // The caller gets its own filter index back, as nothing was picked.
    cancelled.m_FilterIndex = request.m_FilterIndex;
    return cancelled;
}

int WayOutSeam::ExecDialog(QDialog& dialog) {
    const std::string name = dialog.objectName().isEmpty()
                                 ? std::string(dialog.metaObject()->className())
                                 : dialog.objectName().toStdString();
    m_shown.push_back("dialog: " + name);
    if (OnShown) {
        OnShown("dialog " + name);
    }
    // The dialog is never executed here; its caller just gets the rejection.
    return QDialog::Rejected;
}

std::vector<std::string> WayOutSeam::TakeShown() {
    // The prompts go together with the report lines, so read Messages() before calling this.
    m_messages.clear();
    return std::exchange(m_shown, {});
}

} // namespace takeofftest
