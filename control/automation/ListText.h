// The list text in which the control exchanges a whole table as one property value (the
// palette, the line-width sizes, the print widths): the entries in index order as signed
// decimal integers separated by single commas.
//
// Parsing is forgiving by design, because hosts and stored forms hand over whatever text they
// hold: every comma starts a new value, each value converts as far as its leading digits go (no
// digits give 0), values beyond the table are ignored, and entries after the last value given
// keep what they held.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// "v0,v1,...,vN-1" with no spaces and no separator at the end.
std::string FormatListText(std::span<const std::int32_t> values);
std::string FormatListText(std::span<const std::int16_t> values);
std::string FormatListText(std::span<const std::uint32_t> values); // shown as signed 32-bit

// The value of one list item in the manner of the C library's atol on a 32-bit long: leading
// blanks skipped, an optional sign, the digits up to the first other character, 0 without
// digits, held at the ends of the 32-bit range when it does not fit.
std::int32_t ListItemValue(std::string_view item);

// Fills the start of `table` from the list text. Returns the number of entries set.
int ParseListText(std::string_view text, std::span<std::int32_t> table);
int ParseListText(std::string_view text, std::span<std::int16_t> table); // low 16 bits
int ParseListText(std::string_view text, std::span<std::uint32_t> table);
