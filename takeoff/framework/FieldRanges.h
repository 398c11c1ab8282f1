// The ranges of the values estimators type that several dialogs share, and that the drawing's
// settings and records keep: what a dialog accepts is what a record may hold.
#pragma once

#include "framework/FieldNumber.h"
#include "framework/FieldText.h"

namespace FieldRanges {

// A storey, ceiling or skirting height in millimetres: up to 100 m.
inline constexpr double MaxMillimetres = 100000.0;
// A height of the member master in metres: up to 100 m.
inline constexpr double MaxMetres = 100.0;
// A length measured on the plan, in metres: up to 10 km.
inline constexpr double MaxPlanMetres = 10000.0;
// A length drawn on the plan, in millimetres: the same 10 km.
inline constexpr double MaxPlanMillimetres = 10000000.0;
// An area measured on the plan, in square metres: up to 10 km by 10 km.
inline constexpr double MaxPlanSquareMetres = 100000000.0;
// A factor of the member master.
inline constexpr double MaxFactor = 10000.0;
// A text height of the environment settings, in millimetres on the drawing.
inline constexpr double MinTextHeight = 0.1;
inline constexpr double MaxTextHeight = 10000.0;

// A height in millimetres whose 0 means "none" or "not known yet"; any other height is at least
// what a formula writes as 0.001 m.
inline FieldNumber::Rule MillimetreHeight() {
    return FieldNumber::Rule::ZeroOrMore().WrittenWith(0.001, 3).Range(0.0, MaxMillimetres);
}
// A storey height in millimetres that multiplies walls: above 0.
inline FieldNumber::Rule StoreyHeight() {
    return FieldNumber::Rule::Factor().WrittenWith(0.001, 3).Range(0.0, MaxMillimetres);
}
// A master height in metres (0 is none), with the two decimals the master shows.
inline FieldNumber::Rule MetreHeight() {
    return FieldNumber::Rule::ZeroOrMore().WrittenWith(1.0, 2).Range(0.0, MaxMetres);
}
// A master factor (0 is none), with the two decimals the master shows.
inline FieldNumber::Rule MasterFactor() {
    return FieldNumber::Rule::ZeroOrMore().WrittenWith(1.0, 2).Range(0.0, MaxFactor);
}
// A length drawn on the plan in millimetres (a radius, a distance, a column's side): above 0.
inline FieldNumber::Rule PlanLength() {
    return FieldNumber::Rule::Factor().Range(0.0, MaxPlanMillimetres);
}
// A shift on the plan in millimetres, either way along an axis.
inline FieldNumber::Rule PlanShift() {
    return FieldNumber::Rule::Decimal().Range(-MaxPlanMillimetres, MaxPlanMillimetres);
}
// A text height in millimetres.
inline FieldNumber::Rule TextHeight() {
    return FieldNumber::Rule::Factor().Range(MinTextHeight, MaxTextHeight);
}
// A formula the estimator types: one line, kept as typed in the row, its label and the output
// file.
inline FieldText::Rule Formula() {
    return FieldText::Rule::Any().OneLine().Named(u"計算式");
}

} // namespace FieldRanges
