// The start folder of the drawing file dialogs and the data folder kept in system.ini.
#include "files/DialogStartFolder.h"

#include "files/DrawingFileBinding.h"

#include "document/ProgramFolder.h"

#include "framework/mdlGeneral.h"
#include "framework/mdlGlobal.h"

#include "platform/text/Cp932.h"

#include <filesystem>
#include <system_error>

namespace drawingfile {

namespace {

constexpr char16_t kSection[] = u"Folder";
constexpr char16_t kKey[] = u"LastDataFolder";
// The INI reader gives back at most this many bytes of a value.
constexpr std::size_t kMaxBytes = 255;

bool IsFolder(const std::u16string& folder) {
    if (folder.empty()) {
        return false;
    }
    std::error_code error;
    // With the error code, a path that cannot be examined counts as no folder instead of throwing.
    return std::filesystem::is_directory(std::filesystem::path(cp932::Utf8FromWide(folder)),
                                         error);
}

std::u16string SystemIni() {
    return WidePath(ProgramFile(u"system.ini"));
}

} // namespace

std::u16string DialogStartFolder() {
    const std::u16string current = WithoutTrailingSeparator(mdlGlobal::g_sDataFolder);
    if (IsFolder(current)) {
        return current;
    }
    const std::u16string kept = RememberedDataFolder();
    // The kept folder may have been removed or renamed since the run that stored it, so it is
    // tested as the current one is.
    if (IsFolder(kept)) {
        return kept;
    }
    return WidePath(ProgramFolder() / "Sample");
}

void RememberDataFolder(const std::u16string& folder) {
    const std::u16string path = WithoutTrailingSeparator(folder);
    // An empty folder must not wipe out the kept one, and an unchanged one needs no write to the
    // file.
    if (path.empty() || path == RememberedDataFolder()) {
        return;
    }
    bool lossless = false;
    const std::string bytes = cp932::FromWide(path, &lossless);
    // The limit counts code page 932 bytes, not characters: 128 kanji of two bytes each make 256
    // and are refused, since the reader would cut the path short.
    if (!lossless || bytes.size() > kMaxBytes) {
        return;
    }
    mdlGeneral::WriteIniString(SystemIni(), kSection, kKey, path);
}

std::u16string RememberedDataFolder() {
    return mdlGeneral::GetIniString(SystemIni(), kSection, kKey);
}

} // namespace drawingfile
