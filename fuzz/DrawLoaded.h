// What a host does first with a drawing it loaded: zoom to fit (the extent) and redraw. The
// drawing goes to a device that only counts, so an expansion that never ends (a part placed
// in itself, a chain of parts each placing the next twice) shows as a time-out of the target.
#pragma once

#include "CountingDeviceContext.h"

#include "draw/CDrawSettings.h"
#include "model/CDrawDatabase.h"

#include <cmath>
#include <cstdint>

namespace fuzzing {

// Takes the extent, shows it when it is a real box, draws every element once and returns the
// number of figures drawn.
inline std::uint64_t FitAndDraw(CDrawDatabase& db, CDrawSettings& settings) {
    double xmin = 0;
    double ymin = 0;
    double xmax = 0;
    double ymax = 0;
    if (db.GetExtent(0, xmin, ymin, xmax, ymax) != 0 && std::isfinite(xmin) &&
        std::isfinite(ymin) && std::isfinite(xmax) && std::isfinite(ymax) && xmin < xmax &&
        ymin < ymax) {
        settings.m_ViewArea = {xmin, ymin, xmax, ymax};
    }
    CountingDeviceContext dc(400, 280);
    gdi::DeviceContext* const previous = settings.m_TargetDC;
    settings.m_TargetDC = &dc;
    db.DrawAll();
    settings.m_TargetDC = previous;
    return dc.Count();
}

} // namespace fuzzing
