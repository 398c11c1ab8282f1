// The keys that tie an opening term in a row to its source: the key lists of the rows, and the
// term a source row leaves in the rows it is deducted from.
#include "figures/mdlCommonDeduction.h"

#include "document/DocumentControl.h"
#include "document/FigureIndex.h"
#include "document/RecordLayout.h"
#include "document/RoomRecord.h"
#include "document/mdlCommonRecords.h"
#include "document/mdlDevelopTools.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <map>

namespace mdlCommon {

namespace {

namespace T = TakeoffSlotLayout;

// Reads and writes the space-separated key lists of takeoff rows and matches them against the
// minus terms in row formulas. A key is the detail number of a source row: PostedTerms looks for
// such rows in the room, SourceTerm rebuilds the term each one posts, and TermForms gives the
// spellings in which that term may stand in a formula. KeysHeldBy and FittingsHeldBy use this to
// drop entries whose term is gone, while TakeSourceTermsOut cuts the terms out and hands them
// back. No state is kept here between calls.
constexpr std::int16_t SourcePolylineType = 5;
constexpr std::int16_t SourcePartType = 12;
constexpr std::int16_t SourceHatchType = 15;

// A source's term as a length row takes it: its first factor, the width ("-(0.90)" for
// "-(0.90*2.00)"); the term itself when it has no factor, or when its first factor is a group
// of its own (a term multiplied by its count), whose width no factor gives.
std::u16string WidthTerm(const std::u16string& term) {
    // The leading minus sign is dropped unseen, so the term must not be empty: substr(1) throws on
    // an empty string. PostedTerms stores only non-empty terms.
    std::u16string inner = term.substr(1);
    if (inner.size() > 2 && inner.front() == u'(' && inner.back() == u')') {
        inner = inner.substr(1, inner.size() - 2);
    }
    const std::size_t times = inner.find(u'*');
    // For "-(0.90*2.00)*2" the text before the first star is "(0.90", so the term goes back whole;
    // cutting there would leave an unbalanced parenthesis.
    if (times == std::u16string::npos ||
        inner.substr(0, times).find_first_of(u"()") != std::u16string::npos) {
        return term;
    }
    return u"-(" + inner.substr(0, times) + u")";
}

} // namespace

// Empty words, non-numeric words, numbers CInt cannot convert and values of zero or less are
// passed over without an error. Order and repeats are kept, since a key listed twice stands for
// two deductions of one source.
std::vector<std::int16_t> DeductionKeys(const std::u16string& text) {
    std::vector<std::int16_t> keys;
    for (const std::u16string& word : runtime::Split(text, u" ")) {
        if (!word.empty() && runtime::IsNumeric(word)) {
            const auto n = runtime::CInt(word);
            if (n && n.Value() > 0) {
                keys.push_back(n.Value());
            }
        }
    }
    return keys;
}

// A space follows each key, the last one too: keys 3 and 5 give "3 5 ", and no keys give an empty
// text.
std::u16string DeductionKeysText(const std::vector<std::int16_t>& keys) {
    std::u16string text;
    for (const std::int16_t k : keys) {
        text += runtime::CStr(static_cast<int>(k)) + u" ";
    }
    return text;
}

int KeyCount(const std::u16string& text, std::int16_t source) {
    const std::vector<std::int16_t> keys = DeductionKeys(text);
    return static_cast<int>(std::count(keys.begin(), keys.end(), source));
}

// Removes up to `times` entries of the source, the last ones first: "3 5 3" without one 3 becomes
// "3 5 ". The text is rebuilt from the parsed keys, so words that are no valid key vanish even
// when nothing is removed.
std::u16string WithoutKey(const std::u16string& text, std::int16_t source, int times) {
    std::vector<std::int16_t> keys = DeductionKeys(text);
    for (auto it = keys.end(); times > 0 && it != keys.begin();) {
        --it;
        if (*it == source) {
            // erase returns the position behind the removed entry, so the next --it lands on the
            // entry before it and none is skipped.
            it = keys.erase(it);
            --times;
        }
    }
    return DeductionKeysText(keys);
}

// A key appears as often as in the list that holds it most often, not as the sum over the lists,
// and keys follow the order of first appearance: "3 3 5" and "3 7" give "3 3 5 7 ".
std::u16string MergedKeys(const std::vector<std::u16string>& lists) {
    std::map<std::int16_t, int> most;
    std::vector<std::int16_t> order;
    for (const std::u16string& list : lists) {
        std::map<std::int16_t, int> here;
        for (const std::int16_t k : DeductionKeys(list)) {
            ++here[k];
            if (std::find(order.begin(), order.end(), k) == order.end()) {
                order.push_back(k);
            }
        }
        for (const auto& [k, n] : here) {
            most[k] = std::max(most[k], n);
        }
    }
    std::vector<std::int16_t> keys;
    for (const std::int16_t k : order) {
        keys.insert(keys.end(), static_cast<std::size_t>(most[k]), k);
    }
    return DeductionKeysText(keys);
}

std::u16string SourceTerm(DocumentControl& doc, std::int32_t element, std::int16_t slot) {
    const std::int32_t o = T::SlotOffset(slot);
    // A slot with detail number 0 posts nothing, whatever its other fields hold.
    if (doc.GetUserAreaInt(element, T::nDetailNum.Position + o) == 0) {
        return {};
    }
    const std::u16string link = doc.ReadElementStr(element, T::sOpeningLink.Position + o);
    // The link outranks the checks below: it is posted behind a minus sign even where the slot has
    // a parts or finish code.
    if (!link.empty()) {
        return u"-" + link;
    }
    if (!doc.ReadElementStr(element, T::sPartsCode.Position + o).empty() ||
        !doc.ReadElementStr(element, T::sFinishCode.Position + o).empty()) {
        return {};
    }
    std::u16string formula;
    const std::int16_t type = doc.ElementType(element);
    const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(element));
    // Kind 0 posts its area formula, and only from a hatch or polyline; kinds 1 and 2 post their
    // length formula from any type but SourcePartType. Every other pairing leaves the formula
    // empty and posts no term.
    if (kind == 0 && (type == SourceHatchType || type == SourcePolylineType)) {
        formula = FetchFormulaString(doc, element, T::sFormulaArea.Position, slot);
    } else if ((kind == 1 || kind == 2) && type != SourcePartType) {
        formula = FetchFormulaString(doc, element, T::sFormulaLength.Position, slot);
    }
    return formula.empty() ? std::u16string() : OpeningTerm(formula);
}

// "-(0.90*2.00)" gives itself, "-0.90*2.00" and "-(0.90)", the last being what WidthTerm makes of
// it. Callers stop at the first form that matches, so the full forms must stay ahead of the width
// alone.
std::vector<std::u16string> TermForms(const std::u16string& term) {
    std::vector<std::u16string> forms{term};
    if (term.size() < 2 || term.front() != u'-') {
        return forms;
    }
    std::u16string inner = term.substr(1);
    if (inner.size() > 2 && inner.front() == u'(' && inner.back() == u')') {
        inner = inner.substr(1, inner.size() - 2);
    }
    const auto add = [&forms](const std::u16string& form) {
        if (std::find(forms.begin(), forms.end(), form) == forms.end()) {
            forms.push_back(form);
        }
    };
    add(u"-(" + inner + u")");
    add(u"-" + inner);
    if (const std::size_t times = inner.find(u'*'); times != std::u16string::npos) {
        add(u"-(" + inner.substr(0, times) + u")");
    }
    return forms;
}

namespace {

// The term each listed source (a row of the room, by its detail number) posts to the rows it is
// deducted from, as posted.
std::map<std::int16_t, std::u16string> PostedTerms(DocumentControl& doc, std::int16_t recNum,
                                                   const std::vector<std::int16_t>& listed) {
    std::map<std::int16_t, std::u16string> terms;
    for (const std::int32_t e : doc.Index().ElementsOfRoom(doc, recNum)) {
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e));
        if (kind < 0 || kind > 2) {
            continue;
        }
        for (std::int16_t k = 0; k < mdlDevelopTools::RowSlotCount(kind); ++k) {
            const std::int16_t d = doc.GetUserAreaInt(e, T::nDetailNum.Position + T::SlotOffset(k));
            // The first non-empty term for a number wins. A slot with an empty term does not
            // reserve its number, so a later slot with the same number can still supply one.
            if (d == 0 || terms.contains(d) ||
                std::find(listed.begin(), listed.end(), d) == listed.end()) {
                continue;
            }
            const std::u16string t = SourceTerm(doc, e, k);
            if (!t.empty()) {
                terms.emplace(d, t);
            }
        }
    }
    return terms;
}

} // namespace

std::u16string KeysHeldBy(DocumentControl& doc, std::int16_t recNum, const std::u16string& keys,
                          const std::u16string& formula) {
    const std::vector<std::int16_t> listed = DeductionKeys(keys);
    if (listed.empty()) {
        return keys;
    }
    const std::map<std::int16_t, std::u16string> terms = PostedTerms(doc, recNum, listed);
    // Each key claims one standing term of its source, in any of the term's forms.
    std::map<std::u16string, int> used;
    std::vector<std::int16_t> held;
    for (const std::int16_t key : listed) {
        const auto term = terms.find(key);
        // A key is dropped when no row of the room now posts a term under its number.
        if (term == terms.end()) {
            continue;
        }
        for (const std::u16string& form : TermForms(term->second)) {
            int standing = 0;
            for (std::size_t at = formula.find(form); at != std::u16string::npos;
                 at = formula.find(form, at + 1)) {
                const std::size_t end = at + form.size();
                // The character behind a match must end the term, so "-0.90" is not counted inside
                // "-0.90*2.00" or "-0.905".
                const bool whole = end == formula.size() || formula[end] == u'+' ||
                                   formula[end] == u'-' || formula[end] == u')';
                standing += whole ? 1 : 0;
            }
            // Claims are counted per spelling, not per key, so sources of equal size share the
            // occurrences. With "20.00-(0.90)-(0.90)" and keys "3 5 7" that all post "-(0.90)", 3
            // and 5 are kept and 7 is dropped.
            if (standing > used[form]) {
                ++used[form];
                held.push_back(key);
                break;
            }
        }
    }
    return DeductionKeysText(held);
}

namespace {

// The mark and count of each fitting on the drawing, by its number; empty without a Fits layer.
std::map<std::int16_t, std::pair<std::u16string, std::int16_t>> FittingMarks(DocumentControl& doc) {
    std::map<std::int16_t, std::pair<std::u16string, std::int16_t>> fittings;
    std::int16_t fitsLayer = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc.GetLayerNameInfo(u"Fits", fitsLayer, active, visible, selectable)) {
        return fittings;
    }
    for (const std::int32_t e : doc.DrawElements()) {
        if (doc.ElementLayer(e) == fitsLayer) {
            const FittingRecord r = FittingRecord::Read(doc.ReadElementArea(e));
            // emplace keeps the first record of a number; a later one with the same number is
            // ignored.
            fittings.emplace(r.nFitsNo, std::pair{r.sMark, r.nCount});
        }
    }
    return fittings;
}

} // namespace

std::u16string FittingsHeldBy(DocumentControl& doc, const std::u16string& list,
                              const std::u16string& formula) {
    if (list.find_first_not_of(u' ') == std::u16string::npos) {
        return list;
    }
    std::int16_t fitsLayer = -1;
    bool active = false, visible = false, selectable = false;
    if (!doc.GetLayerNameInfo(u"Fits", fitsLayer, active, visible, selectable)) {
        return list;
    }
    const auto fittings = FittingMarks(doc);
    std::u16string standing = formula;
    std::u16string held;
    for (const std::u16string& word : runtime::Split(list, u" ")) {
        if (word.empty()) {
            continue;
        }
        const auto n = runtime::IsNumeric(word) ? runtime::CInt(word) : runtime::CInt(u"0");
        const auto fitting = n ? fittings.find(n.Value()) : fittings.end();
        // Unlike in KeysHeldBy, an entry with no match on the drawing is kept, as there is no mark
        // to test it by. A matched one stays only if its term can be taken from the working copy,
        // so two equal entries need two terms.
        if (fitting == fittings.end() ||
            RemoveFittingTerm(standing, fitting->second.first, fitting->second.second, 1)) {
            held += word + u" ";
        }
    }
    return held;
}

// Shortens the caller's formula in place and returns the terms removed, fittings first, then keys.
// An entry whose term is not found adds nothing to the answer.
std::u16string TakeSourceTermsOut(DocumentControl& doc, std::int16_t recNum,
                                  const std::u16string& fittings, const std::u16string& keys,
                                  std::u16string& formula, bool toArea) {
    std::u16string taken;
    if (fittings.find_first_not_of(u' ') != std::u16string::npos) {
        const auto marks = FittingMarks(doc);
        for (const std::u16string& word : runtime::Split(fittings, u" ")) {
            const auto n = runtime::IsNumeric(word) ? runtime::CInt(word) : runtime::CInt(u"0");
            const auto fitting = n ? marks.find(n.Value()) : marks.end();
            if (fitting != marks.end() &&
                RemoveFittingTerm(formula, fitting->second.first, fitting->second.second, 1)) {
                const std::int16_t count = fitting->second.second;
                taken += count == 1 ? u"-" + fitting->second.first
                                    : u"-" + fitting->second.first + u"*" +
                                          runtime::CStr(static_cast<int>(count));
            }
        }
    }
    const std::vector<std::int16_t> listed = DeductionKeys(keys);
    // Fittings are looked up on the whole drawing, but keys only among the room's rows, so without
    // a room the fitting terms alone are returned.
    if (listed.empty() || recNum == 0) {
        return taken;
    }
    const std::map<std::int16_t, std::u16string> terms = PostedTerms(doc, recNum, listed);
    for (const std::int16_t key : listed) {
        const auto term = terms.find(key);
        if (term == terms.end()) {
            continue;
        }
        // The key's term in whichever form the row holds it, its last occurrence: the latest
        // deduction of that size.
        bool found = false;
        for (const std::u16string& form : TermForms(term->second)) {
            std::size_t last = std::u16string::npos;
            for (std::size_t at = FindTerm(formula, form, false); at != std::u16string::npos;
                 at = FindTerm(formula, form, false, at + 1)) {
                last = at;
            }
            if (last != std::u16string::npos) {
                formula.erase(last, form.size());
                found = true;
                break;
            }
        }
        if (found) {
            // The answer carries the source's term, not the spelling erased. With the term
            // "-(0.90*2.00)", the formula "12.50-(0.90)" becomes "12.50", and "-(0.90*2.00)" is
            // returned for an area, "-(0.90)" otherwise.
            taken += toArea ? term->second : WidthTerm(term->second);
        }
    }
    return taken;
}

bool PostedByKey(DocumentControl& doc, std::int16_t recNum, std::int16_t source) {
    if (recNum == 0 || source == 0) {
        return false;
    }
    for (const std::int32_t e : doc.Index().ElementsOfRoom(doc, recNum)) {
        const std::int16_t kind = mdlDevelopTools::GetTakeoffKindByLayerNo(doc.ElementLayer(e));
        if (kind < 0 || kind > 2) {
            continue;
        }
        for (std::int16_t k = 0; k < mdlDevelopTools::RowSlotCount(kind); ++k) {
            const std::int32_t o = T::SlotOffset(k);
            // Keys in a slot without a detail number do not count as a posting.
            if (doc.GetUserAreaInt(e, T::nDetailNum.Position + o) != 0 &&
                KeyCount(doc.ReadElementStr(e, T::sDeductionKeys.Position + o), source) > 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace mdlCommon
