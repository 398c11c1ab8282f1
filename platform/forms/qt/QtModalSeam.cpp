// The real modal seam over QMessageBox, QInputDialog, QFileDialog and a nested event loop.
#include "platform/forms/qt/QtModalSeam.h"

#include "platform/forms/qt/Form.h"
#include "platform/forms/qt/ToolWindows.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace forms {

namespace {

// Turns each modal request into a Qt window, runs it until the user ends it, and translates the
// outcome into the answer codes, text or paths the callers expect. The dialogs hold a
// ModalWindowShown across exec(), while a form waits in a nested event loop that is lent to it and
// taken back afterwards. Text enters QString by reinterpreting the 16-bit units with an explicit
// length, so it needs no terminating null.
QString Q(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

std::u16string U(const QString& text) {
    return text.toStdU16String();
}

// Message texts break lines with CR LF or a lone CR, as the toolkit's message boxes do.
QString Lines(std::u16string_view text) {
    QString lines = Q(text);
    // The pair has to go first: "a\r\nb" becomes "a\nb", whereas replacing the lone CR first would
    // leave two line breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return lines;
}

QMessageBox::Icon QtIcon(MsgBoxIcon icon) {
    switch (icon) {
    case MsgBoxIcon::Critical:
        return QMessageBox::Critical;
    case MsgBoxIcon::Question:
        return QMessageBox::Question;
    case MsgBoxIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxIcon::Information:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::ButtonRole QtRole(int answer) {
    switch (answer) {
    case vbOK:
    case vbYes:
        return QMessageBox::AcceptRole;
    case vbNo:
        return QMessageBox::NoRole;
    case vbCancel:
        return QMessageBox::RejectRole;
    default:
        return QMessageBox::ActionRole;
    }
}

} // namespace

int QtModalSeam::MessageBox(const MessageBoxRequest& request) {
    QMessageBox box(QApplication::activeWindow());
    box.setIcon(QtIcon(MsgBoxIconOf(request.m_Style)));
    box.setWindowTitle(Q(request.m_Title));
    box.setText(Lines(request.m_Prompt));
    // Keeps Qt from guessing the format, so a prompt containing markup-like text such as "<b>" is
    // shown literally.
    box.setTextFormat(Qt::PlainText);
    const int defaultAnswer = MsgBoxDefaultAnswer(request.m_Style);
    const int escapeAnswer = MsgBoxEscapeAnswer(request.m_Style);
    // The pressed button is traced back to its answer by pointer, because several answers can
    // share one role.
    std::vector<std::pair<QPushButton*, int>> buttons;
    for (int answer : MsgBoxButtons(request.m_Style)) {
        QPushButton* button = box.addButton(Q(MsgBoxButtonCaption(answer)), QtRole(answer));
        buttons.emplace_back(button, answer);
        if (answer == defaultAnswer) {
            box.setDefaultButton(button);
        }
        // Tested independently of the default, since one button may be both.
        if (answer == escapeAnswer) {
            box.setEscapeButton(button);
        }
    }
    const ModalWindowShown shown(box);
    box.exec();
    for (const auto& [button, answer] : buttons) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    // Reached when no listed button counts as clicked. An escape answer of 0 means the style has
    // none, so the default answer is returned.
    return escapeAnswer != 0 ? escapeAnswer : defaultAnswer;
}

std::optional<std::u16string> QtModalSeam::InputBox(const InputBoxRequest& request) {
    QInputDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(Q(request.m_Title));
    dialog.setLabelText(Lines(request.m_Prompt));
    dialog.setTextValue(Q(request.m_Default));
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QString::fromUtf8("キャンセル"));
    const ModalWindowShown shown(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return U(dialog.textValue());
}

void QtModalSeam::ShowModal(Form& form) {
    // Becomes null if the form is destroyed while the loop runs, which keeps the cleanup below
    // from touching a dead object.
    QPointer<Form> guard(&form);
    // Set before show(), because Qt does not apply a changed modality to a window already visible.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    form.raise();
    form.activateWindow();
    // The form may already have hidden itself while being shown; a loop started now would wait for
    // a hide that is past.
    if (!form.isVisible()) {
        return;
    }
    QEventLoop loop;
    // The loop lives in this stack frame, so a surviving form must give the pointer back before
    // the function returns.
    form.PushModalLoop(&loop);
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        form.PopModalLoop();
        form.setWindowModality(Qt::NonModal);
    }
}

FileDialogAnswer QtModalSeam::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), Q(request.m_Title), Q(request.m_InitDir));
    // Qt's own dialog behaves the same on every desktop and matches file names without regard
    // to case, as the filters were written for.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QStringList filters = QtNameFilters(request.m_Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The request counts filters from 1: index 2 selects filters[1]. An index outside the list
        // leaves the dialog's initial filter.
        if (request.m_FilterIndex >= 1 && request.m_FilterIndex <= filters.size()) {
            dialog.selectNameFilter(filters[request.m_FilterIndex - 1]);
        }
    }
    if (request.m_Kind == FileDialogKind::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The Qt option is the negative of the flag: without cdlOFNOverwritePrompt the comparison
        // is true and no confirmation is asked.
        dialog.setOption(QFileDialog::DontConfirmOverwrite,
                         (request.m_Flags & cdlOFNOverwritePrompt) == 0);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Multiselect is tested first and wins over the must-exist flag; ExistingFiles demands
        // existing files anyway.
        if ((request.m_Flags & cdlOFNAllowMultiselect) != 0) {
            dialog.setFileMode(QFileDialog::ExistingFiles);
        } else if ((request.m_Flags & cdlOFNFileMustExist) != 0) {
            dialog.setFileMode(QFileDialog::ExistingFile);
        } else {
            dialog.setFileMode(QFileDialog::AnyFile);
        }
    }
    if (!request.m_FileName.empty()) {
        dialog.selectFile(Q(request.m_FileName));
    }
    FileDialogAnswer answer;
    // Filled in before the dialog runs, so that cancelling reports the requested index unchanged.
    answer.m_FilterIndex = request.m_FilterIndex;
    const ModalWindowShown shown(dialog);
    if (dialog.exec() != QDialog::Accepted) {
        return answer;
    }
    for (const QString& path : dialog.selectedFiles()) {
        answer.m_Paths.push_back(U(QDir::toNativeSeparators(path)));
    }
    answer.m_Chosen = !answer.m_Paths.empty();
    const qsizetype filterIndex = filters.indexOf(dialog.selectedNameFilter());
    // Converts back to counting from 1. With no match, indexOf gives -1 and the requested index
    // stays.
    if (filterIndex >= 0) {
        answer.m_FilterIndex = static_cast<int>(filterIndex) + 1;
    }
    return answer;
}

int QtModalSeam::ExecDialog(QDialog& dialog) {
    const ModalWindowShown shown(dialog);
    return dialog.exec();
}

QStringList QtNameFilters(std::u16string_view filter) {
    QStringList filters;
    for (const FileFilterEntry& entry : ParseFileFilter(filter)) {
        QStringList patterns;
        for (const std::u16string& pattern : entry.m_Patterns) {
            patterns << Q(pattern);
        }
        if (patterns.isEmpty()) {
            patterns << QStringLiteral("*");
        }
        // Qt reads the patterns from the parentheses, separated by spaces: "Drawings" with *.A and
        // *.B becomes "Drawings (*.A *.B)".
        filters << Q(entry.m_Description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

} // namespace forms
