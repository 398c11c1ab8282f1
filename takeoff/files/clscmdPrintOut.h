// The print command (CommandId 27): prints one sheet of the drawing at a scale 1/n the user
// types. After the printer dialog the command asks for n, then drags a frame of the sheet's
// printable size at that scale; a click places its lower-left corner and prints the framed
// window in colour or in black only (the monochrome print turns every palette colour white,
// which the control prints black). F8 in the frame goes back to the scale.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>
#include <string>

namespace gdi {
class DeviceContext;
class DeviceContextHandle;
} // namespace gdi

class CVelmoraCtrl;
class frmCmdPrintOut;

class clscmdPrintOut : public ICommand {
public:
    clscmdPrintOut();
    ~clscmdPrintOut() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The control's palette text as it was; the palette is then all white.
    static std::u16string SetMonochromePalette(CVelmoraCtrl& control);
    static void RestorePalette(CVelmoraCtrl& control, const std::u16string& palette);

    // The print scale 1/n of the typed n (tests read it).
    double PrintScale() const { return m_printScale; }

private:
    void AskScale();
    bool TakeScale(frmCADView& form, double n);
    void Print(frmCADView& form, double x, double y);

    std::int16_t m_state = 0;
    std::unique_ptr<gdi::DeviceContext> m_printer;
    std::unique_ptr<gdi::DeviceContextHandle> m_printerHandle;
    std::int32_t m_printerDC = 0;
    double m_printScale = 0.0;
    std::unique_ptr<frmCmdPrintOut> m_dialog;
};
