// The drawing database: store, numbering, draw order, drawing and extent.
#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawElement.h"
#include "model/CUndoRecord.h"
#include "model/ExtentUnion.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Keeps elements in a vector of slots, while the draw order, the selection list and the override
// map refer to them by slot index. New elements pass through AppendEntry, which numbers them and
// puts them last in the draw order; deleting only changes flags, so the indexes held elsewhere
// stay usable. The drawing functions read flags and overrides by index and hand them to the
// element. Functions that take an ElementIndex or ElementNumber check its range, while those that
// take a plain size_t rely on the caller. MarkDeleted does not touch the selection list, so
// PruneSelectionList or RebuildSelectionList has to follow it.
CDrawDatabase::CDrawDatabase(ControlFrameServices* control) : m_control(control) {}

CDrawDatabase::~CDrawDatabase() {
    Clear();
}

// Emptying the slot vector runs each slot's destructor, which frees its element. The generation
// and revision counters are raised, not reset, so holders of old indexes or cached facts notice
// the change.
int CDrawDatabase::Clear() {
    ++m_slotGeneration;
    ++m_contentRevision;
    m_slots.clear();
    m_overrides.clear();
    m_drawOrder.SetIndexOrder(0);
    m_selection.clear();
    m_redo.clear();
    m_undone.clear();
    // The numbers of the last copy named elements that are gone.
    ClearUpdateLists();
    m_userArea.Clear();
    // Drops the resume point of GetNthLiveElement, which would otherwise start partway into a
    // refilled store.
    m_scanIndex = -1;
    m_scanOrdinal = -1;
    return 1;
}

CDrawDatabase::ElementSlot::ElementSlot(std::unique_ptr<CDrawElement> element, std::int32_t edit,
                                        std::int32_t previous)
    : m_edit(edit), m_previous(previous) {
    // m_bits is still 0 here, so the delete inside ResetElement acts on null and the flags start
    // cleared.
    ResetElement(std::move(element));
}

CDrawDatabase::ElementSlot::~ElementSlot() {
    // The slot owns its element through the pointer packed in m_bits; a slot whose element was
    // taken holds null, and deleting null does nothing.
    delete Element();
}

CDrawDatabase::ElementSlot::ElementSlot(ElementSlot&& other) noexcept
    : m_edit(other.m_edit), m_previous(other.m_previous), m_bits(other.m_bits) {
    // The source gives up pointer and flags together. Otherwise its destructor would free the
    // element a second time when the vector grows and moves its slots.
    other.m_bits = 0;
}

CDrawDatabase::ElementSlot& CDrawDatabase::ElementSlot::operator=(ElementSlot&& other) noexcept {
    // Without this test a self-assignment would free the element and then keep its dangling
    // address.
    if (this != &other) {
        delete Element();
        m_edit = other.m_edit;
        m_previous = other.m_previous;
        m_bits = other.m_bits;
        other.m_bits = 0;
    }
    return *this;
}

// Leaves the slot with a null pointer but its flags intact. ReplaceElement depends on that, since
// it reads the flags after the element has been handed out.
std::unique_ptr<CDrawElement> CDrawDatabase::ElementSlot::TakeElement() {
    std::unique_ptr<CDrawElement> element(Element());
    m_bits &= FlagMask;
    return element;
}

void CDrawDatabase::ElementSlot::ResetElement(std::unique_ptr<CDrawElement> element) {
    delete Element();
    const auto address = reinterpret_cast<std::uintptr_t>(element.release());
    // The three low bits of the address must be zero because the flags share the word: an element
    // at 0x1000 with the deleted flag is stored as 0x1001. Null passes the test too.
    if ((address & FlagMask) != 0) {
        std::abort(); // an element below 8-byte alignment would lose its low address bits
    }
    m_bits = address | (m_bits & FlagMask);
}

void CDrawDatabase::AppendEntry(std::unique_ptr<CDrawElement> element, std::int32_t editNumber,
                                std::int32_t previousEditNumber) {
    // Taken before the slot is added, so it is the new slot's index: with 5 slots the new one gets
    // index 5 and element number 6. The element must not be null, as it is used right away.
    const auto index = static_cast<std::int32_t>(m_slots.size());
    ++m_contentRevision;
    element->SetElementNumber(index + 1);
    m_slots.emplace_back(std::move(element), editNumber, previousEditNumber);
    m_drawOrder.push_back(index);
}

void CDrawDatabase::Reserve(std::int32_t count) {
    // `count` is a total capacity, not an addition to the present size. A negative value must not
    // get through, since the cast would turn it into a huge size.
    if (count > 0) {
        m_slots.reserve(static_cast<std::size_t>(count));
        m_drawOrder.reserve(static_cast<std::size_t>(count));
    }
}

DisplayOverrides CDrawDatabase::OverridesAt(std::size_t index) const {
    // Spares the map lookup in a drawing without overrides; this runs for every element drawn.
    if (m_overrides.empty()) {
        return DisplayOverrides{};
    }
    const auto it = m_overrides.find(static_cast<std::int32_t>(index));
    return it == m_overrides.end() ? DisplayOverrides{} : it->second;
}

void CDrawDatabase::SetOverridesAt(std::size_t index, const DisplayOverrides& overrides) {
    const bool none = overrides.m_Color == NoOverride && overrides.m_LineType == NoOverride &&
                      overrides.m_Width == NoOverride;
    const auto key = static_cast<std::int32_t>(index);
    if (none) {
        m_overrides.erase(key);
    } else {
        m_overrides[key] = overrides;
    }
}

int CDrawDatabase::AddElement(std::unique_ptr<CDrawElement> element) {
    if (!element) {
        return 0;
    }
    // The plain pointer is kept because ownership moves into the slot on the next line; the
    // element itself stays at its address even if the slot vector grows.
    CDrawElement* added = element.get();
    AppendEntry(std::move(element), m_currentEditNumber, 0);
    added->Draw(DrawModeNormal, 0, nullptr, NoOverride, NoOverride, NoOverride);
    return 1;
}

int CDrawDatabase::ReplaceElement(ElementIndex index, std::unique_ptr<CDrawElement> element) {
    if (!InRange(index) || !element) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(index.value);
    const auto last = static_cast<std::size_t>(m_slots.size());
    // The old element moves to a new entry at the end, carrying its state (its object id and
    // flags included); the entry at `index` keeps its display overrides.
    const DisplayOverrides overrides = OverridesAt(i);
    // With 5 entries, replacing index 2 sends the old element to index 5 (number 6), and the new
    // one becomes number 3. The old one's deleted flag is carried over as it stands, not set here,
    // so the caller decides whether it is live.
    AppendEntry(m_slots[i].TakeElement(), m_slots[i].m_edit, m_slots[i].m_previous);
    // Only one of the two is ever live (undo and redo swap them), so the old one takes its
    // place in the draw order right behind the copy: whichever is live is drawn, and saved,
    // where the element was.
    if (const std::ptrdiff_t at = DrawOrderPosition(index.value); at >= 0) {
        std::vector<std::int32_t>& order = m_drawOrder.Edit();
        // AppendEntry has just put `last` at the end, so this removes exactly that entry. `at`
        // stays valid because it lies before the end. In the example the order 0 1 2 3 4 becomes 0
        // 1 5 2 3 4.
        order.pop_back();
        order.insert(order.begin() + at, static_cast<std::int32_t>(last));
    }
    m_slots[last].SetFlags(m_slots[i].Flags());
    SetOverridesAt(last, overrides);
    // The slot still has the old element's flags at this point, so this must run before they are
    // cleared below. The selection follows the old object to its new index and keeps its place in
    // the list.
    if (m_slots[i].IsSelected()) {
        std::replace(m_selection.begin(), m_selection.end(), index.value,
                     static_cast<std::int32_t>(last));
    }

    element->SetElementNumber(index.value + 1);
    // The reference is taken only now because AppendEntry may reallocate the slot vector. The
    // slot's pointer is null since TakeElement, so ResetElement frees nothing.
    ElementSlot& slot = m_slots[i];
    slot.ResetElement(std::move(element));
    slot.m_edit = m_currentEditNumber;
    slot.m_previous = 0;
    slot.SetFlags(0); // a new object: live, unselected, not there at EditStart
    slot.Element()->Draw(DrawModeNormal, 0, nullptr, overrides.m_Color, overrides.m_LineType,
                         overrides.m_Width);
    return 1;
}

CDrawElement* CDrawDatabase::GetElement(ElementNumber number) const {
    const ElementIndex index = ToIndex(number);
    if (!InRange(index) || DeletedAt(static_cast<std::size_t>(index.value))) {
        return nullptr;
    }
    return ElementAt(static_cast<std::size_t>(index.value));
}

bool CDrawDatabase::IsDeleted(ElementNumber number) const {
    const ElementIndex index = ToIndex(number);
    // A number out of range counts as deleted here, whereas IsDeletedIndex answers false for an
    // index out of range.
    return !InRange(index) || DeletedAt(static_cast<std::size_t>(index.value));
}

std::int32_t CDrawDatabase::GetLiveCount() const {
    return static_cast<std::int32_t>(std::count_if(
        m_slots.begin(), m_slots.end(), [](const ElementSlot& s) { return !s.IsDeleted(); }));
}

ElementIndex CDrawDatabase::GetNthLiveElement(std::int32_t n, CDrawElement** element) {
    if (element) {
        *element = nullptr;
    }
    std::int32_t index = 0;
    std::int32_t ordinal = 0;
    // If n = 4 was found at index 9, a request for n = 5 starts at index 10 with ordinal 5. Any
    // other n, and always n = 0, scans from the start.
    if (n != 0 && n == m_scanOrdinal + 1 && m_scanIndex >= 0) {
        index = m_scanIndex + 1;
        ordinal = n;
    }
    for (; index < GetCount(); ++index) {
        if (DeletedAt(static_cast<std::size_t>(index))) {
            continue;
        }
        if (ordinal == n) {
            m_scanIndex = index;
            m_scanOrdinal = n;
            if (element) {
                *element = ElementAt(static_cast<std::size_t>(index));
            }
            return ElementIndex{index};
        }
        ++ordinal;
    }
    // A miss leaves the resume point as it was. A negative n also ends here, because the ordinal
    // counts up from 0.
    return ElementIndex{-1};
}

// The colour is a separate argument so that DispElement can substitute one; line type and width
// come from the stored overrides. The deleted flag is not looked at, so callers test it first.
int CDrawDatabase::DrawAt(std::size_t index, int mode, std::int32_t colorOverride) const {
    const DisplayOverrides o = OverridesAt(index);
    return ElementAt(index)->Draw(mode, 0, nullptr, colorOverride, o.m_LineType, o.m_Width);
}

int CDrawDatabase::DrawWithOverrides(std::size_t index, int mode) const {
    return DrawAt(index, mode, OverrideColorAt(index));
}

int CDrawDatabase::DrawAll() {
    // Without drawing settings the output is treated as the screen.
    const bool screen = !CurrentDrawSettings || CurrentDrawSettings->m_OutputMode == 0;
    if (screen) {
        for (std::int32_t index : m_drawOrder) {
            const auto i = static_cast<std::size_t>(index);
            if (!DeletedAt(i) && !SelectedAt(i)) {
                DrawAt(i, DrawModeNormal, OverrideColorAt(i));
            }
        }
        for (std::int32_t index : m_drawOrder) {
            const auto i = static_cast<std::size_t>(index);
            if (!DeletedAt(i) && SelectedAt(i)) {
                DrawAt(i, DrawModeSelected, OverrideColorAt(i));
            }
        }
        return 1;
    }
    const std::size_t count = m_drawOrder.size();
    int lastPercent = -1;
    for (std::size_t k = 0; k < count; ++k) {
        const auto i = static_cast<std::size_t>(m_drawOrder[k]);
        if (!DeletedAt(i)) {
            DrawAt(i, DrawModeNormal, OverrideColorAt(i));
        }
        // Rounds to the nearest whole percent: three entries report 33, 67 and 100. Deleted
        // entries count as progress too, and an empty order never reaches the division.
        const int percent = static_cast<int>(
            std::floor(static_cast<double>(k + 1) * 100.0 / static_cast<double>(count) + 0.5));
        // Limits the host to one event per changed percentage, however many elements there are.
        // Starting from -1 lets a first value of 0 be reported.
        if (percent != lastPercent) {
            lastPercent = percent;
            if (m_control) {
                std::int16_t cancel = 0;
                m_control->FireOnStatusUpdate(static_cast<std::int16_t>(percent), cancel);
                if (cancel != 0) {
                    return 0;
                }
            }
        }
    }
    return 1;
}

int CDrawDatabase::GetExtent(int visibleOnly, double& xmin, double& ymin, double& xmax,
                             double& ymax) const {
    // Until a box has been found the four outputs are not written, so on a return of 0 they hold
    // whatever the caller put there.
    bool found = false;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        const CDrawElement* e = ElementAt(i);
        if (DeletedAt(i) || e->GetType() == ElementType::PartDef ||
            e->GetType() == ElementType::Group) {
            continue;
        }
        if (visibleOnly &&
            (e->IsHidden() ||
             (CurrentDrawSettings && !CurrentDrawSettings->IsLayerVisible(e->GetLayer())))) {
            continue;
        }
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (!e->GetExtent(0, nullptr, x1, y1, x2, y2)) {
            continue;
        }
        UniteExtent(found, xmin, ymin, xmax, ymax, x1, y1, x2, y2);
    }
    return found ? 1 : 0;
}

void CDrawDatabase::DrawOrder::push_back(std::int32_t index) {
    // Appending the next index in sequence only raises the count: with 3 entries, index 3 makes it
    // 4. Any other index forces the list to be written out first.
    if (m_inIndexOrder && index == static_cast<std::int32_t>(m_count)) {
        ++m_count;
        return;
    }
    Edit().push_back(index);
}

void CDrawDatabase::DrawOrder::reserve(std::size_t count) {
    if (!m_inIndexOrder) {
        m_list.reserve(count);
    }
}

void CDrawDatabase::DrawOrder::SetIndexOrder(std::size_t count) {
    m_inIndexOrder = true;
    m_count = count;
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<std::int32_t>().swap(m_list);
}

std::vector<std::int32_t>& CDrawDatabase::DrawOrder::Edit() {
    // View writes the list out if needed and ends the count-only form, after which m_count is no
    // longer consulted until SetIndexOrder.
    View();
    return m_list;
}

// Although const, the first call fills the mutable list and leaves the count-only form. Code that
// only needs to walk the order can use the iterator or operator[], which work in both forms.
const std::vector<std::int32_t>& CDrawDatabase::DrawOrder::View() const {
    if (m_inIndexOrder) {
        m_list.resize(m_count);
        for (std::size_t k = 0; k < m_count; ++k) {
            m_list[k] = static_cast<std::int32_t>(k);
        }
        m_inIndexOrder = false;
    }
    return m_list;
}

std::ptrdiff_t CDrawDatabase::DrawOrderPosition(std::int32_t index) const {
    // In index order an entry's position equals its index, so neither a search nor the list is
    // needed; otherwise the search is linear.
    if (m_drawOrder.InIndexOrder()) {
        return index >= 0 && static_cast<std::size_t>(index) < m_drawOrder.size() ? index : -1;
    }
    const std::vector<std::int32_t>& list = m_drawOrder.View();
    auto it = std::find(list.begin(), list.end(), index);
    return it == list.end() ? -1 : it - list.begin();
}

int CDrawDatabase::ZOrder(ElementNumber number, int order) {
    const ElementIndex index = ToIndex(number);
    if (!InRange(index)) {
        return 0;
    }
    const std::ptrdiff_t pos = DrawOrderPosition(index.value);
    if (pos < 0) {
        return 0;
    }
    // Writing out the list does not shift anything, so the position found above still applies.
    std::vector<std::int32_t>& list = m_drawOrder.Edit();
    list.erase(list.begin() + pos);
    if (order == 1) {
        list.push_back(index.value);
    } else {
        list.insert(list.begin(), index.value);
    }
    return 1;
}

std::int32_t CDrawDatabase::GetZOrder(ElementNumber number) const {
    const ElementIndex index = ToIndex(number);
    if (!InRange(index)) {
        return -1;
    }
    const std::ptrdiff_t pos = DrawOrderPosition(index.value);
    if (pos < 0) {
        return -1;
    }
    // With 5 entries, position 4 (drawn last) gives 1 and position 0 gives 5. Deleted entries are
    // counted as well.
    return GetCount() - static_cast<std::int32_t>(pos);
}

int CDrawDatabase::SetZOrder(ElementNumber first, ElementNumber second, int flag) {
    if (first.value < 1 || first.value > GetCount() || second.value > GetCount() ||
        first == second) {
        return 1;
    }
    const std::int32_t moved = ToIndex(first).value;
    const std::int32_t anchor = ToIndex(second).value;
    // Also catches a second number below 1, which the range test above lets through: its index is
    // negative and has no position.
    if (DrawOrderPosition(moved) < 0 || DrawOrderPosition(anchor) < 0) {
        return 1;
    }
    std::vector<std::int32_t> order;
    order.reserve(m_drawOrder.size());
    // Building a new list in one pass avoids correcting positions after an erase. Moving 0
    // relative to 2 in 0 1 2 3 gives 1 2 0 3 for flag 1 and 1 0 2 3 for any other flag.
    for (std::int32_t entry : m_drawOrder) {
        if (entry == moved) {
            continue;
        }
        if (entry == anchor) {
            if (flag == 1) {
                order.push_back(entry);
                order.push_back(moved);
            } else {
                order.push_back(moved);
                order.push_back(entry);
            }
        } else {
            order.push_back(entry);
        }
    }
    m_drawOrder.Edit().swap(order);
    return 1;
}

int CDrawDatabase::DispElement(ElementNumber number, std::int32_t color, int lineType, int width) {
    // As a signed 32-bit number, 0x80000000 plus an RGB value is at most 0x80FFFFFF, or
    // -2130706433, which lies below -0x70000000 (-1879048192). The values between that limit and
    // -1 are refused.
    const bool colorOk = (color >= -1 && color <= 31) || color < -0x70000000;
    if (!colorOk || lineType < -1 || lineType > 31 || width < -1 || width > 255) {
        return 0;
    }
    const ElementIndex index = ToIndex(number);
    if (!InRange(index)) {
        return 0;
    }
    const auto i = static_cast<std::size_t>(index.value);
    // A deleted element keeps the overrides for an undo that brings it back, but drawing it
    // would show it on the screen.
    const bool live = !DeletedAt(i);
    if (live) {
        // Erasing has to come before the new overrides are stored, so that it uses the line type
        // and width the element was last drawn with.
        DrawAt(i, DrawModeErase, OverrideColorAt(i));
    }
    SetOverridesAt(i, DisplayOverrides{color, static_cast<std::int16_t>(lineType),
                                       static_cast<std::int16_t>(width)});
    if (!live) {
        return 1;
    }
    std::int32_t drawColor = color;
    // A hidden element without a colour override is drawn in the background colour; an explicit
    // colour is used as given.
    if (color == NoOverride && ElementAt(i)->IsHidden() && CurrentDrawSettings) {
        drawColor = CurrentDrawSettings->m_BackColor;
    }
    return DrawAt(i, SelectedAt(i) ? DrawModeSelected : DrawModeNormal, drawColor);
}

void CDrawDatabase::RebuildSelectionList() {
    // The rebuilt list is in index order, so the order in which elements were selected is lost.
    m_selection.clear();
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (!DeletedAt(i) && SelectedAt(i)) {
            m_selection.push_back(static_cast<std::int32_t>(i));
        }
    }
}

CDrawElement* CDrawDatabase::GetElementAt(ElementIndex index) const {
    return InRange(index) ? ElementAt(static_cast<std::size_t>(index.value)) : nullptr;
}

bool CDrawDatabase::IsDeletedIndex(ElementIndex index) const {
    return InRange(index) && DeletedAt(static_cast<std::size_t>(index.value));
}

bool CDrawDatabase::IsSelectedIndex(ElementIndex index) const {
    return InRange(index) && SelectedAt(static_cast<std::size_t>(index.value));
}

EditNumber CDrawDatabase::GetEditNumber(ElementIndex index) const {
    return EditNumber{InRange(index) ? m_slots[static_cast<std::size_t>(index.value)].m_edit : 0};
}

EditNumber CDrawDatabase::GetPreviousEditNumber(ElementIndex index) const {
    return EditNumber{InRange(index) ? m_slots[static_cast<std::size_t>(index.value)].m_previous
                                     : 0};
}

DisplayOverrides CDrawDatabase::GetDisplayOverrides(ElementIndex index) const {
    return InRange(index) ? OverridesAt(static_cast<std::size_t>(index.value)) : DisplayOverrides{};
}

void CDrawDatabase::SetDeletedFlag(ElementIndex index, bool deleted) {
    if (!InRange(index)) {
        return;
    }
    const auto i = static_cast<std::size_t>(index.value);
    if (deleted) {
        MarkDeleted(i);
        // Pruned at once for a single deletion; a batch calls MarkDeleted repeatedly and prunes
        // once. Restoring needs no pruning, and the element comes back unselected because
        // MarkDeleted cleared that flag.
        PruneSelectionList();
    } else {
        MarkLive(i);
    }
}

void CDrawDatabase::MarkDeleted(std::size_t index) {
    // Read before the flag is set, so the control is told only when a live element becomes
    // deleted, not when a deleted one is marked again.
    const bool wasLive = !DeletedAt(index);
    ++m_contentRevision;
    m_slots[index].SetDeleted(true);
    m_slots[index].SetSelected(false);
    if (wasLive && m_control) {
        m_control->RemoveElementGrabPoints(static_cast<std::int32_t>(index) + 1);
    }
}

void CDrawDatabase::PruneSelectionList() {
    // Goes by the selected flag alone, in a single pass, so the flags must be up to date before
    // the call.
    std::erase_if(m_selection, [this](std::int32_t index) {
        return !SelectedAt(static_cast<std::size_t>(index));
    });
}

void CDrawDatabase::MarkLive(std::size_t index) {
    ++m_contentRevision;
    m_slots[index].SetDeleted(false);
}

void CDrawDatabase::SetSelectedFlag(ElementIndex index, bool selected) {
    if (!InRange(index)) {
        return;
    }
    const auto i = static_cast<std::size_t>(index.value);
    // Refusing an element already selected keeps each index in the list once; refusing a deleted
    // one keeps it out of the selection.
    if (selected && (DeletedAt(i) || SelectedAt(i))) {
        return;
    }
    if (!selected && !SelectedAt(i)) {
        return;
    }
    m_slots[i].SetSelected(selected);
    if (selected) {
        m_selection.push_back(index.value);
    } else {
        auto it = std::find(m_selection.begin(), m_selection.end(), index.value);
        if (it != m_selection.end()) {
            // Erasing in place keeps the remaining entries in the order they were selected.
            m_selection.erase(it);
        }
    }
}
