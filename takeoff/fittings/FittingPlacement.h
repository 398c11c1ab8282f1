// The steps the fitting commands share around the drawing control: the mark text created
// above the drawing and dragged into place, the picks on the layer "Fits" and on the wall
// layers, and the choice of one wall per room among what a click hit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CVelmoraCtrl;
class DocumentControl;

namespace mdlCommon {

// Adds the mark as a string at angle `angle`, anchored at its centre, in the fitting text
// colour and size, well above the drawing (x 0, y 3 x the drawing's height): the caller drags
// and moves it from `basePoint`, which receives that point. The new text's number; 0 when the
// control added none.
std::int32_t AddFittingMarkText(CVelmoraCtrl& control, DocumentControl& doc,
                                const std::u16string& mark, double angle, double basePoint[2]);

} // namespace mdlCommon

namespace fittings {

// The element of layer "Fits" at (x, y), hidden ones included; 0 when none. Leaves the
// selection empty and the attributes as they were.
std::int32_t PickFitting(DocumentControl& doc, double x, double y);
// The elements of the visible layers of a takeoff family ("Length" or "Area") the pick
// aperture at (x, y) takes in, nearest the point first (the wall clicked before a neighbour's
// the aperture also reaches). Leaves the selection empty.
std::vector<std::int32_t> PickFamily(DocumentControl& doc, const std::u16string& family, double x,
                                     double y);

// A wall (or skirting) list in which each room record and detail number appears once.
struct WallList {
    std::vector<std::int32_t> elements;
    // True when the element was added (its room and row were not listed yet).
    bool AddOnce(DocumentControl& doc, std::int32_t element);
    // Keeps the entries of the given rooms only.
    void KeepRooms(DocumentControl& doc, const std::vector<std::int16_t>& rooms);
};
// The distinct rooms of the elements, in order, each with its first element.
void RoomsOf(DocumentControl& doc, const std::vector<std::int32_t>& elements,
             std::vector<std::int16_t>& rooms, std::vector<std::int32_t>& firsts);

// The fitting text attributes: room-name text attributes, then the fitting text colour, no
// frame, the angle and anchor, and the room-name font.
void SetFittingTextAttributes(CVelmoraCtrl& control, DocumentControl& doc, double angle,
                              std::int16_t position);

// Pushes the attributes with the named layer made current, visible and the only selectable
// one, and pops them when it goes, on every path.
class LayerScope {
public:
    LayerScope(DocumentControl& doc, const std::u16string& layer);
    ~LayerScope();
    LayerScope(const LayerScope&) = delete;
    LayerScope& operator=(const LayerScope&) = delete;

private:
    DocumentControl& m_doc;
};

// Of the rows picked where the wall was clicked (a room's wall and a low wall run along part of
// the same side), keeps those whose figures the fitting's symbols stand on, each wholly on one
// of them: the symbol may have been slid along the wall past the end of one. False, the list
// untouched, when a row's figure holds a symbol only in part: the fitting would be deducted
// whole from part of it.
bool KeepWallsUnder(DocumentControl& doc, WallList& walls, const std::vector<std::int32_t>& symbols);

// Asks the placement check whether a fitting of width w (mm) centred at the foot of (x, y) on
// wall line `wall` stands wholly on it and over no other source deducted from it; shows the
// refusal. `own` are the elements of a fitting being moved.
bool FittingFitsOnWall(DocumentControl& doc, std::int32_t wall, double x, double y, double w,
                       const std::vector<std::int32_t>& own = {});

// Ends every state a placement may have left on the control: the angle snap, the drag, the
// selection.
void ResetPlacement(CVelmoraCtrl& control);

} // namespace fittings
