// What the takeoff input steps share among their files: the event texts, the drawing's
// rounding, the point row the area and range steps collect, the detail number of a new row,
// the height factor of length items, and taking back figures a step could not finish.
#pragma once

#include "document/RecordLayout.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;
class VelmoraAccess;

namespace mdlCommon::inputsteps {

// The view's control, or null when there is no view form (nothing can be input then).
VelmoraAccess* Velmora();

bool IsEnter(const std::u16string& str);
// F8 arrives as "w"; the area and range steps also take "W".
bool IsF8(const std::u16string& str, bool anyCase);

// The value written with the decimals of the drawing setting at `decimals` (general form for
// a count other than 2 to 4), and rounded by reading that text back.
std::u16string Written(DocumentControl& doc, double value, const RecordField& decimals);
double Rounded(DocumentControl& doc, double value, const RecordField& decimals);

// Adds the point to the point row unless it lies within 0.1 (|dx| + |dy|) of the last one:
// the rubber band follows the row from its points, the prompt is shown and typed offsets
// count from the new point. False when the point was ignored.
bool AddRowPoint(double x, double y, const std::u16string& prompt);
// F8 on the point row: the last point dropped (0), or -1 when the row is already empty.
std::int16_t DropRowPoint();
// The row's points given again to the rubber band as its fixed points.
void ShowRowOnRubber();

// A new row's detail number from the room of nRoomElm, unless the event asks to continue the
// current row (EvtId < 0, made positive here).
void TakeDetailNo(std::int16_t& EvtId, std::int32_t nRoomElm);

// 1.0, or the measuring height in metres for a wall item or an area measured as a length.
double LengthFactor(const std::u16string& partCode);

// Deletes the figures created from position `from` of the created-figure list on and shortens
// the list back to it.
void DropCreatedFrom(DocumentControl& doc, std::int16_t from);

// The length value and formula of lengths in millimetres times `factor`: each term rounded to
// the length decimals (after rounding the length first when `roundLength`), summed; the
// formula the lengths joined by "+", in parentheses when there are several and factor is not
// 1, then "*" and the factor.
void LengthValueAndFormula(DocumentControl& doc, const std::vector<double>& lengths, double factor,
                           bool roundLength, double& value, std::u16string& formula);

// Header Double 71 and 63 := value, formula 1205 := formula, formula 181 := areaFormula.
void WriteLengthQuantities(DocumentControl& doc, std::int32_t elementNo, double value,
                           const std::u16string& formula, const std::u16string& areaFormula);

} // namespace mdlCommon::inputsteps
