// Which quantity a takeoff row holds: the measure mode of a slot (area, length or count) from
// the unit of its finish in the master catalogue, with the quantity and formula that belong
// to it, read from the slot or, off the Area layers, from the figure's header.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class DocumentControl;

namespace mdlCommon {

// While one lives, the finish rows found are kept by their codes: a run that asks for the
// same few finishes many times (the automatic takeoff) reads the catalogue once per pair.
// The catalogue must not change while it lives.
class FinishRowCache {
public:
    FinishRowCache();
    ~FinishRowCache();
    FinishRowCache(const FinishRowCache&) = delete;
    FinishRowCache& operator=(const FinishRowCache&) = delete;

private:
    friend const std::vector<std::u16string>& FindFinishRow(const std::u16string&,
                                                            const std::u16string&);
    static FinishRowCache* s_active;
    FinishRowCache* m_outer;
    std::unordered_map<std::u16string, std::vector<std::u16string>> m_rows;
};

// The "B" row of a finish (trimmed codes compared as text); the row's fields split at TAB,
// or empty when the catalogue has none. Valid until the next call (or, with a cache, while
// the cache lives).
const std::vector<std::u16string>& FindFinishRow(const std::u16string& partCode,
                                                 const std::u16string& finishCode);

// "ｍ" 1, "㎡" 0, any other text 2 (exact comparison).
void GetUnitMeasureMode(const std::u16string& unit, std::int16_t& mode);

// The measure mode of the item with these codes on the element: the unit of its "B" row, or,
// when the row gives none, what the matching slot holds; "m3" on a floor part follows the
// drawing mode. 2 when the catalogue has no row.
std::int16_t GetSlotMeasureMode(DocumentControl& doc, std::int32_t elementNo,
                                const std::u16string& partCode, const std::u16string& finishCode);

// The mode of slot `slotIndex` with its quantity, formula text and count (count always set).
// 0 with quantity and formula untouched when no unit is found.
std::int16_t GetSlotQuantity(DocumentControl& doc, std::int32_t elementNo, std::int32_t slotIndex,
                             const std::u16string& partCode, const std::u16string& finishCode,
                             double& quantity, std::u16string& formula, std::int16_t& count);

// The measure-type code of the finish (field 7 of its "B" row) as a number.
std::int16_t GetFinishMeasureCode(const std::u16string& partCode, const std::u16string& finishCode);

// The two flags (-1 true, 0 false) of a composite member code; always true.
bool GetMemberKindFlags(std::int16_t code, std::int16_t flag, std::int16_t& fittingAllowed,
                        std::int16_t& takesDeductions);

// The formula without the term "-" + name (the whole term only).
std::u16string RemoveMinusTerm(const std::u16string& formula, const std::u16string& name);

// Joins a parenthesised head split over several parts back into one part; always true.
bool JoinParenthesisedHead(std::vector<std::u16string>& parts);

} // namespace mdlCommon
