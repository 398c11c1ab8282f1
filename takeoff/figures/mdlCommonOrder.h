// Drawing order around highlighting (raise the picked elements, put them back, the base drawing
// on layer "Read" always behind), the corrected lengths of room outline lines with the pairing
// of opposite sides of a rectangular room, a room's outline lines, and linking a placed
// formula text to its row.
//
// Each routine works on the control it is given (the view's document control in normal work).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

struct FigureRecord;

// The elements raised to the front since the list was last cleared, in the order raised.
extern std::vector<std::int32_t> g_nRaisedElmNoAry;
extern std::int16_t g_nRaisedElmCnt;

// Writes the room record number (Int 0) and the detail number (Int 2); false when the element
// does not exist.
bool LinkFormulaText(DocumentControl& doc, std::int32_t elementNo, std::int16_t recNum,
                     std::int16_t detailNum);
void ClearRaisedElements();
// Brings every selected element to the front and remembers it. True.
bool RaiseSelectedElements(DocumentControl& doc);
// Sends the raised elements (or, with roomLayers, every element of "Room" and "RoomName") to the
// back with their own attributes, then the "Read" elements behind them; clears the list. True.
bool RestoreElementOrder(DocumentControl& doc, bool roomLayers);
// Sends one raised element to the back, the "Read" elements behind it; false when the element
// was never raised. The number stays in the list.
bool LowerRaisedElement(DocumentControl& doc, std::int32_t elementNo);
// "5" -> "5.00", "5.1" -> "5.10", "5.125" stays; empty or non-numeric text gives "".
std::u16string PadToTwoDecimals(const std::u16string& text);

// Replaces the first whole-token occurrence of the old value (as text with at least two
// decimals) in the area formula and in the perimeter formula of a room element by the new
// value; where the old value's text is not in a formula, the element's own length as that
// formula writes its terms (at its decimals, or as an earlier correction put it) is replaced
// instead. Evaluates the changed formulas into the room's area and perimeter (rounded to the
// drawing's decimals) and writes the room record into every outline and name element of the
// room, marked as `roomKind` (0 inside room, 2 outside area, else miscellaneous area). A
// formula the evaluator refuses stays as it was with its old value, and so does a formula that
// is a bare number (no side's text, though it may read as one); every element keeps its own
// storey. True when a formula was changed.
bool ReplaceValueInRoomFormulas(DocumentControl& doc, std::int32_t elementNo, double oldValue,
                                double newValue, std::int16_t roomKind);
// Copies the room's header values and the two formulas of its first slot into
// CurrentRoomValues; the storey stays (it is the default of the next room).
void LoadRoomStateFromRecord(const FigureRecord& record);

// The length of a line or an arc: the corrected length of a "Room" line when one is set
// (|value| >= 0.1), else the drawn length. False (length unchanged) for another element or
// when anything fails.
bool GetSegmentLength(DocumentControl& doc, std::int32_t elementNo, double& length);
// Gives the line, and the opposite line of a rectangular room, the corrected length; true when
// a line received it (arcs never do).
bool SetSegmentLength(DocumentControl& doc, std::int32_t elementNo, double length);
// The first "Room" line of the same room on the opposite side; -1 when there is none.
void FindPairedRectangleLine(DocumentControl& doc, std::int32_t elementNo, std::int32_t& paired);
// The rectangle side (1 to 4) of a room outline line; other values for other lines.
std::int16_t GetRectangleNo(DocumentControl& doc, std::int32_t elementNo);
// 1 <-> 3, 2 <-> 4; 0 (no side) for any value outside 1 to 4.
std::int16_t GetOppositeSide(std::int16_t side);
// Replaces the list by the lines of layer "Room" of the room of its first element (one spare
// entry behind them) and sets the count. True.
bool CollectRoomOutlineLines(DocumentControl& doc, std::vector<std::int32_t>& elements,
                             std::int16_t& count);

} // namespace mdlCommon
