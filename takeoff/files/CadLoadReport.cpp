// The report of a CAD plan's load: the control's load-status events gathered by kind, and the
// message they make.
#include "files/CadLoadReport.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cstddef>

namespace {

// The units of a DXF header ($INSUNITS) by their number; the millimetre (4) is never scaled.
const char16_t* UnitName(std::int32_t units) {
    // The position in the table is the unit's number, so the empty texts at 0 and 4 must stay to
    // keep the later names in place: 5 has to find センチメートル and 10 ヤード.
    static const char16_t* const Names[] = {u"",
                                            u"インチ",
                                            u"フィート",
                                            u"マイル",
                                            u"",
                                            u"センチメートル",
                                            u"メートル",
                                            u"キロメートル",
                                            u"マイクロインチ",
                                            u"ミル",
                                            u"ヤード",
                                            u"オングストローム",
                                            u"ナノメートル",
                                            u"マイクロメートル",
                                            u"デシメートル",
                                            u"デカメートル",
                                            u"ヘクトメートル"};
    // The table has 17 entries, 0 to 16. Zero, a negative number or 17 and above gives the empty
    // text, which Message takes as having no unit to tell.
    return units > 0 && units < static_cast<std::int32_t>(std::size(Names)) ? Names[units] : u"";
}

} // namespace

void CadLoadReport::Hear(std::int16_t code, const std::u16string& name) {
    if (code == LoadStatusUnitsScaled) {
        // For this code the name carries the unit's number as text. A text without a value counts
        // as 0, and a later event replaces the unit of an earlier one.
        m_units = static_cast<std::int32_t>(runtime::Val(name).ValueOr(0.0));
        return;
    }
    if (code != LoadStatusNotRead && code != LoadStatusPaperSpace) {
        return;
    }
    // The prefix makes a paper-space kind a different key, so LINE in paper space and LINE
    // elsewhere are counted apart.
    const std::u16string kind = code == LoadStatusPaperSpace ? u"ペーパー空間の" + name : name;
    // A linear search over a vector, not a map, keeps the kinds in the order they were first
    // heard, which is the order Message lists them in.
    const auto found = std::find_if(m_notRead.begin(), m_notRead.end(),
                                    [&](const auto& entry) { return entry.first == kind; });
    if (found == m_notRead.end()) {
        m_notRead.emplace_back(kind, 1);
    } else {
        ++found->second;
    }
}

std::u16string CadLoadReport::Message() const {
    std::u16string text;
    const std::u16string unit = UnitName(m_units);
    if (!unit.empty()) {
        text = u"図面の単位が" + unit + u"のため、ミリメートルに換算して読み込みました。";
    }
    if (!m_notRead.empty()) {
        // The blank line goes in only when the unit sentence stands before it; otherwise the
        // message would begin with empty lines.
        if (!text.empty()) {
            text += u"\r\n\r\n";
        }
        text += u"次の要素は読み込めないため、読み込んでいません。";
        for (const auto& [kind, count] : m_notRead) {
            // One line for a kind: three events for LINE end up as LINE（3個）.
            text += u"\r\n" + kind + u"（" + runtime::CStr(count) + u"個）";
        }
    }
    return text;
}
