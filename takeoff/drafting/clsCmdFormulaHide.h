// Formula text hide (CommandId 116): each pick hides the first annotation string found at the
// point on "String" or a takeoff layer; its text and user data stay in the drawing. The layer
// states are those from before each pick; Enter or Esc ends the command.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdFormulaHide : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    bool BeginPick(frmCADView& form);
    void HideAt(frmCADView& form, double x, double y);
};
