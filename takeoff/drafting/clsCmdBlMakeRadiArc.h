// The radius arc (CommandId 125): the candidates are the shorter arcs of the two circles of the
// typed radius through both end points, each at most half a circle, mirror images across the
// chord.
#pragma once

#include "drafting/BlArcCommand.h"

class clsCmdBlMakeRadiArc : public BlArcCommand {
public:
    clsCmdBlMakeRadiArc();
    bool MakeCandidateArcs(frmCADView& form, double x1, double y1, double x2, double y2,
                           double value, std::array<std::int32_t, 2>& candidates) override;
};
