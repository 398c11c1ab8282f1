// Region expression trees.
#include "platform/gdi/Region.h"

#include <algorithm>
#include <climits>

namespace gdi {

// Keeps regions as immutable trees of shared nodes and answers questions about them. The factories
// and Combine fill a fresh Node and hand it to the private constructor as const, so copying a
// Region only shares a pointer. An empty region has no node at all, which is why the accessors
// test m_node and fall back to a default. Bounds and operator== walk the tree recursively and rely
// on the depth limit that Combine enforces.
struct Region::Node {
    Kind kind = Kind::Empty;
    gdi::Rect rect;
    std::vector<Point> points;
    PolyFillMode fillMode = PolyFillMode::Alternate;
    RegionOp op = RegionOp::Or;
    int depth = 1;
    Region left;
    Region right;
};

Region::Region() : m_node(nullptr) {}

Region::Region(std::shared_ptr<const Node> node) : m_node(std::move(node)) {}

Region Region::FromRect(const gdi::Rect& rect) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return Region();
    }
    auto node = std::make_shared<Node>();
    node->kind = Kind::Rect;
    node->rect = rect;
    return Region(std::move(node));
}

// The points are copied into the node, so the caller's span need only live for the call.
Region Region::FromPolygon(std::span<const Point> points, PolyFillMode mode) {
    if (points.size() < 3) {
        return Region();
    }
    auto node = std::make_shared<Node>();
    node->kind = Kind::Polygon;
    node->points.assign(points.begin(), points.end());
    node->fillMode = mode;
    return Region(std::move(node));
}

namespace {

// Rectangles that do not meet give a right edge at or before the left one, which FromRect turns
// into the empty region: [0, 10) and [20, 30) give left 20 and right 10.
Region IntersectRects(const gdi::Rect& a, const gdi::Rect& b) {
    return Region::FromRect(gdi::Rect{std::max(a.left, b.left), std::max(a.top, b.top),
                                      std::min(a.right, b.right), std::min(a.bottom, b.bottom)});
}

} // namespace

Region Region::Combine(const Region& a, const Region& b, RegionOp op) {
    if (op == RegionOp::And && b.GetKind() == Kind::Rect) {
        // Clipping to one rectangle after another (the commonest clip of all) stays one
        // rectangle, or one rectangle under the rest of the tree.
        if (a.GetKind() == Kind::Rect) {
            return IntersectRects(a.GetRect(), b.GetRect());
        }
        if (a.GetKind() == Kind::Combined && a.GetOp() == RegionOp::And &&
            a.Right().GetKind() == Kind::Rect) {
            // Only the right leaf is replaced, so the depth does not grow. With a = P And [0, 10)
            // and b = [5, 20), the result is P And [5, 10). If the two leaves do not meet, the
            // recursive call sees an empty operand and returns the empty region.
            return Combine(a.Left(), IntersectRects(a.Right().GetRect(), b.GetRect()), op);
        }
    }
    switch (op) {
    case RegionOp::Copy:
        return a;
    case RegionOp::And:
        if (a.GetKind() == Kind::Empty || b.GetKind() == Kind::Empty) {
            return Region();
        }
        break;
    case RegionOp::Or:
    case RegionOp::Xor:
        if (a.GetKind() == Kind::Empty) {
            return b;
        }
        if (b.GetKind() == Kind::Empty) {
            return a;
        }
        break;
    case RegionOp::Diff:
        if (a.GetKind() == Kind::Empty || b.GetKind() == Kind::Empty) {
            return a;
        }
        break;
    }
    const int depth = std::max(a.Depth(), b.Depth()) + 1;
    if (depth > MaxDepth) {
        return a;
    }
    auto node = std::make_shared<Node>();
    node->kind = Kind::Combined;
    node->op = op;
    node->depth = depth;
    node->left = a;
    node->right = b;
    return Region(std::move(node));
}

Region::Kind Region::GetKind() const {
    return m_node ? m_node->kind : Kind::Empty;
}

// The reference points into the shared node and holds only while some Region still keeps that
// node.
const gdi::Rect& Region::GetRect() const {
    static const gdi::Rect empty;
    return m_node ? m_node->rect : empty;
}

const std::vector<Point>& Region::GetPoints() const {
    static const std::vector<Point> empty;
    return m_node ? m_node->points : empty;
}

PolyFillMode Region::GetFillMode() const {
    return m_node ? m_node->fillMode : PolyFillMode::Alternate;
}

RegionOp Region::GetOp() const {
    return m_node ? m_node->op : RegionOp::Or;
}

int Region::Depth() const {
    return m_node ? m_node->depth : 0;
}

const Region& Region::Left() const {
    static const Region empty;
    return m_node ? m_node->left : empty;
}

const Region& Region::Right() const {
    static const Region empty;
    return m_node ? m_node->right : empty;
}

gdi::Rect Region::Bounds() const {
    switch (GetKind()) {
    case Kind::Empty:
        return gdi::Rect{};
    case Kind::Rect:
        return m_node->rect;
    case Kind::Polygon: {
        // Starting from the opposite extremes lets the first point set all four sides; FromPolygon
        // guarantees at least three points.
        std::int64_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
        for (const Point& p : m_node->points) {
            l = std::min<std::int64_t>(l, p.x);
            t = std::min<std::int64_t>(t, p.y);
            r = std::max<std::int64_t>(r, p.x);
            b = std::max<std::int64_t>(b, p.y);
        }
        // A pixel is inside when its centre is, so the last column and row lie before r, b.
        return gdi::Rect{static_cast<std::int32_t>(l), static_cast<std::int32_t>(t),
                         static_cast<std::int32_t>(r), static_cast<std::int32_t>(b)};
    }
    case Kind::Combined: {
        const gdi::Rect a = m_node->left.Bounds();
        const gdi::Rect b = m_node->right.Bounds();
        // Removing pixels cannot enlarge a, so its box still holds the result, though perhaps not
        // tightly.
        if (m_node->op == RegionOp::Diff) {
            return a;
        }
        if (m_node->op == RegionOp::And) {
            gdi::Rect r{std::max(a.left, b.left), std::max(a.top, b.top),
                        std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
            if (r.right <= r.left || r.bottom <= r.top) {
                return gdi::Rect{};
            }
            return r;
        }
        // An empty box must not enter the min and max below, or its coordinates would stretch the
        // union towards a place where the region has no pixels.
        if (a.right <= a.left || a.bottom <= a.top) {
            return b;
        }
        if (b.right <= b.left || b.bottom <= b.top) {
            return a;
        }
        return gdi::Rect{std::min(a.left, b.left), std::min(a.top, b.top),
                         std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
    }
    }
    return gdi::Rect{};
}

// Compares trees, not pixels: A Or B differs from B Or A, and a four-cornered polygon differs from
// the rectangle it covers. The test for a shared node comes first and settles copies without a
// walk.
bool operator==(const Region& a, const Region& b) {
    if (a.m_node == b.m_node) {
        return true;
    }
    if (a.GetKind() != b.GetKind()) {
        return false;
    }
    switch (a.GetKind()) {
    case Region::Kind::Empty:
        return true;
    case Region::Kind::Rect:
        return a.GetRect() == b.GetRect();
    case Region::Kind::Polygon:
        return a.GetFillMode() == b.GetFillMode() && a.GetPoints() == b.GetPoints();
    case Region::Kind::Combined:
        return a.GetOp() == b.GetOp() && a.Left() == b.Left() && a.Right() == b.Right();
    }
    return false;
}

} // namespace gdi
