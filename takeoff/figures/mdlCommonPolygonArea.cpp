// Area and area formula of a closed point row.
#include "figures/mdlCommonPolygonArea.h"

#include "document/DrawingSettingsArea.h"
#include "document/RecordLayout.h"
#include "document/VelmoraDocumentControl.h"
#include "framework/frmCADView.h"

#include "automation/CVelmoraCtrl.h"

#include "platform/runtime/Runtime.h"

#include <cmath>
#include <limits>
#include <optional>

namespace mdlCommon {

namespace {

// A difference below this counts as none in the rectangle test (drawing units).
constexpr double kAxisTolerance = 0.1;

std::int16_t AreaDecimalsOf(frmCADView& form) {
    return form.Document().ReadDrawingArea().GetInt(DrawingSettingsArea::AreaDecimals.Position);
}

// The value rounded by writing it with the decimals and reading it back; unrounded for a
// decimals setting without a pattern.
double Rounded(double value, std::int16_t decimals) {
    const std::u16string text = FormatDecimal(value, decimals);
    // Text that cannot be read back also leaves the value as it was.
    return text.empty() ? value : runtime::Val(text).ValueOr(value);
}

// The area as the control returns it, in square drawing units and unrounded; the callers scale and
// round it. Empty when the lists cannot be measured or the control reports failure.
std::optional<double> MeasuredArea(frmCADView& form, std::span<const double> xs,
                                   std::span<const double> ys) {
    // The control takes the point count as a 16-bit integer, so more than 32767 points are refused
    // before the cast below could change the number.
    if (xs.size() != ys.size() || xs.size() < 3 ||
        xs.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        return std::nullopt;
    }
    double area = 0.0;
    // The call fills in a length as well; it is not used here.
    double length = 0.0;
    if (form.VelmoraControl().GetAreaSizePoly(static_cast<std::int16_t>(xs.size()), xs.data(),
                                              ys.data(), area, length) == automation::False) {
        return std::nullopt;
    }
    return area;
}

// The vertical and horizontal side lengths of an axis-parallel four-point outline.
bool RectangleSides(std::span<const double> xs, std::span<const double> ys, double& vertical,
                    double& horizontal) {
    if (xs.size() != 4 || ys.size() != 4) {
        return false;
    }
    // The direction of the side before the one being tested. A first side shorter than the
    // tolerance both ways counts as vertical.
    bool lastVertical = false;
    if (std::abs(xs[0] - xs[1]) < kAxisTolerance) {
        lastVertical = true;
    } else if (std::abs(ys[0] - ys[1]) < kAxisTolerance) {
        lastVertical = false;
    } else {
        return false;
    }
    // Each side must run across the one before it. With (0,0), (0,3000), (4000,3000), (4000,0) the
    // first side is vertical, i = 1 sets horizontal to 4000 and i = 2 sets vertical to 3000.
    for (std::size_t i = 1; i <= 2; ++i) {
        const double dx = std::abs(xs[i + 1] - xs[i]);
        const double dy = std::abs(ys[i + 1] - ys[i]);
        if (lastVertical) {
            // Written as a negation so that a NaN difference is rejected too.
            if (!(dy < kAxisTolerance)) {
                return false;
            }
            horizontal = dx;
        } else {
            if (!(dx < kAxisTolerance)) {
                return false;
            }
            vertical = dy;
        }
        lastVertical = !lastVertical;
    }
    return true;
}

} // namespace

bool GetPolygonArea(frmCADView& form, std::span<const double> xs, std::span<const double> ys,
                    double& area) {
    const std::optional<double> measured = MeasuredArea(form, xs, ys);
    if (!measured) {
        return false;
    }
    area = Rounded(*measured / 1000000.0, AreaDecimalsOf(form));
    return true;
}

bool GetPolygonAreaFormula(frmCADView& form, std::span<const double> xs, std::span<const double> ys,
                           std::u16string& formula) {
    const std::int16_t decimals = AreaDecimalsOf(form);
    double vertical = 0.0;
    double horizontal = 0.0;
    // The sides are rounded one by one, so the product can differ from GetPolygonArea: at two
    // decimals, sides of 1004 and 9004 become 1 and 9, while the area rounds to 9.04.
    if (RectangleSides(xs, ys, vertical, horizontal)) {
        formula = FormulaNumber(Rounded(vertical / 1000.0, decimals)) + u"*" +
                  FormulaNumber(Rounded(horizontal / 1000.0, decimals));
        return true;
    }
    // An outline that cannot be measured is written as a zero area, not reported as a failure.
    const double area = MeasuredArea(form, xs, ys).value_or(0.0);
    formula = FormulaNumber(Rounded(area / 1000000.0, decimals)) + u"*1.0";
    return true;
}

} // namespace mdlCommon
