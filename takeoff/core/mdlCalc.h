// The formula evaluator: a takeoff row's formula text (numbers, fitting marks, + - * / and
// parentheses; no sign in front of a term) turned into its unrounded value. A fitting mark
// stands for the opening area in m² of the first catalogue "F" row of that mark, or for its
// width in m when the row that the context element carries is measured by length.
//
// Nothing here rounds, writes or shows anything; callers round to the drawing's decimals.
// A division by a divisor of magnitude 1e-6 or less makes the formula fail, and so does a
// nesting of parentheses beyond MaxNesting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class DocumentControl;

namespace mdlCalc {

inline constexpr std::size_t MaxFormulaLength = 32767;
// Parenthesised terms are evaluated recursively; a formula nested deeper than this fails
// instead of running out of stack. Hand-made formulas stay far below it.
inline constexpr int MaxNesting = 1000;

// True with the value in `result`. False when the counts of "(" and ")" differ (`result`
// untouched), or when the formula cannot be evaluated (`result` 0). `elementNo` is the takeoff
// figure in whose context fitting marks are read; 0 for none. The view's control is read
// unless one is passed.
bool EvalFormula(const std::u16string& formula, std::int32_t elementNo, double& result);
bool EvalFormula(DocumentControl& doc, const std::u16string& formula, std::int32_t elementNo,
                 double& result);

// The formula without the parenthesis check; `result` is 0 on failure.
bool CalcFormula(DocumentControl* doc, std::u16string_view formula, std::int32_t elementNo,
                 double& result);
// One term: a number, else a fitting mark.
bool CalcTerm(DocumentControl* doc, std::u16string_view term, std::int32_t elementNo,
              double& result);
// The value of a fitting mark in the element's context; false (result unchanged) when the
// element is missing or no usable "F" row carries the mark.
bool GetFittingValue(DocumentControl* doc, std::int32_t elementNo, std::u16string_view mark,
                     double& result);
// The opening area in m² of a fitting of width W, height H and second sizes a, b (mm), with
// the skirting height in m, the shape code text ("0" to "13") and the skirting flag.
double GetOpeningArea(double width, double height, double secondWidth, double secondHeight,
                      double skirtingHeight, const std::u16string& shapeCode,
                      std::int16_t skirtingFlag);

} // namespace mdlCalc
