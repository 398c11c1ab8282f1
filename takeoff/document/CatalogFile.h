// The rows of a master catalogue file: code page 932 lines ended by CR LF (a bare LF is taken
// too); lines that are empty or hold only spaces are skipped, the others kept whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

std::vector<std::u16string> ParseCatalogRows(std::string_view bytes);
