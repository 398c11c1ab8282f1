// The closed region built from the boundary elements a user picked: curves are flattened into
// work polylines, each neighbouring pair is asked where one element hands over to the next
// (end-point matches, real crossings, or the virtual crossing of elements that stop short), one
// hand-over point per pair is chosen by walking out from a pair that leaves no choice, and the
// ring is cut from the elements between those points. Room areas, perimeters and centroids of
// the takeoff program are measured on this ring, so it must hold up on messy drawings.
//
// It reads element classes, so it lives in the model library although it completes the
// geometry kernel's region.
#include "geometry/CGeomRegion.h"

#include "geometry/GeomTolerance.h"

#include "geometry/GeomCurves.h"
#include "geometry/GeomIntersect.h"
#include "geometry/GeomRegionDetail.h"

#include "model/CArcElement.h"
#include "model/CBezierElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/CSplineElement.h"
#include "model/GeomIntersectElements.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace geom_region_detail;

namespace {

// Room for the hand-over points of one neighbouring pair.
constexpr int JointCapacity = 10;
// Chords of a flattened ellipse, and of each Bezier piece or spline span.
constexpr int EllipseChords = 80;
constexpr int CurveChords = 30;
// Samples of a flattened spline closer than this in x and in y to the last one kept are left
// out.
constexpr double SplineSampleSpacing = 0.001;
// A hand-over point farther than this from every foot inside a polyline segment does not lie
// on that polyline.
constexpr double PolylineFootReach = 1000.0;
// An arc end angle counts as below the arc's start only by more than this (radians).
constexpr double ArcAngleSlack = 0.005;

std::vector<GeomPoint> PolylinePoints(const CPolylineElement& polyline) {
    int count = polyline.GetPointCount();
    std::vector<double> xs(static_cast<size_t>(count)), ys(static_cast<size_t>(count));
    polyline.GetData(count, xs.data(), ys.data());
    std::vector<GeomPoint> points(static_cast<size_t>(count));
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {xs[i], ys[i]};
    return points;
}

GeomArcData ArcOf(const CArcElement& arc) {
    GeomArcData data{};
    arc.GetData(data.cx, data.cy, data.radius, data.start, data.end);
    return data;
}

// The end of [start, end] nearer to p: the end point unless the start is strictly nearer.
GeomPoint NearerEnd(GeomPoint p, GeomPoint start, GeomPoint end) {
    return GeomDistance2P(p, start) < GeomDistance2P(p, end) ? start : end;
}

// The attributes a segment carries from its source element.
GeomRegionSegment SegmentFrom(const CDrawElement& source, uint8_t kind) {
    GeomRegionSegment segment;
    segment.kind = kind;
    segment.colour = source.GetColor();
    segment.lineType = source.GetLineType();
    segment.width = source.GetLineWidth();
    segment.layer = source.GetLayer();
    segment.groupId = source.GetGroupId();
    segment.tag = source.GetTag();
    segment.lineFactor = source.GetLineFactor();
    return segment;
}

GeomRegionSegment LineSegment(const CDrawElement& source, GeomPoint from, GeomPoint to,
                              int32_t sourceId) {
    GeomRegionSegment segment = SegmentFrom(source, GeomRegionSegment::Line);
    segment.line = GeomRegionLine{{from.x, from.y, to.x, to.y}, sourceId};
    return segment;
}

void TakeAttributes(CDrawElement& target, const CDrawElement& source) {
    target.SetColor(source.GetColor());
    target.SetLineType(source.GetLineType());
    target.SetLineWidth(source.GetLineWidth());
    target.SetLayer(source.GetLayer());
    target.SetGroupId(source.GetGroupId());
    target.SetTag(source.GetTag());
    target.SetLineFactor(source.GetLineFactor());
}

// A work polyline through the samples of a curve, with the curve's attributes.
std::unique_ptr<CPolylineElement> WorkPolyline(const CDrawElement& curve,
                                               const std::vector<GeomPoint>& samples) {
    std::vector<double> xs(samples.size()), ys(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        xs[i] = samples[i].x;
        ys[i] = samples[i].y;
    }
    auto polyline =
        std::make_unique<CPolylineElement>(static_cast<int>(samples.size()), xs.data(), ys.data());
    TakeAttributes(*polyline, curve);
    return polyline;
}

std::unique_ptr<CPolylineElement> FlattenEllipse(const CEllipseElement& ellipse) {
    double cx = 0.0, cy = 0.0, r1 = 0.0, r2 = 0.0, rotation = 0.0;
    ellipse.GetData(cx, cy, r1, r2, rotation);
    std::vector<GeomPoint> samples(EllipseChords + 1);
    if (GeomSampleEllipse(cx, cy, r1, r2, rotation, EllipseChords, samples.data()) != 0)
        return nullptr;
    return WorkPolyline(ellipse, samples);
}

std::unique_ptr<CPolylineElement> FlattenBezier(const CBezierElement& bezier) {
    int anchors = 0;
    bezier.GetData(anchors, nullptr);
    if (anchors < 2)
        return nullptr;
    std::vector<GeomPoint> controls(static_cast<size_t>(3 * anchors - 2));
    bezier.GetData(anchors, controls.data());
    std::vector<GeomPoint> samples;
    GeomPoint piece[CurveChords + 1];
    for (int i = 0; i + 1 < anchors; ++i) {
        const GeomPoint* handles = &controls[static_cast<size_t>(anchors + 2 * i)];
        GeomSampleBezier(controls[static_cast<size_t>(i)], handles[0], handles[1],
                         controls[static_cast<size_t>(i + 1)], CurveChords, piece);
        samples.insert(samples.end(), piece, piece + CurveChords);
    }
    samples.push_back(piece[CurveChords]);
    return WorkPolyline(bezier, samples);
}

// Spline samples span by span: a sample is kept only when it moves away from the last one
// kept; the curve's own end point always ends the chain.
class SplineSamples {
public:
    void OfferSpan(const GeomPoint* span) {
        for (int j = 0; j < CurveChords; ++j) {
            if (m_points.empty())
                m_points.push_back(span[j]);
            else if (j > 0 || m_spans > 0)
                Offer(span[j]);
        }
        m_last = span[CurveChords];
        ++m_spans;
    }
    std::vector<GeomPoint> Finish() {
        if (m_spans > 0) {
            if (Apart(m_last, m_points.back()))
                m_points.push_back(m_last);
            else
                m_points.back() = m_last;
        }
        return m_points;
    }

private:
    static bool Apart(GeomPoint a, GeomPoint b) {
        return std::fabs(a.x - b.x) > SplineSampleSpacing ||
               std::fabs(a.y - b.y) > SplineSampleSpacing;
    }
    void Offer(GeomPoint p) {
        if (Apart(p, m_points.back()))
            m_points.push_back(p);
    }

    std::vector<GeomPoint> m_points;
    GeomPoint m_last{};
    int m_spans = 0;
};

std::unique_ptr<CPolylineElement> FlattenSpline(const CSplineElement& spline) {
    int form = 0, degree = 0, knotCount = 0, controlCount = 0, fitCount = 0;
    spline.GetNurbsData(form, degree, knotCount, nullptr, controlCount, nullptr, fitCount, nullptr,
                        nullptr);
    std::vector<double> knots(static_cast<size_t>(std::max(knotCount, 0)));
    std::vector<GeomPoint> controls(static_cast<size_t>(std::max(controlCount, 0)));
    std::vector<GeomPoint> fits(static_cast<size_t>(std::max(fitCount, 0)));
    std::vector<double> weights(controls.size());
    spline.GetNurbsData(form, degree, knotCount, knots.data(), controlCount, controls.data(),
                        fitCount, fits.data(), weights.data());
    SplineSamples samples;
    GeomPoint span[CurveChords + 1];
    if (form != CSplineElement::FitForm) {
        const int order = degree + 1;
        if (knotCount < controlCount + order)
            return nullptr;
        for (int i = 0; i <= controlCount - order; ++i)
            if (GeomSampleBSpline(order, controlCount, knots.data(), controls.data(),
                                  weights.data(), i, CurveChords, span) == 0)
                samples.OfferSpan(span);
    } else {
        for (int s = 0; s + 1 < fitCount; ++s)
            if (GeomSampleSpline(fitCount, fits.data(), s, CurveChords, span) == 0)
                samples.OfferSpan(span);
    }
    std::vector<GeomPoint> points = samples.Finish();
    if (points.size() < 2)
        return nullptr;
    return WorkPolyline(spline, points);
}

// Index of the polyline segment whose foot inside it lies nearest to p (the first of equals),
// among feet closer than PolylineFootReach; -1 when there is none.
int NearestFootSegment(const std::vector<GeomPoint>& points, GeomPoint p) {
    int best = -1;
    double bestDistance = 0.0;
    for (size_t l = 0; l + 1 < points.size(); ++l) {
        GeomPoint foot{};
        if (GeomPerpendicularFoot(points[l], points[l + 1], p, &foot) != 0)
            continue;
        double distance = GeomDistance2P(p, foot);
        if (distance >= PolylineFootReach)
            continue;
        if (best < 0 || distance < bestDistance) {
            best = static_cast<int>(l);
            bestDistance = distance;
        }
    }
    return best;
}

// The candidate nearest to r among those farther than GeomEpsilon from the neighbouring joint
// (the first of equals); when every candidate sits on that joint, the one nearest to r.
GeomPoint ChooseJoint(const std::vector<GeomPoint>& candidates, GeomPoint r, GeomPoint neighbour) {
    int best = -1;
    for (size_t c = 0; c < candidates.size(); ++c) {
        if (GeomDistance2P(candidates[c], neighbour) <= GeomEpsilon)
            continue;
        if (best < 0 || GeomDistance2P(candidates[c], r) <
                            GeomDistance2P(candidates[static_cast<size_t>(best)], r))
            best = static_cast<int>(c);
    }
    if (best >= 0)
        return candidates[static_cast<size_t>(best)];
    best = 0;
    for (size_t c = 1; c < candidates.size(); ++c)
        if (GeomDistance2P(candidates[c], r) <
            GeomDistance2P(candidates[static_cast<size_t>(best)], r))
            best = static_cast<int>(c);
    return candidates[static_cast<size_t>(best)];
}

// The candidate farthest from r (the first of equals).
GeomPoint FarthestCandidate(const std::vector<GeomPoint>& candidates, GeomPoint r) {
    size_t best = 0;
    for (size_t c = 1; c < candidates.size(); ++c)
        if (GeomDistance2P(candidates[c], r) > GeomDistance2P(candidates[best], r))
            best = c;
    return candidates[best];
}

// The candidates of a pair; empty when the pair has none or more than the room holds.
std::vector<GeomPoint> PairCandidates(int mode, const CDrawElement& a, const CDrawElement& b) {
    double xs[JointCapacity], ys[JointCapacity];
    int count = 0;
    CGeomRegion::JointCandidates(mode, &a, &b, &count, JointCapacity, xs, ys);
    std::vector<GeomPoint> candidates;
    if (count > JointCapacity)
        return candidates;
    for (int i = 0; i < count; ++i)
        candidates.push_back({xs[i], ys[i]});
    return candidates;
}

// One hand-over point per neighbouring pair of three or more elements; false when a pair has
// no candidate or no pair leaves exactly one.
bool ChooseJoints(const std::vector<const CDrawElement*>& ring, std::vector<GeomPoint>* joints) {
    const size_t n = ring.size();
    std::vector<std::vector<GeomPoint>> candidates(n);
    for (size_t k = 0; k < n; ++k) {
        candidates[k] = PairCandidates(0, *ring[k], *ring[(k + 1) % n]);
        if (candidates[k].empty())
            return false;
    }
    size_t anchor = n;
    for (size_t k = 0; k < n && anchor == n; ++k)
        if (candidates[k].size() == 1)
            anchor = k;
    if (anchor == n)
        return false;
    joints->assign(n, GeomPoint{});
    (*joints)[anchor] = candidates[anchor][0];
    GeomPoint r = (*joints)[anchor];
    for (size_t j = anchor; j-- > 0;) {
        (*joints)[j] = ChooseJoint(candidates[j], r, (*joints)[j + 1]);
        r = FarthestCandidate(candidates[j], r);
    }
    r = (*joints)[anchor];
    for (size_t i = anchor + 1; i < n; ++i) {
        (*joints)[i] = ChooseJoint(candidates[i], r, (*joints)[i - 1]);
        r = FarthestCandidate(candidates[i], r);
    }
    return true;
}

// The arc between its incoming and outgoing hand-over points, reversed when the ring passes it
// clockwise.
// The angle of a hand-over point on the arc, measured so that it compares with the arc's start:
// raised by 2 pi when it lies well below the start. A point just below a start at angle 0
// comes back from the angle function just below 2 pi; unless that lies within the arc itself
// it is taken back below the start, or the ring would run round the wrong side of the arc.
double ArcJointAngle(const GeomArcData& arc, GeomPoint joint) {
    double angle = GeomVectorAngle(GeomSub(joint, {arc.cx, arc.cy}));
    const double end = arc.end < arc.start ? arc.end + GeomTwoPi : arc.end;
    if (angle > arc.start + GeomTwoPi - ArcAngleSlack && angle > end + ArcAngleSlack)
        angle -= GeomTwoPi;
    if (angle + ArcAngleSlack < arc.start)
        angle += GeomTwoPi;
    return angle;
}

GeomRegionSegment ArcSegment(const CArcElement& element, GeomPoint in, GeomPoint out) {
    GeomArcData arc = ArcOf(element);
    const double a = ArcJointAngle(arc, in);
    const double b = ArcJointAngle(arc, out);
    GeomRegionSegment segment = SegmentFrom(element, GeomRegionSegment::Arc);
    if (b <= a)
        segment.arc = GeomRegionArc{{arc.cx, arc.cy, arc.radius, b, a}, 1};
    else
        segment.arc = GeomRegionArc{{arc.cx, arc.cy, arc.radius, a, b}, 0};
    return segment;
}

// The stretch of a polyline between its incoming and outgoing hand-over points, one line per
// polyline segment, in ring direction. False when a point lies off the polyline.
bool AppendPolylineStretch(const CPolylineElement& element, GeomPoint in, GeomPoint out,
                           int32_t sourceId, std::vector<GeomRegionSegment>* segments) {
    std::vector<GeomPoint> points = PolylinePoints(element);
    int from = NearestFootSegment(points, in);
    int to = NearestFootSegment(points, out);
    if (from < 0 || to < 0)
        return false;
    const int m = static_cast<int>(points.size());
    if (to < from) {
        std::reverse(points.begin(), points.end());
        from = m - from - 2;
        to = m - to - 2;
    }
    for (int l = from; l <= to; ++l) {
        GeomPoint start = l == from ? in : points[static_cast<size_t>(l)];
        GeomPoint end = l == to ? out : points[static_cast<size_t>(l) + 1];
        segments->push_back(LineSegment(element, start, end, sourceId));
    }
    return true;
}

// The ring of a lone polyline: closed by its crossing first and last segments, or by a line
// back to its first point when it is open.
bool AppendLonePolyline(const CPolylineElement& element, std::vector<GeomRegionSegment>* segments) {
    std::vector<GeomPoint> points = PolylinePoints(element);
    const size_t m = points.size();
    if (m < 2)
        return false;
    if (element.IsClosed()) {
        GeomHitBuffer<1, 1> hits;
        GeomIntersectLineLine(
            GeomSegmentAt(points.data(), 0),
            GeomSegmentData{points[m - 1].x, points[m - 1].y, points[m - 2].x, points[m - 2].y},
            hits.Hits());
        if (hits.realCount == 1) {
            points[0] = hits.real[0];
            points[m - 1] = hits.real[0];
        }
    } else {
        points.push_back(points[0]);
    }
    for (size_t i = 0; i + 1 < points.size(); ++i)
        segments->push_back(LineSegment(element, points[i], points[i + 1], 1));
    return true;
}

bool IsRingKind(uint8_t type) {
    return type == ElementType::Line || type == ElementType::Circle || type == ElementType::Arc ||
           type == ElementType::Polyline;
}

} // namespace

int CGeomRegion::JointCandidates(int mode, const CDrawElement* a, const CDrawElement* b, int* count,
                                 int capacity, double* xs, double* ys) {
    *count = 0;
    GeomPoint startA{}, endA{}, startB{}, endB{};
    if (a == nullptr || b == nullptr ||
        !GeomElementEndPoints(a, &startA.x, &startA.y, &endA.x, &endA.y) ||
        !GeomElementEndPoints(b, &startB.x, &startB.y, &endB.x, &endB.y))
        return 0;
    const int room = std::max(capacity, 0);

    GeomPoint matches[4];
    int matchCount = 0;
    const int matched =
        MatchEndPoints(mode, startA, endA, startB, endB, &matchCount, std::min(room, 4), matches);
    for (int i = 0; i < matchCount; ++i) {
        xs[i] = matches[i].x;
        ys[i] = matches[i].y;
    }
    *count = matchCount;

    double realXs[2], realYs[2], virtualXs[2], virtualYs[2];
    int realCount = 0, virtualCount = 0;
    GeomIntersectElements(a, 0, nullptr, b, 0, nullptr, &realCount, 2, realXs, realYs,
                          &virtualCount, 2, virtualXs, virtualYs);
    GeomPoint real[2], virtuals[2];
    for (int i = 0; i < realCount; ++i)
        real[i] = {realXs[i], realYs[i]};
    for (int i = 0; i < virtualCount; ++i)
        virtuals[i] = {virtualXs[i], virtualYs[i]};
    const int crossed = realCount > 0 || virtualCount > 0 ? 1 : 0;

    // Elements that stop short of each other hand over where their extensions meet: the
    // virtual crossing nearest to the ends it joins.
    if (mode == 0 && realCount == 0 && virtualCount > 0) {
        int best = 0;
        double bestSum = 0.0;
        for (int v = 0; v < virtualCount; ++v) {
            const GeomPoint p = virtuals[v];
            double sum = GeomDistance2P(p, NearerEnd(p, startA, endA)) +
                         GeomDistance2P(p, NearerEnd(p, startB, endB));
            if (v == 0 || sum < bestSum) {
                best = v;
                bestSum = sum;
            }
        }
        real[0] = virtuals[best];
        realCount = 1;
    }

    for (int i = 0; i < realCount; ++i) {
        const GeomPoint p = real[i];
        const int stored = std::min(*count, room);
        bool listed = false;
        for (int k = 0; k < stored && !listed; ++k)
            listed = std::fabs(xs[k] - p.x) + std::fabs(ys[k] - p.y) < GeomPointTolerance;
        if (listed)
            continue;
        if (*count < room) {
            xs[*count] = p.x;
            ys[*count] = p.y;
            ++*count;
        } else if (mode == 1) {
            // Counted but not stored: the caller sees the overflow.
            ++*count;
        }
    }
    return matched != 0 ? 1 : crossed;
}

int CGeomRegion::SetElements(int count, const CDrawElement* const* elements) {
    m_segments.clear();
    if (count <= 0 || elements == nullptr)
        return 0;

    // Work list: curves become polylines owned here; source ids are handed out by input order.
    std::vector<const CDrawElement*> work;
    std::vector<int32_t> sourceIds;
    std::vector<std::unique_ptr<CDrawElement>> temporaries;
    int polylines = 0;
    int curves = 0;
    for (int i = 0; i < count; ++i) {
        const CDrawElement* element = elements[i];
        if (element == nullptr)
            return 0;
        int32_t sourceId = 0;
        std::unique_ptr<CPolylineElement> flattened;
        if (element->GetType() == ElementType::Polyline) {
            sourceId = ++polylines;
        } else if (const auto* ellipse = dynamic_cast<const CEllipseElement*>(element)) {
            flattened = FlattenEllipse(*ellipse);
        } else if (const auto* bezier = dynamic_cast<const CBezierElement*>(element)) {
            sourceId = -++curves;
            flattened = FlattenBezier(*bezier);
        } else if (const auto* spline = dynamic_cast<const CSplineElement*>(element)) {
            sourceId = -++curves;
            flattened = FlattenSpline(*spline);
        }
        if (flattened) {
            element = flattened.get();
            temporaries.push_back(std::move(flattened));
        }
        work.push_back(element);
        sourceIds.push_back(sourceId);
    }

    // The ring is formed from as many leading entries as there are lines, circles, arcs and
    // polylines; a circle only ever stands alone.
    size_t n = 0;
    for (const CDrawElement* element : work) {
        if (!IsRingKind(element->GetType()))
            continue;
        if (element->GetType() == ElementType::Circle && n > 0)
            return 0;
        ++n;
    }
    if (n == 0)
        return 0;
    std::vector<const CDrawElement*> ring(work.begin(), work.begin() + static_cast<long>(n));

    std::vector<GeomRegionSegment> segments;
    if (n == 1) {
        if (const auto* circle = dynamic_cast<const CCircleElement*>(ring[0])) {
            GeomRegionSegment segment = SegmentFrom(*circle, GeomRegionSegment::Circle);
            circle->GetData(segment.circle.cx, segment.circle.cy, segment.circle.radius);
            segments.push_back(segment);
        } else if (const auto* polyline = dynamic_cast<const CPolylineElement*>(ring[0])) {
            if (!AppendLonePolyline(*polyline, &segments))
                return 0;
        } else {
            return 0;
        }
        m_segments = std::move(segments);
        return Normalize();
    }

    std::vector<GeomPoint> joints;
    if (n == 2) {
        joints = PairCandidates(1, *ring[0], *ring[1]);
        if (joints.size() < 2)
            return 0;
        joints.resize(2);
    } else if (!ChooseJoints(ring, &joints)) {
        return 0;
    }

    for (size_t e = 0; e < n; ++e) {
        const GeomPoint in = joints[e == 0 ? n - 1 : e - 1];
        const GeomPoint out = joints[e];
        if (const auto* line = dynamic_cast<const CLineElement*>(ring[e])) {
            segments.push_back(LineSegment(*line, in, out, 0));
        } else if (const auto* arc = dynamic_cast<const CArcElement*>(ring[e])) {
            segments.push_back(ArcSegment(*arc, in, out));
        } else if (const auto* polyline = dynamic_cast<const CPolylineElement*>(ring[e])) {
            if (!AppendPolylineStretch(*polyline, in, out, sourceIds[e], &segments))
                return 0;
        } else {
            return 0;
        }
    }
    m_segments = std::move(segments);
    return Normalize();
}
