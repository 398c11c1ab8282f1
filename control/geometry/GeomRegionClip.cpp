// Clipping against a closed region: the inside or outside pieces of a line, an arc or a circle,
// as the hatch and paint fills and the point-in-region test need them, and the ray-voting point
// test that classifies line pieces.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CGeomRegion.h"
#include "geometry/GeomRegionDetail.h"

using namespace geom_region_detail;

int CGeomRegion::IsInsideByVote(double x, double y) const {
    double left = 0.0, bottom = 0.0, right = 0.0, top = 0.0;
    if (!GetExtent(&left, &bottom, &right, &top))
        return 0;
    const GeomPoint p{x, y};
    if (m_segments.size() == 1) {
        const GeomRegionSegment& segment = m_segments[0];
        if (segment.kind != GeomRegionSegment::Circle)
            return 0;
        return GeomDistance2P(p, {segment.circle.cx, segment.circle.cy}) <= segment.circle.radius
                   ? 1
                   : 0;
    }
    double reach = std::fabs(right - left) + std::fabs(top - bottom);
    std::vector<GeomPoint> counted;
    counted.reserve(16);
    int inside = 0;
    int outside = 0;
    for (int k = 0; k < 8; ++k) {
        double angle = k * (Pi / 4.0);
        GeomSegmentData ray{x, y, x + reach * std::cos(angle), y + reach * std::sin(angle)};
        counted.clear();
        for (const GeomRegionSegment& segment : m_segments) {
            GeomPoint real[2], unused[1];
            int realCount = 0, virtualCount = 0;
            if (segment.kind == GeomRegionSegment::Line)
                GeomIntersectLineLine(segment.line.data, ray, &realCount, 2, real, &virtualCount, 0,
                                      unused);
            else if (segment.kind == GeomRegionSegment::Arc)
                GeomIntersectLineArc(ray, segment.arc.data, &realCount, 2, real, &virtualCount, 0,
                                     unused);
            for (int r = 0; r < realCount; ++r) {
                bool known = false;
                for (const GeomPoint& q : counted)
                    if (GeomDistance2P(q, real[r]) < CrossingMergeDistance) {
                        known = true;
                        break;
                    }
                if (!known)
                    counted.push_back(real[r]);
            }
        }
        if (counted.size() % 2 == 1)
            ++inside;
        else
            ++outside;
    }
    return inside > outside ? 1 : 0;
}

namespace {

// Lists the real crossings of one region segment with a curve; 0 on an unsupported segment
// kind or an overflowing list.
template <typename CrossFn> int ListCrossings(CrossFn cross, CrossingList* list) {
    GeomPoint real[10], virtuals[10];
    int realCount = 0, virtualCount = 0;
    cross(&realCount, real, &virtualCount, virtuals);
    for (int r = 0; r < realCount; ++r)
        if (!list->AddDistinct(real[r]))
            return 0;
    return 1;
}

// Crossings of the line a-b with every region segment.
int CrossRegionWithLine(const std::vector<GeomRegionSegment>& segments, GeomPoint a, GeomPoint b,
                        CrossingList* list) {
    const GeomSegmentData line{a.x, a.y, b.x, b.y};
    for (const GeomRegionSegment& segment : segments) {
        int ok = 0;
        if (segment.kind == GeomRegionSegment::Line) {
            ok = ListCrossings(
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    GeomIntersectLineLine(line, segment.line.data, rc, 10, r, vc, 10, v);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            ok = ListCrossings(
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    GeomIntersectLineCircle(line, segment.circle, rc, 10, r, vc, 10, v);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            ok = ListCrossings(
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    GeomIntersectLineArc(line, segment.arc.data, rc, 10, r, vc, 10, v);
                },
                list);
        }
        if (!ok)
            return 0;
    }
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
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    if (circle)
                        GeomIntersectLineCircle(segment.line.data, full, rc, 10, r, vc, 10, v);
                    else
                        GeomIntersectLineArc(segment.line.data, arc, rc, 10, r, vc, 10, v);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Circle) {
            ok = ListCrossings(
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    if (circle)
                        GeomIntersectCircleCircle(segment.circle, full, rc, 10, r, vc, 10, v);
                    else
                        GeomIntersectCircleArc(segment.circle, arc, rc, 10, r, vc, 10, v);
                },
                list);
        } else if (segment.kind == GeomRegionSegment::Arc) {
            ok = ListCrossings(
                [&](int* rc, GeomPoint* r, int* vc, GeomPoint* v) {
                    if (circle)
                        GeomIntersectCircleArc(full, segment.arc.data, rc, 10, r, vc, 10, v);
                    else
                        GeomIntersectArcArc(segment.arc.data, arc, rc, 10, r, vc, 10, v);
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
    GeomPoint d = Sub(p, {arc.cx, arc.cy});
    double length = GeomDistance2P(p, {arc.cx, arc.cy});
    double angle =
        GeomVectorAngle(length > GeomEpsilon ? GeomPoint{d.x / length, d.y / length} : d);
    if (angle < start)
        angle += TwoPi;
    return angle;
}

double LowerAngle(double angle) {
    return angle > TwoPi ? angle - TwoPi : angle;
}

} // namespace

int CGeomRegion::ClipLine(const GeomSegmentData& line, int mode, int capacity, int* count,
                          GeomSegmentData* pieces) const {
    *count = 0;
    const GeomPoint p1 = LineStart(line);
    const GeomPoint p2 = LineEnd(line);
    Box box{};
    if (!GetExtent(&box.left, &box.bottom, &box.right, &box.top))
        return 0;
    double reach = 2.0 * ((box.right - box.left) + (box.top - box.bottom));
    Box lineBox{std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                std::max(p1.y, p2.y)};
    if (BoxBeyond(box, lineBox)) {
        if (mode == 0 && capacity >= 1) {
            pieces[0] = line;
            *count = 1;
        }
        return 1;
    }
    double length = GeomDistance2P(p1, p2);
    if (length < GeomPointTolerance)
        return 0;
    if (length > reach)
        reach = length;
    const GeomPoint u{(p2.x - p1.x) / length, (p2.y - p1.y) / length};
    GeomPoint middle = Scale(Add(p1, p2), 0.5);
    GeomPoint e1 = Sub(middle, Scale(u, reach));
    GeomPoint e2 = Add(middle, Scale(u, reach));

    CrossingList list;
    if (mode == 0)
        list.Append(e1);
    if (!CrossRegionWithLine(m_segments, e1, e2, &list))
        return 0;
    if (mode == 0 && !list.Append(e2))
        return 0;

    std::vector<GeomPoint> points(list.Points(), list.Points() + list.Count());
    std::stable_sort(points.begin(), points.end(), [&](GeomPoint a, GeomPoint b) {
        return GeomDistance2P(a, e1) < GeomDistance2P(b, e1);
    });

    // An outermost stretch that runs along a line of the boundary gives no inside piece.
    if (mode == 1 && points.size() >= 2) {
        auto coincides = [](GeomPoint a, GeomPoint b, const GeomSegmentData& line) {
            GeomPoint s = LineStart(line), e = LineEnd(line);
            return GeomDistance2P(a, s) + GeomDistance2P(b, e) < GeomPointTolerance ||
                   GeomDistance2P(a, e) + GeomDistance2P(b, s) < GeomPointTolerance;
        };
        bool dropFirst = false, dropLast = false;
        size_t n = points.size();
        for (const GeomRegionSegment& segment : m_segments) {
            if (segment.kind != GeomRegionSegment::Line)
                continue;
            if (coincides(points[0], points[1], segment.line.data))
                dropFirst = true;
            if (coincides(points[n - 2], points[n - 1], segment.line.data))
                dropLast = true;
        }
        if (dropLast)
            points.pop_back();
        if (dropFirst && !points.empty())
            points.erase(points.begin());
    }

    for (size_t k = 0; k + 1 < points.size() && *count < capacity; ++k) {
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
        int first = -1, last = -1;
        for (int c = 0; c < 4; ++c) {
            if (codes[c] != 0)
                continue;
            if (first < 0)
                first = c;
            last = c;
        }
        if (first < 0)
            continue;
        GeomPoint a = candidates[first], b = candidates[last];
        GeomPoint mid = Scale(Add(a, b), 0.5);
        if (IsInsideByVote(mid.x, mid.y) != (mode == 1 ? 1 : 0))
            continue;
        pieces[(*count)++] = GeomSegmentData{a.x, a.y, b.x, b.y};
    }
    return 1;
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
        raised.end += TwoPi;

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
    angles.push_back(angles.front() + TwoPi);
    for (size_t k = 0; k + 1 < angles.size() && *count < capacity; ++k) {
        GeomPoint mid = ArcPointAt(whole, (angles[k] + angles[k + 1]) / 2.0);
        if (ContainsPoint(mid.x, mid.y) != wanted)
            continue;
        pieces[(*count)++] = GeomArcData{circle.cx, circle.cy, circle.radius, LowerAngle(angles[k]),
                                         LowerAngle(angles[k + 1])};
    }
    return 1;
}
