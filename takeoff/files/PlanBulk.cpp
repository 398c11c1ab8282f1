// Splitting an imported plan's elements into its bulk and the strays far outside it.
#include "files/PlanBulk.h"

#include <algorithm>

namespace {

// The value at a position of the sorted values (0 = smallest).
double Nth(std::vector<double>& values, std::size_t n) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
    return values[n];
}

void Extend(PlanBox& box, const PlanBox& by, bool first) {
    if (first) {
        box = by;
        return;
    }
    box.X1 = std::min(box.X1, by.X1);
    box.Y1 = std::min(box.Y1, by.Y1);
    box.X2 = std::max(box.X2, by.X2);
    box.Y2 = std::max(box.Y2, by.Y2);
}

} // namespace

PlanBulk FindPlanBulk(const std::vector<PlanBox>& boxes) {
    PlanBulk bulk;
    const std::size_t n = boxes.size();
    if (n < 5) {
        for (std::size_t i = 0; i < n; ++i) {
            Extend(bulk.Box, boxes[i], i == 0);
        }
        return bulk;
    }
    // Halves first: the centre of a box near the largest double stays finite.
    std::vector<double> xs(n), ys(n), sizes(n);
    for (std::size_t i = 0; i < n; ++i) {
        const PlanBox& b = boxes[i];
        xs[i] = b.X1 / 2 + b.X2 / 2;
        ys[i] = b.Y1 / 2 + b.Y2 / 2;
        sizes[i] = std::max(b.X2 - b.X1, b.Y2 - b.Y1);
    }
    const std::size_t low = (n - 1) / 4;
    const std::size_t high = n - 1 - low;
    const double cx1 = Nth(xs, low), cx2 = Nth(xs, high);
    const double cy1 = Nth(ys, low), cy2 = Nth(ys, high);
    const double size = std::max({cx2 - cx1, cy2 - cy1, Nth(sizes, n / 2)});
    const double reach = PlanStrayDistance * size;
    bool first = true;
    for (const PlanBox& b : boxes) {
        const bool inside = b.X1 >= cx1 - reach && b.X2 <= cx2 + reach && b.Y1 >= cy1 - reach &&
                            b.Y2 <= cy2 + reach;
        if (!inside) {
            ++bulk.Strays;
            continue;
        }
        Extend(bulk.Box, b, first);
        first = false;
    }
    return bulk;
}
