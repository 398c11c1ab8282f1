// The room data edit (command 120): the user clicks an outline line, arc or name text of a
// room (inside room, outside or miscellaneous area); the room data dialog opens with the room's
// record and on OK the edited data goes into every element of the room, on "Room", "RoomName"
// and the takeoff layers of all 30 sets, the name text is made anew with the new name, and the
// outline and name are restyled when the display attributes changed. The command then waits
// for the next room; Esc or the dialog's Cancel end it.
#pragma once

#include "framework/Command.h"
#include "rooms/frmCmdRoomDataEdit.h"

#include <cstdint>
#include <string>

class clsCmdRoomDataEdit final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The display attributes of room recNo: the first outline line's colour, type and width,
    // the first name text's height and font; 0 and empty where the room has none.
    static RoomDisplayAttributes ReadRoomDisplayAttributes(frmCADView& form, std::int16_t recNo);
    // Restyles the outline lines (colour, type, width) and re-creates the name texts with the
    // colour, height and font, keeping each text's width-to-height ratio. Arcs keep theirs.
    static void ApplyRoomDisplayAttributes(frmCADView& form, std::int16_t recNo,
                                           const RoomDisplayAttributes& attributes);

private:
    // Picks and edits one room; true when the dialog was cancelled.
    bool EditRoomAt(frmCADView& form, double x, double y);

    std::int16_t m_nRecNum = 0;
    std::int16_t m_nRoomType = 0;
    double m_dCeil = 0.0;
};
