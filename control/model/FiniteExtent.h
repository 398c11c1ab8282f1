// Whether an element stays in finite numbers: the corners of its extent and the extent's width
// and height. A member that makes or places elements refuses one that fails (a huge scale, a
// line from one end of the doubles to the other, an offset past the largest double): such an
// element would fit no view, measure as infinite and save as nonsense.
#pragma once

#include "model/CDrawElement.h"

#include <cmath>

class ElementTransform;

// `transform`, when given, places the element first. An element without an extent passes.
inline bool HasFiniteExtent(const CDrawElement& element,
                            const ElementTransform* transform = nullptr) {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    if (element.GetExtent(transform != nullptr ? 1 : 0, transform, x1, y1, x2, y2) == 0) {
        return true;
    }
    // A difference is finite only when both ends are.
    return std::isfinite(x2 - x1) && std::isfinite(y2 - y1);
}
