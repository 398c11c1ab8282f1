// Pick cycling: when a click picks several elements lying on top of each other, the command
// lets the user step through them; the current one is selected and marked. Also the
// temporary lines that stand in for the picked segment of a polyline while a command measures
// along lines.
#include "framework/StateScopes.h"
#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include <algorithm>
#include <cmath>

namespace mdlCmdManager {

namespace {

// Steps the user through elements lying on top of each other and lays temporary lines over
// polyline segments. PickOneOfMany turns the selection into a list of distinct candidates in mode
// 0, moves to the next one in mode 1 and takes the mark away in modes 2 and -1; mode 0 has to come
// first, as mode 1 does nothing with an empty list. AddTempLinesOnPolylines finds segments through
// GetSegmentAtPoint and notes the added lines in TempLines, which DeleteTempLines works off later.
// Both halves keep their state in State() and compare geometry with Candidate and Coincide.
constexpr char16_t CyclePrompt[] =
    u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定";

// G is read by Type: a line holds x1, y1, x2, y2, a circle its centre and radius, an arc its
// centre, radius and two further values; entries a type does not use stay 0. Key is what mode 0
// sorts by and compares with ownKey.
struct Candidate {
    std::int32_t Number = 0;
    std::int16_t Key = 0;
    std::int16_t Type = 0; // 2 line, 3 circle, 4 arc, 0 other kept, -1 removed
    bool OnRoom = false;
    double G[5] = {};
};

// The limit holds for each value on its own, not for the distance between points: 100.0 and
// 100.009 count as equal, 100.0 and 100.02 do not.
bool Close(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// Looks at a.Type only, so both candidates must have the same type. A line also matches its
// reverse: (0,0)-(10,0) coincides with (10,0)-(0,0). Type 0 never matches, so such elements are
// not dropped as duplicates.
bool Coincide(const Candidate& a, const Candidate& b) {
    switch (a.Type) {
    case 2:
        return (Close(a.G[0], b.G[0]) && Close(a.G[1], b.G[1]) && Close(a.G[2], b.G[2]) &&
                Close(a.G[3], b.G[3])) ||
               (Close(a.G[0], b.G[2]) && Close(a.G[1], b.G[3]) && Close(a.G[2], b.G[0]) &&
                Close(a.G[3], b.G[1]));
    case 3:
        return Close(a.G[0], b.G[0]) && Close(a.G[1], b.G[1]) && Close(a.G[2], b.G[2]);
    case 4:
        return Close(a.G[0], b.G[0]) && Close(a.G[1], b.G[1]) && Close(a.G[2], b.G[2]) &&
               Close(a.G[3], b.G[3]) && Close(a.G[4], b.G[4]);
    default:
        return false;
    }
}

Candidate LineCandidate(double x1, double y1, double x2, double y2) {
    Candidate c;
    c.Type = 2;
    c.G[0] = x1;
    c.G[1] = y1;
    c.G[2] = x2;
    c.G[3] = y2;
    return c;
}

// Pops the attributes pushed on construction on every way out.
class AttrGuard {
public:
    explicit AttrGuard(VelmoraAccess& vm) : m_vm(vm) { m_vm.PushAttr(); }
    ~AttrGuard() { m_vm.PopAttr(); }
    // A copy would pop the attributes a second time for one push.
    AttrGuard(const AttrGuard&) = delete;
    AttrGuard& operator=(const AttrGuard&) = delete;

private:
    VelmoraAccess& m_vm;
};

constexpr std::int16_t LineType = 2;
constexpr std::int16_t PolylineType = 5;

void RemoveMark(VelmoraAccess& vm) {
    ModuleState& s = State();
    if (s.PickMarkNo >= 1) {
        vm.MarkRemove(s.PickMarkNo);
        s.PickMarkNo = 0;
        vm.ReDraw();
    }
}

// Needs a filled list with Index inside it. PickMarkNo is overwritten here, so a mark still
// standing has to be removed first, as mode 1 does; otherwise its number is lost.
void SelectAndMarkCurrent(VelmoraAccess& vm) {
    ModuleState& s = State();
    const std::int32_t number =
        s.PickCandidates.Candidates[static_cast<std::size_t>(s.PickCandidates.Index)];
    vm.ClearSelect();
    vm.AddSelect(number);
    s.PickMarkNo = MarkPickCandidate(number);
    vm.ReDraw();
    mdlGeneral::SetPromptText(CyclePrompt);
}

} // namespace

PickCycle& PickCandidates() {
    return State().PickCandidates;
}

std::int32_t MarkPickCandidate(std::int32_t number) {
    frmCADView* form = State().ViewForm;
    if (form == nullptr) {
        return 0;
    }
    VelmoraAccess& vm = form->Velmora();
    const std::int16_t color = vm.GetSelectColor();
    const std::int16_t style = vm.GetElementLineType(number);
    std::int32_t mark = 0;
    switch (vm.GetElementType(number)) {
    case 2: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (vm.GetLineData(number, x1, y1, x2, y2)) {
            mark = vm.AddMarkLine(color, style, 3, x1, y1, x2, y2);
        }
        break;
    }
    case 3: {
        double cx = 0, cy = 0, r = 0;
        if (vm.GetCircleData(number, cx, cy, r)) {
            mark = vm.AddMarkCircle(color, style, 3, cx, cy, r);
        }
        break;
    }
    case 4: {
        double cx = 0, cy = 0, r = 0, a = 0, b = 0;
        if (vm.GetArcData(number, cx, cy, r, a, b)) {
            mark = vm.AddMarkArc(color, style, 3, cx, cy, r, a, b);
        }
        break;
    }
    default:
        break;
    }
    vm.ReDraw();
    return mark > 0 ? mark : 0;
}

// True does not mean that there is a candidate: a missing view form, an empty pick and an unknown
// mode give it as well.
bool PickOneOfMany(std::int16_t mode, std::int16_t ownKey) {
    ModuleState& s = State();
    if (s.ViewForm == nullptr) {
        return true;
    }
    VelmoraAccess& vm = s.ViewForm->Velmora();
    PickCycle& cycle = s.PickCandidates;
    switch (mode) {
    case 0: {
        std::vector<Candidate> list;
        for (std::int32_t number : vm.SelectElements()) {
            const std::int16_t type = vm.GetElementType(number);
            if (type == 16 || type == 13) {
                continue;
            }
            Candidate c;
            c.Number = number;
            c.Key = vm.GetUserAreaInt(number, 0);
            list.push_back(c);
        }
        // Descending by room record number, exchanging as the original order compares.
        for (std::size_t e = 0; e + 1 < list.size(); ++e) {
            for (std::size_t j = e + 1; j < list.size(); ++j) {
                if (list[e].Key < list[j].Key) {
                    std::swap(list[e], list[j]);
                }
            }
        }
        for (Candidate& c : list) {
            c.OnRoom = vm.GetElementLayerName(c.Number) == u"Room";
            switch (vm.GetElementType(c.Number)) {
            case 2:
                c.Type = 2;
                vm.GetLineData(c.Number, c.G[0], c.G[1], c.G[2], c.G[3]);
                break;
            case 3:
                c.Type = 3;
                vm.GetCircleData(c.Number, c.G[0], c.G[1], c.G[2]);
                break;
            case 4:
                c.Type = 4;
                vm.GetArcData(c.Number, c.G[0], c.G[1], c.G[2], c.G[3], c.G[4]);
                break;
            default:
                c.Type = 0;
                break;
            }
        }
        for (std::size_t c = 0; c < list.size(); ++c) {
            if (list[c].Type <= 0) {
                continue;
            }
            for (std::size_t j = c + 1; j < list.size(); ++j) {
                if (list[j].Type != list[c].Type || !Coincide(list[c], list[j])) {
                    continue;
                }
                // The element on the "Room" layer wins over the earlier one. With coinciding lines
                // A, B and C, of which only C is on that layer, A first drops B and then C drops
                // A, so C remains. If both of a pair are on the layer, the later one stays.
                if (list[j].OnRoom) {
                    list[c].Type = -1;
                    break;
                }
                list[j].Type = -1;
            }
        }
        // Dropped entries were only marked until now, because erasing them would have shifted the
        // positions the two loops walk.
        std::vector<Candidate> kept;
        for (const Candidate& c : list) {
            if (c.Type != -1) {
                kept.push_back(c);
            }
        }
        cycle.Candidates.clear();
        cycle.Index = 0;
        if (kept.empty()) {
            vm.ClearSelect();
            return true;
        }
        if (kept.size() == 1) {
            cycle.Candidates.push_back(kept[0].Number);
            vm.ClearSelect();
            vm.AddSelect(kept[0].Number);
            return false;
        }
        // First a room outline, the own room's before any other room's.
        const auto first = [&kept](const auto& wanted) {
            for (std::size_t i = 0; i < kept.size(); ++i) {
                if (wanted(kept[i])) {
                    std::swap(kept[0], kept[i]);
                    return true;
                }
            }
            return false;
        };
        // The tries go from narrow to wide and stop at the first success: the own room's outline,
        // any element of that room, then any outline. With ownKey 5 and keys 9, 5, 5, the last on
        // "Room", the last one changes places with the first and the order becomes 5 (outline), 5,
        // 9.
        const bool own =
            ownKey != 0 &&
            (first([ownKey](const Candidate& c) { return c.OnRoom && c.Key == ownKey; }) ||
             first([ownKey](const Candidate& c) { return c.Key == ownKey; }));
        if (!own) {
            first([](const Candidate& c) { return c.OnRoom; });
        }
        for (const Candidate& c : kept) {
            cycle.Candidates.push_back(c.Number);
        }
        SelectAndMarkCurrent(vm);
        return true;
    }
    case 1:
        if (cycle.Candidates.empty()) {
            return true;
        }
        // Wraps around: of three candidates, Index 2 leads to (2 + 1) % 3 = 0.
        cycle.Index = (cycle.Index + 1) % static_cast<std::int32_t>(cycle.Candidates.size());
        if (s.PickMarkNo > 0) {
            vm.MarkRemove(s.PickMarkNo);
            s.PickMarkNo = 0;
        }
        SelectAndMarkCurrent(vm);
        return true;
    // Only the mark goes; the candidates, Index and the selection stay as they are.
    case 2:
        RemoveMark(vm);
        return true;
    case -1:
        vm.ClearSelect();
        cycle.Candidates.clear();
        cycle.Index = 0;
        RemoveMark(vm);
        return true;
    default:
        return true;
    }
}

bool GetSegmentAtPoint(std::int32_t number, double x, double y, double& x1, double& y1, double& x2,
                       double& y2) {
    frmCADView* form = State().ViewForm;
    if (form == nullptr) {
        return false;
    }
    VelmoraAccess& vm = form->Velmora();
    switch (vm.GetElementType(number)) {
    case LineType:
        return vm.GetLineData(number, x1, y1, x2, y2);
    case PolylineType: {
        std::vector<double> xs;
        std::vector<double> ys;
        if (!vm.GetPolyData(number, xs, ys) || xs.size() < 2 || ys.size() != xs.size()) {
            return false;
        }
        // Also an outer limit: a foot point 10000 or farther away is not taken, even if its
        // segment qualifies.
        double best = 10000.0;
        bool found = false;
        // Only neighbouring vertices are joined; no segment runs from the last vertex back to the
        // first.
        for (std::size_t k = 0; k + 1 < xs.size(); ++k) {
            double fx = 0.0;
            double fy = 0.0;
            const std::int16_t on = vm.GetOnPoint(xs[k], ys[k], xs[k + 1], ys[k + 1], x, y, fx, fy);
            // An end point within the aperture lets the segment in even when GetOnPoint does not
            // answer 0, but the ranking below still goes by the foot point.
            const bool qualifies = on == 0 || form->IsInPickAperture(x, y, xs[k], ys[k]) ||
                                   form->IsInPickAperture(x, y, xs[k + 1], ys[k + 1]);
            if (!qualifies) {
                continue;
            }
            const double distance = vm.Get2PDist(x, y, fx, fy);
            if (distance < best) { // the first segment wins a tie
                best = distance;
                x1 = xs[k];
                y1 = ys[k];
                x2 = xs[k + 1];
                y2 = ys[k + 1];
                found = true;
            }
        }
        return found;
    }
    default:
        return false;
    }
}

void AddTempLinesOnPolylines(double& x, double& y) {
    ModuleState& s = State();
    if (s.ViewForm == nullptr) {
        return;
    }
    VelmoraAccess& vm = s.ViewForm->Velmora();
    // SetElmAttr below changes the current attributes; the guard pops them on the early return
    // too.
    AttrGuard attributes(vm);
    ElementMaskScope mask(vm.Control());
    // A copy, because RemoveSelect and AddSelect change the selection while the loops still go
    // through these numbers.
    const std::vector<std::int32_t> selection = vm.SelectElements();

    vm.SetElementMaskTypes({PolylineType});
    struct Segment {
        std::int32_t Polyline = 0;
        Candidate Line;
    };
    std::vector<Segment> segments;
    bool anyPolyline = false;
    for (std::int32_t number : selection) {
        if (vm.GetElementType(number) != PolylineType) {
            continue;
        }
        anyPolyline = true;
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (GetSegmentAtPoint(number, x, y, x1, y1, x2, y2)) {
            segments.push_back({number, LineCandidate(x1, y1, x2, y2)});
        }
        // Taken out even when no segment was found at the point, so a polyline does not stay
        // selected beside the lines.
        vm.RemoveSelect(number);
    }
    if (!anyPolyline) {
        return;
    }

    vm.SetElementMaskTypes({LineType});
    std::vector<Candidate> lines;
    for (std::int32_t number : selection) {
        double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
        if (vm.GetElementType(number) == LineType && vm.GetLineData(number, x1, y1, x2, y2)) {
            lines.push_back(LineCandidate(x1, y1, x2, y2));
        }
    }
    for (const Segment& segment : segments) {
        const bool covered = std::any_of(lines.begin(), lines.end(), [&](const Candidate& line) {
            return Coincide(segment.Line, line);
        });
        if (covered) {
            continue;
        }
        vm.SetElmAttr(segment.Polyline);
        const std::int32_t added =
            vm.AddLine(segment.Line.G[0], segment.Line.G[1], segment.Line.G[2], segment.Line.G[3]);
        if (added > 0) {
            s.TempLines.push_back(added);
            vm.AddSelect(added);
        }
    }
    vm.ReDraw();
}

void DeleteTempLines() {
    ModuleState& s = State();
    if (s.TempLines.empty()) {
        return;
    }
    if (s.ViewForm != nullptr) {
        VelmoraAccess& vm = s.ViewForm->Velmora();
        for (std::int32_t number : s.TempLines) {
            // The line is a real element, so it may have been deleted in the meantime.
            if (!vm.IsDeleted(number)) {
                vm.Delete(1, &number);
            }
        }
        vm.ReDraw();
    }
    // Emptied even without a view form, so that a later call does not act on old numbers.
    s.TempLines.clear();
}

void ClearTempLineList() {
    State().TempLines.clear();
}

} // namespace mdlCmdManager
