// The placement check every command that places a deducted source asks: on its host wholly,
// over no other deducted source, no row below zero.
#include "figures/mdlCommonPlacement.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonFigureRecord.h"
#include "document/mdlDevelopTools.h"
#include "figures/mdlCommonDeduction.h"
#include "figures/mdlCommonHatchEdit.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace mdlCommon {

namespace {

namespace T = TakeoffSlotLayout;
namespace R = RoomRecordLayout;

constexpr std::int16_t PlaceLineType = 2;
constexpr std::int16_t PlacePolylineType = 5;
constexpr std::int16_t PlaceHatchType = 15;
// Drawing units (mm): a source flush with its wall's edge, or sharing an edge with another
// source, is on the wall and beside the other; clicks snapped to the same point differ by less.
constexpr double Touch = 0.5;

PlacementObserver& Observer() {
    static PlacementObserver observer;
    return observer;
}

struct Outline {
    std::vector<double> xs, ys;
};

// The points without a closing point that repeats the first.
Outline Open(const std::vector<double>& xs, const std::vector<double>& ys) {
    Outline o{xs, ys};
    o.ys.resize(o.xs.size());
    if (o.xs.size() > 1 && std::abs(o.xs.front() - o.xs.back()) < 1e-9 &&
        std::abs(o.ys.front() - o.ys.back()) < 1e-9) {
        o.xs.pop_back();
        o.ys.pop_back();
    }
    return o;
}

// Each point moved `by` towards the polygon's centre (a point nearer than that stays): the
// polygon's boundary taken just inside itself, so that touching counts as apart.
Outline Inset(const Outline& o, double by) {
    double cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < o.xs.size(); ++i) {
        cx += o.xs[i];
        cy += o.ys[i];
    }
    cx /= static_cast<double>(std::max<std::size_t>(o.xs.size(), 1));
    cy /= static_cast<double>(std::max<std::size_t>(o.xs.size(), 1));
    Outline in = o;
    for (std::size_t i = 0; i < o.xs.size(); ++i) {
        const double dx = cx - o.xs[i], dy = cy - o.ys[i];
        const double d = std::hypot(dx, dy);
        if (d > by) {
            in.xs[i] += dx / d * by;
            in.ys[i] += dy / d * by;
        }
    }
    return in;
}

// Ray casting; a point on the boundary may answer either way (callers keep clear of it).
bool Inside(const Outline& o, double x, double y) {
    bool in = false;
    const std::size_t n = o.xs.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        if ((o.ys[i] > y) != (o.ys[j] > y) &&
            x < (o.xs[j] - o.xs[i]) * (y - o.ys[i]) / (o.ys[j] - o.ys[i]) + o.xs[i]) {
            in = !in;
        }
    }
    return in;
}

double Cross(double ax, double ay, double bx, double by, double cx, double cy) {
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Two segments cross at a point inside both (not at an end, not along each other).
bool Crosses(double ax, double ay, double bx, double by, double cx, double cy, double dx,
             double dy) {
    const double d1 = Cross(cx, cy, dx, dy, ax, ay), d2 = Cross(cx, cy, dx, dy, bx, by);
    const double d3 = Cross(ax, ay, bx, by, cx, cy), d4 = Cross(ax, ay, bx, by, dx, dy);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool EdgesCross(const Outline& a, const Outline& b) {
    const std::size_t n = a.xs.size(), m = b.xs.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t i2 = (i + 1) % n;
        for (std::size_t j = 0; j < m; ++j) {
            const std::size_t j2 = (j + 1) % m;
            if (Crosses(a.xs[i], a.ys[i], a.xs[i2], a.ys[i2], b.xs[j], b.ys[j], b.xs[j2],
                        b.ys[j2])) {
                return true;
            }
        }
    }
    return false;
}

bool Within(const Outline& a, const Outline& b, double tolerance) {
    if (a.xs.size() < 3 || b.xs.size() < 3) {
        return false;
    }
    const Outline in = Inset(a, tolerance);
    for (std::size_t i = 0; i < in.xs.size(); ++i) {
        if (!Inside(b, in.xs[i], in.ys[i])) {
            return false;
        }
    }
    return !EdgesCross(in, b);
}

bool Overlap(const Outline& a, const Outline& b, double tolerance) {
    if (a.xs.size() < 3 || b.xs.size() < 3) {
        return false;
    }
    // Taken in by different amounts, so that two equal outlines still overlap.
    const Outline ai = Inset(a, tolerance), bi = Inset(b, tolerance / 2.0);
    for (std::size_t i = 0; i < ai.xs.size(); ++i) {
        if (Inside(bi, ai.xs[i], ai.ys[i])) {
            return true;
        }
    }
    for (std::size_t i = 0; i < bi.xs.size(); ++i) {
        if (Inside(ai, bi.xs[i], bi.ys[i])) {
            return true;
        }
    }
    return EdgesCross(ai, bi);
}

// ---- Wall lines ----

// Where a point lies along a wall line: its distance from the line and how far along the
// line its foot is (from the line's first point).
struct Along {
    double distance = std::numeric_limits<double>::infinity();
    double at = 0.0;
    bool beside = false; // the foot falls on the line, not past its ends
};

Along AlongLine(const Outline& line, double x, double y) {
    Along best;
    double start = 0.0;
    for (std::size_t i = 0; i + 1 < line.xs.size(); ++i) {
        const double ax = line.xs[i], ay = line.ys[i];
        const double dx = line.xs[i + 1] - ax, dy = line.ys[i + 1] - ay;
        const double len = std::hypot(dx, dy);
        const double free = len > 0.0 ? ((x - ax) * dx + (y - ay) * dy) / (len * len) : 0.0;
        const double t = std::clamp(free, 0.0, 1.0);
        const double d = std::hypot(ax + t * dx - x, ay + t * dy - y);
        if (d < best.distance) {
            best = {d, start + t * len, free >= 0.0 && free <= 1.0};
        }
        start += len;
    }
    return best;
}

// The points of a footprint and of its segments taken at even steps between them.
std::vector<std::pair<double, double>> Samples(const Outline& o) {
    std::vector<std::pair<double, double>> points;
    constexpr int Steps = 8;
    for (std::size_t i = 0; i < o.xs.size(); ++i) {
        points.emplace_back(o.xs[i], o.ys[i]);
        if (i + 1 < o.xs.size()) {
            for (int s = 1; s < Steps; ++s) {
                const double t = static_cast<double>(s) / Steps;
                points.emplace_back(o.xs[i] + t * (o.xs[i + 1] - o.xs[i]),
                                    o.ys[i] + t * (o.ys[i + 1] - o.ys[i]));
            }
        }
    }
    return points;
}

// The stretch of the wall line a source covers: from its first to its last foot.
std::pair<double, double> Stretch(const Outline& line, const Outline& source) {
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (std::size_t i = 0; i < source.xs.size(); ++i) {
        const double at = AlongLine(line, source.xs[i], source.ys[i]).at;
        lo = std::min(lo, at);
        hi = std::max(hi, at);
    }
    return {lo, hi};
}

// ---- The host and what stands on it ----

struct Host {
    std::int32_t element = 0;
    bool line = false; // a wall line, else an area figure
    Outline outline;
    std::int16_t room = 0;
};

bool ReadHost(DocumentControl& doc, std::int32_t e, Host& host) {
    host = {};
    host.element = e;
    host.room = doc.GetUserAreaInt(e, R::nRecNum.Position);
    const std::int16_t type = doc.ElementType(e);
    if (type == PlaceHatchType) {
        std::int16_t count = 0;
        std::vector<double> xs, ys;
        if (!GetHatchOutline(doc, e, count, xs, ys) || count < 3) {
            return false;
        }
        xs.resize(static_cast<std::size_t>(count));
        ys.resize(static_cast<std::size_t>(count));
        host.outline = Open(xs, ys);
        return host.outline.xs.size() >= 3;
    }
    if (type == PlaceLineType) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (!doc.GetLineData(e, x1, y1, x2, y2)) {
            return false;
        }
        host.line = true;
        host.outline = {{x1, x2}, {y1, y2}};
        return true;
    }
    if (type == PlacePolylineType) {
        std::vector<double> xs, ys;
        if (!doc.GetPolyData(e, xs, ys) || xs.size() < 2) {
            return false;
        }
        const bool closed = xs.size() > 3 && std::abs(xs.front() - xs.back()) < 1e-9 &&
                            std::abs(ys.front() - ys.back()) < 1e-9;
        // A closed outline of an area figure holds its sources as its hatch does; a wall line
        // (any outline of a length figure) by their footprint.
        host.line = !closed || mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e)) != 0;
        host.outline = host.line ? Outline{xs, ys} : Open(xs, ys);
        return true;
    }
    return false;
}

// The outline of an element that is or carries a deducted source: a hatch's loop, a
// polyline's points.
bool SourceOutline(DocumentControl& doc, std::int32_t e, Outline& o) {
    const std::int16_t type = doc.ElementType(e);
    std::vector<double> xs, ys;
    if (type == PlaceHatchType) {
        std::int16_t count = 0;
        if (!GetHatchOutline(doc, e, count, xs, ys) || count < 2) {
            return false;
        }
        xs.resize(static_cast<std::size_t>(count));
        ys.resize(static_cast<std::size_t>(count));
    } else if (type == PlacePolylineType) {
        if (!doc.GetPolyData(e, xs, ys) || xs.size() < 2) {
            return false;
        }
    } else {
        return false;
    }
    o = Open(xs, ys);
    return true;
}

// The fitting numbers the host's rows deduct.
std::vector<std::int16_t> HostFittings(DocumentControl& doc, std::int32_t host) {
    std::vector<std::int16_t> numbers;
    FigureRecord record;
    if (!ReadFigureRecord(doc, host, record)) {
        return numbers;
    }
    for (const TakeoffSlot& slot : record.Slots) {
        if (slot.nDetailNum == 0) {
            continue;
        }
        for (const std::u16string& word : runtime::Split(slot.sFitsNo, u" ")) {
            if (!word.empty() && runtime::IsNumeric(word)) {
                const auto n = runtime::CInt(word);
                if (n && n.Value() > 0) {
                    numbers.push_back(n.Value());
                }
            }
        }
    }
    return numbers;
}

// Whether an outline encloses an area (a symbol), rather than running along a line (the points
// of an opening marked on the wall).
bool HasArea(const Outline& o) {
    double twice = 0.0;
    const std::size_t n = o.xs.size();
    for (std::size_t i = 0, j = n - 1; i < n && n >= 3; j = i++) {
        twice += o.xs[j] * o.ys[i] - o.xs[i] * o.ys[j];
    }
    return std::abs(twice) / 2.0 > 1.0;
}

// Whether two segments come within `tolerance` of each other (touch, cross or run along).
bool SegmentsNear(double ax, double ay, double bx, double by, double cx, double cy, double dx,
                  double dy, double tolerance) {
    if (Crosses(ax, ay, bx, by, cx, cy, dx, dy)) {
        return true;
    }
    const Outline ab{{ax, bx}, {ay, by}}, cd{{cx, dx}, {cy, dy}};
    return AlongLine(cd, ax, ay).distance <= tolerance ||
           AlongLine(cd, bx, by).distance <= tolerance ||
           AlongLine(ab, cx, cy).distance <= tolerance ||
           AlongLine(ab, dx, dy).distance <= tolerance;
}

// Whether a source stands on the host at all, whatever row lists it: on a wall line, its
// outline reaches the line (a symbol across it, an opening's points along it); on an area
// figure, its outline shares some of the figure's inside.
bool StandsOn(const Host& host, const Outline& o) {
    if (o.xs.empty()) {
        return false;
    }
    if (!host.line) {
        if (HasArea(o)) {
            return Overlap(o, host.outline, Touch);
        }
        Outline boundary = host.outline;
        boundary.xs.push_back(boundary.xs.front());
        boundary.ys.push_back(boundary.ys.front());
        const std::vector<std::pair<double, double>> points = Samples(o);
        return std::any_of(points.begin(), points.end(), [&](const auto& p) {
            return Inside(host.outline, p.first, p.second) ||
                   AlongLine(boundary, p.first, p.second).distance <= 2.0 * Touch;
        });
    }
    const std::size_t n = o.xs.size();
    const std::size_t edges = HasArea(o) ? n : n - 1;
    for (std::size_t i = 0; i < std::max<std::size_t>(edges, 1); ++i) {
        const std::size_t i2 = n == 1 ? 0 : (i + 1) % n;
        for (std::size_t j = 0; j + 1 < host.outline.xs.size(); ++j) {
            if (SegmentsNear(o.xs[i], o.ys[i], o.xs[i2], o.ys[i2], host.outline.xs[j],
                             host.outline.ys[j], host.outline.xs[j + 1], host.outline.ys[j + 1],
                             2.0 * Touch)) {
                return true;
            }
        }
    }
    return false;
}

// The outlines of the sources already deducted where the source would stand, the source's own
// elements left out: every live source of the host's room, every fitting its rows list, and
// every other live source (a fitting, a composite shape, a list opening of any room) whose
// outline stands on the host. The rows' lists alone are not enough: a fitting whose term was
// typed away from a row stays on the wall, and one of a neighbouring room stands on the wall
// the rooms share.
std::vector<Outline> DeductedSources(DocumentControl& doc, const Host& host,
                                     const std::vector<std::int32_t>& own) {
    std::vector<Outline> found;
    const std::vector<std::int16_t> fittings = HostFittings(doc, host.element);
    std::int16_t fitsLayer = -1;
    bool a = false, v = false, s = false;
    if (!doc.GetLayerNameInfo(u"Fits", fitsLayer, a, v, s)) {
        fitsLayer = -1;
    }
    // A copy: reading outlines may refresh the element list.
    const std::vector<std::int32_t> elements = doc.DrawElements();
    for (const std::int32_t e : elements) {
        if (e == host.element || std::find(own.begin(), own.end(), e) != own.end()) {
            continue;
        }
        const std::int16_t layer = doc.ElementLayer(e);
        const std::int16_t type = doc.ElementType(e);
        bool listed = false;
        if (layer == fitsLayer) {
            if (type != PlacePolylineType) {
                continue;
            }
            const std::int16_t number = FittingRecord::Read(doc.ReadElementArea(e)).nFitsNo;
            listed = std::find(fittings.begin(), fittings.end(), number) != fittings.end();
        } else {
            const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layer);
            if (kind < 0 || kind > 2 || (type != PlaceHatchType && type != PlacePolylineType) ||
                !IsDeductedSource(doc, e)) {
                continue;
            }
            listed = host.room > 0 && doc.GetUserAreaInt(e, R::nRecNum.Position) == host.room;
        }
        Outline o;
        if (SourceOutline(doc, e, o) && (listed || StandsOn(host, o))) {
            found.push_back(std::move(o));
        }
    }
    return found;
}

// How far an outline reaches along the segment from (ax, ay) by (dx, dy) of length len (from
// its first point) and to either side of it.
struct Reach {
    double lo, hi, below, above;
};
Reach ReachAlong(double ax, double ay, double dx, double dy, double len, const Outline& o) {
    Reach r{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (std::size_t i = 0; i < o.xs.size(); ++i) {
        const double t = ((o.xs[i] - ax) * dx + (o.ys[i] - ay) * dy) / len;
        const double side = ((o.ys[i] - ay) * dx - (o.xs[i] - ax) * dy) / len;
        r.lo = std::min(r.lo, t);
        r.hi = std::max(r.hi, t);
        r.below = std::min(r.below, side);
        r.above = std::max(r.above, side);
    }
    return r;
}

// A source given by its outline (a fitting's symbol across a wall line) covers on the line
// the stretch between the feet of its points on the line's segment nearest its centre: that
// stretch, its ends unclamped, so that a stretch past the line's end lies off it. Empty for a
// source beside the line (not across it), far from it, or through it the other way.
Outline Footprint(const Outline& line, const Outline& source) {
    double cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < source.xs.size(); ++i) {
        cx += source.xs[i];
        cy += source.ys[i];
    }
    cx /= static_cast<double>(source.xs.size());
    cy /= static_cast<double>(source.xs.size());
    std::size_t best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.xs.size(); ++i) {
        const Outline segment{{line.xs[i], line.xs[i + 1]}, {line.ys[i], line.ys[i + 1]}};
        const double d = AlongLine(segment, cx, cy).distance;
        if (d < nearest) {
            nearest = d;
            best = i;
        }
    }
    const double ax = line.xs[best], ay = line.ys[best];
    const double dx = line.xs[best + 1] - ax, dy = line.ys[best + 1] - ay;
    const double len = std::hypot(dx, dy);
    if (len <= 0.0 || nearest > 1000.0) {
        return {};
    }
    const auto [lo, hi, below, above] = ReachAlong(ax, ay, dx, dy, len, source);
    // A symbol stands on a plan's line only where it lies across it, as a door across its
    // wall: one wholly beside the line, however near, stands in no opening of it. An
    // elevation's window stands on its floor line, touching it from above.
    const bool reaches = GetDrawingMode() == 1 ? below <= 2.0 * Touch && above >= -2.0 * Touch
                                               : below < -Touch && above > Touch;
    if (!reaches) {
        return {};
    }
    // On a plan a symbol through the line runs along it, as a door across its wall does. One
    // through it the other way (a door turned a quarter over a side it does not open in)
    // covers only its thickness of the line and would be deducted from a wall it stands in no
    // opening of. An elevation's window stands on its floor line upright, taller than wide.
    if (GetDrawingMode() != 1 && below < -2.0 * Touch && above > 2.0 * Touch &&
        hi - lo < above - below) {
        return {};
    }
    return {{ax + lo * dx / len, ax + hi * dx / len}, {ay + lo * dy / len, ay + hi * dy / len}};
}

// Whether the source lies wholly on the host.
bool OnHost(const Host& host, const Outline& given) {
    if (!host.line && !HasArea(given)) {
        // The points of an opening marked along a line, on an area figure: each inside it or
        // on its boundary, and so every step between them.
        if (given.xs.empty()) {
            return false;
        }
        for (const auto& [x, y] : Samples(given)) {
            Outline boundary = host.outline;
            boundary.xs.push_back(boundary.xs.front());
            boundary.ys.push_back(boundary.ys.front());
            if (!Inside(host.outline, x, y) && AlongLine(boundary, x, y).distance > 2.0 * Touch) {
                return false;
            }
        }
        return true;
    }
    if (!host.line) {
        return Within(given, host.outline, Touch);
    }
    const Outline source = HasArea(given) ? Footprint(host.outline, given) : given;
    if (source.xs.empty()) {
        return false;
    }
    for (const auto& [x, y] : Samples(source)) {
        if (AlongLine(host.outline, x, y).distance > 2.0 * Touch) {
            return false;
        }
    }
    return true;
}

bool OverlapsOn(const Host& host, const Outline& source, const Outline& other) {
    if (!host.line) {
        return Overlap(source, other, Touch);
    }
    // On a wall line two sources meet where their stretches along it do. Another source counts
    // when it stands across the line (a fitting's symbol) or on it (an opening's points): its
    // centre lies beside the line, near it, or, for one reaching past the line's end (standing
    // on another figure of the row lying over this one), some of it lies across or on the line.
    if (other.xs.empty()) {
        return false;
    }
    double cx = 0.0, cy = 0.0;
    for (std::size_t i = 0; i < other.xs.size(); ++i) {
        cx += other.xs[i];
        cy += other.ys[i];
    }
    const Along centre = AlongLine(host.outline, cx / static_cast<double>(other.xs.size()),
                                   cy / static_cast<double>(other.ys.size()));
    const auto reaches = [&] {
        if (HasArea(other)) {
            return !Footprint(host.outline, other).xs.empty();
        }
        const std::vector<std::pair<double, double>> points = Samples(other);
        return std::any_of(points.begin(), points.end(), [&](const auto& p) {
            return AlongLine(host.outline, p.first, p.second).distance <= 2.0 * Touch;
        });
    };
    if ((!centre.beside || centre.distance > 1000.0) && !reaches()) {
        return false;
    }
    const auto [a0, a1] = Stretch(host.outline, source);
    const auto [b0, b1] = Stretch(host.outline, other);
    return std::min(a1, b1) - std::max(a0, b0) > Touch;
}

bool RowsKept(const SourcePlacement& p) {
    return std::all_of(p.RowsAfter.begin(), p.RowsAfter.end(), [](double v) { return v >= 0.0; });
}

PlacementVerdict Check(DocumentControl& doc, const SourcePlacement& p) {
    if (p.Unplaced) {
        return {RowsKept(p) ? PlacementFault::None : PlacementFault::BelowZero, 0};
    }
    const Outline source = Open(p.Xs, p.Ys);
    std::vector<Host> hosts;
    for (const std::int32_t e : p.Hosts) {
        Host h;
        if (e > 0 && ReadHost(doc, e, h)) {
            hosts.push_back(std::move(h));
        }
    }
    // A source with an area stands on an area figure where its row has one: the lines about
    // such a figure are its edges, which a source across them would seem to stand on. A row
    // drawn by lines alone stands for the surface the caller gives.
    bool areaHost = std::any_of(hosts.begin(), hosts.end(), [](const Host& h) { return !h.line; });
    if (!areaHost && p.SurfaceXs.size() >= 3) {
        for (Host& h : hosts) {
            h.line = false;
            h.outline = Open(p.SurfaceXs, p.SurfaceYs);
        }
        areaHost = !hosts.empty();
    }
    std::int32_t on = 0;
    Host host;
    for (Host& h : hosts) {
        if ((!areaHost || !HasArea(source) || !h.line) && OnHost(h, source)) {
            on = h.element;
            host = std::move(h);
            break;
        }
    }
    if (on == 0) {
        return {PlacementFault::OffHost, 0};
    }
    std::vector<Outline> others = DeductedSources(doc, host, p.Own);
    for (std::size_t i = 0; i < p.PendingXs.size() && i < p.PendingYs.size(); ++i) {
        others.push_back(Open(p.PendingXs[i], p.PendingYs[i]));
    }
    for (const Outline& other : others) {
        if (OverlapsOn(host, source, other)) {
            return {PlacementFault::Overlaps, on};
        }
    }
    return {RowsKept(p) ? PlacementFault::None : PlacementFault::BelowZero, on};
}

} // namespace

bool IsDeductedSource(DocumentControl& doc, std::int32_t e) {
    const std::int16_t member = doc.GetUserAreaInt(e, T::nSynchroMemberCode.Position);
    if (member >= 100 && member < 400) {
        return true;
    }
    return !SourceTerm(doc, e, 0).empty();
}

bool RowIsDeductedSource(DocumentControl& doc, std::int16_t room, std::int16_t detail) {
    if (room <= 0 || detail <= 0) {
        return false;
    }
    for (const std::int32_t e : doc.DrawElements()) {
        if (doc.GetUserAreaInt(e, R::nRecNum.Position) != room) {
            continue;
        }
        for (std::int16_t k = 0; k < T::SlotCount; ++k) {
            if (doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k)) != detail) {
                continue;
            }
            const std::int16_t member =
                doc.GetUserAreaInt(e, T::nSynchroMemberCode.Position + T::SlotOffset(k));
            if ((member >= 100 && member < 400) || !SourceTerm(doc, e, k).empty()) {
                return true;
            }
        }
    }
    return false;
}

Standing HowItStands(DocumentControl& doc, std::int32_t figure, std::int32_t source) {
    Host host;
    Outline o;
    if (!ReadHost(doc, figure, host) || !SourceOutline(doc, source, o) || o.xs.empty()) {
        return Standing::Off;
    }
    if (host.line) {
        // Across the line: points on both sides of one of its segments, within reach of it.
        const Outline footprint = Footprint(host.outline, o);
        bool across = false;
        for (std::size_t j = 0; !across && j + 1 < host.outline.xs.size(); ++j) {
            const double ax = host.outline.xs[j], ay = host.outline.ys[j];
            const double dx = host.outline.xs[j + 1] - ax, dy = host.outline.ys[j + 1] - ay;
            const double len = std::hypot(dx, dy);
            if (len <= 0.0) {
                continue;
            }
            const Reach r = ReachAlong(ax, ay, dx, dy, len, o);
            across = r.below < -Touch && r.above > Touch && r.hi > Touch && r.lo < len - Touch;
        }
        if (!across || footprint.xs.empty()) {
            return Standing::Off;
        }
        return OnHost(host, o) ? Standing::Wholly : Standing::Partly;
    }
    if (OnHost(host, o)) {
        return Standing::Wholly;
    }
    return StandsOn(host, o) ? Standing::Partly : Standing::Off;
}

PlacementVerdict CheckPlacement(DocumentControl& doc, const SourcePlacement& placement) {
    const PlacementVerdict verdict = Check(doc, placement);
    if (Observer()) {
        Observer()(placement, verdict.Fault);
    }
    return verdict;
}

std::u16string PlacementMessage(PlacementFault fault, PlacedSource source) {
    switch (fault) {
    case PlacementFault::None:
        return {};
    case PlacementFault::OffHost:
        switch (source) {
        case PlacedSource::Shape:
            return u"壁の上に図形を配置して下さい。";
        case PlacedSource::Opening:
            return u"壁の上に開口を配置して下さい。";
        case PlacedSource::Fitting:
            return u"建具が壁上に正しく配置されていません。";
        }
        break;
    case PlacementFault::Overlaps:
        return u"他の開口・建具・図形と重なるため配置出来ません。";
    case PlacementFault::BelowZero:
        return u"壁の数量がマイナスになるため配置出来ません。";
    case PlacementFault::LeftBehind:
        return u"他の部屋と共有する建具があるため移動出来ません。";
    }
    return {};
}

bool PlacementAllowed(DocumentControl& doc, const SourcePlacement& placement, std::int32_t* host) {
    const PlacementVerdict verdict = CheckPlacement(doc, placement);
    if (host != nullptr) {
        *host = verdict.Host;
    }
    if (verdict.Fault == PlacementFault::None) {
        return true;
    }
    forms::MsgBox(PlacementMessage(verdict.Fault, placement.Source), forms::vbOKOnly);
    return false;
}

std::vector<TouchedFitting> FittingsTouched(DocumentControl& doc,
                                            const std::vector<std::int32_t>& elements) {
    std::int16_t fitsLayer = -1;
    bool a = false, v = false, s = false;
    if (!doc.GetLayerNameInfo(u"Fits", fitsLayer, a, v, s)) {
        fitsLayer = -1;
    }
    const std::vector<std::int32_t> sorted = [&elements] {
        std::vector<std::int32_t> e = elements;
        std::sort(e.begin(), e.end());
        return e;
    }();
    const auto inSet = [&sorted](std::int32_t e) {
        return std::binary_search(sorted.begin(), sorted.end(), e);
    };
    std::int16_t depthLayer = -1;
    if (!doc.GetLayerNameInfo(u"Depth", depthLayer, a, v, s)) {
        depthLayer = -1;
    }
    // Each fitting: its elements, and the figures whose rows list it. A depth line's number
    // stands in the lists of its own room's rows too, from a series of its own: in a row of
    // a room with a depth line of that number, the number is the depth line.
    std::map<std::int16_t, TouchedFitting> fits;
    std::set<std::pair<std::int16_t, std::int16_t>> depths;
    const std::vector<std::int32_t> live = doc.DrawElements();
    if (depthLayer >= 0) {
        for (const std::int32_t e : doc.LayerElements(depthLayer)) {
            const UserAreaBytes area = doc.ReadElementArea(e);
            depths.emplace(ReadInt(area, DepthRecordLayout::nWallRecNum),
                           ReadInt(area, DepthRecordLayout::nDepthNo));
        }
    }
    for (const std::int32_t e : live) {
        const std::int16_t layer = doc.ElementLayer(e);
        if (layer == fitsLayer) {
            const std::int16_t number = FittingRecord::Read(doc.ReadElementArea(e)).nFitsNo;
            if (number > 0) {
                fits[number].Own.push_back(e);
            }
            continue;
        }
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(layer);
        if (kind < 0 || kind > 2) {
            continue;
        }
        const std::int16_t room = doc.GetUserAreaInt(e, R::nRecNum.Position);
        for (const std::int16_t number : HostFittings(doc, e)) {
            if (depths.contains({room, number})) {
                continue;
            }
            auto& hosts = fits[number].Hosts;
            if (std::find(hosts.begin(), hosts.end(), e) == hosts.end()) {
                hosts.push_back(e);
            }
        }
    }
    std::vector<TouchedFitting> touched;
    for (auto& [number, fit] : fits) {
        if (fit.Own.empty()) {
            continue; // no fitting of that number: nothing to carry
        }
        const bool any = std::any_of(fit.Own.begin(), fit.Own.end(), inSet) ||
                         std::any_of(fit.Hosts.begin(), fit.Hosts.end(), inSet);
        if (!any) {
            continue;
        }
        fit.Number = number;
        fit.Whole = std::all_of(fit.Own.begin(), fit.Own.end(), inSet) &&
                    std::all_of(fit.Hosts.begin(), fit.Hosts.end(), inSet);
        for (const std::int32_t h : fit.Hosts) {
            if (!inSet(h)) {
                fit.HostsLeft.push_back(h);
            }
        }
        touched.push_back(std::move(fit));
    }
    return touched;
}

namespace {

// Tells the placement observer (the enumeration test's) what a carrying command decided of a
// fitting it touches.
void Observe(const TouchedFitting& fit, PlacementFault fault) {
    if (Observer()) {
        SourcePlacement placement;
        placement.Source = PlacedSource::Fitting;
        placement.Own = fit.Own;
        placement.Hosts = fit.Hosts;
        Observer()(placement, fault);
    }
}

} // namespace

PlacementVerdict CheckCarried(DocumentControl& doc, const std::vector<std::int32_t>& elements) {
    for (const TouchedFitting& fit : FittingsTouched(doc, elements)) {
        const PlacementFault fault = fit.Whole ? PlacementFault::None : PlacementFault::LeftBehind;
        Observe(fit, fault);
        if (!fit.Whole) {
            return {fault, 0};
        }
    }
    return {};
}

std::vector<std::int32_t> WithWholeFittings(DocumentControl& doc,
                                            const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> whole = elements;
    for (const TouchedFitting& fit : FittingsTouched(doc, elements)) {
        for (const std::int32_t e : fit.Own) {
            if (std::find(whole.begin(), whole.end(), e) == whole.end()) {
                whole.push_back(e);
            }
        }
        Observe(fit, PlacementFault::None);
    }
    return whole;
}

std::vector<std::int32_t> LeavingSharedFittings(DocumentControl& doc,
                                                const std::vector<std::int32_t>& elements) {
    std::vector<std::int32_t> gone = elements;
    for (const TouchedFitting& fit : FittingsTouched(doc, elements)) {
        Observe(fit, PlacementFault::None);
        if (fit.HostsLeft.empty()) {
            // No row that stays deducts it: it goes whole, none of it left without its term.
            for (const std::int32_t e : fit.Own) {
                if (std::find(gone.begin(), gone.end(), e) == gone.end()) {
                    gone.push_back(e);
                }
            }
            continue;
        }
        // The first row that stays and deducts the fitting: its room and detail number.
        std::int16_t rec = 0, detail = 0;
        FigureRecord host;
        if (ReadFigureRecord(doc, fit.HostsLeft.front(), host)) {
            rec = host.nRecNum;
            for (const TakeoffSlot& slot : host.Slots) {
                if (slot.nDetailNum == 0) {
                    continue;
                }
                for (const std::u16string& word : runtime::Split(slot.sFitsNo, u" ")) {
                    if (detail != 0 || word.empty() || !runtime::IsNumeric(word)) {
                        continue;
                    }
                    const auto n = runtime::CInt(word);
                    if (n && n.Value() == fit.Number) {
                        detail = slot.nDetailNum;
                    }
                }
            }
        }
        // The record a part of the fitting that stays already holds for that room (one half of
        // a door through the partition keeps its own room's opening area), else the first
        // part's record moved onto that row.
        std::optional<FittingRecord> kept;
        for (const std::int32_t e : fit.Own) {
            const FittingRecord r = FittingRecord::Read(doc.ReadElementArea(e));
            if (r.nWallRecNum == rec &&
                std::find(elements.begin(), elements.end(), e) == elements.end()) {
                kept = r;
                break;
            }
        }
        for (const std::int32_t e : fit.Own) {
            std::erase(gone, e);
            if (std::find(elements.begin(), elements.end(), e) == elements.end()) {
                continue;
            }
            UserAreaBytes area = doc.ReadElementArea(e);
            FittingRecord r = kept ? *kept : FittingRecord::Read(area);
            if (!kept && rec != 0) {
                r.nWallRecNum = rec;
                r.nWallDetailNum = detail;
            }
            r.Write(area);
            doc.WriteElementArea(e, area);
        }
    }
    return gone;
}

bool CarriedAllowed(DocumentControl& doc, const std::vector<std::int32_t>& elements) {
    const PlacementVerdict verdict = CheckCarried(doc, elements);
    if (verdict.Fault == PlacementFault::None) {
        return true;
    }
    forms::MsgBox(PlacementMessage(verdict.Fault, PlacedSource::Fitting), forms::vbOKOnly);
    return false;
}

void SetPlacementObserver(PlacementObserver observer) {
    Observer() = std::move(observer);
}

bool PolygonWithin(const std::vector<double>& ax, const std::vector<double>& ay,
                   const std::vector<double>& bx, const std::vector<double>& by, double tolerance) {
    return Within(Open(ax, ay), Open(bx, by), tolerance);
}

bool PolygonsOverlap(const std::vector<double>& ax, const std::vector<double>& ay,
                     const std::vector<double>& bx, const std::vector<double>& by,
                     double tolerance) {
    return Overlap(Open(ax, ay), Open(bx, by), tolerance);
}

} // namespace mdlCommon
