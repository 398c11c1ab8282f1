// The room area change command (command 95): the user picks an inside room, outside area or
// miscellaneous area by its outline or name text, sees its values in "面積増減", and adds a
// region to it or subtracts one, as often as wanted, until 終了 or Esc. Each change is one undo
// step and leaves the room's outline, area, perimeter and formulas consistent.
//
// States (m_nMode): 0 picking the room, 1 changing it. The attribute stack is pushed only
// within one event and popped before the event ends, whatever way it ends.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>

class frmCmdPlusMinus;

class clsCmdPlusMinus final : public ICommand {
public:
    clsCmdPlusMinus();
    ~clsCmdPlusMinus() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Picks the room at the point and fills the room members; true when an element of a room
    // with a closed outline (outer loop and holes, lines and arcs) lies there.
    bool SelectRoom(double X, double Y);

    // Whether the room of that record number has been taken off: an element carries the
    // number with a detail number in its first takeoff slot. Such a room cannot be changed.
    static bool HasTakeoff(std::int16_t recNo);

    // The dialog (null until the first room is taken).
    frmCmdPlusMinus* Dialog() const { return m_dialog.get(); }

    std::int16_t m_nMode = 0;
    std::int32_t m_lngNameElm = 0;
    std::int16_t m_nPlusMinusStep = 0;
    std::int16_t m_nRoomNo = 0;
    std::u16string m_sRoomName;
    double m_dRoomArea = 0.0;
    std::u16string m_sAreaFormula;
    double m_dRoomLength = 0.0;
    std::u16string m_sLengthFormula;
    std::int16_t m_nRoomRecNo = 0;

private:
    bool OnPick(frmCADView& form, double x, double y);
    bool OnChange(frmCADView& form, std::int16_t evtId, std::u16string& str, double& x, double& y);
    // Acts on the dialog's choice; true when the command is finished.
    bool AfterDialog(frmCADView& form);

    std::unique_ptr<frmCmdPlusMinus> m_dialog;
    // The record number of the room the last SelectRoom took.
    std::int16_t m_nPickedRecNo = 0;
};
