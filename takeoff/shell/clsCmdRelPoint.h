// Relative-point input: started on top of a command that waits for a point, it asks for a
// base point and an offset typed on the prompt line, and hands the resulting point to the
// command below as if it had been clicked.
#pragma once

#include "framework/Command.h"

class clsCmdRelPoint : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

private:
    std::int16_t m_nState = 0;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
};
