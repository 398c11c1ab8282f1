// The parallel auxiliary line: the reference, the distance dialog, the line or arc and F8.
#include "drafting/clsCmdBlMakeParaLine.h"

#include "document/mdlDevelopToolsPick.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlAddParaHl.h"

#include "figures/mdlCommonAttributes.h"

#include "document/VelmoraDocumentControl.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/Screen.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

// Runs as a state machine: Execute notes the current angle snap, Eventaction turns each click into
// one step, and Finish puts the snap back and ends the command. State 0 picks the reference and
// asks for the distance, then branches to 1 and 2 for a line or 3 and 4 for an arc. The reference
// geometry, distance and start point stay in members between clicks, so StepBack can return to an
// earlier step. m_rubber and m_referenceSelected record what has to be cleared from the screen.
constexpr char16_t kPickReference[] = u"基準となる線分/円弧を選択して下さい";
constexpr char16_t kStartPoint[] = u"補助線の始点を指定して下さい";
constexpr char16_t kEndPoint[] = u"補助線の終点を指定して下さい";
constexpr char16_t kF8[] = u"w";
constexpr std::int16_t kLineType = 2;
constexpr std::int16_t kArcType = 4;
// Serves as the shortest length that is normalised and as the limit below which a normal's y part
// counts as zero.
constexpr double kShortLine = 0.000001;
// Limit for a point lying on the centre, for a new arc's radius and for two arc points being the
// same.
constexpr double kNoRadius = 0.00001;

// The unit vector from the centre toward the point; the plain difference when the point lies
// on the centre.
void Direction(double cx, double cy, double x, double y, double& ux, double& uy) {
    // Centre (0, 0) and point (3, 4) give t = 5 and the vector (0.6, 0.8). The division is skipped
    // near the centre because t may be zero there.
    ux = x - cx;
    uy = y - cy;
    const double t = std::hypot(ux, uy);
    if (t > kNoRadius) {
        ux /= t;
        uy /= t;
    }
}

} // namespace

bool clsCmdBlMakeParaLine::Execute(frmCADView*& Form) {
    m_state = 0;
    forms::SetMousePointer(forms::vbDefault);
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    if (Form != nullptr) {
        CVelmoraCtrl& control = Form->VelmoraControl();
        automation::Bool on = automation::False;
        // Read before HoldOnLine overwrites the snap, because Finish writes these values back.
        control.GetAngleMode(on);
        m_savedAngleMode = on != automation::False;
        control.GetAngleInfo(m_savedBaseX, m_savedBaseY, m_savedBaseAngle, m_savedStep);
    }
    mdlGeneral::SetPromptText(kPickReference);
    return false;
}

bool clsCmdBlMakeParaLine::MakeSupportLine(frmCADView& form, double x1, double y1, double x2,
                                           double y2) {
    // The scope object must stay alive until AddLine has returned, so it is a named local and not
    // a temporary.
    SupportLineScope style(form);
    return form.VelmoraControl().AddLine(x1, y1, x2, y2) > 0;
}

bool clsCmdBlMakeParaLine::MakeSupportArc(frmCADView& form, double sx, double sy, double mx,
                                          double my, double ex, double ey) {
    SupportLineScope style(form);
    return form.VelmoraControl().AddArc(sx, sy, mx, my, ex, ey) > 0;
}

bool clsCmdBlMakeParaLine::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                       double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                       double& Y) {
    // Cancel has to work without a form as well: Finish accepts null and then skips the control.
    if (EvtId == CommandEventId::Cancel || Form == nullptr) {
        return EvtId == CommandEventId::Cancel ? Finish(Form) : false;
    }
    frmCADView& form = *Form;
    if (EvtId == CommandEventId::Text && Str == kF8) {
        StepBack(form);
        return false;
    }
    if (EvtId != CommandEventId::Point) {
        return false;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    switch (m_state) {
    case 0:
        return PickReference(form, X, Y);
    // The click is used as it comes, since the angle snap already holds the cursor on the
    // parallel. The snap is then anchored again at the start point with the same angle, so the end
    // point stays on the same line.
    case 1:
        m_sx = X;
        m_sy = Y;
        ResetRubber(form);
        HoldOnLine(form, m_sx, m_sy);
        control.SetFixedPoint(1, m_sx, m_sy);
        SetRubber(form, 1);
        mdlGeneral::SetPromptText(kEndPoint);
        m_state = 2;
        return false;
    case 2:
        ResetRubber(form);
        MakeSupportLine(form, m_sx, m_sy, X, Y);
        return Finish(Form);
    // StartArc may turn the click down; the state then stays 3 and the user can click again.
    case 3:
        StartArc(form, X, Y);
        return false;
    case 4:
        EndArc(form, X, Y);
        return Finish(Form);
    default:
        return false;
    }
}

bool clsCmdBlMakeParaLine::PickReference(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const std::array<const char16_t*, 3> layers{kBaseLineLayer, kSupportLineLayer,
                                                kOffsetLineLayer};
    std::array<bool, 3> shown{};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // The result becomes the layer's selectable flag below, so a reference cannot be picked on
        // a hidden layer.
        shown[i] = IsLineLayerShown(form, layers[i]);
    }
    std::int32_t hits = 0;
    {
        mdlCommon::AttrScope attributes(form.Document());
        for (std::size_t i = 0; i < layers.size(); ++i) {
            std::int16_t number = 0;
            automation::Bool active = automation::False;
            automation::Bool visible = automation::False;
            automation::Bool selectable = automation::False;
            const QString name = QString::fromStdU16String(layers[i]);
            // A layer name the control does not find is passed over. Active and visible go back as
            // they were read; only selectable changes.
            if (control.GetLayerNameInfo(name, number, active, visible, selectable) !=
                automation::False) {
                control.SetLayerNameInfo(name, active, visible, automation::ToBool(shown[i]));
            }
        }
        control.ClearElementMask();
        const std::array<std::int16_t, 2> types{kLineType, kArcType};
        // Limits the pick to lines and arcs, which is why the code after it may treat whatever is
        // not a line as an arc. The mask is cleared again after the pick so that it does not
        // narrow later selections.
        control.SetElementMask(1, 2, types.data());
        hits = mdlCommon::PickNearestFirst(form.Document(), x, y, 1, false);
        control.ClearElementMask();
    }
    // A miss leaves state and prompt alone, so the next click tries again.
    if (hits <= 0) {
        return false;
    }
    // Set before the element is fetched, so Finish clears the selection even when the fetch gives
    // nothing.
    m_referenceSelected = true;
    const auto selection = control.GetSelectElements();
    const auto reference = selection ? selection->GetItem(0) : nullptr;
    if (!reference) {
        return false;
    }
    const std::int32_t type = reference->GetType();
    if (type == kLineType) {
        reference->GetLineData(m_x1, m_y1, m_x2, m_y2);
    } else {
        double start = 0.0;
        double end = 0.0;
        reference->GetArcData(m_cx, m_cy, m_r, start, end);
    }

    forms::SetMousePointer(forms::vbDefault);
    frmBlAddParaHl dialog(MainWindowOwner());
    dialog.Load();
    dialog.ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    // The true from Finish travels through Eventaction and ends the command. Each path unloads the
    // dialog, and the distance is read before that.
    if (!dialog.IsOK()) {
        dialog.Unload();
        return Finish(&form);
    }
    m_distance = dialog.GetValue();
    dialog.Unload();

    if (type == kLineType) {
        SetUpParallelLine(form);
    } else {
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        mdlGeneral::SetPromptText(kStartPoint);
        m_state = 3;
    }
    return false;
}

// Finds the unit normal of the reference and moves its first end along it by the distance; that
// point and m_angle define the parallel. Reference (0, 0) to (4, 0) with distance 2 gives the
// normal (0, 1) and the base point (0, 2). Drawn the other way round, the normal (0, -1) is
// flipped and the base point is (4, 2), on the same parallel.
void clsCmdBlMakeParaLine::SetUpParallelLine(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_angle = control.GetVectAngle(m_x2 - m_x1, m_y2 - m_y1);
    const double length = control.Get2PDist(m_x1, m_y1, m_x2, m_y2);
    double nx = -(m_y2 - m_y1);
    double ny = m_x2 - m_x1;
    // A reference of almost no length keeps its undivided normal, which avoids a division by zero.
    if (length > kShortLine) {
        nx /= length;
        ny /= length;
    }
    // A positive distance goes to the side of increasing y, for a vertical line of increasing
    // x, whichever way the reference was drawn.
    const bool flip = std::fabs(ny) >= kShortLine ? ny < 0.0 : nx < 0.0;
    // For a vertical reference (0, 0) to (0, 5) the normal is (-1, 0); ny is zero, so nx decides
    // and the flip gives (1, 0).
    if (flip) {
        nx = -nx;
        ny = -ny;
    }
    m_px = m_x1 + m_distance * nx;
    m_py = m_y1 + m_distance * ny;
    HoldOnLine(form, m_px, m_py);
    control.SetFixedPoint(1, m_px, m_py);
    SetRubber(form, 1);
    mdlGeneral::SetPromptText(kStartPoint);
    m_state = 1;
}

void clsCmdBlMakeParaLine::HoldOnLine(frmCADView& form, double baseX, double baseY) {
    // With the step 180 the angle snap holds the cursor on the one line through the base point
    // at the reference's angle.
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCmdManager::KeepAngleMode();
    // Uses m_angle, so SetUpParallelLine must have computed it before the first call.
    control.SetAngleInfo(baseX, baseY, m_angle, 180.0);
    control.SetAngleMode(automation::True);
}

// The click decides the side and the direction, not the radius itself. With a reference radius of
// 10 and distance 3, a click 12 from the centre gives radius 13, and one at 10 or less gives 7.
void clsCmdBlMakeParaLine::StartArc(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    double ux = 0.0;
    double uy = 0.0;
    Direction(m_cx, m_cy, x, y, ux, uy);
    const double t = control.Get2PDist(m_cx, m_cy, x, y);
    // Always from the reference's own radius: stepping back and clicking again never adds the
    // distance twice.
    const double radius = t > m_r ? m_r + m_distance : m_r - m_distance;
    // Inside the circle a distance as large as the reference radius leaves no arc. Returning
    // before any member is changed keeps the command waiting for another start point.
    if (radius <= kNoRadius) {
        return;
    }
    m_radius = radius;
    // Projects the click onto the new circle: with centre (0, 0) and radius 13, a click at (12, 0)
    // starts the arc at (13, 0).
    m_sx = m_cx + m_radius * ux;
    m_sy = m_cy + m_radius * uy;
    control.SetFixedPoint(1, m_cx, m_cy);
    control.SetFixedPoint(2, m_sx, m_sy);
    SetRubber(form, 4);
    mdlGeneral::SetPromptText(kEndPoint);
    m_state = 4;
}

void clsCmdBlMakeParaLine::EndArc(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    double wx = 0.0;
    double wy = 0.0;
    Direction(m_cx, m_cy, x, y, wx, wy);
    // Only the direction of the end click counts: with centre (0, 0) and radius 13, a click at (0,
    // 50) ends the arc at (0, 13).
    const double ex = m_cx + m_radius * wx;
    const double ey = m_cy + m_radius * wy;
    // The middle point of the rubber arc as the user last saw it, so the arc runs on that side.
    double mx = 0.0;
    double my = 0.0;
    // Must be asked before ResetRubber takes the rubber arc away.
    const bool drawn = control.GetRubberArcMPos(mx, my) != automation::False;
    ResetRubber(form);
    // Grows with the radius but is held at 1e-6 or more below: the floor applies up to radius
    // 1000, and radius 50000 allows 5e-5.
    const double tolerance = 1e-9 * std::max(1.0, m_radius);
    const bool onCircle = drawn && std::fabs(std::hypot(mx - m_cx, my - m_cy) - m_radius) <=
                                       std::max(tolerance, 1e-6);
    // Three points define an arc only when they differ, so a middle point on either end is
    // rejected.
    const bool distinct =
        std::hypot(mx - m_sx, my - m_sy) > kNoRadius && std::hypot(mx - ex, my - ey) > kNoRadius;
    if (!onCircle || !distinct) {
        // No rubber arc was drawn (the cursor never moved): the arc runs counter-clockwise from
        // the start point to the end point.
        const double a0 = std::atan2(m_sy - m_cy, m_sx - m_cx);
        double sweep = std::atan2(ey - m_cy, ex - m_cx) - a0;
        // The difference of two atan2 results can be negative. A start at 0 and an end at -90
        // degrees give -90, which becomes 270, and the middle point lies at 135 degrees.
        while (sweep <= 0.0) {
            sweep += 2.0 * std::numbers::pi;
        }
        mx = m_cx + m_radius * std::cos(a0 + sweep / 2.0);
        my = m_cy + m_radius * std::sin(a0 + sweep / 2.0);
    }
    MakeSupportArc(form, m_sx, m_sy, mx, my, ex, ey);
}

void clsCmdBlMakeParaLine::StepBack(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    switch (m_state) {
    // Both first steps return to the reference pick, and the distance will be asked again. The
    // snap is only switched off here; its saved settings wait for Finish.
    case 1:
    case 3:
        ResetRubber(form);
        mdlCmdManager::ReleaseAngleMode();
        m_state = 0;
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
        control.SetAngleMode(automation::False);
        mdlGeneral::SetPromptText(kPickReference);
        control.ClearSelect();
        m_referenceSelected = false;
        break;
    // The start click moved the snap's anchor, so it goes back to the base point kept in m_px and
    // m_py; the parallel need not be computed again.
    case 2:
        ResetRubber(form);
        HoldOnLine(form, m_px, m_py);
        control.SetFixedPoint(1, m_px, m_py);
        SetRubber(form, 1);
        mdlGeneral::SetPromptText(kStartPoint);
        m_state = 1;
        break;
    // The reference arc is untouched, so the next start click works out the radius afresh.
    case 4:
        ResetRubber(form);
        mdlGeneral::SetPromptText(kStartPoint);
        m_state = 3;
        break;
    default:
        break;
    }
}

void clsCmdBlMakeParaLine::SetRubber(frmCADView& form, std::int16_t type) {
    form.VelmoraControl().SetRubber(type);
    m_rubber = true;
}

void clsCmdBlMakeParaLine::ResetRubber(frmCADView& form) {
    // The flag makes repeated calls harmless, as when EndArc has removed the rubber and Finish
    // asks again.
    if (m_rubber) {
        form.VelmoraControl().ResetRubber();
        m_rubber = false;
    }
}

// Common end for cancel, an unconfirmed distance and a finished element. It returns true so that
// callers can pass its result straight on as the end of the command.
bool clsCmdBlMakeParaLine::Finish(frmCADView* form) {
    mdlCmdManager::ReleaseAngleMode();
    if (form != nullptr) {
        CVelmoraCtrl& control = form->VelmoraControl();
        if (m_referenceSelected) {
            control.ClearSelect();
        }
        ResetRubber(*form);
        control.SetAngleMode(automation::ToBool(m_savedAngleMode));
        control.SetAngleInfo(m_savedBaseX, m_savedBaseY, m_savedBaseAngle, m_savedStep);
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return true;
}
