// Offset of a closed region: every piece moved parallel by the distance, neighbours extended or
// trimmed to sharp corners, bridge lines where gaps open next to arcs, and pieces that turned
// over removed. Also the crossing of two segments that the offset and the loop split share.
#include <cmath>
#include <vector>

#include "geometry/CGeomRegion.h"

#include "geometry/GeomRegionDetail.h"
#include "geometry/GeomTolerance.h"

using namespace geom_region_detail;

namespace geom_region_detail {

// Both counts are cleared before any test, so callers can read them after every return. The
// returned value comes from the intersection routine and is not a count; the loop split and the
// offset go by the counts.
int PairCrossings(const GeomRegionSegment* segments, int count, int i, int j,
                  const GeomHits& hits) {
    *hits.realCount = 0;
    *hits.virtualCount = 0;
    if (i < 0 || j < 0 || i >= count || j >= count)
        return 0;
    const GeomRegionSegment* a = &segments[i];
    const GeomRegionSegment* b = &segments[j];
    // A two-piece ring with an arc meets itself at both ends: its pieces are crossed, not
    // matched.
    bool twoWithArc = count == 2 && (segments[0].kind == GeomRegionSegment::Arc ||
                                     segments[1].kind == GeomRegionSegment::Arc);
    GeomPoint startA{}, endA{}, startB{}, endB{};
    // Shared end points are tried first, and a match is then the only crossing reported. This
    // gives a joint even to lines that run straight on, such as (0,0) to (5,0) and (5,0) to
    // (10,0), which have no single crossing of their own.
    if (!twoWithArc && CGeomRegion::GetSegmentEnds(*a, &startA, &endA) &&
        CGeomRegion::GetSegmentEnds(*b, &startB, &endB)) {
        GeomPoint match{};
        int matched = 0;
        CGeomRegion::MatchEndPoints(0, startA, endA, startB, endB, &matched, 1, &match);
        if (matched == 1 && hits.realCapacity >= 1) {
            hits.real[0] = match;
            *hits.realCount = 1;
            return 1;
        }
    }
    if (a->kind == GeomRegionSegment::Circle || b->kind == GeomRegionSegment::Circle)
        return 0;
    // Puts the line first for the line-arc routine. Only the local pointers change places, not the
    // segments in the array.
    if (a->kind == GeomRegionSegment::Arc && b->kind == GeomRegionSegment::Line)
        std::swap(a, b);
    GeomHitBuffer<10, 10> found;
    int result = 0;
    if (a->kind == GeomRegionSegment::Line && b->kind == GeomRegionSegment::Line)
        result = GeomIntersectLineLine(a->line.data, b->line.data, found.Hits());
    else if (a->kind == GeomRegionSegment::Line && b->kind == GeomRegionSegment::Arc)
        result = GeomIntersectLineArc(a->line.data, b->arc.data, found.Hits());
    else if (a->kind == GeomRegionSegment::Arc && b->kind == GeomRegionSegment::Arc)
        result = GeomIntersectArcArc(a->arc.data, b->arc.data, found.Hits());
    // Crossings beyond the caller's capacity are dropped without notice.
    for (int k = 0; k < found.realCount && *hits.realCount < hits.realCapacity; ++k)
        hits.real[(*hits.realCount)++] = found.real[k];
    for (int k = 0; k < found.virtualCount && *hits.virtualCount < hits.virtualCapacity; ++k)
        hits.virtuals[(*hits.virtualCount)++] = found.virtuals[k];
    return result;
}

} // namespace geom_region_detail

int CGeomRegion::SegmentPairCrossings(int i, int j, const GeomHits& hits) const {
    return PairCrossings(m_segments.data(), GetSegmentCount(), i, j, hits);
}

namespace {

using Segments = std::vector<GeomRegionSegment>;

// Middle angle of an arc: the start plus half the sweep.
double MiddleAngle(const GeomArcData& arc) {
    // An arc from 5.5 to 1.0 ends at 7.28 when unrolled, and its middle is 6.39. The result may
    // exceed a full turn, which does not matter for the sine and cosine it is used in.
    double end = arc.end < arc.start ? arc.end + GeomTwoPi : arc.end;
    return arc.start + (end - arc.start) / 2.0;
}

// Rebuilds an arc through first, a point of its new circle and second. False when collinear.
bool RebuildArc(GeomArcData* arc, GeomPoint first, GeomPoint through, GeomPoint second) {
    // The results go into locals first, so a failure leaves the arc as it was.
    double cx = 0.0, cy = 0.0, radius = 0.0, start = 0.0, end = 0.0;
    if (!GeomArc3P(first, through, second, &cx, &cy, &radius, &start, &end))
        return false;
    *arc = GeomArcData{cx, cy, radius, start, end};
    return true;
}

// Exactly two crossings of the two pieces of a ring, real ones first.
bool TwoCrossings(const Segments& segments, int i, int j, GeomPoint* first, GeomPoint* second) {
    GeomPoint real[10], virtuals[10];
    int realCount = 0, virtualCount = 0;
    PairCrossings(segments.data(), static_cast<int>(segments.size()), i, j,
                  {&realCount, 10, real, &virtualCount, 10, virtuals});
    // Virtual crossings count too, because moved pieces may no longer reach each other. Any total
    // other than two, such as a single touching point, is refused, and the outputs then stay
    // untouched.
    if (realCount + virtualCount != 2)
        return false;
    GeomPoint all[4];
    int n = 0;
    for (int k = 0; k < realCount; ++k)
        all[n++] = real[k];
    for (int k = 0; k < virtualCount; ++k)
        all[n++] = virtuals[k];
    *first = all[0];
    *second = all[1];
    return true;
}

// Offset of a ring of an arc and a line, or of two arcs, by d itself.
bool OffsetTwoSegments(Segments& segments, double d) {
    // Here d is not signed by the orientation, unlike the distance used for longer rings: a
    // positive d enlarges a bulging arc directly.
    GeomRegionSegment& s0 = segments[0];
    GeomRegionSegment& s1 = segments[1];
    if (s0.kind == GeomRegionSegment::Arc && s1.kind == GeomRegionSegment::Arc) {
        GeomArcData& arc0 = s0.arc.data;
        GeomArcData& arc1 = s1.arc.data;
        // Both arcs stand on the same chord, so its middle serves both. The vectors to the arc
        // middles show which way each one bulges, and they must be taken before the radii change.
        GeomPoint m0 = GeomScale(GeomAdd(ArcStartPoint(arc0), ArcEndPoint(arc0)), 0.5);
        GeomPoint u0 = GeomSub(ArcMiddlePoint(arc0), m0);
        GeomPoint u1 = GeomSub(ArcMiddlePoint(arc1), m0);
        if (GeomDot(u0, u1) > 0.0) {
            // A crescent: the outer arc moves against the inner one.
            GeomArcData& larger = arc0.radius >= arc1.radius ? arc0 : arc1;
            // Both references are chosen before either radius changes. With radii 10 and 6 and d =
            // 1 the crescent gets 9 and 7; arcs that bulge apart would get 11 and 7.
            GeomArcData& smaller = arc0.radius >= arc1.radius ? arc1 : arc0;
            larger.radius -= d;
            smaller.radius += d;
        } else {
            arc0.radius += d;
            arc1.radius += d;
        }
        if (arc0.radius < GeomPointTolerance || arc1.radius < GeomPointTolerance)
            return false;
        GeomPoint first{}, second{};
        if (!TwoCrossings(segments, 0, 1, &first, &second))
            return false;
        // Finds a point of the moved circle on the side the arc bulges to. Without it the two
        // crossings alone would not say which part of the circle is meant. A vector of almost no
        // length is used unscaled to avoid dividing by zero.
        auto through = [](const GeomArcData& arc, GeomPoint u) {
            double length = GeomDistance2P(u, {0.0, 0.0});
            GeomPoint direction = length > GeomPointTolerance ? GeomScale(u, 1.0 / length) : u;
            return GeomAdd({arc.cx, arc.cy}, GeomScale(direction, arc.radius));
        };
        GeomPoint through0 = through(arc0, u0);
        GeomPoint through1 = through(arc1, u1);
        // Both arcs are rebuilt on the same two crossings, so the ring closes again.
        return RebuildArc(&arc0, first, through0, second) &&
               RebuildArc(&arc1, first, through1, second);
    }
    // If the first piece is no arc, the second must be one. The test below turns away the
    // remaining pairs, such as two lines.
    int arcIndex = s0.kind == GeomRegionSegment::Arc ? 0 : 1;
    int lineIndex = 1 - arcIndex;
    if (segments[arcIndex].kind != GeomRegionSegment::Arc ||
        segments[lineIndex].kind != GeomRegionSegment::Line)
        return false;
    GeomArcData& arc = segments[arcIndex].arc.data;
    GeomSegmentData& line = segments[lineIndex].line.data;
    arc.radius += d;
    if (arc.radius < GeomPointTolerance)
        return false;
    // The chord moves away from the arc's bulge for a positive d.
    double phi = MiddleAngle(arc);
    // For an upper half circle of radius 5, phi is a quarter turn. With d = 1 the radius becomes 6
    // and the chord moves by (0,-1), so they cross at about x = -5.92 and 5.92.
    GeomPoint shift{-d * std::cos(phi), -d * std::sin(phi)};
    line.x1 += shift.x;
    line.y1 += shift.y;
    line.x2 += shift.x;
    line.y2 += shift.y;
    GeomPoint first{}, second{};
    // The stored ends no longer fit at this point. PairCrossings skips its end matching for a ring
    // of two pieces with an arc, so real intersections are found here.
    if (!TwoCrossings(segments, arcIndex, lineIndex, &first, &second))
        return false;
    line.x1 = first.x;
    line.y1 = first.y;
    line.x2 = second.x;
    line.y2 = second.y;
    // The centre has not moved, so phi still points at the middle of the bulge; only the radius is
    // new.
    GeomPoint through{arc.cx + arc.radius * std::cos(phi), arc.cy + arc.radius * std::sin(phi)};
    return RebuildArc(&arc, first, through, second);
}

// Moves every piece of a ring of three or more by s along its side (signs by chain flag).
bool MovePieces(Segments& segments, double s) {
    for (GeomRegionSegment& segment : segments) {
        // A line stored against the ring has its left normal on the other side, so the sign is
        // turned. The bottom line (0,0) to (10,0) of a counterclockwise ring has s = -1 for a
        // distance of 1 and moves by (0,-1); stored the other way round it moves by (0,-1) as
        // well.
        double e = segment.chainFlag == 1 ? -s : s;
        if (segment.kind == GeomRegionSegment::Line) {
            GeomSegmentData& line = segment.line.data;
            double length = LineLength(line);
            // Such a line has no direction to move along. The whole offset fails before the
            // division.
            if (length == 0.0)
                return false;
            // Along the left normal of the stored direction.
            GeomPoint move{e * ((line.y1 - line.y2) / length), e * ((line.x2 - line.x1) / length)};
            line.x1 += move.x;
            line.y1 += move.y;
            line.x2 += move.x;
            line.y2 += move.y;
        } else if (segment.kind == GeomRegionSegment::Arc) {
            GeomPoint a{}, b{};
            ChainEnds(segment, &a, &b);
            GeomPoint m = ArcMiddlePoint(segment.arc.data);
            // The turn from ring start over the middle to the ring end tells whether the arc bends
            // left or right along the ring. It already follows the chain flag, so s is used here
            // and not e. With s = -1 an arc bending left grows by 1 and one bending right shrinks
            // by 1.
            if (GeomCross(GeomSub(m, a), GeomSub(b, m)) >= 0.0)
                segment.arc.data.radius -= s;
            else
                segment.arc.data.radius += s;
        }
    }
    return true;
}

// A bridge line between two pieces that no longer meet; it takes the record of the piece
// before it.
GeomRegionSegment BridgeLine(const GeomRegionSegment& before, GeomPoint from, GeomPoint to) {
    GeomRegionSegment bridge = before;
    int32_t sourceId = before.kind == GeomRegionSegment::Line ? before.line.sourceId : 0;
    bridge.kind = GeomRegionSegment::Line;
    // The two points are given in ring order, whatever the flag of the copied piece was.
    bridge.chainFlag = 0;
    bridge.line = GeomRegionLine{{from.x, from.y, to.x, to.y}, sourceId};
    return bridge;
}

// The joining pass: the joint of every neighbouring pair, bridge lines inserted where an arc
// no longer meets its neighbour. False when two neighbouring lines never meet.
bool FindJoints(Segments& segments, std::vector<int>& snapshotIndex,
                std::vector<GeomPoint>* joints) {
    // After success joints[k] lies between piece k and its successor, and there is one joint for
    // every piece, bridges included.
    joints->clear();
    for (size_t k = 0; k < segments.size(); ++k) {
        size_t next = (k + 1 < segments.size()) ? k + 1 : 0;
        GeomPoint real[10], virtuals[10];
        int realCount = 0, virtualCount = 0;
        PairCrossings(segments.data(), static_cast<int>(segments.size()), static_cast<int>(k),
                      static_cast<int>(next), {&realCount, 10, real, &virtualCount, 10, virtuals});
        GeomPoint startK{}, endK{}, startNext{}, endNext{};
        ChainEnds(segments[k], &startK, &endK);
        ChainEnds(segments[next], &startNext, &endNext);
        // Crossings on the pieces themselves come first; the virtual ones serve only when there is
        // no real one.
        const GeomPoint* candidates = realCount > 0 ? real : virtuals;
        int candidateCount = realCount > 0 ? realCount : virtualCount;
        if (candidateCount == 0) {
            if (segments[k].kind == GeomRegionSegment::Line &&
                segments[next].kind == GeomRegionSegment::Line)
                return false;
            // The ring grows while the loop runs, so the bridge is the next piece visited. It
            // shares its end with the start of the following piece, and that point becomes its own
            // joint.
            segments.insert(segments.begin() + static_cast<long>(k) + 1,
                            BridgeLine(segments[k], endK, startNext));
            // Keeps the index list in step with the segments. The value -1 marks a bridge, which
            // has no counterpart in the snapshot.
            snapshotIndex.insert(snapshotIndex.begin() + static_cast<long>(k) + 1, -1);
            joints->push_back(endK);
            continue;
        }
        int best = 0;
        // A line can meet an arc twice. The crossing nearest to the moved ring end of piece k
        // belongs to this corner; another one could cut away the wrong part.
        double bestDistance = GeomDistance2P(candidates[0], endK);
        for (int c = 1; c < candidateCount; ++c) {
            double distance = GeomDistance2P(candidates[c], endK);
            if (distance < bestDistance) {
                best = c;
                bestDistance = distance;
            }
        }
        joints->push_back(candidates[best]);
    }
    return true;
}

// For an arc only the angle changes, while centre and radius stay as the move left them. An arc
// passed backwards ends, in ring order, at its stored start.
void SetRingEnd(GeomRegionSegment* segment, GeomPoint p) {
    if (segment->kind == GeomRegionSegment::Line) {
        SetLineRingEnd(segment, p);
    } else if (segment->kind == GeomRegionSegment::Arc) {
        GeomArcData& arc = segment->arc.data;
        double angle = GeomVectorAngle(GeomSub(p, {arc.cx, arc.cy}));
        (segment->chainFlag == 1 ? arc.start : arc.end) = angle;
    }
}

// Mirrors SetRingEnd: an arc passed backwards begins, in ring order, at its stored end.
void SetRingStart(GeomRegionSegment* segment, GeomPoint p) {
    if (segment->kind == GeomRegionSegment::Line) {
        SetLineRingStart(segment, p);
    } else if (segment->kind == GeomRegionSegment::Arc) {
        GeomArcData& arc = segment->arc.data;
        double angle = GeomVectorAngle(GeomSub(p, {arc.cx, arc.cy}));
        (segment->chainFlag == 1 ? arc.end : arc.start) = angle;
    }
}

// Removes lines that the joining turned against their offset piece while that piece is short
// against the distance. True when something was removed.
bool RemoveFlippedLines(Segments& segments, std::vector<int>& snapshotIndex,
                        const Segments& snapshot, double distance) {
    bool removedAny = false;
    bool removed = true;
    while (removed) {
        removed = false;
        for (size_t i = 0; i < segments.size(); ++i) {
            // Arcs are not tested, and bridges have no earlier direction to compare with.
            if (segments[i].kind != GeomRegionSegment::Line || snapshotIndex[i] < 0)
                continue;
            const GeomSegmentData& now = segments[i].line.data;
            const GeomSegmentData& before =
                snapshot[static_cast<size_t>(snapshotIndex[i])].line.data;
            GeomPoint nowDirection{now.x2 - now.x1, now.y2 - now.y1};
            GeomPoint beforeDirection{before.x2 - before.x1, before.y2 - before.y1};
            // A negative product means the joints have passed each other and the line now runs
            // backwards. With a distance of 1 a line that was 1 long is removed, while one that
            // was 10 long stays even if it turned.
            if (GeomDot(nowDirection, beforeDirection) < 0.0 &&
                LineLength(before) < 1.5 * std::fabs(distance)) {
                segments.erase(segments.begin() + static_cast<long>(i));
                snapshotIndex.erase(snapshotIndex.begin() + static_cast<long>(i));
                removed = true;
                removedAny = true;
                // Erasing shifts the indices and ends the validity of the reference to the current
                // line, so the search starts again from the front.
                break;
            }
        }
    }
    return removedAny;
}

// Offset of a ring of three or more pieces by s (d signed by the orientation).
bool OffsetRing(Segments& segments, double s, double d) {
    // The flags must be fresh before anything moves, since the side of each move and all ring ends
    // depend on them.
    CGeomRegion::UpdateChainFlags(static_cast<int>(segments.size()), segments.data());
    if (!MovePieces(segments, s))
        return false;
    // An inward move can use up the radius of an arc. Such arcs go before the snapshot is taken,
    // so the snapshot numbers only the remaining pieces and their neighbours are joined directly.
    for (size_t i = 0; i < segments.size();) {
        if (segments[i].kind == GeomRegionSegment::Arc &&
            segments[i].arc.data.radius < GeomPointTolerance)
            segments.erase(segments.begin() + static_cast<long>(i));
        else
            ++i;
    }
    // Holds the pieces moved but not yet joined. It never changes afterwards, so the indices into
    // it stay valid while segments are removed.
    const Segments snapshot = segments;
    std::vector<int> snapshotIndex(segments.size());
    for (size_t i = 0; i < snapshotIndex.size(); ++i)
        snapshotIndex[i] = static_cast<int>(i);
    std::vector<GeomPoint> joints;
    while (true) {
        // A ring needs two pieces to close.
        if (segments.size() < 2)
            return false;
        if (!FindJoints(segments, snapshotIndex, &joints))
            return false;
        // All joints are known before the first one is applied; trimming earlier would change the
        // pieces that later joints are computed from.
        for (size_t k = 0; k < segments.size(); ++k) {
            size_t next = (k + 1 < segments.size()) ? k + 1 : 0;
            SetRingEnd(&segments[k], joints[k]);
            SetRingStart(&segments[next], joints[k]);
        }
        if (!RemoveFlippedLines(segments, snapshotIndex, snapshot, d))
            return true;
        // After a removal the remaining pieces have new neighbours, so they go back to their
        // untrimmed state and are joined afresh. Bridges stay as they are. Each repeat has lost at
        // least one piece of the snapshot, so the loop ends.
        for (size_t i = 0; i < segments.size(); ++i)
            if (snapshotIndex[i] >= 0)
                segments[i] = snapshot[static_cast<size_t>(snapshotIndex[i])];
    }
}

} // namespace

// Works on a copy and hands a new region to the caller. Null means an empty region or an offset
// that cannot be built.
std::unique_ptr<CGeomRegion> CGeomRegion::Offset(double distance) const {
    if (m_segments.empty())
        return nullptr;
    // A positive s moves pieces to the left of the ring direction. Left is outside for a clockwise
    // ring and inside for a counterclockwise one, so this sign makes a positive distance enlarge
    // both.
    double s = IsClockwise() ? distance : -distance;
    Segments segments = m_segments;
    bool ok = true;
    // A distance of practically zero is handled first and gives a plain copy, even for rings that
    // the branches below would refuse.
    if (std::fabs(distance) < GeomEpsilon) {
        ok = true;
    } else if (segments.size() == 1) {
        GeomRegionSegment& only = segments[0];
        // A single piece can only be offset as a circle, and its new radius must not fall below
        // the point tolerance. A circle of radius 5 with a distance of -5 gives null.
        ok = only.kind == GeomRegionSegment::Circle &&
             only.circle.radius + distance >= GeomPointTolerance;
        if (ok)
            only.circle.radius += distance;
    } else if (segments.size() == 2) {
        ok = OffsetTwoSegments(segments, distance);
    } else {
        ok = OffsetRing(segments, s, distance);
    }
    if (!ok)
        return nullptr;
    return std::make_unique<CGeomRegion>(static_cast<int>(segments.size()), segments.data());
}
