// What one undo changed, kept so that a redo can put it back: for every element the undo
// touched, its index and the edit number and previous edit number it had just before.
#pragma once

#include <cstdint>
#include <vector>

class CUndoRecord {
public:
    CUndoRecord() = default;
    ~CUndoRecord();

    // Appends one entry. 1.
    int Add(std::int32_t index, std::int32_t editNumber, std::int32_t previousEditNumber);
    // 1 with the entry at `position`, 0 (outputs untouched) past the end.
    int GetAt(std::int32_t position, std::int32_t& index, std::int32_t& editNumber,
              std::int32_t& previousEditNumber) const;
    // Overwrites the entry at `position`; 0 past the end.
    int SetAt(std::int32_t position, std::int32_t index, std::int32_t editNumber,
              std::int32_t previousEditNumber);
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_entries.size()); }

private:
    struct Entry {
        std::int32_t m_index;
        std::int32_t m_edit;
        std::int32_t m_previous;
    };

    bool InRange(std::int32_t position) const { return position >= 0 && position < GetCount(); }

    std::vector<Entry> m_entries;
};
