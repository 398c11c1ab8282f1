// The pairing walk of a room point row.
#include "rooms/RoomPointRow.h"

#include "core/mdlGatherCommon.h"

#include <cmath>

namespace roompointrow {

// Turns a row of flagged points into outline segments and names the element that closes them.
// WalkPoints looks at neighbouring pairs, and ClosingOf needs its ArcOpen result to choose between
// arc and line. Flags 0,1,1 give one arc 0-1-2, and 0,1,1,1,1 give arcs 0-1-2 and 2-3-4.
Walk WalkPoints(std::size_t n, std::span<const std::int16_t> flags) {
    Walk walk;
    if (n > flags.size()) {
        n = flags.size();
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const bool a = flags[i] != 0;
        const bool b = flags[i + 1] != 0;
        if (!b) {
            if (walk.ArcOpen) {
                // The arc was given up after its middle point: keep the start joined to it.
                walk.Segments.push_back({false, i - 1, 0, i});
            }
            walk.Segments.push_back({false, i, 0, i + 1});
            walk.ArcOpen = false;
            walk.ArcClosed = false;
        } else if (!a || !walk.ArcOpen) {
            walk.ArcOpen = true;
            walk.ArcClosed = false;
        } else {
            walk.Segments.push_back({true, i - 1, i, i + 1});
            walk.ArcOpen = false;
            walk.ArcClosed = true;
        }
    }
    return walk;
}

Closing ClosingOf(std::size_t n, std::span<const double> xs, std::span<const double> ys,
                  const Walk& walk) {
    if (n == 0 || n > xs.size() || n > ys.size()) {
        return Closing::None;
    }
    const std::size_t last = n - 1;
    // A single point is compared with itself and so needs no closing element.
    if (std::abs(xs[last] - xs[0]) <= 0.1 && std::abs(ys[last] - ys[0]) <= 0.1) {
        return Closing::None;
    }
    return walk.ArcOpen ? Closing::Arc : Closing::Line;
}

bool Collinear(double x1, double y1, double x2, double y2, double x3, double y3) {
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    return !mdlGatherCommon::CircleFrom3Points(x1, y1, x2, y2, x3, y3, cx, cy, r);
}

} // namespace roompointrow
