// How much drawing a loaded drawing's part placements would take, checked before anything is
// drawn. A definition that places itself (directly or through others) would be drawn without
// end, and a few levels of definitions that each place the next several times multiply into
// more primitives than any plan holds; outside files can carry either.
#pragma once

#include <cstdint>

class CDrawDatabase;

// Primitives a whole load may place through its parts: far above any real plan, far below what
// takes a redraw longer than a moment.
inline constexpr std::int64_t MaxPlacedPrimitives = 5'000'000;

struct PartExpansionResult {
    // Primitives a full draw of the checked elements would place, counting each placement of a
    // definition with everything it holds; stops counting just past the limit.
    std::int64_t m_Placed = 0;
    // Placements removed because they would have placed a definition inside itself.
    int m_CyclesCut = 0;

    bool OverLimit(std::int64_t limit = MaxPlacedPrimitives) const { return m_Placed > limit; }
};

// Walks the live elements from index `firstIndex` on (what one load appended): removes every
// placement inside a definition that would close a cycle of definitions, and counts what
// drawing those elements would place. Definitions are counted once each, so the walk costs
// as much as the definitions hold, not as much as they place.
PartExpansionResult CheckPartExpansion(CDrawDatabase& database, std::int32_t firstIndex,
                                       std::int64_t limit = MaxPlacedPrimitives);

// Takes back a load that is refused: every element from index `firstIndex` on is deleted, its
// part placements unbound first so that nothing of them is drawn on the way out.
void DropLoadedElements(CDrawDatabase& database, std::int32_t firstIndex);
