// The auxiliary rectangle (CommandId 139): two opposite corners give an axis-parallel rectangle
// of four auxiliary lines, one undo step per rectangle; the command waits for the next one
// until Enter or Esc. F8 after the first corner takes it back.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <cstdint>
#include <optional>

class clsCmdBlRect : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The four sides of the box of the two corners as one undo step, each from (min x, min y)
    // round; true when all four were added.
    static bool AddAuxLines(frmCADView& form, double x1, double y1, double x2, double y2);

    // 0 the first corner pending, 1 the second.
    std::int16_t State() const { return m_state; }

private:
    std::int16_t m_state = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    // Popped on every way out, also when the command is taken off the stack.
    std::optional<RubberBandScope> m_rubber;
};
