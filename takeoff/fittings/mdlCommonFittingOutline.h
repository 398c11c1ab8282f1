// The face-on outline of a fitting in an elevation drawing: a closed polygon around a centre
// chosen by the fitting's shape code and sized by its width, height and the two sizes of a
// notch or tab; with the points of an elliptic arc (the round shape) and the angle of a
// vector over a full turn. They keep no state and only fill the arrays they are given.
#pragma once

#include <cstdint>
#include <vector>

namespace mdlCommon {

// The full turn as the outline routines take it (not 2 pi to full precision).
inline constexpr double FullTurn = 6.283185308;

// The outline of shape code `code` (0 to 13) centred on (cx, cy): count and points, the last
// point repeating the first. A code outside 0 to 13 leaves arrays and count as they are. True
// when count is at least 1.
bool MakeFittingOutline(std::int16_t code, double cx, double cy, double w, double h, double a,
                        double b, std::int16_t& count, std::vector<double>& xs,
                        std::vector<double>& ys);

// n + 1 points of the elliptic arc with centre (cx, cy), semi-axis a along direction rot and b
// across it, from polar angle angS to angE (radians). False, arrays emptied, for n = 0 or a
// radius below 1e-6.
bool MakeEllipseArcPoints(double cx, double cy, double a, double b, double rot, double angS,
                          double angE, std::int16_t n, std::vector<double>& xs,
                          std::vector<double>& ys);

// The angle of the vector (x, y) in [0, 2 pi).
double QuadrantAngle(double y, double x);

} // namespace mdlCommon
