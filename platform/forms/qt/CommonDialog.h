// The common file dialog control: one object whose properties (title, filter, initial folder,
// file name, flags, filter index) keep their last values from one use to the next, as the
// program's one shared dialog control does. Each show passes the modal seam.
//
// Where the toolkit's dialog raises its cancel error (32755), ShowOpen and ShowSave return
// false; the properties then stay as they were, so a name placed in m_FileName before the show
// is still there after a cancel.
#pragma once

#include "platform/forms/FileDialog.h"

#include <string>
#include <vector>

namespace forms {

class CommonDialog {
public:
    std::u16string m_DialogTitle;
    std::u16string m_Filter; // "説明|*.ext;*.ext2|説明2|*.x|"
    std::u16string m_InitDir;
    std::u16string m_FileName;  // in: the name shown at start; out: the chosen full path
    std::u16string m_FileTitle; // out: the chosen file's name without its folder
    int m_Flags = 0;            // cdlOFN... values
    int m_FilterIndex = 1;      // 1-based, in and out
    // Out: every chosen file as a full path (several when cdlOFNAllowMultiselect is set);
    // m_FileName and m_FileTitle are the first of them.
    std::vector<std::u16string> m_FileNames;

    // True when a file was chosen.
    bool ShowOpen();
    bool ShowSave();

private:
    bool Show(FileDialogKind kind);
};

} // namespace forms
