// Which measured figures may serve as references while a command picks: the takeoff layers'
// selectability follows their visibility and the reference option, and a pick can be kept
// within one room.
#include "figures/mdlCommonFigurePick.h"

#include "document/DocumentControl.h"
#include "document/LayerTable.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"
#include "document/mdlDevelopToolsPick.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

namespace mdlCommon {

namespace {

struct SavedLayer {
    std::int16_t Number = -1; // -1: the layer was not found and is left alone
    bool Active = false;
    bool Visible = false;
    bool Selectable = false;
};

struct SavedTakeoffLayers {
    SavedLayer Area;
    SavedLayer Length;
};

// The states saved by mode 0 until mode 1 applies them (30 entries, or none).
std::vector<SavedTakeoffLayers>& SavedTakeoffLayerList() {
    static std::vector<SavedTakeoffLayers> saved;
    return saved;
}

SavedLayer Save(DocumentControl& doc, const std::u16string& name) {
    SavedLayer layer;
    std::int16_t number = -1;
    if (doc.GetLayerNameInfo(name, number, layer.Active, layer.Visible, layer.Selectable)) {
        layer.Number = number;
    }
    return layer;
}

void Apply(DocumentControl& doc, const SavedLayer& layer, bool refOption) {
    if (layer.Number < 0) {
        return;
    }
    std::u16string name;
    bool active = false;
    bool visible = false;
    bool selectable = false;
    if (!doc.GetLayerNoInfo(layer.Number, name, active, visible, selectable)) {
        return;
    }
    doc.SetLayerNoInfo(layer.Number, name, layer.Active, layer.Visible, layer.Visible && refOption);
}

} // namespace

void SetTakeoffLayersPickable(std::int16_t mode) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    std::vector<SavedTakeoffLayers>& saved = SavedTakeoffLayerList();
    if (mode == 0) {
        saved.clear();
        for (std::int16_t i = 0; i < LayerTable::TakeoffSetCount; ++i) {
            saved.push_back({Save(*doc, mdlDevelopTools::GetAreaLayerName(i)),
                             Save(*doc, mdlDevelopTools::GetLengthLayerName(i))});
        }
    } else if (mode == 1) {
        const bool refOption = GetRefOption();
        for (const SavedTakeoffLayers& entry : saved) {
            Apply(*doc, entry.Area, refOption);
            Apply(*doc, entry.Length, refOption);
        }
        saved.clear();
    }
}

void DeselectOtherRoomElements(std::int16_t roomNo) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr || GetRefOption()) {
        return;
    }
    for (const std::int32_t e : doc->SelectElements()) {
        const std::int16_t room = GetRoomRecordNo(e);
        if (room != 0 && room != roomNo) {
            doc->RemoveSelect(e);
        }
    }
}

namespace {

// Whether line `e` lies on line `on`'s line and shares a piece of it (not a corner only).
bool LiesAlong(DocumentControl& doc, std::int32_t e, std::int32_t on) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, a1 = 0, b1 = 0, a2 = 0, b2 = 0;
    if (e == on || !doc.GetLineData(e, x1, y1, x2, y2) || !doc.GetLineData(on, a1, b1, a2, b2)) {
        return false;
    }
    constexpr double tolerance = 0.5; // mm
    const double length = std::hypot(a2 - a1, b2 - b1);
    if (length <= tolerance) {
        return false;
    }
    const double ux = (a2 - a1) / length, uy = (b2 - b1) / length;
    auto off = [&](double x, double y) { return std::fabs((x - a1) * uy - (y - b1) * ux); };
    if (off(x1, y1) > tolerance || off(x2, y2) > tolerance) {
        return false;
    }
    auto along = [&](double x, double y) { return (x - a1) * ux + (y - b1) * uy; };
    const double from = std::max(0.0, std::min(along(x1, y1), along(x2, y2)));
    const double to = std::min(length, std::max(along(x1, y1), along(x2, y2)));
    return to - from > tolerance;
}

} // namespace

void KeepReferencePick(std::int16_t roomNo, double x, double y,
                       const std::function<bool(std::int32_t)>& taken) {
    DocumentControl* doc = CurrentDocument();
    if (doc == nullptr) {
        return;
    }
    DeselectOtherRoomElements(roomNo);
    // The room's own line under the click stands for the side: a neighbour's line on it is
    // not offered, neither before the own line is taken (a click on the side takes the own
    // line at once, with no choice that would swallow the click on the next side) nor after
    // (it would count the side again). Where only the neighbour's line lies, it stays a
    // reference as the option allows.
    const std::vector<std::int32_t> selected = doc->SelectElements();
    const bool ownHere = std::any_of(selected.begin(), selected.end(),
                                     [&](std::int32_t e) { return GetRoomRecordNo(e) == roomNo; });
    // Likewise a measured figure lying along a line taken already under the click (the room's
    // own skirting over its side) is that side again.
    std::vector<std::int32_t> takenHere;
    std::copy_if(selected.begin(), selected.end(), std::back_inserter(takenHere), taken);
    // A click nearest a line taken already is a click on that side again: it takes nothing,
    // not some other figure farther off that the pick aperture still reaches (a range's side
    // inside the room).
    constexpr double nearer = 0.5; // mm
    double nearestTaken = -1.0;
    for (const std::int32_t t : takenHere) {
        const double d = mdlDevelopTools::DistanceToElement(*doc, t, x, y);
        if (std::isfinite(d) && (nearestTaken < 0 || d < nearestTaken)) {
            nearestTaken = d;
        }
    }
    for (const std::int32_t e : selected) {
        const std::int16_t room = GetRoomRecordNo(e);
        const bool alongTaken = std::any_of(takenHere.begin(), takenHere.end(), [&](std::int32_t t) {
            return LiesAlong(*doc, e, t);
        });
        const double d =
            nearestTaken >= 0 ? mdlDevelopTools::DistanceToElement(*doc, e, x, y) : -1.0;
        const bool fartherThanTaken = std::isfinite(d) && d >= 0 && d > nearestTaken + nearer;
        if (taken(e) || alongTaken || fartherThanTaken ||
            (ownHere && room != 0 && room != roomNo)) {
            doc->RemoveSelect(e);
        }
    }
}

} // namespace mdlCommon
