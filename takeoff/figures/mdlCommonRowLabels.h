// The labels of takeoff rows: the strings placed on the plan with a measurement (or by the
// list's formula placement) that show the row's formula and quantity, "formula=quantity",
// under an optional first line. A label carries its row's room record number and detail
// number; the row's formula and quantity live in its figures. Whatever changes a row's formula
// (a deduction placed or taken back, a list edit, a height) rewrites its labels in the same
// undo step, so the plan, the print and the exported drawing show what the list shows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class DocumentControl;

namespace mdlCommon {

// With 長さの式は合計する set in the drawing, a label shows each parenthesised sum of plain
// numbers as its total: read left to right with at most one open group, a group of digits,
// points, "+" and spaces closed by ")" becomes its value when it evaluates, and any other
// group stays as written. (1.2+3.4)*2 becomes 4.6*2, (1.2*3) stays.
std::u16string SumParenthesisedGroups(const std::u16string& formula);

// The last line of a row's label: the formula of the row's first figure (its sums totalled
// when the drawing asks for it, then times the height and factor that slot still holds) "="
// its quantity in the row's decimals. Empty when the row has no figure. A label placed now and
// one rewritten later read the same.
std::u16string RowLabelLine(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum);

// Rewrites the labels of room recNum (of its row detailNum only, when not 0) whose last line no
// longer shows the row's formula and quantity; a label keeps its place, look and layer. The
// number of labels rewritten.
int RewriteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum = 0);
// The last line of the first label of the row detailNum of room recNum as it stands on the
// plan; empty when the row has no label.
std::u16string RowLabelShown(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum);
// The same after the row's finish changed: a label's first line becomes the new part name
// (a label without one keeps only its formula line).
int RewriteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum,
                     const std::u16string& partName);

// Deletes the labels of the row detailNum of room recNum (strings on the takeoff layers linked
// to it): after the row itself is gone, or the next row given its detail number would show
// them. The number of labels deleted.
int DeleteRowLabels(DocumentControl& doc, std::int16_t recNum, std::int16_t detailNum);

// The byte positions that say which rows an element carries, to read in one call: the room
// record number, then the detail number of each takeoff slot.
std::span<const std::int32_t> RowKeyPositions();

} // namespace mdlCommon
