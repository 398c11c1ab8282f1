// The member master file comes from the program folder, where any bytes may stand: they must
// read as masters, and writing what was read and reading it again must lose no master and no
// item (a second round trip changes nothing at all).
#include "core/mdlMasterIO.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

bool SameMasters(const std::vector<MasterRecord>& a, const std::vector<MasterRecord>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].sName != b[i].sName || a[i].nCount != b[i].nCount) {
            return false;
        }
        for (std::int16_t k = 0; k < a[i].nCount; ++k) {
            if (!(a[i].Item[static_cast<std::size_t>(k)] ==
                  b[i].Item[static_cast<std::size_t>(k)])) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<MasterRecord> first;
    const std::int16_t count = mdlMasterIO::ParseMasterText(
        std::string_view(reinterpret_cast<const char*>(data), size), first);
    const std::string written = mdlMasterIO::MasterFileText(count, first);
    std::vector<MasterRecord> second;
    std::vector<mdlMasterIO::MasterFileProblem> problems;
    if (mdlMasterIO::ParseMasterText(written, second, &problems) != count || !problems.empty()) {
        std::abort();
    }
    // Names with line breaks are written with spaces and may sort elsewhere: count the items.
    const auto items = [](const std::vector<MasterRecord>& list) {
        long total = 0;
        for (const MasterRecord& master : list) {
            total += master.nCount;
        }
        return total;
    };
    if (items(first) != items(second)) {
        std::abort();
    }
    std::vector<MasterRecord> third;
    mdlMasterIO::ParseMasterText(mdlMasterIO::MasterFileText(count, second), third);
    if (!SameMasters(second, third)) {
        std::abort();
    }
    return 0;
}
