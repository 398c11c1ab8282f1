// Comment edit (CommandId 112): the user picks an annotation string (on "String", "Room",
// "Fits", "RoomName" or a takeoff layer, hidden ones included), changes its text in the
// comment dialog's edit mode, may scale its text size and may move its last point to a new
// click. The string is built anew with the new text and the old string's whole user data, and
// the old one is deleted; when the new string cannot be made the old one stays. A room-name
// text (layer "RoomName", record number above 0) also renames its room: the name field of
// every record of that room takes the new text, cut to the field.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <string>
#include <vector>

class clsCmdStringEdit : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 waiting for a pick, 1 waiting for the move target.
    std::int16_t Step() const { return m_step; }

private:
    bool StartEditPick();
    // Picks the string at the point and opens the dialog; true when the command is finished.
    bool PickAndEdit(frmCADView& form, double x, double y);
    void RebuildString(frmCADView& form, double x, double y);
    bool MovesNothing(double x, double y) const;

    std::int16_t m_step = 0;
    bool m_move = false;
    double m_scale = 1.0;
    std::vector<double> m_x;
    std::vector<double> m_y;
    std::u16string m_text;
    // The text the string had, and its anchor: a move onto its own place with the text and
    // size kept changes nothing.
    std::u16string m_oldText;
    std::int16_t m_oldPosition = 0;
    std::int32_t m_element = 0;
    // The picked string was hidden (a formula label hidden by its command): the edit keeps it so.
    bool m_hidden = false;
};
