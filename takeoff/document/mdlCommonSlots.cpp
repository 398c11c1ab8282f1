// Measure modes and quantities of takeoff slots, from the master catalogue's finish rows.
#include "document/mdlCommonSlots.h"

#include "core/mdlGatherCatalog.h"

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

// Units are compared with these strings exactly, so a catalogue row that spells a unit with other
// characters falls through to the count mode.
const std::u16string UnitArea = u"㎡";
const std::u16string UnitLength = u"ｍ";
const std::u16string UnitCount = u"か所";
const std::u16string UnitVolume = u"m3";

// Rows may be cut short: a field past the end reads as empty instead of running off the vector.
std::u16string Field(const std::vector<std::u16string>& fields, std::size_t i) {
    return i < fields.size() ? fields[i] : std::u16string();
}

} // namespace

FinishRowCache* FinishRowCache::s_active = nullptr;

// Caches nest like a stack: the newest one serves all lookups, and its destructor puts the outer
// one back. They must therefore be destroyed in reverse order of construction, as local variables
// are.
FinishRowCache::FinishRowCache() : m_outer(s_active) {
    s_active = this;
}

FinishRowCache::~FinishRowCache() {
    s_active = m_outer;
}

// Finds the first "B" row whose fields 1 and 2 match the two codes, or gives an empty vector.
// Without an active cache the result is one shared static that the next lookup overwrites, so
// callers copy what they need before looking up again. With a cache the reference lives as long as
// the cache does.
const std::vector<std::u16string>& FindFinishRow(const std::u16string& partCode,
                                                 const std::u16string& finishCode) {
    FinishRowCache* cache = FinishRowCache::s_active;
    std::u16string key;
    if (cache != nullptr) {
        // Catalogue fields are split at tabs, so a tab keeps the pairs "A", "BC" and "AB", "C"
        // apart. The codes are not trimmed here, so a padded code gets an entry of its own.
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
    // The count must not exceed the size of the row vector, since rows are indexed by it without a
    // check.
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
    // A failed search is stored too, as an empty row, which saves scanning the catalogue again.
    // Stored answers are not compared with the catalogue later, so a cache should not span a
    // reload of the rows.
    if (cache != nullptr) {
        // Map nodes stay where they are, so the reference outlives later insertions.
        return cache->m_rows.emplace(std::move(key), found).first->second;
    }
    return found;
}

// Gives 1 for a length unit, 0 for an area unit and 2, a count, for everything else, the empty
// unit included.
void GetUnitMeasureMode(const std::u16string& unit, std::int16_t& mode) {
    if (unit == UnitLength) {
        mode = 1;
    } else if (unit == UnitArea) {
        mode = 0;
    } else {
        mode = 2;
    }
}

// The row's unit decides first, then the contents of the matching slot. Codes without a catalogue
// row leave the unit empty and end as mode 2.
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
            // A value counts only together with its formula. A length of 3.5 with a formula and no
            // area gives the length unit; if the slot has an area with a formula as well, area
            // wins and the answer is 0.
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
    // Floor parts in m3 are measured by length in an elevation and by area in a plan; other parts
    // in m3 keep the count mode.
    if (unit == UnitVolume && mdlGatherCommon::IsFloorPartCode(partCode)) {
        return GetDrawingMode() == 1 ? 1 : 0;
    }
    return mode;
}

// Returns the mode and fills quantity and formula to match it. When the codes have no catalogue
// row it returns 0 with quantity and formula as the caller passed them, although count has been
// set by then.
std::int16_t GetSlotQuantity(DocumentControl& doc, std::int32_t elementNo, std::int32_t slotIndex,
                             const std::u16string& partCode, const std::u16string& finishCode,
                             double& quantity, std::u16string& formula, std::int16_t& count) {
    std::int16_t color = 0, lineType = 0, lineWidth = 0, layer = -1;
    doc.GetElementAttr(elementNo, color, lineType, lineWidth, layer);
    const UserAreaBytes area = doc.ReadElementArea(elementNo);
    const std::int32_t o = T::SlotOffset(slotIndex);
    count = ReadInt(area, T::nCount, o);
    const std::int16_t part = ReadInt(area, R::nPart);
    // A positive part number on the record overrides the slot's own count.
    if (part > 0) {
        count = part;
    }
    double areaValue = 0.0;
    double lengthValue = 0.0;
    // Kind 0 is the area layers, whose figures are kept per slot; on other layers the figures come
    // from the record itself, whatever the slot index.
    if (mdlDevelopTools::GetTakeoffKindByLayerNo(layer) != 0) {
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
            // This call repeats the row lookup and may overwrite what `row` refers to; `unit` is a
            // copy, and `row` is not used again.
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

} // namespace mdlCommon
