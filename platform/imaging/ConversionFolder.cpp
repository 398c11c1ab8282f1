// The private temporary folder of one conversion: mkdtemp makes it with a name no other process
// can have taken and with mode 0700, so no other user can read a plan or plant a page in it.
#include "platform/imaging/ConversionFolder.h"

#include "platform/text/Cp932.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace imaging {

ConversionFolder::ConversionFolder() {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec || base.empty()) {
        return;
    }
    std::string pattern = (base / "conversion-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        return;
    }
    m_path = cp932::WideFromUtf8(name.data());
    m_path.push_back(u'/');
}

ConversionFolder::~ConversionFolder() {
    if (m_path.empty()) {
        return;
    }
    // remove_all does not follow symbolic links found inside, so a link planted in the folder
    // removes the link only. The error form never throws.
    std::error_code ec;
    std::filesystem::remove_all(std::filesystem::path(cp932::Utf8FromWide(m_path)), ec);
}

} // namespace imaging
