// A device region for filling and clipping: rectangles and polygons (with their fill rule)
// combined by set operations.
//
// Every walk of a region (bounds, comparison, rasterising, freeing) follows the tree, and
// outside data such as a metafile can ask for any number of combines. So a tree never grows
// deeper than MaxDepth: intersections of rectangles are folded into one rectangle as they are
// made, and a combine that would nest deeper is not made (the left operand stays as it is).
//
// The paint element subtracts the regions of inner boundaries from the outer one and paints
// the rest; rotated bitmaps are copied through the polygon of their corners. A region is an
// immutable expression tree of value semantics, so the recording device context can keep and
// compare it and each device implementation can rasterise it its own way.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <memory>
#include <span>
#include <vector>

namespace gdi {

// Set operations, numbered as stored combine modes.
enum class RegionOp : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

class Region {
public:
    enum class Kind { Empty, Rect, Polygon, Combined };

    // Deepest tree a combine makes: far above what any drawing or real metafile needs, and
    // shallow enough for every recursive walk under the sanitizers' larger stack frames.
    static constexpr int MaxDepth = 1000;

    // The empty region.
    Region();

    static Region FromRect(const Rect& rect);
    // A polygon of device points (closed implicitly). Fewer than 3 points give an empty region.
    static Region FromPolygon(std::span<const Point> points, PolyFillMode mode);

    // a op b. Copy gives a. A result deeper than MaxDepth is not made: a is returned.
    static Region Combine(const Region& a, const Region& b, RegionOp op);

    Kind GetKind() const;
    // For Rect.
    const gdi::Rect& GetRect() const;
    // For Polygon.
    const std::vector<Point>& GetPoints() const;
    PolyFillMode GetFillMode() const;
    // For Combined.
    RegionOp GetOp() const;
    const Region& Left() const;
    const Region& Right() const;
    // Levels of the tree: 0 for the empty region, 1 for a shape.
    int Depth() const;

    // A box that holds every pixel of the region (empty Rect for the empty region).
    gdi::Rect Bounds() const;

    // Structural equality: same tree, same shapes.
    friend bool operator==(const Region& a, const Region& b);

private:
    struct Node;
    explicit Region(std::shared_ptr<const Node> node);
    std::shared_ptr<const Node> m_node;
};

} // namespace gdi
