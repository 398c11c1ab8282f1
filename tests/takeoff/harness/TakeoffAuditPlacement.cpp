// Rule 12 of the takeoff audit: every source deducted from a row lies on that row's figure,
// and the sources deducted from one row lie over no other. A source half off its wall, or two
// sources over each other, are deducted whole or twice: the row's quantity is then a number no
// measure of the wall gives, though every carrier agrees with every other.
//
// A source is a fitting the row lists (its outline on the layer "Fits", the mark text aside)
// or a row of the room whose key the row keeps (a list opening, a composite opening, column or
// beam: its figure's outline). Its host is the row's figure: on an elevation, or where a range
// was posted to the row, the closed loops of its lines, which the source's outline lies within;
// on a plan, the wall's sides (the row's reference lines), along one of which the source runs
// wholly (a door's symbol straddles the side, a list opening lies on it). Two sources of one
// host overlap when they share more than an edge: along one side, when their spans along it
// share more than a point; within the loops, when one's outline crosses the other's or a point
// of one lies inside the other.
#include "harness/TakeoffAuditModel.h"
#include "harness/TakeoffFixture.h"

#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonHatchEdit.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace takeofftest::audit {

namespace {

namespace T = TakeoffSlotLayout;
namespace F = FittingRecordLayout;

constexpr double Tolerance = 1.0; // drawing units (mm): a shared edge, a point on a side
constexpr std::int16_t LineType = 2;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t TextType = 11;
constexpr std::int16_t HatchType = 15;

using Point = std::pair<double, double>;

struct Segment {
    Point A, B;
};

// Where a source was found to lie: along side `Side` of the host from `From` to `To` (distances
// along it), or within the host's loops.
struct Source {
    std::string Name;
    Loop Outline;
    int Side = -1;
    double From = 0.0, To = 0.0;
};

double Cross(const Point& o, const Point& a, const Point& b) {
    return (a.first - o.first) * (b.second - o.second) -
           (a.second - o.second) * (b.first - o.first);
}

double DistanceToSegment(const Point& p, const Point& a, const Point& b) {
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0.0 ? std::clamp(((p.first - a.first) * dx + (p.second - a.second) * dy) / len2, 0.0, 1.0)
                                : 0.0;
    return std::hypot(p.first - (a.first + t * dx), p.second - (a.second + t * dy));
}

double DistanceToOutline(const Point& p, const Loop& loop) {
    double d = INFINITY;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        d = std::min(d, DistanceToSegment(p, loop[i], loop[i + 1]));
    }
    return d;
}

// Even-odd: inside the loop's area (a point on its outline may answer either way).
bool Inside(const Point& p, const Loop& loop) {
    bool in = false;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        const Point& a = loop[i];
        const Point& b = loop[i + 1];
        if ((a.second > p.second) != (b.second > p.second)) {
            const double x = a.first + (p.second - a.second) * (b.first - a.first) / (b.second - a.second);
            if (p.first < x) {
                in = !in;
            }
        }
    }
    return in;
}

// The outline's corners, the middles of its edges and its centre: the points that must lie on
// the host, and those of which one inside another source is an overlap.
std::vector<Point> Samples(const Loop& loop) {
    std::vector<Point> points;
    double cx = 0, cy = 0;
    const std::size_t n = loop.size() > 1 ? loop.size() - 1 : loop.size();
    for (std::size_t i = 0; i < n; ++i) {
        points.push_back(loop[i]);
        cx += loop[i].first / static_cast<double>(n);
        cy += loop[i].second / static_cast<double>(n);
        if (i + 1 < loop.size()) {
            points.push_back({(loop[i].first + loop[i + 1].first) / 2,
                              (loop[i].second + loop[i + 1].second) / 2});
        }
    }
    points.push_back({cx, cy});
    return points;
}

// Within the union of the loops, its outline included.
bool WithinLoops(const Point& p, const std::vector<Loop>& loops) {
    return std::any_of(loops.begin(), loops.end(), [&p](const Loop& l) {
        return Inside(p, l) || DistanceToOutline(p, l) <= Tolerance;
    });
}

// Strictly inside: inside and off the outline.
bool StrictlyInside(const Point& p, const Loop& loop) {
    return Inside(p, loop) && DistanceToOutline(p, loop) > Tolerance;
}

// Two edges crossing at a point inside both (not at an end, not along each other).
bool Crosses(const Loop& a, const Loop& b) {
    for (std::size_t i = 0; i + 1 < a.size(); ++i) {
        for (std::size_t j = 0; j + 1 < b.size(); ++j) {
            const double d1 = Cross(a[i], a[i + 1], b[j]), d2 = Cross(a[i], a[i + 1], b[j + 1]);
            const double d3 = Cross(b[j], b[j + 1], a[i]), d4 = Cross(b[j], b[j + 1], a[i + 1]);
            const double la = std::hypot(a[i + 1].first - a[i].first, a[i + 1].second - a[i].second);
            const double lb = std::hypot(b[j + 1].first - b[j].first, b[j + 1].second - b[j].second);
            // Signed distances of each edge's ends from the other's line, beyond the tolerance.
            if (la > 0 && lb > 0 && ((d1 > Tolerance * la && d2 < -Tolerance * la) ||
                                     (d1 < -Tolerance * la && d2 > Tolerance * la)) &&
                ((d3 > Tolerance * lb && d4 < -Tolerance * lb) ||
                 (d3 < -Tolerance * lb && d4 > Tolerance * lb))) {
                return true;
            }
        }
    }
    return false;
}

bool Overlap(const Loop& a, const Loop& b) {
    if (Crosses(a, b)) {
        return true;
    }
    for (const Point& p : Samples(a)) {
        if (StrictlyInside(p, b)) {
            return true;
        }
    }
    for (const Point& p : Samples(b)) {
        if (StrictlyInside(p, a)) {
            return true;
        }
    }
    return false;
}

// The source along one of the sides: its outline touches the side's line and runs, as seen
// along it, within the side's ends. The first side it so lies along; false when none.
bool AlongASide(Source& s, const std::vector<Segment>& sides) {
    for (std::size_t k = 0; k < sides.size(); ++k) {
        const Segment& side = sides[k];
        const double dx = side.B.first - side.A.first, dy = side.B.second - side.A.second;
        const double length = std::hypot(dx, dy);
        if (length <= Tolerance) {
            continue;
        }
        double lo = INFINITY, hi = -INFINITY, below = INFINITY, above = -INFINITY;
        for (const Point& p : s.Outline) {
            const double along = ((p.first - side.A.first) * dx + (p.second - side.A.second) * dy) / length;
            const double across = ((p.second - side.A.second) * dx - (p.first - side.A.first) * dy) / length;
            lo = std::min(lo, along);
            hi = std::max(hi, along);
            below = std::min(below, across);
            above = std::max(above, across);
        }
        // Runs along the side (longer along it than across it, or a line on it), touches its
        // line, and stays within its ends.
        if (below <= Tolerance && above >= -Tolerance && hi - lo >= above - below &&
            lo >= -Tolerance && hi <= length + Tolerance) {
            s.Side = static_cast<int>(k);
            s.From = lo;
            s.To = hi;
            return true;
        }
    }
    return false;
}

std::string Describe(const Loop& outline) {
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (const Point& p : outline) {
        x1 = std::min(x1, p.first);
        y1 = std::min(y1, p.second);
        x2 = std::max(x2, p.first);
        y2 = std::max(y2, p.second);
    }
    return "(" + Num(x1) + "," + Num(y1) + ")-(" + Num(x2) + "," + Num(y2) + ")";
}

// The elements of the list whose outline is drawn: lines, arcs and polylines.
std::vector<std::int32_t> Drawn(DocumentControl& doc, const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> drawn;
    for (const std::int32_t e : elements) {
        const std::int16_t type = doc.ElementType(e);
        if (type == LineType || type == ArcType || type == PolylineType) {
            drawn.push_back(e);
        }
    }
    return drawn;
}

// One outline of the elements: their loops' points together (a source drawn as one loop gives
// that loop). Empty when they form none.
Loop OutlineOf(TakeoffFixture& f, const std::vector<std::int32_t>& elements) {
    std::vector<Loop> loops;
    Loop outline;
    if (!elements.empty() && ChainedLoops(f, elements, loops)) {
        for (const Loop& l : loops) {
            outline.insert(outline.end(), l.begin(), l.end());
        }
    }
    return outline;
}

} // namespace

void CheckPlacement(TakeoffFixture& f, const Drawing& d, std::vector<AuditFinding>& findings) {
    VelmoraDocumentControl& doc = f.Document();
    // The fittings' outlines by number: their drawn elements on "Fits", the mark text aside.
    std::map<std::int16_t, std::vector<std::int32_t>> fittings;
    std::int16_t fits = -1;
    bool active = false, visible = false, selectable = false;
    if (doc.GetLayerNameInfo(u"Fits", fits, active, visible, selectable) && fits >= 0) {
        for (const std::int32_t e : doc.LayerElements(fits)) {
            if (doc.ElementType(e) != TextType) {
                fittings[doc.GetUserAreaInt(e, F::nFitsNo.Position)].push_back(e);
            }
        }
    }
    // The outer outlines of the hatches, by the room and row they carry.
    std::map<std::pair<std::int16_t, std::int16_t>, std::vector<Loop>> hatchLoops;
    for (const std::int32_t h : doc.DrawElements()) {
        std::int16_t count = 0;
        std::vector<double> xs, ys;
        if (doc.ElementType(h) == HatchType && mdlCommon::GetHatchOutline(doc, h, count, xs, ys) &&
            count >= 3) {
            Loop loop;
            for (std::int16_t i = 0; i < count; ++i) {
                loop.emplace_back(xs[static_cast<std::size_t>(i)], ys[static_cast<std::size_t>(i)]);
            }
            if (loop.front() != loop.back()) {
                loop.push_back(loop.front());
            }
            hatchLoops[{doc.GetUserAreaInt(h, RoomRecordLayout::nRecNum.Position),
                        doc.GetUserAreaInt(h, T::nDetailNum.Position)}]
                .push_back(std::move(loop));
        }
    }
    for (const auto& [key, row] : d.Rows) {
        if (row.IsOpening() || !row.HasUnit || row.Mode == 2) {
            continue;
        }
        // The row's sources: the fittings it lists and the rows whose keys it keeps.
        std::set<std::int16_t> listed;
        std::vector<std::u16string> keyLists;
        for (const FigureSlot& s : row.Figures) {
            mdlCommon::FigureRecord record;
            if (mdlCommon::ReadFigureRecord(doc, s.Element, record)) {
                for (const std::u16string& piece :
                     runtime::Split(record.Slots[static_cast<std::size_t>(s.Slot)].sFitsNo, u" ")) {
                    if (runtime::IsNumeric(piece)) {
                        listed.insert(static_cast<std::int16_t>(runtime::CDbl(piece).Value()));
                    }
                }
            }
            keyLists.push_back(
                ReadStr(doc.ReadElementArea(s.Element), T::sDeductionKeys, T::SlotOffset(s.Slot)));
        }
        std::set<std::int16_t> keys;
        for (const std::int16_t k : mdlCommon::DeductionKeys(mdlCommon::MergedKeys(keyLists))) {
            keys.insert(k);
        }
        std::vector<Source> sources;
        for (const std::int16_t n : listed) {
            const auto it = fittings.find(n);
            if (it != fittings.end()) {
                sources.push_back({"fitting " + std::to_string(n), OutlineOf(f, Drawn(doc, it->second))});
            }
        }
        for (const std::int16_t k : keys) {
            const auto it = d.Rows.find({row.Rec, k});
            if (it == d.Rows.end()) {
                continue; // rule 8 names a key of no live source
            }
            std::vector<std::int32_t> elements;
            for (const FigureSlot& s : it->second.Figures) {
                elements.push_back(s.Element);
            }
            sources.push_back({"the source of row " + std::to_string(k) + " (" +
                                   Utf8(it->second.Formula) + ")",
                               OutlineOf(f, Drawn(doc, elements))});
        }
        std::erase_if(sources, [](const Source& s) { return s.Outline.empty(); });
        if (sources.empty()) {
            continue;
        }
        // The host: the loops of the row's figures on the area layers, and its lines elsewhere
        // (the wall's sides on a plan).
        std::vector<std::int32_t> areaLines;
        std::vector<Segment> sides;
        for (const FigureSlot& s : row.Figures) {
            const std::vector<std::int32_t> drawn = Drawn(doc, {s.Element});
            if (drawn.empty()) {
                continue;
            }
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (s.Pass == 0) {
                areaLines.push_back(s.Element);
            } else if (doc.GetLineData(s.Element, x1, y1, x2, y2)) {
                sides.push_back({{x1, y1}, {x2, y2}});
            }
        }
        // Lines of the area layers that close no loop (a wall's sides a range command drew
        // there) are sides as the others.
        std::vector<Loop> loops, open;
        if (!areaLines.empty() && ChainedLoops(f, areaLines, loops, &open)) {
            for (const Loop& run : open) {
                for (std::size_t i = 0; i + 1 < run.size(); ++i) {
                    sides.push_back({run[i], run[i + 1]});
                }
            }
        }
        // A row whose figure is a hatch alone (no lines drawn about it) holds its sources by
        // the hatch's outer outline, as the program's placement check does; an opening cut out
        // of the hatch lies in that outline still.
        if (const auto it = hatchLoops.find({row.Rec, row.Detail}); it != hatchLoops.end()) {
            loops.insert(loops.end(), it->second.begin(), it->second.end());
        }
        for (Source& s : sources) {
            const std::vector<Point> points = Samples(s.Outline);
            const bool within = !loops.empty() && std::all_of(points.begin(), points.end(), [&loops](const Point& p) {
                return WithinLoops(p, loops);
            });
            if (!within && !AlongASide(s, sides)) {
                Add(findings, 12, row.First().Element, row.Rec, row.Detail,
                    s.Name + ", outline " + Describe(s.Outline) + ", does not lie on the figure of the row " +
                        Utf8(row.Formula) + " it is deducted from");
            }
        }
        for (std::size_t i = 0; i < sources.size(); ++i) {
            for (std::size_t j = i + 1; j < sources.size(); ++j) {
                const Source& a = sources[i];
                const Source& b = sources[j];
                const bool overlap =
                    a.Side >= 0 && a.Side == b.Side
                        ? std::min(a.To, b.To) - std::max(a.From, b.From) > Tolerance
                        : Overlap(a.Outline, b.Outline);
                if (overlap) {
                    Add(findings, 12, row.First().Element, row.Rec, row.Detail,
                        a.Name + " " + Describe(a.Outline) + " and " + b.Name + " " +
                            Describe(b.Outline) + " lie over each other, both deducted from " +
                            Utf8(row.Formula));
                }
            }
        }
    }
}

} // namespace takeofftest::audit
