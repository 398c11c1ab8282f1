// Column outlines: the size dialog, placing, taking back and ending.
#include "drafting/clsCmdBlMakePiller.h"

#include "drafting/SupportLineStyle.h"
#include "drafting/frmBlAddPiller.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"

#include "platform/forms/qt/Screen.h"

namespace {

// Asks for a size once, then turns each click into four lines whose numbers go onto m_placed as
// one entry. That list works as a stack: F8 deletes the lines of the newest entry and drops it,
// and asks for a size when the stack is empty. m_hasSize decides whether placing may begin.
constexpr char16_t kAskSize[] = u"柱型のサイズを指定して下さい";
constexpr char16_t kPlace[] = u"柱型の配置基準点を指定して下さい";
constexpr char16_t kF8[] = u"w";

} // namespace

bool clsCmdBlMakePiller::AskSize() {
    mdlGeneral::SetPromptText(kAskSize);
    forms::SetMousePointer(forms::vbDefault);
    frmBlAddPiller dialog(MainWindowOwner());
    dialog.Load();
    dialog.ShowModal();
    bool taken = false;
    if (dialog.IsOK()) {
        taken = dialog.GetValue(m_sizeX, m_sizeY);
    }
    dialog.Unload();
    // Once a size has been taken the flag stays set, so cancelling a later dialog does not stop
    // the placing.
    m_hasSize = m_hasSize || taken;
    return taken;
}

bool clsCmdBlMakePiller::Execute(frmCADView*& /*Form*/) {
    // Starts with an empty stack, so F8 cannot delete outlines from an earlier run of the same
    // object.
    m_placed.clear();
    AskSize();
    if (!m_hasSize) {
        return true;
    }
    mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
    mdlGeneral::SetPromptText(kPlace);
    return false;
}

std::array<std::int32_t, 4> clsCmdBlMakePiller::MakePillerOutline(frmCADView& form, double x,
                                                                  double y, double sizeX,
                                                                  double sizeY) {
    CVelmoraCtrl& control = form.VelmoraControl();
    SupportLineScope style(form);
    // Half the size to each side of the point: centre (10, 20) with size 6 by 4 gives the corners
    // (7, 18) and (13, 22).
    const double ax = x - sizeX / 2.0;
    const double ay = y - sizeY / 2.0;
    const double bx = x + sizeX / 2.0;
    const double by = y + sizeY / 2.0;
    std::array<std::int32_t, 4> lines{
        control.AddLine(ax, ay, bx, ay),
        control.AddLine(ax, by, bx, by),
        control.AddLine(ax, ay, ax, by),
        control.AddLine(bx, ay, bx, by),
    };
    for (std::int32_t number : lines) {
        // A refused line has no element to tag; the others are tagged all the same.
        if (number > 0) {
            if (const auto element = control.GetDrawElement(number)) {
                element->SetTag(PillerTag);
            }
        }
    }
    return lines;
}

bool clsCmdBlMakePiller::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                                     double& /*Value*/, std::int16_t& /*Button*/, double& X,
                                     double& Y) {
    // Cancel and Enter are tested before the form, so the command can end without one.
    if (EvtId == CommandEventId::Cancel) {
        return true;
    }
    if (EvtId == CommandEventId::Text && Str == EnterText) {
        return true;
    }
    if (Form == nullptr) {
        return false;
    }
    if (EvtId == CommandEventId::Point) {
        // Stored even if lines were refused, so one F8 answers to one click.
        m_placed.push_back(MakePillerOutline(*Form, X, Y, m_sizeX, m_sizeY));
        return false;
    }
    if (EvtId == CommandEventId::Text && Str == kF8) {
        if (!m_placed.empty()) {
            for (std::int32_t number : m_placed.back()) {
                if (number > 0) {
                    Form->VelmoraControl().Delete(1, &number);
                }
            }
            m_placed.pop_back();
            mdlGeneral::SetPromptText(kPlace);
        } else {
            // A size not confirmed keeps the size there was.
            AskSize();
            // AskSize has replaced the prompt, so the placing prompt and the input mode are set
            // again whether or not a size was confirmed.
            mdlCmdManager::State().InputMode = mdlCmdManager::InputModes::AbsolutePoint;
            mdlGeneral::SetPromptText(kPlace);
        }
    }
    return false;
}
