// The common file dialog as the program asks for it: the toolkit's flag values, the filter
// text in the toolkit's "説明|*.ext;*.ext2|..." form, and the request and answer that pass the
// modal seam (platform/forms/qt/ModalSeam.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace forms {

// Flag values of the file dialog (only those the program sets have an effect here).
constexpr int cdlOFNReadOnly = 0x1;
constexpr int cdlOFNOverwritePrompt = 0x2; // Save: ask before replacing an existing file
constexpr int cdlOFNHideReadOnly = 0x4;
constexpr int cdlOFNAllowMultiselect = 0x200; // Open: several files may be chosen
constexpr int cdlOFNFileMustExist = 0x1000;   // Open: only existing files can be chosen
constexpr int cdlOFNExplorer = 0x80000;
constexpr int cdlOFNLongNames = 0x200000;

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind m_Kind = FileDialogKind::Open;
    std::u16string m_Title;
    std::u16string m_Filter;
    std::u16string m_InitDir;
    std::u16string m_FileName; // the name shown at start (may be empty)
    int m_Flags = 0;
    int m_FilterIndex = 1; // 1-based
};

struct FileDialogAnswer {
    bool m_Chosen = false;               // false: the user cancelled
    std::vector<std::u16string> m_Paths; // full paths, one unless several were allowed
    int m_FilterIndex = 1;
};

// One entry of a filter text: its description and its patterns ("*.QDX"). No pattern (the
// text ends after the description, or its pattern is empty) means every file.
struct FileFilterEntry {
    std::u16string m_Description;
    std::vector<std::u16string> m_Patterns;
    friend bool operator==(const FileFilterEntry&, const FileFilterEntry&) = default;
};

// The entries of a filter text: pieces separated by "|" taken in pairs, patterns separated by
// ";" with blanks around them and empty ones dropped; a trailing "|" adds nothing.
std::vector<FileFilterEntry> ParseFileFilter(std::u16string_view filter);

// True when the file name (without folder) matches one of the patterns, compared without
// regard to case as the file system the patterns were written for does ("a.qdx" matches
// "*.QDX"); '*' stands for any run of characters, '?' for one. No pattern matches every name.
bool MatchesFileFilter(std::u16string_view fileName, const std::vector<std::u16string>& patterns);

} // namespace forms
