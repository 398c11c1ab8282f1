// A room's name written from an edited room-name text: the name field of the room record (25
// bytes of code page 932 with its NUL) takes the text, and only that field is written, so every
// other field of the records stays as it was. The dialogs refuse a name the field cannot hold
// (RoomNameRule), so the label and its records always show the same name.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace RoomNameText {

// True for a label on "RoomName" that carries a room record: its text is its room's name.
bool IsRoomLabel(DocumentControl& doc, std::int32_t elementNo);
// Writes the name field of one element; false when the element does not exist.
bool WriteName(DocumentControl& doc, std::int32_t elementNo, const std::u16string& text);
// Writes the name into the label itself and into every element of the layers "Room",
// "RoomName" and the 90 takeoff layers whose room record number is recordNo (above 0). The
// number of elements written.
int RenameRoom(DocumentControl& doc, std::int16_t recordNo, std::int32_t labelNo,
               const std::u16string& text);

} // namespace RoomNameText
