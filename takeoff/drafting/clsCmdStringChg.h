// Note edit (CommandId 96): the user picks a note (an annotation string on "RoomName", a room
// label, or on "Fits", a fitting mark), enters its new text, a scale and whether it moves, and
// the note is replaced by a one-point string with the new text at its old anchor or at the
// next click, scaled about the anchor; the new note carries the old one's record. A room label
// comes out in the drawing's room-name style, a fitting mark in the old mark's style. Renaming
// a room label also renames its room: the name field of every record of the room takes the new
// text, cut to the field. Cancel, the close box or Esc leave the drawing as it was.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <string>

class clsCmdStringChg : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 waiting for the note, 1 waiting for the new location.
    std::int16_t State() const { return m_state; }

private:
    // The pick and the dialog; true when the command is finished.
    bool PickNote(frmCADView& form, double x, double y);
    // The new note at the target point; false, drawing unchanged, when none could be made.
    bool Rebuild(frmCADView& form, double x, double y);

    std::int16_t m_state = 0;
    std::int32_t m_oldNote = 0;
    double m_anchorX = 0.0;
    double m_anchorY = 0.0;
    std::int16_t m_layer = -1;
    std::u16string m_text;
    // The note's text as picked: a room label whose text is kept leaves its room's records be.
    std::u16string m_oldText;
    double m_scale = 1.0;
    bool m_move = false;
    bool m_confirmed = false;
};
