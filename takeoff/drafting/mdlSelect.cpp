// The pick and window selection with the choice among several hits as a pending state.
#include "drafting/mdlSelect.h"

#include "framework/Command.h"
#include "framework/mdlCmdManager.h"

#include "automation/CVelmoraCtrl.h"
#include "automation/DrawElement.h"
#include "automation/DrawElements.h"

#include <algorithm>
#include <cmath>

namespace mdlSelect {

namespace {

constexpr char16_t kF8[] = u"w";

} // namespace

// Null items are skipped, so the result can be shorter than the selection's count; without a
// selection it is empty.
std::vector<std::int32_t> SelectedElements(CVelmoraCtrl& control) {
    std::vector<std::int32_t> numbers;
    if (const auto selection = control.GetSelectElements()) {
        const std::int32_t count = selection->GetCount();
        for (std::int32_t i = 0; i < count; ++i) {
            if (const auto element = selection->GetItem(i)) {
                numbers.push_back(element->GetElmNo());
            }
        }
    }
    return numbers;
}

std::int16_t SupportLineLayerNo(CVelmoraCtrl& control) {
    std::int16_t number = -1;
    automation::Bool active = automation::False;
    automation::Bool visible = automation::False;
    automation::Bool selectable = automation::False;
    if (control.GetLayerNameInfo(QStringLiteral("SupportLine"), number, active, visible,
                                 selectable) == automation::False) {
        // A failed lookup returns -1 here whatever the call left in number.
        return -1;
    }
    return number;
}

// Members are initialised in declaration order, so the attributes are pushed before m_mask is
// built. At the end the destructor body pops them first and m_mask is destroyed after it.
// Reordering the members would change this.
SupportLineMask::SupportLineMask(CVelmoraCtrl& control, std::initializer_list<std::int16_t> types)
    : m_control(control), m_pushed(control.PushAttr() != automation::False), m_mask(control) {
    const QString name = QStringLiteral("SupportLine");
    std::int16_t number = -1;
    automation::Bool active = automation::False;
    automation::Bool visible = automation::False;
    automation::Bool selectable = automation::False;
    if (control.GetLayerNameInfo(name, number, active, visible, selectable) == automation::False) {
        return;
    }
    // An empty list sets no type restriction. When the type mask is refused, m_set stays false and
    // the layer's flags are still untouched.
    if (types.size() > 0) {
        const std::vector<std::int16_t> list(types);
        if (!m_mask.Set(ElementMaskScope::Types, list)) {
            return;
        }
    }
    // The active and visible flags go back as they were just read, so only the selectable flag
    // changes.
    control.SetLayerNameInfo(name, active, visible, automation::True);
    const std::int16_t layer[] = {number};
    m_set = m_mask.Set(ElementMaskScope::Layers, layer);
}

SupportLineMask::~SupportLineMask() {
    // Popping without a successful push could take off an entry that someone else had pushed.
    if (m_pushed) {
        m_control.PopAttr();
    }
}

bool WindowSelect::Start(CVelmoraCtrl& control, bool addMode, double x1, double y1, double x2,
                         double y2) {
    m_pending = false;
    // The old selection must be read before MaskedSelect, because Complete clears the control's
    // selection and rebuilds it from m_kept. Without add mode m_kept is empty, so only the new
    // hits remain.
    m_kept = addMode ? SelectedElements(control) : std::vector<std::int32_t>{};
    const std::int16_t selectMode = control.GetSelectMode();
    // A window of 1 or more takes what lies wholly inside it; a click what it touches.
    control.SetSelectMode(control.Get2PDist(x1, y1, x2, y2) < 1.0 ? 0 : 1);
    const std::int32_t count = control.MaskedSelect(automation::False, x1, y1, x2, y2);
    control.SetSelectMode(selectMode);
    // Completing with no hits puts the kept selection back, or leaves nothing selected outside add
    // mode.
    if (count <= 0) {
        Complete(control, {});
        return false;
    }
    std::vector<std::int32_t> hits = SelectedElements(control);
    const bool click = std::fabs(x1 - x2) < 1.0 && std::fabs(y1 - y2) < 1.0;
    // Only a click leads to a choice; a window takes all its hits. While the choice is pending,
    // m_kept waits for FilterPickEvent to complete the selection.
    if (click && hits.size() > 1) {
        mdlCmdManager::PickOneOfMany(0);
        if (mdlCmdManager::PickCandidates().Candidates.size() > 1) {
            m_pending = true;
            return true;
        }
        // The selection is read again after the pick call and cut to its first element, so one
        // click toggles at most one element.
        hits = SelectedElements(control);
        if (hits.size() > 1) {
            hits.resize(1);
        }
    }
    Complete(control, hits);
    return true;
}

bool WindowSelect::FilterPickEvent(CVelmoraCtrl& control, std::int16_t& EvtId,
                                   const std::u16string& Str) {
    if (!m_pending) {
        return false;
    }
    if (EvtId == CommandEventId::Point) {
        mdlCmdManager::PickOneOfMany(1);
        // The point is consumed but the choice goes on, so the caller has to look at EvtId as well
        // as the false result.
        EvtId = -1;
        return false;
    }
    if (EvtId != CommandEventId::Text || (Str != EnterText && Str != kF8)) {
        return false;
    }
    std::vector<std::int32_t> hits;
    if (Str == EnterText) {
        mdlCmdManager::PickOneOfMany(2);
        hits = SelectedElements(control);
        if (hits.size() > 1) {
            hits.resize(1);
        }
    } else {
        // F8 leaves hits empty, so Complete brings back just the kept selection.
        mdlCmdManager::PickOneOfMany(-1);
    }
    m_pending = false;
    EvtId = -1;
    Complete(control, hits);
    return true;
}

void WindowSelect::Complete(CVelmoraCtrl& control, const std::vector<std::int32_t>& hits) {
    control.ClearSelect();
    for (std::int32_t number : m_kept) {
        control.AddSelect(number);
    }
    // The test looks at m_kept, not at the live selection. With 4 and 7 kept and hits 7 and 9, 7
    // is removed and 9 added, which leaves 4 and 9.
    for (std::int32_t number : hits) {
        if (std::find(m_kept.begin(), m_kept.end(), number) != m_kept.end()) {
            control.RemoveSelect(number);
        } else {
            control.AddSelect(number);
        }
    }
    control.ReDraw();
}

} // namespace mdlSelect
