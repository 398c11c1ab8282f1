// The data side of the view's rubber band: the stack of feedback entries (type, owner, fixed
// points, parameter) that element grab drags and commands push. Drawing each type belongs to
// the view and reads the entries from here.
#pragma once

#include <cstdint>
#include <vector>

struct RubberEntry {
    std::int32_t m_Type = 0;
    std::int32_t m_Owner = 0;
    std::vector<double> m_FixedX; // fixed point n is at index n - 1
    std::vector<double> m_FixedY;
    std::int32_t m_Parameter = 0; // e.g. the vertex replaced by the cursor
};

class CRubberBand {
public:
    static constexpr int MaxEntries = 10;

    // n > 0 stores fixed point n of the pending entry (growing its lists to n); n < 0 stores
    // |n| as the pending entry's parameter; n = 0 fails with 0. Otherwise 1.
    int SetFixedPoint(std::int16_t n, double x, double y);
    // Pushes the pending entry with that type and owner; 0 when the stack is full.
    int SetRubber(std::int32_t type, std::int32_t owner);

    int GetCount() const { return static_cast<int>(m_Entries.size()); }
    // The entry at stack position i (0 the oldest); null out of range.
    const RubberEntry* GetEntry(int i) const;
    const RubberEntry& GetPending() const { return m_Pending; }
    // Drops every entry and the pending one.
    void Clear();

private:
    std::vector<RubberEntry> m_Entries;
    RubberEntry m_Pending;
};
