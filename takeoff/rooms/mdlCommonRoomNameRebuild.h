// The routines the room editing commands share around a room's records and its name text:
// the layers a room's elements live on, the writing of edited room data into every element of
// a room, and the re-creation of a text that a move, paste or turn left tilted or upside down.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;
class frmCADView;

namespace mdlCommon {

// Writes the bytes at the position of the element's user data unless they are there already:
// an element written again as it was would make an undo step that changes nothing. False when
// a needed write failed.
bool WriteFieldBytes(DocumentControl& doc, std::int32_t elementNo, std::int32_t position,
                     const std::vector<std::uint8_t>& bytes);

// The layer numbers of "Room", "RoomName" and the 90 takeoff layers, in this order; a layer
// the drawing does not have is left out.
std::vector<std::int16_t> RoomAndTakeoffLayers(DocumentControl& doc);

// The room data the edit writes. Texts are cut to their record fields at a character
// boundary (storey 4 bytes, name and place 24), so a long entry never runs into the next field.
struct RoomDataFields {
    std::int16_t nFinishClassCode = 0;
    std::u16string sStair;
    std::int16_t nRoomNo = 0;
    std::u16string sRoomName;
    std::u16string sPlaceName;
    std::int16_t nPart = 0;
    std::int16_t nRoomType = 0;
};
// Writes category, storey, room number, name, place and area kind into one element, and the
// count when `withCount`. False when the element does not exist.
bool WriteRoomDataFields(DocumentControl& doc, std::int32_t elementNo,
                         const RoomDataFields& fields, bool withCount);

// Whether an element of a room's layers is a row label: a string off "Room" and "RoomName",
// which keeps its row's detail number at Int 2, where a room record keeps the finish category.
// A label holds no room data: the room edits leave it alone, or it would lose its row.
bool IsRowLabel(DocumentControl& doc, std::int32_t elementNo, bool onRoomLayers);

// Writes the fields into every element of room `recNo` on "Room", "RoomName" and the takeoff
// layers of all 30 sets, row labels left out; the count only on "Room" and "RoomName" (takeoff
// figures keep their own). The number of elements written.
int ApplyRoomDataToRoom(DocumentControl& doc, std::int16_t recNo, const RoomDataFields& fields);

// A text (element type 11) after a move, paste or turn: a room-name text (layer "Room" or
// "RoomName") is laid horizontal; any text turned strictly between 91 and 269 degrees is turned
// by a further 180 degrees with its anchor mirrored (0-8, 1-7, 2-6, 3-5). With
// `editAfterPaste`, a room-name text first opens the room data dialog for its room and, when
// confirmed, the edited data goes into every element of the room and the text takes the new
// name. A changed text is added anew with the old one's whole user data and the old one is
// deleted; `elementNo` then names the new text. Any other element is left alone. False when
// the work stopped on a failure; the control's attributes are as before in every case.
bool RebuildRoomNameText(frmCADView& form, std::int32_t& elementNo, bool editAfterPaste);

// The anchor position of a text turned by half a turn.
std::int16_t MirroredTextPosition(std::int16_t position);

} // namespace mdlCommon
