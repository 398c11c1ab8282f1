// The lookup index over a drawing's elements and its keeping in step with the drawing.
#include "document/FigureIndex.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"

#include <algorithm>

namespace {

// Answers lookups by room, slot and group name from tables filled in one pass over the drawing.
// ElementsOfRoom and GroupElementNo first call Refresh, which rebuilds the tables if they are
// unbuilt or the document's revision has moved on. NoteWrite avoids that rebuild by replacing a
// single element's entry and adopting the new revision. DetailNo takes no document and does not
// refresh, so it belongs after a call to ElementsOfRoom.
constexpr std::int16_t GroupNameType = 16;

// Int 0 and the detail number of every slot.
constexpr std::array<std::int32_t, 1 + FigureIndex::SlotCount> FactPositions = [] {
    // The order here fixes the order of the values read back: index 0 is the room record number
    // and index k + 1 the detail number of slot k. ReadEntry and Rebuild both unpack by it.
    std::array<std::int32_t, 1 + FigureIndex::SlotCount> p{};
    p[0] = RoomRecordLayout::nRecNum.Position;
    for (int k = 0; k < FigureIndex::SlotCount; ++k) {
        p[static_cast<std::size_t>(k) + 1] =
            TakeoffSlotLayout::nDetailNum.Position + TakeoffSlotLayout::SlotOffset(k);
    }
    return p;
}();

// ElementsOfRoom returns a reference, so a room without elements needs a lasting empty list to
// refer to.
const std::vector<std::int32_t>& NoElements() {
    static const std::vector<std::int32_t> none;
    return none;
}

} // namespace

void FigureIndex::Refresh(DocumentControl& doc) {
    if (!m_built || doc.ContentRevision() != m_revision) {
        Rebuild(doc);
    }
}

FigureIndex::Entry FigureIndex::ReadEntry(DocumentControl& doc, std::int32_t number) {
    Entry entry;
    std::array<std::int16_t, FactPositions.size()> values{};
    std::int16_t type = 0;
    // A failed read leaves the entry not live, and Enter then ignores it; this is how an element
    // that can no longer be read drops out after NoteWrite.
    if (!doc.ReadElementInts(number, FactPositions, values, type)) {
        return entry;
    }
    entry.live = true;
    entry.recNum = values[0];
    std::copy(values.begin() + 1, values.end(), entry.details.begin());
    return entry;
}

void FigureIndex::Rebuild(DocumentControl& doc) {
    ++m_rebuilds;
    // Taken before the elements are read, so a revision change during the pass leaves a mismatch
    // and the next Refresh reads again.
    m_revision = doc.ContentRevision();
    m_entries.clear();
    m_rooms.clear();
    m_groups.clear();
    std::vector<std::int32_t> numbers;
    std::vector<std::int16_t> layers;
    doc.LiveElementLayers(numbers, layers);
    for (std::int32_t number : numbers) {
        std::array<std::int16_t, FactPositions.size()> values{};
        std::int16_t type = 0;
        if (!doc.ReadElementInts(number, FactPositions, values, type)) {
            continue;
        }
        Entry entry;
        entry.live = true;
        entry.recNum = values[0];
        std::copy(values.begin() + 1, values.end(), entry.details.begin());
        Enter(number, entry);
        if (type == GroupNameType) {
            m_groups.emplace(doc.GroupNameOf(number), number); // the first of a name stays
        }
    }
    m_built = true;
}

void FigureIndex::Forget(std::int32_t number) {
    const auto at = static_cast<std::size_t>(number - 1);
    if (number <= 0 || at >= m_entries.size() || !m_entries[at].live) {
        return;
    }
    // The room is looked up by the recNum still held in the old entry, so Forget has to run before
    // Enter overwrites it. Otherwise an element moved to another room would stay listed in its
    // former one.
    auto room = m_rooms.find(m_entries[at].recNum);
    if (room != m_rooms.end()) {
        std::vector<std::int32_t>& list = room->second;
        auto it = std::lower_bound(list.begin(), list.end(), number);
        if (it != list.end() && *it == number) {
            list.erase(it);
        }
    }
    m_entries[at] = Entry{};
}

void FigureIndex::Enter(std::int32_t number, const Entry& entry) {
    const auto at = static_cast<std::size_t>(number - 1);
    if (number <= 0 || !entry.live) {
        return;
    }
    // Numbers may have gaps; the slots in between stay not live with zero details, which DetailNo
    // reports as 0.
    if (at >= m_entries.size()) {
        m_entries.resize(at + 1);
    }
    m_entries[at] = entry;
    std::vector<std::int32_t>& list = m_rooms[entry.recNum];
    // Numbers arrive in ascending order while the drawing is read as a whole.
    if (list.empty() || list.back() < number) {
        list.push_back(number);
    } else {
        // A rewritten element can belong in the middle: 5 entering {3, 9} gives {3, 5, 9}. The
        // binary searches here and in Forget rely on this order.
        list.insert(std::lower_bound(list.begin(), list.end(), number), number);
    }
}

const std::vector<std::int32_t>& FigureIndex::ElementsOfRoom(DocumentControl& doc,
                                                             std::int16_t recNum) {
    Refresh(doc);
    auto it = m_rooms.find(recNum);
    return it != m_rooms.end() ? it->second : NoElements();
}

std::int16_t FigureIndex::DetailNo(std::int32_t number, int slot) const {
    const auto at = static_cast<std::size_t>(number - 1);
    if (number <= 0 || at >= m_entries.size() || slot < 0 || slot >= SlotCount) {
        return 0;
    }
    return m_entries[at].details[static_cast<std::size_t>(slot)];
}

std::int32_t FigureIndex::GroupElementNo(DocumentControl& doc, const std::u16string& name) {
    Refresh(doc);
    auto it = m_groups.find(name);
    if (it == m_groups.end()) {
        return 0;
    }
    // A carrier is never renamed by the program; should the drawing have changed it by a way
    // the revision does not show, the drawing is read again rather than trusting the index.
    if (doc.GroupNameOf(it->second) == name) {
        return it->second;
    }
    // Rebuilds directly, since Refresh would see an unchanged revision and do nothing. The name
    // may be gone afterwards, which gives 0.
    Rebuild(doc);
    it = m_groups.find(name);
    return it != m_groups.end() ? it->second : 0;
}

void FigureIndex::NoteWrite(DocumentControl& doc, std::int32_t number, std::uint64_t before,
                            std::uint64_t after) {
    // The old m_revision is left in place on purpose: adopting `after` here would hide the change
    // that was missed.
    if (!m_built || m_revision != before) {
        return; // stale already: the next question reads the drawing again
    }
    // Remove, read again, then enter: the element may have changed its room or ceased to be live.
    Forget(number);
    Enter(number, ReadEntry(doc, number));
    m_revision = after;
}
