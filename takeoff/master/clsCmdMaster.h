// The master registration command (CommandId 129): the master list dialog in register mode;
// the command is finished once the dialog has closed.
#pragma once

#include "framework/Command.h"

class clsCmdMaster : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
