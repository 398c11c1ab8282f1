// What a CAD plan's load left out or changed, told to the estimator after the import: the
// control reports each entity it does not take through its load-status event (by kind, one
// event each), and a DXF plan drawn in another unit than the millimetre, which it scales.
// The estimator hears it in one message, kinds with their counts, so that a plan that looks
// complete is known not to be.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The codes of the control's load-status event that the report takes.
inline constexpr std::int16_t LoadStatusNotRead = -1;    // an entity of this kind was not read
inline constexpr std::int16_t LoadStatusUnitsScaled = 2; // scaled from this $INSUNITS unit
inline constexpr std::int16_t LoadStatusPaperSpace = 3;  // a paper-space entity was not read

class CadLoadReport {
public:
    // One load-status event. Other codes (a file refused whole) are for the load's own result.
    void Hear(std::int16_t code, const std::u16string& name);
    // The message for the estimator; empty when the plan came in whole and as drawn.
    std::u16string Message() const;
    bool Empty() const { return m_units == 0 && m_notRead.empty(); }

private:
    std::int32_t m_units = 0;
    // Kind (a paper-space entity's kind marked as such) and count, in the order first heard.
    std::vector<std::pair<std::u16string, long long>> m_notRead;
};
