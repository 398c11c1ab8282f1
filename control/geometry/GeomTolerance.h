// The tolerances of the plane geometry kernel, named once. Every comparison in the kernel
// uses one of these, so that drawing, picking, snapping and measuring agree on ties.
#pragma once

// Zero vectors, degenerate segment lengths, collinearity, the on-circle test: 2^-23.
inline constexpr double GeomEpsilon = 1.1920928955078125e-7;
// Coincident points, minimum radius, a point on a sampled curve.
inline constexpr double GeomPointTolerance = 0.00002;
// The far-end slack of the perpendicular foot, in squared-length units (100 x GeomEpsilon).
inline constexpr double GeomFootFarSlack = 1.1920928955078125e-5;
// A point on a segment.
inline constexpr double GeomSegmentTolerance = 0.005;
// Angular slack of the on-arc test: 0.005 degree in radians.
inline constexpr double GeomAngleTolerance = 8.726646259971648e-5;
// The on-ellipse test on the normalised quadratic form.
inline constexpr double GeomEllipseTolerance = 0.001;

// Half a turn, a whole turn and a quarter turn in radians, as the double values every angle
// rule uses.
inline constexpr double GeomPi = 3.141592653589793;
inline constexpr double GeomTwoPi = 6.283185307179586;
inline constexpr double GeomHalfPi = 1.5707963267948966;
// 2 / pi: quarter turns per radian, for dividing a sweep into chords by the quarter.
inline constexpr double GeomTwoOverPi = 0.6366197723675814;
// Degrees to radians (pi / 180, also one degree in radians) and radians to degrees.
inline constexpr double GeomDegreesToRadians = 0.017453292519943295;
inline constexpr double GeomRadiansToDegrees = 57.29577951308232;
