// Pick cycling: when a click picks several elements lying on top of each other, the command
// lets the user step through them; the current one is selected and marked.
#include "shell/VelmoraAccess.h"
#include "shell/frmCADView.h"
#include "shell/mdlCmdManager.h"
#include "shell/mdlGeneral.h"

#include <cmath>

namespace mdlCmdManager {

namespace {

constexpr char16_t CyclePrompt[] =
    u"複数の図形を選択しました。　　クリック：選択　　Enter：選択確定";

struct Candidate {
    std::int32_t Number = 0;
    std::int16_t Key = 0;
    std::int16_t Type = 0; // 2 line, 3 circle, 4 arc, 0 other kept, -1 removed
    bool OnRoom = false;
    // Filled by Type: a line has x1, y1, x2, y2, a circle the centre and radius, an arc the
    // centre, radius, start and end angle in degrees. Type 0 leaves it at zero.
    double G[5] = {};
};

// The tolerance is absolute and applies to coordinates, radii and, for arcs, to angles in degrees
// alike.
bool Close(double a, double b) {
    return std::abs(a - b) < 0.01;
}

// Looks only at a's type, so the caller must have checked that both are of the same one. A line
// also matches its reverse: (0,0)-(10,0) coincides with (10,0)-(0,0). Arc angles are compared as
// plain numbers, so 0 and 360 differ.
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

void RemoveMark(VelmoraAccess& vm) {
    ModuleState& s = State();
    if (s.PickMarkNo >= 1) {
        vm.MarkRemove(s.PickMarkNo);
        s.PickMarkNo = 0;
        vm.ReDraw();
    }
}

// Needs a non-empty candidate list and an Index within it; neither is checked here.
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

// Draws a mark over the element in the selection colour and the element's own line style. The
// result is 0 when there is no view form, the type is not a line, circle or arc, its data cannot
// be read or the mark is not added; callers take 0 as nothing to remove.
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

// Mode 0 starts a cycle from the current selection, 1 steps to the next candidate, 2 removes the
// mark but keeps selection and candidates, and -1 drops all three. False comes back only when mode
// 0 ends with exactly one candidate, which is then already selected; every other path gives true.
bool PickOneOfMany(std::int16_t mode) {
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
            // Equal keys may change their order: A, B, C with keys 1, 1, 3 end as C, B, A.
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
        // Leaves one element of each coinciding pair, preferring one on layer "Room". With A off
        // that layer and B on it, A is removed and the scan for A stops; B then gets its own turn.
        // If neither or only A is on it, B is removed. Removed entries have type -1 and so match
        // nothing later.
        for (std::size_t c = 0; c < list.size(); ++c) {
            if (list[c].Type <= 0) {
                continue;
            }
            for (std::size_t j = c + 1; j < list.size(); ++j) {
                if (list[j].Type != list[c].Type || !Coincide(list[c], list[j])) {
                    continue;
                }
                if (list[j].OnRoom) {
                    list[c].Type = -1;
                    break;
                }
                list[j].Type = -1;
            }
        }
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
        // The first element on layer "Room" is offered first by trading places with the front one:
        // A, B, R becomes R, B, A.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].OnRoom) {
                std::swap(kept[0], kept[i]);
                break;
            }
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
        // Wraps round: with three candidates the index runs 0, 1, 2, 0.
        cycle.Index = (cycle.Index + 1) % static_cast<std::int32_t>(cycle.Candidates.size());
        // The old mark has to go first, since SelectAndMarkCurrent overwrites its number and it
        // could not be removed afterwards.
        if (s.PickMarkNo > 0) {
            vm.MarkRemove(s.PickMarkNo);
            s.PickMarkNo = 0;
        }
        SelectAndMarkCurrent(vm);
        return true;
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

} // namespace mdlCmdManager
