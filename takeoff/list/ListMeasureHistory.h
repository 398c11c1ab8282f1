// The history of the confirmed measurements of the takeoff row being measured: one entry per
// measurement with the figures it created and the confirmation dialog's six texts and values
// after it, so that the dialog can take the last measurement back (delete its figures and
// fall back to the previous formulas). The entry at index nCount is a spare. The takeoff
// measurement command keeps a history of its own, with one formula and value per entry
// (measure/MeasureHistory); the list's measuring modes keep all three kinds of quantity.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ListMeasureHistoryEntry {
    std::int32_t nCount = 0;
    std::vector<std::int32_t> Elements;
};

struct ListMeasureHistory {
    std::int32_t nCount = 0;
    std::vector<ListMeasureHistoryEntry> Entries = std::vector<ListMeasureHistoryEntry>(1);
    std::vector<std::u16string> LengthFormula = std::vector<std::u16string>(1);
    std::vector<double> LengthValue = std::vector<double>(1);
    std::vector<std::u16string> AreaFormula = std::vector<std::u16string>(1);
    std::vector<double> AreaValue = std::vector<double>(1);
    std::vector<std::u16string> CountFormula = std::vector<std::u16string>(1);
    std::vector<double> CountValue = std::vector<double>(1);

    // No entries; every list back to its single spare.
    void Clear();
    // A new entry at index nCount with the figures and the dialog's texts and values.
    void Append(std::vector<std::int32_t> elements, std::u16string lengthFormula,
                double lengthValue, std::u16string areaFormula, double areaValue,
                std::u16string countFormula, double countValue);
};

// The program's one history, shared by the measuring modes and the confirmation dialog.
ListMeasureHistory& g_ListMeasureHistory();
