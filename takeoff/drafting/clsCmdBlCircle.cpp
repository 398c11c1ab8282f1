// The auxiliary circle: the centre, the radius by a click or a number, F8, Enter and Esc.
#include "drafting/clsCmdBlCircle.h"

#include "drafting/SupportLineStyle.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"

namespace {

// F8 reaches Eventaction as a Text event carrying this string, not as an event of its own.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kCircleCentre[] = u"円の補助線の中心点位置を指定して下さい";
constexpr char16_t kCircleRadius[] = u"円の半径を入力して下さい";

void SetInputMode(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

} // namespace

// Serves as the start of the command and as the return to the first step after each circle. It
// does not drop the rubber band; AddCircle does that before calling it.
bool clsCmdBlCircle::Execute(frmCADView*& /*Form*/) {
    m_state = 0;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    mdlGeneral::SetPromptText(kCircleCentre);
    return false;
}

void clsCmdBlCircle::AddCircle(frmCADView& form, double radius) {
    m_rubber.reset();
    CVelmoraCtrl& control = form.VelmoraControl();
    // Opens the undo step that this one circle makes up.
    control.BeginCmd();
    {
        // The inner block ends the style scope right after the circle is added, so the control's
        // own attributes are back before the redraw.
        SupportLineScope style(form);
        control.AddCircle(m_cx, m_cy, radius);
    }
    control.ReDraw();
    // Execute takes a reference to a pointer, so it needs a named variable here.
    frmCADView* self = &form;
    Execute(self);
}

bool clsCmdBlCircle::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                 double& Value, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        // Without a view nothing can be drawn, and only Cancel ends the command.
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    switch (EvtId) {
    case CommandEventId::Point:
        if (m_state == 0) {
            forms::SetMousePointer(forms::vbDefault);
            control.SetFixedPoint(1, X, Y);
            m_rubber.emplace(control, 2);
            // The centre is kept because the event that gives the radius brings only its own point
            // or number.
            m_cx = X;
            m_cy = Y;
            SetInputMode(mdlCmdManager::InputModes::Number);
            m_state = 1;
            mdlGeneral::SetPromptText(kCircleRadius);
        } else {
            // The second click sets the radius by its distance from the centre: centre 0, 0 and
            // click 300, 400 give 500.
            AddCircle(form, control.Get2PDist(m_cx, m_cy, X, Y));
        }
        return false;
    case CommandEventId::Number:
        // A number typed before the centre is set is ignored.
        if (m_state == 1) {
            AddCircle(form, Value);
        }
        return false;
    case CommandEventId::Text:
        // Enter ends the command in either state; a centre without a radius leaves no circle
        // behind.
        if (Str == EnterText) {
            m_rubber.reset();
            return true;
        }
        if (Str == kF8 && m_state == 1) {
            m_rubber.reset();
            mdlGeneral::SetPromptText(kCircleCentre);
            m_state = 0;
        }
        return false;
    case CommandEventId::Cancel:
        m_rubber.reset();
        return true;
    default:
        return false;
    }
}
