// What a host does first with a drawing it loaded: zoom to fit (the extent) and redraw, and what
// it may do next: place the parts the drawing defines. Every definition is placed once, as the
// control's AddPart places it (one that AddPart refuses is left out, and the placements stop
// where their work together would pass what a load may give a redraw), the view is fitted by
// the control's own fit, and the drawing goes to a device that only counts. An expansion that
// never ends (a part placed in itself, a chain of parts each placing the next twice, a cut
// that let a hang through) thus shows as a time-out of the target.
#pragma once

#include "CountingDeviceContext.h"

#include "draw/CDrawSettings.h"
#include "geometry/ElementTransform.h"
#include "model/CDrawDatabase.h"
#include "model/CPartDefElement.h"
#include "model/CPartElement.h"
#include "model/PartExpansion.h"
#include "model/ViewFit.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fuzzing {

// Places every live definition once at the origin, as far as AddPart would and within the
// work a load may give a redraw.
inline void PlaceDefinitions(CDrawDatabase& db) {
    std::vector<CPartDefElement*> definitions;
    for (std::int32_t i = 0; i < db.GetCount(); ++i) {
        CDrawElement* element = db.GetElementAt(ElementIndex{i});
        if (element->GetType() == ElementType::PartDef && !db.IsDeletedIndex(ElementIndex{i})) {
            definitions.push_back(static_cast<CPartDefElement*>(element));
        }
    }
    std::int64_t placed = 0;
    for (CPartDefElement* definition : definitions) {
        const std::int64_t work = PlacementWork(*definition);
        if (work > MaxPlacementWork || placed + work > MaxPlacementWork) {
            continue;
        }
        placed += work;
        db.AddElement(std::make_unique<CPartElement>(definition, definition->GetName(), 0.0, 0.0,
                                                     ElementTransform{}));
    }
}

// Places the definitions, fits the view as ZoomFit does, draws every element once and returns
// the number of figures drawn. A fitted view is always finite.
inline std::uint64_t FitAndDraw(CDrawDatabase& db, CDrawSettings& settings) {
    PlaceDefinitions(db);
    if (FitViewToDrawing(db, settings, 400, 280) == 0) {
        for (double v : settings.m_ViewArea) {
            if (!std::isfinite(v)) {
                std::abort();
            }
        }
    }
    CountingDeviceContext dc(400, 280);
    gdi::DeviceContext* const previous = settings.m_TargetDC;
    settings.m_TargetDC = &dc;
    db.DrawAll();
    settings.m_TargetDC = previous;
    return dc.Count();
}

} // namespace fuzzing
