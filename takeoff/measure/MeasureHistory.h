// The history of the confirmed measurements of the takeoff row being measured: per
// confirmation the figures that measurement made and the row's formula and value shown for it,
// so that the confirmation can undo the last measurement (its figures deleted, the previous
// formula and value shown again). One program-wide instance.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DocumentControl;

struct MeasureHistoryEntry {
    // The figures in positions 0 to nElmCnt - 1; one spare position follows.
    std::int32_t nElmCnt = 0;
    std::vector<std::int32_t> lngElmNo;
};

namespace MeasureHistory {

// Entries 0 to nCount - 1 are used; each array has one spare position at index nCount.
extern std::int32_t nCount;
extern std::vector<MeasureHistoryEntry> Entries;
extern std::vector<std::u16string> sFormulas;
extern std::vector<double> dValues;

// Empties the history (start of a row, end of a row, end of the command).
void Clear();
// Opens the entry of a new confirmation: empty, formula "", value 0.
void Open();
// Fills the newest entry: the formula, the value text as a number (0 when it is none), and the
// figures of the created-figure list that no entry holds yet, in their order.
void Fill(const std::u16string& formula, const std::u16string& valueText);
// The figures of the created-figure list that no entry holds, in the list's order.
std::vector<std::int32_t> NewFigures();
// Undoes the newest entry: its figures deleted from the drawing, the entry dropped (the spare
// position emptied) and its figures taken out of the created-figure list, which then names no
// deleted figure. Nothing with an empty history.
void RemoveLast(DocumentControl& doc);

} // namespace MeasureHistory
