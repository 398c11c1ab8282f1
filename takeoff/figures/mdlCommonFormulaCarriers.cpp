// Deleting takeoff figures with the carriers of the formula texts only they named.
#include "figures/mdlCommonFormulaCarriers.h"

#include "document/DocumentControl.h"
#include "document/RecordLayout.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace mdlCommon {

namespace {

namespace T = TakeoffSlotLayout;

// Finds the formula keys that elements name in their fields and deletes the carriers of keys no
// longer named. DeleteFiguresAndFormulaTexts collects the keys, deletes the figures and passes the
// keys to DeleteUnnamedFormulaTexts, which scans the drawing for other users before it removes a
// carrier.
constexpr std::int16_t GroupNameType = 16;
const std::u16string KeyPrefix = u"guid_";

// The keys an element's formula fields name.
template <class Visit> void ForEachKey(DocumentControl& doc, std::int32_t element, Visit&& visit) {
    for (std::int32_t k = 0; k < T::SlotCount; ++k) {
        for (const std::int32_t position : {T::sFormulaArea.Position, T::sFormulaLength.Position}) {
            const std::u16string field = doc.ReadElementStr(element, position + T::SlotOffset(k));
            // A field without the prefix names no key, nor does one that holds the prefix alone.
            if (field.starts_with(KeyPrefix) && field.size() > KeyPrefix.size()) {
                visit(field.substr(KeyPrefix.size()));
            }
        }
    }
}

} // namespace

bool DeleteFiguresAndFormulaTexts(DocumentControl& doc, std::span<const std::int32_t> figures) {
    std::vector<std::u16string> keys;
    for (const std::int32_t e : figures) {
        if (doc.ElementExists(e) && doc.ElementType(e) != GroupNameType) {
            // The keys must be read before the Delete below, while the figures still have fields
            // to read.
            ForEachKey(doc, e, [&](std::u16string key) { keys.push_back(std::move(key)); });
        }
    }
    const bool deleted = figures.empty() || doc.Delete(figures);
    // This runs even when Delete failed: figures still on the drawing go on naming their keys,
    // which keeps their carriers.
    DeleteUnnamedFormulaTexts(doc, keys);
    return deleted;
}

std::vector<std::u16string> FormulaKeysOf(DocumentControl& doc, std::int32_t element) {
    std::vector<std::u16string> keys;
    if (doc.ElementExists(element) && doc.ElementType(element) != GroupNameType) {
        ForEachKey(doc, element, [&](std::u16string key) { keys.push_back(std::move(key)); });
    }
    return keys;
}

void DeleteUnnamedFormulaTexts(DocumentControl& doc, std::span<const std::u16string> named) {
    std::set<std::u16string> keys(named.begin(), named.end());
    if (keys.empty()) {
        return;
    }
    for (const std::int32_t e : doc.DrawElements()) {
        if (doc.ElementType(e) == GroupNameType) {
            continue;
        }
        // Each key found in use leaves the set, so what remains after the full scan is named by no
        // element; an empty set ends the scan early.
        ForEachKey(doc, e, [&](const std::u16string& key) { keys.erase(key); });
        if (keys.empty()) {
            return;
        }
    }
    std::vector<std::int32_t> carriers;
    for (const std::u16string& key : keys) {
        const std::int32_t carrier = doc.GroupElementNo(key);
        if (carrier > 0) {
            carriers.push_back(carrier);
        }
    }
    if (!carriers.empty()) {
        doc.Delete(carriers);
    }
}

} // namespace mdlCommon
