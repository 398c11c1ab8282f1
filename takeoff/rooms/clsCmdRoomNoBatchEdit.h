// The room number batch edit (command 131): the rooms of every drawing file in the open
// drawing's folder and of the open drawing, listed in one grid to be renumbered and corrected
// together. The command is over as soon as its dialog closes.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <string>

class clsCmdRoomNoBatchEdit final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;
};
