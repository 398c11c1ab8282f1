// Splitting a room's outline of lines and arcs into loops: chaining by touching ends, then
// containment.
#include "figures/mdlRoomPlusMinus.h"

#include "document/DocumentControl.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace mdlRoomPlusMinus {

namespace {

// End points closer than this in x and in y touch (the program's chain tolerance).
constexpr double TouchTolerance = 0.1;

// Arcs are followed through this many points between their ends, so that a loop bounded by
// arcs has a polygon close enough for the containment test.
constexpr int ArcSteps = 32;

struct Point {
    double x;
    double y;
};

// A line or an arc of the outline: its ends, and for an arc the points between them, in the
// direction from (x1, y1) to (x2, y2).
struct Segment {
    std::int32_t number;
    double x1;
    double y1;
    double x2;
    double y2;
    std::vector<Point> between;
};

// An outline element's ends and inner points; false for an element that is neither a line
// nor an arc.
bool ReadSegment(DocumentControl& doc, std::int32_t number, Segment& s) {
    if (doc.GetLineData(number, s.x1, s.y1, s.x2, s.y2)) {
        return true;
    }
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double start = 0.0;
    double end = 0.0;
    if (!doc.GetArcData(number, cx, cy, r, start, end)) {
        return false;
    }
    // Arcs run counter-clockwise from their start angle to their end angle.
    const double a1 = start * std::numbers::pi / 180.0;
    double a2 = end * std::numbers::pi / 180.0;
    while (a2 <= a1) {
        a2 += 2.0 * std::numbers::pi;
    }
    s.x1 = cx + r * std::cos(a1);
    s.y1 = cy + r * std::sin(a1);
    s.x2 = cx + r * std::cos(a2);
    s.y2 = cy + r * std::sin(a2);
    for (int k = 1; k < ArcSteps; ++k) {
        const double a = a1 + (a2 - a1) * k / ArcSteps;
        s.between.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return true;
}

struct Loop {
    std::vector<std::int32_t> numbers;
    std::vector<double> xs; // the loop's vertices in walking order
    std::vector<double> ys;
};

bool Touch(double ax, double ay, double bx, double by) {
    return std::abs(ax - bx) < TouchTolerance && std::abs(ay - by) < TouchTolerance;
}

// Even-odd test of a point against a polygon.
bool Inside(double x, double y, const Loop& loop) {
    bool inside = false;
    const std::size_t n = loop.xs.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = loop.xs[i];
        const double yi = loop.ys[i];
        const double xj = loop.xs[j];
        const double yj = loop.ys[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

// A loop lies in another when the midpoints of its sides do (a hole may share a corner).
bool Contains(const Loop& outer, const Loop& inner) {
    const std::size_t n = inner.xs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = (i + 1) % n;
        if (!Inside((inner.xs[i] + inner.xs[k]) / 2.0, (inner.ys[i] + inner.ys[k]) / 2.0, outer)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool SplitOutlineLoops(DocumentControl& doc, std::vector<std::int32_t>& elementNos,
                       std::vector<std::vector<std::int32_t>>& holes) {
    if (elementNos.empty()) {
        return false;
    }
    std::vector<Segment> segments;
    const std::int16_t recNum = doc.GetUserAreaInt(elementNos.front(), 0);
    for (std::int32_t number : elementNos) {
        Segment s{number, 0.0, 0.0, 0.0, 0.0, {}};
        if (doc.GetUserAreaInt(number, 0) != recNum || !ReadSegment(doc, number, s)) {
            return false;
        }
        segments.push_back(s);
    }

    std::vector<bool> used(segments.size(), false);
    std::vector<Loop> loops;
    for (std::size_t start = 0; start < segments.size(); ++start) {
        if (used[start]) {
            continue;
        }
        Loop loop;
        used[start] = true;
        const Segment& first = segments[start];
        loop.numbers.push_back(first.number);
        loop.xs.push_back(first.x1);
        loop.ys.push_back(first.y1);
        for (const Point& p : first.between) {
            loop.xs.push_back(p.x);
            loop.ys.push_back(p.y);
        }
        double endX = first.x2;
        double endY = first.y2;
        while (!Touch(endX, endY, first.x1, first.y1)) {
            bool found = false;
            for (std::size_t i = 0; i < segments.size() && !found; ++i) {
                if (used[i]) {
                    continue;
                }
                const Segment& s = segments[i];
                if (Touch(endX, endY, s.x1, s.y1)) {
                    loop.xs.push_back(s.x1);
                    loop.ys.push_back(s.y1);
                    for (auto p = s.between.begin(); p != s.between.end(); ++p) {
                        loop.xs.push_back(p->x);
                        loop.ys.push_back(p->y);
                    }
                    endX = s.x2;
                    endY = s.y2;
                    found = true;
                } else if (Touch(endX, endY, s.x2, s.y2)) {
                    loop.xs.push_back(s.x2);
                    loop.ys.push_back(s.y2);
                    for (auto p = s.between.rbegin(); p != s.between.rend(); ++p) {
                        loop.xs.push_back(p->x);
                        loop.ys.push_back(p->y);
                    }
                    endX = s.x1;
                    endY = s.y1;
                    found = true;
                }
                if (found) {
                    used[i] = true;
                    loop.numbers.push_back(s.number);
                }
            }
            if (!found) {
                return false; // the chain does not close
            }
        }
        if (loop.xs.size() < 3) {
            return false; // one or two lines enclose nothing
        }
        loops.push_back(std::move(loop));
    }

    for (std::size_t outer = 0; outer < loops.size(); ++outer) {
        bool containsAll = true;
        for (std::size_t other = 0; other < loops.size() && containsAll; ++other) {
            containsAll = other == outer || Contains(loops[outer], loops[other]);
        }
        if (containsAll) {
            holes.clear();
            for (std::size_t other = 0; other < loops.size(); ++other) {
                if (other != outer) {
                    holes.push_back(loops[other].numbers);
                }
            }
            elementNos = loops[outer].numbers;
            return true;
        }
    }
    return false;
}

} // namespace mdlRoomPlusMinus
