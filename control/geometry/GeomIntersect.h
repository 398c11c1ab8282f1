// Where two shapes of straight or circular geometry meet: one routine per pair of kinds
// (segment, circle, arc, polyline), and the result lists that every intersection routine of the
// kernel shares.
//
// Every routine answers with two lists. A real point lies on both shapes as they are drawn; a
// virtual point lies where the shapes would meet if one or both were extended (the infinite
// line through a segment, the full circle of an arc), so that a user can snap to the crossing
// of a line with the extension of another. The caller gives both lists in one GeomHits: for
// each, a pointer to its count (written, set to 0 on entry), its capacity (read) and its point
// array (written). Points beyond the capacity are dropped, never written; a capacity of 0 or
// less asks for none. The result is 1 when at least one point was stored in either list, else 0.
#pragma once

#include "geometry/GeomPrimitives.h"

// A segment from (x1, y1) to (x2, y2): the four doubles in the order a line element keeps them.
struct GeomSegmentData {
    double x1;
    double y1;
    double x2;
    double y2;
};

// The segment from points[i] to points[i + 1] of a polyline or a chain of curve samples.
inline GeomSegmentData GeomSegmentAt(const GeomPoint* points, int i) {
    return {points[i].x, points[i].y, points[i + 1].x, points[i + 1].y};
}

// The full circle an arc lies on.
inline GeomCircleData GeomCircleOfArc(const GeomArcData& a) {
    return {a.cx, a.cy, a.radius};
}

// The caller's room for the two result lists of an intersection routine: for each list its count
// (written), capacity (read) and point array (written).
struct GeomHits {
    int* realCount;
    int realCapacity;
    GeomPoint* real;
    int* virtualCount;
    int virtualCapacity;
    GeomPoint* virtuals;
};

// One output list of an intersection routine. It resets the caller's count on construction and
// never writes past the capacity; a null count or a null array with room is read as no room.
class GeomHitList {
public:
    GeomHitList(int* count, int capacity, GeomPoint* points);
    GeomHitList(const GeomHitList&) = delete;
    GeomHitList& operator=(const GeomHitList&) = delete;

    int Count() const { return *m_count; }
    bool IsFull() const { return *m_count >= m_capacity; }
    GeomPoint At(int i) const { return m_points[i]; }

    // Appends p while there is room; false when it was dropped.
    bool Add(GeomPoint p);
    // Appends p unless it lies within GeomPointTolerance of a point already stored (duplicates
    // of crossings found through several sub-results, such as a crossing at a polyline vertex).
    bool AddUnique(GeomPoint p);
    // Appends p when the list is empty or p lies more than GeomEpsilon from the point stored
    // last: the rule of the sampled routines, whose neighbouring chords meet at shared ends.
    bool AddApartFromLast(GeomPoint p);

private:
    int m_ownCount = 0;
    int* m_count;
    int m_capacity;
    GeomPoint* m_points;
};

// The result value of every intersection routine: 1 when either list received a point.
inline int GeomHitResult(const GeomHitList& real, const GeomHitList& virtuals) {
    return real.Count() > 0 || virtuals.Count() > 0 ? 1 : 0;
}

// Fixed room on the stack for the sub-results a routine asks of an inner routine.
template <int RealRoom, int VirtualRoom> struct GeomHitBuffer {
    GeomPoint real[RealRoom > 0 ? RealRoom : 1];
    GeomPoint virtuals[VirtualRoom > 0 ? VirtualRoom : 1];
    int realCount = 0;
    int virtualCount = 0;
    static constexpr int realRoom = RealRoom;
    static constexpr int virtualRoom = VirtualRoom;

    GeomHits Hits() { return {&realCount, realRoom, real, &virtualCount, virtualRoom, virtuals}; }
};

// Segment against segment: at most one point. Collinear overlapping segments give one shared
// end point as real; parallel segments give none; a zero-length segment gives none.
int GeomIntersectLineLine(const GeomSegmentData& s1, const GeomSegmentData& s2,
                          const GeomHits& hits);
// Segment against circle: at most two points, the one nearer the segment's start first; a
// touching point is real when its foot lies within the segment or within 0.0005 of an end.
int GeomIntersectLineCircle(const GeomSegmentData& s, const GeomCircleData& c,
                            const GeomHits& hits);
// Segment against arc: crossings with the arc's circle off the drawn arc become virtual.
int GeomIntersectLineArc(const GeomSegmentData& s, const GeomArcData& a, const GeomHits& hits);
// Segment against the polyline of n points (never closed implicitly). Virtual points always lie
// on the polyline: crossings with the segment's extension.
int GeomIntersectLinePolyline(const GeomSegmentData& s, int n, const GeomPoint* points,
                              const GeomHits& hits);
// Circle against circle: at most two real points; never virtual. Concentric circles give none.
int GeomIntersectCircleCircle(const GeomCircleData& c1, const GeomCircleData& c2,
                              const GeomHits& hits);
int GeomIntersectCircleArc(const GeomCircleData& c, const GeomArcData& a, const GeomHits& hits);
// Concentric arcs report only their shared end points.
int GeomIntersectArcArc(const GeomArcData& a1, const GeomArcData& a2, const GeomHits& hits);
// A circle has no extension: its only virtual points are touching points within
// GeomSegmentTolerance of a polyline segment's end.
int GeomIntersectCirclePolyline(const GeomCircleData& c, int n, const GeomPoint* points,
                                const GeomHits& hits);
int GeomIntersectArcPolyline(const GeomArcData& a, int n, const GeomPoint* points,
                             const GeomHits& hits);
// Only the extensions of the two polylines' end segments produce virtual points.
int GeomIntersectPolylinePolyline(int n1, const GeomPoint* points1, int n2,
                                  const GeomPoint* points2, const GeomHits& hits);
