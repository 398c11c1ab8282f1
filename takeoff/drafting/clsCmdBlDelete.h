// Auxiliary line delete (CommandId 128): grid, auxiliary and offset lines (layers "BaseLine",
// "SupportLine", "OffsetLine") of the kinds the main window shows are collected by picks and
// windows; the first replaces the selection, each later one toggles its elements in it. Enter
// deletes what is selected on those layers, as one undo step, and ends; Esc clears the
// selection and deletes nothing. Elements of other layers selected before the command are
// taken out of the selection at its start, so they can never be deleted by it.
#pragma once

#include "drafting/mdlSelect.h"

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <cstdint>
#include <optional>
#include <vector>

class clsCmdBlDelete : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 waiting for a pick or a window's first corner, 1 a first corner picked.
    std::int16_t State() const { return m_state; }

private:
    // A pick or window under the layers and mask of the command; true when it found elements.
    bool SelectLines(frmCADView& form, double x1, double y1, double x2, double y2);
    // The numbers of the three line layers (-1 for a layer the drawing lacks).
    std::vector<std::int16_t> LineLayers(frmCADView& form);
    // A pick or window was made: later ones toggle their elements.
    void Selected();
    void DeleteSelection(frmCADView& form);

    std::int16_t m_state = 0;
    bool m_addMode = false;
    double m_x1 = 0.0;
    double m_y1 = 0.0;
    // The window's rubber band from its first corner.
    std::optional<RubberBandScope> m_rubber;
    mdlSelect::WindowSelect m_select;
};
