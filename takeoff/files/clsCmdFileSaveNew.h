// Save-as (command 121): asks for a file in the Save dialog, writes the drawing there (with
// the takeoff output file and the backup copy of a file it replaces) and makes that file the
// current drawing. The program stays bound to the previous file until the new one has been
// written: a failed write leaves the name, folder, caption and lock as they were.
#pragma once

#include "framework/Command.h"

#include <string>

class clsCmdFileSaveNew final : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The file the chosen path is written to: the path with ".QDX" added when its name does not
    // end in it (any case), so that the file saved and the file later saves write are one; an
    // existing file of that name in another letter case is the one meant.
    static std::u16string TargetPath(const std::u16string& chosen);
};
