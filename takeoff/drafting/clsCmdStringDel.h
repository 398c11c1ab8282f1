// Comment delete (CommandId 113): a pick deletes the comments, leader lines and arrowheads
// (annotation strings, lines and paints on "String" and the takeoff layers, hidden ones
// included) and the legends' frames (polylines on "String") found at the point; a pick on nothing
// starts a window whose second corner deletes what lies in it. The command stays for further
// deletions until Esc.
#pragma once

#include "framework/Command.h"
#include "framework/StateScopes.h"

#include <cstdint>
#include <optional>

class clsCmdStringDel : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 waiting for a pick, 1 waiting for the window's second corner.
    std::int16_t Step() const { return m_step; }

private:
    bool StartDeletePick();
    // Selects what lies between the two points under the delete mask (cleared again); the
    // number of elements left selected.
    std::int32_t SelectDeletable(frmCADView& form, double x1, double y1, double x2, double y2);
    // Takes the polylines of other layers than "String" out of the selection; the number of
    // elements left selected.
    static std::int32_t KeepDeletable(frmCADView& form);

    std::int16_t m_step = 0;
    double m_x = 0.0;
    double m_y = 0.0;
    std::optional<RubberBandScope> m_rubber;
};
