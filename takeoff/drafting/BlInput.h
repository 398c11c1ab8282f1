// How the boxes of the grid-line and auxiliary-line dialogs read what the user typed: whole
// numbers rounded to the nearest (halves to the even neighbour), plain numbers, the leading
// number of a text, and names with their half-width spaces removed. Every dialog of the
// drafting aids reads its boxes through these, so that they all agree on what a number is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace BlInput {

// The text as a whole number within 16 (32) bits: a numeric text rounded to the nearest whole
// number, halves to the even neighbour ("2.5" gives 2, "3.5" 4). Nothing for a text that is no
// number and for a number outside the type's range.
std::optional<std::int16_t> WholeNumber16(std::u16string_view text);
std::optional<std::int32_t> WholeNumber32(std::u16string_view text);

// The text as a number; nothing when it is no number.
std::optional<double> Number(std::u16string_view text);

// The number at the start of the text ("12abc" gives 12, "abc" 0), blanks skipped.
double LeadingNumber(std::u16string_view text);

// The text with every half-width space removed; full-width spaces stay.
std::u16string SpaceAllTrim(std::u16string_view text);

// The decimal text of a whole number.
std::u16string Decimal(long long value);

} // namespace BlInput
