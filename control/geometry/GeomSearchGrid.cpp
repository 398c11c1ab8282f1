// Uniform grids over boxes and points for the kernel's tolerance searches: the cells are sized
// from the items, so that a query looks at the items near it and not at all of them.
#include "geometry/GeomSearchGrid.h"

#include <algorithm>
#include <cmath>

namespace geom_search {

namespace {

// A box filed in more cells than this is seen by every query instead.
constexpr long long MostCellsPerBox = 1024;
// Cells along one axis at most.
constexpr int MostCellsPerAxis = 4096;
// Cell numbers are clamped to this magnitude; clamping keeps neighbouring cells neighbours.
constexpr double CellLimit = 4.0e18;

} // namespace

// Looks at the four sides and not at the differences between them: sides of -1e308 and 1e308 pass,
// although the width overflows. Build tests the extent for that separately.
bool IsFiniteBox(const Box& box) {
    return std::isfinite(box.left) && std::isfinite(box.bottom) && std::isfinite(box.right) &&
           std::isfinite(box.top);
}

// Works in two passes, like a counting sort: the first counts the boxes per cell, the second
// writes their numbers into one flat array. The boxes are copied because Query compares against
// them later.
void BoxGrid::Build(const std::vector<Box>& boxes) {
    m_boxes = boxes;
    m_everywhere.clear();
    m_cellStart.clear();
    m_cellIds.clear();
    // Zero columns tell Query that there are no cells to visit; the early return below leaves it
    // that way.
    m_nx = 0;
    m_ny = 0;
    bool haveExtent = false;
    double sizeSum = 0.0;
    int finiteCount = 0;
    for (const Box& box : m_boxes) {
        if (!IsFiniteBox(box)) {
            continue;
        }
        if (!haveExtent) {
            m_extent = box;
            haveExtent = true;
        } else {
            m_extent.Grow({box.left, box.bottom});
            m_extent.Grow({box.right, box.top});
        }
        sizeSum += std::max(box.right - box.left, box.top - box.bottom);
        ++finiteCount;
    }
    const double width = haveExtent ? m_extent.right - m_extent.left : 0.0;
    const double height = haveExtent ? m_extent.top - m_extent.bottom : 0.0;
    // Without a usable extent no cell size can be derived, so the boxes all go on the common list
    // and a query becomes a plain scan.
    if (!haveExtent || !std::isfinite(width) || !std::isfinite(height)) {
        for (int i = 0; i < Count(); ++i) {
            m_everywhere.push_back(i);
        }
        return;
    }
    // About one cell per box, but no smaller than half the mean box, so that a box covers a
    // handful of cells.
    const double meanSize = sizeSum / finiteCount;
    // For example, 100 boxes of size 1 spread over 100 by 100 give max(sqrt(10000 / 100), 0.5) =
    // 10, hence 11 cells along each axis after the + 1 below.
    double cell = std::max(std::sqrt(width * height / finiteCount), meanSize / 2.0);
    // The second term keeps the quotients below within the axis limit, so their casts to int stay
    // in range. The last keeps the cell above zero when all boxes are one and the same point.
    cell = std::max({cell, std::max(width, height) / MostCellsPerAxis, 1e-300});
    m_cellSize = cell;
    m_nx = std::clamp(static_cast<int>(width / cell) + 1, 1, MostCellsPerAxis);
    m_ny = std::clamp(static_cast<int>(height / cell) + 1, 1, MostCellsPerAxis);

    // One entry longer than the number of cells: the count of cell c goes to entry c + 1, so that
    // the running sum leaves the start of cell c in entry c.
    std::vector<int> counts(static_cast<std::size_t>(m_nx) * m_ny + 1, 0);
    std::vector<char> filed(m_boxes.size(), 0);
    for (int i = 0; i < Count(); ++i) {
        const Box& box = m_boxes[static_cast<std::size_t>(i)];
        if (!IsFiniteBox(box)) {
            m_everywhere.push_back(i);
            continue;
        }
        const int x0 = CellX(box.left);
        const int x1 = CellX(box.right);
        const int y0 = CellY(box.bottom);
        const int y1 = CellY(box.top);
        if (static_cast<long long>(x1 - x0 + 1) * (y1 - y0 + 1) > MostCellsPerBox) {
            m_everywhere.push_back(i);
            continue;
        }
        filed[static_cast<std::size_t>(i)] = 1;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                ++counts[static_cast<std::size_t>(y) * m_nx + x + 1];
            }
        }
    }
    // Counts of 2, 0 and 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5: the third cell owns
    // places 2 to 4, and an empty cell has equal start and end.
    for (std::size_t c = 1; c < counts.size(); ++c) {
        counts[c] += counts[c - 1];
    }
    // The starts must be copied before the second pass, which uses counts as write positions and
    // advances them.
    m_cellStart = counts;
    m_cellIds.assign(static_cast<std::size_t>(counts.back()), 0);
    for (int i = 0; i < Count(); ++i) {
        // Both passes must visit the same cells for the same boxes; otherwise a write position
        // would run into the next cell's share.
        if (!filed[static_cast<std::size_t>(i)]) {
            continue;
        }
        const Box& box = m_boxes[static_cast<std::size_t>(i)];
        for (int y = CellY(box.bottom); y <= CellY(box.top); ++y) {
            for (int x = CellX(box.left); x <= CellX(box.right); ++x) {
                m_cellIds[static_cast<std::size_t>(
                    counts[static_cast<std::size_t>(y) * m_nx + x]++)] = i;
            }
        }
    }
}

// Clamps as a double before the cast, since a far query could exceed the range of int. Needs at
// least one column, so call it only once Build has set m_nx.
int BoxGrid::CellX(double x) const {
    const double cell = std::floor((x - m_extent.left) / m_cellSize);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(m_nx - 1)));
}

int BoxGrid::CellY(double y) const {
    const double cell = std::floor((y - m_extent.bottom) / m_cellSize);
    return static_cast<int>(std::clamp(cell, 0.0, static_cast<double>(m_ny - 1)));
}

// Replaces the contents of ids, unlike PointGrid::Near, which appends.
void BoxGrid::Query(const Box& q, std::vector<int>* ids) const {
    ids->clear();
    if (!IsFiniteBox(q)) {
        for (int i = 0; i < Count(); ++i) {
            ids->push_back(i);
        }
        return;
    }
    for (const int i : m_everywhere) {
        const Box& box = m_boxes[static_cast<std::size_t>(i)];
        if (!IsFiniteBox(box) || !BoxBeyond(box, q)) {
            ids->push_back(i);
        }
    }
    // Cells are clamped to the grid: a query beyond the extent meets no filed box.
    if (m_nx > 0 && !(q.right < m_extent.left || q.left > m_extent.right ||
                      q.top < m_extent.bottom || q.bottom > m_extent.top)) {
        // CellX and CellY never decrease as the coordinate grows, so a filed box that overlaps q
        // shares at least one cell with this range.
        const int x0 = CellX(q.left);
        const int x1 = CellX(q.right);
        const int y0 = CellY(q.bottom);
        const int y1 = CellY(q.top);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const std::size_t c = static_cast<std::size_t>(y) * m_nx + x;
                for (int k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k) {
                    const int i = m_cellIds[static_cast<std::size_t>(k)];
                    // Sharing a cell is no proof of overlap, so the boxes themselves are compared.
                    if (!BoxBeyond(m_boxes[static_cast<std::size_t>(i)], q)) {
                        ids->push_back(i);
                    }
                }
            }
        }
    }
    // A box filed in several cells is found several times. Sorting brings the repeats together, as
    // std::unique drops neighbours only: 4, 2, 4 becomes 2, 4.
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
}

// The tolerance has to be above zero, because Cell divides by the cell size made from it.
void PointGrid::Build(const std::vector<GeomPoint>& points, double tolerance) {
    m_cellSize = 2.0 * tolerance;
    m_entries.clear();
    m_entries.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const GeomPoint p = points[i];
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            m_entries.push_back({Cell(p.x), Cell(p.y), static_cast<int>(i)});
        }
    }
    // Near searches by cx and then cy, so this order must stay: it puts the cells of one column
    // next to each other.
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
        return a.cx != b.cx ? a.cx < b.cx : (a.cy != b.cy ? a.cy < b.cy : a.id < b.id);
    });
}

long long PointGrid::Cell(double v) const {
    // Floor, not truncation, keeps cells equally wide across zero: with a width of 1, -0.25 lies
    // in cell -1. The limit leaves room for the steps of one cell that Near takes without
    // overflow.
    return static_cast<long long>(std::clamp(std::floor(v / m_cellSize), -CellLimit, CellLimit));
}

void PointGrid::Near(GeomPoint p, std::vector<int>* ids) const {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return;
    }
    const long long cx = Cell(p.x);
    const long long cy = Cell(p.y);
    // One binary search per column finds the lowest of its three cells, and the walk below covers
    // all three. With a tolerance of 0.5 the cells are 1 wide: for x = 2.1 in cell 2, a point at
    // 1.7 is found in cell 1.
    for (long long x = cx - 1; x <= cx + 1; ++x) {
        auto first = std::lower_bound(
            m_entries.begin(), m_entries.end(), cy - 1,
            [x](const Entry& e, long long y) { return e.cx != x ? e.cx < x : e.cy < y; });
        for (auto it = first; it != m_entries.end() && it->cx == x && it->cy <= cy + 1; ++it) {
            ids->push_back(it->id);
        }
    }
}

} // namespace geom_search
