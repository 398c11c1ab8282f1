// Uniform grids that find, among many boxes or points, the few a tolerance test can pass: the
// searches of the polygon boolean that would otherwise test every piece against every segment.
// A caller pads each box by every tolerance its test uses, so that nothing the test could accept
// is left out; the grids themselves never drop an item that can meet the query.
#pragma once

#include <vector>

#include "geometry/GeomPrimitives.h"
#include "geometry/GeomRegionDetail.h"

namespace geom_search {

using geom_region_detail::Box;

// True when every side of the box is a finite number.
bool IsFiniteBox(const Box& box);

// Boxes filed in the cells of a uniform grid over their extent. A box that is not finite, or
// that would cover too many cells, is kept in a list every query sees.
class BoxGrid {
public:
    void Build(const std::vector<Box>& boxes);

    // The numbers, ascending and each once, of the boxes that overlap q (edges touching count),
    // and of every box that is not finite. A query box that is not finite gets every number.
    void Query(const Box& q, std::vector<int>* ids) const;

    int Count() const { return static_cast<int>(m_boxes.size()); }

private:
    int CellX(double x) const;
    int CellY(double y) const;

    std::vector<Box> m_boxes;
    std::vector<int> m_everywhere;
    std::vector<int> m_cellStart;
    std::vector<int> m_cellIds;
    Box m_extent{};
    double m_cellSize = 1.0;
    int m_nx = 0;
    int m_ny = 0;
};

// Points filed by cells twice as wide as the tolerance, so that every point closer than the
// tolerance along both axes lies in one of the nine cells around a query. Points that are not
// finite are left out: no distance to them is ever below a tolerance.
class PointGrid {
public:
    void Build(const std::vector<GeomPoint>& points, double tolerance);

    // Appends to ids the numbers of every point within the tolerance of p along both axes, and
    // maybe of some farther ones, in no particular order. A point p that is not finite gets none.
    void Near(GeomPoint p, std::vector<int>* ids) const;

private:
    struct Entry {
        long long cx;
        long long cy;
        int id;
    };
    long long Cell(double v) const;

    std::vector<Entry> m_entries;
    double m_cellSize = 1.0;
};

} // namespace geom_search
