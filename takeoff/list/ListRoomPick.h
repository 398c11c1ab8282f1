// The room pick of the takeoff lists: the room a click on the drawing names.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace listpick {

// The message of a click that names no room (title "Check").
inline constexpr char16_t PickMessage[] = u"拾いを一覧表示する部屋を選択してください";

// An element of the room at the point (mdlCommon::PickRoom, the program's one room pick); a
// click that names no room shows PickMessage and gives -1.
std::int32_t PickListRoom(DocumentControl& doc, double x, double y);

} // namespace listpick
