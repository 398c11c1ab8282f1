// The user-data viewer command.
#include "shell/clsDebug.h"

#include "framework/VelmoraAccess.h"
#include "framework/frmCADView.h"
#include "shell/frmDebug.h"
#include "framework/mdlGeneral.h"

#include "document/DrawingSettingsArea.h"
#include "document/VelmoraDocumentControl.h"
#include "document/mdlDevelopTools.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/forms/qt/Screen.h"
#include "platform/runtime/Runtime.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

// Runs a loop of picking an element and showing its user data. Execute opens the window once to
// choose a layer, and each Point event then selects on that layer at the click. A single hit is
// shown at once; several start a cycle in which clicks move m_current and a Text event confirms
// it. ShowCurrent then empties the candidates, so the next click picks afresh until the window
// reports a cancel or a Cancel event arrives.
constexpr char16_t PickPrompt[] = u"ユーザ情報を見たい線をクリックして下さい。";

QString ToQ(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

clsDebug::clsDebug() : m_form(std::make_unique<frmDebug>()) {
    m_form->Load();
    mdlGeneral::SetPromptText(PickPrompt);
}

clsDebug::~clsDebug() {
    // The view and the element are let go before Unload, so the window holds neither while it
    // closes.
    m_form->pb_fMain = nullptr;
    m_form->pb_elmSel = 0;
    m_form->Unload();
}

// m_candidateCount, not the list's size, says whether a pick is pending: the list keeps one zero
// entry here, and a single hit never fills it.
void clsDebug::ResetCandidates() {
    m_current = 0;
    m_candidates.assign(1, 0);
    m_candidateCount = 0;
}

bool clsDebug::Execute(frmCADView*& Form) {
    ResetCandidates();
    mdlGeneral::SetPromptText(u"意識するレイヤーを設定してください。");
    if (Form == nullptr) {
        return true;
    }
    m_form->pb_fMain = Form;
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    double scale = 0.0;
    Form->VelmoraControl().GetDrawArea(x1, y1, x2, y2, scale);
    m_form->txtScaleNow->setText(ToQ(runtime::CStr(scale)));
    const double system =
        Form->Document().ReadDrawingArea().GetDouble(DrawingSettingsArea::Scale.Position);
    m_form->txtScaleSystem->setText(ToQ(runtime::CStr(system)));
    forms::SetMousePointer(forms::vbArrow);
    m_form->ShowModal();
    // The Point handler makes this layer current before each new pick.
    m_layerName = m_form->cmbLayer->currentText().toStdU16String();
    m_form->Unload();
    mdlGeneral::SetPromptText(PickPrompt);
    return false;
}

bool clsDebug::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& /*Str*/,
                           double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    switch (EvtId) {
    case CommandEventId::Point:
        // While cycling, the click position is ignored: a click anywhere steps to the next
        // candidate.
        if (m_cycling) {
            NextCandidate(*Form);
            return false;
        }
        if (m_candidateCount == 0) {
            // The chosen layer becomes current, visible and selectable for the pick. The
            // attributes are not pushed: nothing would pop them, and every pick would leave
            // one more entry on the control's attribute stack.
            mdlDevelopTools::ResetLayerStates();
            Form->Document().SetLayerNameInfo(m_layerName, true, true, true);
            // A miss returns false, so the command stays active and waits for another click.
            if (!PickCandidates(*Form, X, Y)) {
                return false;
            }
            // One hit falls through to ShowCurrent within the same click; several wait for the
            // confirming Text event.
            if (m_candidateCount > 1) {
                m_cycling = true;
                return false;
            }
        }
        return ShowCurrent(*Form);
    case CommandEventId::Text:
        if (!m_cycling) {
            return false;
        }
        // Cleared before the modal window opens, so the first click after it starts a new pick.
        m_cycling = false;
        ClearCandidateMarks(*Form);
        m_candidateCount = 1;
        return ShowCurrent(*Form);
    case CommandEventId::Cancel:
        Form->Velmora().ClearSelect();
        return true;
    default:
        return false;
    }
}

bool clsDebug::ShowCurrent(frmCADView& form) {
    m_form->pb_fMain = &form;
    m_form->ShowElement(m_current);
    forms::SetMousePointer(forms::vbArrow);
    m_form->ShowModal();
    // Back to the view's own cursor: no command start follows to put it back.
    forms::SetMousePointer(forms::vbDefault);
    ResetCandidates();
    // The layer is read again because it can be changed in the window between picks.
    m_layerName = m_form->cmbLayer->currentText().toStdU16String();
    form.Velmora().ClearSelect();
    form.Velmora().ReDraw();
    // True ends the command; false leaves it waiting for the next element.
    return m_form->pb_Cancel;
}

bool clsDebug::PickCandidates(frmCADView& form, double X, double Y) {
    form.VelmoraControl().SetSelectMode(0);
    // Both corners are the click itself, so the selection window has no extent.
    const std::int32_t hits = form.Velmora().Select(false, X, Y, X, Y);
    const std::vector<std::int32_t> selected = form.Velmora().SelectElements();
    if (hits <= 0 || selected.empty()) {
        m_candidateCount = 0;
        return false;
    }
    m_current = selected.front();
    if (selected.size() == 1) {
        m_candidateCount = 1;
        return true;
    }
    m_candidates = selected;
    m_candidateCount = static_cast<std::int32_t>(selected.size());
    // The selection is emptied first, because MarkCandidates puts back the current candidate
    // alone.
    form.Velmora().ClearSelect();
    MarkCandidates(form);
    return true;
}

// The current candidate is shown by being selected, the others by a changed display; NextCandidate
// keeps this split.
void clsDebug::MarkCandidates(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    for (std::int32_t number : m_candidates) {
        if (number == m_current) {
            control.AddSelect(number);
        } else {
            control.DispElement(number, 9, 0, 2);
        }
    }
    mdlGeneral::SetPromptText(
        u"複数の図形を選択しました。     クリック：選択      Enter：選択確定");
}

void clsDebug::NextCandidate(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    const auto found = std::find(m_candidates.begin(), m_candidates.end(), m_current);
    // Wraps at the end: of three candidates, index 2 is followed by 0. A current element not in
    // the list counts as index 0, so index 1 follows.
    const std::size_t i =
        found == m_candidates.end() ? 0 : static_cast<std::size_t>(found - m_candidates.begin());
    control.RemoveSelect(m_current);
    control.DispElement(m_current, 9, 0, 2);
    const std::size_t next = i + 1 < m_candidates.size() ? i + 1 : 0;
    m_current = m_candidates[next];
    // Takes the mark off the new current element before it is selected, the reverse of the two
    // calls made for the old one.
    control.DispElement(m_current, -1, -1, -1);
    control.AddSelect(m_current);
    form.Velmora().ReDraw();
}

void clsDebug::ClearCandidateMarks(frmCADView& form) {
    for (std::int32_t number : m_candidates) {
        // The current element is skipped because it carries no mark, only the selection.
        if (number != m_current) {
            form.VelmoraControl().DispElement(number, -1, -1, -1);
        }
    }
}
