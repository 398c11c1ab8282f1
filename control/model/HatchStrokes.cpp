// Hatch stroke ordering: sorting the fill lines into rows seen from a start corner, chaining
// them by connectors that the area's boundaries and holes allow, and emitting the chains.
#include "model/HatchStrokes.h"

#include "geometry/GeomTolerance.h"

#include "model/CCompositeElement.h"
#include "model/CLineElement.h"
#include "model/CPolylineElement.h"
#include "model/GeomIntersectElements.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace HatchStrokes {

namespace {

// Both end codes differ from 0, because 0 in a line's entry or exit means that no end has been
// chosen yet.
constexpr std::uint8_t StartEnd = 1;
constexpr std::uint8_t EndEnd = 2;
// Generations are kept in the layer byte.
constexpr int MaxGeneration = 255;

// The working record of one fill line.
struct StrokeLine {
    int child = 0; // position among the fill lines in child order
    int row = 0;
    // Distance from the turned start corner to the foot of its perpendicular on the line; it
    // decides the sort order and the row.
    double key = 0.0;
    GeomPoint start{};
    GeomPoint end{};
    int link = 0; // 0 none yet, -1 no successor, else 1-based sorted position of the successor
    // Stays 0 for the first line of a chain and for a free line. Any other value marks the line as
    // taken by a predecessor.
    std::uint8_t entry = 0;
    std::uint8_t exit = 0;

    GeomPoint End(std::uint8_t which) const { return which == StartEnd ? start : end; }
};

// An invisible boundary child with its extent, so that the clearance test only asks the
// intersection routines about pieces near the connector.
struct BoundaryPiece {
    // Borrowed from the hatch, which must outlive the record and keep the child.
    const CDrawElement* element = nullptr;
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};

// Slack of the extent test: well above the reach of the intersection routines' own
// tolerances, so that no real crossing is passed over.
constexpr double ExtentSlack = 0.01;

std::vector<BoundaryPiece> BoundaryPieces(const CCompositeElement& hatch) {
    std::vector<BoundaryPiece> pieces;
    for (int i = 0; i < hatch.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        if (child == nullptr || child->GetColor() != ElementNeverDrawn)
            continue;
        BoundaryPiece piece;
        piece.element = child;
        if (!child->GetExtent(0, nullptr, piece.xmin, piece.ymin, piece.xmax, piece.ymax)) {
            // A piece without an extent gets an unbounded box, so the extent test in
            // SegmentIsClear can never skip it and the exact intersection decides.
            piece.xmin = piece.ymin = -HUGE_VAL;
            piece.xmax = piece.ymax = HUGE_VAL;
        }
        pieces.push_back(piece);
    }
    return pieces;
}

int SegmentIsClear(const std::vector<BoundaryPiece>& boundary, GeomPoint a, GeomPoint b) {
    CLineElement probe;
    probe.SetData(a.x, a.y, b.x, b.y);
    const double xmin = std::min(a.x, b.x) - ExtentSlack, xmax = std::max(a.x, b.x) + ExtentSlack;
    const double ymin = std::min(a.y, b.y) - ExtentSlack, ymax = std::max(a.y, b.y) + ExtentSlack;
    for (const BoundaryPiece& boundaryPiece : boundary) {
        if (boundaryPiece.xmin > xmax || boundaryPiece.xmax < xmin || boundaryPiece.ymin > ymax ||
            boundaryPiece.ymax < ymin)
            continue;
        const CDrawElement* piece = boundaryPiece.element;
        int realCount = 0, virtualCount = 0;
        double rx = 0.0, ry = 0.0, vx = 0.0, vy = 0.0;
        GeomIntersectElementPair(&probe, 0, nullptr, piece, 0, nullptr, &realCount, 1, &rx, &ry,
                                 &virtualCount, 0, &vx, &vy);
        // Fill lines are clipped to the boundary, so a connector normally touches it where it
        // begins and ends. Only a crossing at least EndClearance from both ends blocks: with 0.01,
        // one that lies 0.004 from an end is ignored.
        if (realCount > 0 && GeomDistance2P(rx, ry, a.x, a.y) >= EndClearance &&
            GeomDistance2P(rx, ry, b.x, b.y) >= EndClearance)
            return 0;
    }
    return 1;
}

// One region per boundary generation, 0 first, up to the first generation after 0 without
// pieces. A missing or unbuildable generation leaves an empty region, which contains nothing.
std::vector<CGeomRegion> AreaRegions(const CCompositeElement& hatch) {
    std::vector<CGeomRegion> regions;
    for (int generation = 0; generation <= MaxGeneration; ++generation) {
        std::vector<const CDrawElement*> pieces;
        for (int i = 0; i < hatch.GetChildCount(); ++i) {
            CDrawElement* child = nullptr;
            hatch.GetChild(i, &child);
            if (child != nullptr && child->GetColor() == ElementNeverDrawn &&
                child->GetLayer() == generation)
                pieces.push_back(child);
        }
        // Generation 0 is stored even when it has no pieces, so that index 0 is the outer boundary
        // and the holes start at index 1.
        if (pieces.empty() && generation > 0)
            break;
        CGeomRegion region;
        if (!pieces.empty() && !region.SetElements(static_cast<int>(pieces.size()), pieces.data()))
            region = CGeomRegion();
        regions.push_back(std::move(region));
    }
    return regions;
}

// Inside the outer boundary (on it counts) and outside every hole.
bool InsideArea(const std::vector<CGeomRegion>& regions, GeomPoint p) {
    // If the outer region is empty no point passes, so every connector is refused and the fill
    // lines come out one by one.
    if (regions.empty() || regions[0].ContainsPoint(p.x, p.y) != 1)
        return false;
    for (std::size_t g = 1; g < regions.size(); ++g)
        if (regions[g].ContainsPoint(p.x, p.y) != 0)
            return false;
    return true;
}

// True when one of the lines lies side by side with the other: some end's foot of
// perpendicular on the other line falls within it.
bool SideBySide(const StrokeLine& a, const StrokeLine& b) {
    GeomPoint foot{};
    // Both directions are needed. With one line from x = 0 to 10 and a parallel one from x = 4 to
    // 6, the feet of the long line's ends miss the short line, but those of the short line's ends
    // fall on the long one.
    return GeomPerpendicularFoot(a.start, a.end, b.start, &foot) == 0 ||
           GeomPerpendicularFoot(a.start, a.end, b.end, &foot) == 0 ||
           GeomPerpendicularFoot(b.start, b.end, a.start, &foot) == 0 ||
           GeomPerpendicularFoot(b.start, b.end, a.end, &foot) == 0;
}

void SetStrokeAttributes(CDrawElement& element, const CCompositeElement& hatch) {
    element.SetColor(hatch.GetColor());
    element.SetLayer(hatch.GetLayer());
    element.SetLineType(0);
    element.SetLineWidth(0);
    element.SetLineFactor(1.0f);
}

// One chain's points as polylines of at most the vertex count a polyline can hold; a longer
// chain goes on in the next polyline from the point where the previous one stopped.
void AppendChain(const std::vector<GeomPoint>& points, const CCompositeElement& hatch,
                 ElementList& out) {
    const std::size_t limit = CPolylineElement::MaxPointCount;
    std::size_t first = 0;
    // A single remaining point is already the last vertex of the previous polyline, so the loop
    // needs at least two to go on.
    while (first + 1 < points.size()) {
        const std::size_t last = std::min(points.size(), first + limit);
        std::vector<double> xs, ys;
        for (std::size_t i = first; i < last; ++i) {
            xs.push_back(points[i].x);
            ys.push_back(points[i].y);
        }
        auto polyline =
            std::make_unique<CPolylineElement>(static_cast<int>(xs.size()), xs.data(), ys.data());
        if (polyline->IsValid()) {
            SetStrokeAttributes(*polyline, hatch);
            out.push_back(std::move(polyline));
        }
        // The last vertex is used again as the next first one, which leaves no gap. With a limit
        // of 4, six points give the points 0 to 3 and then 3 to 5.
        first = last - 1;
    }
}

class StrokeOrder {
public:
    // The lines must arrive sorted by key with their rows set, since the search only looks
    // forward. The boundary pieces and regions are gathered once here for all connector tests, so
    // the hatch must not change while the object is in use.
    StrokeOrder(const CCompositeElement& hatch, std::vector<StrokeLine> lines, double limit)
        : m_lines(std::move(lines)), m_limit(limit), m_boundary(BoundaryPieces(hatch)),
          m_regions(AreaRegions(hatch)) {}

    std::vector<StrokeLine>& Lines() { return m_lines; }

    // Greedy: each pass takes the first free line in sorted order and extends its chain row by row
    // until nothing fits. Every line visited ends up with a link or an entry, so each pass uses up
    // at least one line and the loop ends.
    void BuildChains(GeomPoint reference) {
        for (;;) {
            std::size_t first = 0;
            while (first < m_lines.size() &&
                   (m_lines[first].link != 0 || m_lines[first].entry != 0))
                ++first;
            if (first == m_lines.size())
                return;
            StrokeLine& head = m_lines[first];
            // Leaving by the end farther from the reference makes the pen start at the nearer one.
            // Equal distances give StartEnd.
            head.exit = GeomDistance2P(head.end, reference) > GeomDistance2P(head.start, reference)
                            ? EndEnd
                            : StartEnd;
            std::size_t current = first;
            bool reversed = false;
            for (;;) {
                std::size_t successor = 0;
                std::uint8_t successorEnd = 0;
                if (FindSuccessor(current, successor, successorEnd)) {
                    // Stored as position plus one, because 0 means no link yet: a successor at
                    // position 4 is kept as 5.
                    m_lines[current].link = static_cast<int>(successor) + 1;
                    m_lines[successor].entry = successorEnd;
                    // The pen runs along the whole line, so it leaves by the end opposite to the
                    // one it came in by. This gives the zig-zag.
                    m_lines[successor].exit = successorEnd == StartEnd ? EndEnd : StartEnd;
                    current = successor;
                    continue;
                }
                if (current == first && !reversed) {
                    // A chain's first line may still find a neighbour from its other end.
                    reversed = true;
                    // Allowed once and only while the chain is still one line long; later the exit
                    // is fixed by the connector already made. If the second try fails too, the
                    // line is closed with link -1.
                    head.exit = head.exit == StartEnd ? EndEnd : StartEnd;
                    continue;
                }
                m_lines[current].link = -1;
                break;
            }
        }
    }

private:
    // The nearest acceptable connector from the current line's exit end to an end of a free
    // line of the next row that lies side by side with it.
    bool FindSuccessor(std::size_t current, std::size_t& successor, std::uint8_t& successorEnd) {
        const StrokeLine& line = m_lines[current];
        const GeomPoint exit = line.End(line.exit);
        bool found = false;
        double best = 0.0;
        // A line of the next row stands after the current one in sorted order, so earlier
        // positions need no look.
        for (std::size_t j = current + 1; j < m_lines.size(); ++j) {
            const StrokeLine& other = m_lines[j];
            // The lines are sorted by row, so nothing beyond the next row can follow.
            if (other.row > line.row + 1)
                break;
            // Lines already in a chain are passed over, and so are pieces of the same row, for
            // instance the two parts of a pattern line split by a hole.
            if (other.link != 0 || other.entry != 0 || !SideBySide(line, other) ||
                other.row == line.row)
                continue;
            for (std::uint8_t which : {StartEnd, EndEnd}) {
                const GeomPoint end = other.End(which);
                const double length = GeomDistance2P(exit, end);
                if (!(m_limit <= GeomEpsilon || length <= m_limit))
                    continue;
                // The cheap length comparison comes before Accepts, which has to intersect with
                // the boundary. At equal length the candidate found first is kept.
                if (found && !(length < best))
                    continue;
                if (Accepts(line, other, exit, end)) {
                    found = true;
                    best = length;
                    successor = j;
                    successorEnd = which;
                }
            }
        }
        return found;
    }

    // Tests the connector itself and also a probe from its middle to the centre of the four line
    // ends, so that the space between the two lines is looked at as well. For lines from (0,0) to
    // (10,0) and (0,1) to (10,1), joined at x = 10, the probe runs from (10,0.5) to (5,0.5) and
    // the point tested for being inside is (7.5,0.5).
    bool Accepts(const StrokeLine& line, const StrokeLine& other, GeomPoint exit,
                 GeomPoint end) const {
        const GeomPoint middle = GeomMidpoint(exit, end);
        const GeomPoint centroid{(line.start.x + line.end.x + other.start.x + other.end.x) / 4.0,
                                 (line.start.y + line.end.y + other.start.y + other.end.y) / 4.0};
        // A clear segment is not enough: crossings near its ends are ignored, so a connector
        // across a notch could lie wholly outside. The midpoint tests catch that.
        return SegmentIsClear(m_boundary, middle, centroid) &&
               InsideArea(m_regions, GeomMidpoint(middle, centroid)) &&
               SegmentIsClear(m_boundary, exit, end) && InsideArea(m_regions, middle);
    }

    // Links are positions in this vector, so it must not be sorted again or resized once chains
    // are being built.
    std::vector<StrokeLine> m_lines;
    double m_limit;
    std::vector<BoundaryPiece> m_boundary;
    std::vector<CGeomRegion> m_regions;
};

} // namespace

// Collects the boundary again on every call, which suits single questions; StrokeOrder keeps its
// own list for its many tests.
int IsConnectorClear(const CCompositeElement& hatch, double x1, double y1, double x2, double y2) {
    return SegmentIsClear(BoundaryPieces(hatch), {x1, y1}, {x2, y2});
}

int MakeStrokes(const CCompositeElement& hatch, ElementList& out, double limit, int startCorner) {
    out.clear();
    std::vector<StrokeLine> lines;
    std::vector<const CDrawElement*> others;
    for (int i = 0; i < hatch.GetChildCount(); ++i) {
        CDrawElement* child = nullptr;
        hatch.GetChild(i, &child);
        if (child == nullptr || child->GetColor() == ElementNeverDrawn)
            continue;
        if (child->GetType() != ElementType::Line) {
            others.push_back(child);
            continue;
        }
        StrokeLine line;
        // Remembers the order in the hatch, which sorting by key destroys; the unchained lines are
        // put back into it at the end.
        line.child = static_cast<int>(lines.size());
        static_cast<const CLineElement*>(child)->GetData(line.start.x, line.start.y, line.end.x,
                                                         line.end.y);
        lines.push_back(line);
    }

    if (!lines.empty()) {
        double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
        hatch.GetExtent(0, nullptr, xmin, ymin, xmax, ymax);
        GeomPoint corner{xmin, ymax};
        if (startCorner == 1)
            corner = {xmax, ymax};
        else if (startCorner == 2)
            corner = {xmin, ymin};
        else if (startCorner == 3)
            corner = {xmax, ymin};
        const GeomPoint centre{(xmin + xmax) / 2.0, (ymin + ymax) / 2.0};
        // The first fill line stands for the direction of the whole hatch. Its angle is folded to
        // at most pi, so 3/2 pi becomes -1/2 pi.
        double angle =
            GeomVectorAngle({lines[0].end.x - lines[0].start.x, lines[0].end.y - lines[0].start.y});
        if (angle > GeomPi)
            angle -= GeomTwoPi;
        ElementTransform turn;
        // Turning the corner about the middle of the extent by the line angle keeps the start
        // corner's meaning relative to the lines, whatever their direction.
        GeomMakeTransform(centre, angle, 1.0, 1.0, 0, centre, &turn);
        GeomPoint reference{};
        GeomTransformPoint(corner, turn, &reference);

        for (StrokeLine& line : lines) {
            GeomPoint foot{};
            GeomPerpendicularFoot(line.start, line.end, reference, &foot);
            line.key = GeomDistance2P(reference, foot);
        }
        // Stable, so lines with equal keys stay in child order.
        std::stable_sort(lines.begin(), lines.end(),
                         [](const StrokeLine& a, const StrokeLine& b) { return a.key < b.key; });
        double rowKey = lines[0].key;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            lines[i].row = lines[i - 1].row;
            // Measured from the first line of the row, not from the previous line, so small steps
            // cannot add up. Keys 0, 0.08 and 0.16 give rows 0, 0 and 1, although neighbours are
            // only 0.08 apart.
            if (lines[i].key - rowKey > RowTolerance) {
                ++lines[i].row;
                rowKey = lines[i].key;
            }
        }

        StrokeOrder order(hatch, std::move(lines), limit);
        order.BuildChains(reference);
        std::vector<StrokeLine>& sorted = order.Lines();

        for (std::size_t i = 0; i < sorted.size(); ++i) {
            // Only the head of a chain has a successor and no entry. Inner and last lines have an
            // entry, and a line on its own has link -1.
            if (sorted[i].link < 1 || sorted[i].entry != 0)
                continue;
            std::vector<GeomPoint> points;
            const std::uint8_t exit = sorted[i].exit;
            points.push_back(sorted[i].End(exit == StartEnd ? EndEnd : StartEnd));
            points.push_back(sorted[i].End(exit));
            std::size_t k = i;
            while (sorted[k].link >= 1) {
                const std::size_t next = static_cast<std::size_t>(sorted[k].link - 1);
                // Clearing the links on the way, and the closing -1 after the loop, keeps chained
                // lines out of the single lines below. A chain over positions 0, 2 and 5 has links
                // 3, 6 and -1 and gives six points.
                sorted[k].link = 0;
                k = next;
                points.push_back(sorted[k].End(sorted[k].entry));
                points.push_back(sorted[k].End(sorted[k].exit));
            }
            sorted[k].link = 0;
            AppendChain(points, hatch, out);
        }

        std::vector<const StrokeLine*> single;
        for (const StrokeLine& line : sorted)
            if (line.link == -1)
                single.push_back(&line);
        std::sort(single.begin(), single.end(),
                  [](const StrokeLine* a, const StrokeLine* b) { return a->child < b->child; });
        for (const StrokeLine* line : single) {
            auto element = std::make_unique<CLineElement>(line->start.x, line->start.y, line->end.x,
                                                          line->end.y);
            SetStrokeAttributes(*element, hatch);
            out.push_back(std::move(element));
        }
    }

    for (const CDrawElement* other : others) {
        std::unique_ptr<CDrawElement> copy = other->Clone(ElementTransform{}, 0.0);
        // A child that yields no copy is left out, and the returned count does not include it.
        if (copy) {
            SetStrokeAttributes(*copy, hatch);
            out.push_back(std::move(copy));
        }
    }
    return static_cast<int>(out.size());
}

} // namespace HatchStrokes
