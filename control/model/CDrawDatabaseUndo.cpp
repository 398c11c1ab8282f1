// Undo and redo of whole commands by per-element edit numbers, deletion, the rule that makes an
// element writable, history trimming, compression and the change test.
#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawElement.h"
#include "model/CUndoRecord.h"

#include "geometry/ElementTransform.h"

#include <algorithm>

bool CDrawDatabase::IsCurrentCmdUsed() const {
    const std::int32_t current = m_currentEditNumber;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        const std::int32_t e = m_editNumbers[i];
        const std::int32_t p = m_previousEditNumbers[i];
        if ((e == current && e != p) || (p == current && p != e)) {
            return true;
        }
    }
    return false;
}

int CDrawDatabase::BeginCmd() {
    if (IsCurrentCmdUsed()) {
        ++m_currentEditNumber;
        TrimUndoHistory();
    }
    return 1;
}

bool CDrawDatabase::IsCurrentCmdElement(ElementNumber number) const {
    const ElementIndex index = ToIndex(number);
    return InRange(index) &&
           m_editNumbers[static_cast<std::size_t>(index.value)] == m_currentEditNumber;
}

int CDrawDatabase::Delete(std::span<const std::int32_t> numbers) {
    if (numbers.empty() && m_selection.empty()) {
        return 0;
    }
    const std::vector<std::size_t> chosen = ChooseEditElements(numbers, true);
    for (std::size_t i : chosen) {
        // A number listed twice is deleted once.
        if (m_deleted[i]) {
            continue;
        }
        DrawWithOverrides(i, DrawModeEraseSelected);
        DrawWithOverrides(i, DrawModeErase);
        m_previousEditNumbers[i] = m_editNumbers[i];
        m_editNumbers[i] = m_currentEditNumber;
        MarkDeleted(i);
    }
    PruneSelectionList();
    return 1;
}

CDrawElement* CDrawDatabase::MakeWritable(ElementNumber number) {
    CDrawElement* element = GetElement(number);
    if (!element) {
        return nullptr;
    }
    ++m_contentRevision; // the caller changes the element next
    if (IsCurrentCmdElement(number)) {
        return element;
    }
    std::unique_ptr<CDrawElement> copy = element->Clone(ElementTransform{}, 0.0);
    if (!copy) {
        return nullptr;
    }
    const std::int32_t numbers[] = {number.value};
    Delete(numbers);
    ReplaceElement(ToIndex(number), std::move(copy));
    return GetElementAt(ToIndex(number));
}

namespace {

// The newest command that Undo would take back; 0 when none.
std::int32_t FindUndoTarget(const std::vector<std::int32_t>& edits,
                            const std::vector<std::int32_t>& previous,
                            const std::vector<std::int32_t>& undone) {
    std::int32_t best = 0;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const std::int32_t e = edits[i];
        if (e > best && e != previous[i] &&
            std::find(undone.begin(), undone.end(), e) == undone.end()) {
            best = e;
        }
    }
    return best;
}

} // namespace

int CDrawDatabase::Undo() {
    const std::int32_t a = FindUndoTarget(m_editNumbers, m_previousEditNumbers, m_undone);
    if (a == 0) {
        return 0;
    }
    std::vector<std::size_t> created;
    std::vector<std::size_t> deleted;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (m_editNumbers[i] == a && m_previousEditNumbers[i] != a) {
            (m_deleted[i] ? deleted : created).push_back(i);
        }
    }
    auto record = std::make_unique<CUndoRecord>();
    for (std::size_t i : created) {
        record->Add(static_cast<std::int32_t>(i), m_editNumbers[i], m_previousEditNumbers[i]);
        MarkDeleted(i);
        DrawAt(i, DrawModeErase, m_overrides[i].m_Color);
    }
    for (std::size_t i : deleted) {
        record->Add(static_cast<std::int32_t>(i), m_editNumbers[i], m_previousEditNumbers[i]);
        MarkLive(i);
        if (m_previousEditNumbers[i] != 0) {
            m_editNumbers[i] = m_previousEditNumbers[i];
        }
        m_previousEditNumbers[i] = 0;
        DrawWithOverrides(i, DrawModeNormal);
    }
    m_undone.push_back(a);
    m_redo.push_back(std::move(record));
    RebuildSelectionList();
    return 1;
}

bool CDrawDatabase::IsCanUndo() const {
    return FindUndoTarget(m_editNumbers, m_previousEditNumbers, m_undone) != 0;
}

int CDrawDatabase::Redo() {
    // A slot emptied by ClearRedo has nothing to re-apply: that is a failure, not a redo.
    if (m_undone.empty() || !m_redo.back()) {
        return 0;
    }
    const CUndoRecord& record = *m_redo.back();
    std::vector<std::size_t> toDelete;
    std::vector<std::size_t> toRestore;
    for (std::int32_t k = 0; k < record.GetCount(); ++k) {
        std::int32_t index = 0, e = 0, p = 0;
        record.GetAt(k, index, e, p);
        if (!InRange(ElementIndex{index})) {
            continue;
        }
        const auto i = static_cast<std::size_t>(index);
        if (m_editNumbers[i] != m_previousEditNumbers[i]) {
            (m_deleted[i] ? toRestore : toDelete).push_back(i);
        }
        m_editNumbers[i] = e;
        m_previousEditNumbers[i] = p;
    }
    for (std::size_t i : toDelete) {
        MarkDeleted(i);
        DrawAt(i, DrawModeErase, m_overrides[i].m_Color);
    }
    for (std::size_t i : toRestore) {
        MarkLive(i);
        DrawWithOverrides(i, DrawModeNormal);
    }
    m_redo.pop_back();
    m_undone.pop_back();
    RebuildSelectionList();
    return 1;
}

bool CDrawDatabase::IsCanRedo() const {
    return !m_undone.empty() && m_redo.back() != nullptr;
}

int CDrawDatabase::CancelCmd() {
    // Undo takes back the newest command not yet undone; only when that is the current one
    // may it run, or a command that changed nothing would take back the one before it.
    if (FindUndoTarget(m_editNumbers, m_previousEditNumbers, m_undone) != m_currentEditNumber ||
        Undo() == 0) {
        return 0;
    }
    m_redo.back().reset();
    return 1;
}

int CDrawDatabase::ClearRedo() {
    for (auto& record : m_redo) {
        record.reset();
    }
    return 1;
}

void CDrawDatabase::TrimUndoHistory() {
    const std::int32_t keepCount = CurrentDrawSettings ? CurrentDrawSettings->m_UndoCount : -1;
    if (keepCount < 0) {
        return;
    }
    const std::int32_t limit = m_currentEditNumber - keepCount;
    if (limit <= 0) {
        return;
    }
    // An undone command whose redo slot goes away can never be redone, and once its number
    // leaves the undone list, every element still carrying it would be taken back by a later
    // Undo as if that command were new: the elements it created (deleted by its undo) would
    // come back, and an element it deleted whose creation was already forgotten (restored
    // keeping that number) would be deleted. Their history is forgotten like that of an old
    // command.
    for (std::size_t s = 0; s < m_redo.size(); ++s) {
        if (m_redo[s] || m_undone[s] < limit) {
            continue;
        }
        for (std::size_t i = 0; i < m_elements.size(); ++i) {
            if (m_editNumbers[i] == m_undone[s]) {
                m_editNumbers[i] = 0;
                m_previousEditNumbers[i] = 0;
            }
            if (m_previousEditNumbers[i] == m_undone[s]) {
                m_previousEditNumbers[i] = 0;
            }
        }
    }
    std::vector<bool> keep(m_elements.size(), true);
    bool freeing = false;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (m_editNumbers[i] < limit) {
            m_editNumbers[i] = 0;
        }
        if (m_previousEditNumbers[i] < limit) {
            m_previousEditNumbers[i] = 0;
        }
        if (m_deleted[i] && m_editNumbers[i] == 0) {
            keep[i] = false;
            freeing = true;
        }
    }
    std::vector<std::int32_t> newIndex;
    if (freeing) {
        newIndex = CompactEntries(keep, false);
    }
    for (std::size_t s = 0; s < m_redo.size(); ++s) {
        if (!m_redo[s]) {
            continue;
        }
        if (m_undone[s] < limit) {
            m_redo[s].reset();
            continue;
        }
        // The record names elements by index: follow them to their new indexes so that a
        // later Redo changes the elements it took back, and nothing else.
        auto remapped = std::make_unique<CUndoRecord>();
        for (std::int32_t k = 0; k < m_redo[s]->GetCount(); ++k) {
            std::int32_t index = 0, e = 0, p = 0;
            m_redo[s]->GetAt(k, index, e, p);
            if (freeing) {
                if (index < 0 || index >= static_cast<std::int32_t>(newIndex.size()) ||
                    newIndex[static_cast<std::size_t>(index)] < 0) {
                    continue;
                }
                index = newIndex[static_cast<std::size_t>(index)];
            }
            remapped->Add(index, e, p < limit ? 0 : p);
        }
        m_redo[s] = std::move(remapped);
    }
    std::size_t kept = 0;
    for (std::size_t s = 0; s < m_redo.size(); ++s) {
        if (m_redo[s]) {
            m_redo[kept] = std::move(m_redo[s]);
            m_undone[kept] = m_undone[s];
            ++kept;
        }
    }
    m_redo.resize(kept);
    m_undone.resize(kept);
}

std::vector<std::int32_t> CDrawDatabase::CompactEntries(const std::vector<bool>& keep,
                                                        bool inDrawOrder) {
    const std::size_t count = m_elements.size();
    std::vector<std::size_t> sequence;
    sequence.reserve(count);
    if (inDrawOrder) {
        for (std::int32_t index : m_drawOrder) {
            sequence.push_back(static_cast<std::size_t>(index));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            sequence.push_back(i);
        }
    }
    std::vector<std::int32_t> newIndex(count, -1);
    std::int32_t next = 0;
    bool moved = false;
    for (std::size_t old : sequence) {
        if (keep[old]) {
            moved = moved || next != static_cast<std::int32_t>(old);
            newIndex[old] = next++;
        } else {
            moved = true;
        }
    }
    if (moved) {
        ++m_slotGeneration;
        ++m_contentRevision;
    }
    // The view's grab sets name elements by number: handles of an element whose number
    // changes would name another element afterwards, so they are dropped first.
    if (m_control) {
        for (std::size_t old = 0; old < count; ++old) {
            if (!m_deleted[old] && newIndex[old] >= 0 &&
                newIndex[old] != static_cast<std::int32_t>(old)) {
                m_control->RemoveElementGrabPoints(static_cast<std::int32_t>(old) + 1);
            }
        }
    }

    const auto kept = static_cast<std::size_t>(next);
    std::vector<std::unique_ptr<CDrawElement>> elements(kept);
    std::vector<std::int32_t> edits(kept), previous(kept);
    std::vector<std::uint16_t> deleted(kept), selected(kept);
    std::vector<DisplayOverrides> overrides(kept);
    std::vector<std::uint64_t> ids(kept);
    for (std::size_t old = 0; old < count; ++old) {
        if (newIndex[old] < 0) {
            continue;
        }
        const auto n = static_cast<std::size_t>(newIndex[old]);
        elements[n] = std::move(m_elements[old]);
        elements[n]->SetElementNumber(newIndex[old] + 1);
        edits[n] = m_editNumbers[old];
        previous[n] = m_previousEditNumbers[old];
        deleted[n] = m_deleted[old];
        selected[n] = m_selected[old];
        overrides[n] = m_overrides[old];
        ids[n] = m_objectIds[old];
    }
    m_elements.swap(elements);
    elements.clear(); // frees the elements left behind
    m_editNumbers.swap(edits);
    m_previousEditNumbers.swap(previous);
    m_deleted.swap(deleted);
    m_selected.swap(selected);
    m_overrides.swap(overrides);
    m_objectIds.swap(ids);

    std::vector<std::int32_t> order;
    order.reserve(kept);
    for (std::int32_t index : m_drawOrder) {
        if (newIndex[static_cast<std::size_t>(index)] >= 0) {
            order.push_back(newIndex[static_cast<std::size_t>(index)]);
        }
    }
    m_drawOrder.swap(order);

    std::vector<std::int32_t> selection;
    for (std::int32_t index : m_selection) {
        if (newIndex[static_cast<std::size_t>(index)] >= 0) {
            selection.push_back(newIndex[static_cast<std::size_t>(index)]);
        }
    }
    m_selection.swap(selection);

    std::vector<std::int32_t> updated, groups;
    for (std::size_t k = 0; k < m_updateElements.size(); ++k) {
        const ElementIndex old = ToIndex(ElementNumber{m_updateElements[k]});
        if (old.value >= 0 && old.value < static_cast<std::int32_t>(count) &&
            newIndex[static_cast<std::size_t>(old.value)] >= 0) {
            updated.push_back(newIndex[static_cast<std::size_t>(old.value)] + 1);
            groups.push_back(m_updateGroups[k]);
        }
    }
    m_updateElements.swap(updated);
    m_updateGroups.swap(groups);

    m_scanIndex = -1;
    m_scanOrdinal = -1;
    // Part instances (live or deleted) may have pointed at a definition just freed.
    if (static_cast<std::size_t>(next) != count) {
        RelinkDanglingPartRefs();
    }
    return newIndex;
}

int CDrawDatabase::Compress() {
    std::vector<bool> keep(m_elements.size());
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        keep[i] = m_deleted[i] == 0;
    }
    CompactEntries(keep, true);
    const std::size_t count = m_elements.size();
    // The kept elements get edit number 0, history forgotten: with the number of the new
    // first command they would all be taken back by the next Undo.
    for (std::size_t i = 0; i < count; ++i) {
        m_deleted[i] = 0;
        m_selected[i] = 0;
        m_editNumbers[i] = 0;
        m_previousEditNumbers[i] = 0;
        m_drawOrder[i] = static_cast<std::int32_t>(i);
    }
    m_redo.clear();
    m_undone.clear();
    m_selection.clear();
    m_currentEditNumber = 1;
    return 1;
}

int CDrawDatabase::EditStart() {
    m_editStartDeleted = m_deleted;
    m_editStartObjects = m_objectIds;
    return 1;
}

int CDrawDatabase::MarkEdited() {
    // An entry no element can match: the counts differ from now on.
    m_editStartDeleted.push_back(0);
    m_editStartObjects.push_back(0);
    return 1;
}

bool CDrawDatabase::IsEdited() const {
    if (m_editStartObjects.size() != m_elements.size()) {
        return true;
    }
    std::vector<std::uint64_t> liveAtStart;
    for (std::size_t i = 0; i < m_editStartObjects.size(); ++i) {
        if (!m_editStartDeleted[i]) {
            liveAtStart.push_back(m_editStartObjects[i]);
        }
    }
    if (static_cast<std::int32_t>(liveAtStart.size()) != GetLiveCount()) {
        return true;
    }
    std::sort(liveAtStart.begin(), liveAtStart.end());
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (!m_deleted[i] &&
            !std::binary_search(liveAtStart.begin(), liveAtStart.end(), m_objectIds[i])) {
            return true;
        }
    }
    return false;
}
