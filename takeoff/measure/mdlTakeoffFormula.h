// The running formula of a takeoff row: continued measurements add their terms to it, and
// length terms that share one height factor are gathered under that factor, as in (a+b)*h.
// Whatever form the running formula has, no term or factor of it is ever dropped: where the
// terms cannot be gathered safely, the new term is simply added, so the formula's value is
// always the sum of the measurements.
#pragma once

#include <string>

namespace mdlTakeoffFormula {

// The running length formula `prev` continued by the new measurement's formula `next`:
// "(1.20+3.40)*2.50" and "5.60*2.50" give "(1.20+3.40+5.60)*2.50"; "3.40*2.50" and "5.60"
// give "(3.40+5.60)*2.50" (a term without a factor takes the row's); "1.20+3.40" and "5.60"
// give "1.20+3.40+5.60". A running formula with more after its factor ("(a+b)*h-0.30"), or a
// new term with another factor, gives prev + "+" + next.
std::u16string MergeLengthFormula(const std::u16string& prev, const std::u16string& next);

} // namespace mdlTakeoffFormula
