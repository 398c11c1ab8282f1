// Names, offsets and the plan of the grid's lines, names and dimensions.
#include "drafting/GridLineLayout.h"

#include "platform/runtime/Runtime.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

// The sum is formed in 64 bits, so a start of 32767 with index 2 gives 32769 and does not wrap at
// the 16-bit limit.
std::u16string GridLineName(const std::u16string& prefix, std::int16_t start, int index) {
    return prefix + runtime::CStr(static_cast<long long>(start) + index);
}

void SetLayoutAxis(std::vector<double>& offsets, std::vector<std::u16string>& texts,
                   const std::vector<double>& spans, const std::vector<std::u16string>& names) {
    // The names decide the number of lines, not the spans. Names A, B, C with spans 3000, 4000, 0
    // give the offsets 0, 3000, 7000 and the closing 0. The line count of the layout is not
    // touched here; the caller has to set it to match.
    const std::size_t n = names.size();
    offsets.assign(n + 1, 0.0);
    texts.assign(n + 1, std::u16string());
    double running = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        offsets[i] = running;
        texts[i] = names[i];
        // A missing span adds nothing, so the next line falls on the same offset as this one.
        if (i < spans.size()) {
            running += spans[i];
        }
    }
}

namespace {

// The line ends pushed outward along the line by half a frame: for a vertical line the lower
// end comes first, for a horizontal one the left end.
void PlaceNames(GridLinePlan::Line& line, double f) {
    if (line.Kind == 0) {
        // The ends are sorted first, so the names move outward whichever way the line was drawn.
        // From -15000 to 24000 with a frame of 2000 they land at -16000 and 25000.
        const bool firstLower = line.Y1 < line.Y2;
        const double lo = firstLower ? line.Y1 : line.Y2;
        const double hi = firstLower ? line.Y2 : line.Y1;
        line.NameX = {line.X1, line.X1};
        line.NameY = {lo - f / 2.0, hi + f / 2.0};
    } else {
        const bool firstLeft = line.X1 < line.X2;
        const double lo = firstLeft ? line.X1 : line.X2;
        const double hi = firstLeft ? line.X2 : line.X1;
        line.NameX = {lo - f / 2.0, hi + f / 2.0};
        line.NameY = {line.Y1, line.Y1};
    }
}

GridLinePlan::Dim MakeDim(std::int16_t type, double x1, double y1, double x2, double y2, double dx,
                          double dy) {
    GridLinePlan::Dim dim;
    dim.Type = type;
    dim.DefX = {x1, x2};
    dim.DefY = {y1, y2};
    dim.DspX = dx;
    dim.DspY = dy;
    return dim;
}

} // namespace

GridLinePlan PlanGridLines(const GridLineLayout& layout, double k) {
    GridLinePlan plan;
    // A control that reports no usable scale draws at 1:1.
    const double s = (std::isfinite(k) && k > 0.0) ? 1.0 / k : 1.0;
    // At 1:100 the control reports k = 0.01, so s is 100 and the distances become 15000 for the
    // overhang, 10000 and 2500 for the dimensions and 2000 for the name frame.
    const double e = GridLinePaper::Overhang * s;
    const double d = GridLinePaper::SpanDims * s;
    const double g = GridLinePaper::OverallStep * s;
    const double f = GridLinePaper::NameFrame * s;

    // A negative count is taken as 0. With both counts 0 the plan comes back without lines or
    // dimensions and with its base point at the origin.
    const int n = std::max<int>(0, layout.nXCnt);
    const int m = std::max<int>(0, layout.nYCnt);
    auto at = [](const auto& values, int i) {
        using Value = typename std::decay_t<decltype(values)>::value_type;
        // An index outside the vector yields 0.0 or an empty name. This covers a count larger than
        // its vector and the index -1 that arises below when both axes are empty.
        return i >= 0 && i < static_cast<int>(values.size()) ? values[static_cast<size_t>(i)]
                                                             : Value{};
    };
    auto X = [&](int i) { return at(layout.dXSpan, i); };
    auto Y = [&](int j) { return at(layout.dYSpan, j); };
    auto XName = [&](int i) { return at(layout.cXText, i); };
    auto YName = [&](int j) { return at(layout.cYText, j); };

    if (n > 0 && m == 0) {
        // With one set only there is no crossing to hold the grid by, so the base point moves to
        // the lower end of the first X line, or to the left end of the first Y line below.
        plan.BaseY = -e;
    } else if (n == 0 && m > 0) {
        plan.BaseX = -e;
    }

    // Without lines of the other set, a set's lines reach as far beyond its own range as the
    // range is wide, plus the overhang.
    const double yFirst = m >= 1 ? Y(0) : X(0);
    // X offsets 0, 4000 and 9000 without Y lines give a range of 0 to 9000, so at 1:100 each
    // vertical line runs from -15000 to 24000.
    const double yLast = m >= 1 ? Y(m - 1) : X(n - 1);
    const double xFirst = n >= 1 ? X(0) : Y(0);
    const double xLast = n >= 1 ? X(n - 1) : Y(m - 1);

    for (int i = 0; i < n; ++i) {
        GridLinePlan::Line line;
        line.Kind = 0;
        line.X1 = X(i);
        line.Y1 = yFirst - e;
        line.X2 = X(i);
        line.Y2 = yLast + e;
        line.Name = XName(i);
        PlaceNames(line, f);
        plan.Lines.push_back(line);
    }
    for (int j = 0; j < m; ++j) {
        GridLinePlan::Line line;
        line.Kind = 1;
        line.X1 = xFirst - e;
        line.Y1 = Y(j);
        line.X2 = xLast + e;
        line.Y2 = Y(j);
        line.Name = YName(j);
        PlaceNames(line, f);
        plan.Lines.push_back(line);
    }

    // An axis of one line has no span to dimension.
    if (n >= 2) {
        const double a = yFirst - d;
        const double b = yLast + d;
        for (int i = 1; i < n; ++i) {
            // The second definition point doubles as the display point, which puts the dimension
            // line on the measured points themselves. Four X lines give three spans, hence six of
            // these and two overall dimensions.
            plan.Dims.push_back(MakeDim(1, X(i - 1), a, X(i), a, X(i), a));
            plan.Dims.push_back(MakeDim(1, X(i - 1), b, X(i), b, X(i), b));
        }
        // The overall dimension lies 125 paper millimetres out, still within the overhang of 150,
        // so the grid lines reach past both chains.
        const double a2 = yFirst - (d + g);
        const double b2 = yLast + d + g;
        plan.Dims.push_back(MakeDim(1, X(0), a2, X(n - 1), a2, X(n - 1), a2));
        plan.Dims.push_back(MakeDim(1, X(0), b2, X(n - 1), b2, X(n - 1), b2));
    }
    if (m >= 2) {
        // The same scheme turned by 90 degrees: c is the left side and dd the right, since d
        // already holds the span distance.
        const double c = xFirst - d;
        const double dd = xLast + d;
        for (int j = 1; j < m; ++j) {
            plan.Dims.push_back(MakeDim(2, c, Y(j - 1), c, Y(j), c, Y(j)));
            plan.Dims.push_back(MakeDim(2, dd, Y(j - 1), dd, Y(j), dd, Y(j)));
        }
        const double c2 = xFirst - (d + g);
        const double d2 = xLast + d + g;
        plan.Dims.push_back(MakeDim(2, c2, Y(0), c2, Y(m - 1), c2, Y(m - 1)));
        plan.Dims.push_back(MakeDim(2, d2, Y(0), d2, Y(m - 1), d2, Y(m - 1)));
    }
    return plan;
}
