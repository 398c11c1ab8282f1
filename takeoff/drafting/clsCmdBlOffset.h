// Offset (CommandId 141): the user picks an auxiliary line, circle or arc and clicks the side on
// which its parallel copy is to lie, at the distance of the offset window (frmBlOffset). Copies
// of lines and arcs made one after the other form a chain: each new copy and the one made just
// before are cut or extended to their common corner, so that offsetting the sides of an outline
// in turn gives a connected parallel outline. A circle breaks the chain, and so does the
// window's continue button. A side point on the source line gives no side and is not taken.
#pragma once

#include "drafting/mdlSelect.h"

#include "framework/Command.h"

#include <cstdint>
#include <memory>

class frmBlOffset;
class frmCADView;

class clsCmdBlOffset : public ICommand {
public:
    clsCmdBlOffset();
    ~clsCmdBlOffset() override;

    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 the source pending, 1 the side point, -1 ended.
    std::int16_t State() const { return m_nState; }
    std::int32_t Source() const { return m_nSrcElmNo; }
    std::int32_t ChainEnd() const { return m_nChainElmNo; }

private:
    void AcceptSource(frmCADView& form, bool hit);
    // True when the side point was taken.
    bool Offset(frmCADView& form, double x, double y);
    // A new line or arc, joined to the chain end.
    void AddAndJoin(frmCADView& form, std::int16_t type, const double* data);
    // Joins the chain end A and the new element B at their corner; false when they have none.
    bool Join(frmCADView& form, std::int32_t a, std::int32_t b);
    bool WindowShown() const;
    void CloseWindow();

    std::int16_t m_nState = 0;
    bool m_bAppend = false;
    std::int32_t m_nSrcElmNo = 0;
    std::int32_t m_nChainElmNo = 0;
    std::unique_ptr<frmBlOffset> m_window;
    mdlSelect::WindowSelect m_select;
};
