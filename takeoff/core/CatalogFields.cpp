// Field access over the catalogue rows in memory.
#include "core/CatalogFields.h"

#include "document/mdlCommonSettings.h"

#include <algorithm>

namespace catalogfields {

// Cuts catalogue rows at their TABs by scanning from the row's start on each call, and hands out
// views instead of copies. A view holds only while the row text behind it is unchanged.
std::optional<std::u16string_view> Field(std::u16string_view row, std::size_t n) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t tab = row.find(u'\t', start);
        if (tab == std::u16string_view::npos) {
            return std::nullopt;
        }
        start = tab + 1;
    }
    // The last field has no closing TAB and runs to the row's end: "A", TAB gives an empty field
    // 1, not none.
    const std::size_t end = row.find(u'\t', start);
    return row.substr(start, end == std::u16string_view::npos ? row.size() - start : end - start);
}

std::size_t FieldCount(std::u16string_view row) {
    return static_cast<std::size_t>(std::count(row.begin(), row.end(), u'\t')) + 1;
}

std::size_t RowCount() {
    // A negative count becomes 0 before the cast, which would otherwise make it huge.
    const auto count = static_cast<std::size_t>(std::max(mdlCommon::g_nCatalogRowCount, 0));
    return std::min(count, mdlCommon::g_sCatalogRows.size());
}

// Unchecked: index must be below RowCount().
std::u16string_view RowAt(std::size_t index) {
    return mdlCommon::g_sCatalogRows[index];
}

std::u16string FieldText(std::u16string_view row, std::size_t n) {
    const auto field = Field(row, n);
    return field ? std::u16string(*field) : std::u16string();
}

} // namespace catalogfields
