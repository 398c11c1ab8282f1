// Comment placement: the dialog step, the text that follows the cursor, leader points, the
// leader lines with their arrowhead, F8 and Esc.
#include "drafting/clsCmdStringPut.h"

#include "drafting/frmString.h"

#include "figures/mdlCommonAttributes.h"

#include "document/ProgramFolder.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/qt/ModalSeam.h"
#include "platform/forms/qt/Screen.h"

#include <cmath>
#include <memory>

namespace {

// Places comments one after another, with or without a leader line. ShowPutDialog takes the text
// and style, adds the text to the drawing at a start point away from the figures and lets it
// follow the cursor. Without a leader the next click moves that very element into place; with one,
// clicks collect points until Enter makes PlaceWithLeader draw lines, arrowhead and a fresh text,
// and the following text is deleted. After each placement the dialog opens again, and cancelling
// it ends the command. m_element, m_dragging and m_rubber record what must be cleaned up on the
// way out.
constexpr char16_t kDialogPrompt[] = u"コメントと設定の入力を行ないます";
constexpr char16_t kLeaderPrompt[] = u"引出線の座標を指定してください。Enterで配置を確定します";
constexpr char16_t kPlacePrompt[] = u"コメントを配置して下さい";
constexpr char16_t kRepeatedPoint[] = u"既に指定した点は設定出来ません";
constexpr char16_t kF8[] = u"w";
// Tolerance in drawing coordinates, applied to x and y separately.
constexpr double kSamePoint = 0.000001;
constexpr double kPi = 3.14159265358979;
// The arrowhead's sides lie this many degrees either side of the first leader line, and are
// this long on paper (millimetres).
constexpr double kArrowHalfAngle = 25.0;
constexpr double kArrowLength = 2.0;

std::u16string SystemIni() {
    return WidePath(ProgramFile(u"system.ini"));
}

void SetStringLayer(CVelmoraCtrl& control) {
    control.SetLayerNameInfo(QStringLiteral("String"), automation::True, automation::True,
                             automation::True);
}

} // namespace

// Gives a point above the drawing's extent by three times its height: a drawing from y 0 to 10
// gives 10 + 3 * 10 = 40. Without usable elements the result is the origin.
void clsCmdStringPut::StartPoint(frmCADView& form, double& x, double& y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    bool any = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const auto elements = control.GetDrawElements();
    const std::int32_t count = elements ? elements->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const auto element = elements->GetItem(i);
        double a = 0, b = 0, c = 0, d = 0;
        if (!element || element->GetArea(a, b, c, d) == automation::False) {
            continue;
        }
        // Elements at the origin without size (an empty text) do not count.
        if (std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d) <= 1.0) {
            continue;
        }
        // The first usable element sets the box. Starting from the zeros instead would stretch the
        // extent of a drawing far from the origin back to it.
        if (!any) {
            x1 = a, y1 = b, x2 = c, y2 = d;
            any = true;
            continue;
        }
        x1 = std::min(x1, a);
        y1 = std::min(y1, b);
        x2 = std::max(x2, c);
        y2 = std::max(y2, d);
    }
    x = 0.0;
    y = y2 + 3.0 * (y2 - y1);
}

bool clsCmdStringPut::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    const bool following = ShowPutDialog(*Form);
    m_reopen = false;
    return !following;
}

// Returns true when a text follows the cursor. False means that the dialog was cancelled or that
// the text could not be added or dragged, and the command then has nothing to wait for.
bool clsCmdStringPut::ShowPutDialog(frmCADView& form) {
    const CommentSettings last = CommentSettings::Read(SystemIni());

    auto dialog = std::make_unique<frmString>(MainWindowOwner());
    dialog->Load();
    dialog->g_bDrawLine = last.Line;
    dialog->SetStrPutData(last.Color, last.Pos, {static_cast<std::int16_t>(last.Frame ? 1 : 0), 0},
                          {last.Height, last.Width}, last.Str, last.Font, true, 1.0);
    dialog->setData(true, last.Str);
    // On a reopening the values of the previous round replace those read from the settings. Move
    // and scale are among them, which are not written to the settings and start as true and 1.0.
    if (m_reopen) {
        dialog->g_bDrawLine = m_leader;
        dialog->SetStrPutData(m_color, m_pos, m_set, m_size, m_text, m_font, m_move, m_scale);
    }
    mdlGeneral::SetPromptText(kDialogPrompt);
    forms::SetMousePointer(forms::vbDefault);
    dialog->ShowModal();
    forms::SetMousePointer(forms::vbHourglass);
    const StringDialogValues values = dialog->GetData();
    m_leader = dialog->g_bDrawLine;
    dialog->Unload();
    dialog.reset();
    // A cancel leaves before a text is added or the settings are written.
    if (!values.bDialogRet) {
        return false;
    }
    m_color = values.ncolor;
    m_pos = values.nPos;
    m_set = values.nSet;
    m_size = values.nSize;
    m_text = values.sStr;
    m_font = values.sFont;
    m_move = values.bMove;
    m_scale = values.dScale;

    // The base point serves twice: the text is created on it, and both the drag and the final
    // EditMove measure the shift from it, so it must not change while the text follows.
    StartPoint(form, m_baseX, m_baseY);
    CVelmoraCtrl& control = form.VelmoraControl();
    {
        mdlCommon::AttrScope attributes(form.Document());
        mdlDevelopTools::ResetLayerStates();
        ApplyTextStyle(form);
        SetStringLayer(control);
        m_element = control.AddString(1, &m_baseX, &m_baseY, QString::fromStdU16String(m_text));
        // Both steps must succeed. An added text that cannot be dragged keeps its number in
        // m_element, so that DeleteFollowing can remove it below.
        m_dragging = m_element > 0 && control.SetDrag(1, &m_element, m_baseX, m_baseY, 0.0, 1.0,
                                                      automation::False) != automation::False;
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    if (m_leader) {
        m_leaderText = m_text;
        mdlGeneral::SetPromptText(kLeaderPrompt);
    } else {
        mdlGeneral::SetPromptText(kPlacePrompt);
    }

    CommentSettings confirmed;
    confirmed.Str = m_text;
    confirmed.Font = m_font;
    confirmed.Height = m_size[0];
    confirmed.Width = m_size[1];
    confirmed.Color = m_color;
    confirmed.Frame = m_set[0] != 0;
    confirmed.Pos = m_pos;
    confirmed.Line = m_leader;
    // Written as soon as the dialog is confirmed, before the text is placed, so the next first
    // opening starts from these values even if this placement is cancelled.
    confirmed.Write(SystemIni());

    if (!m_dragging) {
        // No text to follow the cursor: nothing of this attempt stays behind.
        DeleteFollowing(form);
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
    }
    return m_dragging;
}

// Overwrites the control's current text attributes, so callers hold an attribute scope. An empty
// font name leaves the current font in force.
void clsCmdStringPut::ApplyTextStyle(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetTextColor(m_color);
    control.SetTextFrameColor(m_color);
    control.SetTextPosition(m_pos);
    control.SetTextFrameType(m_set[0]);
    control.SetTextHeight(m_size[0]);
    control.SetTextWidth(m_size[1]);
    if (!m_font.empty()) {
        control.SetTextFont(QString::fromStdU16String(m_font));
    }
}

// Callers return the negated result: a cancelled dialog gives false here and so ends the command.
bool clsCmdStringPut::Reopen(frmCADView& form) {
    m_reopen = true;
    const bool following = ShowPutDialog(form);
    if (!following) {
        EndDrag(form);
    }
    return following;
}

// The number is set to 0 after the delete, so a second call does nothing and an already placed
// text, whose number was cleared, is not touched.
void clsCmdStringPut::DeleteFollowing(frmCADView& form) {
    if (m_element > 0) {
        form.VelmoraControl().Delete(1, &m_element);
        m_element = 0;
    }
}

void clsCmdStringPut::EndRubber(frmCADView& form) {
    if (m_rubber) {
        form.VelmoraControl().ResetRubber();
        m_rubber = false;
    }
}

void clsCmdStringPut::EndDrag(frmCADView& form) {
    if (m_dragging) {
        form.VelmoraControl().ResetDrag();
        m_dragging = false;
    }
}

// Hands all collected points to the control as fixed points numbered from 1, so three leader
// points fill 1 to 3. Callers end the running rubber first.
void clsCmdStringPut::SetLeaderRubber(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    for (std::size_t i = 0; i < m_leaderX.size(); ++i) {
        control.SetFixedPoint(static_cast<std::int16_t>(i + 1), m_leaderX[i], m_leaderY[i]);
    }
    control.SetRubber(8);
    m_rubber = true;
}

// Needs at least one leader point, as the text goes to the last one; the Enter branch checks this
// before calling.
void clsCmdStringPut::PlaceWithLeader(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    EndDrag(form);
    {
        mdlCommon::AttrScope attributes(form.Document());
        ApplyTextStyle(form);
        control.SetTextFrameType(0);
        control.SetLineColor(m_color);
        control.SetLineType(0);
        control.SetLineWidth(1);
        SetStringLayer(control);
        const std::size_t count = m_leaderX.size();
        // Writing i + 1 < count avoids subtracting from an unsigned count. Four points give three
        // lines, and a single point gives neither line nor arrowhead.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            control.AddLine(m_leaderX[i], m_leaderY[i], m_leaderX[i + 1], m_leaderY[i + 1]);
        }
        if (count >= 2) {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0, s = 1.0;
            control.GetDrawArea(x1, y1, x2, y2, s);
            // The distance is not zero, because a point within the tolerance of an earlier one is
            // refused when it is clicked. It turns the first segment into a unit vector for the
            // angle.
            const double d = control.Get2PDist(m_leaderX[0], m_leaderY[0], m_leaderX[1], m_leaderY[1]);
            const double a = control.GetVectAngle((m_leaderX[1] - m_leaderX[0]) / d,
                                                  (m_leaderY[1] - m_leaderY[0]) / d);
            // Both side angles are kept within 0 to 360 degrees: a line at 350 gives 375, wrapped
            // to 15, and 325; a line at 10 gives 35 and -15, wrapped to 345.
            double a1 = a + kArrowHalfAngle;
            if (a1 >= 360.0) {
                a1 -= 360.0;
            }
            double a2 = a - kArrowHalfAngle;
            if (a2 < 0.0) {
                a2 += 360.0;
            }
            a1 *= kPi / 180.0;
            a2 *= kPi / 180.0;
            // Dividing by the drawing scale keeps the head the same size on paper: at a scale of
            // 0.01 the 2 mm become 200 drawing units.
            const double length = kArrowLength / s;
            // The tip lies on the first leader point and is repeated as the fourth, which closes
            // the triangle. Both sides run back along the first line.
            const double xs[4] = {m_leaderX[0], m_leaderX[0] + length * std::cos(a1),
                                  m_leaderX[0] + length * std::cos(a2), m_leaderX[0]};
            const double ys[4] = {m_leaderY[0], m_leaderY[0] + length * std::sin(a1),
                                  m_leaderY[0] + length * std::sin(a2), m_leaderY[0]};
            control.AddPaintPoly(4, xs, ys, control.GetColorPallet(m_color));
        }
        // The frame was switched off for the lines and the head; the text gets its chosen frame
        // back before it is added.
        control.SetTextFrameType(m_set[0]);
        const double x = m_leaderX.back();
        const double y = m_leaderY.back();
        control.AddString(1, &x, &y, QString::fromStdU16String(m_leaderText));
    }
    EndRubber(form);
    // The text just added is a separate element, so the one that followed the cursor has to go, or
    // the comment would stand twice.
    DeleteFollowing(form);
    m_leaderX.clear();
    m_leaderY.clear();
    m_leaderText.clear();
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
}

bool clsCmdStringPut::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                  double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                  double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    switch (EvtId) {
    // Removes the text still following the cursor and forgets the leader points. Comments placed
    // in earlier rounds stay.
    case CommandEventId::Cancel:
        DeleteFollowing(form);
        EndRubber(form);
        EndDrag(form);
        m_leaderX.clear();
        m_leaderY.clear();
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::None;
        return true;
    case CommandEventId::Point:
        if (!m_leader) {
            EndDrag(form);
            {
                mdlCommon::AttrScope attributes(form.Document());
                mdlDevelopTools::ResetLayerStates();
                SetStringLayer(control);
                // Shifts the following text from its base point to the click without turning or
                // scaling it.
                control.EditMove(1, &m_element, m_baseX, m_baseY, 0.0, 1.0, automation::False, X, Y);
            }
            // The text stays where it landed; only a later text follows the cursor.
            m_element = 0;
            return !Reopen(form);
        }
        // Compares with all points so far, not just the last. Both coordinates must match: after
        // (5, 5), the point (5, 8) is accepted. A refused point leaves the list and the rubber as
        // they were.
        for (std::size_t i = 0; i < m_leaderX.size(); ++i) {
            if (std::abs(m_leaderX[i] - X) < kSamePoint && std::abs(m_leaderY[i] - Y) < kSamePoint) {
                forms::MsgBox(kRepeatedPoint);
                mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
                return false;
            }
        }
        m_leaderX.push_back(X);
        m_leaderY.push_back(Y);
        // The rubber is ended and set again so that it takes in the new point.
        EndRubber(form);
        SetLeaderRubber(form);
        mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::RelativePoint;
        return false;
    case CommandEventId::Text:
        if (!m_leader) {
            return false;
        }
        if (Str == EnterText) {
            // Before the first leader point the text has nowhere to go: the key is not taken.
            if (m_leaderX.empty()) {
                return false;
            }
            PlaceWithLeader(form);
            return !Reopen(form);
        }
        // F8 takes back the last leader point. With points left, the rubber is drawn again through
        // them; when the first one goes, the following text is removed as well and the dialog
        // opens again with the values of this round.
        if (Str == kF8 && !m_leaderX.empty()) {
            m_leaderX.pop_back();
            m_leaderY.pop_back();
            EndRubber(form);
            if (!m_leaderX.empty()) {
                SetLeaderRubber(form);
                return false;
            }
            // The drag ends before its element is deleted, and both come before Reopen, which adds
            // a new text and overwrites m_element.
            EndDrag(form);
            DeleteFollowing(form);
            return !Reopen(form);
        }
        return false;
    default:
        return false;
    }
}
