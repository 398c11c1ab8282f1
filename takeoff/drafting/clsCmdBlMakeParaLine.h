// The parallel auxiliary line (CommandId 124): the user picks a reference line or arc on a
// shown grid, auxiliary or offset layer, types the distance, and picks where the new element
// begins and ends. A line reference gives a line parallel to it at the distance (a positive
// distance on the side of increasing y, or of increasing x for a vertical line), the cursor
// held on that parallel by the angle snap; an arc reference gives an arc concentric with it,
// its radius larger by the distance when the start click lies outside the reference circle
// and smaller when on or inside it. One run makes at most one element; F8 steps back, Esc ends
// and leaves the angle snap as it was before the command.
#pragma once

#include "framework/Command.h"

#include <cstdint>

class clsCmdBlMakeParaLine : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    // One auxiliary line or three-point arc; true when the control added it.
    bool MakeSupportLine(frmCADView& form, double x1, double y1, double x2, double y2);
    bool MakeSupportArc(frmCADView& form, double sx, double sy, double mx, double my, double ex,
                        double ey);

    // 0 pick the reference, 1 and 2 start and end of a line, 3 and 4 start and end of an arc.
    std::int16_t State() const { return m_state; }
    double Distance() const { return m_distance; }

private:
    // Returns true when the command ends (the distance dialog was not confirmed).
    bool PickReference(frmCADView& form, double x, double y);
    void SetUpParallelLine(frmCADView& form);
    void HoldOnLine(frmCADView& form, double baseX, double baseY);
    void StartArc(frmCADView& form, double x, double y);
    void EndArc(frmCADView& form, double x, double y);
    void StepBack(frmCADView& form);
    void SetRubber(frmCADView& form, std::int16_t type);
    void ResetRubber(frmCADView& form);
    bool Finish(frmCADView* form);

    std::int16_t m_state = 0;
    double m_distance = 0.0;
    double m_x1 = 0.0, m_y1 = 0.0, m_x2 = 0.0, m_y2 = 0.0; // the reference line
    double m_cx = 0.0, m_cy = 0.0, m_r = 0.0;              // the reference arc
    double m_angle = 0.0;
    double m_px = 0.0, m_py = 0.0; // the reference line's first end moved onto the parallel
    double m_sx = 0.0, m_sy = 0.0; // the start point
    double m_radius = 0.0;         // the new arc's radius
    bool m_rubber = false;
    bool m_referenceSelected = false;
    // The angle snap as the command found it.
    bool m_savedAngleMode = false;
    double m_savedBaseX = 0.0, m_savedBaseY = 0.0, m_savedBaseAngle = 0.0, m_savedStep = 0.0;
};
