// Reading and filling the host's string arrays for the exchange members.
#include "automation/NameArrays.h"

#include "platform/text/Cp932.h"

#include <algorithm>

namespace namearrays {

// Copies the host's number and string tables into vectors and writes names back, converting
// between wide text and CP932 on the way. ReadNamePairs is built on ReadNames; StoreNames goes the
// other way and changes the host's array in place.
std::vector<std::int32_t> Widen(const std::int16_t* values, std::ptrdiff_t count) {
    if (values == nullptr || count <= 0) {
        return {};
    }
    return std::vector<std::int32_t>(values, values + count);
}

std::vector<std::string> ReadNames(const automation::Variant& names) {
    std::vector<std::string> out;
    if (!names.IsArray()) {
        return out;
    }
    const automation::SafeArray& array = names.AsArray();
    out.reserve(array.Count());
    for (std::size_t i = 0; i < array.Count(); ++i) {
        const std::optional<std::u16string> text = array.At(i).ToBStr();
        // An element that does not convert still takes its place, so name i stays at element i;
        // ReadNamePairs needs this to match its two lists.
        out.push_back(text ? cp932::FromWide(*text) : std::string());
    }
    return out;
}

std::size_t StoreNames(automation::Variant& names, const std::vector<std::string>& cp932Names) {
    if (!names.IsArray()) {
        return 0;
    }
    automation::SafeArray& array = names.AsArray();
    // Elements past the last name keep what they held: three names change the first three of five.
    const std::size_t count = std::min(array.Count(), cp932Names.size());
    for (std::size_t i = 0; i < count; ++i) {
        array.Set(i, automation::Variant::BStr(cp932::ToWide(cp932Names[i])));
    }
    return count;
}

void ReadNamePairs(const automation::Variant& first, const automation::Variant& second,
                   std::vector<std::string>& firstNames, std::vector<std::string>& secondNames) {
    firstNames = ReadNames(first);
    secondNames = ReadNames(second);
    const std::size_t count = std::min(firstNames.size(), secondNames.size());
    firstNames.resize(count);
    secondNames.resize(count);
}

} // namespace namearrays
