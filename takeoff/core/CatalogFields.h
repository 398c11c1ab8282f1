// Reading the catalogue rows in memory field by field without copying them: the rows of
// mdlCommon::g_sCatalogRows in file order, and field n of a row (fields cut at TAB, field 0
// the row letter).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace catalogfields {

// Field n of the row; none when the row has fewer than n + 1 fields.
std::optional<std::u16string_view> Field(std::u16string_view row, std::size_t n);
// The same as a text of its own; empty when the row has no such field.
std::u16string FieldText(std::u16string_view row, std::size_t n);
// The number of fields of the row.
std::size_t FieldCount(std::u16string_view row);

// Calls `visit` with every non-empty catalogue row in file order until it answers false.
template <class Visit> void ForEachRow(Visit&& visit);

// The rows as they stand now (their count and the row at an index).
std::size_t RowCount();
std::u16string_view RowAt(std::size_t index);

template <class Visit> void ForEachRow(Visit&& visit) {
    const std::size_t count = RowCount();
    for (std::size_t i = 0; i < count; ++i) {
        const std::u16string_view row = RowAt(i);
        if (!row.empty() && !visit(row)) {
            return;
        }
    }
}

} // namespace catalogfields
