// The list window's rewriting of the wall height in formula texts, for a formula pasted from a
// wall area row onto a length row or another wall (and back). Only characters are rewritten;
// a result is checked against the value the rewrite promises wherever the text can be worked
// out as plain arithmetic, and a text whose value would not follow is never handed back.
#include "list/frmCmdGatherViewEx.h"

#include "platform/forms/MsgBoxStyle.h"
#include "platform/forms/qt/ModalSeam.h"
#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace {

// A formula has more "*" than any real row; past this many passes the rewrite gives up.
constexpr int MaxPasses = 1000;

// Characters are compared as the user reads them: a full-width "＊" or "（" is the same sign.
char16_t Fold(char16_t c) {
    if (c >= u'！' && c <= u'～') {
        return static_cast<char16_t>(c - u'！' + u'!');
    }
    if (c == u'　') {
        return u' ';
    }
    return c;
}

bool IsDigit(char16_t c) {
    const char16_t f = Fold(c);
    return f >= u'0' && f <= u'9';
}

// The multiplier starting at the "*" at p: the "*" and every following digit, space or point.
std::size_t MultiplierLength(const std::u16string& text, std::size_t p, bool& isHeight) {
    std::size_t e = p + 1;
    isHeight = false;
    while (e < text.size()) {
        const char16_t c = Fold(text[e]);
        if (c == u'.') {
            isHeight = true;
        } else if (c != u' ' && !IsDigit(c)) {
            break;
        }
        ++e;
    }
    return e - p;
}

// The multiplier's number is the height, as written with its own decimals.
bool IsThatHeight(const std::u16string& digits, double height) {
    std::u16string folded;
    for (char16_t c : digits) {
        const char16_t f = Fold(c);
        if (f != u' ') {
            folded += f;
        }
    }
    const std::size_t point = folded.find(u'.');
    if (point == std::u16string::npos || !runtime::IsNumeric(folded)) {
        return false;
    }
    const double scale = std::pow(10.0, static_cast<double>(folded.size() - point - 1));
    return std::abs(runtime::CDbl(folded).Value() - std::round(height * scale) / scale) < 1e-9;
}

bool Balanced(const std::u16string& text) {
    int depth = 0;
    for (char16_t c : text) {
        const char16_t f = Fold(c);
        if (f == u'(') {
            ++depth;
        } else if (f == u')' && --depth < 0) {
            return false;
        }
    }
    return depth == 0;
}

// Plain arithmetic (numbers, + - * /, brackets) worked out; nothing for any other text, such
// as a fitting mark, so that such formulas are not held to a value check they cannot take.
class Arithmetic {
public:
    static std::optional<double> Of(const std::u16string& text) {
        Arithmetic a(text);
        std::optional<double> v = a.Sum();
        a.Blanks();
        if (!v || a.m_Pos != a.m_Text.size()) {
            return std::nullopt;
        }
        return v;
    }

private:
    explicit Arithmetic(const std::u16string& text) {
        for (char16_t c : text) {
            m_Text.push_back(Fold(c));
        }
    }
    void Blanks() {
        while (m_Pos < m_Text.size() && m_Text[m_Pos] == u' ') {
            ++m_Pos;
        }
    }
    bool Take(char16_t c) {
        Blanks();
        if (m_Pos < m_Text.size() && m_Text[m_Pos] == c) {
            ++m_Pos;
            return true;
        }
        return false;
    }
    std::optional<double> Sum() {
        std::optional<double> v = Product();
        while (v) {
            if (Take(u'+')) {
                const auto r = Product();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (Take(u'-')) {
                const auto r = Product();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> Product() {
        std::optional<double> v = Factor();
        while (v) {
            if (Take(u'*')) {
                const auto r = Factor();
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (Take(u'/')) {
                const auto r = Factor();
                v = (r && *r != 0.0) ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> Factor() {
        if (Take(u'-')) {
            const auto v = Factor();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (Take(u'+')) {
            return Factor();
        }
        if (Take(u'(')) {
            const auto v = Sum();
            return (v && Take(u')')) ? v : std::nullopt;
        }
        Blanks();
        const std::size_t start = m_Pos;
        while (m_Pos < m_Text.size() && (IsDigit(m_Text[m_Pos]) || m_Text[m_Pos] == u'.')) {
            ++m_Pos;
        }
        if (m_Pos == start) {
            return std::nullopt;
        }
        const auto n = runtime::CDbl(std::u16string_view(m_Text).substr(start, m_Pos - start));
        return n ? std::optional<double>(n.Value()) : std::nullopt;
    }

    std::u16string m_Text;
    std::size_t m_Pos = 0;
};

bool SameValue(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The multipliers the wall height wrote: "*" and a decimal number on a term that is added at
// every bracket level around it (one that starts its level or follows a "+": the height's
// insertion writes "((1.5+2)*2.4)" as well as "(3.5+2.1)*2.4"), and equal to dHeight (metres)
// where it is above 0. A multiplier on a subtracted term is an opening's width times its own
// height ("-0.90*2.00"), and no wall height; with `openings` it is taken as well, for a wall
// turned into a length, where the opening takes off its width. Each as its position and
// length, left to right; `onSubtracted` (when given) tells for each whether it stood on a
// subtracted term.
std::vector<std::pair<std::size_t, std::size_t>>
WallHeightMultipliers(const std::u16string& text, double dHeight, bool openings = false,
                      std::vector<bool>* onSubtracted = nullptr) {
    std::vector<std::pair<std::size_t, std::size_t>> found;
    // Per bracket level: whether the term being read on it is added.
    std::vector<bool> added{true};
    int subtracted = 0; // levels whose term is subtracted
    char16_t previous = 0;
    const auto setSign = [&](bool plus) {
        if (added.back() != plus) {
            subtracted += plus ? -1 : 1;
            added.back() = plus;
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const char16_t c = Fold(text[i]);
        if (c == u'(') {
            added.push_back(true);
        } else if (c == u')') {
            if (added.size() > 1) {
                setSign(true);
                added.pop_back();
            }
        } else if ((c == u'+' || c == u'-') && previous != u'*' && previous != u'/') {
            setSign(c == u'+');
        } else if (c == u'*' && (subtracted == 0 || openings)) {
            bool isHeight = false;
            const std::size_t len = MultiplierLength(text, i, isHeight);
            if (isHeight && (subtracted > 0 || dHeight <= 0.0 ||
                             IsThatHeight(text.substr(i + 1, len - 1), dHeight))) {
                found.emplace_back(i, len);
                if (onSubtracted != nullptr) {
                    onSubtracted->push_back(subtracted > 0);
                }
                i += len;
                previous = u'0';
                continue;
            }
        }
        if (c != u' ') {
            previous = c;
        }
        ++i;
    }
    return found;
}

// The formula with the wall height's multipliers made "*1": the value a removal has to keep.
std::u16string HeightsAsOne(std::u16string text, double dHeight) {
    const auto found = WallHeightMultipliers(text, dHeight, true);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        text.replace(it->first, it->second, u"*1");
    }
    return text;
}

// The first character other than a space before position `end` (exclusive), or 0.
char16_t PrevSign(const std::u16string& text, std::size_t end, std::size_t* at = nullptr) {
    while (end > 0) {
        --end;
        if (Fold(text[end]) != u' ') {
            if (at != nullptr) {
                *at = end;
            }
            return Fold(text[end]);
        }
    }
    return 0;
}

char16_t NextSign(const std::u16string& text, std::size_t from) {
    for (; from < text.size(); ++from) {
        if (Fold(text[from]) != u' ') {
            return Fold(text[from]);
        }
    }
    return 0;
}

void RemovalFailed() {
    forms::MsgBox(u"高さの掛け算の除去に失敗しました。", forms::vbOKOnly, u"エラー");
}

} // namespace

std::u16string frmCmdGatherViewEx::RemoveHeightMultiplier(std::u16string& cFormula,
                                                          double dHeight) {
    const std::u16string original = cFormula;
    std::vector<bool> subtracted;
    auto found = WallHeightMultipliers(cFormula, dHeight, true, &subtracted);
    if (!Balanced(cFormula) || found.size() > static_cast<std::size_t>(MaxPasses)) {
        RemovalFailed();
        return original;
    }
    // From the right, so that what is taken out never moves a place still to be visited,
    // except the opening bracket of a group unwrapped, which moves the places inside it.
    for (std::size_t k = found.size(); k-- > 0;) {
        const std::size_t p = found[k].first;
        cFormula.erase(p, found[k].second);
        std::size_t q = 0;
        // An opening's term keeps its first factor whole, brackets and all: "-((a+b)*h)"
        // takes off "-((a+b))", the width the opening's deduction knows as its own, so that
        // the term goes when the opening goes.
        if (PrevSign(cFormula, p, &q) != u')' || subtracted[k]) {
            continue;
        }
        // The bracket closed the group the height multiplied. Find its opening one.
        int depth = 0;
        std::size_t o = q;
        bool opened = false;
        while (o > 0) {
            --o;
            const char16_t c = Fold(cFormula[o]);
            if (c == u')') {
                ++depth;
            } else if (c == u'(') {
                if (depth == 0) {
                    opened = true;
                    break;
                }
                --depth;
            }
        }
        if (!opened) {
            RemovalFailed();
            cFormula = original;
            return original;
        }
        // Unwrap only a group that stands alone as terms of a sum: with a factor or a minus
        // beside it, "2*(a+b)" must stay bracketed.
        const char16_t before = PrevSign(cFormula, o);
        const char16_t after = NextSign(cFormula, p);
        const bool alone = (before == 0 || before == u'+' || before == u'(') &&
                           (after == 0 || after == u'+' || after == u'-' || after == u')');
        if (alone) {
            cFormula.erase(q, 1);
            cFormula.erase(o, 1);
            for (std::size_t j = 0; j < k; ++j) {
                if (found[j].first > o) {
                    --found[j].first;
                }
            }
        }
    }
    const auto kept = Arithmetic::Of(HeightsAsOne(original, dHeight));
    const auto now = Arithmetic::Of(cFormula);
    if (!Balanced(cFormula) || (kept && (!now || !SameValue(*kept, *now)))) {
        RemovalFailed();
        cFormula = original;
        return original;
    }
    return cFormula;
}

bool frmCmdGatherViewEx::OpeningWidthsReadable(const std::u16string& cFormula) {
    for (std::size_t o = 0; o < cFormula.size(); ++o) {
        if (Fold(cFormula[o]) != u'(') {
            continue;
        }
        std::size_t sign = 0;
        if (PrevSign(cFormula, o, &sign) != u'-') {
            continue;
        }
        const char16_t beforeSign = PrevSign(cFormula, sign);
        if (beforeSign == u'*' || beforeSign == u'/') {
            continue;
        }
        // The group's own terms, each of which must be a product; the group has to stand
        // alone as a term, since "-(3-1)*2.4" is a width times the height.
        std::vector<bool> products{false};
        int depth = 0;
        std::size_t c = o + 1;
        char16_t previous = u'(';
        for (; c < cFormula.size(); ++c) {
            const char16_t ch = Fold(cFormula[c]);
            if (ch == u'(') {
                ++depth;
            } else if (ch == u')') {
                if (depth == 0) {
                    break;
                }
                --depth;
            } else if (depth == 0 && (ch == u'+' || ch == u'-') && previous != u'*' &&
                       previous != u'/' && previous != u'(') {
                products.push_back(false);
            } else if (depth == 0 && ch == u'*') {
                products.back() = true;
            }
            if (ch != u' ') {
                previous = ch;
            }
        }
        if (c >= cFormula.size()) {
            return true; // unbalanced: the removal itself refuses it
        }
        const char16_t after = NextSign(cFormula, c + 1);
        const bool alone = after == 0 || after == u'+' || after == u'-' || after == u')';
        if (alone && products.size() > 1 &&
            std::find(products.begin(), products.end(), false) != products.end()) {
            return false;
        }
    }
    return true;
}

std::u16string frmCmdGatherViewEx::ReplaceHeightMultiplier(std::u16string& cFormula,
                                                           const std::u16string& cHeight,
                                                           double dHeight) {
    if (!runtime::IsNumeric(cHeight)) {
        return cFormula;
    }
    const std::u16string by = u"*" + cHeight;
    const auto found = WallHeightMultipliers(cFormula, dHeight);
    if (found.size() > static_cast<std::size_t>(MaxPasses)) {
        forms::MsgBox(u"高さの掛け算の置換に失敗しました。", forms::vbOKOnly, u"エラー");
        return cFormula;
    }
    // Each multiplier is replaced where it stands, whole: "*2.4" inside "*2.45" is another
    // height and is replaced as that.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        cFormula.replace(it->first, it->second, by);
    }
    return cFormula;
}

void frmCmdGatherViewEx::AppendHeightTerm(std::u16string& cTerm, const std::u16string& cHeight,
                                          std::u16string& cOut, bool bNegative) {
    if (cTerm.empty()) {
        return;
    }
    // A "+" that ends the run belongs between this term and the next one, not inside it.
    std::size_t end = cTerm.size();
    while (end > 0 && (Fold(cTerm[end - 1]) == u'+' || Fold(cTerm[end - 1]) == u' ')) {
        --end;
    }
    const std::u16string tail = cTerm.substr(end);
    const std::u16string term = cTerm.substr(0, end);
    const bool hasPlus = term.find_first_of(u"+＋") != std::u16string::npos;
    if (term.empty()) {
        // Only signs: nothing to multiply.
    } else if (bNegative) {
        if (runtime::IsNumeric(term)) {
            const bool hasMinus = term.find_first_of(u"-－") != std::u16string::npos;
            cOut += hasMinus ? u"(" + term + u")*" + cHeight : term + u"*" + cHeight;
        } else {
            cOut += term;
        }
    } else if (hasPlus) {
        cOut += u"(" + term + u")*" + cHeight;
    } else if (runtime::IsNumeric(term)) {
        cOut += term + u"*" + cHeight;
    } else {
        cOut += term;
    }
    cOut += tail;
    cTerm.clear();
}

std::u16string frmCmdGatherViewEx::InsertHeightMultiplier(const std::u16string& cFormula,
                                                          const std::u16string& cHeight) {
    if (!runtime::IsNumeric(cHeight) || !Balanced(cFormula)) {
        return cFormula;
    }
    std::u16string out, pos, neg, mul;
    int state = 0;
    for (const char16_t c : cFormula) {
        const char16_t f = Fold(c);
        switch (state) {
        case 0:
            if (IsDigit(c)) {
                pos += c;
                state = 1;
            } else {
                out += c;
                state = f == u'+' ? 1 : f == u'-' ? -1 : f == u'*' ? 2 : 0;
            }
            break;
        case 1:
            if (f == u'-' || f == u'*' || f == u'(' || f == u')') {
                if (f == u'*') {
                    // Only the last term of a sum is the product's first factor.
                    const std::size_t plus = pos.find_last_of(u"+＋");
                    if (plus != std::u16string::npos) {
                        std::u16string head = pos.substr(0, plus + 1);
                        AppendHeightTerm(head, cHeight, out, false);
                        pos.erase(0, plus + 1);
                    }
                }
                AppendHeightTerm(pos, cHeight, out, false);
                out += c;
                state = f == u'-' ? -1 : f == u'*' ? 2 : 0;
            } else {
                pos += c;
            }
            break;
        case 2:
            if (f == u'+' || f == u'-' || f == u'(' || f == u')') {
                out += mul;
                mul.clear();
                out += c;
                state = f == u'+' ? 1 : f == u'-' ? -1 : 0;
            } else {
                mul += c;
            }
            break;
        default:
            if (f == u'+' || f == u'*' || f == u'-' || f == u'(' || f == u')') {
                AppendHeightTerm(neg, cHeight, out, true);
                out += c;
                state = f == u'+' ? 1 : f == u'*' ? 2 : f == u'-' ? -1 : 0;
            } else {
                neg += c;
            }
            break;
        }
    }
    if (state == -1) {
        AppendHeightTerm(neg, cHeight, out, true);
    } else if (state == 1) {
        AppendHeightTerm(pos, cHeight, out, false);
    } else if (state == 2) {
        out += mul;
    }
    // Where the term-by-term reading cannot be trusted (a bracket behind a factor, say), the
    // whole formula is multiplied instead: same value, plainer text.
    const auto before = Arithmetic::Of(cFormula);
    const auto after = Arithmetic::Of(out);
    const auto height = runtime::CDbl(cHeight);
    if (!Balanced(out) ||
        (before && height && (!after || !SameValue(*before * height.Value(), *after)))) {
        return u"(" + cFormula + u")*" + cHeight;
    }
    return out;
}
