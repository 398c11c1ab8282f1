// Extend of auxiliary lines and arcs: the pick, the new end, F8, Enter and Esc.
#include "drafting/clsCmdBlExtend.h"

#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopToolsPick.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/mdlSelect.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

#include <cmath>
#include <numbers>

namespace {

// Moves one end of a line or arc by adding a replacement and deleting the original. m_step sends a
// point event either to Pick, which finds the element and decides which end moves, or to NewEnd,
// which builds the replacement from what Pick stored: the kept end of a line, or the centre,
// radius and kept angle of an arc. m_rubber and m_angleSnap record what Pick switched on in the
// control, so that LeaveStep can switch off just that. After an extension Begin returns to the
// pick, and the command runs until Enter or Esc.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kPickPrompt[] = u"延長する補助線を指定して下さい";
constexpr char16_t kEndPrompt[] = u"延長する方向を指定して下さい";
// Element types as GetType reports them; the mask for the pick takes the same values.
constexpr std::int16_t kLine = 2;
constexpr std::int16_t kArc = 4;
// A new point nearer the arc's centre than this gives no direction.
constexpr double kNoDirection = 0.00002;

// Arc angles are held in degrees while std::cos and std::sin take radians: 90 becomes about
// 1.5708.
double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

// Does not touch the rubber band or the angle snap, so a caller coming from step 1 has to run
// LeaveStep first.
void clsCmdBlExtend::Begin() {
    m_step = 0;
    m_elmNo = 0;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kPickPrompt);
}

bool clsCmdBlExtend::Execute(frmCADView*& /*Form*/) {
    Begin();
    return false;
}

bool clsCmdBlExtend::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                 double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    switch (EvtId) {
    case CommandEventId::Point:
        if (m_step == 0) {
            Pick(form, X, Y);
        } else {
            NewEnd(form, X, Y);
        }
        return false;
    case CommandEventId::Text:
        if (Str == kF8) {
            if (m_step == 1) {
                // The picked element is still selected in step 1, so going back also clears the
                // selection. In step 0 there is nothing to take back and F8 is ignored.
                LeaveStep(form);
                form.VelmoraControl().ClearSelect();
                form.VelmoraControl().ReDraw();
                Begin();
            }
            return false;
        }
        if (Str != EnterText) {
            return false;
        }
        // Enter ends the command just as Esc does; extensions already made stay, and a picked
        // element without a new end is left unchanged.
        [[fallthrough]];
    case CommandEventId::Cancel:
        LeaveStep(form);
        return true;
    default:
        return false;
    }
}

// x and y are references because a line pick replaces them with the point on the line, which
// travels back through X and Y of Eventaction. Each early return leaves m_step at 0, so the next
// point is simply a new pick.
void clsCmdBlExtend::Pick(frmCADView& form, double& x, double& y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    forms::SetMousePointer(forms::vbDefault);
    std::int32_t found = 0;
    {
        // The inner block ends the life of the mask right after the pick, before the selection is
        // read.
        mdlSelect::SupportLineMask mask(control, {kLine, kArc});
        found = mask.Set() ? mdlCommon::PickNearestFirst(form.Document(), x, y, 1, false) : 0;
    }
    if (found != 1) {
        return;
    }
    const auto selection = control.GetSelectElements();
    const auto element = selection ? selection->GetItem(0) : nullptr;
    if (!element) {
        return;
    }
    m_elmNo = element->GetElmNo();
    m_type = element->GetType();
    if (m_type == kLine) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        element->GetLineData(x1, y1, x2, y2);
        double fx = 0.0;
        double fy = 0.0;
        if (control.GetOnPoint(x1, y1, x2, y2, x, y, fx, fy) != 0) {
            return;
        }
        // For a line from (0,0) to (10,0) picked at (8,0), d1 is 8 and d2 is 2: (0,0) is kept and
        // the end at (10,0) moves.
        const double d1 = control.Get2PDist(fx, fy, x1, y1);
        const double d2 = control.Get2PDist(fx, fy, x2, y2);
        // The end nearer the pick moves; at equal distances the second one.
        if (d1 >= d2) {
            m_keptX = x1;
            m_keptY = y1;
        } else {
            m_keptX = x2;
            m_keptY = y2;
        }
        const double length = control.Get2PDist(x1, y1, x2, y2);
        // Dividing by the length gives GetVectAngle a unit vector.
        const double angle = control.GetVectAngle((x2 - x1) / length, (y2 - y1) / length);
        // The snap starts from the line's own angle with a step of 180, which leaves the two
        // directions along the line.
        control.SetAngleInfo(fx, fy, angle, 180.0);
        control.SetAngleMode(automation::True);
        m_angleSnap = true;
        control.SetFixedPoint(1, fx, fy);
        control.SetRubber(1);
        m_rubber = true;
        // Typed relative input in the next step starts at the picked point.
        x = fx;
        y = fy;
        // Paired with ReleaseAngleMode in LeaveStep.
        mdlCmdManager::KeepAngleMode();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    } else if (m_type == kArc) {
        double sa = 0.0;
        double ea = 0.0;
        element->GetArcData(m_cx, m_cy, m_r, sa, ea);
        double nx = 0.0;
        double ny = 0.0;
        // Only the return value matters; the distances below are measured from the pick itself,
        // not from nx and ny.
        if (control.GetOnPointElm(m_elmNo, x, y, nx, ny) != 0) {
            return;
        }
        const double sx = m_cx + m_r * std::cos(Radians(sa));
        const double sy = m_cy + m_r * std::sin(Radians(sa));
        const double ex = m_cx + m_r * std::cos(Radians(ea));
        const double ey = m_cy + m_r * std::sin(Radians(ea));
        const double d1 = control.Get2PDist(x, y, sx, sy);
        const double d2 = control.Get2PDist(x, y, ex, ey);
        // For an arc of radius 10 about (0,0) from 0 to 90 degrees, a pick at (9.5,3) is about 3.0
        // from the start and 11.8 from the end, so the start moves and 90 is kept. At equal
        // distances the start moves, unlike the line, where the second end does.
        m_movingStart = d1 <= d2;
        m_keptAngle = m_movingStart ? ea : sa;
        control.SetFixedPoint(1, m_cx, m_cy);
        if (m_movingStart) {
            control.SetFixedPoint(2, sx, sy);
        } else {
            control.SetFixedPoint(2, ex, ey);
        }
        control.SetRubber(4);
        m_rubber = true;
    } else {
        return;
    }
    m_step = 1;
    mdlGeneral::SetPromptText(kEndPrompt);
}

void clsCmdBlExtend::NewEnd(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    // Tested before LeaveStep, so a refused point leaves step 1 and its rubber band as they are.
    // It also keeps the divisor d below away from zero.
    if (m_type == kArc && control.Get2PDist(m_cx, m_cy, x, y) < kNoDirection) {
        // The centre gives no direction for the moving end: the point is not taken.
        return;
    }
    LeaveStep(form);
    // Comes before the replacement is added, so that adding and deleting belong to the same undo
    // step.
    control.BeginCmd();
    std::int32_t replacement = 0;
    {
        SupportLineScope style(form);
        if (m_type == kLine) {
            // The kept end becomes the first point. When the first end was the moving one, the new
            // line therefore runs opposite to the old one.
            replacement = control.AddLine(m_keptX, m_keptY, x, y);
        } else {
            const double d = control.Get2PDist(m_cx, m_cy, x, y);
            const double angle = control.GetVectAngle((x - m_cx) / d, (y - m_cy) / d);
            // The start angle stays first and the end angle second, which preserves the arc's
            // sense. With 0 to 90 degrees, a moving start and a new point in direction 330, the
            // new arc runs from 330 to 90; the distance of the point plays no part.
            replacement = m_movingStart ? control.AddArc2(m_cx, m_cy, m_r, angle, m_keptAngle)
                                        : control.AddArc2(m_cx, m_cy, m_r, m_keptAngle, angle);
        }
    }
    if (replacement > 0) {
        control.Delete(1, &m_elmNo);
    }
    control.ReDraw();
    // Also reached when the control refused the replacement; the original is then still there and
    // can be picked again.
    Begin();
}

// The flags let this run in either step: a second call, such as Esc after a finished extension,
// finds both false and does nothing.
void clsCmdBlExtend::LeaveStep(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    if (m_rubber) {
        control.ResetRubber();
        m_rubber = false;
    }
    if (m_angleSnap) {
        mdlCmdManager::ReleaseAngleMode();
        control.SetAngleMode(automation::False);
        m_angleSnap = false;
    }
}
