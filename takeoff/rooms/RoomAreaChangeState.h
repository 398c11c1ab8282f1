// The area-change state of the room-definition commands: after the room data dialog's
// 加算・減算 the new room is enlarged or reduced by regions, and after each change the dialog
// shows the new values again, from which the user changes it further, accepts it, corrects a
// side, starts the takeoff or cancels (which removes the whole room).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;
class RoomDefinitionCommand;
class frmCADView;

class RoomAreaChangeState {
public:
    // Enters the state once the room's records are written and its record number is known;
    // `rectangle` tells whether the outline was entered as a rectangle (the prompt differs).
    static void Enter(RoomDefinitionCommand& cmd, bool rectangle);
    // One event of the state; true when the command is finished.
    static bool Event(RoomDefinitionCommand& cmd, frmCADView& form, std::int16_t evtId,
                      std::u16string& str, double& x, double& y);
    // Every outline element of the room of that name text as the drawing holds it now (all
    // loops, arcs included); the lines of layer "Room" with its record number when the
    // outline is not one closed region; nothing for a name text without a record number.
    static std::vector<std::int32_t> OutlineOf(DocumentControl& doc, std::int32_t nameElm);

private:
    static bool DialogAgain(RoomDefinitionCommand& cmd, frmCADView& form, std::int16_t kind);
    static void WriteRecords(RoomDefinitionCommand& cmd);
};
