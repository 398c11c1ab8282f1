// The reference measurement settings command (CommandId 150): shows the reference option
// dialog and is finished once it has closed.
#pragma once

#include "framework/Command.h"

class clsCmdRefOption : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
