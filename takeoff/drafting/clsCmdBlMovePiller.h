// Move of column shapes (CommandId 133): figures of auxiliary lines whose lines meet end to end
// (within 0.001, as |dx| + |dy|), such as column outlines. Each pick or window adds the whole
// shape of every line it hits or, when it hits a line picked before, takes that shape out
// again. Enter opens the displacement dialog frmBlMovePiller; 確定 moves every line of the
// selected shapes, however many, and the command ends.
#pragma once

#include "drafting/mdlSelect.h"

#include "framework/Command.h"

#include <cstdint>
#include <vector>

class CVelmoraCtrl;
class frmCADView;

class clsCmdBlMovePiller : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The lines connected to the seed line, the seed first, in the order found; empty when the
    // seed is no live line.
    static std::vector<std::int32_t> CollectShape(CVelmoraCtrl& control, std::int32_t seed);

    // 0 a pick or Enter pending, 1 a window's second corner, -1 cancelled.
    std::int16_t State() const { return m_nState; }
    const std::vector<std::int32_t>& Seeds() const { return m_nSeedElmAry; }

private:
    void PickDone(frmCADView& form);
    void ToggleShapes(frmCADView& form);

    std::int16_t m_nState = 0;
    std::vector<std::int32_t> m_nSeedElmAry;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
    bool m_rubber = false;
    mdlSelect::WindowSelect m_select;
};
