// The polygon boolean and its helpers as they were before their searches were indexed: the
// reference the equivalence tests compare the product routines against. Same arguments and
// results as the routines of geometry/GeomBoolean.h.
#pragma once

#include "geometry/GeomBoolean.h"

namespace reference {

int GeomBoolPolylines(short nFlag, short nPnum1, const short* nPType1, const double* dPolyX1,
                      const double* dPolyY1, short nPnum2, const short* nPType2,
                      const double* dPolyX2, const double* dPolyY2, short* nNPnum, short nSize,
                      short* nPoly, short* nPType, double* dNPolyX, double* dNPolyY);
int GeomSplitArcPolygon(int nA, const short* typesA, const double* xsA, const double* ysA, int nB,
                        const short* typesB, const double* xsB, const double* ysB, ArcRing* out);
int GeomSplitArcsAtVertices(int nA, const short* typesA, const double* xsA, const double* ysA,
                            int nB, const double* xsB, const double* ysB, ArcRing* out);
int GeomPointInArcPolygon(double x, double y, int n, const short* types, const double* xs,
                          const double* ys);
int GeomPolygonIsClockwise(int n, const double* xs, const double* ys);

} // namespace reference
