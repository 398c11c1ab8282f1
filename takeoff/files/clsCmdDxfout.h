// CAD export (CommandId 81): writes the drawing as a DXF, JWC or SXF file for other CAD
// systems. The dialog asks for the file, the paper and the scale; for the write the control's
// draw area is that paper at that scale, and the previous draw area comes back afterwards.
// The command finishes inside Execute.
#pragma once

#include "framework/Command.h"

#include <string>

class frmCmdDxfout;

class clsCmdDxfout : public ICommand {
public:
    clsCmdDxfout();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The file written for the dialog's entries, by the dialog's one name rule (ExportPath).
    static std::u16string OutputPath(const std::u16string& typed, std::int16_t format);
    // The scale for a scale text: a/b when both are numbers and b is above 0.00001, else s0.
    static double ScaleOf(const std::u16string& text, double s0);
    // The paper of a size entry ("A0" .. "A4") in millimetres, long side first.
    static void PaperOf(const std::u16string& size, double& width, double& height);
};
