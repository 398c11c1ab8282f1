// The auxiliary rectangle: the two corners, F8, Enter and Esc.
#include "drafting/clsCmdBlRect.h"

#include "drafting/SupportLineStyle.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"

#include <algorithm>
#include <array>

namespace {

// Collects two clicks and draws the box between them as four separate lines. The first click
// stores its corner in m_x and m_y and starts the rubber band; the second ends the band, passes
// both corners to AddAuxLines and calls Execute to wait for a new first corner. m_rubber holds a
// value only while the second corner is pending, so each way out of that state resets it.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kRectFirst[] = u"長方形の補助線領域の第1点を指定して下さい";
constexpr char16_t kRectSecond[] = u"長方形の補助線領域の第2点を指定して下さい";

void SetInputMode(std::int16_t mode) {
    mdlCmdManager::State().InputMode = mode;
}

} // namespace

bool clsCmdBlRect::Execute(frmCADView*& /*Form*/) {
    m_state = 0;
    SetInputMode(mdlCmdManager::InputModes::AbsolutePoint);
    forms::SetMousePointer(forms::vbDefault);
    mdlGeneral::SetPromptText(kRectFirst);
    return false;
}

bool clsCmdBlRect::AddAuxLines(frmCADView& form, double x1, double y1, double x2, double y2) {
    const double minX = std::min(x1, x2);
    const double maxX = std::max(x1, x2);
    const double minY = std::min(y1, y2);
    const double maxY = std::max(y1, y2);
    // The corners may come in either order. (8,1) and (2,5) give the path (2,1), (2,5), (8,5),
    // (8,1), (2,1); the fifth entry repeats the first so that j + 1 closes the box.
    const std::array<double, 5> xs{minX, minX, maxX, maxX, minX};
    const std::array<double, 5> ys{minY, maxY, maxY, minY, minY};
    CVelmoraCtrl& control = form.VelmoraControl();
    // Called once before the first line, so the four sides are undone together.
    control.BeginCmd();
    SupportLineScope style(form);
    int added = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        if (control.AddLine(xs[j], ys[j], xs[j + 1], ys[j + 1]) > 0) {
            ++added;
        }
    }
    return added == 4;
}

bool clsCmdBlRect::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    switch (EvtId) {
    case CommandEventId::Point:
        if (m_state == 0) {
            m_x = X;
            m_y = Y;
            m_state = 1;
            form.VelmoraControl().SetFixedPoint(1, X, Y);
            m_rubber.emplace(form.VelmoraControl(), 7);
            SetInputMode(mdlCmdManager::InputModes::RelativePoint);
            mdlGeneral::SetPromptText(kRectSecond);
        } else {
            // The band ends before the sides are drawn and before Execute sets the state back to
            // 0.
            m_rubber.reset();
            AddAuxLines(form, m_x, m_y, X, Y);
            form.VelmoraControl().ReDraw();
            Execute(Form);
        }
        return false;
    case CommandEventId::Text:
        if (Str == EnterText) {
            m_rubber.reset();
            return true;
        }
        // F8 counts only after the first corner; before it there is nothing to take back.
        if (Str == kF8 && m_state == 1) {
            m_rubber.reset();
            mdlGeneral::SetPromptText(kRectFirst);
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
