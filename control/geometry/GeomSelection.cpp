// Selection tests against an axis-aligned rectangle and a selection polygon, and the extents of
// the sampled curve kinds. Window and fence selection run one of these per element of the
// drawing, so each test rejects by boxes first and stops at the first crossing it finds.
#include "geometry/GeomSelection.h"

#include "geometry/GeomTolerance.h"

#include "geometry/GeomCurves.h"
#include "geometry/GeomIntersect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

// Elliptic arcs are sampled with G chords per quarter turn of their span; a span far beyond one
// turn (angles that were never normalised) counts as this many quarter turns at most, so that
// the chord count stays bounded.
constexpr double kMaxEllipseArcQuarterTurns = 16.0;

// Work buffer of sample points; null when it cannot be allocated, which the tests answer with 0.
std::unique_ptr<GeomPoint[]> AllocPoints(long long count) {
    // An array of no or negative length is refused here, so callers need a single test for null.
    if (count < 1)
        return nullptr;
    return std::unique_ptr<GeomPoint[]>(new (std::nothrow) GeomPoint[count]);
}

// The border counts as inside. The sides must be sorted, and a NaN coordinate fails the
// comparisons and so lies outside.
bool InRect(const GeomRect& r, double x, double y) {
    return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2;
}

// Or-combines the answers of consecutive chords into *combination. True as soon as a chord
// crosses (bit 0 set): the caller answers 1 at once.
bool AddRectChords(const GeomRect& rect, const GeomPoint* pts, int chords, int* combination) {
    // Reads chords + 1 points, which is why the callers allocate one point more than they have
    // chords.
    for (int i = 0; i < chords; ++i) {
        *combination |= GeomRectTestSegment(rect, pts[i], pts[i + 1]);
        // Answers are 0 for apart, 1 for crossing and 2 for inside. A crossing after inside chords
        // makes 2 | 1 = 3, so the bit is tested and not the value.
        if ((*combination & 1) != 0)
            return true;
    }
    return false;
}

// An arc ready for the box and crossing tests: end raised above start, and its box.
struct ArcSpan {
    double cx;
    double cy;
    double r;
    // Angles in radians. Once FinishArcSpan has run, end is not below start and may lie beyond
    // 2pi.
    double start;
    double end;
    // Holds just the box of the two end points until FinishArcSpan widens it; testing it earlier
    // could reject an arc that bulges into the rectangle.
    GeomRect box;
};

// Sorts the coordinates, so the order of the two points does not matter.
GeomRect ChordBox(GeomPoint a, GeomPoint b) {
    return GeomRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Raises the end above the start and widens the chord box to the circle's extreme points whose
// directions lie strictly inside the sweep.
void FinishArcSpan(ArcSpan* arc) {
    // An arc from 350 to 10 degrees becomes 350 to 370, so that the sweep can be tested with plain
    // comparisons.
    if (arc->end < arc->start)
        arc->end += GeomTwoPi;
    // Strict comparisons suffice, because an extreme point at either end of the arc is already in
    // the chord box. Each direction is tried a second time one turn later, since the raised end
    // can pass 2pi.
    const auto sweeps = [arc](double angle) { return arc->start < angle && angle < arc->end; };
    if (sweeps(0.5 * GeomPi) || sweeps(2.5 * GeomPi))
        arc->box.y2 = arc->cy + arc->r;
    if (sweeps(GeomPi) || sweeps(3.0 * GeomPi))
        arc->box.x1 = arc->cx - arc->r;
    if (sweeps(1.5 * GeomPi) || sweeps(3.5 * GeomPi))
        arc->box.y1 = arc->cy - arc->r;
    // The rightmost point is tried at one and two turns, not at 0: a sweep from 350 to 370 degrees
    // contains 360 and so reaches cx + r.
    if (sweeps(GeomTwoPi) || sweeps(2.0 * GeomTwoPi))
        arc->box.x2 = arc->cx + arc->r;
}

// The arc through three points; false when they are collinear.
bool ArcSpanFrom3P(GeomPoint first, GeomPoint middle, GeomPoint last, ArcSpan* arc) {
    if (GeomArc3P(first, middle, last, &arc->cx, &arc->cy, &arc->r, &arc->start, &arc->end) == 0)
        return false;
    // The box is built from the given points and not from the angles, then completed by
    // FinishArcSpan; the span is not ready for RectTestArcSpan before that.
    arc->box = ChordBox(first, last);
    FinishArcSpan(arc);
    return true;
}

// Brings an angle into [0, 2pi] by whole turns. False for a non-finite angle. Angles many turns
// away are first reduced by fmod, so that the stepping ends promptly.
bool NormaliseAngle(double* angle) {
    // An infinity or a NaN has no direction that whole turns could bring into range.
    if (!std::isfinite(*angle))
        return false;
    *angle = GeomReduceTurns(*angle);
    while (*angle < 0.0)
        *angle += GeomTwoPi;
    // The strict comparison leaves an angle of exactly 2pi as it is, so an arc from 0 to 2pi is
    // not reduced to an empty sweep here.
    while (*angle > GeomTwoPi)
        *angle -= GeomTwoPi;
    return true;
}

// Widens the range by GeomEpsilon at both ends, so that a crossing computed at a corner is not
// lost to rounding.
bool WithinSlack(double v, double lo, double hi) {
    return lo - GeomEpsilon < v && v < hi + GeomEpsilon;
}

// Whether the arc's curve crosses an edge line of the rectangle within the rectangle. Tangency
// (the edge at exactly the radius from the centre) does not count.
bool ArcCrossesRect(const GeomRect& rect, const ArcSpan& arc) {
    // The candidate angles below lie between 0 and 2pi, while the arc may run past 2pi. For an arc
    // from 350 to 370 degrees, 5 is lifted to 365 and counts; 20 becomes 380 and does not.
    const auto counts = [&arc](double angle) {
        if (angle < arc.start)
            angle += GeomTwoPi;
        return angle <= arc.end;
    };
    // A vertical edge line at distance m from the centre meets the circle at cy + h and cy - h.
    // With radius 5, centre 0 and the edge at x = 3, h is 4 and the points are (3, 4) and (3, -4).
    for (const double x : {rect.x1, rect.x2}) {
        const double m = std::fabs(x - arc.cx);
        // Written as a negation so that a NaN distance is skipped too.
        if (!(m < arc.r))
            continue;
        const double h = std::sqrt(arc.r * arc.r - m * m);
        const bool left = x < arc.cx;
        if (WithinSlack(arc.cy + h, rect.y1, rect.y2)) {
            // For the edge at x = 3 and radius 5 the angle is acos(3 / 5), about 53.1 degrees. m
            // has lost its sign, so an edge left of the centre is mirrored to 126.9.
            double angle = std::acos(m / arc.r);
            if (left)
                angle = GeomPi - angle;
            if (counts(angle))
                return true;
        }
        if (WithinSlack(arc.cy - h, rect.y1, rect.y2)) {
            // The lower point of the same edge lies at 360 - 53.1 = 306.9 degrees; for an edge
            // left of the centre, 540 - 306.9 gives 233.1.
            double angle = GeomTwoPi - std::acos(m / arc.r);
            if (left)
                angle = 3.0 * GeomPi - angle;
            if (counts(angle))
                return true;
        }
    }
    // The same for the horizontal edges, with the sine: radius 5 and the edge at y = 3 give (4, 3)
    // at about 36.9 degrees, and an edge at y = -3 gives 323.1.
    for (const double y : {rect.y1, rect.y2}) {
        const double m = std::fabs(y - arc.cy);
        if (!(m < arc.r))
            continue;
        const double h = std::sqrt(arc.r * arc.r - m * m);
        const bool below = y < arc.cy;
        if (WithinSlack(arc.cx + h, rect.x1, rect.x2)) {
            double angle = std::asin(m / arc.r);
            if (below)
                angle = GeomTwoPi - angle;
            if (counts(angle))
                return true;
        }
        if (WithinSlack(arc.cx - h, rect.x1, rect.x2)) {
            // The left point of the edge at y = 3 lies at 180 - 36.9 = 143.1 degrees; below the
            // centre it is turned over to 216.9.
            double angle = GeomPi - std::asin(m / arc.r);
            if (below)
                angle = GeomTwoPi - angle;
            if (counts(angle))
                return true;
        }
    }
    return false;
}

// The box encloses the arc, so a box apart or wholly inside settles the answer. In between, an arc
// that crosses no edge cannot lie inside, as its box would have been inside as well, and the
// answer is 0.
int RectTestArcSpan(const GeomRect& rect, const ArcSpan& arc) {
    const int byBox = GeomRectTestRect(rect, arc.box);
    if (byBox == 0 || byBox == 2)
        return byBox;
    return ArcCrossesRect(rect, arc) ? 1 : 0;
}

// Chords per quarter turn of an elliptic arc: the span's share of the division count, at least
// the division count. 0 for a non-finite span.
int EllipseArcQuarterChords(double start, double end, int divisions) {
    double span = end - start;
    // Same rule as in FinishArcSpan: an end below the start belongs to the next turn.
    if (start > end)
        span += GeomTwoPi;
    if (!std::isfinite(span))
        return 0;
    double g = span * divisions * GeomTwoOverPi;
    // A start far beyond the end (a damaged record) gives a negative span: no share.
    g = std::clamp(g, 0.0, kMaxEllipseArcQuarterTurns * divisions);
    // The share is clamped before the cast to int. With 8 divisions a full turn gives 32, while an
    // eighth of a turn gives 4 and is raised to 8. Callers multiply the result by four for the
    // whole arc.
    return std::max(static_cast<int>(g), divisions);
}

// Grows box by the points, or starts it from the first when *started is false.
void GrowBox(const GeomPoint* pts, int count, GeomRect* box, bool* started) {
    for (int i = 0; i < count; ++i) {
        // The flag lives with the caller, so that several sampled pieces grow one box. Starting
        // from the first point keeps the origin of a zeroed box out of the extent.
        if (!*started) {
            *box = GeomRect{pts[i].x, pts[i].y, pts[i].x, pts[i].y};
            *started = true;
            continue;
        }
        box->x1 = std::min(box->x1, pts[i].x);
        box->y1 = std::min(box->y1, pts[i].y);
        box->x2 = std::max(box->x2, pts[i].x);
        box->y2 = std::max(box->y2, pts[i].y);
    }
}

} // namespace

// ---- Tests against an axis-aligned rectangle ----

int GeomRectTestRect(const GeomRect& rect, const GeomRect& box) {
    // Strict comparisons: a box that merely touches the rectangle from outside is apart, and so is
    // one without width lying on an edge line. Both sides of the box are tried, so this step does
    // not depend on their order.
    const bool reachesX =
        (box.x1 > rect.x1 || box.x2 > rect.x1) && (box.x1 < rect.x2 || box.x2 < rect.x2);
    const bool reachesY =
        (box.y1 > rect.y1 || box.y2 > rect.y1) && (box.y1 < rect.y2 || box.y2 < rect.y2);
    if (!reachesX || !reachesY)
        return 0;
    if (rect.x1 <= box.x1 && box.x2 <= rect.x2 && rect.y1 <= box.y1 && box.y2 <= rect.y2)
        return 2;
    for (const double x : {box.x1, box.x2})
        for (const double y : {box.y1, box.y2})
            if (InRect(rect, x, y))
                return 1;
    for (const double x : {rect.x1, rect.x2})
        for (const double y : {rect.y1, rect.y2})
            if (InRect(box, x, y))
                return 1;
    // Neither shape holds a corner of the other when they overlap as a cross. A rectangle from 0
    // to 10 on both axes and a box from -5 to 15 by 4 to 6 get their answer here.
    const bool boxXWithin = rect.x1 <= box.x1 && box.x2 <= rect.x2;
    const bool boxYWithin = rect.y1 <= box.y1 && box.y2 <= rect.y2;
    const bool rectXWithin = box.x1 <= rect.x1 && rect.x2 <= box.x2;
    const bool rectYWithin = box.y1 <= rect.y1 && rect.y2 <= box.y2;
    if ((boxXWithin && rectYWithin) || (boxYWithin && rectXWithin))
        return 1;
    return 0;
}

// A point cannot cross the border, so the answer is 2 or 0 and not 1.
int GeomRectTestPoint(GeomRect rect, double x, double y) {
    return InRect(rect, x, y) ? 2 : 0;
}

int GeomRectTestSegment(GeomRect rect, GeomPoint a, GeomPoint b) {
    // The number of ends inside is already the answer: one end inside means the border is crossed,
    // and two mean the whole segment is inside, because a rectangle is convex.
    const int inside = (InRect(rect, a.x, a.y) ? 1 : 0) + (InRect(rect, b.x, b.y) ? 1 : 0);
    if (inside != 0)
        return inside;
    // Both ends on or beyond the same edge line: the segment at most touches the rectangle, and
    // that does not count as crossing.
    if ((a.x <= rect.x1 && b.x <= rect.x1) || (a.x >= rect.x2 && b.x >= rect.x2) ||
        (a.y <= rect.y1 && b.y <= rect.y1) || (a.y >= rect.y2 && b.y >= rect.y2))
        return 0;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Guards the division by dx. A nearly vertical segment is left to the horizontal edges below.
    if (std::fabs(dx) > GeomEpsilon) {
        for (const double x : {rect.x1, rect.x2}) {
            if (std::min(a.x, b.x) <= x && x <= std::max(a.x, b.x)) {
                // For a rectangle from 0 to 10 and a segment from (-5, 2) to (15, 12), the edge x
                // = 0 gives y = 2 + 5 * 10 / 20 = 4.5, which lies within the edge.
                const double y = a.y + (x - a.x) * dy / dx;
                if (rect.y1 <= y && y <= rect.y2)
                    return 1;
            }
        }
    }
    // Needed for slanted segments too: one can enter through the bottom and leave through the top
    // without meeting a vertical edge.
    if (std::fabs(dy) > GeomEpsilon) {
        for (const double y : {rect.y1, rect.y2}) {
            if (std::min(a.y, b.y) <= y && y <= std::max(a.y, b.y)) {
                const double x = a.x + (y - a.y) * dx / dy;
                if (rect.x1 <= x && x <= rect.x2)
                    return 1;
            }
        }
    }
    return 0;
}

// Selects by the curve and not by the area: a circle that surrounds the whole rectangle passes the
// box test with 1, but no edge meets the curve and the answer is 0.
int GeomRectTestCircle(GeomRect rect, double cx, double cy, double radius) {
    const int byBox =
        GeomRectTestRect(rect, GeomRect{cx - radius, cy - radius, cx + radius, cy + radius});
    if (byBox == 0 || byBox == 2)
        return byBox;
    // Same geometry as in ArcCrossesRect, without the angles, because a full circle contains both
    // points of an edge line.
    for (const double x : {rect.x1, rect.x2}) {
        const double m = std::fabs(x - cx);
        if (m < radius) {
            const double h = std::sqrt(radius * radius - m * m);
            if (WithinSlack(cy + h, rect.y1, rect.y2) || WithinSlack(cy - h, rect.y1, rect.y2))
                return 1;
        }
    }
    for (const double y : {rect.y1, rect.y2}) {
        const double m = std::fabs(y - cy);
        if (m < radius) {
            const double h = std::sqrt(radius * radius - m * m);
            if (WithinSlack(cx + h, rect.x1, rect.x2) || WithinSlack(cx - h, rect.x1, rect.x2))
                return 1;
        }
    }
    return 0;
}

int GeomRectTestArc3P(GeomRect rect, GeomPoint first, GeomPoint middle, GeomPoint last) {
    ArcSpan arc{};
    // Collinear points define no arc, and the element is answered as apart.
    if (!ArcSpanFrom3P(first, middle, last, &arc))
        return 0;
    return RectTestArcSpan(rect, arc);
}

int GeomRectTestArc(GeomRect rect, double cx, double cy, double radius, double start, double end) {
    // Changes the local copies of the angles. It has to come first: FinishArcSpan looks for
    // extreme points just as far as two turns.
    if (!NormaliseAngle(&start) || !NormaliseAngle(&end))
        return 0;
    const GeomPoint s{cx + radius * std::cos(start), cy + radius * std::sin(start)};
    const GeomPoint e{cx + radius * std::cos(end), cy + radius * std::sin(end)};
    ArcSpan arc{cx, cy, radius, start, end, ChordBox(s, e)};
    FinishArcSpan(&arc);
    return RectTestArcSpan(rect, arc);
}

int GeomRectTestEllipse(GeomRect rect, double cx, double cy, double rx, double ry, double rotation,
                        int divisions) {
    // The longer radius gives a box that holds the ellipse at any rotation. It may be too large,
    // so only its answers 0 and 2 are final and a 1 leads on to sampling.
    const double m = std::max(rx, ry);
    const int byBox = GeomRectTestRect(rect, GeomRect{cx - m, cy - m, cx + m, cy + m});
    if (byBox == 0 || byBox == 2)
        return byBox;
    if (divisions < 1)
        return 0;
    const int chords = 4 * divisions;
    const auto pts = AllocPoints(chords + 1LL);
    // A missing buffer and a failed sampling, reported by a result other than 0, both end as
    // apart.
    if (!pts || GeomSampleEllipse(cx, cy, rx, ry, rotation, chords, pts.get()) != 0)
        return 0;
    int combination = 0;
    // The combination may be 3 when a crossing is found, so 1 is returned in its place.
    return AddRectChords(rect, pts.get(), chords, &combination) ? 1 : combination;
}

int GeomRectTestEllipseArc(GeomRect rect, double cx, double cy, double rx, double ry,
                           double rotation, double start, double end, int divisions) {
    // The box of the full ellipse serves for the arc as well: whatever holds the ellipse holds any
    // part of it.
    const double m = std::max(rx, ry);
    const int byBox = GeomRectTestRect(rect, GeomRect{cx - m, cy - m, cx + m, cy + m});
    if (byBox == 0 || byBox == 2)
        return byBox;
    if (divisions < 1)
        return 0;
    // Needs divisions of at least 1, which has been checked above; 0 comes back for angles that
    // are not finite.
    const int quarter = EllipseArcQuarterChords(start, end, divisions);
    if (quarter < 1)
        return 0;
    const int chords = 4 * quarter;
    const auto pts = AllocPoints(chords + 1LL);
    if (!pts || GeomSampleEllipseArc(cx, cy, rx, ry, rotation, start, end, chords, pts.get()) != 0)
        return 0;
    int combination = 0;
    return AddRectChords(rect, pts.get(), chords, &combination) ? 1 : combination;
}

int GeomRectTestPolyline(GeomRect rect, int n, const double* xs, const double* ys) {
    if (n < 2)
        return 0;
    int combination = 0;
    for (int i = 0; i + 1 < n; ++i) {
        combination |=
            GeomRectTestSegment(rect, GeomPoint{xs[i], ys[i]}, GeomPoint{xs[i + 1], ys[i + 1]});
        if ((combination & 1) != 0)
            return 1;
    }
    // Neighbouring segments share a vertex, so an inside segment cannot stand next to one that is
    // apart. What is left is 2 for all inside or 0 for all apart.
    return combination;
}

// The corners must be in ring order, as each is joined to the next and the last to the first.
int GeomRectTestQuad(GeomRect rect, const GeomPoint* corners) {
    int edgesInside = 0;
    for (int i = 0; i < 4; ++i) {
        const int answer = GeomRectTestSegment(rect, corners[i], corners[(i + 1) % 4]);
        if (answer == 1)
            return 1;
        if (answer == 2)
            ++edgesInside;
    }
    if (edgesInside == 4)
        return 2;
    if (edgesInside > 0)
        return 1;
    // No edge reaches the rectangle: it is either apart from the frame or wholly within it.
    const double qx[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
    const double qy[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
    // No edge of the frame cuts the rectangle at this point, so one corner found inside the frame
    // is enough. Unlike a circle, a frame around the rectangle counts as a hit.
    const GeomPoint probes[3] = {{rect.x1, rect.y1}, {rect.x1, rect.y2}, {rect.x2, rect.y2}};
    for (const GeomPoint& p : probes)
        if (GeomPointInPolygon(p.x, p.y, 4, qx, qy) == 1)
            return 1;
    return 0;
}

// The array holds the n anchors first and then two handles per segment. With n = 3, segment 1 runs
// from anchor 1 to anchor 2 with the handles at 5 and 6.
int GeomRectTestBezier(GeomRect rect, int n, const GeomPoint* bezier, int divisions) {
    if (divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    int combination = 0;
    for (int i = 0; i + 1 < n; ++i) {
        // A segment that cannot be sampled is passed over, and the remaining ones still decide the
        // answer.
        if (GeomSampleBezier(bezier[i], bezier[n + 2 * i], bezier[n + 2 * i + 1], bezier[i + 1],
                             divisions, pts.get()) != 0)
            continue;
        if (AddRectChords(rect, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

int GeomRectTestSpline(GeomRect rect, int n, const GeomPoint* points, int divisions) {
    if (divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    // Lives outside the loop, so that the answer covers all segments; the sample buffer is
    // overwritten by each one.
    int combination = 0;
    for (int s = 0; s + 1 < n; ++s) {
        // The sampler receives the full point list and the segment number, not just the two points
        // of the segment.
        if (GeomSampleSpline(n, points, s, divisions, pts.get()) != 0)
            continue;
        if (AddRectChords(rect, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

int GeomRectTestBSpline(GeomRect rect, int k, int m, const double* knots, const GeomPoint* controls,
                        const double* weights, int divisions) {
    if (divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    int combination = 0;
    // Runs over m - k + 1 pieces; with m below k there are none and the answer is 0.
    for (int i = 0; i <= m - k; ++i) {
        if (GeomSampleBSpline(k, m, knots, controls, weights, i, divisions, pts.get()) != 0)
            continue;
        if (AddRectChords(rect, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

// ---- Extents of the sampled curve kinds ----

int GeomSplineExtent(int closed, int n, const GeomPoint* points, int divisions, GeomRect* box) {
    // The closed case reads points[n - 2] and points[1], so two points are the least it can work
    // with.
    if (divisions < 1 || n < 2)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    bool started = false;
    // The extent is gathered in a local box, so the caller's box stays untouched when 0 is
    // returned.
    GeomRect grown{};
    if (closed == 0) {
        for (int s = 0; s + 1 < n; ++s)
            if (GeomSampleSpline(n, points, s, divisions, pts.get()) == 0)
                GrowBox(pts.get(), divisions + 1, &grown, &started);
    } else {
        // The last two points in front and the first two behind, so that the spline runs
        // smoothly through the closing joins; segments 1 to n are the closed curve.
        const auto ring = AllocPoints(n + 4LL);
        if (!ring)
            return 0;
        // Points A, B, C become B, C, A, B, C, A, B. Segments 1 to 3 then run C to A, A to B and B
        // to C, each with a neighbour on both sides.
        ring[0] = points[n - 2];
        ring[1] = points[n - 1];
        std::copy(points, points + n, ring.get() + 2);
        ring[n + 2] = points[0];
        ring[n + 3] = points[1];
        for (int s = 1; s <= n; ++s)
            if (GeomSampleSpline(n + 4, ring.get(), s, divisions, pts.get()) == 0)
                GrowBox(pts.get(), divisions + 1, &grown, &started);
    }
    // Reached without a box when no segment could be sampled.
    if (!started)
        return 0;
    *box = grown;
    return 1;
}

int GeomBSplineExtent(int k, int m, const double* knots, const GeomPoint* controls,
                      const double* weights, int divisions, GeomRect* box) {
    if (divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    bool started = false;
    GeomRect grown{};
    // Pieces that fail to sample add nothing; the extent is that of the others, and 0 is returned
    // if none is left.
    for (int i = 0; i <= m - k; ++i)
        if (GeomSampleBSpline(k, m, knots, controls, weights, i, divisions, pts.get()) == 0)
            GrowBox(pts.get(), divisions + 1, &grown, &started);
    if (!started)
        return 0;
    *box = grown;
    return 1;
}

int GeomBezierExtent(int closed, int n, const GeomPoint* bezier, int divisions, GeomRect* box) {
    if (divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    // A closed curve has one more segment, from the last anchor back to the first, and so needs 3n
    // points in the array: with n = 3 its handles are at 7 and 8.
    const int segments = closed != 0 ? n : n - 1;
    bool started = false;
    GeomRect grown{};
    for (int i = 0; i < segments; ++i) {
        const GeomPoint& to = bezier[(i + 1) % n];
        if (GeomSampleBezier(bezier[i], bezier[n + 2 * i], bezier[n + 2 * i + 1], to, divisions,
                             pts.get()) == 0)
            GrowBox(pts.get(), divisions + 1, &grown, &started);
    }
    if (started)
        *box = grown;
    return 1;
}

// ---- Tests against a selection polygon ----

namespace {

// The selection polygon with its bounding box, computed once per test.
struct Polygon {
    int n;
    // The coordinate arrays are borrowed from the caller and not copied, so a Polygon must not
    // outlive the call it was made in.
    const double* xs;
    const double* ys;
    GeomRect box;
};

// False for a polygon without vertices, which no geometry can reach.
bool MakePolygon(int n, const double* xs, const double* ys, Polygon* poly) {
    if (n < 1)
        return false;
    // Starts from the first vertex, which is why an empty polygon has to be turned away before.
    GeomRect box{xs[0], ys[0], xs[0], ys[0]};
    for (int i = 1; i < n; ++i) {
        box.x1 = std::min(box.x1, xs[i]);
        box.y1 = std::min(box.y1, ys[i]);
        box.x2 = std::max(box.x2, xs[i]);
        box.y2 = std::max(box.y2, ys[i]);
    }
    *poly = Polygon{n, xs, ys, box};
    return true;
}

// Strictly apart: boxes that touch are not.
bool BoxesApart(const GeomRect& a, const GeomRect& b) {
    // Touching boxes go on to the exact tests, in contrast to GeomRectTestRect, which answers 0
    // for them.
    return a.x2 < b.x1 || b.x2 < a.x1 || a.y2 < b.y1 || b.y2 < a.y1;
}

bool InPolygon(const Polygon& poly, GeomPoint p) {
    // Any answer other than 1 counts as not inside.
    return GeomPointInPolygon(p.x, p.y, poly.n, poly.xs, poly.ys) == 1;
}

GeomSegmentData PolygonEdge(const Polygon& poly, int i) {
    // The wrap closes the polygon: the last edge leads back to vertex 0, so the first vertex need
    // not be repeated.
    const int j = (i + 1) % poly.n;
    return GeomSegmentData{poly.xs[i], poly.ys[i], poly.xs[j], poly.ys[j]};
}

// Whether some polygon edge meets the geometry at a real point. intersect(edge, hits) is the
// kind's routine with the geometry bound; one real point is asked for and no virtual one.
template <class Intersect> bool CrossesPolygonEdge(const Polygon& poly, Intersect intersect) {
    for (int i = 0; i < poly.n; ++i) {
        GeomPoint real[1];
        GeomPoint unused[1];
        // Both counts start at zero again for each edge, so a hit can only come from the edge at
        // hand.
        int realCount = 0;
        int virtualCount = 0;
        intersect(PolygonEdge(poly, i), GeomHits{&realCount, 1, real, &virtualCount, 0, unused});
        if (realCount > 0)
            return true;
    }
    return false;
}

// Goes from cheap to costly: boxes first, then the two ends, then all polygon edges. The other
// polygon tests follow the same order as far as they apply.
int PolyTestSegment(const Polygon& poly, GeomPoint a, GeomPoint b) {
    if (BoxesApart(poly.box, ChordBox(a, b)))
        return 0;
    const int inside = (InPolygon(poly, a) ? 1 : 0) + (InPolygon(poly, b) ? 1 : 0);
    if (inside == 1)
        return 1;
    // Two ends inside are not enough here, because a polygon may be concave: with one end in each
    // arm of a U, the segment leaves through the gap. The edges therefore have to be tried as
    // well.
    const GeomSegmentData segment{a.x, a.y, b.x, b.y};
    const bool crosses =
        CrossesPolygonEdge(poly, [&segment](const GeomSegmentData& edge, const GeomHits& hits) {
            GeomIntersectLineLine(segment, edge, hits);
        });
    if (crosses)
        return 1;
    // Without a crossing the segment lies on one side of the border, and its ends tell which.
    return inside == 2 ? 2 : 0;
}

// Or-combines the polygon answers of consecutive chords; true once a chord crosses.
bool AddPolyChords(const Polygon& poly, const GeomPoint* pts, int chords, int* combination) {
    // The counterpart of AddRectChords, with the same need for chords + 1 points and the same test
    // of bit 0.
    for (int i = 0; i < chords; ++i) {
        *combination |= PolyTestSegment(poly, pts[i], pts[i + 1]);
        if ((*combination & 1) != 0)
            return true;
    }
    return false;
}

// The four-corner box of a text frame or a sorted extent against the polygon.
int PolyTestCorners(const Polygon& poly, const GeomPoint* corners) {
    // The frame may be rotated, so its box comes from all four corners and not from two opposite
    // ones.
    GeomRect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (int i = 1; i < 4; ++i) {
        box.x1 = std::min(box.x1, corners[i].x);
        box.y1 = std::min(box.y1, corners[i].y);
        box.x2 = std::max(box.x2, corners[i].x);
        box.y2 = std::max(box.y2, corners[i].y);
    }
    if (BoxesApart(poly.box, box))
        return 0;
    // Just the answer 1 is final here; edges that are inside or apart leave the decision to the
    // corner tests below.
    for (int i = 0; i < 4; ++i)
        if (PolyTestSegment(poly, corners[i], corners[(i + 1) % 4]) == 1)
            return 1;
    // Corners 0 and 2 are opposite ones. As no edge crosses the polygon, both being inside means
    // the whole frame is.
    if (InPolygon(poly, corners[0]) && InPolygon(poly, corners[2]))
        return 2;
    // No edge crosses: the polygon may still lie within the frame.
    if (poly.n >= 2) {
        const double qx[4] = {corners[0].x, corners[1].x, corners[2].x, corners[3].x};
        const double qy[4] = {corners[0].y, corners[1].y, corners[2].y, corners[3].y};
        // A polygon inside the frame counts as a hit, just as GeomRectTestQuad treats a rectangle
        // inside a quad.
        if (GeomPointInPolygon(poly.xs[0], poly.ys[0], 4, qx, qy) == 1 &&
            GeomPointInPolygon(poly.xs[1], poly.ys[1], 4, qx, qy) == 1)
            return 1;
    }
    return 0;
}

} // namespace

int GeomPolyTestPoint(int n, const double* xs, const double* ys, double x, double y) {
    if (n < 1)
        return 0;
    // No bounding box is made for a single point; the result is 2 or 0.
    return GeomPointInPolygon(x, y, n, xs, ys) == 1 ? 2 : 0;
}

int GeomPolyTestSegment(int n, const double* xs, const double* ys, GeomPoint a, GeomPoint b) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    return PolyTestSegment(poly, a, b);
}

int GeomPolyTestCircle(int n, const double* xs, const double* ys, double cx, double cy,
                       double radius) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    if (BoxesApart(poly.box, GeomRect{cx - radius, cy - radius, cx + radius, cy + radius}))
        return 0;
    const GeomPoint extremes[4] = {
        {cx + radius, cy}, {cx - radius, cy}, {cx, cy + radius}, {cx, cy - radius}};
    int inside = 0;
    for (const GeomPoint& p : extremes)
        inside += InPolygon(poly, p) ? 1 : 0;
    // Some extreme points inside and some outside prove that the curve passes the border, which
    // saves the edge search.
    if (inside >= 1 && inside <= 3)
        return 1;
    const GeomCircleData circle{cx, cy, radius};
    const bool crosses =
        CrossesPolygonEdge(poly, [&circle](const GeomSegmentData& edge, const GeomHits& hits) {
            GeomIntersectLineCircle(edge, circle, hits);
        });
    // Still needed with none or all four inside, since an edge can cut the circle between two
    // extreme points.
    if (crosses)
        return 1;
    // A polygon lying wholly within the circle, away from the curve, ends here with 0, in line
    // with GeomRectTestCircle.
    return inside == 4 ? 2 : 0;
}

int GeomPolyTestArc(int n, const double* xs, const double* ys, GeomPoint first, GeomPoint middle,
                    GeomPoint last) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    GeomArcData arc{};
    if (GeomArc3P(first, middle, last, &arc.cx, &arc.cy, &arc.radius, &arc.start, &arc.end) == 0)
        return 0;
    // A separate span is used for the box, because FinishArcSpan may raise the end angle; the
    // intersection below gets the angles as GeomArc3P gave them.
    ArcSpan span{arc.cx, arc.cy, arc.radius, arc.start, arc.end, ChordBox(first, last)};
    FinishArcSpan(&span);
    if (BoxesApart(poly.box, span.box))
        return 0;
    // The three defining points lie on the arc, so a mix of inside and outside already means a
    // crossing.
    const int inside = (InPolygon(poly, first) ? 1 : 0) + (InPolygon(poly, middle) ? 1 : 0) +
                       (InPolygon(poly, last) ? 1 : 0);
    if (inside == 1 || inside == 2)
        return 1;
    const bool crosses =
        CrossesPolygonEdge(poly, [&arc](const GeomSegmentData& edge, const GeomHits& hits) {
            GeomIntersectLineArc(edge, arc, hits);
        });
    if (crosses)
        return 1;
    return inside == 3 ? 2 : 0;
}

int GeomPolyTestEllipse(int n, const double* xs, const double* ys, double cx, double cy, double rx,
                        double ry, double rotation, int divisions) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    const double m = std::max(rx, ry);
    // The boxes can only reject here. Unlike in the rectangle test, an ellipse within the
    // polygon's box may still lie outside the polygon, so there is no early 2.
    if (BoxesApart(poly.box, GeomRect{cx - m, cy - m, cx + m, cy + m}) || divisions < 1)
        return 0;
    const int chords = 4 * divisions;
    const auto pts = AllocPoints(chords + 1LL);
    if (!pts || GeomSampleEllipse(cx, cy, rx, ry, rotation, chords, pts.get()) != 0)
        return 0;
    int combination = 0;
    return AddPolyChords(poly, pts.get(), chords, &combination) ? 1 : combination;
}

int GeomPolyTestEllipseArc(int n, const double* xs, const double* ys, double cx, double cy,
                           double rx, double ry, double rotation, double start, double end,
                           int divisions) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    const double m = std::max(rx, ry);
    if (BoxesApart(poly.box, GeomRect{cx - m, cy - m, cx + m, cy + m}) || divisions < 1)
        return 0;
    // Same chord count as in GeomRectTestEllipseArc, so both selection tests see the same chords
    // for the same arc.
    const int quarter = EllipseArcQuarterChords(start, end, divisions);
    if (quarter < 1)
        return 0;
    const int chords = 4 * quarter;
    const auto pts = AllocPoints(chords + 1LL);
    if (!pts || GeomSampleEllipseArc(cx, cy, rx, ry, rotation, start, end, chords, pts.get()) != 0)
        return 0;
    int combination = 0;
    return AddPolyChords(poly, pts.get(), chords, &combination) ? 1 : combination;
}

int GeomPolyTestPolyline(int n, const double* xs, const double* ys, int m, const double* px,
                         const double* py) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly) || m < 2)
        return 0;
    // One box for the whole polyline rejects distant ones at once; PolyTestSegment repeats the box
    // test per segment for those that remain.
    GeomRect box{px[0], py[0], px[0], py[0]};
    for (int i = 1; i < m; ++i) {
        box.x1 = std::min(box.x1, px[i]);
        box.y1 = std::min(box.y1, py[i]);
        box.x2 = std::max(box.x2, px[i]);
        box.y2 = std::max(box.y2, py[i]);
    }
    if (BoxesApart(poly.box, box))
        return 0;
    int combination = 0;
    for (int i = 0; i + 1 < m; ++i) {
        combination |=
            PolyTestSegment(poly, GeomPoint{px[i], py[i]}, GeomPoint{px[i + 1], py[i + 1]});
        if ((combination & 1) != 0)
            return 1;
    }
    // Either 2, with all segments inside, or 0, because neighbours share a vertex and a crossing
    // has already returned.
    return combination;
}

int GeomPolyTestQuad(int n, const double* xs, const double* ys, const GeomPoint* corners) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    // The corners must follow one another around the frame: PolyTestCorners takes them as edges
    // and treats 0 and 2 as opposite.
    return PolyTestCorners(poly, corners);
}

int GeomPolyTestBezier(int n, const double* xs, const double* ys, int anchors,
                       const GeomPoint* bezier, int divisions) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly) || divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    int combination = 0;
    for (int i = 0; i + 1 < anchors; ++i) {
        // Same array layout as in GeomRectTestBezier: with two anchors, the handles of the single
        // segment are at 2 and 3.
        if (GeomSampleBezier(bezier[i], bezier[anchors + 2 * i], bezier[anchors + 2 * i + 1],
                             bezier[i + 1], divisions, pts.get()) != 0)
            continue;
        if (AddPolyChords(poly, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

int GeomPolyTestSpline(int n, const double* xs, const double* ys, int count,
                       const GeomPoint* points, int divisions) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly) || divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    int combination = 0;
    // With fewer than two points there is no segment, and the combination stays 0.
    for (int s = 0; s + 1 < count; ++s) {
        if (GeomSampleSpline(count, points, s, divisions, pts.get()) != 0)
            continue;
        if (AddPolyChords(poly, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

int GeomPolyTestBSpline(int n, const double* xs, const double* ys, int k, int m,
                        const double* knots, const GeomPoint* controls, const double* weights,
                        int divisions) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly) || divisions < 1)
        return 0;
    const auto pts = AllocPoints(divisions + 1LL);
    if (!pts)
        return 0;
    int combination = 0;
    // Each piece is sampled and tested before the next, so a crossing in an early piece spares the
    // sampling of the others.
    for (int i = 0; i <= m - k; ++i) {
        if (GeomSampleBSpline(k, m, knots, controls, weights, i, divisions, pts.get()) != 0)
            continue;
        if (AddPolyChords(poly, pts.get(), divisions, &combination))
            return 1;
    }
    return combination;
}

int GeomPolyTestRect(int n, const double* xs, const double* ys, GeomRect box) {
    Polygon poly{};
    if (!MakePolygon(n, xs, ys, &poly))
        return 0;
    // Listed around the rectangle and not row by row; otherwise two of the edges tested would be
    // diagonals.
    const GeomPoint corners[4] = {
        {box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
    return PolyTestCorners(poly, corners);
}
