// The takeoff input steps every measuring command hands its input events to: an area by
// rectangle or point row, the whole room, a length along picked reference lines or along a
// range polyline, and a count by location marks. Each step draws its figure through the figure
// builders, stamps every figure element with the room record and the row's slot 0, and leaves
// the measured value and formula in CurrentRoomValues for the caller's confirmation.
//
// Contract shared by the per-event steps:
// - EvtId is the command event id (1 point, 3 text, 4 number, 5 cancel). A negative id asks
//   the step to continue the current row: the step makes it positive in the caller's variable
//   and takes no new detail number. The count step takes no continuation.
// - Str is the event text: Enter is "\r"; F8 is "w" (the area and range steps also take "W").
// - Results: 0 more input wanted; 1 figure made (or the step was cancelled); -1 back to the
//   finish choice (F8 with nothing to take back, a count ended, or a figure that could not be
//   made, in which case nothing of it is left on the drawing).
// - The work lists are the program-wide ones of mdlGlobal (point row, picked elements, placed
//   marks, created figures); a finished step leaves them for the caller, who reads the values
//   and resets them. Every exit that ends a step's input clears the rubber band (and the
//   count step the mark drag), and the element mask and attribute stack are left as found.
#pragma once

#include <cstdint>
#include <string>

namespace mdlCommon {

// ---- Takeoff input state besides mdlGlobal's lists ----
// The first corner of a rectangle being drawn.
extern double g_dInputCornerX;
extern double g_dInputCornerY;
// The height the takeoff dialog gave (wall height, storey height or depth), in millimetres:
// wall items, and area items measured as a length (mdlGlobal::g_bAreaAsLength), take their
// length times this height.
extern double g_dMeasureHeight;
// Back to the start-up state (tests, program start).
void ResetInputStepState();

// The input methods of an area by range, as the input-method window's option gives them.
namespace AreaInputMethod {
inline constexpr std::int16_t Rectangle = 0;
inline constexpr std::int16_t PointRow = 1;
} // namespace AreaInputMethod

// The area step's state the caller keeps between events (nRectState).
namespace AreaStepState {
inline constexpr std::int16_t Waiting = 0;      // first corner, or the point row
inline constexpr std::int16_t SecondCorner = 1; // a rectangle's second corner
inline constexpr std::int16_t SkipOne = 2;      // the next event only returns to Waiting
} // namespace AreaStepState

// Area by rectangle (two corners) or by a closed point row (Enter closes it), as nOptCode
// says. nLastElm receives the hatch of the figure made. A point row that encloses no area is
// refused: the row stays open for more points.
std::int16_t InputAreaByRectOrPoints(std::int16_t& EvtId, double X, double Y, std::int32_t nRoomElm,
                                     const std::u16string& Str, std::int16_t& nRectState,
                                     std::int32_t& nLastElm, const std::u16string& sPartCode,
                                     std::int16_t nOptCode);

// The whole room of nRoomElm hatched over its outline (lines and arcs) with its holes cut
// out, called once when the user accepts a whole-room measurement. The caller has set the
// row's detail number. CurrentRoomValues then holds the net area and a formula that evaluates
// to it (the room's area formula less each hole). False, nothing drawn, when the outline does
// not form loops or the hatch (or a hole's cut) cannot be made.
bool TakeoffWholeRoomArea(std::int16_t EvtId, double X, double Y, std::int32_t nRoomElm,
                          const std::u16string& sPartCode);

// Length along picked reference lines and arcs (and segments of polylines); Enter copies them
// onto the length layer. sRunFormula is the row's running formula: a pick that would make the
// row's formula too long is refused with the warning.
std::int16_t InputLengthByRefLines(std::int16_t& EvtId, double X, double Y,
                                   const std::u16string& Str, std::int32_t nRoomElm,
                                   const std::u16string& sPartCode,
                                   const std::u16string& sFinishCode,
                                   const std::u16string& sRunFormula);

// Length along an open polyline of clicked points; Enter with two or more points makes it.
std::int16_t InputLengthByPoints(std::int16_t& EvtId, double X, double Y, const std::u16string& Str,
                                 std::int32_t nRoomElm, const std::u16string& sPartCode,
                                 const std::u16string& sFinishCode,
                                 const std::u16string& sRunFormula);

// A count by location marks: every click places a mark (nLastElm receives it); Enter writes
// the count into every mark of the count and returns -1. Esc removes the marks of the count
// being placed; a number or other input between clicks changes nothing, so no mark is ever
// left without its count.
std::int16_t InputCountMarks(std::int16_t& EvtId, double X, double Y, std::int32_t nRoomElm,
                             const std::u16string& Str, std::int32_t& nLastElm);
// What the count step does on Esc, for a caller that answers the cancel itself: the mark drag
// ended and the marks of the count being placed deleted and taken out of the work lists.
void AbandonCountMarks();

} // namespace mdlCommon
