// Fitting delete (command 101): pick any element of a fitting, confirm, and the fitting's
// deduction leaves the wall rows before all of its elements go.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"
#include "framework/PlacesDeductedSource.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CVelmoraCtrl;
class DocumentControl;

class clsCmdDelFits final : public ICommand {
public:
    clsCmdDelFits();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Takes the deduction of the fitting that element `picked` belongs to out of the wall rows
    // and deletes every element of the fitting, as one undo step. False when a row or an
    // element could not be changed: then the step is taken back whole and the drawing is as
    // it was.
    static bool DeleteFitting(CVelmoraCtrl& control, DocumentControl& doc, std::int32_t picked);
};

// Fitting move (command 104): pick a fitting, give the destination; its records travel with
// its elements and its deduction stays where it was made.
class clsCmdAddFitsMove final : public ICommand, public PlacesDeductedSource {
public:
    std::u16string PlacedSourceName() const override { return u"建具移動"; }
    clsCmdAddFitsMove();
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    std::int16_t m_nState = 0;

private:
    // Whether the fitting moved by (dx, dy) still stands wholly on every row it is deducted from
    // (a door on a shared wall: a row of each room) and over no other source there (the
    // placement check, which shows a refusal).
    bool MovedOnItsWall(DocumentControl& doc, double dx, double dy);
    double m_base[2] = {};
    std::vector<std::int32_t> m_elements;
    // The fitting dragged toward its destination; ended with the command on every path.
    std::optional<DragScope> m_drag;
    // The move's one undo step, opened at the pick: its elements made visible there and moved
    // at the destination are taken back by one Undo.
    std::optional<UndoStep> m_step;
};
