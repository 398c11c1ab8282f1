// The one room pick of every command that asks the user for a room: a click on the room's
// outline (a line or an arc), on its name text, or anywhere inside it names the room.
//
// The inside is found by the room outlines, which the room commands read; they install that
// lookup when they are registered (SetRoomInsideLookup), as this folder lies below theirs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class DocumentControl;

namespace mdlCommon {

// The element of the room at (x, y), looked for in this order: the outline line or arc on
// layer "Room" nearest the point among those the pick aperture takes in, the room's name text
// on "RoomName", else an outline element of the smallest
// room whose outline holds the point outside its holes (so that a room drawn inside another is
// found). The element found is left selected alone. -1 when the click names no room: the
// message in a box titled "Check" unless it is empty, the selection cleared and the keys
// back on the drawing. The layers' states are set for the pick and given back after it.
std::int32_t PickRoom(DocumentControl& doc, const std::u16string& message, double x, double y);

// The outline element of the smallest room holding the point, -1 when none does.
using RoomInsideLookup = std::function<std::int32_t(DocumentControl& doc, double x, double y)>;
// Installs the lookup (empty: none; a click inside a room then names none); returns the one
// installed before.
RoomInsideLookup SetRoomInsideLookup(RoomInsideLookup lookup);

// How many picks of PickRoom named a room in this run: a test that walks the commands tells
// by it which of them asked for a room through it.
std::uint64_t RoomPicksTaken();

} // namespace mdlCommon
