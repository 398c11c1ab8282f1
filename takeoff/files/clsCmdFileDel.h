// Delete drawings (command 114): the user picks one or several drawing files; after a
// confirmation listing them, each is deleted with its takeoff output file ("RLMData" + the
// name before its last "." + ".dat"). The drawing that is open, or one another copy of the
// program has open, is never deleted; the files that could not be deleted are reported.
#pragma once

#include "framework/Command.h"

#include <string>
#include <vector>

class clsCmdFileDel final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The confirmation text for the names in the order chosen.
    static std::u16string ConfirmationText(const std::vector<std::u16string>& names);
    // The takeoff output file of a drawing file name in its folder; empty for a name without ".".
    static std::u16string TakeoffFileOf(const std::u16string& folder, const std::u16string& name);
};
