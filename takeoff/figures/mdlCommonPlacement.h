// Where a deducted source may stand. Every command that places a source a wall is deducted by
// (a fitting, a pair of fittings, an elevation fitting, a fitting's copy or move, a composite
// opening, column or beam, a shape's copy, a list opening) asks this one check before it
// writes anything: the source lies wholly on its host figure, overlaps no other source already
// deducted there (a shared edge is no overlap), and leaves none of the host's rows below zero.
// A source half off its wall would be deducted whole, and one over another twice.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// What the command places: it chooses the words of the refusal.
enum class PlacedSource : std::int8_t { Shape, Opening, Fitting };

// LeftBehind: a command that carries a room's elements (a room's move or turn) would take part
// of a fitting, or a fitting without a row it is deducted from, or a row without its fitting.
enum class PlacementFault : std::int8_t { None, OffHost, Overlaps, BelowZero, LeftBehind };

struct SourcePlacement {
    PlacedSource Source = PlacedSource::Shape;
    // The figures the source may stand on: it must lie wholly on one of them. An area figure
    // (a hatch, a closed outline) holds a source by its outline; a wall line (a line or an open
    // polyline on a length layer) holds it by its footprint along the line.
    std::vector<std::int32_t> Hosts;
    // The surface a wall line stands for, when it stands for one (the room's outline on an
    // elevation whose wall row is drawn as its bottom line): the hosts hold the source by it.
    std::vector<double> SurfaceXs, SurfaceYs;
    // The source's outline on an area host (a closing point may repeat the first), or its
    // footprint on a wall line: the points on the line it covers, in order.
    std::vector<double> Xs, Ys;
    // Sources placed by the same command that are not deducted yet (a run of elevation
    // fittings), outline by outline: they count as deducted ones.
    std::vector<std::vector<double>> PendingXs, PendingYs;
    // The elements of the source itself (a fitting being moved, the figures a copy is made
    // from when they are its own source): not counted as another source.
    std::vector<std::int32_t> Own;
    // A source the list deducts without a place on the drawing (a fitting opening's label,
    // which stands anywhere): only its rows are checked.
    bool Unplaced = false;
    // The quantities the host's rows would take with the source deducted, when the caller
    // knows them before writing: any below zero refuses the source.
    std::vector<double> RowsAfter;
};

struct PlacementVerdict {
    PlacementFault Fault = PlacementFault::None;
    // The host the source lies on (the first of Hosts that holds it wholly); 0 when none.
    std::int32_t Host = 0;
};

// The check. Reads the drawing and changes nothing.
PlacementVerdict CheckPlacement(DocumentControl& doc, const SourcePlacement& placement);
// The words of a refusal: what is wrong, for what was placed.
std::u16string PlacementMessage(PlacementFault fault, PlacedSource source);
// CheckPlacement, and for a refusal its message box. True when the source may be placed.
bool PlacementAllowed(DocumentControl& doc, const SourcePlacement& placement,
                      std::int32_t* host = nullptr);

// For a command that moves or turns a set of elements together (a room with everything that
// belongs to it): every fitting the set carries or its rows deduct must go whole, with every
// row it is deducted from. A door on the wall two rooms share is deducted from a row of each;
// moved with one of them it would stand on the other's wall no more, and moved in part it would
// stand on neither. Reports each fitting to the observer; Fault LeftBehind for the first that
// cannot go, None when all can.
PlacementVerdict CheckCarried(DocumentControl& doc, const std::vector<std::int32_t>& elements);
// CheckCarried, and for a refusal its message box. True when the set may move.
bool CarriedAllowed(DocumentControl& doc, const std::vector<std::int32_t>& elements);

// One fitting a set of elements touches: its elements, the figures whose rows deduct it, and
// of those the ones outside the set. Whole when the set holds all of them.
struct TouchedFitting {
    std::int16_t Number = 0;
    std::vector<std::int32_t> Own;
    std::vector<std::int32_t> Hosts;
    std::vector<std::int32_t> HostsLeft;
    bool Whole = false;
};
// Every fitting the set holds an element of or deducts from one of its rows. The one walk
// behind the commands that carry, copy or delete a room with its fittings.
std::vector<TouchedFitting> FittingsTouched(DocumentControl& doc,
                                            const std::vector<std::int32_t>& elements);
// For a command that copies a set (a room's copy): the set with every element of each fitting
// it touches, so that the copy gets whole fittings, never half of a door through a partition
// nor a deduction of a door it does not carry. The copy's rows deduct the copies only.
std::vector<std::int32_t> WithWholeFittings(DocumentControl& doc,
                                            const std::vector<std::int32_t>& elements);
// For a command that deletes a set (a room's delete, a row's delete in the older list or in
// 拾い変更): the set without the fittings a row outside it still deducts. Such a door stays
// whole for the neighbour, its record moved onto the room and row that keep it (an element of
// it kept by that room gives its record), so its term stays tied to a door on the wall. The
// rest go with the set, their terms with their rows. A row's delete empties its slots on the
// figures that stay before it asks, or the row would count as one that stays.
// Writes the moved records; the caller holds the undo step.
std::vector<std::int32_t> LeavingSharedFittings(DocumentControl& doc,
                                                const std::vector<std::int32_t>& elements);

// How figure `figure` holds the source drawn as element `source` (a fitting's symbol): wholly,
// in part, or not at all. On a wall line a symbol stands only where it lies across the line,
// as a door does across its wall; one beside the line (a door by a corner, the side wall
// touching its edge) stands on none of it. A command that deducts one fitting from several
// rows picked at one point asks it of each row's figure: a row whose figure runs past only
// part of the fitting (a low wall along part of the side) would take it whole.
enum class Standing : std::int8_t { Off, Wholly, Partly };
Standing HowItStands(DocumentControl& doc, std::int32_t figure, std::int32_t source);

// Whether row `detail` of room `room` is itself a source deducted from walls (a composite
// column, beam or opening, a list opening): its figures are the source's shape, so a measure
// posted onto the row would grow the source off its wall and past its term.
bool RowIsDeductedSource(DocumentControl& doc, std::int16_t room, std::int16_t detail);
// The words the list refuses such a posting with.
inline constexpr char16_t SourceRowMessage[] =
    u"壁から控除される図形の仕上げには拾いを追加出来ません。";

// Whether figure e is a source deducted from walls (a composite column, beam or opening, an
// opening row of the list): no host for another source.
bool IsDeductedSource(DocumentControl& doc, std::int32_t e);

// Sees every check and its verdict: the test that walks the command table uses it to tell
// that a placing command asked the check. Null ends it.
using PlacementObserver = std::function<void(const SourcePlacement&, PlacementFault)>;
void SetPlacementObserver(PlacementObserver observer);

// ---- Plane pieces of the check, for its table tests ----
// Whether polygon (ax, ay) lies inside polygon (bx, by), its boundary allowed to run along
// b's within `tolerance`.
bool PolygonWithin(const std::vector<double>& ax, const std::vector<double>& ay,
                   const std::vector<double>& bx, const std::vector<double>& by, double tolerance);
// Whether the insides of two polygons share more than `tolerance` (touching edges do not).
bool PolygonsOverlap(const std::vector<double>& ax, const std::vector<double>& ay,
                     const std::vector<double>& bx, const std::vector<double>& by,
                     double tolerance);

} // namespace mdlCommon
