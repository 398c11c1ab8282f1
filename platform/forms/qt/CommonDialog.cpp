// The common file dialog control over the modal seam.
#include "platform/forms/qt/CommonDialog.h"

#include "platform/forms/qt/ModalSeam.h"

namespace forms {

// Runs the file dialog for opening or saving: both entry points go through Show, which copies the
// properties into a request, hands it to the current modal seam and writes the answer back.
bool CommonDialog::ShowOpen() {
    return Show(FileDialogKind::Open);
}

bool CommonDialog::ShowSave() {
    return Show(FileDialogKind::Save);
}

bool CommonDialog::Show(FileDialogKind kind) {
    FileDialogRequest request;
    request.m_Kind = kind;
    request.m_Title = m_DialogTitle;
    request.m_Filter = m_Filter;
    request.m_InitDir = m_InitDir;
    request.m_FileName = m_FileName;
    request.m_Flags = m_Flags;
    request.m_FilterIndex = m_FilterIndex;
    FileDialogAnswer answer = ModalSeam::Current().FileDialog(request);
    // Tested before any property is written, which keeps them all unchanged on a cancel; it also
    // makes front() below valid.
    if (!answer.m_Chosen || answer.m_Paths.empty()) {
        return false;
    }
    m_FileNames = std::move(answer.m_Paths);
    m_FileName = m_FileNames.front();
    // Either separator ends the folder part: "C:\plans\a.qdx" gives "a.qdx".
    const std::size_t slash = m_FileName.find_last_of(u"/\\");
    m_FileTitle = slash == std::u16string::npos ? m_FileName : m_FileName.substr(slash + 1);
    m_FilterIndex = answer.m_FilterIndex;
    return true;
}

} // namespace forms
