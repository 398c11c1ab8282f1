// Selection by rectangle, polygon, crossing and mask, one by one, the element mask itself, and
// the groups: lookups of group-name records, the next free id, and putting elements in groups.
#include "model/CDrawDatabase.h"

#include "model/CDrawElement.h"
#include "model/CGroupElement.h"
#include "model/GeomIntersectElements.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/ElementTransform.h"

#include <algorithm>
#include <cmath>

namespace {

// These records share the slots with drawable elements. IsSelectable refuses them, so neither an
// area selection nor a crossing selection can pick one.
bool IsBookkeeping(std::uint8_t type) {
    return type == ElementType::PartDef || type == ElementType::Group;
}

// Elements whose extent a crossing selection may start from.
bool CanCrossOthers(std::uint8_t type) {
    // The range test relies on the numeric order of ElementType: a new type placed between Line
    // and Dimension becomes a possible start of a crossing selection without any change here.
    return (type >= ElementType::Line && type <= ElementType::Dimension) ||
           type == ElementType::Part || type == ElementType::Hatch || type == ElementType::Spline;
}

// The crossing test used unless one is installed: the element intersection dispatch, asked
// for real crossings only (parts and composites expand into their children).
bool ElementsCross(const CDrawElement& a, const CDrawElement& b) {
    // One stored crossing is enough for a yes or no answer. The extension list gets room 0 and
    // null arrays, so virtualCount is passed only to satisfy the call and plays no part in the
    // result.
    constexpr int Room = 1;
    double xs[Room], ys[Room];
    int realCount = 0, virtualCount = 0;
    GeomIntersectElements(&a, 0, nullptr, &b, 0, nullptr, &realCount, Room, xs, ys, &virtualCount,
                          0, nullptr, nullptr);
    return realCount > 0;
}

// The range [lo, hi] of one side of a selection rectangle: widened to the pick aperture about
// its middle when narrower.
void ApertureRange(double a, double b, double aperture, double& lo, double& hi) {
    // Each side is handled on its own, so a flat drag is widened only in its thin direction. With
    // aperture 4, sides 10 and 10 give 8 to 12, while 9 and 3 are merely sorted to 3 to 9. An
    // aperture of 0 leaves just the sorting.
    if (std::fabs(a - b) >= aperture) {
        lo = std::min(a, b);
        hi = std::max(a, b);
    } else {
        const double mid = (a + b) / 2.0;
        lo = mid - aperture / 2.0;
        hi = mid + aperture / 2.0;
    }
}

// The count is clamped to 0..N before it becomes an iterator offset, so a negative or oversized
// count cannot take the search outside the array. Stored values are compared as int, without
// narrowing the value sought.
template <std::size_t N>
bool ListHas(std::int16_t count, const std::array<std::int16_t, N>& values, int value) {
    const auto n = static_cast<std::size_t>(std::clamp<int>(count, 0, static_cast<int>(N)));
    return std::find(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), value) !=
           values.begin() + static_cast<std::ptrdiff_t>(n);
}

// Replaces the list with the distinct values given, in their first order, and stops once N are
// held. The count grows with each value, so the duplicate test sees the new entries and not
// leftovers: 3, 3, 7 gives count 2 with 3 and 7.
template <std::size_t N>
void FillList(std::int16_t& count, std::array<std::int16_t, N>& values,
              std::span<const std::int16_t> given) {
    count = 0;
    for (std::int16_t v : given) {
        if (static_cast<std::size_t>(count) >= N) {
            break;
        }
        if (!ListHas(count, values, v)) {
            values[static_cast<std::size_t>(count++)] = v;
        }
    }
}

// The element is dereferenced at once, so it must not be null. The lookups below test DeletedAt
// before they call this.
const CGroupElement* AsGroup(const CDrawElement* element) {
    return element->GetType() == ElementType::Group ? dynamic_cast<const CGroupElement*>(element)
                                                    : nullptr;
}

} // namespace

// The deleted test comes first because the element is dereferenced right after it. Hidden elements
// qualify only when settings exist and m_SelectMode2 is 0; without settings they are refused, and
// layers are not checked.
bool CDrawDatabase::IsSelectable(std::size_t index) const {
    if (DeletedAt(index)) {
        return false;
    }
    const CDrawElement& e = *ElementAt(index);
    if (IsBookkeeping(e.GetType())) {
        return false;
    }
    const CDrawSettings* settings = CurrentDrawSettings;
    const bool hiddenSelectable = settings && settings->m_SelectMode2 == 0;
    if (e.IsHidden() && !hiddenSelectable) {
        return false;
    }
    return !settings || settings->IsLayerSelectable(e.GetLayer());
}

// Expects an index that has already passed IsSelectable. The normal image is erased before the
// selected one is drawn, so that the old strokes do not show between those of the selection pen.
void CDrawDatabase::SelectIndex(std::size_t index) {
    SetSelectedFlag(ElementIndex{static_cast<std::int32_t>(index)}, true);
    DrawWithOverrides(index, DrawModeErase);
    DrawWithOverrides(index, DrawModeSelected);
}

// Shared walk of the area selections: each caller supplies only the geometric test, whose answer
// is above 0 for a hit and 2 for the stricter one that m_SelectMode 1 demands. Elements are taken
// in draw order. The result is the size of the whole selection, not the number added.
template <typename Test>
std::int32_t CDrawDatabase::SelectByArea(int append, bool masked, Test&& test) {
    if (!append) {
        ClearSelect();
    }
    const CDrawSettings* settings = CurrentDrawSettings;
    // The mask lives in the settings, so without them nothing can match, and leaving here also
    // protects the dereference in the loop. The old selection has already been cleared by then if
    // append was 0.
    if (masked && !settings) {
        return GetSelectCount();
    }
    const bool whollyInside = settings && settings->m_SelectMode == 1;
    for (std::int32_t entry : m_drawOrder) {
        const auto i = static_cast<std::size_t>(entry);
        if (!IsSelectable(i) || (masked && !MatchesMask(settings->m_Mask, *ElementAt(i)))) {
            continue;
        }
        const int answer = test(*ElementAt(i));
        // An answer of 1 selects the element in the ordinary mode but not when m_SelectMode is 1.
        if (whollyInside ? answer == 2 : answer > 0) {
            SelectIndex(i);
        }
    }
    return GetSelectCount();
}

// A click, where both corners coincide, becomes a square with the pick aperture as its side,
// because each range is widened about its middle. Corners may come in either order.
std::int32_t CDrawDatabase::SelectInRect(int append, double x1, double y1, double x2, double y2) {
    const double aperture =
        CurrentDrawSettings ? DeviceToWorldLength(CurrentDrawSettings->m_SelectAreaSize) : 0.0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    ApertureRange(x1, x2, aperture, xmin, xmax);
    ApertureRange(y1, y2, aperture, ymin, ymax);
    return SelectByArea(append, false, [&](const CDrawElement& e) {
        return e.IsInsideRect(0, nullptr, xmin, ymin, xmax, ymax);
    });
}

// Works as SelectInRect does, but an element must also pass the mask in the settings. With every
// mask list empty nothing is selected, since MatchesMask then answers false.
std::int32_t CDrawDatabase::SelectMaskedInRect(int append, double x1, double y1, double x2,
                                               double y2) {
    const double aperture =
        CurrentDrawSettings ? DeviceToWorldLength(CurrentDrawSettings->m_SelectAreaSize) : 0.0;
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    ApertureRange(x1, x2, aperture, xmin, xmax);
    ApertureRange(y1, y2, aperture, ymin, ymax);
    return SelectByArea(append, true, [&](const CDrawElement& e) {
        return e.IsInsideRect(0, nullptr, xmin, ymin, xmax, ymax);
    });
}

std::int32_t CDrawDatabase::SelectInPolygon(int append, std::span<const double> xs,
                                            std::span<const double> ys) {
    // The shorter span sets the number of vertices, so neither array is read past its end; surplus
    // coordinates of the longer one are ignored.
    const auto count = static_cast<int>(std::min(xs.size(), ys.size()));
    return SelectByArea(append, false, [&](const CDrawElement& e) {
        return e.IsInsidePolygon(0, nullptr, count, xs.data(), ys.data());
    });
}

// Selects what crosses one element, in two stages: a cheap test against its widened extent, then
// the crossing test on those that remain. m_SelectMode is not consulted, so touching the extent is
// enough for the first stage.
std::int32_t CDrawDatabase::SelectCrossing(int append, ElementNumber number) {
    const ElementIndex index = ToIndex(number);
    // A deleted element is not on the drawing: nothing can be seen to cross it.
    if (!InRange(index) || DeletedAt(static_cast<std::size_t>(index.value))) {
        // Leaves before ClearSelect, so a bad number keeps the selection even when append is 0. An
        // element of an unsuitable type or without an extent is turned away only after the
        // clearing.
        return GetSelectCount();
    }
    if (!append) {
        ClearSelect();
    }
    const auto m = static_cast<std::size_t>(index.value);
    const CDrawElement& crossed = *ElementAt(m);
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    if (!CanCrossOthers(crossed.GetType()) ||
        !crossed.GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
        return GetSelectCount();
    }
    const double dx = std::max((xmax - xmin) * 0.05, 0.001);
    const double dy = std::max((ymax - ymin) * 0.05, 0.001);
    xmin -= dx;
    xmax += dx;
    ymin -= dy;
    ymax += dy;
    // An installed test replaces the default entirely; it is still called only for elements that
    // passed the extent check.
    const ElementCrossingTest crosses = m_crossingTest ? m_crossingTest : &ElementsCross;
    for (std::int32_t entry : m_drawOrder) {
        const auto i = static_cast<std::size_t>(entry);
        if (i == m || !IsSelectable(i) || ElementAt(i)->GetType() == ElementType::Paint) {
            continue;
        }
        const CDrawElement& other = *ElementAt(i);
        if (other.IsInsideRect(0, nullptr, xmin, ymin, xmax, ymax) > 0 && crosses(crossed, other)) {
            SelectIndex(i);
        }
    }
    return GetSelectCount();
}

// Redraws the selected elements first, then resets the slot flags, and empties m_selection last
// because both loops walk it. Deleted entries are not drawn but still lose their flag.
int CDrawDatabase::ClearSelect() {
    CDrawSettings* settings = CurrentDrawSettings;
    for (std::int32_t entry : m_selection) {
        const auto i = static_cast<std::size_t>(entry);
        if (DeletedAt(i)) {
            continue;
        }
        if (settings && settings->m_SelectType > 0) {
            // A styled selection pen leaves gaps that the solid erase below would not cover:
            // draw the same styled image once more in the background colour.
            const DrawStateOverride selectColor(settings->m_SelectColor, settings->m_BackColor);
            DrawWithOverrides(i, DrawModeSelected);
        }
        // The colour override above has ended with its block, so this erase and the normal redraw
        // use the regular settings again.
        DrawWithOverrides(i, DrawModeEraseSelected);
        DrawWithOverrides(i, DrawModeNormal);
    }
    for (std::int32_t entry : m_selection) {
        m_slots[static_cast<std::size_t>(entry)].SetSelected(false);
    }
    m_selection.clear();
    return 1;
}

// Selects by number without consulting IsSelectable, so layer and visibility rules do not apply.
// Returns 0 for a number out of range or an element already selected. A deleted element gives 1
// but is not selected, so 1 alone does not prove a selection.
int CDrawDatabase::AddSelect(ElementNumber number) {
    const ElementIndex index = ToIndex(number);
    if (!InRange(index) || IsSelectedIndex(index)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(index.value);
    if (DeletedAt(i)) {
        return 1;
    }
    if (CurrentDrawSettings && CurrentDrawSettings->m_SelectType > 0) {
        DrawWithOverrides(i, DrawModeErase);
    }
    DrawWithOverrides(i, DrawModeSelected);
    SetSelectedFlag(index, true);
    return 1;
}

int CDrawDatabase::RemoveSelect(ElementNumber number) {
    const ElementIndex index = ToIndex(number);
    if (!InRange(index) || !IsSelectedIndex(index)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(index.value);
    // A deleted element has no image to restore, but its flag must still be cleared below.
    if (!DeletedAt(i)) {
        DrawWithOverrides(i, DrawModeEraseSelected);
        DrawWithOverrides(i, DrawModeNormal);
    }
    SetSelectedFlag(index, false);
    return 1;
}

// The position counts from 0 within the selection, and the result is a slot index, not a one-based
// element number. The optional pointer is nulled before the range check, so a failed call cannot
// leave a stale one with the caller.
ElementIndex CDrawDatabase::GetSelectedAt(std::int32_t position, CDrawElement** element) const {
    if (element) {
        *element = nullptr;
    }
    if (position < 0 || position >= GetSelectCount()) {
        return ElementIndex{-1};
    }
    const std::int32_t index = m_selection[static_cast<std::size_t>(position)];
    if (element) {
        *element = ElementAt(static_cast<std::size_t>(index));
    }
    return ElementIndex{index};
}

// Values within one list are alternatives, while the lists that are set must all agree. With
// layers 1 and 2 and one colour set, an element on layer 2 in another colour fails. Empty lists do
// not restrict, but a mask with no list set matches nothing.
bool CDrawDatabase::MatchesMask(const ElementMaskLists& mask, const CDrawElement& element) {
    const struct {
        bool set;
        bool has;
    } lists[] = {
        {mask.m_TypeCount > 0, ListHas(mask.m_TypeCount, mask.m_Types, element.GetType())},
        {mask.m_LayerCount > 0, ListHas(mask.m_LayerCount, mask.m_Layers, element.GetLayer())},
        {mask.m_ColorCount > 0, ListHas(mask.m_ColorCount, mask.m_Colors, element.GetColor())},
        {mask.m_LineTypeCount > 0,
         ListHas(mask.m_LineTypeCount, mask.m_LineTypes, element.GetLineType())},
        {mask.m_WidthCount > 0, ListHas(mask.m_WidthCount, mask.m_Widths, element.GetLineWidth())},
    };
    bool anySet = false;
    for (const auto& list : lists) {
        if (list.set) {
            anySet = true;
            if (!list.has) {
                return false;
            }
        }
    }
    return anySet;
}

// Replaces one list and leaves the other four alone. An empty span removes that criterion. The
// result 1 means the mask type was known, even if FillList dropped duplicates or values beyond the
// capacity.
int CDrawDatabase::SetElementMask(ElementMaskLists& mask, int maskType,
                                  std::span<const std::int16_t> values) {
    switch (maskType) {
    case 1:
        FillList(mask.m_TypeCount, mask.m_Types, values);
        return 1;
    case 2:
        FillList(mask.m_LayerCount, mask.m_Layers, values);
        return 1;
    case 3:
        FillList(mask.m_ColorCount, mask.m_Colors, values);
        return 1;
    case 4:
        FillList(mask.m_LineTypeCount, mask.m_LineTypes, values);
        return 1;
    case 5:
        FillList(mask.m_WidthCount, mask.m_Widths, values);
        return 1;
    default:
        return 0;
    }
}

// Resetting the counts is enough, because ListHas never reads past the count; the old values stay
// in the arrays unused.
void CDrawDatabase::ClearElementMask(ElementMaskLists& mask) {
    mask.m_TypeCount = 0;
    mask.m_LayerCount = 0;
    mask.m_ColorCount = 0;
    mask.m_LineTypeCount = 0;
    mask.m_WidthCount = 0;
}

// Returns 0 when no live group has the name. The cast needs no null check, as FindGroupElmNo
// returns a positive number only for a group record.
std::int32_t CDrawDatabase::FindGroupId(const std::string& name) const {
    const ElementNumber number = FindGroupElmNo(name);
    return number.value > 0 ? AsGroup(GetElement(number))->GetId() : 0;
}

// Compares names exactly, including case, and takes the first live match in slot order. Numbers
// are one-based, so slot 0 gives 1 and 0 is free to mean not found.
ElementNumber CDrawDatabase::FindGroupElmNo(const std::string& name) const {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CGroupElement* group = DeletedAt(i) ? nullptr : AsGroup(ElementAt(i));
        if (group && group->GetName() == name) {
            return ElementNumber{static_cast<std::int32_t>(i) + 1};
        }
    }
    return ElementNumber{0};
}

std::string CDrawDatabase::GetGroupName(std::int32_t id) const {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CGroupElement* group = DeletedAt(i) ? nullptr : AsGroup(ElementAt(i));
        if (group && group->GetId() == id) {
            return group->GetName();
        }
    }
    return std::string();
}

bool CDrawDatabase::GroupIdExists(std::int32_t id) const {
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CGroupElement* group = DeletedAt(i) ? nullptr : AsGroup(ElementAt(i));
        if (group && group->GetId() == id) {
            return true;
        }
    }
    return false;
}

std::int32_t CDrawDatabase::GetGroupElementCount(const std::string& name) const {
    const std::int32_t id = FindGroupId(name);
    // Without this exit an unknown name would count the elements whose group id is 0, which are
    // those in no group.
    if (id == 0) {
        return 0;
    }
    std::int32_t count = 0;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (!DeletedAt(i) && ElementAt(i)->GetGroupId() == id) {
            ++count;
        }
    }
    return count;
}

std::int32_t CDrawDatabase::GetGroupCount() const {
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    return GetGroupList(ids, names);
}

// The position counts from 0 among live groups in slot order, so deleting a group shifts the later
// ones. Every call rebuilds both lists; to visit all groups, call GetGroupList once.
std::string CDrawDatabase::GetGroupNameAt(std::int32_t n) const {
    std::vector<std::int32_t> ids;
    std::vector<std::string> names;
    GetGroupList(ids, names);
    return n >= 0 && n < static_cast<std::int32_t>(names.size())
               ? names[static_cast<std::size_t>(n)]
               : std::string();
}

std::int32_t CDrawDatabase::GetGroupList(std::vector<std::int32_t>& ids,
                                         std::vector<std::string>& names) const {
    ids.clear();
    names.clear();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CGroupElement* group = DeletedAt(i) ? nullptr : AsGroup(ElementAt(i));
        if (group) {
            ids.push_back(group->GetId());
            names.push_back(group->GetName());
        }
    }
    return static_cast<std::int32_t>(ids.size());
}

std::int32_t CDrawDatabase::NextGroupId() const {
    // The smallest id from 1 not in use. A sorted list rather than a bit set as large as the
    // largest id: ids come from files, and one huge id must not cost gigabytes.
    std::vector<std::int32_t> ids;
    // Unlike the lookups above, this makes no deleted test, so the id of a deleted group record
    // still held in a slot counts as taken.
    for (const ElementSlot& slot : m_slots) {
        if (const CGroupElement* group = AsGroup(slot.Element()); group && group->GetId() > 0) {
            ids.push_back(group->GetId());
        }
    }
    std::sort(ids.begin(), ids.end());
    std::int32_t next = 1;
    for (std::int32_t id : ids) {
        // Ids 1, 2, 2, 5 raise next to 2 and then 3; the second 2 is below next and is passed
        // over, and 5 ends the search with 3 as the result.
        if (id == next) {
            ++next;
        } else if (id > next) {
            break;
        }
    }
    return next;
}

// Finds the named group, or creates its record, and makes it current. An empty name gives id 0,
// meaning no group. If a new record is invalid, 0 is returned as well, but the current group is
// left unchanged.
std::int32_t CDrawDatabase::SetCurrentGroup(const std::string& name) {
    std::int32_t id = 0;
    if (!name.empty()) {
        id = FindGroupId(name);
        if (id == 0) {
            auto record = std::make_unique<CGroupElement>(name, NextGroupId());
            if (!record->IsValid()) {
                return 0;
            }
            // The id must be read before the record is moved into the database, since the pointer
            // is null afterwards.
            id = record->GetId();
            AddElement(std::move(record));
        }
    }
    if (CurrentDrawSettings) {
        CurrentDrawSettings->m_CurrentGroup = id;
    }
    return id;
}

// Regroups by replacement: a clone with the new group id is added and the original deleted. The
// element therefore changes its number, and callers must go on with the one returned; 0 reports
// failure.
ElementNumber CDrawDatabase::SetGroup(ElementNumber number, const std::string& name) {
    const CDrawElement* element = GetElement(number);
    if (!element || element->GetType() == ElementType::Group) {
        return ElementNumber{0};
    }
    // Cloning comes before the group lookup, so a failed clone cannot leave a newly made group
    // record behind.
    std::unique_ptr<CDrawElement> copy = element->Clone(ElementTransform{}, 0.0);
    if (!copy) {
        return ElementNumber{0};
    }
    // Finding or making the group makes it current; the current group stays as it was.
    const std::int32_t id = [&] {
        // The lambda confines the override to this one call, so the previous current group is back
        // before the element is replaced.
        const DrawStateOverride group(CurrentDrawSettings, &CDrawSettings::m_CurrentGroup);
        return SetCurrentGroup(name);
    }();
    // Id 0 is a failure only for a non-empty name; an empty name asks for the element to be taken
    // out of its group.
    if (!name.empty() && id == 0) {
        return ElementNumber{0};
    }
    // Already in that group: nothing to change, and nothing to spend undo history on.
    if (element->GetGroupId() == id) {
        return number;
    }
    copy->SetGroupId(id);
    const std::int32_t numbers[] = {number.value};
    Delete(numbers);
    AddElement(std::move(copy));
    // The copy was added last, so the count is also its one-based number.
    return ElementNumber{GetCount()};
}
