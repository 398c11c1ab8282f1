// Clipping against a closed region: the inside or outside pieces of a line, an arc or a circle,
// as the hatch and paint fills need them, the point-in-region test built on the line clipping,
// and the ray-voting point test that classifies line pieces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CGeomRegion.h"

#include "geometry/GeomRegionDetail.h"
#include "geometry/GeomTolerance.h"

using namespace geom_region_detail;

namespace {

// Lists the real crossings of one region segment with a curve; 0 on an unsupported segment
// kind or an overflowing list.
template <typename CrossFn> int ListCrossings(CrossFn cross, CrossingList* list) {
    GeomHitBuffer<10, 10> hits;
    cross(hits.Hits());
    for (int r = 0; r < hits.realCount; ++r)
        if (!list->AddDistinct(hits.real[r]))
            return 0;
    return 1;
}

// Crossings of an arc (or, with circle set, a circle) with every region segment.
int CrossRegionWithCurve(const std::vector<GeomRegionSegment>& segments, const GeomArcData& arc,
                         bool circle, CrossingList* list) {
    const GeomCircleData full{arc.cx, arc.cy, arc.radius};
    for (const GeomRegionSegment& segment : segments) {
        int ok = 0;
        if (segment.kind == GeomRegionSegment::Line) {
            ok = ListCrossings(
                [&](const GeomHits& hits) {
                    if (circle)
                        GeomIntersectLineCircle(segment.line.data, full, hits);
                    else
                        GeomIntersectLineArc(segment.line.data, arc, hits);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            ok = ListCrossings(
                [&](const GeomHits& hits) {
                    if (circle)
                        GeomIntersectCircleCircle(segment.circle, full, hits);
                    else
                        GeomIntersectCircleArc(segment.circle, arc, hits);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            ok = ListCrossings(
                [&](const GeomHits& hits) {
                    if (circle)
                        GeomIntersectCircleArc(full, segment.arc.data, hits);
                    else
                        GeomIntersectArcArc(segment.arc.data, arc, hits);
                },
                list);
        }
        if (!ok)
            return 0;
    }
    return 1;
}

// Angle of a crossing about the centre, raised by 2 pi below the start angle.
double CrossingAngle(const GeomArcData& arc, GeomPoint p, double start) {
    GeomPoint d = GeomSub(p, {arc.cx, arc.cy});
    double length = GeomDistance2P(p, {arc.cx, arc.cy});
    double angle =
        GeomVectorAngle(length > GeomEpsilon ? GeomPoint{d.x / length, d.y / length} : d);
    if (angle < start)
        angle += GeomTwoPi;
    return angle;
}

double LowerAngle(double angle) {
    return angle > GeomTwoPi ? angle - GeomTwoPi : angle;
}

// A non-vertical line steeper than this has its crossings computed from a slope so large that
// they may stray far from the line; boxes do not bound them, so such lines are always tested.
constexpr double SteepSlope = 1.0e3;
// Rounding allowance of a crossing, absolute and relative to the largest coordinate in play.
constexpr double CrossingSlackAbsolute = 1.0e-3;
constexpr double CrossingSlackRelative = 1.0e-6;

// True for a line with finite ends whose crossings stay near it: a vertical line, or one no
// steeper than SteepSlope.
bool WellConditioned(const GeomSegmentData& s) {
    if (!std::isfinite(s.x1) || !std::isfinite(s.y1) || !std::isfinite(s.x2) ||
        !std::isfinite(s.y2))
        return false;
    const double dx = std::fabs(s.x2 - s.x1);
    const double dy = std::fabs(s.y2 - s.y1);
    return dx < GeomEpsilon || dy <= SteepSlope * dx;
}

constexpr Box Unbounded{-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL};

Box Grown(const Box& box, double pad) {
    return {box.left - pad, box.bottom - pad, box.right + pad, box.top + pad};
}

// True when the whole box lies farther than pad to one side of the line through p along the
// unit direction d. A box that is not finite never does.
bool BoxBesideLine(const Box& box, GeomPoint p, GeomPoint d, double pad) {
    // The side of a corner is d x (corner - p), the sum of a term in x and a term in y; the
    // nearest and farthest corners take the smaller and larger of each.
    const double x1 = -d.y * (box.left - p.x), x2 = -d.y * (box.right - p.x);
    const double y1 = d.x * (box.bottom - p.y), y2 = d.x * (box.top - p.y);
    const double low = std::min(x1, x2) + std::min(y1, y2);
    const double high = std::max(x1, x2) + std::max(y1, y2);
    return low > pad || high < -pad;
}

// The box within which a boundary segment's real crossings with a line can lie, before
// rounding: a line's end tolerance and the along-line reach of the foot test's slack at either
// end, or an arc's whole circle. Unbounded where no box holds them.
Box CrossingBox(const GeomRegionSegment& segment) {
    if (segment.kind == GeomRegionSegment::Arc || segment.kind == GeomRegionSegment::Circle) {
        const GeomCircleData circle = segment.kind == GeomRegionSegment::Arc
                                          ? GeomCircleOfArc(segment.arc.data)
                                          : segment.circle;
        if (!std::isfinite(circle.cx) || !std::isfinite(circle.cy) || !std::isfinite(circle.radius))
            return Unbounded;
        const double r = std::fabs(circle.radius);
        return Grown(Box{circle.cx - r, circle.cy - r, circle.cx + r, circle.cy + r}, GeomEpsilon);
    }
    if (segment.kind != GeomRegionSegment::Line)
        return Unbounded;
    const GeomSegmentData& line = segment.line.data;
    const double length = LineLength(line);
    if (!WellConditioned(line) || !(length > GeomEpsilon))
        return Unbounded;
    const Box box{std::min(line.x1, line.x2), std::min(line.y1, line.y2),
                  std::max(line.x1, line.x2), std::max(line.y1, line.y2)};
    return Grown(box, GeomPointTolerance + GeomEpsilon + (GeomEpsilon + GeomFootFarSlack) / length);
}

// How far a real crossing may lie from a line of the given length: its segment tolerance, the
// reach of the foot test's slack, and the rounding allowance for coordinates up to magnitude.
double LinePad(double length, double magnitude) {
    return CrossingSlackAbsolute + CrossingSlackRelative * magnitude + GeomSegmentTolerance +
           (GeomEpsilon + GeomFootFarSlack) / length;
}

// True when a segment with the given crossing box can give the line no real crossing. line is
// the line's box grown by pad, p a point on it and along its unit direction.
bool CannotCross(const Box& crossingBox, const Box& line, GeomPoint p, GeomPoint along,
                 double pad) {
    return BoxBeyond(line, crossingBox) || BoxBesideLine(crossingBox, p, along, pad);
}

// The ray-voting point test of one region, set up once for many points: the segments whose
// crossing box a ray's box misses are passed over, as they can give that ray no real crossing.
class VoteTester {
public:
    explicit VoteTester(const CGeomRegion& region)
        : m_region(region), m_segments(region.GetSegments()), m_count(region.GetSegmentCount()) {}

    // The region's box; false for a region without extent.
    bool Extent(Box* box) {
        if (!m_ready)
            Prepare();
        *box = m_extent;
        return m_hasExtent;
    }

    // The crossing box of every segment; empty for a region without extent.
    const std::vector<Box>& Boxes() {
        if (!m_ready)
            Prepare();
        return m_boxes;
    }

    int Inside(double x, double y) {
        if (!m_ready)
            Prepare();
        if (!m_hasExtent)
            return 0;
        const GeomPoint p{x, y};
        if (m_count == 1) {
            const GeomRegionSegment& segment = m_segments[0];
            if (segment.kind != GeomRegionSegment::Circle)
                return 0;
            return GeomDistance2P(p, {segment.circle.cx, segment.circle.cy}) <=
                           segment.circle.radius
                       ? 1
                       : 0;
        }
        const Box& e = m_extent;
        const double reach = std::fabs(e.right - e.left) + std::fabs(e.top - e.bottom);
        const double magnitude =
            std::max({std::fabs(e.left), std::fabs(e.right), std::fabs(e.bottom), std::fabs(e.top),
                      std::fabs(x), std::fabs(y)}) +
            reach;
        // A ray's real crossings lie within its segment tolerance of it, plus the reach of the
        // foot test's slack and the rounding allowance.
        const double rayPad = LinePad(reach, magnitude);
        int inside = 0;
        int outside = 0;
        for (int k = 0; k < 8; ++k) {
            double angle = k * (GeomPi / 4.0);
            GeomSegmentData ray{x, y, x + reach * std::cos(angle), y + reach * std::sin(angle)};
            const bool bounded = WellConditioned(ray);
            const GeomPoint along{(ray.x2 - ray.x1) / reach, (ray.y2 - ray.y1) / reach};
            const Box rayBox = Grown(Box{std::min(ray.x1, ray.x2), std::min(ray.y1, ray.y2),
                                         std::max(ray.x1, ray.x2), std::max(ray.y1, ray.y2)},
                                     rayPad);
            m_counted.clear();
            for (int i = 0; i < m_count; ++i) {
                const GeomRegionSegment& segment = m_segments[i];
                if (bounded &&
                    CannotCross(m_boxes[static_cast<size_t>(i)], rayBox, p, along, rayPad))
                    continue;
                GeomPoint real[2], unused[1];
                int realCount = 0, virtualCount = 0;
                if (segment.kind == GeomRegionSegment::Line)
                    GeomIntersectLineLine(segment.line.data, ray,
                                          {&realCount, 2, real, &virtualCount, 0, unused});
                else if (segment.kind == GeomRegionSegment::Arc)
                    GeomIntersectLineArc(ray, segment.arc.data,
                                         {&realCount, 2, real, &virtualCount, 0, unused});
                for (int r = 0; r < realCount; ++r) {
                    bool known = false;
                    for (const GeomPoint& q : m_counted)
                        if (GeomDistance2P(q, real[r]) < CrossingMergeDistance) {
                            known = true;
                            break;
                        }
                    if (!known)
                        m_counted.push_back(real[r]);
                }
            }
            if (m_counted.size() % 2 == 1)
                ++inside;
            else
                ++outside;
        }
        return inside > outside ? 1 : 0;
    }

private:
    void Prepare() {
        m_ready = true;
        m_hasExtent = m_region.GetExtent(&m_extent.left, &m_extent.bottom, &m_extent.right,
                                         &m_extent.top) != 0;
        if (!m_hasExtent)
            return;
        m_boxes.reserve(static_cast<size_t>(m_count));
        for (int i = 0; i < m_count; ++i)
            m_boxes.push_back(CrossingBox(m_segments[i]));
        m_counted.reserve(16);
    }

    const CGeomRegion& m_region;
    const GeomRegionSegment* m_segments;
    int m_count;
    bool m_ready = false;
    bool m_hasExtent = false;
    Box m_extent{};
    std::vector<Box> m_boxes;
    std::vector<GeomPoint> m_counted;
};

// Crossings of the line a-b with every region segment; boxes holds each segment's crossing box
// and extent the region's box.
int CrossRegionWithLine(const GeomRegionSegment* segments, int segmentCount,
                        const std::vector<Box>& boxes, const Box& extent, GeomPoint a, GeomPoint b,
                        CrossingList* list) {
    const GeomSegmentData line{a.x, a.y, b.x, b.y};
    const double length = LineLength(line);
    const double magnitude = std::max(
        {std::fabs(extent.left), std::fabs(extent.right), std::fabs(extent.bottom),
         std::fabs(extent.top), std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const double pad = LinePad(length, magnitude);
    const bool bounded = WellConditioned(line) && boxes.size() == static_cast<size_t>(segmentCount);
    const GeomPoint along{(b.x - a.x) / length, (b.y - a.y) / length};
    const Box lineBox = Grown(
        Box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)}, pad);
    for (int i = 0; i < segmentCount; ++i) {
        const GeomRegionSegment& segment = segments[i];
        if (bounded && CannotCross(boxes[static_cast<size_t>(i)], lineBox, a, along, pad))
            continue;
        int ok = 0;
        if (segment.kind == GeomRegionSegment::Line) {
            ok = ListCrossings(
                [&](const GeomHits& hits) { GeomIntersectLineLine(line, segment.line.data, hits); },
                list);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            ok = ListCrossings(
                [&](const GeomHits& hits) { GeomIntersectLineCircle(line, segment.circle, hits); },
                list);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            ok = ListCrossings(
                [&](const GeomHits& hits) { GeomIntersectLineArc(line, segment.arc.data, hits); },
                list);
        }
        if (!ok)
            return 0;
    }
    return 1;
}

// The stretches of a line between its crossings with the region, before any vote: visit(a, b)
// is called with the ends of each candidate piece in order while more() holds. 1 when the
// stretches were walked, 0 on failure (empty region, degenerate line, unsupported segment or
// too many crossings), -1 when the line lies wholly beyond the region's box.
template <typename More, typename Visit>
int WalkStretches(const CGeomRegion& region, VoteTester& tester, const GeomSegmentData& line,
                  int mode, More more, Visit visit) {
    const GeomRegionSegment* segments = region.GetSegments();
    const int segmentCount = region.GetSegmentCount();
    const GeomPoint p1 = LineStart(line);
    const GeomPoint p2 = LineEnd(line);
    Box box{};
    if (!tester.Extent(&box))
        return 0;
    double reach = 2.0 * ((box.right - box.left) + (box.top - box.bottom));
    Box lineBox{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                std::max(p1.y, p2.y)};
    if (BoxBeyond(box, lineBox))
        return -1;
    double length = GeomDistance2P(p1, p2);
    if (length < GeomPointTolerance)
        return 0;
    if (length > reach)
        reach = length;
    const GeomPoint u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    GeomPoint middle = GeomScale(GeomAdd(p1, p2), 0.5);
    GeomPoint e1 = GeomSub(middle, GeomScale(u, reach));
    GeomPoint e2 = GeomAdd(middle, GeomScale(u, reach));

    CrossingList list;
    if (mode == 0)
        list.Append(e1);
    if (!CrossRegionWithLine(segments, segmentCount, tester.Boxes(), box, e1, e2, &list))
        return 0;
    if (mode == 0 && !list.Append(e2))
        return 0;

    GeomPoint* points = list.Points();
    size_t first = 0;
    size_t end = static_cast<size_t>(list.Count());
    std::stable_sort(points, points + end, [&](GeomPoint a, GeomPoint b) {
        return GeomDistance2P(a, e1) < GeomDistance2P(b, e1);
    });

    // An outermost stretch that runs along a line of the boundary gives no inside piece.
    if (mode == 1 && end >= 2) {
        // A pair of points with a coordinate twice the tolerance apart is farther apart than
        // the tolerance, so such pairs need no distance.
        auto near = [](GeomPoint a, GeomPoint b) {
            return !(std::fabs(a.x - b.x) > 2.0 * GeomPointTolerance ||
                     std::fabs(a.y - b.y) > 2.0 * GeomPointTolerance);
        };
        auto coincides = [&](GeomPoint a, GeomPoint b, const GeomSegmentData& line) {
            GeomPoint s = LineStart(line), e = LineEnd(line);
            return (near(a, s) && near(b, e) &&
                    GeomDistance2P(a, s) + GeomDistance2P(b, e) < GeomPointTolerance) ||
                   (near(a, e) && near(b, s) &&
                    GeomDistance2P(a, e) + GeomDistance2P(b, s) < GeomPointTolerance);
        };
        bool dropFirst = false, dropLast = false;
        for (int i = 0; i < segmentCount; ++i) {
            const GeomRegionSegment& segment = segments[i];
            if (segment.kind != GeomRegionSegment::Line)
                continue;
            if (coincides(points[0], points[1], segment.line.data))
                dropFirst = true;
            if (coincides(points[end - 2], points[end - 1], segment.line.data))
                dropLast = true;
        }
        if (dropLast)
            --end;
        if (dropFirst && end > first)
            ++first;
    }

    for (size_t k = first; k + 1 < end && more(); ++k) {
        GeomPoint candidates[4] = {points[k], points[k + 1], p1, p2};
        GeomPoint foot{};
        int codes[4] = {GeomPerpendicularFoot(p1, p2, points[k], &foot),
                        GeomPerpendicularFoot(p1, p2, points[k + 1], &foot),
                        GeomPerpendicularFoot(points[k], points[k + 1], p1, &foot),
                        GeomPerpendicularFoot(points[k], points[k + 1], p2, &foot)};
        int sum = codes[0] + codes[1] + codes[2] + codes[3];
        if (sum > 2)
            continue;
        if (sum < 2) {
            // A line end on a stretch end would repeat that end as a candidate.
            for (int c = 2; c < 4; ++c)
                if (GeomDistance2P(candidates[c], points[k]) < GeomPointTolerance ||
                    GeomDistance2P(candidates[c], points[k + 1]) < GeomPointTolerance)
                    codes[c] = 1;
        }
        int firstCode = -1, lastCode = -1;
        for (int c = 0; c < 4; ++c) {
            if (codes[c] != 0)
                continue;
            if (firstCode < 0)
                firstCode = c;
            lastCode = c;
        }
        if (firstCode < 0)
            continue;
        visit(candidates[firstCode], candidates[lastCode]);
    }
    return 1;
}

} // namespace

int CGeomRegion::IsInsideByVote(double x, double y) const {
    VoteTester tester(*this);
    return tester.Inside(x, y);
}

int CGeomRegion::ClipLine(const GeomSegmentData& line, int mode, int capacity, int* count,
                          GeomSegmentData* pieces) const {
    *count = 0;
    VoteTester tester(*this);
    const int wanted = mode == 1 ? 1 : 0;
    const int walked = WalkStretches(
        *this, tester, line, mode, [&] { return *count < capacity; },
        [&](GeomPoint a, GeomPoint b) {
            GeomPoint mid = GeomScale(GeomAdd(a, b), 0.5);
            if (tester.Inside(mid.x, mid.y) == wanted)
                pieces[(*count)++] = GeomSegmentData{a.x, a.y, b.x, b.y};
        });
    if (walked < 0) {
        if (mode == 0 && capacity >= 1) {
            pieces[0] = line;
            *count = 1;
        }
        return 1;
    }
    return walked;
}

int CGeomRegion::ContainsPoint(double x, double y) const {
    VoteTester tester(*this);
    Box box{};
    if (!tester.Extent(&box))
        return 0;
    double reach = 2.0 * GeomDistance2P(box.left, box.bottom, box.right, box.top);
    const GeomPoint p{x, y};
    const GeomSegmentData lines[2] = {{x - reach, y, x + reach, y}, {x, y - reach, x, y + reach}};
    // Only an inside piece whose span holds the point decides, so the vote is taken only on
    // stretches that hold it. A line has at most one real crossing with a line segment and two
    // with a curve, so the inside pieces never fill the 2 x segment count they may take.
    for (const GeomSegmentData& line : lines) {
        bool found = false;
        WalkStretches(
            *this, tester, line, 1, [&] { return !found; },
            [&](GeomPoint a, GeomPoint b) {
                GeomPoint foot{};
                if (GeomPerpendicularFoot(a, b, p, &foot) != 0)
                    return;
                GeomPoint mid = GeomScale(GeomAdd(a, b), 0.5);
                if (tester.Inside(mid.x, mid.y) == 1)
                    found = true;
            });
        if (found)
            return 1;
    }
    return 0;
}

int CGeomRegion::ClipArc(const GeomArcData& arc, int mode, int capacity, int* count,
                         GeomArcData* pieces) const {
    *count = 0;
    Box box{};
    if (!GetExtent(&box.left, &box.bottom, &box.right, &box.top))
        return 0;
    if (BoxBeyond(box, ArcBox(arc))) {
        if (mode == 0 && capacity >= 1) {
            pieces[0] = arc;
            *count = 1;
        }
        return 1;
    }
    GeomArcData raised = arc;
    if (raised.end < raised.start)
        raised.end += GeomTwoPi;

    CrossingList list;
    if (!CrossRegionWithCurve(m_segments, raised, false, &list))
        return 0;
    const int wanted = mode == 1 ? 1 : 0;
    if (list.Count() == 0) {
        GeomPoint start = ArcStartPoint(arc);
        if (ContainsPoint(start.x, start.y) == wanted && capacity >= 1) {
            pieces[0] = arc;
            *count = 1;
        }
        return 1;
    }
    std::vector<double> angles;
    angles.reserve(static_cast<size_t>(list.Count()) + 2);
    for (int i = 0; i < list.Count(); ++i)
        angles.push_back(CrossingAngle(arc, list[i], raised.start));
    std::sort(angles.begin(), angles.end());
    angles.insert(angles.begin(), raised.start);
    angles.push_back(raised.end);
    for (size_t k = 0; k + 1 < angles.size() && *count < capacity; ++k) {
        GeomPoint mid = ArcPointAt(arc, (angles[k] + angles[k + 1]) / 2.0);
        if (ContainsPoint(mid.x, mid.y) != wanted)
            continue;
        pieces[(*count)++] = GeomArcData{arc.cx, arc.cy, arc.radius, LowerAngle(angles[k]),
                                         LowerAngle(angles[k + 1])};
    }
    return 1;
}

int CGeomRegion::ClipCircle(const GeomCircleData& circle, int mode, int capacity, int* kind,
                            int* count, GeomArcData* pieces) const {
    *count = 0;
    *kind = 3;
    Box box{};
    if (!GetExtent(&box.left, &box.bottom, &box.right, &box.top))
        return 0;
    const GeomArcData whole{circle.cx, circle.cy, circle.radius, 0.0, 0.0};
    Box circleBox{circle.cx - circle.radius, circle.cy - circle.radius, circle.cx + circle.radius,
                  circle.cy + circle.radius};
    if (BoxBeyond(box, circleBox)) {
        if (mode == 0 && capacity >= 1) {
            pieces[0] = whole;
            *count = 1;
        }
        return 1;
    }
    CrossingList list;
    if (!CrossRegionWithCurve(m_segments, whole, true, &list))
        return 0;
    const int wanted = mode == 1 ? 1 : 0;
    if (list.Count() < 2) {
        // The centre decides, so a circle around the whole region counts as inside.
        if (ContainsPoint(circle.cx, circle.cy) == wanted && capacity >= 1) {
            pieces[0] = whole;
            *count = 1;
        }
        return 1;
    }
    *kind = 4;
    std::vector<double> angles;
    angles.reserve(static_cast<size_t>(list.Count()) + 1);
    for (int i = 0; i < list.Count(); ++i)
        angles.push_back(CrossingAngle(whole, list[i], 0.0));
    std::sort(angles.begin(), angles.end());
    angles.push_back(angles.front() + GeomTwoPi);
    for (size_t k = 0; k + 1 < angles.size() && *count < capacity; ++k) {
        GeomPoint mid = ArcPointAt(whole, (angles[k] + angles[k + 1]) / 2.0);
        if (ContainsPoint(mid.x, mid.y) != wanted)
            continue;
        pieces[(*count)++] = GeomArcData{circle.cx, circle.cy, circle.radius, LowerAngle(angles[k]),
                                         LowerAngle(angles[k + 1])};
    }
    return 1;
}
