// The delete-depth command (108): one depth line picked on layer "Depth" and deleted after a
// confirmation. Only the picked line goes; wall figures and the other depth lines (and their
// numbers) stay as they are, so the wall's depth formula just loses that line's term.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <string>

class clsCmdDelDepth : public ICommand {
public:
    clsCmdDelDepth();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
