// Offset line construction: marks, the offset of a point row and its drawing.
#include "list/ListOffsetLine.h"

#include "core/mdlGatherCommon.h"
#include "document/DocumentControl.h"
#include "figures/mdlCommonAttributes.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGlobal.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace OffsetLine {
namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
// Points this close in x and in y are one point of the row.
constexpr double SamePoint = 0.1;
// A row whose ends are this close (sum of the axis distances) is closed.
constexpr double ClosedRow = 0.1;
// Below this length a line's normal is used as it is.
constexpr double TinyLength = 0.00001;

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

struct WorkSegment {
    std::int16_t kind = LineType;
    Pt start;
    Pt middle; // arcs only
    Pt end;
};

double Dist(Pt a, Pt b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The data the intersection member takes for a segment; false for an arc on one line.
bool IntersectData(const WorkSegment& s, std::vector<double>& data) {
    if (s.kind == LineType) {
        data = {s.start.x, s.start.y, s.end.x, s.end.y};
        return true;
    }
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    if (!mdlGatherCommon::ArcFrom3Points(s.start.x, s.start.y, s.middle.x, s.middle.y, s.end.x,
                                         s.end.y, cx, cy, r, sa, ea)) {
        return false;
    }
    data = {cx, cy, r, sa, ea};
    return true;
}

// True when p, a point of an arc segment's circle, lies on the arc itself.
bool OnSweep(const WorkSegment& arc, Pt p) {
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
    if (!mdlGatherCommon::ArcFrom3Points(arc.start.x, arc.start.y, arc.middle.x, arc.middle.y,
                                         arc.end.x, arc.end.y, cx, cy, r, sa, ea)) {
        return false;
    }
    const auto turn = [](double degrees) {
        double d = std::fmod(degrees, 360.0);
        return d < 0.0 ? d + 360.0 : d;
    };
    const double sweep = turn(ea - sa);
    const double at = turn(std::atan2(p.y - cy, p.x - cx) * 180.0 / std::numbers::pi - sa);
    constexpr double Slack = 1e-6;
    return at <= sweep + Slack || at >= 360.0 - Slack;
}

// The meeting point of two segments nearest to `near`: real crossings first, else the points
// where their extensions meet. A point at `taken` (a joint the two already share) is no
// candidate.
bool Meet(VelmoraAccess& velmora, const WorkSegment& a, const WorkSegment& b, Pt near, Pt& result,
          const Pt* taken = nullptr) {
    std::vector<double> da;
    std::vector<double> db;
    if (!IntersectData(a, da) || !IntersectData(b, db)) {
        return false;
    }
    std::vector<double> xs, ys, vxs, vys;
    if (!velmora.GetIntersectPoint2(a.kind, da, b.kind, db, 2, xs, ys, vxs, vys)) {
        return false;
    }
    if (taken != nullptr) {
        const auto drop = [taken](std::vector<double>& px, std::vector<double>& py) {
            for (std::size_t i = px.size(); i-- > 0;) {
                if (i < py.size() && std::abs(px[i] - taken->x) < SamePoint &&
                    std::abs(py[i] - taken->y) < SamePoint) {
                    px.erase(px.begin() + static_cast<std::ptrdiff_t>(i));
                    py.erase(py.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        };
        drop(xs, ys);
        drop(vxs, vys);
    }
    if (xs.empty()) {
        xs = vxs;
        ys = vys;
        // Where a line only reaches an arc on the arc's circle, the point on the arc itself
        // is its end; the other lies where the circle runs on beyond the arc. Both can be as
        // near the arc's end (a side meeting an arc that ends level with its centre), and the
        // nearer rule alone would then run the arc round the far side of its circle.
        std::vector<double> onArcX, onArcY;
        for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
            const Pt p{xs[i], ys[i]};
            if ((a.kind != ArcType || OnSweep(a, p)) && (b.kind != ArcType || OnSweep(b, p))) {
                onArcX.push_back(p.x);
                onArcY.push_back(p.y);
            }
        }
        if ((a.kind == ArcType || b.kind == ArcType) && !onArcX.empty()) {
            xs = std::move(onArcX);
            ys = std::move(onArcY);
        }
    }
    if (xs.empty()) {
        return false;
    }
    double best = -1.0;
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) {
        const double d = Dist({xs[i], ys[i]}, near);
        // Of equal distances the first point stays.
        if (best < 0.0 || d < best) {
            best = d;
            result = {xs[i], ys[i]};
        }
    }
    return true;
}


// The distance from p to the segment from a to b.
double ToSegment(Pt p, Pt a, Pt b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return Dist(p, {a.x + t * dx, a.y + t * dy});
}

bool SameSpot(Pt a, Pt b) {
    return std::abs(a.x - b.x) < SamePoint && std::abs(a.y - b.y) < SamePoint;
}

// One segment of a finished row with the input segment it came from.
struct RowPiece {
    Pt start;
    Pt middle; // arcs only
    bool arc = false;
    std::int32_t source = 0;
};

// A closed row's folds taken out. Where a part of the outline narrower than twice the distance
// closes up exactly (a notch 1000 wide offset 500 inward), its sides come out as a line running
// straight back over the one before it: a spike of no width, which encloses nothing but would
// be drawn, and measured as a length, all the same. The line that runs back goes, the one it
// runs over ends where it came back to, and a line shrunk so to nothing goes too; its
// neighbours, which met at its start, are one line where they run on in one direction. False
// when too little of the row is left.
bool DropFolds(std::vector<RowPiece>& pieces) {
    const auto endOf = [&](std::size_t k) { return pieces[(k + 1) % pieces.size()].start; };
    bool changed = true;
    while (changed && pieces.size() >= 3) {
        changed = false;
        for (std::size_t k = 0; k < pieces.size() && !changed; ++k) {
            const std::size_t next = (k + 1) % pieces.size();
            if (pieces[k].arc || pieces[next].arc) {
                continue;
            }
            const Pt a = pieces[k].start;
            const Pt b = pieces[next].start;
            const Pt c = endOf(next);
            const double along = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
            if (!(along < 0.0) || ToSegment(c, a, b) >= SamePoint) {
                continue;
            }
            // The line from b back to c goes; the one from a now ends at c.
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(next));
            changed = true;
            if (pieces.size() < 3) {
                return false;
            }
            const std::size_t self = next < k ? k - 1 : k;
            if (!SameSpot(a, c)) {
                continue;
            }
            // Nothing left of the line from a: it goes, and the one before it reaches c, which
            // is a.
            const std::size_t before = (self + pieces.size() - 1) % pieces.size();
            pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(self));
            if (pieces.size() < 3) {
                return false;
            }
            const std::size_t prev = self == 0 ? pieces.size() - 1 : (before < self ? before : before - 1);
            const std::size_t after = (prev + 1) % pieces.size();
            if (pieces[prev].arc || pieces[after].arc) {
                continue;
            }
            const Pt p = pieces[prev].start;
            const Pt q = endOf(after);
            const Pt m = pieces[after].start;
            const double on = (m.x - p.x) * (q.x - m.x) + (m.y - p.y) * (q.y - m.y);
            if (on > 0.0 && ToSegment(m, p, q) < SamePoint) {
                pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(after));
                if (pieces.size() < 3) {
                    return false;
                }
            }
        }
    }
    return pieces.size() >= 3;
}

// Whether the segments a-b and c-d come within SamePoint of each other anywhere.
bool Near(Pt a, Pt b, Pt c, Pt d) {
    const auto side = [](Pt p, Pt q, Pt r) {
        return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    };
    const double s1 = side(a, b, c);
    const double s2 = side(a, b, d);
    const double s3 = side(c, d, a);
    const double s4 = side(c, d, b);
    if (((s1 > 0.0 && s2 < 0.0) || (s1 < 0.0 && s2 > 0.0)) &&
        ((s3 > 0.0 && s4 < 0.0) || (s3 < 0.0 && s4 > 0.0))) {
        return true;
    }
    return std::min({ToSegment(c, a, b), ToSegment(d, a, b), ToSegment(a, c, d),
                     ToSegment(b, c, d)}) < SamePoint;
}

// Whether the lines of a closed row cross, touch or run over one another. An inward offset
// that closes up one part of a room while the rest stays open (a leg of a U-shaped room, or
// the strip that joins two wider parts, no wider than twice the distance) leaves each line
// running its own way, yet the row folds over itself where that part was: drawn and hatched
// it would enclose a twisted figure and measure a wrong area. Neighbours share their joint
// only; where one runs back over the other, the row folds. Arcs are not looked at.
bool CrossesItself(const std::vector<RowPiece>& pieces) {
    const std::size_t n = pieces.size();
    const auto endOf = [&](std::size_t k) { return pieces[(k + 1) % n].start; };
    for (std::size_t i = 0; i < n; ++i) {
        if (pieces[i].arc) {
            continue;
        }
        const Pt a = pieces[i].start;
        const Pt b = endOf(i);
        for (std::size_t j = i + 1; j < n; ++j) {
            if (pieces[j].arc) {
                continue;
            }
            const Pt c = pieces[j].start;
            const Pt d = endOf(j);
            if (j == i + 1) {
                // c is b: the far end of either lying on the other runs back over it.
                if ((ToSegment(d, a, b) < SamePoint && !SameSpot(d, b)) ||
                    (ToSegment(a, c, d) < SamePoint && !SameSpot(a, c))) {
                    return true;
                }
            } else if (i == 0 && j == n - 1) {
                // d is a.
                if ((ToSegment(c, a, b) < SamePoint && !SameSpot(c, a)) ||
                    (ToSegment(b, c, d) < SamePoint && !SameSpot(b, d))) {
                    return true;
                }
            } else if (Near(a, b, c, d)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

std::vector<Segment> Segments(const OffsetRow& row) {
    std::vector<Segment> segments;
    const int n = std::min<int>(row.nPNum, static_cast<int>(std::min(row.dX.size(), row.dY.size())));
    auto flagged = [&](int k) { return k < static_cast<int>(row.bArc.size()) && row.bArc[k]; };
    int i = 0;
    while (i <= n - 2) {
        // A flag on the row's last point has no end point to reach: that pair is a line.
        if (flagged(i + 1) && i + 2 <= n - 1) {
            segments.push_back({static_cast<std::int16_t>(i), true});
            i += 2;
        } else {
            segments.push_back({static_cast<std::int16_t>(i), false});
            i += 1;
        }
    }
    return segments;
}

// The marks are display overrides, never written to the elements: a change of an element of
// an earlier command would be an undo step of its own, left behind after the marks go.
void MakeHighLightMarkElm(DocumentControl& doc, std::span<const std::int32_t> elements) {
    for (std::int32_t e : elements) {
        if (doc.ElementExists(e)) {
            doc.DispElement(e, MarkColor, 1, 3);
            doc.ZOrder(e, 1);
        }
    }
    doc.ReDraw();
}

void ReMakeHighLightMarkElm(DocumentControl& doc, std::span<const std::int32_t> elements,
                            std::int32_t element, bool chosen) {
    for (std::int32_t e : elements) {
        if (e != element) {
            continue;
        }
        if (doc.ElementExists(e)) {
            doc.DispElement(e, chosen ? ChosenColor : MarkColor, 1, 3);
            doc.ZOrder(e, 1);
        }
        break;
    }
    doc.ReDraw();
}

void UnmarkElm(DocumentControl& doc, std::span<const std::int32_t> elements) {
    for (std::int32_t e : elements) {
        if (doc.ElementExists(e)) {
            doc.DispElement(e, -1, -1, -1);
        }
    }
}

void MakeOffsetBaseLine(DocumentControl& doc, VelmoraAccess& velmora, const OffsetRow& row,
                        std::vector<std::int32_t>& baseElements) {
    {
        mdlCommon::AttrScope attributes(doc);
        doc.SetLayerNameInfo(BaseLayer, true, true, true);
        doc.SetLineAttributes(1, 3, MarkColor);
        velmora.Control().SetLineScale(1.0);
        std::vector<std::int32_t> added;
        bool ok = true;
        for (const Segment& s : Segments(row)) {
            const auto i = static_cast<std::size_t>(s.first);
            std::int32_t n = 0;
            if (s.arc) {
                n = doc.AddArc(row.dX[i], row.dY[i], row.dX[i + 1], row.dY[i + 1], row.dX[i + 2],
                               row.dY[i + 2]);
            } else {
                n = doc.AddLine(row.dX[i], row.dY[i], row.dX[i + 1], row.dY[i + 1]);
            }
            if (n <= 0) {
                ok = false;
                break;
            }
            added.push_back(n);
        }
        if (ok) {
            baseElements = std::move(added);
        }
    }
    doc.ReDraw();
}

void ReMakeOffsetBaseLine(DocumentControl& doc, std::int32_t element, bool chosen) {
    std::int16_t color = 0, type = 0, width = 0, layer = 0;
    if (doc.GetElementAttr(element, color, type, width, layer)) {
        doc.SetElementAttr(element, chosen ? ChosenColor : MarkColor, type, width, layer);
    }
    doc.ReDraw();
}

Failure CalcOffsetLine(VelmoraAccess& velmora, OffsetRow& row, std::span<const double> sideX,
                       std::span<const double> sideY, std::span<const double> distances,
                       std::vector<std::int32_t>* keptSegments) {
    const std::vector<Segment> segments = Segments(row);
    const auto points = static_cast<std::size_t>(std::max<std::int16_t>(row.nPNum, 0));
    if (segments.empty() || row.dX.size() < points || row.dY.size() < points) {
        return Failure::NoJoin;
    }
    std::vector<WorkSegment> work;
    work.reserve(segments.size());
    for (std::size_t j = 0; j < segments.size(); ++j) {
        const auto i = static_cast<std::size_t>(segments[j].first);
        const Pt side{j < sideX.size() ? sideX[j] : 0.0, j < sideY.size() ? sideY[j] : 0.0};
        const double distance = j < distances.size() ? distances[j] : 0.0;
        WorkSegment s;
        s.start = {row.dX[i], row.dY[i]};
        if (!segments[j].arc) {
            s.kind = LineType;
            s.end = {row.dX[i + 1], row.dY[i + 1]};
            const double dx = s.end.x - s.start.x;
            const double dy = s.end.y - s.start.y;
            const double cross = dx * (side.y - s.start.y) - dy * (side.x - s.start.x);
            // A side point on the line itself goes to the right of the direction of travel.
            double nx = cross > 0.0 ? -dy : dy;
            double ny = cross > 0.0 ? dx : -dx;
            const double length = Dist(s.start, s.end);
            if (length > TinyLength) {
                nx /= length;
                ny /= length;
            }
            s.start = {s.start.x + distance * nx, s.start.y + distance * ny};
            s.end = {s.end.x + distance * nx, s.end.y + distance * ny};
        } else {
            s.kind = ArcType;
            s.middle = {row.dX[i + 1], row.dY[i + 1]};
            s.end = {row.dX[i + 2], row.dY[i + 2]};
            double cx = 0, cy = 0, r = 0;
            // Three points on one line make no circle to offset.
            if (!mdlGatherCommon::CircleFrom3Points(s.start.x, s.start.y, s.middle.x, s.middle.y,
                                                    s.end.x, s.end.y, cx, cy, r) ||
                !(r > 0.0)) {
                return Failure::BadArc;
            }
            const Pt c{cx, cy};
            const double radius = r > Dist(c, side) ? r - distance : r + distance;
            // An arc offset through its centre would turn inside out.
            if (!(radius > 0.0)) {
                return Failure::BadArc;
            }
            for (Pt* p : {&s.start, &s.middle, &s.end}) {
                *p = {c.x + (p->x - c.x) / r * radius, c.y + (p->y - c.y) / r * radius};
            }
        }
        work.push_back(s);
    }
    const std::vector<WorkSegment> moved = work;
    for (std::size_t j = 0; j + 1 < work.size(); ++j) {
        Pt p;
        if (!Meet(velmora, moved[j], moved[j + 1], moved[j + 1].start, p)) {
            return Failure::NoJoin;
        }
        work[j].end = p;
        work[j + 1].start = p;
    }
    const std::size_t last = static_cast<std::size_t>(row.nPNum - 1);
    if (work.size() >= 2 &&
        std::abs(row.dX[0] - row.dX[last]) + std::abs(row.dY[0] - row.dY[last]) < ClosedRow) {
        // A closed row of two segments (a line and an arc, a half disc) has its first and last
        // segment joined already at their inner ends: that crossing, real by now, would
        // otherwise win over the one the open ends are to meet at.
        const Pt* joined = work.size() == 2 ? &work.front().end : nullptr;
        Pt p;
        if (!Meet(velmora, work.front(), work.back(), work.front().start, p, joined)) {
            return Failure::NoJoin;
        }
        work.front().start = p;
        work.back().end = p;
    }

    // A line that comes out of the joints running against its source has been offset past the
    // lines beside it (a room offset inward by more than half its width): the row would be
    // drawn and measured inside out. A line that shrank to a point is dropped below instead.
    for (std::size_t j = 0; j < work.size(); ++j) {
        const WorkSegment& s = work[j];
        if (s.kind != LineType) {
            continue;
        }
        const auto i = static_cast<std::size_t>(segments[j].first);
        const double dx = s.end.x - s.start.x;
        const double dy = s.end.y - s.start.y;
        const double along = dx * (row.dX[i + 1] - row.dX[i]) + dy * (row.dY[i + 1] - row.dY[i]);
        if (along < 0.0 && (std::abs(dx) >= SamePoint || std::abs(dy) >= SamePoint)) {
            return Failure::Inverted;
        }
    }

    std::vector<double> xs(static_cast<std::size_t>(row.nPNum));
    std::vector<double> ys(xs.size());
    std::vector<bool> arcs(row.bArc.begin(), row.bArc.end());
    arcs.resize(std::max(arcs.size(), xs.size()), false);
    // The segment that starts at each point, -1 for arc middles and the last point.
    std::vector<std::int32_t> startsSegment(xs.size(), -1);
    std::size_t p = 0;
    for (std::size_t j = 0; j < work.size(); ++j) {
        const WorkSegment& s = work[j];
        startsSegment[p] = static_cast<std::int32_t>(j);
        xs[p] = s.start.x;
        ys[p] = s.start.y;
        ++p;
        if (s.kind == ArcType) {
            xs[p] = s.middle.x;
            ys[p] = s.middle.y;
            ++p;
        }
        xs[p] = s.end.x;
        ys[p] = s.end.y;
    }
    std::int16_t count = row.nPNum;
    std::vector<std::int32_t> kept;
    for (std::size_t j = 0; j < work.size(); ++j) {
        kept.push_back(static_cast<std::int32_t>(j));
    }
    std::size_t i = 0;
    while (count >= 1 && i + 1 < static_cast<std::size_t>(count)) {
        if (std::abs(xs[i] - xs[i + 1]) < SamePoint && std::abs(ys[i] - ys[i + 1]) < SamePoint) {
            // A vanished line goes with its source; an arc that lost a point cannot be drawn
            // with the source it came from.
            if (arcs[i] || arcs[i + 1] || startsSegment[i] < 0) {
                return Failure::LostSegment;
            }
            const std::int32_t gone = startsSegment[i];
            kept.erase(std::remove(kept.begin(), kept.end(), gone), kept.end());
            xs.erase(xs.begin() + static_cast<std::ptrdiff_t>(i));
            ys.erase(ys.begin() + static_cast<std::ptrdiff_t>(i));
            arcs.erase(arcs.begin() + static_cast<std::ptrdiff_t>(i));
            // Point i + 1 (now i) keeps starting the segment that starts there.
            startsSegment.erase(startsSegment.begin() + static_cast<std::ptrdiff_t>(i));
            --count;
        } else {
            ++i;
        }
    }
    if (kept.empty()) {
        return Failure::LostSegment;
    }
    arcs.resize(static_cast<std::size_t>(count));
    if (count >= 4 && SameSpot({xs[0], ys[0]}, {xs[static_cast<std::size_t>(count - 1)],
                                               ys[static_cast<std::size_t>(count - 1)]})) {
        OffsetRow finished;
        finished.nPNum = count;
        finished.dX = xs;
        finished.dY = ys;
        finished.bArc = arcs;
        const std::vector<Segment> left = Segments(finished);
        std::vector<RowPiece> pieces;
        for (std::size_t j = 0; j < left.size() && j < kept.size(); ++j) {
            const auto at = static_cast<std::size_t>(left[j].first);
            RowPiece piece{{xs[at], ys[at]}, {}, left[j].arc, kept[j]};
            if (piece.arc) {
                piece.middle = {xs[at + 1], ys[at + 1]};
            }
            pieces.push_back(piece);
        }
        const std::size_t before = pieces.size();
        const bool whole =
            pieces.size() == left.size() && left.size() == kept.size() && pieces.size() >= 3;
        if (whole) {
            if (!DropFolds(pieces)) {
                return Failure::LostSegment;
            }
        }
        if (pieces.size() != before) {
            xs.clear();
            ys.clear();
            arcs.clear();
            kept.clear();
            for (const RowPiece& piece : pieces) {
                xs.push_back(piece.start.x);
                ys.push_back(piece.start.y);
                arcs.push_back(false);
                if (piece.arc) {
                    xs.push_back(piece.middle.x);
                    ys.push_back(piece.middle.y);
                    arcs.push_back(true);
                }
                kept.push_back(piece.source);
            }
            xs.push_back(pieces.front().start.x);
            ys.push_back(pieces.front().start.y);
            arcs.push_back(false);
            count = static_cast<std::int16_t>(xs.size());
        }
        if (whole && CrossesItself(pieces)) {
            return Failure::Crossed;
        }
    }
    row.nPNum = count;
    row.dX = std::move(xs);
    row.dY = std::move(ys);
    arcs.resize(static_cast<std::size_t>(count));
    row.bArc = std::move(arcs);
    if (keptSegments != nullptr) {
        *keptSegments = std::move(kept);
    }
    return Failure::None;
}

std::vector<SourceLook> ReadSources(DocumentControl& doc, std::span<const std::int32_t> sources) {
    std::vector<SourceLook> looks;
    looks.reserve(sources.size());
    for (std::int32_t source : sources) {
        SourceLook look;
        look.exists = doc.ElementExists(source) &&
                      doc.GetElementAttr2(source, look.color, look.lineType, look.width,
                                          look.factor, look.layer);
        if (look.exists) {
            look.type = doc.ElementType(source);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            look.readable = look.type != LineType || doc.GetLineData(source, x1, y1, x2, y2);
        }
        looks.push_back(look);
    }
    return looks;
}

bool MakeOffsetLine(DocumentControl& doc, const OffsetRow& row,
                    std::span<const std::int32_t> sources, const std::u16string& layerName) {
    const std::vector<SourceLook> looks = ReadSources(doc, sources);
    return MakeOffsetLine(doc, row, looks, layerName);
}

bool MakeOffsetLine(DocumentControl& doc, const OffsetRow& row, std::span<const SourceLook> looks,
                    const std::u16string& layerName) {
    mdlCommon::AttrScope attributes(doc);
    const std::vector<Segment> segments = Segments(row);
    for (std::size_t j = 0; j < segments.size(); ++j) {
        if (j >= looks.size() || !looks[j].exists) {
            return false;
        }
        const SourceLook& look = looks[j];
        const auto i = static_cast<std::size_t>(segments[j].first);
        if (segments[j].arc && look.type != ArcType) {
            return false;
        }
        if (!segments[j].arc && look.type != LineType) {
            // Only lines and arcs are offset; anything else leaves a gap.
            continue;
        }
        if (!look.readable) {
            return false;
        }
        doc.SetLineAttributes(look.lineType, look.width, look.color);
        if (!layerName.empty()) {
            doc.SetLayerNameInfo(layerName, true, true, true);
            doc.SetLineAttributes(0, 3, CandidateColor);
        } else {
            doc.SetLayerNameInfo(OffsetLayer, true, true, true);
            doc.SetLineColor(FinalColor);
            doc.SetLineWidth(0);
        }
        const std::int32_t n =
            segments[j].arc ? doc.AddArc(row.dX[i], row.dY[i], row.dX[i + 1], row.dY[i + 1],
                                         row.dX[i + 2], row.dY[i + 2])
                            : doc.AddLine(row.dX[i], row.dY[i], row.dX[i + 1], row.dY[i + 1]);
        if (n > 0) {
            // The source's line scale, as taking over its attributes would give it.
            std::int16_t color = 0, type = 0, width = 0, layer = 0;
            double factor = 1.0;
            if (doc.GetElementAttr2(n, color, type, width, factor, layer) &&
                factor != look.factor) {
                doc.SetElementAttr2(n, color, type, width, look.factor, layer);
            }
            mdlGlobal::AppendCreatedElement(n);
        }
    }
    return true;
}

} // namespace OffsetLine
