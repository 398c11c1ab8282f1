// The master clipboard's text comes from the system clipboard, where any program may have put
// anything: it must read as entries without a fault, and what was taken must come back the
// same through the text it is written as (after one round, which settles the numbers' digits).
#include "master/mdlMasterIOClip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Entries {
    std::vector<std::u16string> names;
    std::vector<MasterItem> items;
    bool operator==(const Entries&) const = default;
};

Entries Taken() {
    return {mdlMasterIO::ClipNames(), mdlMasterIO::ClipItems()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    mdlMasterIO::ParseClipText(text);
    const Entries first = Taken();
    std::vector<mdlMasterIO::RefusedClipLine> refused;
    mdlMasterIO::ParseClipText(mdlMasterIO::ClipText(), &refused);
    const Entries second = Taken();
    if (!refused.empty() || second.names.size() != first.names.size()) {
        std::abort();
    }
    mdlMasterIO::ParseClipText(mdlMasterIO::ClipText());
    if (!(Taken() == second)) {
        std::abort();
    }
    return 0;
}
