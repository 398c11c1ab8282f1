// How much work a loaded drawing's part placements would give a redraw, checked before anything
// is drawn. A definition that places itself (directly or through others) would be drawn without
// end, and a few levels of definitions that each place the next several times multiply into
// more work than any plan holds; outside files can carry either.
//
// The work counted is what a redraw pays: one for every primitive drawn and one for every
// placement entered (an empty definition placed a billion times costs as much as a billion
// lines), and, since a placement first takes the extent of what it places to see whether it is
// in view, the whole extent walk of every placement once more. The extent a fit takes costs
// less than that, so the one bound covers both.
#pragma once

#include <cstdint>
#include <span>

class CDrawDatabase;
class CPartDefElement;

// Work a whole load may give a redraw through its parts: far above any real plan, far below
// what takes a redraw longer than a moment.
inline constexpr std::int64_t MaxPlacementWork = 5'000'000;

struct PartExpansionResult {
    // Work a full redraw of the checked elements would take; stops counting just past the
    // limit.
    std::int64_t m_Work = 0;
    // Placements removed because they would have placed a definition inside itself.
    int m_CyclesCut = 0;

    bool OverLimit(std::int64_t limit = MaxPlacementWork) const { return m_Work > limit; }
};

// Walks the live elements from index `firstIndex` on (what one load appended, its placements
// linked): removes every placement inside a definition that would close a cycle of definitions,
// and counts the work of drawing those elements, or of one placement of each loaded definition
// when that is more (a definition nothing places yet may be placed by a host, and writers walk
// every one). Definitions are walked once each, so the walk costs as much as the definitions hold, not
// as much as they place.
PartExpansionResult CheckPartExpansion(CDrawDatabase& database, std::int32_t firstIndex,
                                       std::int64_t limit = MaxPlacementWork);

// The same count (the definitions' own included) for elements from `firstIndex` on whose
// placements are not linked yet: each placement is taken to place the newest live definition
// of its name, as linking makes it. A placement that would close a cycle counts nothing
// (linking leaves it unbound).
std::int64_t UnlinkedPlacementWork(const CDrawDatabase& database, std::int32_t firstIndex,
                                   std::int64_t limit = MaxPlacementWork);

// The most work one placement of any of `definitions` would take, for definitions read from a
// part file and not yet in the drawing. A placement inside them names a definition among
// them or in the drawing; `fileFirst` prefers the file's definition of a name (a reload).
std::int64_t PartFileWork(std::span<CPartDefElement* const> definitions,
                          const CDrawDatabase& database, bool fileFirst,
                          std::int64_t limit = MaxPlacementWork);

// The work of one more placement of a definition already in the drawing.
std::int64_t PlacementWork(CPartDefElement& definition, std::int64_t limit = MaxPlacementWork);

// The load status a refused file reports, with the name "INSERT".
inline constexpr std::int32_t LoadRefusedParts = -2;

// Whether the elements from `firstIndex` on (one load, linked) may stay: cycles of definitions
// are cut; a load over the limit is taken back whole (DropLoadedElements) and the drawing's
// control hears it through its load-status event. True when the load stays.
bool KeepLoadedParts(CDrawDatabase& database, std::int32_t firstIndex);

// DropLoadedElements, then the drawing's control hears of the refusal through its load-status
// event.
void RefuseLoad(CDrawDatabase& database, std::int32_t firstIndex);

// Takes back a load that is refused: every element from index `firstIndex` on is deleted, its
// part placements unbound first so that nothing of them is drawn on the way out.
void DropLoadedElements(CDrawDatabase& database, std::int32_t firstIndex);
