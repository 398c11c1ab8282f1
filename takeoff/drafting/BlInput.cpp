// Reading the boxes of the drafting dialogs through the toolkit's run-time conversions.
#include "drafting/BlInput.h"

#include "platform/runtime/Runtime.h"

namespace BlInput {

std::optional<std::int16_t> WholeNumber16(std::u16string_view text) {
    if (!runtime::IsNumeric(text)) {
        return std::nullopt;
    }
    const runtime::Result<std::int16_t> value = runtime::CInt(text);
    return value.Ok() ? std::optional<std::int16_t>(value.Value()) : std::nullopt;
}

std::optional<std::int32_t> WholeNumber32(std::u16string_view text) {
    if (!runtime::IsNumeric(text)) {
        return std::nullopt;
    }
    const runtime::Result<std::int32_t> value = runtime::CLng(text);
    return value.Ok() ? std::optional<std::int32_t>(value.Value()) : std::nullopt;
}

std::optional<double> Number(std::u16string_view text) {
    if (!runtime::IsNumeric(text)) {
        return std::nullopt;
    }
    const runtime::Result<double> value = runtime::CDbl(text);
    return value.Ok() ? std::optional<double>(value.Value()) : std::nullopt;
}

double LeadingNumber(std::u16string_view text) {
    return runtime::Val(text).ValueOr(0.0);
}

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
