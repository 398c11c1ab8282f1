// The closed region of the geometry kernel: one ring of line, circle and arc segments that
// follow each other end to end. Room areas, perimeters and centroids, point-in-boundary answers,
// offset copies and the fill lines of hatches and paints are all computed on it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/ElementTransform.h"
#include "geometry/GeomIntersect.h"
#include "geometry/GeomPrimitives.h"

class CDrawElement;

// A line piece of a region, stored in ring direction. sourceId tells the offset copy which
// pieces came from one polyline (k >= 1) or one Bezier or spline curve (-k); 0 for plain lines,
// polygon edges and pieces of a sampled ellipse.
struct GeomRegionLine {
    GeomSegmentData data;
    int32_t sourceId;
};

// An arc piece of a region. The arc itself always runs counter-clockwise from data.start to
// data.end; reversed is 1 when the ring passes it clockwise, from its end point to its start.
struct GeomRegionArc {
    GeomArcData data;
    int32_t reversed;
};

// One boundary piece. The attribute fields mirror the element header of the source element, so
// that an offset copy can turn segments back into elements with their source's attributes.
struct GeomRegionSegment {
    static constexpr uint8_t Line = 2;
    static constexpr uint8_t Circle = 3;
    static constexpr uint8_t Arc = 4;

    uint8_t kind = 0; // Line, Circle or Arc
    uint8_t colour = 0;
    uint8_t lineType = 0;
    uint8_t width = 0;
    uint8_t layer = 0;
    uint8_t spare = 0;
    int32_t groupId = 0;
    int32_t tag = 0;
    float lineFactor = 1.0f;
    union {
        GeomRegionLine line;
        GeomCircleData circle;
        GeomRegionArc arc{};
    };
    // 1 when the ring passes this line or arc from its stored end towards its stored start.
    int16_t chainFlag = 0;
};

// A region is a short-lived work object: built once (from a point list, from segment records
// or from drawing elements), asked its questions and deleted. Every operation reports by result
// code (1 success, 0 failure) and never throws; a failed construction leaves the region unusable.
class CGeomRegion {
public:
    CGeomRegion() = default;
    // A region holding copies of the given records as they are; no flag is refreshed.
    CGeomRegion(int count, const GeomRegionSegment* segments);
    virtual ~CGeomRegion() = default;
    CGeomRegion(const CGeomRegion&) = default;
    CGeomRegion& operator=(const CGeomRegion&) = default;
    CGeomRegion(CGeomRegion&&) = default;
    CGeomRegion& operator=(CGeomRegion&&) = default;

    int GetSegmentCount() const { return static_cast<int>(m_segments.size()); }
    const GeomRegionSegment* GetSegments() const { return m_segments.data(); }
    const GeomRegionSegment& GetSegment(int index) const { return m_segments[index]; }

    // --- Construction and placement ---

    // Stored start and end points of a line, or the start-angle and end-angle points of an arc.
    // 1 for a line or arc; 0 for a circle or an index out of range (outputs untouched).
    int GetSegmentEnds(int index, GeomPoint* start, GeomPoint* end) const;
    static int GetSegmentEnds(const GeomRegionSegment& segment, GeomPoint* start, GeomPoint* end);
    // Sets every chain flag from how each segment meets its successor. Always 1.
    int UpdateChainFlags();
    static int UpdateChainFlags(int count, GeomRegionSegment* segments);
    // The ring through n points (closed when the last point repeats the first). 1, or 0 when
    // fewer than 3 points are given or the ring normalises away.
    int SetPolygon(int count, const GeomPoint* points);
    // The ring through an ordered list of picked boundary elements (lines, arcs, polylines, a
    // lone circle, ellipses, Bezier curves and splines) whose ends may overshoot, stop short or
    // touch. 1, or 0 when no closed ring can be built. Defined in the model library.
    int SetElements(int count, const CDrawElement* const* elements);
    // The points where element a may hand over to element b (mode 0: one end match and one
    // crossing; mode 1: every end match and the real crossings). Never writes past capacity;
    // *count may exceed it in mode 1, which a caller must treat as overflow.
    static int JointCandidates(int mode, const CDrawElement* a, const CDrawElement* b, int* count,
                               int capacity, double* xs, double* ys);
    // Removes short lines and merges collinear neighbours. 1, or 0 when the ring vanishes.
    int Normalize();
    // Bounding box. 1, or 0 for an empty region (box untouched).
    int GetExtent(double* left, double* bottom, double* right, double* top) const;
    // Places every segment. 0 when a circle or arc would turn elliptic (unequal scales); the
    // segments before it are already placed then.
    int Transform(const ElementTransform& transform);
    // Matches the end points of two open curves, pairs examined as (s1, s2), (s1, e2), (e1, s2),
    // (e1, e2). Mode 1 lists the first point of every pair closer than GeomPointTolerance; mode 0
    // gives the first point of the closest pair closer than 0.001. 1 when a point was found.
    static int MatchEndPoints(int mode, GeomPoint s1, GeomPoint e1, GeomPoint s2, GeomPoint e2,
                              int* count, int capacity, GeomPoint* points);

    // --- Measures and containment ---

    // 1 clockwise (also for at most one segment), 0 counter-clockwise.
    int IsClockwise() const;
    // Enclosed area, never negative; 0 for an empty region.
    double GetArea() const;
    // 1 with the centroid written, or 0 (outputs untouched) when the region has no centroid
    // that this kernel can compute: empty, a lone non-circle, a circle among other segments, or
    // no enclosed area to weigh.
    int GetCentroid(double* x, double* y) const;
    // Length of the boundary; 0 for an empty region.
    double GetPerimeter() const;
    // 1 inside or on the boundary, 0 outside. A corner where both test lines run along edges
    // counts as outside.
    int ContainsPoint(double x, double y) const;
    // 1 when the other region lies inside without touching this boundary, else 0.
    int ContainsRegion(const CGeomRegion& other) const;
    // 1 when a line or arc segment (of another region) meets any line or arc of this boundary.
    int SegmentTouchesBoundary(const GeomRegionSegment& segment) const;
    // Area and centroid of the region between an arc and its chord. 1, or 0 (outputs untouched)
    // when the segment has no area (zero radius or sweep).
    static int GetCircularSegment(const GeomArcData& arc, GeomPoint* centroid, double* area);
    // Area and centroid of the region bounded by two arcs: the union of their circular segments
    // when they bulge to opposite sides, the difference when to the same side. 1, or 0 (outputs
    // untouched) when the region has no area to weigh its centroid by.
    static int GetTwoArcRegion(const GeomArcData& arc1, const GeomArcData& arc2,
                               GeomPoint* centroid, double* area);

    // --- Clipping and hatch lines ---

    // Ray-voting point test over eight directions. 1 inside, 0 outside or empty region.
    int IsInsideByVote(double x, double y) const;
    // Pieces of a line inside (mode 1) or outside (mode 0) the region, at most capacity of them.
    // 1, or 0 with no piece for an empty region, a degenerate line, an unsupported segment or
    // too many crossings.
    int ClipLine(const GeomSegmentData& line, int mode, int capacity, int* count,
                 GeomSegmentData* pieces) const;
    // Pieces of an arc inside (mode 1) or outside (mode 0). 1, or 0 on failure (no piece).
    int ClipArc(const GeomArcData& arc, int mode, int capacity, int* count,
                GeomArcData* pieces) const;
    // Pieces of a circle: *kind 3 when the circle comes back whole (the piece's first three
    // doubles), 4 when cut into arcs. 1, or 0 on failure (no piece).
    int ClipCircle(const GeomCircleData& circle, int mode, int capacity, int* kind, int* count,
                   GeomArcData* pieces) const;

    // --- Offset ---

    // The boundary moved by d: outward for a positive d, inward for a negative one, whatever
    // the orientation. Null when no offset ring exists (collapsed radii, parallel neighbours,
    // an unsupported two-segment ring, a ring emptied by flipped pieces).
    std::unique_ptr<CGeomRegion> Offset(double distance) const;
    // Crossings of segments i and j of this region: an end-point match (closest pair within
    // 0.001) first unless the region is two segments including an arc, else the pairwise
    // intersection of the two kinds. Nonzero when a crossing routine ran and stored a point or
    // an end match was found.
    int SegmentPairCrossings(int i, int j, const GeomHits& hits) const;

    // --- Self-intersection and loops ---

    // 1 when two segments cross at least 0.005 away from all their end points, else 0.
    int IsSelfIntersecting() const;
    // Cuts every segment at its crossings with the others. 1 with the pieces (in ring order)
    // and their source segment indices, or 0 (lists untouched) when the ring does not cross
    // itself.
    int SplitAtCrossings(std::vector<int32_t>* indices,
                         std::vector<GeomRegionSegment>* pieces) const;
    // One contour walked along the outside of a self-crossing ring; null when it does not
    // cross itself.
    std::unique_ptr<CGeomRegion> OuterContour() const;
    // The loops of a self-crossing ring. 1 with the list filled, or 0 (list emptied) when the
    // ring does not cross itself.
    int SplitLoops(std::vector<std::unique_ptr<CGeomRegion>>* regions) const;
    // Labels the pieces of a walk by loop, 1, 2, ...: a line travelled twice ends a loop, and
    // the stretch between its two passes becomes a loop of its own. Always 1.
    static int LabelLoops(std::vector<int32_t>* labels,
                          const std::vector<GeomRegionSegment>& pieces);

private:
    std::vector<GeomRegionSegment> m_segments;
};
