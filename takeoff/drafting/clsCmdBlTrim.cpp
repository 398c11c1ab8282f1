// Corner trim of auxiliary lines and arcs: the two picks with their choices, the corner and the
// replacement of both elements.
#include "drafting/clsCmdBlTrim.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/mdlSelect.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <array>
#include <cmath>

namespace {

// Makes two picked elements meet in one corner by drawing shortened or lengthened replacements and
// deleting the old ones. PointEvent runs once for each pick and stores its element and its point;
// after the second, MakeCorner lets FindCornerPoint choose the crossing and calls Replace for
// both. The pick points matter twice: they decide which crossing is used and which part of an
// element is kept. Replace asks KeptEnd for lines and TrimmedArc for arcs. CleanUp must run before
// Begin, because Begin forgets the numbers and flags that CleanUp needs.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kFirstPrompt[] = u"角を作成する1本目の線分を指定して下さい";
constexpr char16_t kSecondPrompt[] = u"角を作成する2本目の線分を指定して下さい";
constexpr char16_t kNoCorner[] = u"2本の線分に交点がありません。";
constexpr char16_t kTitle[] = u"トリム";
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;
// A line end this close to the corner (in x and in y) already ends there.
constexpr double kOnCorner = 0.00001;
// Points nearer than this give no direction.
constexpr double kNoDirection = 1e-9;
constexpr double kSide = 0.00001;

// The angle from one direction to the other, going the way angles grow, from 0 up to but not
// including 360. std::fmod keeps the sign, so 350 to 10 gives -340 first and 20 after the
// correction.
double Sweep(double from, double to) {
    double d = std::fmod(to - from, 360.0);
    if (d < 0.0) {
        d += 360.0;
    }
    return d;
}

using Point = clsCmdBlTrim::Point;

double Distance(Point a, Point b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

// The one selected element, or the first of several after a choice; 0 when none.
std::int32_t FirstSelected(CVelmoraCtrl& control) {
    const std::vector<std::int32_t> selected = mdlSelect::SelectedElements(control);
    return selected.empty() ? 0 : selected.front();
}

} // namespace

// Picks the candidate with the smallest sum of distances to the two picks; on a tie the earlier
// one stays. For picks (1,0) and (0,1), candidate (0,0) with sum 2 beats (10,0) with about 19.
// Without candidates, corner is left unchanged.
bool clsCmdBlTrim::FindCornerPoint(const std::vector<Point>& candidates, Point pick1, Point pick2,
                                   Point& corner) {
    if (candidates.empty()) {
        return false;
    }
    std::size_t best = 0;
    double bestSum = 0.0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const double sum = Distance(candidates[i], pick1) + Distance(candidates[i], pick2);
        if (i == 0 || sum < bestSum) {
            best = i;
            bestSum = sum;
        }
    }
    corner = candidates[best];
    return true;
}

// S and E are the line's ends, C the corner and Q the pick; the result is the end from which the
// new line runs to C. With S (0,0), E (10,0) and C (6,0), a pick at (2,0) keeps S and one at (8,0)
// keeps E.
Point clsCmdBlTrim::KeptEnd(Point s, Point e, Point c, Point q) {
    const double sq = Distance(s, q);
    const double cq = Distance(c, q);
    const double sc = Distance(s, c);
    if (sq < kNoDirection) {
        return s;
    }
    // A pick on the corner itself names no side, so the longer part is kept, and S when both are
    // equal.
    if (cq < kNoDirection) {
        return Distance(s, c) >= Distance(e, c) ? s : e;
    }
    // With the corner at S, the part towards E is all there is. The return also keeps the division
    // by sc below from a zero.
    if (sc < kNoDirection) {
        return e;
    }
    const double ux = (c.X - s.X) / sc;
    const double uy = (c.Y - s.Y) / sc;
    const double wx = (q.X - s.X) / sq;
    const double wy = (q.Y - s.Y) / sq;
    const double vx = (q.X - c.X) / cq;
    const double vy = (q.Y - c.Y) / cq;
    // Q between S and C: the part at S is the picked one.
    const bool between = ux * wx + uy * wy > kSide && -ux * vx - uy * vy > kSide;
    return between ? s : e;
}

// All positions are measured from the arc's start, so an arc that passes through 0 degrees needs
// no special case. One end stays and the other moves to the corner.
void clsCmdBlTrim::TrimmedArc(double sa, double ea, double corner, double pick, double& newStart,
                              double& newEnd) {
    double sweep = Sweep(sa, ea);
    // Equal start and end angles give a sweep of 0, which is read as the full circle.
    if (sweep <= 0.0) {
        sweep = 360.0;
    }
    const double atCorner = Sweep(sa, corner);
    double atPick = Sweep(sa, pick);
    if (atPick > sweep) {
        // A pick just beyond an end (inside the pick aperture) counts at that end.
        atPick = atPick - sweep < 360.0 - atPick ? sweep : 0.0;
    }
    bool cornerStarts = false;
    if (atCorner <= sweep) {
        // The part with the pick is kept. For an arc from 0 to 90 with its corner at 60, a pick at
        // 20 gives 0 to 60 and a pick at 80 gives 60 to 90.
        cornerStarts = atPick >= atCorner;
    } else {
        // A corner beyond the arc: the end nearer to it along the circle moves.
        cornerStarts = 360.0 - atCorner < atCorner - sweep;
    }
    newStart = cornerStarts ? corner : sa;
    newEnd = cornerStarts ? ea : corner;
}

// Clears the flags without touching the control, so a highlight or choice that is still showing
// has to be taken down by CleanUp first.
void clsCmdBlTrim::Begin() {
    m_step = 0;
    m_first = 0;
    m_second = 0;
    m_choice = false;
    m_firstShown = false;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kFirstPrompt);
}

bool clsCmdBlTrim::Execute(frmCADView*& /*Form*/) {
    Begin();
    return false;
}

bool clsCmdBlTrim::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    switch (EvtId) {
    case CommandEventId::Point:
        PointEvent(form, X, Y);
        return false;
    case CommandEventId::Text:
        if (Str == EnterText) {
            // Enter has two meanings: without an open choice it ends the command, otherwise it
            // confirms the element chosen.
            if (!m_choice) {
                CleanUp(form);
                return true;
            }
            mdlCmdManager::PickOneOfMany(2);
            m_choice = false;
            const std::int32_t chosen = FirstSelected(form.VelmoraControl());
            if (chosen == 0) {
                return false;
            }
            (m_step == 0 ? m_first : m_second) = chosen;
            // The chosen number is already stored, so PointEvent skips the picking and goes
            // straight on. The coordinates of the Enter event are not used, and the point clicked
            // before the choice stays the pick.
            PointEvent(form, X, Y);
            return false;
        }
        if (Str == kF8 && m_step == 1) {
            CleanUp(form);
            Begin();
        }
        return false;
    case CommandEventId::Cancel:
        CleanUp(form);
        return true;
    default:
        return false;
    }
}

void clsCmdBlTrim::PointEvent(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    forms::SetMousePointer(forms::vbDefault);
    // During a choice a click goes to the choice and is not taken as a new pick.
    if (m_choice) {
        mdlCmdManager::PickOneOfMany(1);
        return;
    }
    // The slot of the current step. It is 0 for a fresh pick and already filled when Enter has
    // confirmed a choice.
    std::int32_t& known = m_step == 0 ? m_first : m_second;
    if (known == 0) {
        (m_step == 0 ? m_firstPick : m_secondPick) = Point{x, y};
        std::int32_t count = 0;
        {
            mdlSelect::SupportLineMask mask(control, {kLine, kArc});
            if (mask.Set()) {
                control.MaskedSelect(automation::False, x, y, x, y);
            }
        }
        if (m_step == 1) {
            // The first element is never a candidate for the second.
            control.RemoveSelect(m_first);
        }
        count = static_cast<std::int32_t>(mdlSelect::SelectedElements(control).size());
        if (count == 0) {
            return;
        }
        // With several hits the command waits for Enter if a choice could be opened; otherwise the
        // first hit is taken.
        if (count > 1 && mdlCmdManager::PickOneOfMany(0)) {
            m_choice = true;
            return;
        }
        known = FirstSelected(control);
        if (known == 0) {
            return;
        }
    }
    if (m_step == 0) {
        // The first element is coloured separately because the selection is cleared for the second
        // pick. m_firstShown tells CleanUp to put the display back.
        control.DispElement(m_first, control.GetSelectColor(), -1, -1);
        m_firstShown = true;
        control.ClearSelect();
        control.ReDraw();
        m_step = 1;
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        mdlGeneral::SetPromptText(kSecondPrompt);
        return;
    }
    MakeCorner(form);
}

void clsCmdBlTrim::MakeCorner(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ClearSelect();
    std::array<double, 10> rx{}, ry{}, vx{}, vy{};
    std::int16_t realCount = 0;
    std::int16_t virtualCount = 0;
    const bool ok =
        control.GetIntersectPoint(m_second, m_first, realCount, 10, rx.data(), ry.data(),
                                  virtualCount, 10, vx.data(), vy.data()) != automation::False;
    std::vector<Point> candidates;
    // Real and virtual crossings go into one list, so an extended crossing near the picks can win
    // over a real one farther away.
    if (ok) {
        for (std::int16_t i = 0; i < realCount && i < 10; ++i) {
            candidates.push_back(
                {rx[static_cast<std::size_t>(i)], ry[static_cast<std::size_t>(i)]});
        }
        for (std::int16_t i = 0; i < virtualCount && i < 10; ++i) {
            candidates.push_back(
                {vx[static_cast<std::size_t>(i)], vy[static_cast<std::size_t>(i)]});
        }
    }
    Point corner;
    if (!FindCornerPoint(candidates, m_firstPick, m_secondPick, corner)) {
        // Both elements stay as they are; the user starts the corner again.
        CleanUp(form);
        control.ReDraw();
        forms::MsgBox(kNoCorner, forms::vbOKOnly | forms::vbExclamation, kTitle);
        Begin();
        return;
    }
    // The undo step opens only after a corner is found, so a failed attempt leaves none behind.
    // The corner is fixed before the first Replace, which may delete an element that the crossing
    // was computed from.
    control.BeginCmd();
    Replace(form, m_first, m_firstPick, corner);
    Replace(form, m_second, m_secondPick, corner);
    CleanUp(form);
    control.ReDraw();
    Begin();
}

void clsCmdBlTrim::Replace(frmCADView& form, std::int32_t number, Point pick, Point corner) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const auto element = control.GetDrawElement(number);
    if (!element) {
        return;
    }
    std::int32_t replacement = 0;
    if (element->GetType() == kLine) {
        Point s;
        Point e;
        element->GetLineData(s.X, s.Y, e.X, e.Y);
        auto onCorner = [corner](Point p) {
            return std::fabs(p.X - corner.X) < kOnCorner && std::fabs(p.Y - corner.Y) < kOnCorner;
        };
        // A line that already ends at the corner is left alone, which also avoids drawing a
        // replacement of no length.
        if (onCorner(s) || onCorner(e)) {
            return;
        }
        const Point kept = KeptEnd(s, e, corner, pick);
        SupportLineScope style(form);
        replacement = control.AddLine(kept.X, kept.Y, corner.X, corner.Y);
    } else if (element->GetType() == kArc) {
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        element->GetArcData(cx, cy, r, sa, ea);
        const double toCorner = std::hypot(corner.X - cx, corner.Y - cy);
        // The distance is divided by below, and a corner at the centre would give no angle.
        if (toCorner < kNoDirection) {
            return;
        }
        const double cornerAngle =
            control.GetVectAngle((corner.X - cx) / toCorner, (corner.Y - cy) / toCorner);
        const double toPick = std::hypot(pick.X - cx, pick.Y - cy);
        // A pick at the centre has no direction and takes the corner's angle. For a corner on the
        // arc, TrimmedArc then keeps the part from the corner to the arc's end.
        const double pickAngle =
            toPick < kNoDirection
                ? cornerAngle
                : control.GetVectAngle((pick.X - cx) / toPick, (pick.Y - cy) / toPick);
        double start = 0.0;
        double end = 0.0;
        TrimmedArc(sa, ea, cornerAngle, pickAngle, start, end);
        SupportLineScope style(form);
        replacement = control.AddArc2(cx, cy, r, start, end);
    } else {
        return;
    }
    // The old element goes only when its replacement exists.
    if (replacement > 0) {
        control.Delete(1, &number);
    }
}

void clsCmdBlTrim::CleanUp(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.ClearSelect();
    // Replace may already have deleted the first element, so its display is reset only while it
    // still exists.
    if (m_firstShown && m_first > 0 && control.IsDeleted(m_first) == automation::False) {
        control.DispElement(m_first, -1, -1, -1);
    }
    m_firstShown = false;
    // An open choice is called off as well, so that it does not outlast the command or the
    // restart.
    if (m_choice) {
        mdlCmdManager::PickOneOfMany(-1);
        m_choice = false;
    }
    control.ReDraw();
}
