// Gathering the live elements that a list of element numbers names, for the drawing's region
// and hatch requests, which refuse the whole list when one number names nothing.
#pragma once

#include "model/CDrawDatabase.h"

#include <cstdint>
#include <span>
#include <vector>

// Clears `out` and fills it with the live elements the numbers name, in their order. False at
// the first number that names no live element.
inline bool GatherLiveElements(const CDrawDatabase& db, std::span<const std::int32_t> numbers,
                               std::vector<const CDrawElement*>& out) {
    out.clear();
    for (std::int32_t number : numbers) {
        const CDrawElement* element = db.GetElement(ElementNumber{number});
        if (!element) {
            return false;
        }
        out.push_back(element);
    }
    return true;
}
