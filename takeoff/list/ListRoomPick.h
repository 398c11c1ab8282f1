// The room pick of the takeoff lists: the room a click on the drawing names.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace listpick {

// The message of a click that names no room (title "Check").
inline constexpr char16_t PickMessage[] = u"拾いを一覧表示する部屋を選択してください";

// An element of the room at the point: an outline line or arc, the room-name text, or else an
// outline element of the room whose outline holds the point (the smallest such room, so that a
// room drawn inside another is found). A click that names no room shows PickMessage and gives
// -1. The caller makes the layers "Room" and "RoomName" pickable first.
std::int32_t PickListRoom(DocumentControl& doc, double x, double y);

} // namespace listpick
