// Clipping of lines, circles, arcs, polylines, ellipses and elliptic arcs by a four-corner area:
// the fragments inside (or outside) it, for copying the part of a selection that an area cuts out.
// Each curve is cut at its crossings with the area's four edges and every fragment between two
// neighbouring cuts is kept or dropped by the side its middle point lies on.
#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"

#include "geometry/GeomEllipseIntersect.h"

#include <algorithm>
#include <cmath>

namespace {

// Fragments of arcs and ellipses shorter than 0.01 degree are cuts at one point (a corner of the
// area reported by both of its edges, an edge touching the curve), not fragments.
constexpr double kFragmentAngleTolerance = 0.00017453292519943294;

// Element type codes of the fragments.
constexpr int kKindLine = 2;
constexpr int kKindCircle = 3;
constexpr int kKindArc = 4;
constexpr int kKindEllipse = 6;
constexpr int kKindEllipseArc = 7;

// Crossings of a curve with the area's edges, at most GeomClipMaxCrossings over all four.
struct Crossings {
    GeomPoint points[GeomClipMaxCrossings];
    int count = 0;
};

// Collects the real crossings with the edges quad[0]->quad[1], ..., quad[3]->quad[0] in that
// order, asking each edge for no more than the room left. intersect(edge, hits) is the kind's
// routine with the curve bound.
template <class Intersect>
void CollectCrossings(const GeomPoint* quad, Crossings* out, Intersect intersect) {
    for (int i = 0; i < 4 && out->count < GeomClipMaxCrossings; ++i) {
        const GeomPoint a = quad[i];
        const GeomPoint b = quad[(i + 1) % 4];
        GeomPoint unused[1];
        int realCount = 0;
        int virtualCount = 0;
        intersect(GeomSegmentData{a.x, a.y, b.x, b.y},
                  GeomHits{&realCount, GeomClipMaxCrossings - out->count, out->points + out->count,
                           &virtualCount, 0, unused});
        out->count += std::max(realCount, 0);
    }
}

// Exchange sort by parameter: each position in turn is swapped with any later entry whose
// parameter is smaller. points, when given, moves along with the parameters.
void SortByParameter(double* params, GeomPoint* points, int count) {
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (params[j] < params[i]) {
                std::swap(params[i], params[j]);
                if (points != nullptr)
                    std::swap(points[i], points[j]);
            }
}

// Direction of p from the centre in [0, 2pi).
double DirectionFrom(double cx, double cy, GeomPoint p) {
    double angle = std::atan2(p.y - cy, p.x - cx);
    if (angle < 0.0)
        angle += GeomTwoPi;
    return angle;
}

// An angle written to a fragment: whole turns above 2pi removed. One that is not finite comes
// back as it is.
double FragmentAngle(double angle) {
    if (!std::isfinite(angle))
        return angle;
    angle = GeomReduceTurns(angle);
    while (angle > GeomTwoPi)
        angle -= GeomTwoPi;
    return angle;
}

bool IsClipMode(int mode) {
    return mode == GeomClipKeepInside || mode == GeomClipKeepOutside;
}

bool KeepsPoint(GeomPoint p, const GeomPoint* quad, int mode) {
    return GeomPointOutsideQuad(p, quad) == mode;
}

// The point where the ray from the ellipse's centre in the given direction meets the curve:
// the ray is a segment twice the larger radius long, so it starts inside and ends outside.
// meet(ray, hits) is the segment routine of the full ellipse or of the elliptic arc. False when
// there is no such point (the direction is off the arc, or the ellipse is no curve).
template <class Meet>
bool RayPoint(const GeomEllipseData& e, double direction, Meet meet, GeomPoint* out) {
    const double length = 2.0 * std::max(e.rx, e.ry);
    const GeomSegmentData ray{e.cx, e.cy, e.cx + length * std::cos(direction),
                              e.cy + length * std::sin(direction)};
    GeomPoint unused[1];
    int realCount = 0;
    int virtualCount = 0;
    meet(ray, GeomHits{&realCount, 1, out, &virtualCount, 0, unused});
    return realCount == 1;
}

// The elliptic-arc fragments between consecutive sorted directions (angles[0..count-1]), each
// kept by the side of its middle point on the curve.
template <class Meet>
int EllipseFragments(const GeomEllipseData& e, const double* angles, int count,
                     const GeomPoint* quad, int mode, Meet meet, int* kinds,
                     GeomEllipseArcData* fragments) {
    int kept = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const double a = angles[i];
        double b = angles[i + 1];
        if (b < a)
            b += GeomTwoPi;
        if (std::fabs(b - a) <= kFragmentAngleTolerance)
            continue;
        GeomPoint middle{};
        if (!RayPoint(e, (a + b) / 2.0, meet, &middle) || !KeepsPoint(middle, quad, mode))
            continue;
        kinds[kept] = kKindEllipseArc;
        fragments[kept] = GeomEllipseArcData{
            e.cx, e.cy, e.rx, e.ry, e.rotation, FragmentAngle(a), FragmentAngle(b)};
        ++kept;
    }
    return kept;
}

} // namespace

int GeomPointOutsideQuad(GeomPoint p, const GeomPoint* quad) {
    for (int i = 0; i < 4; ++i) {
        const GeomPoint q = quad[i];
        const GeomPoint e{quad[(i + 1) % 4].x - q.x, quad[(i + 1) % 4].y - q.y};
        const double c = GeomDot(e, e);
        if (c < GeomEpsilon)
            continue;
        const double t = GeomDot(GeomSub(p, q), e) / c;
        if (t < 0.0 || t > 1.0)
            return 1;
    }
    return 0;
}

int GeomClipSegmentByQuad(const GeomSegmentData& segment, const GeomPoint* quad, int mode,
                          int* kinds, GeomSegmentData* fragments) {
    if (!IsClipMode(mode))
        return 0;
    Crossings crossings;
    CollectCrossings(quad, &crossings,
                     [&segment](const GeomSegmentData& edge, const GeomHits& hits) {
                         GeomIntersectLineLine(segment, edge, hits);
                     });
    // The start and the end stay first and last; the crossings between them go by their
    // squared distance from the start.
    GeomPoint cuts[GeomClipMaxCrossings + 2];
    double params[GeomClipMaxCrossings];
    const int k = crossings.count;
    for (int i = 0; i < k; ++i) {
        const double dx = crossings.points[i].x - segment.x1;
        const double dy = crossings.points[i].y - segment.y1;
        params[i] = dx * dx + dy * dy;
        cuts[i + 1] = crossings.points[i];
    }
    SortByParameter(params, cuts + 1, k);
    cuts[0] = GeomPoint{segment.x1, segment.y1};
    cuts[k + 1] = GeomPoint{segment.x2, segment.y2};

    int count = 0;
    for (int i = 0; i <= k; ++i) {
        const GeomPoint a = cuts[i];
        const GeomPoint b = cuts[i + 1];
        if (std::fabs(b.x - a.x) <= GeomEpsilon && std::fabs(b.y - a.y) <= GeomEpsilon)
            continue;
        if (!KeepsPoint(GeomPoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}, quad, mode))
            continue;
        kinds[count] = kKindLine;
        fragments[count] = GeomSegmentData{a.x, a.y, b.x, b.y};
        ++count;
    }
    return count;
}

int GeomClipCircleByQuad(const GeomCircleData& circle, const GeomPoint* quad, int mode, int* kinds,
                         GeomArcData* fragments) {
    if (!IsClipMode(mode))
        return 0;
    Crossings crossings;
    CollectCrossings(quad, &crossings,
                     [&circle](const GeomSegmentData& edge, const GeomHits& hits) {
                         GeomIntersectLineCircle(edge, circle, hits);
                     });
    const int k = crossings.count;
    if (k == 0) {
        if (!KeepsPoint(GeomPoint{circle.cx + circle.radius, circle.cy}, quad, mode))
            return 0;
        kinds[0] = kKindCircle;
        fragments[0].cx = circle.cx;
        fragments[0].cy = circle.cy;
        fragments[0].radius = circle.radius;
        return 1;
    }
    double angles[GeomClipMaxCrossings + 1];
    for (int i = 0; i < k; ++i)
        angles[i] = DirectionFrom(circle.cx, circle.cy, crossings.points[i]);
    SortByParameter(angles, nullptr, k);
    angles[k] = angles[0] + GeomTwoPi;

    int count = 0;
    for (int i = 0; i < k; ++i) {
        const double a = angles[i];
        double b = angles[i + 1];
        if (b < a)
            b += GeomTwoPi;
        if (std::fabs(b - a) <= GeomEpsilon)
            continue;
        const double mean = FragmentAngle((a + b) / 2.0);
        const GeomPoint middle{circle.cx + circle.radius * std::cos(mean),
                               circle.cy + circle.radius * std::sin(mean)};
        if (!KeepsPoint(middle, quad, mode))
            continue;
        kinds[count] = kKindArc;
        fragments[count] =
            GeomArcData{circle.cx, circle.cy, circle.radius, FragmentAngle(a), FragmentAngle(b)};
        ++count;
    }
    return count;
}

int GeomClipArcByQuad(const GeomArcData& arc, const GeomPoint* quad, int mode, int* kinds,
                      GeomArcData* fragments) {
    if (!IsClipMode(mode))
        return 0;
    Crossings crossings;
    CollectCrossings(quad, &crossings, [&arc](const GeomSegmentData& edge, const GeomHits& hits) {
        GeomIntersectLineArc(edge, arc, hits);
    });
    const int k = crossings.count;
    if (k == 0) {
        const GeomPoint start{arc.cx + arc.radius * std::cos(arc.start),
                              arc.cy + arc.radius * std::sin(arc.start)};
        if (!KeepsPoint(start, quad, mode))
            return 0;
        kinds[0] = kKindArc;
        fragments[0] = arc;
        return 1;
    }
    const double end = arc.end < arc.start ? arc.end + GeomTwoPi : arc.end;
    double angles[GeomClipMaxCrossings + 2];
    for (int i = 0; i < k; ++i) {
        double angle = DirectionFrom(arc.cx, arc.cy, crossings.points[i]);
        if (angle < arc.start)
            angle += GeomTwoPi;
        angles[i] = angle;
    }
    angles[k] = arc.start;
    angles[k + 1] = end;
    SortByParameter(angles, nullptr, k + 2);

    int count = 0;
    for (int i = 0; i <= k; ++i) {
        const double a = angles[i];
        double b = angles[i + 1];
        if (b < a)
            b += GeomTwoPi;
        const double mean = (a + b) / 2.0;
        // A crossing let in by the on-arc test's slack just before the start sorts past the
        // end; the stretch up to it is not part of the arc.
        if (mean >= end)
            continue;
        if (std::fabs(b - a) <= kFragmentAngleTolerance)
            continue;
        const double m = FragmentAngle(mean);
        const GeomPoint middle{arc.cx + arc.radius * std::cos(m),
                               arc.cy + arc.radius * std::sin(m)};
        if (!KeepsPoint(middle, quad, mode))
            continue;
        kinds[count] = kKindArc;
        fragments[count] =
            GeomArcData{arc.cx, arc.cy, arc.radius, FragmentAngle(a), FragmentAngle(b)};
        ++count;
    }
    return count;
}

int GeomClipPolylineByQuad(int n, const GeomPoint* points, const GeomPoint* quad, int mode,
                           int* kinds, GeomSegmentData* fragments) {
    int count = 0;
    for (int i = 0; i + 1 < n; ++i) {
        const GeomSegmentData segment{points[i].x, points[i].y, points[i + 1].x, points[i + 1].y};
        count += GeomClipSegmentByQuad(segment, quad, mode, kinds + count, fragments + count);
    }
    return count;
}

int GeomClipEllipseByQuad(const GeomEllipseData& ellipse, const GeomPoint* quad, int mode,
                          int* kinds, GeomEllipseArcData* fragments) {
    if (!IsClipMode(mode))
        return 0;
    const auto meet = [&ellipse](const GeomSegmentData& edge, const GeomHits& hits) {
        GeomIntersectLineEllipse(edge, ellipse, hits);
    };
    Crossings crossings;
    CollectCrossings(quad, &crossings, meet);
    const int k = crossings.count;
    if (k == 0) {
        const GeomPoint onAxis{ellipse.cx + ellipse.rx * std::cos(ellipse.rotation),
                               ellipse.cy + ellipse.rx * std::sin(ellipse.rotation)};
        if (!KeepsPoint(onAxis, quad, mode))
            return 0;
        kinds[0] = kKindEllipse;
        fragments[0].cx = ellipse.cx;
        fragments[0].cy = ellipse.cy;
        fragments[0].rx = ellipse.rx;
        fragments[0].ry = ellipse.ry;
        fragments[0].rotation = ellipse.rotation;
        return 1;
    }
    double angles[GeomClipMaxCrossings + 1];
    for (int i = 0; i < k; ++i) {
        double angle = DirectionFrom(ellipse.cx, ellipse.cy, crossings.points[i]);
        if (angle < ellipse.rotation)
            angle += GeomTwoPi;
        angles[i] = angle;
    }
    SortByParameter(angles, nullptr, k);
    angles[k] = angles[0] + GeomTwoPi;
    return EllipseFragments(ellipse, angles, k + 1, quad, mode, meet, kinds, fragments);
}

int GeomClipEllipseArcByQuad(const GeomEllipseArcData& arc, const GeomPoint* quad, int mode,
                             int* kinds, GeomEllipseArcData* fragments) {
    if (!IsClipMode(mode))
        return 0;
    const auto meet = [&arc](const GeomSegmentData& edge, const GeomHits& hits) {
        GeomIntersectLineEllipseArc(edge, arc, hits);
    };
    Crossings crossings;
    CollectCrossings(quad, &crossings, meet);
    const int k = crossings.count;
    double angles[GeomClipMaxCrossings + 2];
    for (int i = 0; i < k; ++i) {
        double angle = DirectionFrom(arc.cx, arc.cy, crossings.points[i]);
        if (angle < arc.start)
            angle += GeomTwoPi;
        angles[i] = angle;
    }
    angles[k] = arc.start;
    angles[k + 1] = arc.end < arc.start ? arc.end + GeomTwoPi : arc.end;
    SortByParameter(angles, nullptr, k + 2);
    const GeomEllipseData ellipse{arc.cx, arc.cy, arc.rx, arc.ry, arc.rotation};
    return EllipseFragments(ellipse, angles, k + 2, quad, mode, meet, kinds, fragments);
}
