// Base-drawing rotation and its reset.
#include "files/clsCmdDrawRotate.h"
#include "files/clsCmdDrawRotateReset.h"

#include "document/DrawingSettingsArea.h"
#include "document/mdlCommonFileGuards.h"
#include "document/mdlCommonStartupDrawing.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "framework/MainWindow.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <QAction>

#include <vector>

namespace {

// Angles not above this count as no rotation; the reset writes it.
constexpr double kNotRotated = 0.00001;
// StoreRotation writes the centre at these two positions and the reset reads it back from them.
// Moving either one would make the reset turn already rotated drawings about a wrong point.
constexpr std::int32_t kCentreX = 712;
constexpr std::int32_t kCentreY = 720;

// Anything other than OK counts as a refusal, so both commands leave the drawing untouched in that
// case.
bool Confirm(const char16_t* text) {
    return forms::MsgBox(text, forms::vbOKCancel, u"確認") == forms::vbOK;
}

} // namespace

// ---- Rotation ----

void clsCmdDrawRotate::ShowRotationMenus(bool rotated) {
    MainWindow* window = MainWindow::Instance();
    if (window == nullptr) {
        return;
    }
    if (QAction* item = window->MenuItem(QStringLiteral("mnuDrawRotate"))) {
        item->setEnabled(!rotated);
    }
    if (QAction* item = window->MenuItem(QStringLiteral("mnuDrawRotateReset"))) {
        item->setEnabled(rotated);
    }
}

bool clsCmdDrawRotate::Execute(frmCADView*& Form) {
    // Returning true ends the command before any state is set; false, further down, keeps it
    // waiting for the two points.
    if (!Confirm(u"下図回転後、UNDO情報がクリアされますが、よろしいですか?")) {
        return true;
    }
    m_state = 0;
    m_form = Form;
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    forms::SetMousePointer(forms::vbDefault);
    if (Form != nullptr) {
        Form->Velmora().ClearSelect();
    }
    mdlGeneral::SetPromptText(u"水平にしたい線分の1点目を指定してください");
    return false;
}

// The centre comes from the members, not from the caller, so this must run only after Eventaction
// has taken the first point.
void clsCmdDrawRotate::StoreRotation(double angle) {
    if (m_form == nullptr) {
        return;
    }
    CVelmoraCtrl& control = m_form->VelmoraControl();
    control.SetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position, angle);
    control.SetUserAreaDouble(kCentreX, m_x1);
    control.SetUserAreaDouble(kCentreY, m_y1);
}

// Works as a two-step machine on m_state: the first point is kept and anchors a rubber line, the
// second gives the angle, turns the drawing and ends the command with true. Events other than
// points, text and cancel are ignored.
bool clsCmdDrawRotate::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                                   double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                   double& Y) {
    if (Form == nullptr) {
        return false;
    }
    m_form = Form;
    VelmoraAccess& velmora = Form->Velmora();
    switch (EvtId) {
    case CommandEventId::Point:
        break;
    case CommandEventId::Text:
    case CommandEventId::Cancel:
        // The rubber line is up only between the two points; m_rubber remembers that, so leaving
        // early takes it down just when it is there.
        if (m_rubber) {
            velmora.ResetRubber();
            m_rubber = false;
        }
        if (EvtId == CommandEventId::Cancel) {
            velmora.ClearSelect();
        }
        return true;
    default:
        return false;
    }

    if (m_state == 0) {
        // The first point serves twice: as the start of the line to level and as the centre of the
        // turn, which StoreRotation records later.
        m_x1 = X;
        m_y1 = Y;
        velmora.SetFixedPoint(1, X, Y);
        velmora.SetRubber(1);
        m_rubber = true;
        m_state = 1;
        mdlGeneral::SetPromptText(u"水平にしたい線分の2点目を指定してください");
        return false;
    }

    velmora.BeginCmd();
    velmora.ResetRubber();
    m_rubber = false;
    const double d = velmora.Get2PDist(m_x1, m_y1, X, Y);
    // Two points on one spot give no direction: the point is dropped.
    if (!(d > 0.0)) {
        // m_state stays 1, so the next point is again tried as the second one against the same
        // first point.
        return false;
    }
    // Dividing by d makes a direction of length 1: from (10, 10) to (13, 14), d is 5 and the
    // direction is (0.6, 0.8).
    const double theta = velmora.GetVectAngle((X - m_x1) / d, (Y - m_y1) / d);
    const std::vector<std::int32_t> numbers = velmora.LiveElementNumbers();
    // A line that is already level needs no turn, and an angle this small would read as not
    // rotated afterwards. The negated comparison also rejects a NaN angle. With no elements there
    // is nothing to turn.
    if (!(theta >= kNotRotated) || numbers.empty()) {
        return false;
    }
    CVelmoraCtrl& control = Form->VelmoraControl();
    // The line lies at theta, so turning by -theta levels it. UndoRotation makes the same call
    // with the recorded centre and +theta; the two have to stay mirror images for the reset to
    // restore the drawing.
    control.EditMove(static_cast<std::int32_t>(numbers.size()), numbers.data(), m_x1, m_y1, -theta,
                     1.0, automation::False, m_x1, m_y1);
    // Undoing the move alone would leave the recorded angle standing, and a later reset would then
    // turn a drawing that is already back in place.
    mdlCommon::ResetUndoHistory(*Form);
    StoreRotation(theta);
    ShowRotationMenus(true);
    return true;
}

// ---- Reset ----

bool clsCmdDrawRotateReset::Execute(frmCADView*& Form) {
    if (!Confirm(u"下図回転解除後、UNDO情報がクリアされますが、よろしいですか?")) {
        return true;
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
    forms::SetMousePointer(forms::vbDefault);
    if (Form != nullptr) {
        Form->Velmora().ClearSelect();
        UndoRotation(*Form);
    }
    clsCmdDrawRotate::ShowRotationMenus(false);
    return false;
}

bool clsCmdDrawRotateReset::Eventaction(frmCADView*& /*Form*/, std::int16_t& /*EvtId*/,
                                        std::u16string& /*Str*/, double& /*Value*/,
                                        std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return true;
}

bool clsCmdDrawRotateReset::UndoRotation(frmCADView& Form) {
    CVelmoraCtrl& control = Form.VelmoraControl();
    // The angle has to be read before the marker overwrites it at the end of this method.
    const double theta = control.GetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position);
    const double x = control.GetUserAreaDouble(kCentreX);
    const double y = control.GetUserAreaDouble(kCentreY);
    const std::vector<std::int32_t> numbers = Form.Velmora().LiveElementNumbers();
    // A drawing that is not rotated is not turned by the marker angle, and an empty list
    // would make the move work on the selection: only the marker is written then.
    if (mdlCommon::IsBaseDrawingRotated(control) && !numbers.empty()) {
        control.EditMove(static_cast<std::int32_t>(numbers.size()), numbers.data(), x, y, theta,
                         1.0, automation::False, x, y);
    }
    mdlCommon::ResetUndoHistory(Form);
    // Only the angle tells whether the drawing is rotated, so the old centre may stay in place.
    // With the marker written, a second reset does not turn the drawing again.
    control.SetUserAreaDouble(DrawingSettingsArea::RotationAngle.Position, kNotRotated);
    return true;
}
