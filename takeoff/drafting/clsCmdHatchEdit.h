// Hatch edit (CommandId 119): the hatch dialog opens with the drawing-wide hatch defaults; then
// each pick on a visible area layer replaces the takeoff hatch under it (the smallest where
// several lie there) by a new hatch with the chosen pattern, coarseness, angle and colour in
// the same outline, and the other elements of the same takeoff row of the same room take the
// chosen colour. Enter opens the dialog again; Esc ends.
//
// Only takeoff hatches are edited: a hatch without a room record and row is left alone, and so
// are elements without records. The new hatch carries the old one's whole user data, its hatch
// record naming the new settings; when no new hatch can be made nothing changes at all. The
// drawing-wide defaults are never changed. Each pick is one undo step.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

class clsCmdHatchEdit : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The scale handed to the control's hatching for a coarseness word on a drawing at 1:s.
    static double HatchScale(const std::u16string& pattern, const std::u16string& coarseness,
                             double s);

private:
    bool ShowHatchDialog(frmCADView& form);
    void PickAndChange(frmCADView& form, double x, double y);
    // The takeoff hatch among the selected elements with the smallest extent box; 0 when none.
    std::int32_t SelectSmallHatch(frmCADView& form);
    // The other elements of the hatch's takeoff row of its room.
    std::vector<std::int32_t> GetRelatedElements(DocumentControl& doc, std::int32_t hatch);
    // The new hatch's number; 0 when nothing was replaced.
    std::int32_t ChangeHatch(frmCADView& form, std::int32_t hatch);

    std::int16_t m_color = 0;
    std::u16string m_pattern;
    std::u16string m_coarseness;
    double m_angle = 0.0;
    double m_scale = 1.0;
};
