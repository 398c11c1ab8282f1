// Undo and redo of whole commands by per-element edit numbers, deletion, the rule that makes an
// element writable, history trimming, compression and the change test.
#include "model/CDrawDatabase.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawElement.h"
#include "model/CGroupElement.h"
#include "model/CUndoRecord.h"

#include "geometry/ElementTransform.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

bool CDrawDatabase::IsCurrentCmdUsed() const {
    const std::int32_t current = m_currentEditNumber;
    for (const ElementSlot& slot : m_slots) {
        const std::int32_t e = slot.m_edit;
        const std::int32_t p = slot.m_previous;
        if ((e == current && e != p) || (p == current && p != e)) {
            return true;
        }
    }
    return false;
}

int CDrawDatabase::BeginCmd() {
    ForgetSupersededRedo();
    if (IsCurrentCmdUsed()) {
        ++m_currentEditNumber;
        TrimUndoHistory();
    }
    return 1;
}

bool CDrawDatabase::IsCurrentCmdElement(ElementNumber number) const {
    const ElementIndex index = ToIndex(number);
    return InRange(index) &&
           m_slots[static_cast<std::size_t>(index.value)].m_edit == m_currentEditNumber;
}

int CDrawDatabase::Delete(std::span<const std::int32_t> numbers) {
    if (numbers.empty() && m_selection.empty()) {
        return 0;
    }
    const std::vector<std::size_t> chosen = ChooseEditElements(numbers, true);
    for (std::size_t i : chosen) {
        // A number listed twice is deleted once.
        if (DeletedAt(i)) {
            continue;
        }
        DrawWithOverrides(i, DrawModeEraseSelected);
        DrawWithOverrides(i, DrawModeErase);
        m_slots[i].m_previous = m_slots[i].m_edit;
        m_slots[i].m_edit = m_currentEditNumber;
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

// The newest command that Undo would take back; 0 when none.
std::int32_t CDrawDatabase::FindUndoTarget() const {
    std::int32_t best = 0;
    for (const ElementSlot& slot : m_slots) {
        const std::int32_t e = slot.m_edit;
        if (e > best && e != slot.m_previous &&
            std::find(m_undone.begin(), m_undone.end(), e) == m_undone.end()) {
            best = e;
        }
    }
    return best;
}

int CDrawDatabase::Undo() {
    ForgetSupersededRedo();
    return UndoNewest();
}

int CDrawDatabase::UndoNewest() {
    const std::int32_t a = FindUndoTarget();
    if (a == 0) {
        return 0;
    }
    std::vector<std::size_t> created;
    std::vector<std::size_t> deleted;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].m_edit == a && m_slots[i].m_previous != a) {
            (DeletedAt(i) ? deleted : created).push_back(i);
        }
    }
    auto record = std::make_unique<CUndoRecord>();
    for (std::size_t i : created) {
        record->Add(static_cast<std::int32_t>(i), m_slots[i].m_edit, m_slots[i].m_previous);
        MarkDeleted(i);
        DrawAt(i, DrawModeErase, OverrideColorAt(i));
    }
    for (std::size_t i : deleted) {
        ElementSlot& slot = m_slots[i];
        record->Add(static_cast<std::int32_t>(i), slot.m_edit, slot.m_previous);
        MarkLive(i);
        if (slot.m_previous != 0) {
            slot.m_edit = slot.m_previous;
        }
        slot.m_previous = 0;
        DrawWithOverrides(i, DrawModeNormal);
    }
    RelinkAfterHistoryMove(created, deleted);
    m_undone.push_back(a);
    m_redo.push_back(std::move(record));
    // An undone number is never used again: the undo of a pure deletion leaves no element
    // carrying it, so without this the next command (or what the host adds before its next
    // BeginCmd) would be filed under the undone command and never be taken back on its own.
    if (a == m_currentEditNumber) {
        ++m_currentEditNumber;
    }
    RebuildSelectionList();
    return 1;
}

bool CDrawDatabase::IsCanUndo() const {
    return FindUndoTarget() != 0;
}

int CDrawDatabase::Redo() {
    ForgetSupersededRedo();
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
        // Every element the record names goes back to how the command left it, also one
        // whose numbers trimming has since cleared (a live element restored with an older
        // number now forgotten would otherwise stay beside the one that replaced it).
        const auto i = static_cast<std::size_t>(index);
        (DeletedAt(i) ? toRestore : toDelete).push_back(i);
        m_slots[i].m_edit = e;
        m_slots[i].m_previous = p;
    }
    for (std::size_t i : toDelete) {
        MarkDeleted(i);
        DrawAt(i, DrawModeErase, OverrideColorAt(i));
    }
    for (std::size_t i : toRestore) {
        MarkLive(i);
        DrawWithOverrides(i, DrawModeNormal);
    }
    RelinkAfterHistoryMove(toDelete, toRestore);
    m_redo.pop_back();
    m_undone.pop_back();
    RebuildSelectionList();
    return 1;
}

void CDrawDatabase::RelinkAfterHistoryMove(const std::vector<std::size_t>& gone,
                                           const std::vector<std::size_t>& back) {
    // A definition taken back or brought back changes which one each name stands for.
    const auto isDefinition = [&](std::size_t i) {
        return ElementAt(i)->GetType() == ElementType::PartDef;
    };
    if (std::any_of(gone.begin(), gone.end(), isDefinition) ||
        std::any_of(back.begin(), back.end(), isDefinition)) {
        RelinkPartRefs();
    }
}

bool CDrawDatabase::IsCanRedo() const {
    return !m_undone.empty() && m_redo.back() != nullptr && !HasWorkAfterUndo();
}

std::int32_t CDrawDatabase::GetRedoCount() const {
    return HasWorkAfterUndo() ? 0 : static_cast<std::int32_t>(m_redo.size());
}

bool CDrawDatabase::HasWorkAfterUndo() const {
    // The current number is never an undone one (an undo of the current command moves it
    // on), so what it carries is work done after the undos.
    return !m_undone.empty() && IsCurrentCmdUsed();
}

void CDrawDatabase::ForgetSupersededRedo() {
    if (!HasWorkAfterUndo()) {
        return;
    }
    // New work was done over the undone commands: redoing one of them now would lay it over
    // a drawing it was never made on. They are forgotten like commands beyond the history:
    // their elements keep no number that a later Undo or Redo would act on. Nothing is freed
    // here (element numbers stay as the host knows them); the next trimming frees them.
    ForgetUndoneCommands(0, m_redo.size());
    m_redo.clear();
    m_undone.clear();
}

void CDrawDatabase::ForgetUndoneCommands(std::size_t from, std::size_t to) {
    for (std::size_t s = from; s < to; ++s) {
        const std::int32_t undone = m_undone[s];
        for (ElementSlot& slot : m_slots) {
            if (slot.m_edit == undone) {
                slot.m_edit = 0;
                slot.m_previous = 0;
            }
            if (slot.m_previous == undone) {
                slot.m_previous = 0;
            }
        }
    }
}

int CDrawDatabase::CancelCmd() {
    // Undo takes back the newest command not yet undone; only when that is the current one
    // may it run, or a command that changed nothing would take back the one before it.
    if (FindUndoTarget() != m_currentEditNumber || UndoNewest() == 0) {
        return 0;
    }
    // A command that changed an element in place left the element's old state in a new entry,
    // and its undo brings the element back there, not in the entry it had. A redo record that
    // names the old entry would then bring that entry back beside the element, which is live
    // under its new number: the drawing would hold it twice. Such a command ran on the drawing
    // the undone ones are redone from, so they are forgotten as after any new work.
    const CUndoRecord& cancelled = *m_redo.back();
    std::unordered_set<std::int32_t> emptied; // entries the cancel deleted
    for (std::int32_t k = 0; k < cancelled.GetCount(); ++k) {
        std::int32_t index = 0, e = 0, p = 0;
        cancelled.GetAt(k, index, e, p);
        if (InRange(ElementIndex{index}) && DeletedAt(static_cast<std::size_t>(index))) {
            emptied.insert(index);
        }
    }
    bool stale = false;
    for (std::size_t s = 0; s + 1 < m_redo.size() && !stale; ++s) {
        if (!m_redo[s]) {
            continue;
        }
        for (std::int32_t k = 0; k < m_redo[s]->GetCount() && !stale; ++k) {
            std::int32_t index = 0, e = 0, p = 0;
            m_redo[s]->GetAt(k, index, e, p);
            stale = emptied.count(index) != 0;
        }
    }
    const std::int32_t number = m_undone.back();
    m_redo.pop_back();
    m_undone.pop_back();
    if (stale) {
        ForgetUndoneCommands(0, m_redo.size());
        m_redo.clear();
        m_undone.clear();
    }
    // Nothing of the cancelled command is left to redo, and what was undone before it can
    // (unless forgotten above) still be redone, as if it had never run: its emptied slot goes
    // beneath the others. Its number stays among the undone ones, so that its elements are
    // never taken back again.
    m_redo.insert(m_redo.begin(), nullptr);
    m_undone.insert(m_undone.begin(), number);
    return 1;
}

int CDrawDatabase::ClearRedo() {
    for (auto& record : m_redo) {
        record.reset();
    }
    return 1;
}

std::int32_t CDrawDatabase::TrimLimit(std::int32_t keepCount) const {
    if (keepCount == 0) {
        return m_currentEditNumber;
    }
    // The commands the history holds before the current one: those an element still names
    // (Undo would take them back, or they created what a later command deleted) and those
    // Redo can bring back. A number spent on a command that was cancelled, or undone and then
    // superseded, names nothing any more and takes none of the kept steps.
    std::unordered_set<std::int32_t> held;
    for (const ElementSlot& slot : m_slots) {
        if (slot.m_edit != slot.m_previous) {
            held.insert(slot.m_edit);
            held.insert(slot.m_previous);
        }
    }
    for (std::size_t s = 0; s < m_redo.size(); ++s) {
        if (m_redo[s]) {
            held.insert(m_undone[s]);
        } else {
            held.erase(m_undone[s]);
        }
    }
    std::vector<std::int32_t> commands;
    for (const std::int32_t n : held) {
        if (n > 0 && n < m_currentEditNumber) {
            commands.push_back(n);
        }
    }
    if (commands.size() < static_cast<std::size_t>(keepCount)) {
        return 0;
    }
    // The oldest of the newest `keepCount` commands: everything below it is forgotten.
    std::nth_element(commands.begin(), commands.begin() + (keepCount - 1), commands.end(),
                     std::greater<>());
    return commands[static_cast<std::size_t>(keepCount - 1)];
}

void CDrawDatabase::TrimUndoHistory() {
    const std::int32_t keepCount = CurrentDrawSettings ? CurrentDrawSettings->m_UndoCount : -1;
    if (keepCount < 0) {
        return;
    }
    const std::int32_t limit = TrimLimit(keepCount);
    if (limit <= 0) {
        return;
    }
    // A Redo re-applies the undone commands in the reverse order of their undoing, each on the
    // drawing the one above it in the stack left. So when a slot cannot be redone (its record
    // cleared, or its command now beyond the history), no slot beneath it can be either:
    // redoing one without the steps between would build a drawing that never existed.
    std::size_t dead = 0;
    for (std::size_t s = m_redo.size(); s > 0; --s) {
        if (!m_redo[s - 1] || m_undone[s - 1] < limit) {
            dead = s;
            break;
        }
    }
    // A command that can never be redone leaves the undone list, and then every element still
    // carrying its number would be taken back by a later Undo as if that command were new:
    // the elements it created (deleted by its undo) would come back, and an element it deleted
    // whose creation was already forgotten (restored keeping that number) would be deleted.
    // Their history is forgotten like that of an old command.
    ForgetUndoneCommands(0, dead);
    for (std::size_t s = 0; s < dead; ++s) {
        m_redo[s].reset();
    }
    std::vector<bool> keep(m_slots.size(), true);
    bool freeing = false;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        ElementSlot& slot = m_slots[i];
        if (slot.m_edit < limit) {
            slot.m_edit = 0;
        }
        if (slot.m_previous < limit) {
            slot.m_previous = 0;
        }
        if (slot.IsDeleted() && slot.m_edit == 0) {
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
    const std::size_t count = m_slots.size();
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
            if (!DeletedAt(old) && newIndex[old] >= 0 &&
                newIndex[old] != static_cast<std::int32_t>(old)) {
                m_control->RemoveElementGrabPoints(static_cast<std::int32_t>(old) + 1);
            }
        }
    }

    const auto kept = static_cast<std::size_t>(next);
    std::vector<ElementSlot> slots(kept);
    for (std::size_t old = 0; old < count; ++old) {
        if (newIndex[old] < 0) {
            continue;
        }
        const auto n = static_cast<std::size_t>(newIndex[old]);
        slots[n] = std::move(m_slots[old]);
        slots[n].Element()->SetElementNumber(newIndex[old] + 1);
    }
    m_slots.swap(slots);
    slots.clear(); // frees the elements left behind
    std::unordered_map<std::int32_t, DisplayOverrides> overrides;
    for (const auto& [old, o] : m_overrides) {
        if (const std::int32_t n = newIndex[static_cast<std::size_t>(old)]; n >= 0) {
            overrides.emplace(n, o);
        }
    }
    m_overrides.swap(overrides);

    if (m_drawOrder.InIndexOrder()) {
        // The kept entries keep their order, so their new indexes count up from 0.
        m_drawOrder.SetIndexOrder(kept);
    } else {
        std::vector<std::int32_t> order;
        order.reserve(kept);
        for (std::int32_t index : m_drawOrder) {
            if (newIndex[static_cast<std::size_t>(index)] >= 0) {
                order.push_back(newIndex[static_cast<std::size_t>(index)]);
            }
        }
        m_drawOrder.Edit().swap(order);
    }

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
        RelinkPartRefs();
    }
    return newIndex;
}

void CDrawDatabase::DropEntriesFrom(ElementIndex first) {
    if (!InRange(first)) {
        return;
    }
    std::vector<bool> keep(m_slots.size(), false);
    std::fill(keep.begin(), keep.begin() + first.value, true);
    CompactEntries(keep, false);
}

namespace {

// A member keeps the id of its deleted group record while undo can bring the record back.
// Without history nothing can, and the id is free for the next new group: a member still
// carrying it would join that group. Clears those ids.
void ClearOrphanedGroupIds(CDrawDatabase& db) {
    std::unordered_set<std::int32_t> live;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        const CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element && !db.IsDeletedIndex(ElementIndex{i}) &&
            element->GetType() == ElementType::Group) {
            live.insert(static_cast<const CGroupElement*>(element)->GetId());
        }
    }
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element && element->GetGroupId() != 0 && !live.count(element->GetGroupId())) {
            element->SetGroupId(0);
        }
    }
}

} // namespace

int CDrawDatabase::Compress() {
    std::vector<bool> keep(m_slots.size());
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        keep[i] = !DeletedAt(i);
    }
    CompactEntries(keep, true);
    const std::size_t count = m_slots.size();
    // The kept elements get edit number 0, history forgotten: with the number of the new
    // first command they would all be taken back by the next Undo.
    for (std::size_t i = 0; i < count; ++i) {
        ElementSlot& slot = m_slots[i];
        slot.SetDeleted(false);
        slot.SetSelected(false);
        slot.m_edit = 0;
        slot.m_previous = 0;
    }
    m_drawOrder.SetIndexOrder(count);
    m_redo.clear();
    m_undone.clear();
    m_selection.clear();
    m_currentEditNumber = 1;
    ClearOrphanedGroupIds(*this);
    return 1;
}

int CDrawDatabase::EditStart() {
    m_editStartCount = m_slots.size();
    m_editStartLiveCount = 0;
    m_editMarked = false;
    for (ElementSlot& slot : m_slots) {
        slot.Set(ElementSlot::EditStartBit, !slot.IsDeleted());
        m_editStartLiveCount += slot.IsDeleted() ? 0 : 1;
    }
    return 1;
}

int CDrawDatabase::MarkEdited() {
    m_editMarked = true;
    return 1;
}

bool CDrawDatabase::IsEdited() const {
    if (m_editMarked || m_editStartCount != m_slots.size() ||
        m_editStartLiveCount != GetLiveCount()) {
        return true;
    }
    // As many live elements as at EditStart: unchanged when each of them was live then too.
    for (const ElementSlot& slot : m_slots) {
        if (!slot.IsDeleted() && !slot.Has(ElementSlot::EditStartBit)) {
            return true;
        }
    }
    return false;
}
