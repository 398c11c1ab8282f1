// Extend (CommandId 143): one end of an auxiliary line or arc moves while the other stays. The
// user picks the element near the end that is to move, then gives the new end. A line keeps its
// direction (the cursor is held on it by the angle snap, typed distances count from the picked
// point); an arc keeps its centre and radius and its moving end goes to the direction of the
// new point seen from the centre. The element is replaced and the old one deleted only when the
// new one exists; each extension is its own undo step. A new point on an arc's centre gives no
// direction and is not taken.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdBlExtend : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // 0 the element pending, 1 the new end.
    std::int16_t State() const { return m_step; }

private:
    void Pick(frmCADView& form, double& x, double& y);
    void NewEnd(frmCADView& form, double x, double y);
    // Out of step 1: no rubber band, no angle snap.
    void LeaveStep(frmCADView& form);
    void Begin();

    std::int16_t m_step = 0;
    std::int32_t m_elmNo = 0;
    std::int32_t m_type = 0;
    double m_keptX = 0.0, m_keptY = 0.0;
    double m_cx = 0.0, m_cy = 0.0, m_r = 0.0;
    double m_keptAngle = 0.0;
    bool m_movingStart = false;
    bool m_rubber = false;
    bool m_angleSnap = false;
};
