// Tangent constructions: fillet arcs of lines and circles, tangent points from a point and
// common tangent lines.
#include "geometry/GeomTangent.h"

#include <gtest/gtest.h>
