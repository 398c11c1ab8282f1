// Offset of auxiliary lines: the source pick, the side point, the copies of lines, circles and
// arcs, and the join of consecutive copies.
#include "drafting/clsCmdBlOffset.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlOffset.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

// Turns two clicks into a copy of an element, moved sideways by the distance read from the window.
// Eventaction routes the events: in state 0 a pick goes through m_select to AcceptSource, which
// stores the source number and moves to state 1; there a point goes to Offset. Offset computes the
// copy and hands lines and arcs to AddAndJoin, which draws them and lets Join cut or extend the
// copy and the chain end to one corner. m_nChainElmNo carries the chain from one copy to the next,
// so it must name a live element or be 0. The window must exist before Offset runs, since the
// distance comes from it.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kSourcePrompt[] = u"オフセットの補助線作成の元となる線分を指定して下さい";
constexpr char16_t kDistancePrompt[] = u"オフセット量を入力してください。";
constexpr char16_t kNextPrompt[] = u"オフセットの補助線作成の元となる線分を指定して下さい。"
                                   u"連続ボタンで最後に指定した方向にオフセットを作成します。";
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kCircle = 3;
constexpr std::int16_t kArc = 4;
// A side point this close to the source line gives no side.
constexpr double kNoSide = 0.00002;

// Element angles are in degrees, while std::cos and std::sin take radians: 180 gives pi.
double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

struct Point {
    double X = 0.0;
    double Y = 0.0;
};

double Distance(Point a, Point b) {
    return std::hypot(b.X - a.X, b.Y - a.Y);
}

} // namespace

clsCmdBlOffset::clsCmdBlOffset() = default;

// Defined here, where frmBlOffset is a complete type, because the header only declares the class
// that m_window owns. It also closes a window that is still open when the command object goes
// away.
clsCmdBlOffset::~clsCmdBlOffset() {
    CloseWindow();
}

// The window object can outlive its display, so the pointer and the shown flag are both tested.
bool clsCmdBlOffset::WindowShown() const {
    return m_window && m_window->m_bShow;
}

// Unload runs for a shown window only, and the object is released afterwards. A second call finds
// a null pointer and does nothing.
void clsCmdBlOffset::CloseWindow() {
    if (m_window) {
        if (m_window->m_bShow) {
            m_window->Unload();
        }
        m_window.reset();
    }
}

// A restart forgets the source and the chain end, so the first copy of a new run is not joined to
// an element of an earlier one.
bool clsCmdBlOffset::Execute(frmCADView*& Form) {
    m_nState = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    forms::SetMousePointer(forms::vbDefault);
    m_nSrcElmNo = 0;
    m_nChainElmNo = 0;
    m_bAppend = false;
    if (Form != nullptr) {
        Form->VelmoraControl().ClearSelect();
        CloseWindow();
        m_window = std::make_unique<frmBlOffset>(*Form);
        m_window->Load();
        m_window->ShowModeless();
    }
    mdlGeneral::SetPromptText(kSourcePrompt);
    return false;
}

bool clsCmdBlOffset::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    // Cancel comes before the tests for the form and the state, so the window closes even without
    // a form. State -1 then makes later events fall through until Execute starts again.
    if (EvtId == CommandEventId::Cancel) {
        CloseWindow();
        if (Form != nullptr) {
            // The selector gets an F8 made up here, to drop a pick it still has pending. A local
            // variable is passed because the parameter is a reference and EvtId should stay as it
            // came.
            std::int16_t f8 = CommandEventId::Text;
            m_select.FilterPickEvent(Form->VelmoraControl(), f8, kF8);
            Form->VelmoraControl().ClearSelect();
            Form->VelmoraControl().ReDraw();
        }
        m_nState = -1;
        return true;
    }
    if (Form == nullptr || m_nState < 0) {
        return false;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    // The selector sees the event before the state does. When it takes the event, the hit is
    // passed as true and AcceptSource finds out from the selection itself whether there is a
    // source.
    if (m_select.FilterPickEvent(control, EvtId, Str)) {
        AcceptSource(form, true);
        return false;
    }
    if (EvtId == CommandEventId::Text) {
        // F8 gives up the source but keeps m_nChainElmNo, so a copy of the next source still joins
        // the chain.
        if (Str == kF8 && m_nState == 1) {
            control.ClearSelect();
            control.ReDraw();
            mdlGeneral::SetPromptText(kSourcePrompt);
            m_nState = 0;
        }
        return false;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    if (m_nState == 0) {
        // Declared outside the block so that the mask is gone before AcceptSource runs. The point
        // is passed as both corners of the window.
        bool hit = false;
        {
            mdlSelect::SupportLineMask mask(control);
            hit = mask.Set() && m_select.Start(control, m_bAppend, X, Y, X, Y);
        }
        // While the selector is pending, the source is not known yet; FilterPickEvent brings it in
        // with a later event.
        if (!m_select.Pending()) {
            AcceptSource(form, hit);
        }
        return false;
    }
    // The order matters: Offset reads m_window without a test of its own. When it returns false
    // the state stays 1 and the next click is another side point for the same source.
    if (m_nState == 1 && WindowShown() && Offset(form, X, Y)) {
        // Digits typed on the drawing went into the level's typed input as well.
        mdlCmdManager::ModuleState& s = mdlCmdManager::State();
        if (s.CommandDepth > 0) {
            s.TypedInput[static_cast<std::size_t>(s.CommandDepth)].clear();
        }
        m_nState = 0;
        s.InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        mdlGeneral::SetPromptText(kNextPrompt);
    }
    return false;
}

// Each early return leaves the state as it was, so a miss or an unsuitable element just keeps the
// command waiting. From a larger selection the first element is taken.
void clsCmdBlOffset::AcceptSource(frmCADView& form, bool hit) {
    if (!hit) {
        return;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::vector<std::int32_t> selected = mdlSelect::SelectedElements(control);
    // A choice dropped with F8 leaves nothing selected: there is no source then.
    if (selected.empty()) {
        return;
    }
    const auto element = control.GetDrawElement(selected.front());
    if (!element) {
        return;
    }
    const std::int32_t type = element->GetType();
    if (type != kLine && type != kCircle && type != kArc) {
        return;
    }
    // The number is stored before the window test, so Source() reports the pick even when no
    // window is shown and the state does not advance.
    m_nSrcElmNo = selected.front();
    if (!WindowShown()) {
        return;
    }
    mdlGeneral::SetPromptText(kDistancePrompt);
    m_nState = 1;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    m_window->ResetOffsetValue();
    m_window->SetOffsetTextFocus();
}

// True ends the side-point step even when nothing was drawn, as with a source that has gone or a
// radius used up. False keeps the command waiting for another side point.
bool clsCmdBlOffset::Offset(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const auto source = control.GetDrawElement(m_nSrcElmNo);
    if (!source) {
        return true;
    }
    // A distance the box's rule refuses has had its message: the command waits for a side
    // point again, with the distance put right.
    const std::optional<double> distance = m_window->GetOffsetValue();
    if (!distance) {
        return false;
    }
    const double d = *distance;
    const Point p{x, y};
    switch (source->GetType()) {
    case kLine: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        source->GetLineData(x1, y1, x2, y2);
        Point f;
        // (f.X, f.Y) is the point of the source that belongs to the side point, and the copy moves
        // along the direction from it to the side point. For a line (0,0)-(10,0), side point (4,3)
        // and distance 2: f is (4,0), l is 3, u is (0,1) and the copy runs (0,2)-(10,2).
        control.GetOnPointElm(m_nSrcElmNo, x, y, f.X, f.Y);
        const double l = Distance(f, p);
        // The negated comparison also catches a NaN length, and it keeps the division below from a
        // zero length.
        if (!(l >= kNoSide)) {
            // A side point on the line itself has no side: nothing is made, the command waits
            // for another side point.
            return false;
        }
        const std::array<double, 2> u{(p.X - f.X) / l, (p.Y - f.Y) / l};
        const std::array<double, 4> copy{x1 + d * u[0], y1 + d * u[1], x2 + d * u[0],
                                         y2 + d * u[1]};
        AddAndJoin(form, kLine, copy.data());
        m_window->GetOffsetLineInfo(copy, u);
        return true;
    }
    case kCircle:
    case kArc: {
        double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
        const bool arc = source->GetType() == kArc;
        if (arc) {
            source->GetArcData(cx, cy, r, sa, ea);
        } else {
            source->GetCircleData(cx, cy, r);
        }
        Point f;
        control.GetOnPointElm(m_nSrcElmNo, x, y, f.X, f.Y);
        const Point c{cx, cy};
        // The side is outward when the side point lies farther from the centre than the curve
        // does. With r = 5 and d = 2, a click 8 from the centre gives radius 7 and a click 1 from
        // it gives radius 3.
        const bool outward = Distance(c, p) > Distance(c, f);
        const double radius = outward ? r + d : r - d;
        // Going inward by the radius or more leaves no curve, as with r = 5 and d = 5. Nothing is
        // drawn, the chain stays, and the command goes back to the source pick.
        if (radius <= 0.0) {
            return true;
        }
        if (arc) {
            const std::array<double, 5> copy{cx, cy, radius, sa, ea};
            AddAndJoin(form, kArc, copy.data());
            m_window->GetOffsetArcInfo(cx, cy, r, sa, ea, outward);
        } else {
            std::int32_t made = 0;
            {
                SupportLineScope style(form);
                made = control.AddCircle(cx, cy, radius);
            }
            // The chain is broken only when the circle was really drawn; a failed add leaves the
            // previous chain end in place.
            if (made > 0) {
                m_nChainElmNo = 0;
            }
            m_window->GetOffsetCircleInfo(cx, cy, r, outward);
        }
        control.ReDraw();
        return true;
    }
    default:
        return true;
    }
}

// For kLine, data holds four values: x1, y1, x2, y2. Any other type is read as an arc with five:
// centre x, centre y, radius, start and end angle.
void clsCmdBlOffset::AddAndJoin(frmCADView& form, std::int16_t type, const double* data) {
    CVelmoraCtrl& control = form.VelmoraControl();
    std::int32_t made = 0;
    {
        SupportLineScope style(form);
        made = type == kLine ? control.AddLine(data[0], data[1], data[2], data[3])
                             : control.AddArc2(data[0], data[1], data[2], data[3], data[4]);
    }
    if (made <= 0) {
        return;
    }
    // The new element becomes the chain end when the continue flag is set, when there is no chain,
    // or when Join finds no corner. After a successful Join nothing is assigned here, because Join
    // has stored the chain end itself and may have deleted this element.
    if (m_window->m_bContinue || m_nChainElmNo == 0 || !Join(form, m_nChainElmNo, made)) {
        m_nChainElmNo = made;
    }
    control.ReDraw();
}

bool clsCmdBlOffset::Join(frmCADView& form, std::int32_t a, std::int32_t b) {
    CVelmoraCtrl& control = form.VelmoraControl();
    std::array<double, 10> rx{}, ry{}, vx{}, vy{};
    std::int16_t realCount = 0;
    std::int16_t virtualCount = 0;
    // Real crossings are used first; the virtual ones count only when there is no real one. The
    // counts are capped at 10, the size of the arrays.
    if (control.GetIntersectPoint(a, b, realCount, 10, rx.data(), ry.data(), virtualCount, 10,
                                  vx.data(), vy.data()) == automation::False) {
        return false;
    }
    std::vector<Point> candidates;
    for (std::int16_t i = 0; i < std::min<std::int16_t>(realCount, 10); ++i) {
        candidates.push_back({rx[static_cast<std::size_t>(i)], ry[static_cast<std::size_t>(i)]});
    }
    if (candidates.empty()) {
        for (std::int16_t i = 0; i < std::min<std::int16_t>(virtualCount, 10); ++i) {
            candidates.push_back(
                {vx[static_cast<std::size_t>(i)], vy[static_cast<std::size_t>(i)]});
        }
    }
    if (candidates.empty()) {
        return false;
    }
    if (candidates.size() >= 2) {
        // With an arc, the crossing nearer the middle of its chord is the corner.
        for (std::int32_t number : {a, b}) {
            const auto element = control.GetDrawElement(number);
            double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
            if (element && element->GetType() == kArc &&
                element->GetArcData(cx, cy, r, sa, ea) != automation::False) {
                // The middle of the chord is the mean of the two arc ends: centre (0,0), r = 10,
                // angles 0 and 90 give (5,5). The first arc found decides, so the chain end goes
                // before the new element.
                const Point mid{cx + r * (std::cos(Radians(sa)) + std::cos(Radians(ea))) / 2.0,
                                cy + r * (std::sin(Radians(sa)) + std::sin(Radians(ea))) / 2.0};
                std::stable_sort(candidates.begin(), candidates.end(), [mid](Point p, Point q) {
                    return Distance(p, mid) < Distance(q, mid);
                });
                break;
            }
        }
    }
    const Point k = candidates.front();
    std::vector<std::int32_t> replaced;
    std::int32_t newB = 0;
    {
        SupportLineScope style(form);
        // Neither element is edited. A replacement is drawn from its kept end to the corner, and
        // the old numbers are collected for deletion.
        for (std::int32_t number : {a, b}) {
            const auto element = control.GetDrawElement(number);
            if (!element) {
                continue;
            }
            std::int32_t made = 0;
            if (element->GetType() == kLine) {
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                element->GetLineData(x1, y1, x2, y2);
                // The end farther from the corner is kept. Line (0,2)-(10,2) with corner (12,2)
                // becomes (0,2)-(12,2), and with corner (8,2) it becomes (0,2)-(8,2). The new line
                // runs towards the corner, so its direction turns round when the second end is
                // kept.
                const bool fromFirst = Distance({x1, y1}, k) > Distance({x2, y2}, k);
                made = fromFirst ? control.AddLine(x1, y1, k.X, k.Y)
                                 : control.AddLine(x2, y2, k.X, k.Y);
            } else if (element->GetType() == kArc) {
                double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
                element->GetArcData(cx, cy, r, sa, ea);
                const Point s{cx + r * std::cos(Radians(sa)), cy + r * std::sin(Radians(sa))};
                const Point e{cx + r * std::cos(Radians(ea)), cy + r * std::sin(Radians(ea))};
                const double toK = Distance({cx, cy}, k);
                // A corner at the centre gives no angle and would divide by zero; such an arc is
                // left as it is.
                if (toK > 0.0) {
                    const double angle = control.GetVectAngle((k.X - cx) / toK, (k.Y - cy) / toK);
                    // As with lines, the farther end stays and the other angle moves to the
                    // corner: an arc from 0 to 90 with its corner at 80 becomes 0 to 80.
                    made = Distance(s, k) > Distance(e, k) ? control.AddArc2(cx, cy, r, sa, angle)
                                                           : control.AddArc2(cx, cy, r, angle, ea);
                }
            }
            // An element whose replacement could not be drawn is not listed, so it stays in the
            // drawing.
            if (made > 0) {
                replaced.push_back(number);
                if (number == b) {
                    newB = made;
                }
            }
        }
    }
    // The chain goes on from the replacement of b. Without one, b was not listed for deletion and
    // is itself still a valid end.
    m_nChainElmNo = newB > 0 ? newB : b;
    if (!replaced.empty()) {
        control.Delete(static_cast<std::int32_t>(replaced.size()), replaced.data());
    }
    control.ReDraw();
    return true;
}
