// Two-point auxiliary lines: points, arcs, Enter, F8 and the input-method window.
#include "drafting/clsCmdBlMake2pLine.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlMake2pLineOption.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"

namespace {

// Turns a chain of clicks into lines and arcs and keeps enough about each click to take it back.
// TakePoint saves the current m_state in the new Point, advances m_state, draws and stores the
// numbers of what it drew; StepBack reverses this with the last Point. ShowInputState derives the
// rubber band from m_state after either of them. m_chainOpen is true exactly while m_points holds
// a point. The option window lives from Execute to Finish and supplies the input method for each
// click.
constexpr char16_t kStartPoint[] = u"補助線の始点を指定して下さい";
constexpr char16_t kNextPoint[] = u"補助線の次の点を指定して下さい(Enterキーで確定)";
constexpr char16_t kF8[] = u"w"; // the key text of F8, character 119

} // namespace

// Defined here and not in the header, where frmBlMake2pLineOption is only declared: unique_ptr
// needs the complete type to destroy it.
clsCmdBlMake2pLine::clsCmdBlMake2pLine() = default;

clsCmdBlMake2pLine::~clsCmdBlMake2pLine() {
    CloseOptionWindow();
}

// release leaves m_option null, so a second call does nothing and the destructor can follow
// Finish.
void clsCmdBlMake2pLine::CloseOptionWindow() {
    if (m_option) {
        m_option->Unload();
        // The window may be the one whose close box ended the command: it goes once its own
        // event is over.
        m_option.release()->deleteLater();
    }
}

bool clsCmdBlMake2pLine::Execute(frmCADView*& /*Form*/) {
    m_chainOpen = false;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    forms::SetMousePointer(forms::vbArrow);
    m_option = std::make_unique<frmBlMake2pLineOption>();
    m_option->ShowModeless();
    m_state = InputState{};
    m_points.clear();
    mdlGeneral::SetPromptText(kStartPoint);
    return false;
}

std::int32_t clsCmdBlMake2pLine::AddSupportLine(frmCADView& form, double x1, double y1, double x2,
                                                double y2) {
    // The scope object lives until AddLine has returned, so the line is added while the style is
    // in force.
    SupportLineScope style(form);
    return form.VelmoraControl().AddLine(x1, y1, x2, y2);
}

std::int32_t clsCmdBlMake2pLine::AddSupportArc(frmCADView& form, double x1, double y1, double x2,
                                               double y2, double x3, double y3) {
    SupportLineScope style(form);
    return form.VelmoraControl().AddArc(x1, y1, x2, y2, x3, y3);
}

bool clsCmdBlMake2pLine::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                     double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                     double& Y) {
    if (Form == nullptr) {
        // Even without a view Esc goes through Finish, which closes the option window.
        return EvtId == CommandEventId::Cancel ? Finish() : false;
    }
    frmCADView& form = *Form;
    switch (EvtId) {
    case CommandEventId::Point:
        TakePoint(form, X, Y);
        return false;
    case CommandEventId::Text:
        if (Str == EnterText) {
            // Enter on an open chain closes only the chain, so a second Enter is needed to end the
            // command.
            if (m_points.empty()) {
                return Finish();
            }
            EndChain(form);
        } else if (Str == kF8 && m_chainOpen) {
            StepBack(form);
        }
        return false;
    case CommandEventId::Cancel:
        if (m_chainOpen) {
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            m_rubber.reset();
        }
        return Finish();
    default:
        return false;
    }
}

void clsCmdBlMake2pLine::TakePoint(frmCADView& form, double x, double y) {
    Point point;
    point.X = x;
    point.Y = y;
    // Read at the click, so changing the method later does not affect points already taken.
    // Without the window the method is straight lines.
    point.Mode = m_option ? m_option->GetOption() : 0;
    // Has to be copied before m_state changes below; F8 would otherwise return to the state after
    // this point.
    point.Before = m_state;

    // The first point only anchors the chain: it adds no element, whichever method is chosen.
    if (!m_chainOpen) {
        m_chainOpen = true;
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
        m_state.LastX = x;
        m_state.LastY = y;
        m_points.push_back(point);
        ShowInputState(form, false);
        mdlGeneral::SetPromptText(kNextPoint);
        return;
    }

    m_rubber.reset();
    if (point.Mode == 0) {
        const std::int32_t line = AddSupportLine(form, m_state.LastX, m_state.LastY, x, y);
        // A refused line is not recorded, but the point still counts and the chain goes on from
        // it.
        if (line > 0) {
            point.Elements.push_back(line);
        }
        m_state.LastX = x;
        m_state.LastY = y;
    } else if (m_state.ArcPhase == 0) {
        // The arc's middle point: the arc runs from the previous point through this one.
        m_state.ArcStartX = m_state.LastX;
        m_state.ArcStartY = m_state.LastY;
        m_state.LastX = x;
        m_state.LastY = y;
        // Nothing is drawn yet, so this point keeps an empty Elements. With (0,0) as the previous
        // point and (5,5) picked now, the arc start is (0,0) and the last point (5,5); a following
        // (10,0) then draws the arc through all three.
        m_state.ArcPhase = 1;
    } else {
        const std::int32_t arc = AddSupportArc(form, m_state.ArcStartX, m_state.ArcStartY,
                                               m_state.LastX, m_state.LastY, x, y);
        if (arc > 0) {
            point.Elements.push_back(arc);
        }
        m_state.LastX = x;
        m_state.LastY = y;
        m_state.ArcPhase = 0;
        if (m_option) {
            // One arc per choice: the following point is a straight line again unless the arc is
            // chosen anew.
            m_option->SetOption(0);
        }
    }
    // Stores a copy, so Elements must be complete by now.
    m_points.push_back(point);
    ShowInputState(form, false);
}

// The fixed points are set before the band that uses them: start and middle point while an arc is
// half entered, otherwise just the chain's end. Going forward, setOption is false so that the
// user's choice in the window stands.
void clsCmdBlMake2pLine::ShowInputState(frmCADView& form, bool setOption) {
    CVelmoraCtrl& control = form.VelmoraControl();
    if (m_state.ArcPhase == 1) {
        control.SetFixedPoint(1, m_state.ArcStartX, m_state.ArcStartY);
        control.SetFixedPoint(2, m_state.LastX, m_state.LastY);
        m_rubber.emplace(control, 5);
        if (setOption && m_option) {
            m_option->SetOption(1);
        }
    } else {
        control.SetFixedPoint(1, m_state.LastX, m_state.LastY);
        m_rubber.emplace(control, 1);
        if (setOption && m_option) {
            m_option->SetOption(0);
        }
    }
}

void clsCmdBlMake2pLine::StepBack(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    m_rubber.reset();
    // There is a last point here, because F8 gets through only while m_chainOpen is true.
    Point removed = std::move(m_points.back());
    m_points.pop_back();
    // The chain's first point and an arc's middle point added nothing, so there is nothing to
    // delete for them.
    if (!removed.Elements.empty()) {
        control.Delete(static_cast<std::int32_t>(removed.Elements.size()), removed.Elements.data());
    }
    // After straight points A, B and C, the state saved with C has B as its last point: the line
    // from B to C is gone and the next one starts at B again.
    m_state = removed.Before;
    if (m_points.empty()) {
        m_chainOpen = false;
        m_state.ArcPhase = 0;
        return;
    }
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    // Input stays relative, so the command manager's last point has to move back along with the
    // chain's end.
    s.LastPointX = m_state.LastX;
    s.LastPointY = m_state.LastY;
    ShowInputState(form, true);
}

void clsCmdBlMake2pLine::EndChain(frmCADView& /*form*/) {
    m_rubber.reset();
    // Only the record is dropped, not the drawn elements; F8 can no longer reach them afterwards.
    m_points.clear();
    m_state.ArcPhase = 0;
    m_chainOpen = false;
}

bool clsCmdBlMake2pLine::Finish() {
    m_rubber.reset();
    if (m_option) {
        // An arc's suspended ortho step comes back with the command's end.
        if (m_option->GetOption() != 0) {
            m_option->SetOption(0);
        }
    }
    CloseOptionWindow();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    return true;
}
