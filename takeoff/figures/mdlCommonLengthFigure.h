// Length takeoff figures: a point row drawn as lines and 3-point arcs, or copies of picked
// reference lines and arcs, on the Length layer of the row's item, every element carrying
// the room's header, the row's detail record and the figure's total length and formula in
// its header (a Length layer's quantities).
//
// The builders work on CurrentDocument() and leave its attributes, current layer and layer
// states as they found them. They take the row from CurrentRoomValues and leave the new
// length and formula in it.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace mdlCommon {

// The point row (xs(i), ys(i)), arcFlags(i) != 0 marking point i as the middle of a 3-point
// arc; closed != 0 asks for a closing line. Header Double 63 and formula 181 take the area of
// the row closed by a line. finishCode is not used.
void MakeLengthFigure(std::int16_t pointCount, std::span<const double> xs,
                      std::span<const double> ys, std::span<const std::int16_t> arcFlags,
                      std::int32_t roomElementNo, const std::u16string& partsCode,
                      const std::u16string& finishCode, std::int16_t masterIndex,
                      std::int16_t closed);

// Copies of the picked lines and arcs elementNos(0 .. lineCount - 1) (other types are not
// copied); their total length, a picked room line counting with its corrected length, in
// Double 71 and 63 and its formula at 1205 and 181. finishCode is not used.
void MakeLineAreaFigure(std::int16_t lineCount, std::span<const std::int32_t> elementNos,
                        std::int32_t roomElementNo, const std::u16string& partsCode,
                        const std::u16string& finishCode, std::int16_t masterIndex);

} // namespace mdlCommon
