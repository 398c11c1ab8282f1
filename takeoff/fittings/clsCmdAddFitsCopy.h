// Fitting copy (command 105): pick a fitting, click where its copy goes; the copy is a new
// fitting, tied to the wall found under it and deducted from that wall's rows. A place with
// no wall under it is refused: the copy would stand without a wall of its own; so is a place
// whose wall row the copy would leave with less than no area. Either way the copy waits for
// another place.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class clsCmdAddFitsCopy final : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"建具複写"; }
    clsCmdAddFitsCopy();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t m_nState = 0;

private:
    bool Copy(frmCADView& form, double x, double y);

    double m_source[2] = {};
    std::vector<std::int32_t> m_elements;
    // The fitting dragged toward the place of its copy; ended with the command on every path.
    std::optional<DragScope> m_drag;
};

// Fitting data change (command 106): pick a fitting, choose another kind or count; a new symbol
// replaces the old one at the click, the wall rows lose the old fitting's term and take the
// new one's, and the new mark is placed with a second click. Esc gives the old symbol, the
// rows' formulas, lists and quantities back.
class clsCmdAddFitsData final : public ICommand {
public:
    clsCmdAddFitsData();
    ~clsCmdAddFitsData() override;
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // The opening area in m² of a fitting of shape code text `type` (no skirting height).
    static double CalcOpeningArea(const std::u16string& type, double w, double h, double c,
                                  double d);

    std::int16_t m_nState = 0;

private:
    bool Pick(frmCADView& form, double x, double y);
    void Cancel(frmCADView& form);

    std::int32_t m_text = 0;
    std::int32_t m_fill = 0;
    std::int32_t m_outline = 0;
    double m_base[2] = {};
    std::vector<std::int32_t> m_old;
    // The whole change, from the new symbol to the old one's removal, as one undo step: Esc
    // or a refused write takes it back, the mark's placement commits it.
    std::optional<UndoStep> m_step;
    // The new mark dragged toward its place.
    std::optional<DragScope> m_drag;
};
