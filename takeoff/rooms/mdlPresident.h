// The polygon arithmetic of the room area change: the orientation of a vertex list, and the
// enlargement (union) or reduction (difference) of a room's outline by a region the user drew.
//
// The union and the difference are computed by the drawing control's polygon boolean
// (`GetBoolPolyLine`), which keeps arcs and reports every piece. Around it this module decides
// whether the result is an outline a room can have: one outer loop with any number of holes,
// no loop touching another or itself. Anything else is refused with a reason, and the caller
// keeps the old outline whole. Each answer of the boolean is checked against the area the
// other operation gives for the same loops, so a wrong answer is a refusal, never a broken
// outline.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;

namespace mdlPresident {

// ---- Tolerances (drawing units, millimetres) ----
// Two corners closer than this (in x and in y) are the same corner.
inline constexpr double CoincidenceTolerance = 0.01;
// A corner this close to a line through its neighbours is straight on.
inline constexpr double StraightOnTolerance = 0.001;
// A corner this close to an edge of another loop (or a far edge of its own) touches it.
inline constexpr double TouchTolerance = 0.01;
// A loop enclosing less than this (mm²) is no region.
inline constexpr double MinLoopArea = 1.0;
// Areas that should agree may differ by this much (mm²), plus a millionth of the areas
// involved.
inline constexpr double AreaCheckTolerance = 1.0;
// Most vertices one loop may have (the control's boolean counts in 16 bits).
inline constexpr int MaxRingVertices = 8000;

// Vertex codes of a ring.
inline constexpr std::int16_t RingCorner = 0;
inline constexpr std::int16_t RingThroughPoint = 1;

// A closed loop of straight edges and circular arcs. Vertex k runs to vertex k + 1 and the
// last back to vertex 0; the first vertex repeated at the end is not stored. A through point
// (code 1) stands between two corners: the edge from the corner before it through it to the
// corner after it is the circular arc through the three points. Vertex 0 is a corner.
struct Ring {
    std::vector<std::int16_t> types;
    std::vector<double> xs;
    std::vector<double> ys;

    std::size_t Count() const { return xs.size(); }
    Ring& Add(double x, double y, std::int16_t type = RingCorner);
};

// A room's region: the outer loop and the holes inside it.
struct Outline {
    Ring outer;
    std::vector<Ring> holes;
};

// Counter-clockwise positive (y up); arcs count with the segment between chord and arc.
double SignedArea(const Ring& ring);
double Perimeter(const Ring& ring);
// The outer loop's area less the holes'.
double NetArea(const Outline& outline);
// True when (x, y) lies inside the ring (a point on the ring counts as outside only when it
// is exactly on it; callers test points that are not).
bool PointInRing(const Ring& ring, double x, double y);

// What became of a change.
enum class ChangeOutcome {
    Done,        // the result holds the new outline
    NotTouching, // the region lies apart from the room (or touches it only at a point)
    NoChange,    // the region changes nothing (within the room, or outside it for a cut)
    Divides,     // the cut would split the room into pieces
    Vanishes,    // the cut would leave nothing of the room
    Crossing,    // the region's (or the room's) edges cross each other
    Pinched,     // the new outline would touch itself or another of its loops at a point
    NoArea,      // the region encloses no area (its points fall on one another or on a line)
    Failed,      // the outline could not be computed (too many vertices, bad geometry)
};

// The message that tells the user why a change was refused (empty for Done).
std::u16string RefusalMessage(ChangeOutcome outcome);

// The room enlarged by the region (`cut` false) or the region cut out of it (`cut` true).
// On Done `result` holds the new outline: the outer loop counter-clockwise, the holes
// clockwise, straight-on corners removed unless the room had a corner there (so that its
// unchanged sides stay as they were), arcs kept as arcs. On any other outcome `result` is
// left as it was. `control` computes the boolean; nothing of its drawing is touched.
ChangeOutcome MergeOrCutOutline(CVelmoraCtrl& control, const Outline& room, const Ring& region,
                                bool cut, Outline& result);

// The orientation of a vertex list by its signed area: True when it turns clockwise (y up).
// Straight-on and doubled vertices do not sway it. False for fewer than three vertices or no
// area.
bool IsPolygonClockwise(std::int16_t count, const std::vector<double>& xs,
                        const std::vector<double>& ys);

// The room outline A (straight edges) enlarged by B (`bCut` False) or with B cut out (`bCut`
// True), as one vertex list. True, with the result in the last three parameters, only when the
// change gives one loop without holes; False, the result parameters untouched, for every
// refusal above and for a result with holes (which a single vertex list cannot hold). The
// lists are only read. The boolean runs on the hidden control of the program's view form.
bool MergeOrCutPolygon(std::int16_t countA, const std::vector<double>& xsA,
                       const std::vector<double>& ysA, std::int16_t countB,
                       const std::vector<double>& xsB, const std::vector<double>& ysB,
                       std::int16_t& countResult, std::vector<double>& xsResult,
                       std::vector<double>& ysResult, bool bCut);
// The same on a given control.
bool MergeOrCutPolygon(CVelmoraCtrl& control, std::int16_t countA, const std::vector<double>& xsA,
                       const std::vector<double>& ysA, std::int16_t countB,
                       const std::vector<double>& xsB, const std::vector<double>& ysB,
                       std::int16_t& countResult, std::vector<double>& xsResult,
                       std::vector<double>& ysResult, bool bCut);

} // namespace mdlPresident
