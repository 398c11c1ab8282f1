// The installed modal seam, the default title, and MsgBox and InputBox over the seam.
#include "platform/forms/qt/ModalSeam.h"

#include "platform/forms/qt/QtModalSeam.h"

#include <QCoreApplication>

namespace forms {

namespace {

// Hands message boxes, input boxes and toolkit dialogs to whichever seam is current, with the
// title settled before the seam sees the request. The installed pointer and the default title are
// state shared by the whole program. The pointer is not owned, so a seam has to stay alive for as
// long as it is installed.
ModalSeam* g_installed = nullptr;
std::u16string g_defaultTitle;

std::u16string TitleOrDefault(std::u16string_view title) {
    return title.empty() ? DefaultTitle() : std::u16string(title);
}

} // namespace

ModalSeam& ModalSeam::Current() {
    if (g_installed != nullptr) {
        return *g_installed;
    }
    // Constructed on the first call that finds nothing installed.
    static QtModalSeam real;
    return real;
}

ModalSeam* ModalSeam::Install(ModalSeam* seam) {
    ModalSeam* previous = g_installed;
    g_installed = seam;
    return previous;
}

void SetDefaultTitle(std::u16string_view title) {
    g_defaultTitle = title;
}

std::u16string DefaultTitle() {
    if (!g_defaultTitle.empty()) {
        return g_defaultTitle;
    }
    return QCoreApplication::applicationName().toStdU16String();
}

int MsgBox(std::u16string_view prompt, int style, std::u16string_view title) {
    MessageBoxRequest request;
    request.m_Prompt = prompt;
    request.m_Style = style;
    request.m_Title = TitleOrDefault(title);
    return ModalSeam::Current().MessageBox(request);
}

int ExecDialog(QDialog& dialog) {
    return ModalSeam::Current().ExecDialog(dialog);
}

std::u16string InputBox(std::u16string_view prompt, std::u16string_view title,
                        std::u16string_view defaultText) {
    InputBoxRequest request;
    request.m_Prompt = prompt;
    request.m_Title = TitleOrDefault(title);
    request.m_Default = defaultText;
    // Cancel and OK on an empty field both end as empty text here; only the seam's optional keeps
    // them apart.
    return ModalSeam::Current().InputBox(request).value_or(std::u16string{});
}

} // namespace forms
