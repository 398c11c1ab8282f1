// The pen cache: lookup in creation order, eviction of the oldest pen when full.
#include "draw/PenCache.h"

#include <algorithm>

// Returns a stored pen for an equal key, otherwise makes one in the first free entry. The walk can
// stop at a free entry because the used ones stay together at the front. A hit does not move its
// entry, so age counts from creation and not from last use.
gdi::Pen PenCache::GetPen(std::int32_t style, std::int32_t width, gdi::ColorRef color) {
    int slot = 0;
    for (; slot < Capacity && m_Entries[slot].m_Pen; ++slot) {
        const PenCacheEntry& e = m_Entries[slot];
        if (e.m_Style == style && e.m_Width == width && e.m_Color == color) {
            return *e.m_Pen;
        }
    }
    if (slot == Capacity) {
        // Brings the oldest entry to the last place, where it is overwritten: A, B, C becomes B,
        // C, A.
        std::rotate(m_Entries.begin(), m_Entries.begin() + 1, m_Entries.end());
        slot = Capacity - 1;
    }
    PenCacheEntry& entry = m_Entries[slot];
    entry.m_Style = style;
    entry.m_Width = width;
    entry.m_Color = color;
    entry.m_Pen = gdi::Pen{gdi::PenStyleFromInt(style), width, color};
    return *entry.m_Pen;
}

const PenCacheEntry* PenCache::GetEntry(int index) const {
    if (index < 0 || index >= Capacity) {
        return nullptr;
    }
    return &m_Entries[index];
}

int PenCache::GetCount() const {
    return static_cast<int>(
        std::count_if(m_Entries.begin(), m_Entries.end(),
                      [](const PenCacheEntry& e) { return e.m_Pen.has_value(); }));
}

void PenCache::Clear() {
    m_Entries.fill(PenCacheEntry{});
}
