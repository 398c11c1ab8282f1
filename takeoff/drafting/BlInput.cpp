// Names and decimal texts of the drafting dialogs.
#include "drafting/BlInput.h"

#include "platform/runtime/Runtime.h"

namespace BlInput {

std::u16string SpaceAllTrim(std::u16string_view text) {
    std::u16string kept;
    kept.reserve(text.size());
    for (char16_t c : text) {
        if (c != u' ') {
            kept.push_back(c);
        }
    }
    return kept;
}

std::u16string Decimal(long long value) {
    return runtime::CStr(value);
}

} // namespace BlInput
