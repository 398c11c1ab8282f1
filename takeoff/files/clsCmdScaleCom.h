// The scale-correction command (CommandId 80): fits an imported base drawing to its real
// dimensions. The user picks the two ends of a line of known length and types the length it
// really has; the bitmap of the base-drawing layer is scaled by the ratio about the view
// centre, and the drawing's scale and draw area follow. The first correction of a run scales
// both axes, every later one only the axis the picked line mainly runs along. The command
// repeats until Esc.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <memory>

class frmScaleCom;

class clsCmdScaleCom : public ICommand {
public:
    clsCmdScaleCom();
    ~clsCmdScaleCom() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The dialog the command shows (tests reach its controls through it).
    frmScaleCom& Dialog() { return *m_dialog; }

private:
    // The bitmaps on the base-drawing layer.
    static std::int32_t CountBaseImages(frmCADView& form);
    bool PickFirstPoint(frmCADView& form, double x, double y);
    void TakeSecondPoint(frmCADView& form, double x, double y);
    void Correct(frmCADView& form);
    // The corrected lengths of the picked line that keep the drawing usable: the drawing's
    // scale within its bounds, the corrected bitmap's sides not below a unit, and the bitmap
    // and the view within the coordinates the drawing holds.
    void AllowedLengths(frmCADView& form, double& min, double& max) const;
    void DeleteReferenceLine(frmCADView& form);
    bool Finish();

    std::int16_t m_state = 0;
    bool m_firstCorrection = true;
    bool m_vertical = false;
    std::int32_t m_imageElement = 0;
    std::int32_t m_referenceLine = 0;
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
    double m_pickedLength = 0.0;
    double m_minLength = 0.0;
    double m_maxLength = 0.0;
    std::unique_ptr<frmScaleCom> m_dialog;
};
