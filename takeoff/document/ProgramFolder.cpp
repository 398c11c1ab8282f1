// Where the program folder is.
#include "document/ProgramFolder.h"

#include "platform/text/Cp932.h"

#include <cstdlib>

namespace {

// Works out the program folder anew on each call: a folder given to SetProgramFolder wins while it
// is not empty, otherwise the environment decides. The setting is one function-local static that
// the getter and the setter share.
std::filesystem::path& Override() {
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path FromEnvironment() {
    // A variable set to an empty string counts as unset, and the search goes on to the next one.
    if (const char* home = std::getenv("TOLVANE_HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data != '\0') {
        return std::filesystem::path(data) / "tolvane";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share" / "tolvane";
}

} // namespace

std::filesystem::path ProgramFolder() {
    return Override().empty() ? FromEnvironment() : Override();
}

void SetProgramFolder(const std::filesystem::path& folder) {
    Override() = folder;
}

std::filesystem::path ProgramFile(const std::u16string& name) {
    return ProgramFolder() / cp932::Utf8FromWide(name);
}

std::u16string WidePath(const std::filesystem::path& path) {
    return cp932::WideFromUtf8(path.string());
}
