// The arrays the exchange members trade with the host: 16-bit number tables, and string arrays
// (one-dimensional arrays held by a variant, read from their lower to their upper bound). Names
// travel as CP932 inside the control and as wide strings in the host's arrays.
#pragma once

#include "platform/automation/Variant.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace namearrays {

// The first `count` numbers of a host's 16-bit table as 32-bit values; empty for no table or a
// count of 0 or less.
std::vector<std::int32_t> Widen(const std::int16_t* values, std::ptrdiff_t count);

// The elements of the array the variant holds, in CP932; an element that is not a string
// gives an empty name. Empty for a variant that holds no array.
std::vector<std::string> ReadNames(const automation::Variant& names);

// Stores name i at the array's index lower bound + i for as many names as the array has
// elements; names that do not fit are dropped, and so is everything for a variant that holds
// no array. The number of names stored.
std::size_t StoreNames(automation::Variant& names, const std::vector<std::string>& cp932Names);

// Two arrays read at the same indices, over the first array's bounds, into two parallel lists.
// Where the second array is shorter than the first, the pairs end with it.
void ReadNamePairs(const automation::Variant& first, const automation::Variant& second,
                   std::vector<std::string>& firstNames, std::vector<std::string>& secondNames);

} // namespace namearrays
