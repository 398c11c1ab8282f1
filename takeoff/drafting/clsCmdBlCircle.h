// The auxiliary circle (CommandId 140): a centre and a radius, given by a second click or typed
// as a number; one undo step per circle, and the command waits for the next one until Enter or
// Esc. F8 after the centre takes it back.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <cstdint>
#include <optional>

class clsCmdBlCircle : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 the centre pending, 1 the radius.
    std::int16_t State() const { return m_state; }

private:
    void AddCircle(frmCADView& form, double radius);

    std::int16_t m_state = 0;
    double m_cx = 0.0;
    double m_cy = 0.0;
    // Popped on every way out, also when the command is taken off the stack.
    std::optional<RubberBandScope> m_rubber;
};
