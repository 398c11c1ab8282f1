// The texts of the grid-line and auxiliary-line dialogs: names with their half-width spaces
// removed and whole numbers written back as decimal text. (Numbers typed into the boxes are
// read by the program's field-number reader, see BlDialog.h.)
#pragma once

#include <string>
#include <string_view>

namespace BlInput {

// The text with every half-width space removed; full-width spaces stay.
std::u16string SpaceAllTrim(std::u16string_view text);

// The decimal text of a whole number.
std::u16string Decimal(long long value);

} // namespace BlInput
