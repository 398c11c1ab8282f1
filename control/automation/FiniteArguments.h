// The test every member that takes coordinates runs first: a coordinate, radius, angle, scale
// or offset that is not a finite number would make elements that draw, fit the view (about
// 1e300 across) and save as nonsense, so the member refuses it as it refuses any bad argument.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

inline bool AllFinite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// The first `count` points; null arrays and counts below 1 hold none.
inline bool FinitePoints(std::int32_t count, const double* xs, const double* ys) {
    if (xs == nullptr || ys == nullptr) {
        return true;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            return false;
        }
    }
    return true;
}
