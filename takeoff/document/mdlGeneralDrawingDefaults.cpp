#include "document/mdlGeneralDrawingDefaults.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"

#include <cstdint>
#include <span>

namespace mdlGeneral {

void SetDrawingDisplayDefaults(DocumentControl& control) {
    UserAreaBytes area = control.ReadDrawingArea();
    const std::int32_t first = DrawingSettingsArea::RoomNameTextHeight.Position;
    if (area.GetInt(first) != 0) {
        return;
    }
    // In this order: a long font name runs into the colours behind it, which then win.
    area.SetInt(first, 80);
    area.SetStr(DrawingSettingsArea::RoomNameFont.Position, control.TextFont());
    area.SetInt(676, 13); // confirmed rooms
    area.SetInt(678, 12); // referenced rooms
    area.SetInt(DrawingSettingsArea::LocationMarkKind.Position, 9);
    area.SetInt(682, 9);   // location mark colour
    area.SetInt(688, 300); // mark size
    area.SetInt(684, 10);  // fitting text colour
    area.SetInt(686, 30);  // fitting text height
    if (area.Size() > first) {
        control.WriteDrawingBytes(
            first,
            std::span<const std::uint8_t>(area.Bytes()).subspan(static_cast<std::size_t>(first)));
    }
}

} // namespace mdlGeneral
