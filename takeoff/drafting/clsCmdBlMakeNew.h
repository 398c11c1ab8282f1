// Grid-line creation (CommandId 122): the span editor (with the count dialog it opens) plans
// the grid; the command builds the X and Y lines on layer "BaseLine", a framed name at both
// ends of every line and the dimension chains on both sides, all at the drawing origin, lets
// the grid follow the cursor and moves it to the base point the user picks. Esc at the base
// point takes the grid away again: a cancelled creation leaves the drawing as it was.
#pragma once

#include "drafting/GridLineLayout.h"

#include "framework/Command.h"

#include <cstdint>
#include <vector>

class clsCmdBlMakeNew : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Builds lines, names and dimensions of the layout and attaches them to the cursor; false
    // when the control could not be asked for its scale.
    bool MakeBaseLineFigures(frmCADView& form);
    // The two name texts of one line (kind 0 vertical, 1 horizontal), framed, beyond its ends.
    bool AddBaseLineName(frmCADView& form, const GridLinePlan::Line& line);

    // The layout the span editor gave, and the elements the build added.
    const GridLineLayout& Layout() const { return m_layout; }
    void SetLayout(GridLineLayout layout) { m_layout = std::move(layout); }
    const std::vector<std::int32_t>& Elements() const { return m_elements; }

private:
    void Record(std::int32_t number);

    GridLineLayout m_layout;
    std::vector<std::int32_t> m_elements;
    double m_baseX = 0.0;
    double m_baseY = 0.0;
};
