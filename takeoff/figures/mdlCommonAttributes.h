// The current attributes a takeoff figure is drawn with: line colour, line type and width,
// layer and hatch, chosen by the part code of the row (or a composite member) or by an item
// of the room's finish items; the hatch record a figure keeps of itself; and where figures
// stand in the drawing order.
//
// The routines work on CurrentDocument() (the view's control in normal work).
#pragma once

#include <cstdint>
#include <string>

class DocumentControl;

namespace mdlCommon {

// Pushes the control's attributes (current attributes, current layer, layer flags) on
// construction and pops them on destruction, so a figure builder leaves them as it found them
// on every path, an error included.
class AttrScope {
public:
    explicit AttrScope(DocumentControl& doc);
    ~AttrScope();
    AttrScope(const AttrScope&) = delete;
    AttrScope& operator=(const AttrScope&) = delete;

private:
    DocumentControl& m_doc;
    bool m_pushed;
};

// The density word of the hatch last given to the control by these routines (the takeoff
// list's hatch edit sets it too); SaveHatchRecord stores it into a figure. Lives for the run.
std::u16string& CurrentHatchDensity();

// Current attributes for a figure of part code `key`, or of a composite member when `key`
// begins with "SYNC".
void SetAttrByPartCode(const std::u16string& key);

// Current attributes from item `itemNo` (1-based) of the finish items of room `roomNo`.
void SetAttrByRoomItem(std::int16_t roomNo, std::int16_t itemNo);

// Every element of layer Read to the back of the drawing order, then a redraw.
void SendReadLayerToBack();

// `ZOrder(order)` for the element unless it lies on layer Room or RoomName (1 to the front,
// any other value to the back).
void SetZOrderUnlessRoom(std::int32_t elementNo, std::int16_t order);

// Stores the control's current hatch (angle, CurrentHatchDensity, pattern) into the
// element's hatch record; false when the element does not exist.
bool SaveHatchRecord(std::int32_t elementNo);

} // namespace mdlCommon
