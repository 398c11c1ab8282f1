// The measured values of a closed point row as the room routines record them: the area in
// square metres rounded to the drawing's area decimals, and its area formula text.
//
// The points are the outline's vertices exactly as given: the outline closes from the last
// point back to the first, which is not repeated, and every point counts, (0, 0) included.
// The caller's lists are only read.
#pragma once

#include <span>
#include <string>

class frmCADView;

namespace mdlCommon {

// The enclosed area (the control's polygon measure of the form's drawing) / 1,000,000,
// rounded to the area decimals. False, `area` untouched, when the control cannot measure the
// points (fewer than three, lists of different lengths).
bool GetPolygonArea(frmCADView& form, std::span<const double> xs, std::span<const double> ys,
                    double& area);

// An axis-parallel four-point outline (each of its first three sides within 0.1 of an axis,
// turning at every corner) gives "V*H": its vertical, then its horizontal side in metres,
// rounded to the area decimals and written in the general number form. Any other outline
// gives its rounded area in the general number form followed by "*1.0". Always true.
bool GetPolygonAreaFormula(frmCADView& form, std::span<const double> xs, std::span<const double> ys,
                           std::u16string& formula);

} // namespace mdlCommon
