// The steps the area and length figure builders share: the room record number of the room
// element, the layer and attribute set-up of a figure, and the records every figure element
// carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;

namespace figurebuild {

// Int 0 of the room element; ElementError when the element does not exist.
std::int16_t RoomRecordNo(DocumentControl& doc, std::int32_t roomElementNo);

// The takeoff layers to their standard states, then `layer` current, visible and selectable.
void SetFigureLayer(DocumentControl& doc, const std::u16string& layer);

// The colour routine of a row without a master item.
enum class ColorRoutine { LengthLines, AreaColor };
// masterIndex < 1: the colour routine, then the attributes of the part code; otherwise the
// attributes of the room's item masterIndex.
void SetFigureAttributes(ColorRoutine routine, const std::u16string& partsCode, std::int16_t recNum,
                         std::int16_t masterIndex);

// The room header copied from the room element and slot 0 from CurrentRoomValues.
void WriteFigureRecords(std::int32_t elementNo, std::int32_t roomElementNo,
                        std::int16_t masterIndex);

// Header Double 71 and the length formula at 1205.
void WriteFigureLength(DocumentControl& doc, std::int32_t elementNo, double length,
                       const std::u16string& formula);

// The lines and 3-point arcs of the first n points of a row (arcFlags(i) marks point i as an
// arc's middle; a flag on the last point draws a line, since an arc needs the point after
// it), and the closing line from the last point to the first when `close` and the ends lie
// more than 0.1 (|dx| + |dy|) apart. The new numbers in order (0 where the control added
// nothing).
std::vector<std::int32_t> DrawPointRow(DocumentControl& doc, std::size_t n,
                                       std::span<const double> xs, std::span<const double> ys,
                                       std::span<const std::int16_t> arcFlags, bool close);

// The numbers above 0, in order (elements the control did not add are left out).
std::vector<std::int32_t> LiveOnly(std::span<const std::int32_t> numbers);

} // namespace figurebuild
