// The history of the confirmed measurements of one takeoff row.
#include "list/ListMeasureHistory.h"

// Keeps seven parallel lists in step, each one slot longer than nCount, so that an append fills
// the spare slot and then makes a new one.
void ListMeasureHistory::Clear() {
    *this = ListMeasureHistory{};
}

void ListMeasureHistory::Append(std::vector<std::int32_t> elements, std::u16string lengthFormula,
                            double lengthValue, std::u16string areaFormula, double areaValue,
                            std::u16string countFormula, double countValue) {
    const auto k = static_cast<std::size_t>(nCount);
    // The size is read before the move, which may leave the vector empty.
    Entries[k].nCount = static_cast<std::int32_t>(elements.size());
    Entries[k].Elements = std::move(elements);
    LengthFormula[k] = std::move(lengthFormula);
    LengthValue[k] = lengthValue;
    AreaFormula[k] = std::move(areaFormula);
    AreaValue[k] = areaValue;
    CountFormula[k] = std::move(countFormula);
    CountValue[k] = countValue;
    ++nCount;
    // After the first append nCount is 1 and each list grows to 2, so index 1 is there for the
    // next call to write.
    const auto size = static_cast<std::size_t>(nCount) + 1;
    Entries.resize(size);
    LengthFormula.resize(size);
    LengthValue.resize(size);
    AreaFormula.resize(size);
    AreaValue.resize(size);
    CountFormula.resize(size);
    CountValue.resize(size);
}

ListMeasureHistory& g_ListMeasureHistory() {
    static ListMeasureHistory history;
    return history;
}
