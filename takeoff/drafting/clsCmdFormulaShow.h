// Formula text show (CommandId 117): every hidden annotation string of the drawing, on any
// layer, is made visible again in one step; the command ends at once.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdFormulaShow : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
