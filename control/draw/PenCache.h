// A small cache of pens keyed by style, width and colour, so that drawing a large drawing does
// not make a new pen for every element it selects one for.
//
// Entries are kept in order of creation, the oldest first, with the free entries at the end.
// A request that matches no entry takes the first free one; when all are in use the oldest pen
// is dropped, the others move down by one and the new pen goes last. Lookup is a linear walk
// over at most `Capacity` entries.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <array>
#include <cstdint>
#include <optional>

struct PenCacheEntry {
    std::int32_t m_Style = -1;
    std::int32_t m_Width = 0;
    gdi::ColorRef m_Color = 0;
    std::optional<gdi::Pen> m_Pen; // none: a free entry
};

class PenCache {
public:
    static constexpr int Capacity = 32;

    // The cached pen for the key, made (and the oldest dropped when full) when there is none.
    gdi::Pen GetPen(std::int32_t style, std::int32_t width, gdi::ColorRef color);
    // Entry `index` (0 = the oldest); null outside 0 to Capacity - 1.
    const PenCacheEntry* GetEntry(int index) const;
    // Number of entries that hold a pen.
    int GetCount() const;
    // Drops every pen and marks every entry free.
    void Clear();

private:
    std::array<PenCacheEntry, Capacity> m_Entries;
};
