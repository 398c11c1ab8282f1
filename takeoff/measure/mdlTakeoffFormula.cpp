// Gathering length terms under their shared height factor.
#include "measure/mdlTakeoffFormula.h"

#include <optional>

namespace mdlTakeoffFormula {
namespace {

// True when the text has a '+' or '-' outside parentheses (a sum, not one term or product).
bool HasTopLevelSum(std::u16string_view text) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'+' || c == u'-') && i > 0 && text[i - 1] != u'*' &&
                   text[i - 1] != u'/' && text[i - 1] != u'(') {
            return true;
        }
    }
    return depth != 0;
}

// A formula split into its terms and its factor: "(terms)factor" or "term*factor", where the
// factor starts with '*' and holds no sum of its own. None when it has no such form.
struct Split {
    std::u16string terms;
    std::u16string factor;
};

std::optional<Split> SplitFactor(const std::u16string& text) {
    if (!text.empty() && text.front() == u'(') {
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == u'(') {
                ++depth;
            } else if (text[i] == u')' && --depth == 0) {
                Split split{text.substr(1, i - 1), text.substr(i + 1)};
                if (split.factor.empty() || split.factor.front() != u'*' ||
                    HasTopLevelSum(split.factor)) {
                    return std::nullopt;
                }
                return split;
            }
        }
        return std::nullopt;
    }
    const std::size_t star = text.find(u'*');
    if (star == std::u16string::npos || star == 0) {
        return std::nullopt;
    }
    Split split{text.substr(0, star), text.substr(star)};
    if (HasTopLevelSum(split.terms) || HasTopLevelSum(split.factor) ||
        split.terms.find(u'(') != std::u16string::npos) {
        return std::nullopt;
    }
    return split;
}

} // namespace

std::u16string MergeLengthFormula(const std::u16string& prev, const std::u16string& next) {
    const std::u16string plain = prev + u"+" + next;
    if (prev.find(u'*') == std::u16string::npos) {
        return plain;
    }
    const std::optional<Split> running = SplitFactor(prev);
    if (!running) {
        return plain;
    }
    std::u16string terms;
    if (next.find(u'*') == std::u16string::npos && next.find(u'(') == std::u16string::npos) {
        // A term measured without the height takes the row's factor.
        terms = next;
    } else {
        const std::optional<Split> added = SplitFactor(next);
        if (!added || added->factor != running->factor) {
            return plain;
        }
        terms = added->terms;
    }
    return u"(" + running->terms + u"+" + terms + u")" + running->factor;
}

} // namespace mdlTakeoffFormula
