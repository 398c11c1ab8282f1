// The kernel's tolerances are compile-time constants; this unit keeps the library non-empty
// and checks at build time that they keep their documented values.
#include "geometry/GeomTolerance.h"

static_assert(GeomEpsilon == 1.0 / 8388608.0, "GeomEpsilon is 2^-23");
static_assert(GeomPointTolerance < GeomSegmentTolerance, "point slack is the tighter one");
static_assert(GeomFootFarSlack == 100.0 * GeomEpsilon,
              "the far-end foot slack is 100 x GeomEpsilon");
static_assert(GeomTwoPi == 2.0 * GeomPi && GeomHalfPi == GeomPi / 2.0,
              "the turns are exact multiples of one another");
