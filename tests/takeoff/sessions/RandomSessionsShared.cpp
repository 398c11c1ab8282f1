/*
 * Lays out a corridor plan from random draws, and separately finds the overlap of two lines by
 * projecting one onto the other. The functions share no state; adding or reordering draws in the
 * first changes the plan a seed gives.
 */
#include "RandomSessionsShared.h"

#include <algorithm>
#include <cmath>

namespace sessiontest::shared {

std::vector<Room> Corridor(std::mt19937_64& rng, double left, double bottom, double top) {
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Sizes that round at the last decimal, for a third of the offices.
    static const double oddWidths[] = {3850, 4235, 4615, 5765, 6125};
    static const double corridorWidths[] = {1800, 2000, 2400, 1850};
    const double corridor = corridorWidths[pick(0, 3)];
    const double depth = pick(0, 2) == 0 ? 5765 : pick(40, 70) * 100.0;
    const int offices = pick(2, 4);
    std::vector<Room> rooms;
    // Zero width for now: the right end is known only once the offices' widths are summed.
    rooms.push_back({left, bottom, left, bottom + corridor});
    double x = left;
    for (int i = 0; i < offices; ++i) {
        const double width = pick(0, 2) == 0 ? oddWidths[pick(0, 4)] : pick(35, 80) * 100.0;
        // Cut at `top`: from bottom 0, corridor 2000 and depth 7000 under top 8000 leave an office
        // 6000 deep.
        rooms.push_back({x, bottom + corridor, x + width, std::min(bottom + corridor + depth, top)});
        x += width;
    }
    rooms.front().X2 = x + pick(0, 4) * 500.0;
    return rooms;
}

std::optional<Line> CommonPiece(const Line& a, const Line& b, double tolerance) {
    const double dx = a[2] - a[0], dy = a[3] - a[1];
    const double length = std::hypot(dx, dy);
    if (length <= tolerance) {
        return std::nullopt;
    }
    const double ux = dx / length, uy = dy / length;
    // Both ends of b on a's line.
    auto off = [&](double x, double y) { return std::abs((x - a[0]) * uy - (y - a[1]) * ux); };
    // The direction has unit length, so the cross product is a distance comparable with the
    // tolerance.
    if (off(b[0], b[1]) > tolerance || off(b[2], b[3]) > tolerance) {
        return std::nullopt;
    }
    auto along = [&](double x, double y) { return (x - a[0]) * ux + (y - a[1]) * uy; };
    // Min and max make b's direction irrelevant: a from 0 to 10000 and b from 12000 to 4000 give
    // 4000 to 10000.
    const double t0 = std::max(0.0, std::min(along(b[0], b[1]), along(b[2], b[3])));
    const double t1 = std::min(length, std::max(along(b[0], b[1]), along(b[2], b[3])));
    if (t1 - t0 <= tolerance) {
        return std::nullopt;
    }
    return Line{a[0] + ux * t0, a[1] + uy * t0, a[0] + ux * t1, a[1] + uy * t1};
}

} // namespace sessiontest::shared
