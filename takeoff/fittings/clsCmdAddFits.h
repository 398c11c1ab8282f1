// Fitting placement on a plan wall (command 100): pick a wall line, choose a fitting, slide
// its symbol along the wall, place its mark; then the fitting's record is written and its
// opening deducted from every figure of the wall's rows. Nothing is recorded or deducted
// before the last click, and Esc leaves no element behind.
#pragma once

#include "fittings/FittingPlacement.h"

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <optional>
#include <string>

class clsCmdAddFits final : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"建具"; }
    clsCmdAddFits();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t m_nState = 0;

private:
    bool PickWall(frmCADView& form, double x, double y);
    bool PlaceSymbol(frmCADView& form, double x, double y);
    bool PlaceMark(frmCADView& form, double x, double y);
    // Takes back everything the placement changed so far: symbol, mark, record, deduction.
    void TakeBack();
    bool Reset(frmCADView& form, bool finished = false);

    fittings::WallList m_walls;
    fittings::WallList m_skirtings;
    std::int32_t m_wall = 0;
    double m_wallLine[4] = {};
    std::u16string m_mark;
    double m_w = 0.0, m_h = 0.0, m_c = 0.0, m_d = 0.0;
    std::u16string m_shape;
    std::int16_t m_haba = 0;
    double m_angle = 0.0;
    std::int32_t m_symbol = 0;
    std::int32_t m_text = 0;
    double m_base[2] = {};
    std::int16_t m_fitNo = 0;
    double m_area = 0.0;
    std::int16_t m_room = 0;
    std::int16_t m_detail = 0;
    // From the symbol on, the placement is one undo step; given back unless committed.
    std::optional<UndoStep> m_step;
};
