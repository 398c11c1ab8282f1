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

// Gives back the deduction of an opening, column or beam whose row (detail `ownDetail` of room
// recNum) is being deleted or cleared; `term` is its minus term as the rows hold it
// ("-(0.90*2.00)"). A term posted with its key leaves exactly the rows whose keys name the
// source, as many times as they name it, and the keys go with it: of two equal windows on two
// storeys each wall keeps its own. When another row of the room carries the same link text,
// posted nothing and lies where the source lies (a copy of the row, the other posting of one
// list opening: its drawn figures have the same extent), that row takes the keys over and
// nothing is given back; an equal source elsewhere (on another storey) takes nothing over.
// Rows posted before the terms were keyed (no key names the source): one occurrence not
// claimed by a key leaves every row that holds more such occurrences than the room's other
// unkeyed sources of that term. The changed rows' quantities are evaluated again in their
// figure's context and rounded; the source's own slots are not read. Figures sharing a formula
// text change it once. The number of figures changed.
int GiveBackOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                        std::int16_t ownDetail);

// An opening row's formula retyped: in the rows its term `term` was posted to (by key, else, in
// rows posted before the keys, one unclaimed occurrence in every row that holds the term) the
// term becomes `replacement` (the new formula's term), and the changed rows' quantities
// follow; an empty replacement takes the term and its keys out. Nothing is written, and -1 is
// the answer, when a changed row would come out below 0 (the opening larger than its wall) or
// could not be evaluated; else the number of figures changed.
int ReplaceOpeningTerm(DocumentControl& doc, std::int16_t recNum, const std::u16string& term,
                       const std::u16string& replacement, std::int16_t ownDetail);

// ---- Keys of posted terms ----
// A row's key list (TakeoffSlot::sDeductionKeys) names the source of each opening term posted
// to it: the source row's detail number in the room and a blank, once per term.

// The numbers of a key list, in order.
std::vector<std::int16_t> DeductionKeys(const std::u16string& text);
std::u16string DeductionKeysText(const std::vector<std::int16_t>& keys);
// How often the list names `source`.
int KeyCount(const std::u16string& text, std::int16_t source);
// The list with the last `times` keys of `source` taken out.
std::u16string WithoutKey(const std::u16string& text, std::int16_t source, int times);
// The keys of one row held by several figures: each source as often as the figure that names
// it most often.
std::u16string MergedKeys(const std::vector<std::u16string>& lists);
// The term the row in slot `slot` of figure `element` leaves in the rows it is deducted from:
// "-" and its link text (a composite opening, column or beam, a list opening posted on other
// finishes), or an opening row's formula as OpeningTerm writes it; empty for any other row.
std::u16string SourceTerm(DocumentControl& doc, std::int32_t element, std::int16_t slot);
// The forms a source's term takes in the rows: as posted ("-(0.90*2.00)"), with or without its
// brackets, and as the width a length row takes off ("-(0.90)").
std::vector<std::u16string> TermForms(const std::u16string& term);
// The keys of `keys` whose source's term still stands in `formula` (a row's formula typed
// anew): a term typed away takes its key with it.
std::u16string KeysHeldBy(DocumentControl& doc, std::int16_t recNum, const std::u16string& keys,
                          const std::u16string& formula);
// The deduction list `list` of a row whose formula is typed anew as `formula`: a fitting whose
// term no longer stands there leaves the list, each standing term claimed by one fitting
// (numbers of no fitting, a depth line's, stay).
std::u16string FittingsHeldBy(DocumentControl& doc, const std::u16string& list,
                              const std::u16string& formula);
// The terms of a row's deducted sources taken out of `formula`, each put back in the form the
// row's new kind gives it ("-WD1-AW1*2-(0.90*2.00)"): the fittings listed in `fittings` (its
// deduction list), in list order, and then one term for each key of `keys` (its key list), the
// list openings, composite openings, columns and beams of room recNum, each found in any of its
// forms (TermForms), its last occurrence. A row changing its kind between a length and an area
// converts the rest and appends these as terms of their own, never scaled with the row's other
// terms: a fitting's mark is its width on a length row and its area on an area row as the
// evaluator reads it; a keyed source's term is its posted term on an area row and its width on
// a length row, as a wall row that loses its height keeps it. A listed source whose term does
// not stand in the formula gives nothing.
std::u16string TakeSourceTermsOut(DocumentControl& doc, std::int16_t recNum,
                                  const std::u16string& fittings, const std::u16string& keys,
                                  std::u16string& formula, bool toArea);
// Whether a row of room recNum holds a key of `source`: its terms were posted by key.
bool PostedByKey(DocumentControl& doc, std::int16_t recNum, std::int16_t source);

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

// The first whole occurrence of `term` in `formula` from `from`: what follows it ends the term
// (the end, "+", "-", ")" or, where `multiplierFollows`, "*" and a number); npos when none.
std::size_t FindTerm(const std::u16string& formula, const std::u16string& term,
                     bool multiplierFollows, std::size_t from = 0);

// The removal of a fitting's term T from a formula, at most `passes` times (see
// RemoveFitsDeduction): true when a term was taken out. A term matches whole only: "-W1" does
// not match inside "-W10".
bool RemoveFittingTerm(std::u16string& formula, const std::u16string& mark, std::int16_t count,
                       std::int16_t passes);

} // namespace mdlCommon
