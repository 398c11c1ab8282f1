// The one design of the two auxiliary-arc commands, the radius arc (clsCmdBlMakeRadiArc) and
// the rise arc (clsCmdBlMakeDistArc): the user picks the two end points, types the value in the
// dialog "円弧補助線 作成", and picks one of the two candidate arcs drawn in colour 9, one on
// each side of the chord. The chosen one takes the auxiliary-line colour 8 and the other goes;
// F8 steps back, and Esc or a dialog left unconfirmed ends with no candidate left.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <array>
#include <cstdint>
#include <optional>

class BlArcCommand : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // Adds the two candidates for the end points and the value (element numbers, 0 where the
    // control made none); true when both could be made.
    virtual bool MakeCandidateArcs(frmCADView& form, double x1, double y1, double x2, double y2,
                                   double value, std::array<std::int32_t, 2>& candidates) = 0;

    // 0 first end point, 1 second end point, 2 the choice of a candidate.
    std::int16_t State() const { return m_state; }
    const std::array<std::int32_t, 2>& Candidates() const { return m_candidates; }

protected:
    // nMktype of the value dialog (1 radius, 2 rise) and the prompt that asks for the value.
    BlArcCommand(std::int16_t dialogMode, const char16_t* valuePrompt);

private:
    void TakeSecondPoint(frmCADView& form, double x, double y, bool& finished);
    bool Choose(frmCADView& form, double x, double y);
    // Both candidates go with the undo step that made them.
    void TakeBackCandidates();
    void AskSecondPoint(frmCADView& form);
    bool Finish(frmCADView* form);

    std::int16_t m_dialogMode;
    const char16_t* m_valuePrompt;
    std::int16_t m_state = 0;
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0;
    double m_value = 0.0;
    std::array<std::int32_t, 2> m_candidates{};
    // The rubber line to the second end point.
    std::optional<RubberBandScope> m_rubber;
    // The candidates and the choice: one undo step, taken back unless an arc is chosen.
    std::optional<UndoStep> m_step;
};
