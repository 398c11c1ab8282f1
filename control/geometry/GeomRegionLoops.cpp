// Self-crossing rings: the test whether a ring crosses itself, the cut of every segment at its
// crossings, and the two walks over the pieces that give one outer contour or the separate loops.
#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/CGeomRegion.h"

#include "geometry/GeomRegionDetail.h"
#include "geometry/GeomTolerance.h"

using namespace geom_region_detail;

namespace {

// How far a crossing must lie from every segment end to count as a self-crossing.
constexpr double SelfCrossingEndDistance = 0.005;
// Gap between a loop's last and first line that the loop split closes.
constexpr double LoopGapDistance = 0.001;

// Neighbouring segments meet at their shared corner, so a crossing near an end is no proof of a
// self-crossing. A segment without end points, such as a circle, passes for every point. A
// distance of exactly 0.005 already counts as far.
bool FarFromEnds(const GeomRegionSegment& segment, GeomPoint p) {
    GeomPoint start{}, end{};
    if (!CGeomRegion::GetSegmentEnds(segment, &start, &end))
        return true;
    return GeomDistance2P(p, start) >= SelfCrossingEndDistance &&
           GeomDistance2P(p, end) >= SelfCrossingEndDistance;
}

// The end point of a piece that continues a walk from the current point: the one farther from
// it, the start on a tie.
GeomPoint FartherEnd(const GeomRegionSegment& piece, GeomPoint current) {
    // Pieces may lie either way round, so distance decides which end is the far one. With the walk
    // at (5,5), a piece from (10,0) to (5,5) gives (10,0), its stored start.
    GeomPoint start{}, end{};
    CGeomRegion::GetSegmentEnds(piece, &start, &end);
    return GeomDistance2P(end, current) > GeomDistance2P(start, current) ? end : start;
}

// Both ends are tried because a walk may enter a piece from either side. A piece without end
// points never touches, so no walk can reach it.
bool TouchesPoint(const GeomRegionSegment& piece, GeomPoint current) {
    GeomPoint start{}, end{};
    if (!CGeomRegion::GetSegmentEnds(piece, &start, &end))
        return false;
    return GeomDistance2P(start, current) < GeomPointTolerance ||
           GeomDistance2P(end, current) < GeomPointTolerance;
}

// Where a walk goes on after its first piece: the stored start when the ring passes the piece
// backwards, else the stored end.
GeomPoint WalkStartPoint(const GeomRegionSegment& piece) {
    // Cut lines carry flag 0 and already run in ring order, so their stored end is returned. Cut
    // arcs keep the flag of their segment, which is why the flag still has to be asked here.
    GeomPoint ringStart{}, ringEnd{};
    ChainEnds(piece, &ringStart, &ringEnd);
    return ringEnd;
}

// The pieces of one segment with cut points, in ring order.
void CutSegment(const GeomRegionSegment& segment, std::vector<GeomPoint>& cuts,
                std::vector<GeomRegionSegment>* pieces) {
    if (segment.kind == GeomRegionSegment::Line) {
        GeomPoint s{}, e{};
        ChainEnds(segment, &s, &e);
        // All cuts lie on one straight line, so the distance from the ring start orders them. A
        // line stored from (0,0) to (10,0) but passed backwards has s = (10,0); cuts at x = 3 and
        // 7 sort to 7, 3 and give the pieces 10 to 7, 7 to 3 and 3 to 0.
        std::stable_sort(cuts.begin(), cuts.end(), [&](GeomPoint a, GeomPoint b) {
            return GeomDistance2P(a, s) < GeomDistance2P(b, s);
        });
        GeomPoint from = s;
        for (size_t k = 0; k <= cuts.size(); ++k) {
            GeomPoint to = k < cuts.size() ? cuts[k] : e;
            GeomRegionSegment piece = segment;
            // The end points are rewritten in ring order, so the flag copied from the segment
            // would turn the piece round a second time.
            piece.chainFlag = 0;
            piece.line = GeomRegionLine{{from.x, from.y, to.x, to.y}, segment.line.sourceId};
            pieces->push_back(piece);
            from = to;
        }
        return;
    }
    const GeomArcData& arc = segment.arc.data;
    std::vector<double> angles;
    angles.reserve(cuts.size() + 2);
    for (GeomPoint p : cuts) {
        double angle = GeomVectorAngle(GeomSub(p, {arc.cx, arc.cy}));
        // An arc may pass angle zero. On an arc from 5.5 to 1.0 a cut at 0.5 is raised to 6.78, so
        // that it sorts behind a cut at 6.0.
        if (angle < arc.start)
            angle += GeomTwoPi;
        angles.push_back(angle);
    }
    std::sort(angles.begin(), angles.end());
    // The arc's own ends are added only after the sort. In the example the end 1.0 is smaller than
    // every cut and would otherwise land in front. The pieces become 5.5 to 6.0, 6.0 to 0.5 and
    // 0.5 to 1.0.
    angles.insert(angles.begin(), arc.start);
    angles.push_back(arc.end);
    // Angles are kept within one turn, so the pieces read like any stored arc.
    auto lower = [](double angle) { return angle > GeomTwoPi ? angle - GeomTwoPi : angle; };
    std::vector<GeomRegionSegment> arcPieces;
    for (size_t k = 0; k + 1 < angles.size(); ++k) {
        GeomRegionSegment piece = segment;
        piece.arc.data.start = lower(angles[k]);
        piece.arc.data.end = lower(angles[k + 1]);
        arcPieces.push_back(piece);
    }
    // A ring that runs the arc backwards meets its pieces in the opposite order.
    if (segment.chainFlag == 1)
        std::reverse(arcPieces.begin(), arcPieces.end());
    pieces->insert(pieces->end(), arcPieces.begin(), arcPieces.end());
}

// Copies the chosen pieces in the given order, which becomes the segment order of the new region.
// Every index must be valid for pieces.
std::unique_ptr<CGeomRegion> RegionOf(const std::vector<GeomRegionSegment>& pieces,
                                      const std::vector<size_t>& order) {
    std::vector<GeomRegionSegment> segments;
    segments.reserve(order.size());
    for (size_t index : order)
        segments.push_back(pieces[index]);
    return std::make_unique<CGeomRegion>(static_cast<int>(segments.size()), segments.data());
}

// Closes a loop whose last line stops short of its first line while running on in the same
// direction.
void CloseLoopGap(CGeomRegion* region) {
    int count = region->GetSegmentCount();
    if (count < 1)
        return;
    // The work is done on a copy and the region is replaced only at the end, so every early return
    // leaves it unchanged.
    std::vector<GeomRegionSegment> segments(region->GetSegments(), region->GetSegments() + count);
    GeomRegionSegment& first = segments.front();
    GeomRegionSegment& last = segments.back();
    if (first.kind != GeomRegionSegment::Line || last.kind != GeomRegionSegment::Line)
        return;
    GeomPoint firstStart{}, firstEnd{}, lastStart{}, lastEnd{};
    ChainEnds(first, &firstStart, &firstEnd);
    ChainEnds(last, &lastStart, &lastEnd);
    double firstLength = LineLength(first.line.data);
    double lastLength = LineLength(last.line.data);
    // Very short lines are left out before their length is used as a divisor. A gap of up to 0.001
    // counts as closed.
    if (GeomDistance2P(firstStart, lastEnd) <= LoopGapDistance ||
        firstLength < GeomPointTolerance || lastLength < GeomPointTolerance)
        return;
    GeomPoint u1 =
        GeomScale(GeomSub(LineStart(first.line.data), LineEnd(first.line.data)), 1.0 / firstLength);
    GeomPoint u2 =
        GeomScale(GeomSub(LineStart(last.line.data), LineEnd(last.line.data)), 1.0 / lastLength);
    // Both directions have length 1, so a product above 0.999 means less than about 2.6 degrees
    // between them. The absolute value is needed because each stored direction may run with the
    // ring or against it.
    if (std::fabs(GeomDot(u1, u2)) <= 0.999)
        return;
    // Only the last line changes. Its ring end is put straight on the start of the first line, and
    // the first line keeps its place.
    SetLineRingEnd(&last, firstStart);
    *region = CGeomRegion(count, segments.data());
}

} // namespace

// Tests each pair once and stops at the first real crossing that is far from the ends of both
// segments; an end that merely rests on another segment does not count. In a ring through (0,0),
// (10,10), (10,0), (0,10) the two diagonals cross at (5,5), about 7.07 from their ends, so the
// result is 1.
int CGeomRegion::IsSelfIntersecting() const {
    int count = GetSegmentCount();
    for (int i = 0; i < count; ++i) {
        for (int j = i + 1; j < count; ++j) {
            GeomPoint real[10], virtuals[10];
            int realCount = 0, virtualCount = 0;
            SegmentPairCrossings(i, j, {&realCount, 10, real, &virtualCount, 10, virtuals});
            for (int k = 0; k < realCount; ++k)
                if (FarFromEnds(m_segments[i], real[k]) && FarFromEnds(m_segments[j], real[k]))
                    return 1;
        }
    }
    return 0;
}

// Returns 0 with both outputs untouched when the ring does not cross itself. Otherwise the outputs
// run in parallel: indices[n] is the segment that pieces[n] was cut from. The ring (0,0), (10,10),
// (10,0), (0,10) gives six pieces with the indices 0, 0, 1, 2, 2, 3.
int CGeomRegion::SplitAtCrossings(std::vector<int32_t>* indices,
                                  std::vector<GeomRegionSegment>* pieces) const {
    if (!IsSelfIntersecting())
        return 0;
    // The walk needs fresh chain flags; the region itself stays as it is.
    std::vector<GeomRegionSegment> segments = m_segments;
    int count = static_cast<int>(segments.size());
    UpdateChainFlags(count, segments.data());
    indices->clear();
    pieces->clear();
    for (int c = 0; c < count; ++c) {
        const GeomRegionSegment& segment = segments[static_cast<size_t>(c)];
        size_t firstPiece = pieces->size();
        GeomPoint s{}, e{};
        if (segment.kind == GeomRegionSegment::Line || segment.kind == GeomRegionSegment::Arc) {
            ChainEnds(segment, &s, &e);
            std::vector<GeomPoint> cuts;
            for (int a = 0; a < count; ++a) {
                if (a == c)
                    continue;
                GeomPoint real[10], virtuals[10];
                int realCount = 0, virtualCount = 0;
                SegmentPairCrossings(c, a, {&realCount, 10, real, &virtualCount, 10, virtuals});
                for (int k = 0; k < realCount; ++k) {
                    GeomPoint p = real[k];
                    // A cut at the segment's own end would make a piece of no length. This limit
                    // is GeomPointTolerance, not the 0.005 of the self-crossing test, so a segment
                    // is also cut where another one only touches its interior.
                    if (GeomDistance2P(p, s) < GeomPointTolerance ||
                        GeomDistance2P(p, e) < GeomPointTolerance)
                        continue;
                    // Two neighbours that meet on this segment report the same point twice; it
                    // must cut only once.
                    bool known = std::any_of(cuts.begin(), cuts.end(), [&](GeomPoint q) {
                        return GeomDistance2P(p, q) < GeomPointTolerance;
                    });
                    if (!known)
                        cuts.push_back(p);
                }
            }
            if (cuts.empty())
                pieces->push_back(segment);
            else
                CutSegment(segment, cuts, pieces);
        } else {
            pieces->push_back(segment);
        }
        // Adds one entry for each piece this segment produced, which keeps both lists equally
        // long.
        indices->insert(indices->end(), pieces->size() - firstPiece, c);
    }
    return 1;
}

// Starts with piece 0 and goes on until no unused piece fits. For the six pieces of the ring
// (0,0), (10,10), (10,0), (0,10) the walk is 0, 3, 2, 1, 4, 5: one contour that turns at (5,5)
// both times instead of running straight through. Returns null when the ring does not cross
// itself.
std::unique_ptr<CGeomRegion> CGeomRegion::OuterContour() const {
    std::vector<int32_t> indices;
    std::vector<GeomRegionSegment> pieces;
    if (!SplitAtCrossings(&indices, &pieces))
        return nullptr;
    std::vector<size_t> pool;
    for (size_t i = 1; i < pieces.size(); ++i)
        pool.push_back(i);
    std::vector<size_t> walk{0};
    GeomPoint current = WalkStartPoint(pieces[0]);
    int32_t lastSource = indices[0];
    int toggle = 0;
    while (true) {
        std::vector<size_t> candidates;
        // Leaving out the segment just walked forces a turn at a crossing; otherwise the walk
        // could run on into the next piece of the same segment.
        for (size_t index : pool)
            if (indices[index] != lastSource && TouchesPoint(pieces[index], current))
                candidates.push_back(index);
        if (candidates.empty())
            break;
        // Forks are answered in turn with the lowest and the highest index. A single candidate is
        // no fork and leaves the toggle alone.
        size_t taken = toggle == 0 ? candidates.front() : candidates.back();
        if (candidates.size() > 1)
            toggle = 1 - toggle;
        walk.push_back(taken);
        // A piece is used only once, so the pool shrinks with each step and the walk must end.
        pool.erase(std::find(pool.begin(), pool.end(), taken));
        current = FartherEnd(pieces[taken], current);
        lastSource = indices[taken];
    }
    return RegionOf(pieces, walk);
}

// The list is emptied first, so it is also empty when 0 is returned for a ring that does not cross
// itself. Unlike the outer contour, new walks are started until every piece is used up.
int CGeomRegion::SplitLoops(std::vector<std::unique_ptr<CGeomRegion>>* regions) const {
    regions->clear();
    std::vector<int32_t> indices;
    std::vector<GeomRegionSegment> pieces;
    if (!SplitAtCrossings(&indices, &pieces))
        return 0;
    std::vector<bool> inPool(pieces.size(), true);
    size_t left = pieces.size();
    while (left > 0) {
        size_t startPiece = 0;
        while (!inPool[startPiece])
            ++startPiece;
        inPool[startPiece] = false;
        --left;
        std::vector<size_t> walk{startPiece};
        GeomPoint current = WalkStartPoint(pieces[startPiece]);
        int32_t lastSource = indices[startPiece];
        while (true) {
            size_t taken = pieces.size();
            // The highest fitting index wins. In the ring (0,0), (10,10), (10,0), (0,10) the first
            // walk takes pieces 0, 4, 5 and ends at (0,0); the second starts at 1 and takes 2 and
            // 3. That gives the two triangles.
            for (size_t index = pieces.size(); index-- > 0;) {
                if (inPool[index] && indices[index] != lastSource &&
                    TouchesPoint(pieces[index], current)) {
                    taken = index;
                    break;
                }
            }
            if (taken == pieces.size())
                break;
            inPool[taken] = false;
            --left;
            walk.push_back(taken);
            current = FartherEnd(pieces[taken], current);
            lastSource = indices[taken];
        }
        // A piece that found no continuation forms no loop. It is already out of the pool and is
        // dropped.
        if (walk.size() < 2)
            continue;
        std::vector<GeomRegionSegment> walked;
        walked.reserve(walk.size());
        for (size_t index : walk)
            walked.push_back(pieces[index]);
        std::vector<int32_t> labels;
        LabelLoops(&labels, walked);
        // Labels start at 1 and have no gaps, so the first label without pieces ends the split.
        for (int32_t label = 1;; ++label) {
            std::vector<size_t> order;
            for (size_t k = 0; k < walked.size(); ++k)
                if (labels[k] == label)
                    order.push_back(k);
            if (order.empty())
                break;
            regions->push_back(RegionOf(walked, order));
        }
    }
    for (std::unique_ptr<CGeomRegion>& region : *regions)
        CloseLoopGap(region.get());
    return 1;
}

// Splits a walk that passes the same line twice. After piece i the labelling jumps behind its
// later twin j, and the pieces between, with j itself, wait for the next label. If pieces 1 and 4
// of six are the same line, the labels are 1, 1, 2, 2, 2, 1. Each round labels at least one piece,
// so the search ends.
int CGeomRegion::LabelLoops(std::vector<int32_t>* labels,
                            const std::vector<GeomRegionSegment>& pieces) {
    labels->assign(pieces.size(), 0);
    auto near = [](GeomPoint a, GeomPoint b) { return GeomDistance2P(a, b) < GeomPointTolerance; };
    int32_t loop = 0;
    while (true) {
        auto unlabelled = std::find(labels->begin(), labels->end(), 0);
        if (unlabelled == labels->end())
            break;
        ++loop;
        size_t i = static_cast<size_t>(unlabelled - labels->begin());
        while (i < pieces.size() && (*labels)[i] == 0) {
            (*labels)[i] = loop;
            size_t next = i + 1;
            if (pieces[i].kind == GeomRegionSegment::Line) {
                GeomPoint si = LineStart(pieces[i].line.data), ei = LineEnd(pieces[i].line.data);
                for (size_t j = i + 1; j < pieces.size(); ++j) {
                    if (pieces[j].kind != GeomRegionSegment::Line)
                        continue;
                    GeomPoint sj = LineStart(pieces[j].line.data),
                              ej = LineEnd(pieces[j].line.data);
                    // The twin may be stored in either direction, so both pairings of the ends are
                    // compared.
                    if ((near(si, sj) && near(ei, ej)) || (near(si, ej) && near(ei, sj))) {
                        next = j + 1;
                        break;
                    }
                }
            }
            i = next;
        }
    }
    return 1;
}
