// Growing one extent box by the extents of several elements, for the drawing and composites.
#pragma once

#include <algorithm>

// Takes the box (x1, y1)-(x2, y2) into (xmin, ymin)-(xmax, ymax): as it is when `found` is
// false (the first box; `found` is then set), else as the union of both.
inline void UniteExtent(bool& found, double& xmin, double& ymin, double& xmax, double& ymax,
                        double x1, double y1, double x2, double y2) {
    if (!found) {
        xmin = x1;
        ymin = y1;
        xmax = x2;
        ymax = y2;
        found = true;
        return;
    }
    xmin = std::min(xmin, x1);
    ymin = std::min(ymin, y1);
    xmax = std::max(xmax, x2);
    ymax = std::max(ymax, y2);
}
