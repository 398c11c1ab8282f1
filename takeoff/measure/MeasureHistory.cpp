// The measure history of the takeoff row being measured.
#include "measure/MeasureHistory.h"

#include "document/DocumentControl.h"
#include "figures/mdlCommonFormulaCarriers.h"

#include "framework/mdlGlobal.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>

namespace MeasureHistory {

std::int32_t nCount = 0;
std::vector<MeasureHistoryEntry> Entries;
std::vector<std::u16string> sFormulas;
std::vector<double> dValues;

namespace {

// Keeps the three arrays the same length, so that one index addresses a confirmation in all of
// them.
void Resize(std::size_t size) {
    Entries.resize(size);
    sFormulas.resize(size);
    dValues.resize(size, 0.0);
}

// Compares only the first nElmCnt figures of an entry, so the spare 0 behind them never counts as
// held. The size check matters after Clear, when even the spare entry is gone.
bool Held(std::int32_t figure) {
    for (std::int32_t k = 0; k <= nCount && static_cast<std::size_t>(k) < Entries.size(); ++k) {
        const MeasureHistoryEntry& e = Entries[static_cast<std::size_t>(k)];
        const auto end =
            e.lngElmNo.begin() + std::min<std::ptrdiff_t>(e.nElmCnt, e.lngElmNo.size());
        if (std::find(e.lngElmNo.begin(), end, figure) != end) {
            return true;
        }
    }
    return false;
}

} // namespace

void Clear() {
    nCount = 0;
    Entries.clear();
    sFormulas.clear();
    dValues.clear();
}

void Open() {
    ++nCount;
    // The first call gives nCount 1 and two positions: entry 0 and the spare. Later calls turn the
    // old spare into the new entry, which is why RemoveLast must leave the spare empty.
    Resize(static_cast<std::size_t>(nCount) + 1);
}

std::vector<std::int32_t> NewFigures() {
    std::vector<std::int32_t> figures;
    for (std::int16_t i = 0; i < mdlGlobal::g_nCreatedCount; ++i) {
        const std::int32_t figure = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (figure > 0 && !Held(figure)) {
            figures.push_back(figure);
        }
    }
    return figures;
}

void Fill(const std::u16string& formula, const std::u16string& valueText) {
    if (nCount <= 0) {
        return;
    }
    const auto at = static_cast<std::size_t>(nCount - 1);
    sFormulas[at] = formula;
    dValues[at] = runtime::IsNumeric(valueText) ? runtime::Val(valueText).ValueOr(0.0) : 0.0;
    // Collected before the entry is extended; afterwards Held would find these figures and the
    // list would come back empty.
    const std::vector<std::int32_t> figures = NewFigures();
    MeasureHistoryEntry& e = Entries[at];
    // Cuts off the spare so that new figures follow the held ones directly. Filling an entry 7, 8,
    // 0 with new figure 9 gives 7, 8, 9, then a count of 3, then a new spare 0.
    e.lngElmNo.resize(static_cast<std::size_t>(e.nElmCnt));
    e.lngElmNo.insert(e.lngElmNo.end(), figures.begin(), figures.end());
    e.nElmCnt = static_cast<std::int32_t>(e.lngElmNo.size());
    e.lngElmNo.push_back(0);
}

void RemoveLast(DocumentControl& doc) {
    if (nCount <= 0) {
        return;
    }
    const MeasureHistoryEntry removed = Entries[static_cast<std::size_t>(nCount - 1)];
    const std::vector<std::int32_t> figures(
        removed.lngElmNo.begin(),
        removed.lngElmNo.begin() +
            std::min<std::ptrdiff_t>(removed.nElmCnt, removed.lngElmNo.size()));
    if (!figures.empty()) {
        // The formula texts only these figures held go with them.
        mdlCommon::DeleteFiguresAndFormulaTexts(doc, figures);
    }
    --nCount;
    // Going from 3 entries to 2 leaves three positions, so the removed entry survives at index 2
    // as the spare and has to be emptied below.
    Resize(static_cast<std::size_t>(nCount) + 1);

    // The created-figure list keeps only what was not deleted, so that a later cancel or Fill
    // never meets a deleted figure.
    std::vector<std::int32_t> kept;
    for (std::int16_t i = 0; i < mdlGlobal::g_nCreatedCount; ++i) {
        const std::int32_t figure = mdlGlobal::g_lCreatedElms[static_cast<std::size_t>(i)];
        if (std::find(figures.begin(), figures.end(), figure) == figures.end()) {
            kept.push_back(figure);
        }
    }
    // The reset comes only after the surviving figures are copied to kept, from which the list is
    // rebuilt in its old order.
    mdlGlobal::ResetCreatedElementList();
    for (std::int32_t figure : kept) {
        mdlGlobal::AppendCreatedElement(figure);
    }

    const auto spare = static_cast<std::size_t>(nCount);
    Entries[spare] = MeasureHistoryEntry{};
    sFormulas[spare].clear();
    dValues[spare] = 0.0;
}

} // namespace MeasureHistory
