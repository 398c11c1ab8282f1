// Copy of column and beam shapes (command 118): pick a shape made by the composite
// measurement, a base point, then destinations. Each copy lands on the wall figure under it:
// the copy takes that wall's room, fresh detail numbers and its own formulas, and the wall's
// deducting rows lose the shape's term once more. A destination with a fitting, an opening or
// no wall of its own is refused.
#pragma once

#include "document/mdlCommonFigureRecord.h"
#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class clsCmdCopySync : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"柱・梁型コピー"; }
    clsCmdCopySync();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t m_nState = 0;

private:
    void Reset();
    bool PickShape(frmCADView& form, double x, double y);
    void TakeBase(frmCADView& form, double x, double y);
    void CopyTo(frmCADView& form, double x, double y);
    bool End(frmCADView& form);

    std::vector<std::int32_t> m_copy;
    double m_base[2] = {};
    double m_extent[4] = {}; // x1, y1, x2, y2 of the shape
    std::u16string m_term;
    std::optional<RubberBandScope> m_rubber;
    std::optional<DragScope> m_drag;
};
