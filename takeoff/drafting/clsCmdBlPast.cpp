// Paste of auxiliary lines: the hidden paste, the dragged image and the copies.
#include "drafting/clsCmdBlPast.h"

#include "figures/mdlCommonClipboardType.h"

#include "framework/frmCADView.h"
#include "framework/mdlCmdManager.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"

#include <array>

namespace {

// Puts the clipboard's lines into the drawing once, hidden, and copies them from there for as long
// as the command runs. Execute reads the base point and calls PasteHidden, which fills
// m_nElmNoAry, and then starts the drag image and the rubber band. Eventaction sends a click or
// Enter to PlaceCopy, which copies the listed elements with the angle and mirroring held in
// m_drag. The hidden elements must stay alive until Cancel deletes them, since each copy is made
// from them.
constexpr char16_t kF8[] = u"w";
constexpr char16_t kF9[] = u"x";
constexpr char16_t kF10[] = u"y";
constexpr char16_t kNoData[] = u"クリップボードにデータがありません。";
constexpr char16_t kTitle[] = u"補助線貼り付け";
constexpr char16_t kPrompt[] = u"複写先の点を指定して下さい";
constexpr std::int32_t kPointType = 1;

// Gives the mark that separates old elements from pasted ones, 0 for an empty drawing. This relies
// on the last item having the highest number and on new elements being numbered above it: with
// mark 120, elements 121 and 122 count as pasted.
std::int32_t LastElementNo(CVelmoraCtrl& control) {
    const auto all = control.GetDrawElements();
    const std::int32_t count = all ? all->GetCount() : 0;
    const auto last = count > 0 ? all->GetItem(count - 1) : nullptr;
    return last ? last->GetElmNo() : 0;
}

// The live elements numbered above `last`.
std::vector<std::int32_t> ElementsAfter(CVelmoraCtrl& control, std::int32_t last) {
    std::vector<std::int32_t> numbers;
    const auto all = control.GetDrawElements();
    const std::int32_t count = all ? all->GetCount() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        if (const auto element = all->GetItem(i)) {
            if (element->GetElmNo() > last) {
                numbers.push_back(element->GetElmNo());
            }
        }
    }
    return numbers;
}

} // namespace

bool clsCmdBlPast::Execute(frmCADView*& Form) {
    if (Form == nullptr) {
        return true;
    }
    frmCADView& form = *Form;
    // This call also fills the base point, so it has to come before PasteHidden and the drag
    // image, which use it.
    if (mdlCommon::GetClipboardDataType(form, m_dBaseX, m_dBaseY) != 2) {
        forms::MsgBox(kNoData, forms::vbOKOnly, kTitle);
        return true;
    }
    // When nothing was pasted the command ends here, before a rubber band or drag image exists
    // that would need taking down.
    if (!PasteHidden(form)) {
        return true;
    }
    CVelmoraCtrl& control = form.VelmoraControl();
    control.SetFixedPoint(1, m_dBaseX, m_dBaseY);
    control.SetRubber(1);
    m_rubber = true;
    m_drag.SetBase(m_dBaseX, m_dBaseY);
    m_drag.Update(control, 0, m_nElmNoAry);
    mdlCmdManager::ModuleState& s = mdlCmdManager::State();
    s.InputMode = mdlCmdManager::InputModes::RelativePoint;
    s.LastPointX = m_dBaseX;
    s.LastPointY = m_dBaseY;
    mdlGeneral::SetPromptText(kPrompt);
    return false;
}

bool clsCmdBlPast::PasteHidden(frmCADView& form) {
    CVelmoraCtrl& control = form.VelmoraControl();
    m_nElmNoAry.clear();
    // Must be read before the paste, or the pasted elements could no longer be told from the old
    // ones.
    const std::int32_t last = LastElementNo(control);
    // Drawing stays locked until the pasted lines have been hidden, so they do not flash up at
    // their original place.
    control.SetDrawLock(automation::True);
    control.ClipboardPast(m_dBaseX, m_dBaseY, 0.0, 1.0, automation::False, automation::False,
                          automation::True);
    std::vector<std::int32_t> markers;
    for (std::int32_t number : ElementsAfter(control, last)) {
        const auto element = control.GetDrawElement(number);
        if (!element) {
            continue;
        }
        // The copy leaves a point element that marks its base point, known by the start of its
        // user text in upper or lower case. It is no part of the figure and is kept out of the
        // list.
        if (element->GetType() == kPointType &&
            element->GetUserAreaStr(0).startsWith(QStringLiteral("CLIPBORD_COPY_POINT"),
                                                  Qt::CaseInsensitive)) {
            markers.push_back(number);
        } else {
            m_nElmNoAry.push_back(number);
        }
    }
    if (!markers.empty()) {
        control.Delete(1, markers.data());
    }
    for (std::int32_t number : m_nElmNoAry) {
        if (const auto element = control.GetDrawElement(number)) {
            std::int16_t color = 0, type = 0, width = 0, layer = 0;
            double factor = 0.0;
            element->GetAttr(color, type, width, factor, layer);
            control.DispElement(number, color, -1, -1);
            element->SetVisible(automation::False);
        }
    }
    m_nElmNoAry = ElementsAfter(control, last);
    control.SetDrawLock(automation::False);
    return !m_nElmNoAry.empty();
}

// The base point of the hidden lines lands on (x, y) at scale 1. With base (10,10), a click at
// (15,12) and no turn or mirroring, the lines move by (5,2).
void clsCmdBlPast::PlaceCopy(frmCADView& form, double x, double y) {
    CVelmoraCtrl& control = form.VelmoraControl();
    control.EditCopy(static_cast<std::int32_t>(m_nElmNoAry.size()), m_nElmNoAry.data(), m_dBaseX,
                     m_dBaseY, m_drag.Angle(), 1.0, automation::ToBool(m_drag.Mirrored()), x, y);
    // The first call, with no buffers, returns just the count; the second fills buffers of that
    // size. The loop below is bounded by both counts so that it cannot run past them.
    const std::int32_t made = control.GetUpdatedElmNo(0, nullptr, nullptr);
    if (made > 0) {
        std::vector<std::int32_t> groups(static_cast<std::size_t>(made));
        std::vector<std::int32_t> numbers(static_cast<std::size_t>(made));
        const std::int32_t n = control.GetUpdatedElmNo(made, groups.data(), numbers.data());
        for (std::int32_t i = 0; i < n && i < made; ++i) {
            const std::int32_t number = numbers[static_cast<std::size_t>(i)];
            if (const auto element = control.GetDrawElement(number)) {
                // The copies come from hidden elements, so they are made visible one by one; the
                // originals stay hidden for the next copy.
                element->SetVisible(automation::True);
            }
            control.DispElement(number, -1, -1, -1);
        }
    }
    control.ReDraw();
}

bool clsCmdBlPast::Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str,
                               double& /*Value*/, std::int16_t& /*Button*/, double& X, double& Y) {
    if (Form == nullptr) {
        return EvtId == CommandEventId::Cancel;
    }
    frmCADView& form = *Form;
    CVelmoraCtrl& control = form.VelmoraControl();
    if (EvtId == CommandEventId::Cancel) {
        std::int16_t f8 = CommandEventId::Text;
        // An F8 made up here drops a pick that the selector still has pending.
        m_select.FilterPickEvent(control, f8, kF8);
        if (!m_nElmNoAry.empty()) {
            // Just the hidden originals are listed, so copies already placed are not touched.
            control.Delete(static_cast<std::int32_t>(m_nElmNoAry.size()), m_nElmNoAry.data());
        }
        m_drag.Update(control, -1);
        if (m_rubber) {
            control.ResetRubber();
            m_rubber = false;
        }
        control.ReDraw();
        return true;
    }
    if (m_select.FilterPickEvent(control, EvtId, Str)) {
        return false;
    }
    // The rubber band and the drag image are taken off before the copy and put back after it. The
    // band then starts at the copy just placed, while m_dBaseX and m_dBaseY remain the base for
    // the next one.
    auto place = [&](double x, double y) {
        control.ResetRubber();
        m_drag.Hide(control);
        PlaceCopy(form, x, y);
        m_drag.Show(control);
        control.SetFixedPoint(1, x, y);
        control.SetRubber(1);
    };
    if (EvtId == CommandEventId::Point) {
        place(X, Y);
    } else if (EvtId == CommandEventId::Text) {
        if (Str == EnterText) {
            // The target equals the base point, so there is no displacement, but a turn or
            // mirroring chosen before still applies.
            place(m_dBaseX, m_dBaseY);
        } else if (Str == kF9) {
            m_drag.Update(control, 2);
        } else if (Str == kF10) {
            m_drag.Update(control, 1);
        }
    }
    return false;
}
