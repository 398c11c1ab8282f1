// Taking a deduction back: when an opening figure or a fitting is deleted or changed, its
// minus term leaves the formulas of the takeoff rows it was deducted from, their quantities
// are evaluated again, a fitting's number leaves their deduction lists, and an opening's loop
// leaves the room's area hatch.
#pragma once

#include <cstdint>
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

// Replaces area hatch areaHatchNo by one without the loop of opening hatch openingNo and
// takes the opening's term out of its area formulas, whose quantities follow. The new hatch's
// number; 0 when none was made, and then the area hatch stays as it was.
// With takeTermOut false only the loop goes: the formulas are the caller's (see
// GiveBackOpeningTerm).
std::int32_t RemoveOpeningFromHatch(DocumentControl& doc, std::int32_t areaHatchNo,
                                    std::int32_t openingNo, bool takeTermOut = true);

// Gives back one deduction of an opening whose row is being deleted: one whole occurrence of
// the term of `openingFormula` leaves the area and length formulas of every row of room recNum
// on the takeoff layers, the figures in `skip` (the opening row's own) aside, and the changed
// rows' quantities are evaluated again in their figure's context and rounded. One occurrence,
// not all: two openings of one size leave two equal terms, and deleting one keeps the other.
// Figures sharing a formula text change it once. The number of figures changed.
int GiveBackOpeningTerm(DocumentControl& doc, std::int16_t recNum,
                        const std::u16string& openingFormula, const std::vector<std::int32_t>& skip);
// An opening row given another formula: in the same way one whole occurrence of the term of
// `was` in every row of room recNum becomes the term of `now`. `belowZero` tells whether a
// changed quantity came out below 0 (the caller takes the change back). The number of figures
// changed.
int ReplaceOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& was,
                       const std::u16string& now, const std::vector<std::int32_t>& skip,
                       bool& belowZero);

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
