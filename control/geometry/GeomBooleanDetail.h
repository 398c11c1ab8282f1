// Pieces the polygon boolean and its point location share: the distances that make points the
// same, the walk over a ring's edges, the padded boxes under which edges are filed for the
// searches, and the point locator itself. Internal to the geometry kernel.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/GeomBoolean.h"
#include "geometry/GeomSearchGrid.h"

namespace geom_boolean_detail {

using geom_search::Box;
using geom_search::BoxGrid;
using geom_search::PointGrid;

// Vertices, crossings and chaining ends closer than this are the same point.
constexpr double VertexTolerance = 0.01;
// Shared spans and through-points lying on vertices.
constexpr double SharedTolerance = 0.001;
inline GeomPoint RingPoint(const double* xs, const double* ys, int i) {
    return GeomPoint{xs[i], ys[i]};
}

inline double ManhattanDistance(GeomPoint a, GeomPoint b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y);
}

inline GeomPoint PointOnCircle(GeomPoint centre, double radius, double angle) {
    GeomPoint out{};
    GeomPolarPoint(centre, angle, radius, &out);
    return out;
}

// One edge of a ring walked from vertex i0: a segment to i1, or an arc through i1 to i2. An arc
// whose three points are collinear has no circle (hasCircle false).
struct RingEdge {
    bool isArc;
    int i0;
    int i1;
    int i2;
    bool hasCircle;
    GeomArcData arc;
};

// Walks the edges of a ring: from vertex i, a segment when vertex i + 1 has code 0 (i advances
// by 1), otherwise the arc through vertex i + 1 to vertex i + 2 (i advances by 2). Indices past
// the end wrap to the start, so an arc may close the ring from its last vertex.
std::vector<RingEdge> WalkEdges(int n, const short* types, const double* xs, const double* ys);

inline constexpr double Infinity = std::numeric_limits<double>::infinity();
inline constexpr Box Unbounded{-Infinity, -Infinity, Infinity, Infinity};

bool IsFinitePoint(GeomPoint p);

// The largest coordinate magnitude of a ring; infinite when a coordinate is not finite.
double Magnitude(int n, const double* xs, const double* ys);

// The rounding allowance for numbers of this magnitude.
double Rounding(double magnitude);

Box PointBox(GeomPoint p);

Box Grown(const Box& box, double pad);

// The box of two points; unbounded when one is not finite.
Box SpanBox(GeomPoint a, GeomPoint b);

// How far beyond an end of the segment a-b its perpendicular foot may still count as on it.
double FootReach(GeomPoint a, GeomPoint b);

// The box of every point a test with the given on-segment tolerance can accept for a-b.
Box SegmentReach(GeomPoint a, GeomPoint b, double onTolerance, double magnitude);

// The box of every point GeomIsOnArc can accept for the arc.
Box ArcReach(const GeomArcData& arc, double magnitude);

// GeomPointInArcPolygon set up once for one ring and many points. Each step tests only the
// vertices and edges that a grid finds near the point, filed under boxes padded as the step's
// tolerance needs; the answer is that of testing them all.
class ArcRingLocator {
public:
    ArcRingLocator(int n, const short* types, const double* xs, const double* ys);
    ~ArcRingLocator();
    ArcRingLocator(const ArcRingLocator&) = delete;
    ArcRingLocator& operator=(const ArcRingLocator&) = delete;

    // 0 inside, 1 on the boundary, 2 outside, as GeomPointInArcPolygon.
    int Locate(double x, double y);
    // 0 inside or 2 outside, with no distance within which a point counts as on the boundary:
    // for a point the tolerant answer puts on the boundary of a part of the ring thinner than
    // the tolerances.
    int LocateWithoutTolerance(double x, double y);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace geom_boolean_detail
