// The drawing check of the takeoff list.
#include "list/ListDrawCheckMode.h"

#include "list/clsCmdGatherViewEx.h"
#include "list/frmCmdGatherViewEx.h"

#include "document/DocumentControl.h"
#include "document/VelmoraDocumentControl.h"
#include "document/RecordLayout.h"
#include "figures/mdlCommonAttributes.h"
#include "framework/Command.h"
#include "framework/VelmoraAccess.h"
#include "framework/mdlGeneral.h"

#include "automation/CVelmoraCtrl.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace {

namespace T = TakeoffSlotLayout;

// Int of the drawing settings area holding the colour that marks checked figures.
constexpr std::int32_t CheckColor = 676;
constexpr char16_t CheckPrompt[] = u"図面をｸﾘｯｸでハイライト表示終了  選択画面に戻ります";

bool EndsCheck(std::int16_t evtId, const std::u16string& str) {
    return evtId == CommandEventId::Point || evtId == CommandEventId::Cancel ||
           (evtId == CommandEventId::Text && str == EnterText);
}

CVelmoraCtrl* ControlOf(DocumentControl& doc) {
    auto* velmora = dynamic_cast<VelmoraDocumentControl*>(&doc);
    return velmora != nullptr ? &velmora->Access().Control() : nullptr;
}

// Every element in the drawing order, from the back (the first drawn) to the front.
std::vector<std::int32_t> DrawingOrder(DocumentControl& doc) {
    std::vector<std::pair<std::int32_t, std::int32_t>> placed; // position from the front, number
    if (CVelmoraCtrl* control = ControlOf(doc)) {
        for (const std::int32_t e : doc.DrawElements()) {
            const std::int32_t position = control->GetZOrder(e);
            if (position > 0) {
                placed.emplace_back(position, e);
            }
        }
    }
    std::sort(placed.begin(), placed.end(), std::greater<>());
    std::vector<std::int32_t> order;
    order.reserve(placed.size());
    for (const auto& entry : placed) {
        order.push_back(entry.second);
    }
    return order;
}

} // namespace

ListDrawCheckMode::~ListDrawCheckMode() {
    // Cut short (all commands cancelled, the program closing): the figures get their look back.
    if (m_active) {
        if (DocumentControl* doc = CurrentDocument()) {
            Restore(*doc);
            doc->ReDraw();
        }
    }
}

bool ListDrawCheckMode::Eventaction(clsCmdGatherViewEx& list, frmCADView*& /*Form*/,
                                    std::int16_t& EvtId, std::u16string& Str, double& /*Value*/,
                                    std::int16_t& /*Button*/, double& /*X*/, double& /*Y*/) {
    return ShowRowsOnDrawing(list, EvtId, Str);
}

bool ListDrawCheckMode::ShowRowsOnDrawing(clsCmdGatherViewEx& list, std::int16_t EvtId,
                                          const std::u16string& Str) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        m_active = false;
        return true;
    }
    if (EvtId != ListModeFirstEvent) {
        if (!EndsCheck(EvtId, Str)) {
            return false;
        }
        Restore(*doc);
        m_active = false;
        doc->ReDraw();
        return true;
    }

    frmCmdGatherViewEx* form = list.ListWindow();
    if (form == nullptr) {
        return true;
    }
    doc->SetFocus();
    const std::int16_t check = doc->ReadDrawingArea().GetInt(CheckColor);
    std::int16_t recNo = 0;
    std::int16_t opMode = 0;
    std::vector<std::u16string> parts, finishes, formulas;
    std::vector<std::int16_t> kinds, items, details;
    std::vector<double> heights, factors;
    std::vector<std::int32_t> elements;
    const std::int16_t selected =
        form->GetSelGatherInfo(recNo, opMode, parts, finishes, kinds, items, heights, factors,
                               elements, details, formulas);
    if (selected < 1) {
        return true;
    }
    // Rows without takeoff carry detail number 0, which no figure slot may match.
    std::erase_if(details, [](std::int16_t d) { return d <= 0; });

    doc->ClearSelect();
    m_elements.clear();
    m_wasVisible.clear();
    for (std::int32_t e : doc->DrawElements()) {
        if (doc->GetUserAreaInt(e, 0) != recNo) {
            continue;
        }
        for (int k = 0; k < T::SlotCount; ++k) {
            const std::int16_t detail =
                doc->GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
            if (std::find(details.begin(), details.end(), detail) == details.end()) {
                continue;
            }
            m_elements.push_back(e);
            m_wasVisible.push_back(doc->GetElementVisible(e));
            // Shown for the look only: outside the undo history, so the check records nothing.
            doc->SetElementVisibleForPick(e, true);
            mdlGeneral::SetPromptText(CheckPrompt);
            break;
        }
    }
    m_order = m_elements.empty() ? std::vector<std::int32_t>{} : DrawingOrder(*doc);
    for (std::int32_t e : m_elements) {
        doc->DispElement(e, check, 1, 3);
        mdlCommon::SetZOrderUnlessRoom(e, 1);
    }
    m_active = !m_elements.empty();
    return !m_active;
}

void ListDrawCheckMode::Restore(DocumentControl& doc) {
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        doc.DispElement(m_elements[i], -1, -1, -1);
        if (!m_wasVisible[i]) {
            doc.SetElementVisibleForPick(m_elements[i], false);
        }
    }
    // Back to front, every moved figure right after the element it followed: the others never
    // moved, and what it follows already stands where it stood.
    CVelmoraCtrl* control = ControlOf(doc);
    if (control != nullptr) {
        std::int32_t previous = 0;
        for (const std::int32_t e : m_order) {
            const bool moved = std::find(m_elements.begin(), m_elements.end(), e) != m_elements.end();
            if (moved && doc.ElementExists(e)) {
                if (previous > 0) {
                    control->SetZOrder(e, previous, 1);
                } else {
                    control->ZOrder(e, 2);
                }
            }
            if (doc.ElementExists(e)) {
                previous = e;
            }
        }
    }
    m_order.clear();
}
