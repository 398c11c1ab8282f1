// Questions about rooms and takeoff rows: finish categories and wall and skirting parts from
// the master catalogue, a room's name text and outline lines, the sides of a rectangular room,
// and the value and formula of a takeoff row (room record number and detail number) over all
// its figures, read or stored. They work on CurrentDocument() and find their elements through
// its FigureIndex, so a call does not visit the whole drawing.
#pragma once

#include "document/mdlCommonFigureRecord.h"

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// ---- Catalogue ----
// The name of the finish category ("D" row) with that code; empty when none.
std::u16string GetCategoryName(std::int16_t code);
// The code of the finish category of that name (exact); 0 when none.
std::int16_t GetCategoryCode(const std::u16string& name);
// Whether the code is a wall part ("E" row): partCode when not empty, else the part code of
// slot 0 of the element when elementNo is not 0, else the empty text.
bool IsWallPart(std::int32_t elementNo, const std::u16string& partCode);
// Whether the part code of slot 0 of the element is a skirting part ("G" row).
bool IsSkirtingPart(std::int32_t elementNo);

// ---- Rooms ----
// The room-name text (type 11 on "RoomName") of the room; 0 when there is none.
std::int32_t FindRoomNameElement(std::int16_t recNum);
// A line (type 2 on "Room") of the room's outline, the lowest-numbered that is not a line of
// a hole; 0 when none.
std::int32_t FindRoomOutlineLine(std::int16_t recNum);
// Whether the element is a line of a room's hole: it carries only the room's record number,
// its room number and -1 as its area.
bool IsRoomHoleLine(std::int32_t elementNo);
bool IsRoomHoleLine(DocumentControl& doc, std::int32_t elementNo);
// The element that holds the record of the room `elementNo` belongs to: the element itself,
// or the room's name text (else another outline line) for a line of a hole.
std::int32_t RoomRecordElement(std::int32_t elementNo);
// True when the room's outline lines carry all four side numbers; then side1 and side2 are
// the lengths of sides 1 and 2 (a stored corrected length where there is one). Otherwise the
// outputs stay as they were.
bool GetRectRoomSides(std::int16_t recNum, double& side1, double& side2);

// ---- Takeoff rows (the slot that carries the row: any slot of a figure on an Area layer,
// slot 0 elsewhere) ----
// The quantity to store beside a written formula: exactly that text evaluated by the
// program's evaluator in the context of figure `elementNo` (0 for none), rounded once as the
// list rounds it: mode 0 to the drawing's area decimals, mode 1 to its length decimals, a
// count (mode 2) to the nearest whole number. False, `value` untouched, when the text is empty
// or the evaluator cannot read it. Whoever stores a quantity next to a formula takes it here.
bool FormulaQuantity(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                     std::int16_t mode, double& value);
// The row's formula as its label and the output file write it: the stored formula followed by
// "*" and the height (at the drawing's length decimals) and "*" and the factor the row still
// holds, each where its size is above 0.000001, the formula put in parentheses first unless it
// is a plain number. An empty formula stays empty.
std::u16string RowFormula(DocumentControl& doc, const std::u16string& formula, double height,
                          double factor);
// A row's total as the list, its label and the placed formula show it: the value of RowFormula
// in the context of figure `elementNo`, rounded once as FormulaQuantity rounds (so 21.95 stored
// for 3.85*5.70 totals (3.85*5.70)*2 = 43.89, never 21.95*2). A count (mode 2), or a formula the
// evaluator cannot read, gives the stored quantity times the height and factor, unrounded.
double RowTotal(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                std::int16_t mode, double quantity, double height, double factor);
// One stored quantity changed by RequantifyDrawing: its row, where it is kept and its values.
struct Requantified {
    std::int16_t Room = 0;
    std::int16_t Detail = 0;
    std::int32_t Element = 0;
    // Of the double in the element's record; LabelPosition for a row whose label alone
    // changed, its Before and After then LabelMark of its last line before and after.
    std::int32_t Position = 0;
    double Before = 0.0;
    double After = 0.0;
    static constexpr std::int32_t LabelPosition = -1;
};
// A label's last line as a number that tells two texts apart, for Requantified.
double LabelMark(const std::u16string& line);
// The row's stored area and length quantities set to its formula's value at the drawing's
// decimals now, each where its figure keeps it on the layer it lies on (a figure moved between
// an area layer and another keeps it elsewhere), and the row's labels rewritten when one
// changed. What changed, in the order written.
std::vector<Requantified> RequantifyRow(DocumentControl& doc, std::int16_t recNum,
                                        std::int16_t detailNum);
// A figure's record written onto it and onto every figure of the room that carries the
// slot's row (ApplyItemAttrToRoom), then each of the record's rows holding its formula's value
// where each figure keeps it: a figure off an area layer keeps its first row's quantity in the
// header, which the written record fills with its own (a balcony's rows). False when the
// record could not be written.
bool WriteRecordToRowFigures(DocumentControl& doc, const FigureRecord& record,
                             std::int16_t slot, std::int32_t elementNo);
// Every stored area and length quantity of the drawing's takeoff rows set to its formula's
// value at the drawing's decimals now (FormulaQuantity), and every label rewritten that no
// longer shows its row (a height or factor's total shows at the new decimals even where the
// quantity stays); counts are whole at any decimals and stay. The rooms' own area and
// perimeter too (Detail 0). What changed, in the order written, the rows first; where no
// quantity changed, one label that did; empty when nothing changed.
std::vector<Requantified> RequantifyDrawing(DocumentControl& doc);
// A count row's total as the list, its label and the placed formula show it: the count times
// its height and factor exactly, as the output file's text gives it (3*0.5 is 1.5, never 2).
std::u16string CountTotalText(double total);

// Stores the formula into every figure of the row by its measure mode, and beside it the
// formula's value (FormulaQuantity; `value` only for a text the evaluator cannot read); with
// bCalcHeight a figure's height multiplies the formula first. Every figure's height becomes 0.
// layerName is not read.
void SetDetailValue(std::int16_t recNum, std::int16_t detailNum, const std::u16string& formula,
                    const std::u16string& layerName, double value, bool bCalcHeight);
// Marks every figure of the row as the carrier of a deduction: `link` is the term the row left
// in the rows it was deducted from, without its minus ("(0.90*2.00)" for "-(0.90*2.00)"), so
// that the row deleted takes the term back with it. A link too long for its field is not kept.
void SetDetailOpeningLink(std::int16_t recNum, std::int16_t detailNum, const std::u16string& link);
// One term of source `source` (the detail number of the opening, column or beam in the room)
// posted to row detailNum: the source's key joins the row's keys on every figure of the row.
// False, with nothing written, when the row has no figure or its key list is full; the caller
// then posts no term.
bool AddDetailDeductionKey(std::int16_t recNum, std::int16_t detailNum, std::int16_t source);
// Formula, value and layer name of the row from its lowest-numbered figure; the outputs stay
// as they were when the row has no figure.
void GetDetailValue(std::int16_t recNum, std::int16_t detailNum, std::u16string& formula,
                    std::u16string& layerName, double& value);

// The nearest whole number, halves away from zero.
double RoundHalfAway(double value);

} // namespace mdlCommon
