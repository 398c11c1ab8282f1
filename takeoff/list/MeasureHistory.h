// The history of the confirmed measurements of the takeoff row being measured: one entry per
// measurement with the figures it created and the confirmation dialog's six texts and values
// after it, so that the dialog can take the last measurement back (delete its figures and
// fall back to the previous formulas). The entry at index nCount is a spare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MeasureHistoryEntry {
    std::int32_t nCount = 0;
    std::vector<std::int32_t> Elements;
};

struct MeasureHistory {
    std::int32_t nCount = 0;
    std::vector<MeasureHistoryEntry> Entries = std::vector<MeasureHistoryEntry>(1);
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
MeasureHistory& g_MeasureHistory();
