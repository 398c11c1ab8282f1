// The fitting outlines by shape code, the elliptic arc points and the full-turn angle.
#include "fittings/mdlCommonFittingOutline.h"

#include <cmath>
#include <utility>

namespace mdlCommon {

namespace {

// Builds the point lists for fitting outlines, with angles in radians. MakeFittingOutline writes
// codes 0 to 12 as closed polygons placed around a centre and passes code 13 to
// MakeEllipseArcPoints as a full circle. The arc routine turns its polar end angles into ellipse
// parameters with QuadrantAngle, then steps evenly between them. Both routines replace the
// contents of the caller's vectors, except that an unknown code leaves them untouched.
constexpr double Tiny = 1e-6;
constexpr double Zero = 1e-11;

} // namespace

// Takes y before x, like atan2, but answers from 0 up to a full turn instead of going negative.
// For y = -1, x = 1 the arctangent is -pi/4 and the result 7*pi/4; for y = 1, x = -1 it is 3*pi/4.
double QuadrantAngle(double y, double x) {
    const double pi = 4.0 * std::atan(1.0);
    // Avoids the division. The origin also comes here and gives 3*pi/2, because y is not above 0.
    if (x == 0.0) {
        return y > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    }
    const double q = y / x;
    // A very small x can overflow the quotient; the direction is then treated as vertical.
    if (!std::isfinite(q)) {
        return y > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
    }
    const double r = std::atan(q);
    if (x < 0.0) {
        return pi + r;
    }
    return y < 0.0 ? pi + (pi + r) : r;
}

// Writes n + 1 points for n steps, in the direction of growing angle from angS to angE. a and b
// are the half axes and rot turns the a axis. The steps are equal in the ellipse parameter, not in
// the polar angle. When n or a half axis is too small it returns false with both vectors empty.
bool MakeEllipseArcPoints(double cx, double cy, double a, double b, double rot, double angS,
                          double angE, std::int16_t n, std::vector<double>& xs,
                          std::vector<double>& ys) {
    xs.clear();
    ys.clear();
    if (n <= 0 || a < Tiny || b < Tiny) {
        return false;
    }
    // Finds the parameter whose point lies in the given polar direction. With a = 2, b = 1, rot =
    // 0 and a polar angle of pi/4, the parameter is atan(2), about 1.107, not 0.785.
    const auto parameter = [&](double polar) {
        double theta = polar - rot;
        if (theta < Tiny) {
            theta += FullTurn;
        }
        double t = QuadrantAngle(a * std::sin(theta), b * std::cos(theta));
        // A parameter at or next to 0 is expressed as a full turn, as theta is above, so start and
        // end are compared on the same footing.
        if (t < Tiny) {
            t += FullTurn;
        }
        return t;
    };
    const double tS = parameter(angS);
    const double tE = parameter(angE);
    // The sweep is always positive: from 3*pi/2 to pi/2 the difference is -pi and the sweep pi.
    // Equal parameters mean a whole turn, not an empty arc.
    const double sweep = tS < tE ? tE - tS : tE - tS + FullTurn;
    const double step = sweep / n;
    // Unit vectors along the turned a axis and b axis.
    const double ux = std::cos(rot), uy = std::sin(rot);
    const double vx = -std::sin(rot), vy = std::cos(rot);
    xs.resize(static_cast<std::size_t>(n) + 1);
    ys.resize(static_cast<std::size_t>(n) + 1);
    const auto put = [&](std::size_t i, double c, double s, bool clean) {
        double x = cx + a * c * ux + b * s * vx;
        double y = cy + a * c * uy + b * s * vy;
        // Inner points come from repeated multiplication, so a coordinate that is only rounding
        // residue is set to exactly 0.
        if (clean) {
            x = std::abs(x) < Zero ? 0.0 : x;
            y = std::abs(y) < Zero ? 0.0 : y;
        }
        xs[i] = x;
        ys[i] = y;
    };
    double c = std::cos(tS);
    double s = std::sin(tS);
    put(0, c, s, false);
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    for (std::int16_t i = 1; i < n; ++i) {
        // Advances cosine and sine by the angle addition formulas, without a trigonometric call
        // per point. c2 is needed because the sine line still uses the old cosine.
        const double c2 = c * cosStep - s * sinStep;
        s = sinStep * c + cosStep * s;
        c = c2;
        put(static_cast<std::size_t>(i), c, s, true);
    }
    // Taken directly from the end parameter, so rounding gathered in the loop does not move the
    // end point.
    put(static_cast<std::size_t>(n), std::cos(tE), std::sin(tE), false);
    return true;
}

// w and h are the full size of the enclosing box and a and b the size of the cut or tab. The
// polygon codes need a below w and b below h, or the outline folds over itself.
bool MakeFittingOutline(std::int16_t code, double cx, double cy, double w, double h, double a,
                        double b, std::int16_t& count, std::vector<double>& xs,
                        std::vector<double>& ys) {
    // Nothing is written for an unknown code; the result then only tells whether the count passed
    // in was at least 1.
    if (code < 0 || code > 13) {
        return count >= 1;
    }
    // Here w serves as the radius, and h, a and b are not used. 39 steps give 40 points; a radius
    // below Tiny gives count 0 and false.
    if (code == 13) {
        // The circle's last point lands on its first: the whole turn from angle 0.
        count = MakeEllipseArcPoints(cx, cy, w, w, 0.0, 0.0, 1130.97335544 / 180.0, 39, xs, ys) ? 40
                                                                                                : 0;
        return count >= 1;
    }
    // With cx = 100 and w = 80, L is 60 and R is 140.
    const double L = cx - w / 2.0, R = cx + w / 2.0, D = cy - h / 2.0, T = cy + h / 2.0;
    const double ha = a / 2.0, hb = b / 2.0;
    std::vector<std::pair<double, double>> p;
    // Each list repeats its first point at the end to close the polygon, so the plain rectangle
    // has five points.
    switch (code) {
    case 0:
        p = {{L, D}, {L, T}, {R, T}, {R, D}, {L, D}};
        break;
    // Codes 1 to 4 cut an a by b corner out of the box: lower right, upper right, upper left,
    // lower left, with y growing upward.
    case 1:
        p = {{L, D}, {L, T}, {R, T}, {R, D + b}, {R - a, D + b}, {R - a, D}, {L, D}};
        break;
    case 2:
        p = {{L, D}, {L, T}, {R - a, T}, {R - a, T - b}, {R, T - b}, {R, D}, {L, D}};
        break;
    case 3:
        p = {{L, D}, {L, T - b}, {L + a, T - b}, {L + a, T}, {R, T}, {R, D}, {L, D}};
        break;
    case 4:
        p = {{L, D + b}, {L, T}, {R, T}, {R, D}, {L + a, D}, {L + a, D + b}, {L, D + b}};
        break;
    // Codes 5 to 8 cut a notch into the middle of one side: bottom, right, top, left.
    case 5:
        p = {{L, D},           {L, T},           {R, T},       {R, D}, {cx + ha, D},
             {cx + ha, D + b}, {cx - ha, D + b}, {cx - ha, D}, {L, D}};
        break;
    case 6:
        p = {{L, D},           {L, T},       {R, T}, {R, cy + hb}, {R - a, cy + hb},
             {R - a, cy - hb}, {R, cy - hb}, {R, D}, {L, D}};
        break;
    case 7:
        p = {{L, D}, {L, T}, {cx - ha, T}, {cx - ha, T - b}, {cx + ha, T - b}, {cx + ha, T},
             {R, T}, {R, D}, {L, D}};
        break;
    case 8:
        p = {{L, D}, {L, cy - hb}, {L + a, cy - hb}, {L + a, cy + hb}, {L, cy + hb}, {L, T}, {R, T},
             {R, D}, {L, D}};
        break;
    // Codes 9 to 12 leave a tab in the middle of one side, in the same order. The tab lies inside
    // the w by h box, so the body is smaller by b or a.
    case 9:
        p = {{L, D + b},   {L, T},       {R, T},           {R, D + b}, {cx + ha, D + b},
             {cx + ha, D}, {cx - ha, D}, {cx - ha, D + b}, {L, D + b}};
        break;
    case 10:
        p = {{L, D},           {L, T},     {R - a, T}, {R - a, cy + hb}, {R, cy + hb}, {R, cy - hb},
             {R - a, cy - hb}, {R - a, D}, {L, D}};
        break;
    case 11:
        p = {{L, D},           {L, T - b}, {cx - ha, T - b}, {cx - ha, T}, {cx + ha, T},
             {cx + ha, T - b}, {R, T - b}, {R, D},           {L, D}};
        break;
    default: // 12
        p = {{L, cy - hb}, {L, cy + hb}, {L + a, cy + hb}, {L + a, T},  {R, T},
             {R, D},       {L + a, D},   {L + a, cy - hb}, {L, cy - hb}};
        break;
    }
    count = static_cast<std::int16_t>(p.size());
    // Resizing also drops points left from a longer outline made earlier.
    xs.resize(p.size());
    ys.resize(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        xs[i] = p[i].first;
        ys[i] = p[i].second;
    }
    return true;
}

} // namespace mdlCommon
