// Reading, copying, finding, cutting and rebuilding hatch figures through the boundary
// components the control keeps inside each hatch (colour 255, loop number in the layer field).
#include "figures/mdlCommonHatchEdit.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/ElementError.h"
#include "document/ProgramFolder.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAttributes.h"
#include "document/mdlCommonFigureRecord.h"
#include "figures/mdlCommonHatchPlace.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopToolsPick.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace mdlCommon {

namespace {

constexpr std::int16_t LineType = 2;
constexpr std::int16_t CircleType = 3;
constexpr std::int16_t ArcType = 4;
constexpr std::int16_t PolylineType = 5;
constexpr std::int16_t HatchType = 15;
constexpr std::int16_t BoundaryColor = 255;
// Ends closer than this (in |dx| + |dy| or distance) meet in an outline walk.
constexpr double OutlineTolerance = 0.1;
// An outline follows an arc in steps of at most this many degrees.
constexpr double ArcStepDegrees = 10.0;
// The most loops, and elements of one loop, a rebuild cuts again.
constexpr std::size_t MaxRebuildGroups = 201;
constexpr std::size_t MaxRebuildGroupSize = 201;
// A point closer than this to a hatch's outline lies on it.
constexpr double HoldTolerance = 1.0;
constexpr std::size_t MaxOutlinePoints = std::numeric_limits<std::int16_t>::max();

using Comp = DocumentControl::CompElement;

// The points of a boundary line, arc or circle from its start to its end (an arc counter-
// clockwise from its start angle); empty for any other component.
std::vector<std::pair<double, double>> ComponentPoints(const Comp& c) {
    std::vector<std::pair<double, double>> points;
    if (c.type == LineType) {
        points = {{c.x1, c.y1}, {c.x2, c.y2}};
        return points;
    }
    if (c.type != ArcType && c.type != CircleType) {
        return points;
    }
    double sweep = 360.0;
    if (c.type == ArcType) {
        sweep = std::fmod(c.end - c.start, 360.0);
        if (sweep <= 0.0) {
            sweep += 360.0;
        }
    }
    const int steps = std::max(2, static_cast<int>(std::ceil(sweep / ArcStepDegrees)));
    const double start = c.type == ArcType ? c.start : 0.0;
    for (int i = 0; i <= steps; ++i) {
        const double a = (start + sweep * i / steps) * std::numbers::pi / 180.0;
        points.emplace_back(c.cx + c.r * std::cos(a), c.cy + c.r * std::sin(a));
    }
    return points;
}

// Whether (x, y) lies within HoldTolerance of a side of the outline (xs(i), ys(i)), closed or
// not: a point on the outline is held by it, which the inside test alone would not say.
bool OnOutline(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y) {
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double dx = xs[j] - xs[i];
        const double dy = ys[j] - ys[i];
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0.0 ? ((x - xs[i]) * dx + (y - ys[i]) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        if (std::hypot(x - (xs[i] + t * dx), y - (ys[i] + t * dy)) < HoldTolerance) {
            return true;
        }
    }
    return false;
}

// Twice the signed area of the polygon (xs(i), ys(i)), closed or not.
double TwiceArea(std::span<const double> xs, std::span<const double> ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    double twice = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        twice += xs[i] * ys[j] - xs[j] * ys[i];
    }
    return twice;
}

// A boundary loop read from the components, with or without copies made of them.
struct LoopReader {
    DocumentControl& doc;
    bool makeCopies;
    std::vector<HatchLoopRecord> loops;
    std::int16_t loopCount = 0;
    std::vector<std::int32_t> allCopies;

    // Adds a point unless one already there lies less than 1 from it in x and in y.
    static void AddPoint(HatchLoopRecord& loop, double x, double y) {
        for (std::size_t i = 0; i < loop.x.size(); ++i) {
            if (std::fabs(loop.x[i] - x) < 1.0 && std::fabs(loop.y[i] - y) < 1.0) {
                return;
            }
        }
        loop.x.push_back(x);
        loop.y.push_back(y);
        loop.pointCount = static_cast<std::int16_t>(loop.x.size());
    }

    // Records the copy (or, reading only, a 0 placeholder). False when a copy failed.
    bool AddCopy(HatchLoopRecord& loop, std::int32_t copy) {
        if (makeCopies) {
            if (copy <= 0) {
                return false;
            }
            allCopies.push_back(copy);
        }
        loop.elements.push_back(copy);
        loop.elementCount = static_cast<std::int16_t>(loop.elements.size());
        return true;
    }

    HatchLoopRecord& Current() { return loops[static_cast<std::size_t>(loopCount)]; }

    // Walks the components; false when a copy could not be made.
    bool Read(const std::vector<Comp>& comps, std::int16_t which) {
        loops.assign(comps.size() + 1, HatchLoopRecord{});
        std::int16_t previous = 0;
        for (const Comp& c : comps) {
            if (c.visible) {
                continue;
            }
            const bool take = (which == 0 && c.layer == 0) || (which == -1 && c.layer > 0);
            if (!take) {
                continue;
            }
            if (c.type == PolylineType) {
                HatchLoopRecord& loop = Current();
                loop = HatchLoopRecord{};
                loop.visible = c.visible;
                loop.loopNumber = c.layer;
                for (std::size_t i = 0; i < c.xs.size() && i < c.ys.size(); ++i) {
                    loop.x.push_back(c.xs[i]);
                    loop.y.push_back(c.ys[i]);
                }
                loop.pointCount = static_cast<std::int16_t>(loop.x.size());
                if (!AddCopy(loop, makeCopies ? doc.AddPoly(c.xs, c.ys) : 0)) {
                    return false;
                }
                break;
            }
            if (c.type != LineType && c.type != ArcType) {
                continue;
            }
            if (c.layer != previous && !Current().x.empty()) {
                ++loopCount;
            }
            previous = c.layer;
            HatchLoopRecord& loop = Current();
            loop.visible = c.visible;
            loop.loopNumber = c.layer;
            double ax = c.x1, ay = c.y1, bx = c.x2, by = c.y2;
            std::int32_t copy = 0;
            if (c.type == LineType) {
                if (makeCopies) {
                    copy = doc.AddLine(c.x1, c.y1, c.x2, c.y2);
                }
            } else {
                doc.GetAngPos(c.cx, c.cy, c.start, c.r, ax, ay);
                doc.GetAngPos(c.cx, c.cy, c.end, c.r, bx, by);
                if (makeCopies) {
                    copy = doc.AddArc2(c.cx, c.cy, c.r, c.start, c.end);
                }
            }
            AddPoint(loop, ax, ay);
            AddPoint(loop, bx, by);
            if (!AddCopy(loop, copy)) {
                return false;
            }
        }
        if (!Current().x.empty()) {
            ++loopCount;
        }
        return true;
    }
};

bool ReadLoops(DocumentControl& doc, std::int32_t elementNo, std::int16_t which, bool makeCopies,
               std::int16_t& loopCount, std::vector<HatchLoopRecord>& loops) {
    loopCount = 0;
    loops.clear();
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    LoopReader reader{doc, makeCopies, {}, 0, {}};
    if (!reader.Read(doc.CompElements(elementNo), which)) {
        // Copies made before the failure would be left without an owner.
        doc.Delete(reader.allCopies);
        return false;
    }
    loopCount = reader.loopCount;
    loops = std::move(reader.loops);
    return true;
}

// Deletes the listed copies on every way out.
class CopiesGuard {
public:
    explicit CopiesGuard(DocumentControl& doc) : m_doc(doc) {}
    ~CopiesGuard() {
        if (!m_numbers.empty()) {
            m_doc.Delete(m_numbers);
        }
    }
    CopiesGuard(const CopiesGuard&) = delete;
    CopiesGuard& operator=(const CopiesGuard&) = delete;
    void Add(std::int32_t number) { m_numbers.push_back(number); }

private:
    DocumentControl& m_doc;
    std::vector<std::int32_t> m_numbers;
};

} // namespace

bool GetHatchOutline(DocumentControl& doc, std::int32_t elementNo, std::int16_t& count,
                     std::vector<double>& x, std::vector<double>& y) {
    if (elementNo == 0 || !doc.ElementExists(elementNo)) {
        return false;
    }
    count = 0;
    x.clear();
    y.clear();
    if (doc.ElementType(elementNo) != HatchType) {
        return true;
    }
    const auto closes = [&] {
        return x.size() > 2 &&
               std::fabs(x.front() - x.back()) + std::fabs(y.front() - y.back()) < OutlineTolerance;
    };
    for (const Comp& c : doc.CompElements(elementNo)) {
        // Loop 0 only; the fill lines carry the figure's own colour.
        if (c.color != BoundaryColor || c.layer != 0) {
            continue;
        }
        std::vector<std::pair<double, double>> points = ComponentPoints(c);
        if (points.empty()) {
            continue;
        }
        if (x.empty()) {
            for (const auto& [px, py] : points) {
                x.push_back(px);
                y.push_back(py);
            }
        } else {
            // A component whose start does not meet the chain runs backwards.
            const double d =
                doc.Get2PDist(points.front().first, points.front().second, x.back(), y.back());
            if (d >= OutlineTolerance) {
                std::reverse(points.begin(), points.end());
            }
            for (std::size_t i = 1; i < points.size(); ++i) {
                x.push_back(points[i].first);
                y.push_back(points[i].second);
            }
        }
        if (x.size() > MaxOutlinePoints) {
            x.resize(MaxOutlinePoints);
            y.resize(MaxOutlinePoints);
            break;
        }
        if (closes()) {
            break;
        }
    }
    // Closed or not, every point stored belongs to the outline.
    count = static_cast<std::int16_t>(x.size());
    return true;
}

bool CopyHatchBoundary(DocumentControl& doc, std::int32_t elementNo, std::int16_t& loopCount,
                       std::vector<HatchLoopRecord>& loops, std::int16_t which) {
    return ReadLoops(doc, elementNo, which, true, loopCount, loops);
}

bool FindHatchesOnOutline(DocumentControl& doc, std::int32_t elementNo, std::int16_t& count,
                          std::vector<std::int32_t>& list) {
    count = 0;
    list.clear();
    if (!doc.ElementExists(elementNo)) {
        return false;
    }
    const std::int16_t room = doc.GetUserAreaInt(elementNo, RoomRecordLayout::nRecNum.Position);
    // Only the points of the loops are compared, so they are read without making copies.
    std::int16_t ownCount = 0;
    std::vector<HatchLoopRecord> own;
    if (!ReadLoops(doc, elementNo, 0, false, ownCount, own)) {
        return false;
    }
    const HatchLoopRecord outline = ownCount > 0 ? own.front() : HatchLoopRecord{};
    const std::int16_t hatchType[] = {HatchType};
    const std::vector<std::int32_t> hatches = doc.MaskedElements(hatchType, {});
    list.reserve(hatches.size());
    for (const std::int32_t h : hatches) {
        if (h == elementNo || doc.GetUserAreaInt(h, RoomRecordLayout::nRecNum.Position) != room) {
            continue;
        }
        std::int16_t loopCount = 0;
        std::vector<HatchLoopRecord> loops;
        if (!ReadLoops(doc, h, -1, false, loopCount, loops)) {
            return false;
        }
        for (std::int16_t l = 0; l < loopCount; ++l) {
            const HatchLoopRecord& loop = loops[static_cast<std::size_t>(l)];
            std::size_t near = 0;
            for (std::size_t i = 0; i < loop.x.size(); ++i) {
                for (std::size_t j = 0; j < outline.x.size(); ++j) {
                    if (doc.Get2PDist(loop.x[i], loop.y[i], outline.x[j], outline.y[j]) < 1.0) {
                        ++near;
                        break;
                    }
                }
            }
            if (near >= loop.x.size()) {
                list.push_back(h);
                ++count;
                break;
            }
        }
    }
    return true;
}

std::int32_t FindHatchFigure(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum) {
    const std::int16_t hatchType[] = {HatchType};
    static constexpr std::int32_t positions[] = {RoomRecordLayout::nRecNum.Position,
                                                 TakeoffSlotLayout::nDetailNum.Position};
    for (const std::int32_t h : doc.MaskedElements(hatchType, {})) {
        std::int16_t values[2] = {0, 0};
        std::int16_t type = 0;
        if (doc.ReadElementInts(h, positions, values, type) && values[0] == recNum &&
            values[1] == detailNum) {
            return h;
        }
    }
    return 0;
}

std::int32_t FindHatchFigureHolding(DocumentControl& doc, std::int16_t recNum,
                                    std::int16_t detailNum, std::span<const double> xs,
                                    std::span<const double> ys) {
    const std::int16_t hatchType[] = {HatchType};
    static constexpr std::int32_t positions[] = {RoomRecordLayout::nRecNum.Position,
                                                 TakeoffSlotLayout::nDetailNum.Position};
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n == 0) {
        return 0;
    }
    const double hole = std::abs(TwiceArea(xs.first(n), ys.first(n))) / 2.0;
    std::int32_t partly = 0;
    for (const std::int32_t h : doc.MaskedElements(hatchType, {})) {
        std::int16_t values[2] = {0, 0};
        std::int16_t type = 0;
        if (!doc.ReadElementInts(h, positions, values, type) || values[0] != recNum ||
            values[1] != detailNum) {
            continue;
        }
        std::int16_t count = 0;
        std::vector<double> ox;
        std::vector<double> oy;
        if (!GetHatchOutline(doc, h, count, ox, oy) || count < 3) {
            continue;
        }
        std::size_t held = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (OnOutline(ox, oy, xs[i], ys[i]) || doc.PointInPoly(xs[i], ys[i], ox, oy)) {
                ++held;
            }
        }
        if (held == n) {
            return h;
        }
        // An opening reaching out over the figure's edge is still its hole, as long as the
        // figure is larger than the hole: a hole larger than its figure would leave it less
        // than nothing.
        if (partly == 0 && held > 0 && std::abs(TwiceArea(ox, oy)) / 2.0 > hole) {
            partly = h;
        }
    }
    return partly;
}

std::int32_t ReshapeHatchFigure(DocumentControl& doc, std::int32_t hatchNo,
                                std::span<const std::int32_t> elements) {
    FigureRecord record;
    if (!ReadFigureRecord(doc, hatchNo, record)) {
        return 0;
    }
    std::u16string pattern;
    std::u16string density;
    double angle = 0.0;
    try {
        GetHatchRecord(hatchNo, pattern, density, angle);
    } catch (const ElementError&) {
        return 0;
    }
    if (elements.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return 0;
    }
    const std::int32_t cut =
        doc.EditHatchElm(hatchNo, static_cast<std::int16_t>(elements.size()), elements);
    if (cut == 0) {
        return 0;
    }
    const double scale = doc.ReadDrawingArea().GetDouble(DrawingSettingsArea::Scale.Position);
    doc.SetHatchInfo(WidePath(ProgramFile(u"HATCH.INI")), pattern, angle,
                     GetHatchDensityFactor(density) * scale);
    // The hatch record takes the density word of the figure, not of the last hatch set.
    CurrentHatchDensity() = density;
    SaveHatchRecord(cut);
    WriteFigureRecord(doc, cut, record);
    return cut;
}

std::int32_t RemakeHatchFigure(DocumentControl& doc, std::int32_t hatchNo, std::int16_t recNum,
                               std::int16_t itemNo) {
    CopiesGuard copies(doc);
    std::int32_t made = 0;
    {
        AttrScope attributes(doc);
        std::vector<std::int32_t> outer;
        std::vector<std::int16_t> groupLoops;
        std::vector<std::vector<std::int32_t>> groups;
        for (const Comp& c : doc.CompElements(hatchNo)) {
            if (c.color != BoundaryColor) {
                continue;
            }
            std::int32_t copy = 0;
            if (c.type == LineType) {
                copy = doc.AddLine(c.x1, c.y1, c.x2, c.y2);
            } else if (c.type == ArcType) {
                copy = doc.AddArc2(c.cx, c.cy, c.r, c.start, c.end);
            }
            if (copy <= 0) {
                continue;
            }
            copies.Add(copy);
            if (c.layer == 0) {
                outer.push_back(copy);
                continue;
            }
            const auto found = std::find(groupLoops.begin(), groupLoops.end(), c.layer);
            std::size_t g = static_cast<std::size_t>(found - groupLoops.begin());
            if (found == groupLoops.end()) {
                if (groups.size() >= MaxRebuildGroups) {
                    return 0;
                }
                groupLoops.push_back(c.layer);
                groups.emplace_back();
                g = groups.size() - 1;
            }
            if (groups[g].size() >= MaxRebuildGroupSize) {
                return 0;
            }
            groups[g].push_back(copy);
        }
        if (itemNo <= 0 || outer.empty()) {
            return 0;
        }
        mdlDevelopTools::OrderElementChain(static_cast<std::int16_t>(outer.size()), outer);
        for (std::vector<std::int32_t>& group : groups) {
            mdlDevelopTools::OrderElementChain(static_cast<std::int16_t>(group.size()), group);
        }
        doc.SetElmAttr(hatchNo);
        SetAttrByRoomItem(recNum, itemNo);
        std::int32_t n =
            AddHatchInOutline(doc, 0.0, 0.0, static_cast<std::int16_t>(outer.size()), outer);
        for (const std::vector<std::int32_t>& group : groups) {
            if (n == 0) {
                break;
            }
            const std::int32_t cut =
                doc.EditHatchElm(n, static_cast<std::int16_t>(group.size()), group);
            if (cut == 0) {
                // A hatch without all its holes would count the holes' area: it goes again and
                // the figure stays as it was.
                const std::int32_t partial[] = {n};
                doc.Delete(partial);
            }
            n = cut;
        }
        if (n != 0) {
            HideHatchIfNone(n);
            doc.ZOrder(n, 1);
            CopyUserArea(n, hatchNo);
            SaveHatchRecord(n);
            const std::int32_t old[] = {hatchNo};
            doc.Delete(old);
        }
        made = n;
    }
    return made;
}

} // namespace mdlCommon
