// A room's name written from an edited room-name text: the name field of the room record (25
// bytes of code page 932 with its NUL) takes the text cut to 24 bytes at a character boundary,
// and only that field is written, so every other field of the records stays as it was.
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace RoomNameText {

// The text as the name field holds it.
std::u16string FieldText(const std::u16string& text);
// Writes the name field of one element; false when the element does not exist.
bool WriteName(DocumentControl& doc, std::int32_t elementNo, const std::u16string& text);
// Writes the name into the label itself and into every element of the layers "Room",
// "RoomName" and the 90 takeoff layers whose room record number is recordNo (above 0). The
// number of elements written.
int RenameRoom(DocumentControl& doc, std::int16_t recordNo, std::int32_t labelNo,
               const std::u16string& text);

} // namespace RoomNameText
