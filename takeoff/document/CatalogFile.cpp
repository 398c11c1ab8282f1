// Splitting a master catalogue file into its rows.
#include "document/CatalogFile.h"

#include "platform/runtime/Runtime.h"
#include "platform/text/Cp932.h"

std::vector<std::u16string> ParseCatalogRows(std::string_view bytes) {
    std::vector<std::u16string> rows;
    for (std::u16string& line : cp932::ToWideLines(bytes)) {
        if (!runtime::Trim(line).empty()) {
            rows.push_back(std::move(line));
        }
    }
    return rows;
}
