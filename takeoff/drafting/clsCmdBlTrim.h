// Corner trim (CommandId 142): the user picks two auxiliary lines or arcs on the side that is to
// remain, and both are cut back or extended to their common intersection, the corner. A line
// keeps the part from its end on the picked side to the corner; an arc keeps its centre and
// radius and gets the corner as its start or end. Each corner is one undo step, and an element
// is replaced only when its replacement exists. Elements without an intersection are left
// intact with a message, and the command asks for a first element again.
#pragma once

#include "framework/Command.h"

#include <cstdint>
#include <vector>

class frmCADView;

class clsCmdBlTrim : public ICommand {
public:
    bool Execute(frmCADView*& Form) override;
    bool Eventaction(frmCADView*& Form, std::int16_t& EvtId, std::u16string& Str, double& Value,
                     std::int16_t& Button, double& X, double& Y) override;

    struct Point {
        double X = 0.0;
        double Y = 0.0;
    };
    // The corner among the candidates (real points first, then virtual ones): the one with the
    // least sum of distances to the two picks, the first of equal sums. False without any.
    static bool FindCornerPoint(const std::vector<Point>& candidates, Point pick1, Point pick2,
                                Point& corner);
    // The end of the line (S, E) that stays when the line is cut or extended to the corner C,
    // picked at Q: S when Q lies on S's side of C, else E. A pick on S keeps S; a pick on the
    // corner keeps the end farther from it.
    static Point KeptEnd(Point s, Point e, Point c, Point q);
    // The new start and end angle (degrees) of the arc (sa to ea, counter-clockwise) with its
    // moving end on the corner angle `corner`, picked at angle `pick`: the part on the pick's
    // side of the corner stays; a corner beyond the arc extends its nearer end. Angles across
    // 0 degrees are measured along the sweep.
    static void TrimmedArc(double sa, double ea, double corner, double pick, double& newStart,
                           double& newEnd);

    // 0 the first element pending, 1 the second.
    std::int16_t State() const { return m_step; }
    bool ChoicePending() const { return m_choice; }

private:
    void PointEvent(frmCADView& form, double x, double y);
    void MakeCorner(frmCADView& form);
    // Replaces the element picked at (qx, qy) by its part to the corner; true when it was
    // replaced or left as it is because it already ends there.
    void Replace(frmCADView& form, std::int32_t number, Point pick, Point corner);
    void CleanUp(frmCADView& form);
    void Begin();

    std::int16_t m_step = 0;
    std::int32_t m_first = 0;
    Point m_firstPick;
    std::int32_t m_second = 0;
    Point m_secondPick;
    bool m_choice = false;
    bool m_firstShown = false;
};
