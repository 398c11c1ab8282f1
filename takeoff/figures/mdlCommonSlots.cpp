// Measure modes and quantities of takeoff slots, from the master catalogue's finish rows.
#include "figures/mdlCommonSlots.h"

#include "core/mdlGatherCommonCatalog.h"

#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlCommonSettings.h"
#include "document/mdlDevelopTools.h"

#include "platform/runtime/Runtime.h"

namespace mdlCommon {

namespace {

namespace R = RoomRecordLayout;
namespace T = TakeoffSlotLayout;

const std::u16string UnitArea = u"㎡";
const std::u16string UnitLength = u"ｍ";
const std::u16string UnitCount = u"か所";
const std::u16string UnitVolume = u"m3";

std::u16string Field(const std::vector<std::u16string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::u16string();
}

} // namespace

FinishRowCache* FinishRowCache::s_active = nullptr;

FinishRowCache::FinishRowCache() : m_outer(s_active) {
    s_active = this;
}

FinishRowCache::~FinishRowCache() {
    s_active = m_outer;
}

const std::vector<std::u16string>& FindFinishRow(const std::u16string& partCode,
                                                 const std::u16string& finishCode) {
    FinishRowCache* cache = FinishRowCache::s_active;
    std::u16string key;
    if (cache != nullptr) {
        key = partCode + u'\t' + finishCode;
        auto it = cache->m_rows.find(key);
        if (it != cache->m_rows.end()) {
            return it->second;
        }
    }
    static std::vector<std::u16string> found;
    found.clear();
    const std::u16string part = runtime::Trim(partCode);
    const std::u16string finish = runtime::Trim(finishCode);
    for (std::int32_t i = 0; i < g_nCatalogRowCount; ++i) {
        const std::u16string& row = g_sCatalogRows[static_cast<std::size_t>(i)];
        if (row.empty() || row[0] != u'B') {
            continue;
        }
        std::vector<std::u16string> fields = runtime::Split(row, u"\t");
        if (runtime::TextEquals(runtime::Trim(Field(fields, 1)), part) &&
            runtime::TextEquals(runtime::Trim(Field(fields, 2)), finish)) {
            found = std::move(fields);
            break;
        }
    }
    if (cache != nullptr) {
        // Map nodes stay where they are, so the reference outlives later insertions.
        return cache->m_rows.emplace(std::move(key), found).first->second;
    }
    return found;
}

void GetUnitMeasureMode(const std::u16string& unit, std::int16_t& mode) {
    if (unit == UnitLength) {
        mode = 1;
    } else if (unit == UnitArea) {
        mode = 0;
    } else {
        mode = 2;
    }
}

std::int16_t GetSlotMeasureMode(DocumentControl& doc, std::int32_t elementNo,
                                const std::u16string& partCode, const std::u16string& finishCode) {
    std::u16string unit;
    const std::vector<std::u16string>& row = FindFinishRow(partCode, finishCode);
    if (!row.empty()) {
        unit = Field(row, 6);
        if (unit.empty()) {
            // The row names no unit: the slot with these codes decides by what it holds.
            double a = 0.0;
            double l = 0.0;
            std::u16string fa;
            std::u16string fl;
            const UserAreaBytes area = doc.ReadElementArea(elementNo);
            for (std::int32_t k = 0; k < T::SlotCount; ++k) {
                const std::int32_t o = T::SlotOffset(k);
                if (runtime::TextEquals(ReadStr(area, T::sPartsCode, o), partCode) &&
                    runtime::TextEquals(ReadStr(area, T::sFinishCode, o), finishCode)) {
                    a = ReadDouble(area, T::dArea, o);
                    l = ReadDouble(area, T::dLength, o);
                    fl = FetchFormulaString(doc, elementNo, T::sFormulaLength.Position, k);
                    fa = FetchFormulaString(doc, elementNo, T::sFormulaArea.Position, k);
                    break;
                }
            }
            const bool hasLength = l != 0.0 && !fl.empty();
            const bool hasArea = a != 0.0 && !fa.empty();
            if (!hasLength || hasArea) {
                return 0;
            }
            unit = UnitLength;
        }
    }
    std::int16_t mode = 2;
    GetUnitMeasureMode(unit, mode);
    if (unit == UnitVolume && mdlGatherCommon::IsFloorPartCode(partCode)) {
        return GetDrawingMode() == 1 ? 1 : 0;
    }
    return mode;
}

std::int16_t GetSlotQuantity(DocumentControl& doc, std::int32_t elementNo, std::int32_t slotIndex,
                             const std::u16string& partCode, const std::u16string& finishCode,
                             double& quantity, std::u16string& formula, std::int16_t& count) {
    std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = -1;
    doc.GetElementAttr(elementNo, color, lineType, lineWidth, layer);
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::int32_t o = T::SlotOffset(slotIndex);
    count = ReadInt(area, T::nCount, o);
    const std::int16_t part = ReadInt(area, R::nPart);
    const bool offArea = mdlDevelopTools::GetTakeoffKindByLayerNo(layer) != 0;
    // Off the area layers the header holds the row's count, 0 included (the output file reads
    // it there): the slot's count is what the figure was made with, stale after a posting. A
    // composite member on the area layers holds its own count, as the output file reads it:
    // the header there holds the room's places, which are no member's count.
    const bool member = ReadInt(area, T::nSynchroMemberCode, o) != 0;
    if ((offArea && slotIndex == 0) || (part > 0 && !member)) {
        count = part;
    }
    double areaValue = 0.0;
    double lengthValue = 0.0;
    if (offArea) {
        areaValue = ReadDouble(area, R::dFloorArea);
        lengthValue = ReadDouble(area, R::dFloorLength);
    } else {
        areaValue = ReadDouble(area, T::dArea, o);
        lengthValue = ReadDouble(area, T::dLength, o);
    }
    const std::u16string lengthFormula =
        FetchFormulaString(doc, elementNo, T::sFormulaLength.Position, slotIndex);
    const std::u16string areaFormula =
        FetchFormulaString(doc, elementNo, T::sFormulaArea.Position, slotIndex);

    std::u16string unit;
    if (partCode.empty() && finishCode.empty()) {
        unit = UnitArea;
    } else {
        const std::vector<std::u16string>& row = FindFinishRow(partCode, finishCode);
        if (row.empty()) {
            return 0;
        }
        unit = Field(row, 6);
        if (unit == UnitVolume && mdlGatherCommon::IsFloorPartCode(partCode)) {
            unit = UnitArea;
        } else if (unit.empty()) {
            switch (GetSlotMeasureMode(doc, elementNo, partCode, finishCode)) {
            case 0:
                unit = UnitArea;
                break;
            case 1:
                unit = UnitLength;
                break;
            default:
                unit = UnitCount;
                break;
            }
        }
    }
    std::int16_t mode = 2;
    GetUnitMeasureMode(unit, mode);
    switch (mode) {
    case 0:
        formula = areaFormula;
        quantity = areaValue;
        break;
    case 1:
        formula = lengthFormula;
        quantity = lengthValue;
        break;
    default:
        formula = runtime::CStr(static_cast<int>(count));
        quantity = count;
        break;
    }
    return mode;
}

std::int16_t GetFinishMeasureCode(const std::u16string& partCode,
                                  const std::u16string& finishCode) {
    if (partCode.empty() && finishCode.empty()) {
        return 1;
    }
    const std::vector<std::u16string>& row = FindFinishRow(partCode, finishCode);
    if (row.empty()) {
        return 0;
    }
    const std::u16string code = Field(row, 7);
    if (code.empty()) {
        return 1;
    }
    // A number outside the 16-bit range counts as no measure code, like any other text.
    const runtime::Result<std::int16_t> value = runtime::CInt(std::u16string_view(code));
    return value.Ok() ? value.Value() : static_cast<std::int16_t>(1);
}

bool GetMemberKindFlags(std::int16_t code, std::int16_t flag, std::int16_t& fittingAllowed,
                        std::int16_t& takesDeductions) {
    constexpr std::int16_t True = -1;
    constexpr std::int16_t False = 0;
    auto set = [&](std::int16_t fitting, std::int16_t deductions) {
        fittingAllowed = fitting;
        takesDeductions = deductions;
    };
    switch (code) {
    case 0:   // plain takeoff row
    case 100: // column, beam: the area member
    case 200:
    case 400: // handrail wall members 0 to 3, balcony member 0, roof floor and parapet: areas
    case 410:
    case 420:
    case 430:
    case 500:
    case 600:
    case 610:
    case 620:
        set(True, True);
        break;
    case 101: // their length and count members
    case 102:
    case 201:
    case 202:
    case 401:
    case 402:
    case 411:
    case 412:
    case 421:
    case 422:
    case 431:
    case 432:
    case 501:
    case 502:
    case 511:
    case 512:
    case 601:
    case 602:
    case 611:
    case 612:
    case 621:
    case 622:
        set(True, False);
        break;
    case 300: // openings, and the openings of a handrail wall
    case 301:
    case 302:
    case 440:
    case 441:
    case 442:
        set(False, False);
        break;
    case 510: // the balcony's second area takes deductions only when asked to
        set(True, flag != 0 ? True : False);
        break;
    default:
        break;
    }
    return true;
}

bool JoinParenthesisedHead(std::vector<std::u16string>& parts) {
    auto open = [](const std::u16string& part) {
        const std::size_t paren = part.rfind(u'(');
        return paren != std::u16string::npos && part.find(u')', paren) == std::u16string::npos;
    };
    std::size_t closed = 0;
    while (closed < parts.size() && open(parts[closed])) {
        ++closed;
    }
    if (closed == 0 || closed == parts.size()) {
        return true;
    }
    std::u16string head = parts[0];
    for (std::size_t i = 1; i <= closed; ++i) {
        head += u"-" + parts[i];
    }
    parts.erase(parts.begin() + 1, parts.begin() + static_cast<std::ptrdiff_t>(closed) + 1);
    parts[0] = std::move(head);
    return true;
}

std::u16string RemoveMinusTerm(const std::u16string& formula, const std::u16string& name) {
    std::vector<std::u16string> parts = runtime::Split(formula, u"-");
    JoinParenthesisedHead(parts);
    // The whole term only: "-W1" is taken out of "A-W10-W1" as the last term, never out of
    // the middle of "-W10". The parts join back with "-" into the formula without it.
    for (std::size_t k = 1; k < parts.size(); ++k) {
        if (runtime::TextEquals(parts[k], name)) {
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
            return runtime::Join(parts, u"-");
        }
    }
    // The name standing first has no "-" before it: the rest stays as written.
    if (!parts.empty() && runtime::TextEquals(parts[0], name)) {
        return formula.substr(parts[0].size());
    }
    return formula;
}

} // namespace mdlCommon
