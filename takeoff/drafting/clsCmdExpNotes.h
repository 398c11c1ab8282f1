// Legend placement (CommandId 109): two corners span a rectangle that gets a frame and five
// rows, each a category name and a swatch in the category's colour from the drawing settings
// (floor and roof, skirting, wall, ceiling, cornice), on the current layer. The angle snap is
// off while the command runs and comes back as it was; Esc after the first corner takes the
// rubber band away and draws nothing.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdExpNotes : public ICommand {
public:
    clsCmdExpNotes();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Builds the legend in the rectangle of the two corners.
    static void BuildLegend(frmCADView& form, double x1, double y1, double x2, double y2);

private:
    bool Finish(frmCADView& form);

    std::int16_t m_state = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    bool m_angleMode = false;
    bool m_rubber = false;
};
