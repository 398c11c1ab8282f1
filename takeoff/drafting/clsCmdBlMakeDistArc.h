// The rise arc (CommandId 126): the candidates are the three-point arcs from the first end
// point through the point at the typed height on either side of the chord's middle to the
// second end point; candidate 0 bulges to the left of the direction from the first point to the
// second.
#pragma once

#include "drafting/BlArcCommand.h"

class clsCmdBlMakeDistArc : public BlArcCommand {
public:
    clsCmdBlMakeDistArc();
    bool MakeCandidateArcs(frmCADView& form, double x1, double y1, double x2, double y2,
                           double value, std::array<std::int32_t, 2>& candidates) override;
};
