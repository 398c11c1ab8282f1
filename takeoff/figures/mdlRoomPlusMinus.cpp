// Splitting a room's outline into loops: chaining by touching ends, then containment.
#include "figures/mdlRoomPlusMinus.h"

#include "document/DocumentControl.h"

#include <cmath>
#include <cstddef>

namespace mdlRoomPlusMinus {

namespace {

// End points closer than this in x and in y touch (the program's chain tolerance).
constexpr double TouchTolerance = 0.1;

struct Segment {
    std::int32_t number;
    double x1;
    double y1;
    double x2;
    double y2;
};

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
        Segment s{number, 0.0, 0.0, 0.0, 0.0};
        if (doc.GetUserAreaInt(number, 0) != recNum ||
            !doc.GetLineData(number, s.x1, s.y1, s.x2, s.y2)) {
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
                    endX = s.x2;
                    endY = s.y2;
                    found = true;
                } else if (Touch(endX, endY, s.x2, s.y2)) {
                    loop.xs.push_back(s.x2);
                    loop.ys.push_back(s.y2);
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
