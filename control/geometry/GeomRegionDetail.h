// Small helpers shared by the closed-region units: segment end points, arc sweeps and boxes, and
// the bounded crossing list of the clipping routines. Internal to the region code.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/CGeomRegion.h"

#include "geometry/GeomIntersect.h"
#include "geometry/GeomTolerance.h"

namespace geom_region_detail {

// Crossings closer than this to a listed one are the same crossing.
inline constexpr double CrossingMergeDistance = 0.001;
// A crossing list holds at most this many points; one more makes the operation fail.
inline constexpr int CrossingListLimit = 99;

inline GeomPoint ArcPointAt(const GeomArcData& arc, double angle) {
    return {arc.cx + arc.radius * std::cos(angle), arc.cy + arc.radius * std::sin(angle)};
}

inline GeomPoint ArcStartPoint(const GeomArcData& arc) {
    return ArcPointAt(arc, arc.start);
}
inline GeomPoint ArcEndPoint(const GeomArcData& arc) {
    return ArcPointAt(arc, arc.end);
}

inline GeomPoint ArcMiddlePoint(const GeomArcData& arc) {
    double sx = 0.0, sy = 0.0, mx = 0.0, my = 0.0, ex = 0.0, ey = 0.0;
    GeomArcPoints(arc.cx, arc.cy, arc.radius, arc.start, arc.end, &sx, &sy, &mx, &my, &ex, &ey);
    return {mx, my};
}

// end - start, raised by 2 pi when negative.
inline double ArcSweep(const GeomArcData& arc) {
    double sweep = arc.end - arc.start;
    if (sweep < 0.0)
        sweep += GeomTwoPi;
    return sweep;
}

inline GeomPoint LineStart(const GeomSegmentData& line) {
    return {line.x1, line.y1};
}
inline GeomPoint LineEnd(const GeomSegmentData& line) {
    return {line.x2, line.y2};
}

inline double LineLength(const GeomSegmentData& line) {
    return GeomDistance2P(line.x1, line.y1, line.x2, line.y2);
}

// Ring-start and ring-end points by the chain flag: the stored start and end, swapped when the
// ring passes the segment backwards. 0 for a circle (outputs untouched).
inline int ChainEnds(const GeomRegionSegment& segment, GeomPoint* ringStart, GeomPoint* ringEnd) {
    GeomPoint start{};
    GeomPoint end{};
    if (!CGeomRegion::GetSegmentEnds(segment, &start, &end))
        return 0;
    if (segment.chainFlag == 1) {
        *ringStart = end;
        *ringEnd = start;
    } else {
        *ringStart = start;
        *ringEnd = end;
    }
    return 1;
}

// Sets the ring-start point of a line by its chain flag.
inline void SetLineRingStart(GeomRegionSegment* segment, GeomPoint p) {
    if (segment->chainFlag == 1) {
        segment->line.data.x2 = p.x;
        segment->line.data.y2 = p.y;
    } else {
        segment->line.data.x1 = p.x;
        segment->line.data.y1 = p.y;
    }
}

// Sets the ring-end point of a line by its chain flag.
inline void SetLineRingEnd(GeomRegionSegment* segment, GeomPoint p) {
    if (segment->chainFlag == 1) {
        segment->line.data.x1 = p.x;
        segment->line.data.y1 = p.y;
    } else {
        segment->line.data.x2 = p.x;
        segment->line.data.y2 = p.y;
    }
}

struct Box {
    double left;
    double bottom;
    double right;
    double top;

    void Grow(GeomPoint p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
};

// Box of an arc: its end points and every axis point within its sweep.
inline Box ArcBox(const GeomArcData& arc) {
    GeomPoint start = ArcStartPoint(arc);
    Box box{start.x, start.y, start.x, start.y};
    box.Grow(ArcEndPoint(arc));
    double end = arc.end;
    for (int raise = 0; raise < 2 && end < arc.start; ++raise)
        end += GeomTwoPi;
    for (int j = 0; j < 4; ++j) {
        double angle = j * (GeomPi / 2.0);
        if (angle < arc.start)
            angle += GeomTwoPi;
        if (angle <= end)
            box.Grow(ArcPointAt(arc, j * (GeomPi / 2.0)));
    }
    return box;
}

// True when the box b lies wholly beyond one edge of the box a.
inline bool BoxBeyond(const Box& a, const Box& b) {
    return b.right < a.left || b.left > a.right || b.top < a.bottom || b.bottom > a.top;
}

// The crossings of one clipping operation: at most CrossingListLimit distinct points.
class CrossingList {
public:
    // Adds p unless a listed point lies within CrossingMergeDistance. 0 when the list is full.
    int AddDistinct(GeomPoint p) {
        for (int i = 0; i < m_count; ++i)
            if (GeomDistance2P(m_points[i], p) < CrossingMergeDistance)
                return 1;
        return Append(p);
    }
    // Adds p unconditionally. 0 when the list is full.
    int Append(GeomPoint p) {
        if (m_count >= CrossingListLimit)
            return 0;
        m_points[m_count++] = p;
        return 1;
    }
    int Count() const { return m_count; }
    GeomPoint* Points() { return m_points; }
    GeomPoint& operator[](int i) { return m_points[i]; }

private:
    GeomPoint m_points[CrossingListLimit + 1];
    int m_count = 0;
};

// CGeomRegion::SegmentPairCrossings on a bare segment array, for the work rings of the offset.
int PairCrossings(const GeomRegionSegment* segments, int count, int i, int j, const GeomHits& hits);

} // namespace geom_region_detail
