// A room's whole outline (outer loop and holes, lines and arcs) read from the drawing, and the
// change of that outline by a region: the step of the room area change that enlarges or
// reduces the room on the drawing. The change is made on the drawing completely or not at all.
#pragma once

#include "rooms/mdlPresident.h"

#include <cstdint>
#include <vector>

class DocumentControl;
class frmCADView;

namespace mdlRoomPlusMinus {

// Ends of two outline elements closer than this in x and in y meet.
inline constexpr double OutlineJoinTolerance = 0.1;

// A room's outline as it lies on layer "Room".
struct RoomOutline {
    std::int16_t recNo = 0;
    mdlPresident::Outline shape;
    // The elements of each loop in ring order: the outer loop first, then the holes in the
    // order of shape.holes. Edge k of a loop's ring is element k of its list.
    std::vector<std::vector<std::int32_t>> loopElements;
};

// Reads the outline of the room that `roomElementNo` belongs to (any element carrying the
// room's record number at Int 0, its name text included): every line and arc on "Room" with
// that record number, chained end to end into loops. False when the record number is 0 (which
// every element without user data reads), the room has no outline, a chain does not close, or
// the loops are not one outer loop holding all the others.
bool ReadRoomOutline(DocumentControl& doc, std::int32_t roomElementNo, RoomOutline& outline);

// An outline element of the smallest room whose outline holds the point outside its holes (a
// room drawn inside another is found); -1 when none does. The room pick's inside lookup.
std::int32_t RoomHoldingPoint(DocumentControl& doc, double x, double y);

// The outline after a change.
struct OutlineChange {
    // Every outline element of the room, loop by loop in ring order, the outer loop first.
    std::vector<std::int32_t> elements;
    // The elements added by the change (the others were there before and are kept).
    std::vector<std::int32_t> added;
    // The first `outerCount` entries of `elements` are the outer loop; the rest are holes.
    std::size_t outerCount = 0;
    std::size_t loops = 0;    // the outer loop and the holes
    double area = 0.0;        // enclosed area less the holes, square drawing units
    double outerLength = 0.0; // length of the outer loop, drawing units
    double holeLength = 0.0;  // length of the holes together
};

// Enlarges the room of `roomElementNo` by the region (`cut` false) or cuts the region out of
// it (`cut` true), on the form's drawing. On Done the room's outline on layer "Room" is the
// true union or difference: the elements of sides that stay as they were are kept with their
// records; every new side is a line or a three-point arc with the room line attributes of the
// drawing and a copy of the room's record (a side of a hole only the record number, the room
// number and -1 as its area); the sides that are gone are deleted. When the outer loop
// changed no outline element keeps a side number afterwards (the room is no longer the
// rectangle it was numbered as); a change of the holes alone keeps them. Any other outcome shows its message (title "Check") and leaves the drawing as
// it was, as does a failure of the control while the outline is rewritten. The current
// layer, attributes and attribute stack are as before in every case.
mdlPresident::ChangeOutcome ChangeRoomOutline(frmCADView& form, std::int32_t roomElementNo,
                                              const mdlPresident::Ring& region, bool cut,
                                              OutlineChange& change);

} // namespace mdlRoomPlusMinus
