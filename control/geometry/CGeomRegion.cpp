// Construction, placement and measures of the closed region: the ring built from a point list,
// its tidying, box and placement, and its orientation, area, centroid, perimeter and
// containment answers.
#include "geometry/CGeomRegion.h"

#include "geometry/GeomTolerance.h"

#include <cmath>

#include "geometry/GeomRegionDetail.h"

using namespace geom_region_detail;

// Copies the segments as given: they are not tidied and chainFlag keeps the caller's value. A
// count of zero or less, or a null list, leaves an empty ring.
CGeomRegion::CGeomRegion(int count, const GeomRegionSegment* segments) {
    if (count > 0 && segments != nullptr)
        m_segments.assign(segments, segments + count);
}

// An index outside 0 to count - 1 returns 0 with both outputs untouched. A valid index goes on to
// the static overload, which also answers 0 for a circle.
int CGeomRegion::GetSegmentEnds(int index, GeomPoint* start, GeomPoint* end) const {
    if (index < 0 || index >= GetSegmentCount())
        return 0;
    return GetSegmentEnds(m_segments[index], start, end);
}

int CGeomRegion::GetSegmentEnds(const GeomRegionSegment& segment, GeomPoint* start,
                                GeomPoint* end) {
    if (segment.kind == GeomRegionSegment::Line) {
        *start = LineStart(segment.line.data);
        *end = LineEnd(segment.line.data);
        return 1;
    }
    if (segment.kind == GeomRegionSegment::Arc) {
        *start = ArcStartPoint(segment.arc.data);
        *end = ArcEndPoint(segment.arc.data);
        return 1;
    }
    // A circle has no ends. Callers must test the result, since start and end are left unwritten
    // here.
    return 0;
}

int CGeomRegion::UpdateChainFlags() {
    return UpdateChainFlags(GetSegmentCount(), m_segments.data());
}

// Sets chainFlag to 1 on each segment whose stored start, not its end, lies nearer to the next
// segment, meaning that it is stored against the ring direction. For (0,0)-(10,0) followed by
// (0,0)-(0,5), the end is 10 and about 11.18 from the neighbour's ends while the start is 0 and 5
// away, so 0 < 10 sets the flag.
int CGeomRegion::UpdateChainFlags(int count, GeomRegionSegment* segments) {
    for (int i = 0; i < count; ++i) {
        // The last segment is compared with the first, which closes the ring. A lone line is
        // compared with itself, ties at distance 0 and keeps flag 0.
        int next = (i + 1 < count) ? i + 1 : 0;
        GeomPoint startI{}, endI{}, startN{}, endN{};
        // Cleared before the end test, so a segment that is skipped because it or its neighbour is
        // a circle ends with 0 and not with a stale flag.
        segments[i].chainFlag = 0;
        if (!GetSegmentEnds(segments[i], &startI, &endI) ||
            !GetSegmentEnds(segments[next], &startN, &endN))
            continue;
        double d1 = GeomDistance2P(endI, startN);
        double d2 = GeomDistance2P(endI, endN);
        double d3 = GeomDistance2P(startI, startN);
        double d4 = GeomDistance2P(startI, endN);
        // The comparison is strict, so a tie keeps the stored direction. In a ring of two segments
        // sharing both end points, both minimums are 0 and neither flag is set.
        if (std::min(d3, d4) < std::min(d1, d2))
            segments[i].chainFlag = 1;
    }
    return 1;
}

// Accepts the polygon with or without a repeated closing point: four corners give four lines, and
// so do five points whose last equals the first. The result is that of Normalize, so 0 can also
// mean that the outline collapsed to nothing. On fewer than three points or null, the old ring is
// kept.
int CGeomRegion::SetPolygon(int count, const GeomPoint* points) {
    if (count < 3 || points == nullptr)
        return 0;
    bool closed = GeomDistance2P(points[count - 1], points[0]) < GeomPointTolerance;
    int segmentCount = closed ? count - 1 : count;
    m_segments.assign(segmentCount, GeomRegionSegment{});
    for (int i = 0; i < segmentCount; ++i) {
        GeomRegionSegment& segment = m_segments[i];
        const GeomPoint& a = points[i];
        // The wrap to points[0] happens only for an open list. For a closed list the last line
        // ends at the repeated closing point itself, which may differ from points[0] by less than
        // the tolerance.
        const GeomPoint& b = points[(i + 1 < count) ? i + 1 : 0];
        segment.kind = GeomRegionSegment::Line;
        segment.line = GeomRegionLine{{a.x, a.y, b.x, b.y}, 0};
    }
    return Normalize();
}

namespace {

bool IsLine(const GeomRegionSegment& segment) {
    return segment.kind == GeomRegionSegment::Line;
}

// One pass removing lines shorter than GeomPointTolerance next to another line. The visit goes
// on at the next position after a removal, so one pass may leave work for the next.
bool RemoveShortLines(std::vector<GeomRegionSegment>& segments) {
    bool removed = false;
    for (size_t i = 0; i < segments.size(); ++i) {
        size_t j = (i + 1 < segments.size()) ? i + 1 : 0;
        // Only line pairs are handled, because closing the gap means moving an end of the
        // neighbour, and an arc's ends follow from its centre, radius and angles. A short line
        // between two arcs therefore stays.
        if (!IsLine(segments[i]) || !IsLine(segments[j]))
            continue;
        GeomPoint startI{}, endI{}, startJ{}, endJ{};
        ChainEnds(segments[i], &startI, &endI);
        ChainEnds(segments[j], &startJ, &endJ);
        if (LineLength(segments[i].line.data) < GeomPointTolerance) {
            // The neighbour takes over the removed line's ring start, which keeps the ring closed.
            // If a lone short line is left, i and j are the same element and the ring becomes
            // empty.
            SetLineRingStart(&segments[j], startI);
            segments.erase(segments.begin() + static_cast<long>(i));
            removed = true;
        } else if (LineLength(segments[j].line.data) < GeomPointTolerance) {
            // Here the following line is the short one, so the current line is stretched to its
            // ring end before it is erased.
            SetLineRingEnd(&segments[i], endJ);
            segments.erase(segments.begin() + static_cast<long>(j));
            removed = true;
        }
    }
    return removed;
}

// One pass merging a line into its predecessor when it lies on the predecessor's line. The
// direction is not compared: a line folding back over its predecessor merges too.
bool MergeCollinearLines(std::vector<GeomRegionSegment>& segments) {
    bool merged = false;
    for (size_t i = 0; i < segments.size(); ++i) {
        // A single line encloses nothing, so it is dropped and the ring becomes empty. This is how
        // a polygon that runs out and back along one line ends: the first pass merges its two
        // lines, the next clears the remaining one. A single circle or arc is kept.
        if (segments.size() == 1) {
            if (IsLine(segments[0])) {
                segments.clear();
                merged = true;
            }
            break;
        }
        size_t j = (i + 1 < segments.size()) ? i + 1 : 0;
        if (!IsLine(segments[i]) || !IsLine(segments[j]))
            continue;
        GeomPoint a = LineStart(segments[i].line.data);
        GeomPoint b = LineEnd(segments[i].line.data);
        GeomPoint footStart{}, footEnd{};
        GeomPoint startJ = LineStart(segments[j].line.data);
        GeomPoint endJ = LineEnd(segments[j].line.data);
        // -1 means that the predecessor is too degenerate to define a line, so nothing can be
        // compared with it. The second call uses the same a and b, which is why its result is not
        // tested.
        if (GeomPerpendicularFoot(a, b, startJ, &footStart) == -1)
            continue;
        GeomPerpendicularFoot(a, b, endJ, &footEnd);
        // Both ends of the follower must lie within tolerance of the infinite line through a and
        // b. After (0,0)-(10,0), a follower (10,0)-(20,0) merges into (0,0)-(20,0), and one
        // folding back to (4,0) leaves (0,0)-(4,0).
        if (GeomDistance2P(startJ, footStart) > GeomPointTolerance ||
            GeomDistance2P(endJ, footEnd) > GeomPointTolerance)
            continue;
        GeomPoint ringStartJ{}, ringEndJ{};
        ChainEnds(segments[j], &ringStartJ, &ringEndJ);
        SetLineRingEnd(&segments[i], ringEndJ);
        segments.erase(segments.begin() + static_cast<long>(j));
        merged = true;
    }
    return merged;
}

} // namespace

// Returns 1 when segments remain and 0 when the ring was empty or became so. Short lines go first,
// because a line below the tolerance gives no dependable direction for the collinearity test that
// follows.
int CGeomRegion::Normalize() {
    if (m_segments.empty())
        return 0;
    UpdateChainFlags();
    size_t before = m_segments.size();
    // Repeated until a pass changes nothing, since one pass can skip the element that moved into a
    // freed position. Each pass that returns true has erased at least one segment, so both loops
    // end.
    while (RemoveShortLines(m_segments)) {
    }
    while (!m_segments.empty() && MergeCollinearLines(m_segments)) {
    }
    if (m_segments.size() != before)
        m_segments.shrink_to_fit();
    return m_segments.empty() ? 0 : 1;
}

// Writes the four outputs only on success. An empty ring, or one without a segment of a known
// kind, returns 0 and leaves them alone.
int CGeomRegion::GetExtent(double* left, double* bottom, double* right, double* top) const {
    if (m_segments.empty())
        return 0;
    Box box{};
    bool first = true;
    for (const GeomRegionSegment& segment : m_segments) {
        Box part{};
        if (segment.kind == GeomRegionSegment::Line) {
            // Starts as a box of zero size at the line's start and grows to its end, so the
            // direction of the line does not matter.
            part = Box{segment.line.data.x1, segment.line.data.y1, segment.line.data.x1,
                       segment.line.data.y1};
            part.Grow(LineEnd(segment.line.data));
        } else if (segment.kind == GeomRegionSegment::Circle) {
            const GeomCircleData& c = segment.circle;
            part = Box{c.cx - c.radius, c.cy - c.radius, c.cx + c.radius, c.cy + c.radius};
        } else if (segment.kind == GeomRegionSegment::Arc) {
            part = ArcBox(segment.arc.data);
        } else {
            continue;
        }
        // The first part replaces the box instead of growing it. Growing the zero-initialised box
        // would pull the origin into the extent of a region that lies far from it.
        if (first) {
            box = part;
            first = false;
        } else {
            // Two opposite corners are enough to cover the whole part, as both boxes are parallel
            // to the axes.
            box.Grow({part.left, part.bottom});
            box.Grow({part.right, part.top});
        }
    }
    if (first)
        return 0;
    *left = box.left;
    *bottom = box.bottom;
    *right = box.right;
    *top = box.top;
    return 1;
}

int CGeomRegion::Transform(const ElementTransform& transform) {
    GeomPoint translation{};
    double angle = 0.0, sx = 0.0, sy = 0.0;
    unsigned int mirror = 0;
    GeomDecomposeTransform(transform, &translation, &angle, &sx, &sy, &mirror);
    // A circle or arc stays one only under equal scales; otherwise it would turn elliptic.
    bool uniform = std::fabs(sx - sy) <= GeomPointTolerance;
    for (GeomRegionSegment& segment : m_segments) {
        if (segment.kind == GeomRegionSegment::Line) {
            GeomPoint a{}, b{};
            GeomTransformPoint(LineStart(segment.line.data), transform, &a);
            GeomTransformPoint(LineEnd(segment.line.data), transform, &b);
            segment.line.data.x1 = a.x;
            segment.line.data.y1 = a.y;
            segment.line.data.x2 = b.x;
            segment.line.data.y2 = b.y;
        } else if (segment.kind == GeomRegionSegment::Circle) {
            // Lines accept any transform, as their ends are simply mapped. Circles and arcs need
            // equal scales, which is also what allows sx alone to scale the radius below.
            if (!uniform)
                return 0;
            GeomPoint centre{};
            GeomTransformPoint({segment.circle.cx, segment.circle.cy}, transform, &centre);
            segment.circle = GeomCircleData{centre.x, centre.y, segment.circle.radius * sx};
        } else if (segment.kind == GeomRegionSegment::Arc) {
            if (!uniform)
                return 0;
            GeomArcData& arc = segment.arc.data;
            GeomPoint centre{}, start{}, end{};
            GeomTransformPoint({arc.cx, arc.cy}, transform, &centre);
            GeomTransformPoint(ArcStartPoint(arc), transform, &start);
            GeomTransformPoint(ArcEndPoint(arc), transform, &end);
            // The angles are measured anew from the mapped end points, which covers rotation and
            // mirroring alike. Mirroring x for a unit arc from 0 to 90 degrees gives 180 and 90.
            // Read counter-clockwise that would be a three-quarter turn, so the swap below
            // restores the quarter from 90 to 180.
            double startAngle = GeomVectorAngle(GeomSub(start, centre));
            double endAngle = GeomVectorAngle(GeomSub(end, centre));
            // Under a mirror the arc keeps running counter-clockwise over the mirrored curve.
            if (mirror != 0)
                std::swap(startAngle, endAngle);
            arc = GeomArcData{centre.x, centre.y, arc.radius * sx, startAngle, endAngle};
        }
    }
    // Mapping can exchange an arc's stored start and end, so the flags derived from those ends
    // have to be worked out again.
    UpdateChainFlags();
    return 1;
}

// Compares each end of the first segment with each end of the second. Mode 1 gathers the pairs
// that coincide within GeomPointTolerance, while other modes yield just the closest pair under
// 0.001. Points reported are those of the first segment.
int CGeomRegion::MatchEndPoints(int mode, GeomPoint s1, GeomPoint e1, GeomPoint s2, GeomPoint e2,
                                int* count, int capacity, GeomPoint* points) {
    *count = 0;
    const GeomPoint firsts[4] = {s1, s1, e1, e1};
    const GeomPoint seconds[4] = {s2, e2, s2, e2};
    int found = 0;
    if (mode == 1) {
        for (int k = 0; k < 4; ++k) {
            if (GeomDistance2P(firsts[k], seconds[k]) < GeomPointTolerance) {
                // Set even when the buffer is full: the return value tells whether ends meet, and
                // count tells how many points were stored.
                found = 1;
                if (*count < capacity)
                    points[(*count)++] = firsts[k];
            }
        }
        return found;
    }
    int best = -1;
    double bestDistance = 0.0;
    for (int k = 0; k < 4; ++k) {
        double distance = GeomDistance2P(firsts[k], seconds[k]);
        // The strict comparison keeps the earlier pair on equal distances, in the order s1-s2,
        // s1-e2, e1-s2, e1-e2. Distances of 0.0008 and then 0.0005 select the second.
        if (distance < 0.001 && (best < 0 || distance < bestDistance)) {
            best = k;
            bestDistance = distance;
        }
    }
    if (best < 0)
        return 0;
    // With no room for a point the match is still reported as 1, with count left at 0.
    if (capacity >= 1)
        points[(*count)++] = firsts[best];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Measures

namespace {

// Ring-start point by the arc reversed flag: the measures read the arc's own record.
GeomPoint MeasureRingStart(const GeomRegionSegment& segment) {
    if (segment.kind == GeomRegionSegment::Arc)
        return segment.arc.reversed == 1 ? ArcEndPoint(segment.arc.data)
                                         : ArcStartPoint(segment.arc.data);
    // Reads the line record, so callers must have excluded circles. The stored start is used
    // whatever chainFlag says.
    return LineStart(segment.line.data);
}

// The vertex list V0 ... Vn-1 (ring-start points) closed by Vn = V0, and its mean. False when
// a circle is among the segments.
bool BuildVertexList(const std::vector<GeomRegionSegment>& segments, std::vector<GeomPoint>* v,
                     GeomPoint* mean) {
    // The list must not be empty, because the mean divides by n and the closing vertex copies the
    // first. GetArea and GetCentroid return before this call for rings of fewer than two segments.
    size_t n = segments.size();
    v->resize(n + 1);
    double sumX = 0.0, sumY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        if (segments[i].kind != GeomRegionSegment::Line &&
            segments[i].kind != GeomRegionSegment::Arc)
            return false;
        (*v)[i] = MeasureRingStart(segments[i]);
        sumX += (*v)[i].x;
        sumY += (*v)[i].y;
    }
    (*v)[n] = (*v)[0];
    *mean = {sumX / static_cast<double>(n), sumY / static_cast<double>(n)};
    return true;
}

// Signed triangle area of the fan from the mean M over the edge a-b; 0 when the edge's line is
// degenerate. sign receives s * o (s = -1 when M lies left of the edge, +1 when right).
double FanTriangle(GeomPoint a, GeomPoint b, GeomPoint mean, double orientation, double* sign) {
    GeomPoint foot{};
    // For the edge (0,0)-(2,0) of a square with mean (1,1), the cross product is 2, so s is -1.
    // With orientation -1 the sign becomes +1 and the area 2 * 1 / 2 = 1; the four edges together
    // give 4.
    double s = GeomCross(GeomSub(b, a), GeomSub(mean, a)) >= 0.0 ? -1.0 : 1.0;
    *sign = s * orientation;
    if (GeomPerpendicularFoot(a, b, mean, &foot) == -1)
        return 0.0;
    return GeomDistance2P(a, b) * GeomDistance2P(mean, foot) / 2.0 * s * orientation;
}

// t * o of an arc segment: +1 when the arc bulges left of its ring chord, else -1, times o.
double ArcSign(GeomPoint a, GeomPoint b, const GeomArcData& arc, double orientation) {
    // For the chord (0,0)-(2,0) with the arc's middle at (1,-1), the cross product is -2 and t is
    // -1. With orientation -1 the result is +1, so an arc bulging outwards adds its area, and one
    // bulging inwards subtracts it.
    double t = GeomCross(GeomSub(b, a), GeomSub(ArcMiddlePoint(arc), a)) > 0.0 ? 1.0 : -1.0;
    return t * orientation;
}

// Area of the circular segment, the part of the formula that needs no centroid.
double CircularSegmentArea(const GeomArcData& arc) {
    // Sector area less the triangle between centre and chord, or plus it when the sweep exceeds
    // half a turn and the centre lies inside the segment. With radius 2, a quarter sweep gives
    // 3.1416 - 2 = 1.1416 and three quarters give 9.4248 + 2 = 11.4248; together they make the
    // full circle, 12.566.
    double theta = ArcSweep(arc);
    double r2 = arc.radius * arc.radius;
    double triangle = r2 * std::fabs(std::cos(theta / 2.0)) * std::fabs(std::sin(theta / 2.0));
    return theta <= GeomPi ? theta * r2 / 2.0 - triangle : theta * r2 / 2.0 + triangle;
}

// Returns the first segment of the kind, pointing into the caller's vector, or null. The measures
// dereference it unchecked only after IsArcAndLine has proved that the arc exists.
const GeomRegionSegment* FindKind(const std::vector<GeomRegionSegment>& segments, uint8_t kind) {
    for (const GeomRegionSegment& segment : segments)
        if (segment.kind == kind)
            return &segment;
    return nullptr;
}

bool IsArcAndLine(const std::vector<GeomRegionSegment>& segments) {
    return segments.size() == 2 && FindKind(segments, GeomRegionSegment::Arc) != nullptr &&
           FindKind(segments, GeomRegionSegment::Line) != nullptr;
}

bool IsTwoArcs(const std::vector<GeomRegionSegment>& segments) {
    return segments.size() == 2 && segments[0].kind == GeomRegionSegment::Arc &&
           segments[1].kind == GeomRegionSegment::Arc;
}

// A running area and centroid merged by weighted means.
struct WeightedCentroid {
    bool exists = false;
    double area = 0.0;
    GeomPoint centroid{};

    // Merges a signed weight; false when the merged area is zero and no centroid exists.
    bool Merge(double weight, GeomPoint at) {
        // The first weight is taken over as it is, so a group may start with a negative area.
        if (!exists) {
            exists = true;
            area = weight;
            centroid = at;
            return true;
        }
        // Negative weights cut material away and push the centroid off. Area 4 at x = 0 merged
        // with weight -1 at x = 2 gives area 3 and x = 0 + 2 * -1 / 3 = -0.667.
        double merged = area + weight;
        if (merged == 0.0)
            return false;
        // (C' = C + (c - C) * w / A', multiplied before dividing, as the measures are compared
        // to the last digit.)
        centroid = {centroid.x + (at.x - centroid.x) * weight / merged,
                    centroid.y + (at.y - centroid.y) * weight / merged};
        area = merged;
        return std::isfinite(centroid.x) && std::isfinite(centroid.y);
    }
};

} // namespace

// Adds up the signed turns between successive directions along the ring; a positive total returns
// 0, while a zero or negative one returns 1. A ring of at most one segment, such as a lone circle,
// counts as clockwise.
int CGeomRegion::IsClockwise() const {
    if (m_segments.size() <= 1)
        return 1;
    std::vector<GeomPoint> points;
    points.reserve(2 * m_segments.size() + 1);
    for (const GeomRegionSegment& segment : m_segments) {
        if (segment.kind == GeomRegionSegment::Line) {
            points.push_back(LineStart(segment.line.data));
        } else if (segment.kind == GeomRegionSegment::Arc) {
            points.push_back(MeasureRingStart(segment));
            // The middle point lets the bulge of an arc take part in the turning. Without it, two
            // arcs between the same end points would look like a line run out and back.
            points.push_back(ArcMiddlePoint(segment.arc.data));
        }
    }
    if (points.empty())
        return 1;
    points.push_back(points[0]);
    // The first edge supplies the starting direction and is divided by its length, so a near-zero
    // edge ends the test here with 0.
    if (GeomDistance2P(points[0], points[1]) < GeomPointTolerance)
        return 0;
    if (points.size() < 3)
        return 1;
    GeomPoint d = GeomSub(points[1], points[0]);
    d = GeomScale(d, 1.0 / GeomDistance2P(points[0], points[1]));
    double sum = 0.0;
    // The turn at points[0] itself is not added. A square thus sums three quarter turns of equal
    // sign, which is enough to decide the direction.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        double length = GeomDistance2P(points[i], points[i + 1]);
        // d is left unchanged on a skipped edge, so the next turn is measured from the last edge
        // that had a usable direction.
        if (length < GeomPointTolerance)
            continue;
        GeomPoint g = GeomScale(GeomSub(points[i + 1], points[i]), 1.0 / length);
        sum += GeomAngle2Vectors(d, g);
        d = g;
    }
    return sum > 0.0 ? 0 : 1;
}

// Rings of one or two segments have closed formulas. Others are measured as a fan of triangles
// over the vertices, corrected by the circular segment between each arc and its chord. A circle
// among several segments yields 0.
double CGeomRegion::GetArea() const {
    if (m_segments.empty())
        return 0.0;
    if (m_segments.size() == 1) {
        const GeomRegionSegment& segment = m_segments[0];
        if (segment.kind == GeomRegionSegment::Circle)
            return GeomPi * segment.circle.radius * segment.circle.radius;
        return 0.0;
    }
    if (IsArcAndLine(m_segments))
        return CircularSegmentArea(FindKind(m_segments, GeomRegionSegment::Arc)->arc.data);
    if (IsTwoArcs(m_segments)) {
        GeomPoint centroid{};
        double area = 0.0;
        if (!GetTwoArcRegion(m_segments[0].arc.data, m_segments[1].arc.data, &centroid, &area))
            return 0.0;
        return area;
    }
    std::vector<GeomPoint> v;
    GeomPoint mean{};
    if (!BuildVertexList(m_segments, &v, &mean))
        return 0.0;
    double orientation = IsClockwise() ? 1.0 : -1.0;
    double sum = 0.0;
    size_t n = m_segments.size();
    for (size_t j = 0; j < n; ++j) {
        double sign = 0.0;
        sum += FanTriangle(v[j], v[j + 1], mean, orientation, &sign);
    }
    for (size_t j = 0; j < n; ++j) {
        if (m_segments[j].kind != GeomRegionSegment::Arc)
            continue;
        const GeomArcData& arc = m_segments[j].arc.data;
        sum += CircularSegmentArea(arc) * ArcSign(v[j], v[j + 1], arc, orientation);
    }
    // Orientation is a factor of every term, so the absolute value gives the same area for either
    // direction of the ring.
    return std::fabs(sum);
}

// Follows the same split as GetArea, but weights the centroid of each piece by its signed area. x
// and y are written only when 1 is returned.
int CGeomRegion::GetCentroid(double* x, double* y) const {
    if (m_segments.empty())
        return 0;
    if (m_segments.size() == 1) {
        const GeomRegionSegment& segment = m_segments[0];
        if (segment.kind != GeomRegionSegment::Circle)
            return 0;
        *x = segment.circle.cx;
        *y = segment.circle.cy;
        return 1;
    }
    if (IsArcAndLine(m_segments) || IsTwoArcs(m_segments)) {
        GeomPoint centroid{};
        double area = 0.0;
        int ok =
            IsTwoArcs(m_segments)
                ? GetTwoArcRegion(m_segments[0].arc.data, m_segments[1].arc.data, &centroid, &area)
                : GetCircularSegment(FindKind(m_segments, GeomRegionSegment::Arc)->arc.data,
                                     &centroid, &area);
        if (!ok)
            return 0;
        *x = centroid.x;
        *y = centroid.y;
        return 1;
    }
    std::vector<GeomPoint> v;
    GeomPoint mean{};
    if (!BuildVertexList(m_segments, &v, &mean))
        return 0;
    double orientation = IsClockwise() ? 1.0 : -1.0;
    size_t n = m_segments.size();
    // Triangles of opposite sign are gathered apart. Within one group the weights share a sign, so
    // the running area cannot cancel to zero halfway and break the division; only the final merge
    // of the two groups can.
    WeightedCentroid positive, negative;
    for (size_t j = 0; j < n; ++j) {
        double sign = 0.0;
        double a = FanTriangle(v[j], v[j + 1], mean, orientation, &sign);
        // A triangle without area has no weight to give, and must not become the first entry of a
        // group.
        if (std::fabs(a) < GeomEpsilon)
            continue;
        // A triangle's centroid lies a third of the way from the middle of an edge to the opposite
        // corner: for the edge (0,0)-(2,0) and mean (1,1) it is (1, 0.333).
        GeomPoint edgeMiddle = GeomScale(GeomAdd(v[j], v[j + 1]), 0.5);
        GeomPoint c = GeomDistance2P(mean, edgeMiddle) <= GeomPointTolerance
                          ? mean
                          : GeomPoint{edgeMiddle.x + (mean.x - edgeMiddle.x) / 3.0,
                                      edgeMiddle.y + (mean.y - edgeMiddle.y) / 3.0};
        WeightedCentroid& part = sign <= 0.0 ? negative : positive;
        if (!part.Merge(a, c))
            return 0;
    }
    // Starts from whichever group exists. If neither does, the running value stays empty and the
    // arcs below may still supply one.
    WeightedCentroid running = positive.exists ? positive : negative;
    if (positive.exists && negative.exists && !running.Merge(negative.area, negative.centroid))
        return 0;
    for (size_t j = 0; j < n; ++j) {
        if (m_segments[j].kind != GeomRegionSegment::Arc)
            continue;
        const GeomArcData& arc = m_segments[j].arc.data;
        GeomPoint c{};
        double area = 0.0;
        // A segment without area adds no weight.
        if (!GetCircularSegment(arc, &c, &area))
            continue;
        double weight = ArcSign(v[j], v[j + 1], arc, orientation) <= 0.0 ? -area : area;
        if (!running.exists) {
            running.exists = true;
            running.area = area;
            running.centroid = c;
        } else if (!running.Merge(weight, c)) {
            return 0;
        }
    }
    if (!running.exists)
        return 0;
    *x = running.centroid.x;
    *y = running.centroid.y;
    return 1;
}

// Sums line lengths, full circumferences and radius times sweep for arcs. A half circle of radius
// 2 closed by its chord gives 6.283 + 4 = 10.283.
double CGeomRegion::GetPerimeter() const {
    double sum = 0.0;
    for (const GeomRegionSegment& segment : m_segments) {
        if (segment.kind == GeomRegionSegment::Line)
            sum += LineLength(segment.line.data);
        else if (segment.kind == GeomRegionSegment::Circle)
            sum += GeomTwoPi * segment.circle.radius;
        else if (segment.kind == GeomRegionSegment::Arc)
            sum += segment.arc.data.radius * ArcSweep(segment.arc.data);
    }
    return sum;
}

int CGeomRegion::GetCircularSegment(const GeomArcData& arc, GeomPoint* centroid, double* area) {
    double a = CircularSegmentArea(arc);
    // The area is a divisor below, so a zero or non-finite one returns 0 with the outputs
    // untouched.
    if (a == 0.0 || !std::isfinite(a))
        return 0;
    double theta = ArcSweep(arc);
    double half = std::sin(theta / 2.0);
    // Distance of the centroid from the arc's centre along the bisector. For a half circle of
    // radius 3 the area is 14.137, and 2 * 27 / (3 * 14.137) gives 1.273.
    double distance = 2.0 * arc.radius * arc.radius * arc.radius * half * half * half / (3.0 * a);
    // Half the sweep is added to the start, as averaging the two angles fails across zero: an arc
    // from 270 to 90 degrees has its bisector at 360, while the average would point to 180, the
    // opposite side.
    double bisector = arc.start + theta / 2.0;
    *centroid = {arc.cx + distance * std::cos(bisector), arc.cy + distance * std::sin(bisector)};
    *area = a;
    return 1;
}

// Treats the region as two circular segments on a common chord, so the arcs are expected to share
// their end points; this is not checked here.
int CGeomRegion::GetTwoArcRegion(const GeomArcData& arc1, const GeomArcData& arc2,
                                 GeomPoint* centroid, double* area) {
    GeomPoint c1{}, c2{};
    double a1 = 0.0, a2 = 0.0;
    if (!GetCircularSegment(arc1, &c1, &a1) || !GetCircularSegment(arc2, &c2, &a2))
        return 0;
    GeomPoint chord1 = GeomSub(ArcEndPoint(arc1), ArcStartPoint(arc1));
    GeomPoint chord2 = GeomSub(ArcEndPoint(arc2), ArcStartPoint(arc2));
    // Arcs run counter-clockwise, so each bulges to the right of its own start-to-end chord.
    // Chords pointing the same way therefore mean bulges on the same side, and opposite chords
    // mean bulges on either side. Segment areas 3 and 1 give 2 in the first case and 4 in the
    // second.
    if (GeomDot(chord1, chord2) > 0.0) {
        // Both bulge to the same side: the larger segment minus the smaller.
        double difference = a1 - a2;
        // Equal areas leave nothing to divide by. Otherwise the signed difference serves either
        // order of the arcs, as numerator and denominator change sign together; only the reported
        // area needs the absolute value.
        if (difference == 0.0)
            return 0;
        *centroid = {(a1 * c1.x - a2 * c2.x) / difference, (a1 * c1.y - a2 * c2.y) / difference};
        *area = std::fabs(difference);
        return 1;
    }
    double sum = a1 + a2;
    *centroid = {c1.x + (c2.x - c1.x) * a2 / sum, c1.y + (c2.y - c1.y) * a2 / sum};
    *area = sum;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Containment

int CGeomRegion::ContainsRegion(const CGeomRegion& other) const {
    // Both ends lying inside is not enough: a line between the two legs of a U-shaped region
    // crosses the gap. The boundary test catches that, and also makes a mere touch count as not
    // contained. An empty other region returns 1.
    for (const GeomRegionSegment& segment : other.m_segments) {
        GeomPoint start{}, end{};
        if (!GetSegmentEnds(segment, &start, &end))
            continue;
        if (!ContainsPoint(start.x, start.y) || !ContainsPoint(end.x, end.y))
            return 0;
        if (SegmentTouchesBoundary(segment))
            return 0;
    }
    return 1;
}

namespace {

// The sweep test of the boundary-touch check. An arc whose angles are not finite has no sweep.
bool AngleInSweep(const GeomArcData& arc, GeomPoint p) {
    // Needed before the loops below, as adding turns to negative infinity would never end.
    if (!std::isfinite(arc.start) || !std::isfinite(arc.end))
        return false;
    // Brings start near or above zero, then lifts end and the point's angle by whole turns until
    // neither is below start. For 270 to 90 degrees the end becomes 450; a point at 0 becomes 360
    // and is inside, while one at 180 becomes 540 and is outside.
    double start = GeomReduceTurns(arc.start);
    while (start < -GeomEpsilon)
        start += GeomTwoPi;
    double end = GeomReduceTurns(arc.end);
    while (end < start)
        end += GeomTwoPi;
    double angle = GeomVectorAngle(GeomSub(p, {arc.cx, arc.cy}));
    while (angle < start)
        angle += GeomTwoPi;
    return angle <= end;
}

// Complements AngleInSweep at the arc's ends, where rounding can put a point's angle just under
// start; it would then be lifted a whole turn and rejected.
bool NearArcEnd(const GeomArcData& arc, GeomPoint p) {
    return GeomDistance2P(p, ArcStartPoint(arc)) < GeomPointTolerance ||
           GeomDistance2P(p, ArcEndPoint(arc)) < GeomPointTolerance;
}

} // namespace

int CGeomRegion::SegmentTouchesBoundary(const GeomRegionSegment& segment) const {
    if (segment.kind != GeomRegionSegment::Line && segment.kind != GeomRegionSegment::Arc)
        return 0;
    for (const GeomRegionSegment& own : m_segments) {
        if (own.kind != GeomRegionSegment::Line && own.kind != GeomRegionSegment::Arc)
            continue;
        const GeomRegionSegment* first = &segment;
        const GeomRegionSegment* second = &own;
        // Putting the line first in a mixed pair leaves three cases to handle: line-line, line-arc
        // and arc-arc.
        if (first->kind == GeomRegionSegment::Arc && second->kind == GeomRegionSegment::Line)
            std::swap(first, second);
        GeomPoint real[2], virtuals[2];
        // The counters are declared inside the loop, so each own segment starts without hits from
        // the one before. Only the real hits are consulted; the virtual ones are collected but do
        // not count as a touch.
        int realCount = 0, virtualCount = 0;
        const GeomHits hits{&realCount, 2, real, &virtualCount, 2, virtuals};
        if (first->kind == GeomRegionSegment::Line && second->kind == GeomRegionSegment::Line) {
            GeomIntersectLineLine(first->line.data, second->line.data, hits);
            if (realCount > 0)
                return 1;
        } else if (first->kind == GeomRegionSegment::Line) {
            const GeomArcData& arc = second->arc.data;
            GeomIntersectLineArc(first->line.data, arc, hits);
            // Each hit must also lie at an end of the arc or within its sweep before it counts.
            for (int k = 0; k < realCount; ++k)
                if (NearArcEnd(arc, real[k]) || AngleInSweep(arc, real[k]))
                    return 1;
        } else {
            const GeomArcData& arc1 = first->arc.data;
            const GeomArcData& arc2 = second->arc.data;
            GeomIntersectArcArc(arc1, arc2, hits);
            // A hit near an end of either arc is accepted on its own; elsewhere it must fall
            // within both sweeps.
            for (int k = 0; k < realCount; ++k)
                if (NearArcEnd(arc1, real[k]) || NearArcEnd(arc2, real[k]) ||
                    (AngleInSweep(arc1, real[k]) && AngleInSweep(arc2, real[k])))
                    return 1;
        }
    }
    return 0;
}
