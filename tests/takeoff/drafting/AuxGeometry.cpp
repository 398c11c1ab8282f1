// Geometry checks of the auxiliary-line tests.
#include "AuxGeometry.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace draftingtest {

namespace {

// Lets tests compare lines and arcs by geometry, not by how a command happened to draw them.
// Undirected puts the smaller end point first, and LineSet rounds the result so that tiny
// calculation errors do not split equal lines. Through tests the distance from the centre first,
// then the angle.
std::vector<double> Undirected(const std::vector<double>& d) {
    if (std::make_pair(d[0], d[1]) > std::make_pair(d[2], d[3])) {
        return {d[2], d[3], d[0], d[1]};
    }
    return d;
}

} // namespace

std::set<std::vector<double>> LineSet(const std::vector<Element>& lines) {
    std::set<std::vector<double>> set;
    for (const Element& e : lines) {
        std::vector<double> d = Undirected(e.Data);
        for (double& v : d) {
            v = std::round(v * 1e6) / 1e6;
        }
        set.insert(d);
    }
    return set;
}

bool Through(const Element& arc, double x, double y) {
    if (std::fabs(std::hypot(x - arc.Data[0], y - arc.Data[1]) - arc.Data[2]) > kEps) {
        return false;
    }
    // fmod keeps the sign, so 360 is added and the remainder taken again: -90 becomes 270.
    const auto norm = [](double a) { return std::fmod(std::fmod(a, 360.0) + 360.0, 360.0); };
    const double angle =
        norm(std::atan2(y - arc.Data[1], x - arc.Data[0]) * 180 / std::numbers::pi);
    const double sweep = norm(arc.Data[4] - arc.Data[3]);
    const double from = norm(angle - arc.Data[3]);
    // Angles count from the arc's start, so a sweep across 0 works: from 350 to 10 the sweep is 20
    // and a point at 0 gives 10. The second test accepts a point a rounding error before the
    // start, which comes out near 360.
    return from <= sweep + 1e-9 || from >= 360 - 1e-9;
}

} // namespace draftingtest
