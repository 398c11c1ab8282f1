// Base-drawing rotation reset (CommandId 148): turns the drawing back by the angle recorded
// in its settings area, about the recorded centre, and marks it as not rotated (Double 704 =
// 0.00001). The undo history is cleared after the turn; the command then ends with the next
// input event of any kind.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdDrawRotateReset : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Turns the drawing back and resets Double 704; always true.
    bool UndoRotation(frmCADView& Form);
};
