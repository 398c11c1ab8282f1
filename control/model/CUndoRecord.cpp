// The record of one undo: one entry per element changed.
#include "model/CUndoRecord.h"

// Keeps entries in the order in which Add appends them. GetAt and SetAt address them by position
// in that order, not by element index, and both check the position first, so a negative one or one
// past the end returns 0 with nothing changed.
CUndoRecord::~CUndoRecord() = default;

int CUndoRecord::Add(std::int32_t index, std::int32_t editNumber, std::int32_t previousEditNumber) {
    // Duplicates are not looked for: adding the same index twice gives two entries.
    m_entries.push_back(Entry{index, editNumber, previousEditNumber});
    return 1;
}

int CUndoRecord::GetAt(std::int32_t position, std::int32_t& index, std::int32_t& editNumber,
                       std::int32_t& previousEditNumber) const {
    if (!InRange(position)) {
        return 0;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(position)];
    index = entry.m_index;
    editNumber = entry.m_edit;
    previousEditNumber = entry.m_previous;
    return 1;
}

int CUndoRecord::SetAt(std::int32_t position, std::int32_t index, std::int32_t editNumber,
                       std::int32_t previousEditNumber) {
    if (!InRange(position)) {
        return 0;
    }
    m_entries[static_cast<std::size_t>(position)] = Entry{index, editNumber, previousEditNumber};
    return 1;
}
