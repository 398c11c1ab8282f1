// Files of the takeoff tests.
#include "harness/TestFiles.h"

#include "platform/text/Cp932.h"

#include <fstream>
#include <sstream>

namespace harness {

// Wide reads a path's bytes as UTF-8; WriteFile and ReadFile open in binary mode, so CR LF and
// code page 932 bytes pass through unchanged. Writing replaces existing contents.
std::u16string Wide(const std::filesystem::path& path) {
    return cp932::WideFromUtf8(path.string());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

} // namespace harness
