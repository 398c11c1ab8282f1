// Splitting a master catalogue file into its rows.
#include "document/CatalogFile.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

std::vector<std::u16string> ParseCatalogRows(std::string_view bytes) {
    std::vector<std::u16string> rows;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        if (end > start && bytes[end - 1] == '\r') {
            --end;
        }
        std::u16string line = cp932::ToWide(bytes.substr(start, end - start));
        if (!runtime::Trim(line).empty()) {
            rows.push_back(std::move(line));
        }
        start = next;
    }
    return rows;
}
