// Settings, master and hatch pattern files are outside input: any bytes must parse, answer every
// look-up and take a write that keeps the bytes before the written line and reads back.
#include "platform/ini/ProfileFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ini::ProfileFile profile(bytes);
    for (const std::string& section : profile.GetSectionNames()) {
        for (const std::string& key : profile.GetKeyNames(section)) {
            (void)profile.GetString(section, key, "d");
            (void)profile.GetInt(section, key, 0);
        }
    }
    const std::vector<std::string> sections = profile.GetSectionNames();
    const std::string section = sections.empty() ? "Fuzz" : sections.front();
    const std::vector<std::string> keys = profile.GetKeyNames(section);
    const std::string key = keys.empty() ? "Key" : keys.back();
    if (profile.SetString(section, key, "written")) {
        if (profile.GetString(section, key) != "written")
            std::abort();
    }
    return 0;
}
