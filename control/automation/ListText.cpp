// Formatting and parsing of the comma-separated list texts of the control's table properties.
#include "automation/ListText.h"

#include <limits>

namespace {

// Turns number tables into comma-separated text and back. The three FormatListText overloads share
// one formatter, and the three ParseListText overloads share one splitter that passes each item to
// ListItemValue, so they differ only in how the 32-bit result goes into the table. An unsigned
// entry makes the round trip through its signed form: 4294967295 is written as -1 and read back as
// 4294967295.
template <typename T> std::string FormatAny(std::span<const T> values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i != 0) {
            text += ',';
        }
        text += std::to_string(static_cast<std::int32_t>(values[i]));
    }
    return text;
}

// Calls `store(index, value)` for each item of the text, at most `capacity` items.
template <typename Store>
int ForEachItem(std::string_view text, std::size_t capacity, Store store) {
    std::size_t index = 0;
    std::size_t start = 0;
    // An empty text still holds one item, so it sets entry 0 to 0 and returns 1; "5," sets two
    // entries, 5 and 0.
    while (index < capacity) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        store(index, ListItemValue(item));
        ++index;
        if (comma == std::string_view::npos) {
            break;
        }
        // After a trailing comma this equals the text's size, which substr still accepts and
        // answers with an empty item.
        start = comma + 1;
    }
    return static_cast<int>(index);
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::string FormatListText(std::span<const std::int32_t> values) {
    return FormatAny(values);
}
std::string FormatListText(std::span<const std::int16_t> values) {
    return FormatAny(values);
}
std::string FormatListText(std::span<const std::uint32_t> values) {
    return FormatAny(values);
}

std::int32_t ListItemValue(std::string_view item) {
    std::size_t i = 0;
    while (i < item.size() && IsBlank(item[i])) {
        ++i;
    }
    bool negative = false;
    if (i < item.size() && (item[i] == '+' || item[i] == '-')) {
        negative = item[i] == '-';
        ++i;
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    std::int64_t value = 0;
    for (; i < item.size() && item[i] >= '0' && item[i] <= '9'; ++i) {
        value = value * 10 + (item[i] - '0');
        // Holding the value after each digit keeps the 64-bit product from overflowing, however
        // many digits follow. The cap is 2147483648, the magnitude of the lowest value, so
        // "-2147483648" comes out exactly while "2147483648" ends at 2147483647.
        if (value > kMax + 1) {
            value = kMax + 1; // enough to saturate either way
        }
    }
    if (negative) {
        value = -value;
    }
    return static_cast<std::int32_t>(value < kMin ? kMin : (value > kMax ? kMax : value));
}

int ParseListText(std::string_view text, std::span<std::int32_t> table) {
    return ForEachItem(text, table.size(), [&](std::size_t i, std::int32_t v) { table[i] = v; });
}

int ParseListText(std::string_view text, std::span<std::int16_t> table) {
    return ForEachItem(text, table.size(), [&](std::size_t i, std::int32_t v) {
        // The value is cut, not saturated: 65535 is stored as -1 and 70000 as 4464.
        table[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
    });
}

int ParseListText(std::string_view text, std::span<std::uint32_t> table) {
    return ForEachItem(text, table.size(), [&](std::size_t i, std::int32_t v) {
        table[i] = static_cast<std::uint32_t>(v);
    });
}
