// The takeoff state of the room-definition commands: right after a room is stored with the
// room dialog's "仕上拾い", finish items are taken off on it with the takeoff dialogs and input
// steps of the takeoff measurement command, starting at the choice of the item. The state
// lives beside the command that owns it (keyed by the command) until it ends.
#pragma once

#include <cstdint>
#include <string>

class frmCADView;

namespace RoomTakeoffState {

enum class Outcome {
    Going,     // the takeoff goes on
    Finished,  // the command is finished
    PlaceName, // an area takeoff ended: the room's name is placed next
};

// Starts the takeoff of `owner` on the room of the name text; any earlier one of it ends.
Outcome Start(const void* owner, std::int32_t nameElm);
// An input event of the takeoff of `owner`; Finished when it has none.
Outcome Event(const void* owner, frmCADView*& form, std::int16_t& evtId, std::u16string& str,
              double& value, std::int16_t& button, double& x, double& y);
// Ends the takeoff of `owner` (its dialogs put away).
void End(const void* owner);

// Makes the room commands' input-method window the one the takeoff commands show and read.
void InstallToolWindow();

} // namespace RoomTakeoffState
