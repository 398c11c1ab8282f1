// Paired fittings (command 102): one fitting through a partition, its symbol on the walls of
// two rooms, one mark; each room's walls (and skirtings, where the fitting reaches through
// them) take that room's own opening area.
#pragma once

#include "fittings/FittingPlacement.h"

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <optional>
#include <string>

class clsCmdAddFits2 final : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"建具複壁"; }
    clsCmdAddFits2();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t m_nState = 0;

private:
    bool FirstWall(frmCADView& form, double x, double y);
    bool SecondWall(frmCADView& form, double x, double y);
    bool ChooseAndDrag(frmCADView& form);
    bool Place(frmCADView& form, double x, double y);
    bool PlaceMark(frmCADView& form, double x, double y);
    // Takes back everything the placement changed so far: symbols, mark, records, deduction.
    void TakeBack();

    fittings::WallList m_walls;
    fittings::WallList m_skirtings;
    double m_pick[2] = {};
    std::u16string m_mark;
    double m_w = 0.0, m_h = 0.0, m_c = 0.0, m_d = 0.0;
    std::u16string m_shape;
    std::int16_t m_haba = 0;
    double m_angle = 0.0;
    std::int32_t m_first = 0;
    std::int32_t m_second = 0;
    std::int32_t m_text = 0;
    std::int32_t m_symbols[2] = {};
    double m_base[2] = {};
    std::int16_t m_fitNo = 0;
    // From the first symbol on, the placement is one undo step; given back unless committed.
    std::optional<UndoStep> m_step;
};
