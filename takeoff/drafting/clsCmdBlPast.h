// Paste of auxiliary lines (CommandId 151): the lines that the continuous copy put on the
// control's clipboard are pasted hidden where they were copied from and hang at the cursor from
// their copy base point; every click places one copy (F10 turns, F9 mirrors as in the copy),
// Enter places one where they were copied from. Esc deletes the hidden lines and ends; the
// copies stay. Without auxiliary lines on the clipboard the command says so and ends.
#pragma once

#include "drafting/BlDragImage.h"
#include "drafting/mdlSelect.h"

#include "framework/Command.h"

#include <cstdint>
#include <vector>

class frmCADView;

class clsCmdBlPast : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The hidden pasted lines the copies are made of.
    const std::vector<std::int32_t>& Pasted() const { return m_nElmNoAry; }
    double BaseX() const { return m_dBaseX; }
    double BaseY() const { return m_dBaseY; }

private:
    // True when it pasted at least one element.
    bool PasteHidden(frmCADView& form);
    void PlaceCopy(frmCADView& form, double x, double y);

    std::vector<std::int32_t> m_nElmNoAry;
    double m_dBaseX = 0.0;
    double m_dBaseY = 0.0;
    BlDragImage m_drag;
    bool m_rubber = false;
    mdlSelect::WindowSelect m_select;
};
