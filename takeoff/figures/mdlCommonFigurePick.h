// Picking takeoff figures: which takeoff layers may be picked while a command picks (the
// reference limit of the option settings), and keeping a pick within one room.
//
// SelectWithHidden, the window pick with hidden elements shown, is in mdlDevelopToolsPick.h.
#pragma once

#include <cstdint>
#include <functional>

namespace mdlCommon {

// On CurrentDocument(): mode 0 saves the states of the 60 Area and Length takeoff layers;
// mode 1 applies them with the reference limit and forgets the saved states; any other mode
// does nothing.
void SetTakeoffLayersPickable(std::int16_t mode);

// When references are limited to the room's own area lines, removes from the selection of
// CurrentDocument() every element that belongs to another room.
void DeselectOtherRoomElements(std::int16_t roomNo);

// A reference pick of room roomNo on CurrentDocument()'s selection: a line already taken
// (`taken`), of any room, is not taken again; another room's lines stay only where the
// reference option allows them, and not where the room's own line lies under the click, so
// that a click on a side the room shares with its neighbour takes the room's own line, once;
// nor is a line lying along a line taken already under the click, nor one lying farther from
// the click point (x, y) than the nearest line taken already under it.
void KeepReferencePick(std::int16_t roomNo, double x, double y,
                       const std::function<bool(std::int32_t)>& taken);

} // namespace mdlCommon
