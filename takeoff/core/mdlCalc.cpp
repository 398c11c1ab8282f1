// The formula evaluator: terms split at the operators of the outer level, parenthesised terms
// evaluated recursively, then multiplication and division folded before addition and
// subtraction, all left to right.
#include "core/mdlCalc.h"

#include "core/CatalogFields.h"
#include "core/mdlGatherCommonCatalog.h"
#include "document/DocumentControl.h"
#include "document/DrawingSettingsArea.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace mdlCalc {

namespace {

// Operator codes of a term: the operator that follows it; Folded marks a term taken into the
// one before it.
enum OperatorCode : std::int16_t { Folded = 0, Plus = 1, Minus = 2, Times = 3, Divide = 4 };

// A divisor this small is taken for a zero that lost its last digits: the formula fails
// rather than giving the dividend or a huge quotient.
constexpr double SmallestDivisor = 1e-6;

// User-data positions read from the context element.
constexpr std::int32_t SkirtingHeightAt = 87;
constexpr std::int32_t PartCodeAt = 99;
constexpr std::int32_t FinishCodeAt = 103;

// Fields of a catalogue fitting row.
constexpr std::size_t MarkField = 1, WidthField = 3, HeightField = 4, SkirtingField = 6,
                      ShapeField = 7, SecondWidthField = 8, SecondHeightField = 9;
constexpr std::size_t FittingRowFields = 11;

std::int16_t OperatorOf(char16_t c) {
    switch (c) {
    case u'+':
        return Plus;
    case u'-':
        return Minus;
    case u'*':
        return Times;
    case u'/':
        return Divide;
    default:
        return Folded;
    }
}

// One term's value: a parenthesised term without its first and last characters as a formula of
// its own, any other term as a number or a fitting mark.
bool EvaluateTerm(DocumentControl* doc, std::u16string_view term, bool parenthesised,
                  std::int32_t elementNo, double& value, int level);

// One level of a formula whose spaces are already removed.
bool EvaluateLevel(DocumentControl* doc, std::u16string_view text, std::int32_t elementNo,
                   double& result, int level) {
    result = 0.0;
    if (level > MaxNesting) {
        return false;
    }
    std::vector<double> values;
    std::vector<std::int16_t> codes;
    int depth = 0;
    std::size_t start = 0;
    bool parenthesised = false;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        std::int16_t code = Plus; // the end of the text ends the last term
        if (i < text.size()) {
            const char16_t c = text[i];
            if (c == u'(') {
                ++depth;
                parenthesised = true;
                continue;
            }
            if (c == u')') {
                --depth;
                continue;
            }
            code = depth == 0 ? OperatorOf(c) : std::int16_t{Folded};
            if (code == Folded) {
                continue;
            }
        }
        double value = 0.0;
        if (!EvaluateTerm(doc, text.substr(start, i - start), parenthesised, elementNo, value,
                          level)) {
            return false;
        }
        parenthesised = false;
        values.push_back(value);
        codes.push_back(code);
        start = i + 1;
    }

    const std::size_t count = values.size();
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t next = k + 1;
        while (codes[k] == Times || codes[k] == Divide) {
            if (codes[k] == Times) {
                values[k] *= values[next];
            } else {
                if (std::fabs(values[next]) <= SmallestDivisor) {
                    return false;
                }
                values[k] /= values[next];
            }
            if (!std::isfinite(values[k])) {
                return false;
            }
            codes[k] = codes[next];
            codes[next] = Folded;
            ++next;
        }
    }

    double total = values[0];
    std::int16_t pending = codes[0];
    for (std::size_t k = 1; k < count; ++k) {
        if (codes[k] == Folded) {
            continue;
        }
        total = pending == Minus ? total - values[k] : total + values[k];
        if (!std::isfinite(total)) {
            return false;
        }
        pending = codes[k];
    }
    result = total;
    return true;
}

bool EvaluateTerm(DocumentControl* doc, std::u16string_view term, bool parenthesised,
                  std::int32_t elementNo, double& value, int level) {
    if (!parenthesised) {
        return CalcTerm(doc, term, elementNo, value);
    }
    if (term.size() < 2) {
        return false;
    }
    return EvaluateLevel(doc, term.substr(1, term.size() - 2), elementNo, value, level + 1);
}

// A whole number of a fitting row's field as its digits: empty or not a number gives "0";
// none when the number does not fit 16 bits.
std::optional<std::int16_t> WholeNumberField(std::u16string_view field) {
    const std::u16string text = runtime::Trim(field);
    if (text.empty() || !runtime::IsNumeric(text)) {
        return std::int16_t{0};
    }
    const auto value = runtime::CInt(text);
    if (!value) {
        return std::nullopt;
    }
    return value.Value();
}

// Whether the row of these codes is measured by length: the kind code of its catalogue "B"
// row (trimmed codes, letter case ignored) is 1, or empty or no number; both codes empty count
// as a length row too. It is the row's own unit that decides, not the drawing mode: a plan
// wall is picked along its length but measured in m2, and its fittings are areas there.
bool IsMeasuredByLength(const std::u16string& partCode, const std::u16string& finishCode) {
    if (partCode.empty() && finishCode.empty()) {
        return true;
    }
    const std::u16string part = runtime::Trim(partCode);
    const std::u16string finish = runtime::Trim(finishCode);
    bool found = false;
    bool length = false;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() != u'B') {
            return true;
        }
        const auto p = catalogfields::Field(row, 1);
        const auto f = catalogfields::Field(row, 2);
        if (!p || !f || !runtime::TextEquals(runtime::Trim(*p), part) ||
            !runtime::TextEquals(runtime::Trim(*f), finish)) {
            return true;
        }
        found = true;
        const auto code = catalogfields::Field(row, 7);
        const std::u16string text = code ? runtime::Trim(*code) : std::u16string();
        if (text.empty() || !runtime::IsNumeric(text)) {
            length = true;
        } else {
            const auto value = runtime::CInt(text);
            length = !value || value.Value() == 1;
        }
        return false;
    });
    return found && length;
}

bool Evaluate(DocumentControl* doc, const std::u16string& formula, std::int32_t elementNo,
              double& result) {
    const auto open = std::count(formula.begin(), formula.end(), u'(');
    const auto close = std::count(formula.begin(), formula.end(), u')');
    if (open != close) {
        return false;
    }
    return CalcFormula(doc, formula, elementNo, result);
}

} // namespace

bool EvalFormula(const std::u16string& formula, std::int32_t elementNo, double& result) {
    return Evaluate(CurrentDocument(), formula, elementNo, result);
}

bool EvalFormula(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                 double& result) {
    return Evaluate(&doc, formula, elementNo, result);
}

bool CalcFormula(DocumentControl* doc, std::u16string_view formula, std::int32_t elementNo,
                 double& result) {
    result = 0.0;
    if (formula.size() > MaxFormulaLength) {
        return false;
    }
    if (formula.find(u' ') == std::u16string_view::npos) {
        return EvaluateLevel(doc, formula, elementNo, result, 0);
    }
    std::u16string text(formula);
    text.erase(std::remove(text.begin(), text.end(), u' '), text.end());
    return EvaluateLevel(doc, text, elementNo, result, 0);
}

bool CalcTerm(DocumentControl* doc, std::u16string_view term, std::int32_t elementNo,
              double& result) {
    if (!term.empty() && runtime::IsNumeric(term)) {
        const auto value = runtime::Val(term);
        if (!value) {
            return false;
        }
        result = value.Value();
        return true;
    }
    return GetFittingValue(doc, elementNo, term, result);
}

bool GetFittingValue(DocumentControl* doc, std::int32_t elementNo, std::u16string_view mark,
                     double& result) {
    if (elementNo < 1 || doc == nullptr || !doc->ElementExists(elementNo)) {
        return false;
    }
    std::u16string_view fitting;
    catalogfields::ForEachRow([&](std::u16string_view row) {
        if (row.front() != u'F') {
            return true;
        }
        const auto field = catalogfields::Field(row, MarkField);
        if (field && runtime::TextEquals(runtime::Trim(*field), mark)) {
            fitting = row;
        }
        return fitting.empty();
    });
    if (fitting.empty() || catalogfields::FieldCount(fitting) < FittingRowFields) {
        return false;
    }
    const auto number = [&](std::size_t n) {
        return runtime::Val(*catalogfields::Field(fitting, n));
    };
    const auto width = number(WidthField);
    const auto height = number(HeightField);
    const auto secondWidth = number(SecondWidthField);
    const auto secondHeight = number(SecondHeightField);
    const std::u16string_view shapeText = *catalogfields::Field(fitting, ShapeField);
    const auto shape = WholeNumberField(shapeText);
    const auto skirtingFlag = WholeNumberField(*catalogfields::Field(fitting, SkirtingField));
    if (!width || !height || !secondWidth || !secondHeight || !shape || !skirtingFlag) {
        return false;
    }

    const UserAreaBytes area = doc->ReadElementArea(elementNo);
    const double skirtingHeight = area.GetDouble(SkirtingHeightAt) / 1000.0;
    double value = 0.0;
    if (IsMeasuredByLength(area.GetStr(PartCodeAt), area.GetStr(FinishCodeAt))) {
        // The opening's width, chosen by the shape field as it stands.
        if (shapeText == u"1" || shapeText == u"4" || shapeText == u"5" || shapeText == u"10" ||
            shapeText == u"12") {
            value = (width.Value() - secondWidth.Value()) / 1000.0;
        } else if (shapeText == u"9") {
            value = secondWidth.Value() / 1000.0;
        } else if (shapeText == u"13") {
            value = 0.0;
        } else {
            value = width.Value() / 1000.0;
        }
    } else {
        value =
            GetOpeningArea(width.Value(), height.Value(), secondWidth.Value(), secondHeight.Value(),
                           skirtingHeight, runtime::CStr(static_cast<int>(*shape)), *skirtingFlag);
    }
    if (!std::isfinite(value)) {
        return false;
    }
    result = value;
    return true;
}

double GetOpeningArea(double width, double height, double secondWidth, double secondHeight,
                      double skirtingHeight, const std::u16string& shapeCode,
                      std::int16_t skirtingFlag) {
    const double w = width / 1000.0;
    const double h = height / 1000.0;
    const double p = secondWidth / 1000.0;
    const double q = secondHeight / 1000.0;
    const double s = skirtingHeight;
    const bool flag = skirtingFlag != 0;
    const auto is = [&](std::initializer_list<const char16_t*> codes) {
        return std::any_of(codes.begin(), codes.end(),
                           [&](const char16_t* code) { return shapeCode == code; });
    };
    if (is({u"", u"0"})) {
        return flag ? w * (h - s) : w * h;
    }
    if (is({u"1", u"4", u"5"})) {
        return flag ? w * (h - s) - p * (q - s) : w * h - p * q;
    }
    if (is({u"2", u"3", u"6", u"7", u"8"})) {
        return flag ? w * (h - s) - p * q : w * h - p * q;
    }
    if (is({u"9"})) {
        return flag ? w * (h - q) + p * (q - s) : w * (h - q) + p * q;
    }
    if (is({u"10", u"12"})) {
        return flag ? p * q + (w - p) * (h - s) : p * q + (w - p) * h;
    }
    if (is({u"11"})) {
        return flag ? p * q + w * (h - q - s) : w * (h - q) + p * q;
    }
    if (is({u"13"})) {
        return 3.14 * w * w;
    }
    return 0.0;
}

} // namespace mdlCalc
