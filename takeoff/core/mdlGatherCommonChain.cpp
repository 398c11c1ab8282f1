// Chaining picked lines and arcs: the order in which they meet, the vertex list of a chain and
// the total length of the lines of a pick. Every crossing is the control's (GetIntersectPoint,
// one real and one virtual point at most); a real crossing always wins over a virtual one.
#include "core/mdlGatherCommon.h"

#include "document/DocumentControl.h"
#include "document/ElementError.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <utility>

namespace mdlGatherCommon {

namespace {

// Element type numbers as ElementType reports them. Only these two kinds have end points for the
// chaining; an element of another type can join through a real crossing but never through a
// virtual one.
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;

// Two crossings closer than this in x and in y are one joint.
constexpr double SameJoint = 1.0;
// A virtual crossing joins two elements only when an end of each lies this near it.
constexpr double EndReach = 30.0;
// The crossing of the first and last element closes a chain when it lies farther than this
// from the first vertex.
constexpr double ClosedGap = 0.1;

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Either point may be missing. An empty Crossing means the call worked but the two elements do not
// meet, whereas a failed call gives no Crossing at all.
struct Crossing {
    std::optional<Point> real;
    std::optional<Point> virt;
};

// The control's crossings of two elements; nothing when the call fails.
std::optional<Crossing> Intersect(DocumentControl& doc, std::int32_t a, std::int32_t b) {
    double x = 0.0;
    double y = 0.0;
    double vx = 0.0;
    double vy = 0.0;
    std::int16_t count = 0;
    std::int16_t vcount = 0;
    if (!doc.GetIntersectPoint(a, b, count, 1, &x, &y, vcount, 1, &vx, &vy)) {
        return std::nullopt;
    }
    Crossing c;
    if (count > 0) {
        c.real = Point{x, y};
    }
    if (vcount > 0) {
        c.virt = Point{vx, vy};
    }
    return c;
}

// The existence test comes first, so a stale element number ends in an ElementError instead of a
// type read from nothing.
std::int16_t TypeOf(DocumentControl& doc, std::int32_t elementNo) {
    if (!doc.ElementExists(elementNo)) {
        throw ElementError("no element", elementNo);
    }
    return doc.ElementType(elementNo);
}

// The three points that describe an arc as vertices; the middle lies on the curve halfway along
// the sweep, not on the chord.
struct ArcPoints {
    Point start;
    Point middle;
    Point end;
};

ArcPoints ReadArc(DocumentControl& doc, std::int32_t elementNo) {
    double cx = 0.0;
    double cy = 0.0;
    double r = 0.0;
    double sa = 0.0;
    double ea = 0.0;
    if (!doc.GetArcData(elementNo, cx, cy, r, sa, ea)) {
        throw ElementError("no arc data", elementNo);
    }
    // The angles are in degrees, and a sweep through 0 has an end angle below its start. From 350
    // to 10 the end becomes 370 and the middle 360, on the arc; a plain average would give 180, on
    // the opposite side.
    const double eaUnwrapped = ea < sa ? ea + 360.0 : ea;
    const double mid = (sa + eaUnwrapped) / 2.0;
    return {{cx + r * std::cos(DegToRad(sa)), cy + r * std::sin(DegToRad(sa))},
            {cx + r * std::cos(DegToRad(mid)), cy + r * std::sin(DegToRad(mid))},
            {cx + r * std::cos(DegToRad(ea)), cy + r * std::sin(DegToRad(ea))}};
}

std::pair<Point, Point> ReadLine(DocumentControl& doc, std::int32_t elementNo) {
    Point a;
    Point b;
    if (!doc.GetLineData(elementNo, a.x, a.y, b.x, b.y)) {
        throw ElementError("no line data", elementNo);
    }
    return {a, b};
}

// The two end points of a line or an arc; nothing for other elements.
std::optional<std::pair<Point, Point>> EndPoints(DocumentControl& doc, std::int32_t elementNo) {
    switch (TypeOf(doc, elementNo)) {
    case LineType:
        return ReadLine(doc, elementNo);
    case ArcType: {
        const ArcPoints arc = ReadArc(doc, elementNo);
        return std::make_pair(arc.start, arc.end);
    }
    default:
        return std::nullopt;
    }
}

// A square test, not a circular one: each axis must differ by less than the reach, and a
// difference equal to it does not count.
bool Near(const Point& p, double x, double y, double reach) {
    return std::fabs(p.x - x) < reach && std::fabs(p.y - y) < reach;
}

// One place where an element meets others. The offset is the element's pick index minus the
// neighbour's, so the neighbour is found again at index i - offset; element 2 meeting element 0
// stores 2.
struct Joint {
    bool set = false;
    Point at;
    int offset = 0;
};

double Dist(DocumentControl& doc, const Point& a, const Point& b) {
    return doc.Get2PDist(a.x, a.y, b.x, b.y);
}

// Of two candidate points, the one farther from `from`; the second on a tie.
Point Farther(DocumentControl& doc, const Point& first, const Point& second, const Point& from) {
    return Dist(doc, first, from) > Dist(doc, second, from) ? first : second;
}

} // namespace

bool EndsMeetAtPoint(DocumentControl& doc, std::int32_t first, std::int32_t second, double x,
                     double y) {
    const auto endsNear = [&](std::int32_t elementNo) {
        const auto ends = EndPoints(doc, elementNo);
        return ends.has_value() &&
               (Near(ends->first, x, y, EndReach) || Near(ends->second, x, y, EndReach));
    };
    // Both elements are read before the results are combined, so a missing second element raises
    // its error even when the first has no end near the point.
    const bool firstNear = endsNear(first);
    const bool secondNear = endsNear(second);
    return firstNear && secondNear;
}

// Works in two passes: each element first gets up to two neighbours from its crossings, then the
// neighbours are walked from an open end. If 10, 11 and 12 are picked and 12 touches both others,
// 10 and 11 each point to 12, and the chain becomes 10, 12, 11. The result only says that
// something was chained; a chainedCount below n shows that the walk stopped early.
bool ChainLines(DocumentControl& doc, std::int16_t n, std::span<const std::int32_t> picked,
                std::int16_t& chainedCount, std::vector<std::int32_t>& chain, bool strict) {
    const int count = std::max<int>(n, 0);
    // One entry more than the picks, all zero, so a zero always follows the last chained number.
    chain.assign(static_cast<std::size_t>(count) + 1, 0);
    const auto E = [&](int i) { return picked[static_cast<std::size_t>(i)]; };
    if (static_cast<std::size_t>(count) > picked.size()) {
        throw std::out_of_range("ChainLines: fewer picked numbers than the count");
    }
    // The neighbours of each pick, by pick index. Zero means no neighbour, so element numbers have
    // to be positive for the walk to follow them.
    std::vector<std::int32_t> first(static_cast<std::size_t>(count), 0);
    std::vector<std::int32_t> second(static_cast<std::size_t>(count), 0);

    for (int i = 0; i < count; ++i) {
        Joint joints[2];
        for (int j = 0; j < count; ++j) {
            if (j == i) {
                continue;
            }
            const std::optional<Crossing> c = Intersect(doc, E(i), E(j));
            if (!c) {
                continue;
            }
            Point p;
            if (c->real) {
                p = *c->real;
            } else if (c->virt && EndsMeetAtPoint(doc, E(i), E(j), c->virt->x, c->virt->y)) {
                // The lines miss each other here and would only meet when extended. Without the
                // test of the ends, nearly any two lines that are not parallel would become
                // neighbours.
                p = *c->virt;
            } else {
                continue;
            }
            const int o = i - j;
            bool placed = false;
            for (Joint& joint : joints) {
                if (!joint.set) {
                    joint = Joint{true, p, o};
                    placed = true;
                } else if (Near(joint.at, p.x, p.y, SameJoint)) {
                    // When several elements meet at one point, the one nearest in pick order
                    // becomes the neighbour; on a tie the one found first stays. The stored point
                    // does not move.
                    if (std::abs(o) < std::abs(joint.offset)) {
                        joint.offset = o;
                    }
                    placed = true;
                }
                if (placed) {
                    break;
                }
            }
            // A third distinct point is ignored: an element has at most two joints.
            if (joints[0].set && joints[1].set &&
                std::abs(joints[0].offset) > std::abs(joints[1].offset)) {
                // Keeps the joint whose neighbour is nearest in pick order in front, as it becomes
                // the first neighbour and the walk tries that one first.
                std::swap(joints[0], joints[1]);
            }
        }
        auto& f = first[static_cast<std::size_t>(i)];
        auto& s = second[static_cast<std::size_t>(i)];
        for (const Joint& joint : joints) {
            if (!joint.set) {
                continue;
            }
            const std::int32_t neighbour = E(i - joint.offset);
            if (f == 0) {
                f = neighbour;
            } else if (s == 0) {
                s = neighbour;
            }
        }
        if (!strict && f == 0 && s == 0 && i < count - 1) {
            f = E(i + 1);
        }
    }

    // Start at an open end when there is one.
    std::int32_t current = count > 0 ? E(0) : 0;
    for (int i = 0; i < count; ++i) {
        // Exactly one neighbour marks an open end. In a closed ring each element has two, so the
        // walk keeps the first pick as its start.
        if (first[static_cast<std::size_t>(i)] > 0 && second[static_cast<std::size_t>(i)] == 0) {
            current = E(i);
            break;
        }
    }
    int chained = 0;
    while (current > 0 && chained < count) {
        int l = 0;
        while (l < count && E(l) != current) {
            ++l;
        }
        chain[static_cast<std::size_t>(chained++)] = current;
        // The current element is struck from all neighbour lists before the next one is chosen.
        // This keeps the walk from turning back or running round a ring again.
        for (int k = 0; k < count; ++k) {
            if (first[static_cast<std::size_t>(k)] == current) {
                first[static_cast<std::size_t>(k)] = 0;
            }
            if (second[static_cast<std::size_t>(k)] == current) {
                second[static_cast<std::size_t>(k)] = 0;
            }
        }
        if (l >= count) {
            break;
        }
        const std::int32_t f = first[static_cast<std::size_t>(l)];
        current = f > 0 ? f : second[static_cast<std::size_t>(l)];
    }
    chainedCount = static_cast<std::int16_t>(chained);
    return chained >= 1;
}

// Turns an ordered chain into vertices: the joints of successive elements, with an arc's middle
// point before the joint that ends it. A closed chain starts and ends with the closing crossing;
// an open one gets the outer ends of its first and last elements.
bool GetChainVertices(DocumentControl& doc, std::int16_t n, std::span<const std::int32_t> chain,
                      std::int16_t& count, std::vector<double>& xs, std::vector<double>& ys,
                      std::vector<bool>& arcMiddle) {
    // An empty chain counts as success, and the count and lists keep whatever the caller had in
    // them.
    if (n < 1) {
        return true;
    }
    if (static_cast<std::size_t>(n) > chain.size()) {
        throw std::out_of_range("GetChainVertices: fewer chain entries than the count");
    }
    const auto E = [&](int i) { return chain[static_cast<std::size_t>(i)]; };
    const auto fill = [&](std::size_t size) {
        xs.assign(size, 0.0);
        ys.assign(size, 0.0);
        arcMiddle.assign(size, false);
    };
    const auto put = [&](std::size_t at, const Point& p, bool middle) {
        xs[at] = p.x;
        ys[at] = p.y;
        arcMiddle[at] = middle;
    };

    if (n == 1) {
        switch (TypeOf(doc, E(0))) {
        case LineType: {
            const auto [a, b] = ReadLine(doc, E(0));
            // One entry more than the two vertices; the valid length is the count, not the size of
            // the lists.
            fill(3);
            put(0, a, false);
            put(1, b, false);
            count = 2;
            break;
        }
        case ArcType: {
            const ArcPoints arc = ReadArc(doc, E(0));
            fill(4);
            put(0, arc.start, true);
            put(1, arc.middle, true);
            put(2, arc.end, false);
            count = 3;
            break;
        }
        default:
            break;
        }
        return true;
    }

    struct Vertex {
        Point p;
        bool middle = false;
    };
    std::vector<Vertex> work;
    for (int i = 0; i + 1 < n; ++i) {
        const std::optional<Crossing> c = Intersect(doc, E(i), E(i + 1));
        // Successive elements must cross, but a virtual crossing is accepted here at any distance
        // from their ends. On failure the output lists have not been touched yet.
        if (!c || (!c->real && !c->virt)) {
            return false;
        }
        const Point joint = c->real ? *c->real : *c->virt;
        if (TypeOf(doc, E(i)) == ArcType) {
            work.push_back({ReadArc(doc, E(i)).middle, true});
        }
        work.push_back({joint, false});
    }
    const std::size_t m = work.size();

    std::optional<Point> closing;
    // With two elements the first and last are the only pair, and their crossing is already the
    // joint in the working list.
    if (n >= 3) {
        const std::optional<Crossing> c = Intersect(doc, E(0), E(n - 1));
        if (c && c->real &&
            (std::fabs(c->real->x - work[0].p.x) > ClosedGap ||
             std::fabs(c->real->y - work[0].p.y) > ClosedGap)) {
            closing = *c->real;
        }
    }

    const std::int16_t lastType = TypeOf(doc, E(n - 1));
    // Both branches below write at most m + 3 entries, so at least one zero entry remains behind
    // the vertices.
    fill(m + 4);
    std::size_t at = 0;
    if (closing) {
        // The closing point is written at both ends. Three lines forming a triangle give two
        // joints and this point twice, so the count is 4.
        put(at++, *closing, false);
        for (const Vertex& v : work) {
            put(at++, v.p, v.middle);
        }
        if (lastType == ArcType) {
            put(at++, ReadArc(doc, E(n - 1)).middle, true);
        }
        put(at++, *closing, false);
    } else {
        // The first element's outer end: away from the first joint (an arc's first working
        // entry is its own middle point, so its joint is the second).
        const std::int16_t firstType = TypeOf(doc, E(0));
        if (firstType == LineType) {
            const auto [a, b] = ReadLine(doc, E(0));
            put(0, Farther(doc, a, b, work[0].p), false);
        } else if (firstType == ArcType) {
            const ArcPoints arc = ReadArc(doc, E(0));
            put(0, Farther(doc, arc.start, arc.end, work[1].p), false);
        }
        at = 1;
        for (const Vertex& v : work) {
            put(at++, v.p, v.middle);
        }
        // The last working entry is always a joint, because an arc's middle is pushed before the
        // joint that follows it.
        const Point lastJoint = work[m - 1].p;
        if (lastType == LineType) {
            const auto [a, b] = ReadLine(doc, E(n - 1));
            put(at++, Farther(doc, a, b, lastJoint), false);
        } else if (lastType == ArcType) {
            const ArcPoints arc = ReadArc(doc, E(n - 1));
            // The last element's middle is not in the working list, which stops at the joint
            // before it, so it is added here ahead of the outer end.
            put(at++, arc.middle, true);
            put(at++, Farther(doc, arc.start, arc.end, lastJoint), false);
        } else {
            // Callers pass lines and arcs only; another element adds no end of its own.
            ++at;
        }
    }
    count = static_cast<std::int16_t>(at);
    return true;
}

// Arcs, other elements and numbers that no longer exist add nothing and raise no error. A number
// listed twice is counted twice.
double GetLinesTotalLength(DocumentControl& doc, std::int16_t n,
                           std::span<const std::int32_t> elements) {
    double total = 0.0;
    // A negative n counts as 0, and an n beyond the list is cut to its size, unlike the chain
    // functions above, which throw.
    const std::size_t limit = std::min<std::size_t>(std::max<int>(n, 0), elements.size());
    for (std::size_t i = 0; i < limit; ++i) {
        const std::int32_t e = elements[i];
        double x1 = 0.0;
        double y1 = 0.0;
        double x2 = 0.0;
        double y2 = 0.0;
        if (doc.ElementExists(e) && doc.ElementType(e) == LineType &&
            doc.GetLineData(e, x1, y1, x2, y2)) {
            total += doc.Get2PDist(x1, y1, x2, y2);
        }
    }
    return total;
}

} // namespace mdlGatherCommon
