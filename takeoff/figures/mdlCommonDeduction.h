// Taking a deduction back: when an opening figure or a fitting is deleted or changed, its
// minus term leaves the formulas of the takeoff rows it was deducted from, their quantities
// are evaluated again, a fitting's number leaves their deduction lists, and an opening's loop
// leaves the room's area hatch.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// Takes the deduction of opening hatch elementNo (its link text) back from the area figure of
// any Area layer that contains its centre, and from that figure's companions. A link text the
// evaluator refuses changes nothing. Leaves the area figure and its companions selected.
void UndoOpeningDeduction(DocumentControl& doc, std::int32_t elementNo);

// Takes the deduction of the fitting whose symbol or mark text is fittingElementNo out of
// every takeoff row that lists it, on CurrentDocument(). Leaves the element mask as it was.
// False when the control refused a write: the rows changed before it stay changed, so the
// caller runs this inside an undo step and takes the step back on false.
bool RemoveFitsDeduction(std::int32_t fittingElementNo);
// RemoveFitsDeduction once for each fitting among `elements` (its symbol and mark text are one
// fitting), before they are deleted with a row: a copy of the row, or another row, may deduct
// the same fitting. Elements not on the Fits layer are passed over. False as RemoveFitsDeduction.
bool RemoveDeductionsOfFittings(DocumentControl& doc, std::span<const std::int32_t> elements);

// Replaces area hatch areaHatchNo by one without the loop of opening hatch openingNo and
// takes the opening's term out of its area formulas, whose quantities follow. The new hatch's
// number; 0 when none was made, and then the area hatch stays as it was.
// With takeTermOut false only the loop goes: the formulas are the caller's (see
// GiveBackOpeningTerm).
std::int32_t RemoveOpeningFromHatch(DocumentControl& doc, std::int32_t areaHatchNo,
                                    std::int32_t openingNo, bool takeTermOut = true);

// Gives back one deduction of an opening whose row is being deleted or cleared: one whole
// occurrence of `term` (the opening's minus term as its rows hold it, "-(0.90*2.00)") leaves the
// area and length formulas of every row of room recNum on the takeoff layers that holds more
// than `kept` of them (the other live openings of that term), the opening row's own slots
// (detail `ownDetail`) aside, and the changed rows' quantities are evaluated again in their
// figure's context and rounded. The rows of a composite share their figures with its
// opening's row: only the slots of other rows are read. One occurrence, not all: two openings
// of one size leave two equal terms, and deleting one keeps the other. Figures sharing a
// formula text change it once. The number of figures changed.
int GiveBackOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                        std::int16_t ownDetail, int kept = 0);

// An opening row's formula retyped: in the rows of room recNum that hold its term `term` (the
// row's own slots, detail `ownDetail`, aside), one occurrence becomes `replacement` (the new
// formula's term), and the changed rows' quantities follow. Nothing is written, and -1 is the
// answer, when a changed row would come out below 0 (the opening larger than its wall) or
// could not be evaluated; else the number of figures changed.
int ReplaceOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                       const std::u16string& replacement, std::int16_t ownDetail);

// Takes the term of opening figure openingNo out of the area and length formulas of figure
// targetNo and evaluates the changed rows again; mode 1 takes the opening's area formula as
// the term, any other mode its length formula.
void RemoveOpeningTerms(DocumentControl& doc, std::int32_t openingNo, std::int32_t targetNo,
                        std::int16_t mode);

// The other elements of the drawing that carry the room record number of elementNo.
bool ListRoomElements(DocumentControl& doc, std::int32_t elementNo, std::int32_t& count,
                      std::vector<std::int32_t>& list);

// The term an opening formula leaves in a row: "-(" f ")" when f holds "*" or "+" after its
// first character, else "-" f.
std::u16string OpeningTerm(const std::u16string& formula);

// The removal of a fitting's term T from a formula, at most `passes` times (see
// RemoveFitsDeduction): true when a term was taken out. A term matches whole only: "-W1" does
// not match inside "-W10".
bool RemoveFittingTerm(std::u16string& formula, const std::u16string& mark, std::int16_t count,
                       std::int16_t passes);

} // namespace mdlCommon
