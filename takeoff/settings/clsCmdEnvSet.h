// The command that opens the environment settings dialog in system mode (CommandId 87): the
// defaults that new and imported drawings receive, kept in system.ini.
#pragma once

#include "framework/Command.h"

class clsCmdEnvSet : public ICommand {
public:
    // Shows the dialog and answers true: the command is finished once the dialog has closed.
    bool Execute(frmCADView*& Form) override;
    // True for a text or key event and for cancel.
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
