// Base-drawing rotation (CommandId 147): turns the whole drawing so that a line the user picks
// becomes horizontal, and records the angle and the centre of the turn in the drawing's
// settings area (Double 704, 712, 720), so that every save can write the drawing unturned.
// The undo history is cleared after the turn.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdDrawRotate : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Writes Double 704 = angle and the first point as the centre (712, 720).
    void StoreRotation(double angle);

    // The main window's menu items: rotated disables `mnuDrawRotate` and enables
    // `mnuDrawRotateReset`, else the reverse. Nothing while there is no main window.
    static void ShowRotationMenus(bool rotated);

private:
    std::int16_t m_state = 0;
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    bool m_rubber = false;
    frmCADView* m_form = nullptr;
};
