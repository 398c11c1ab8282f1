// The placement transform that every copy, move, part placement and drag carries: building one
// from a base point, angle, scales, mirror and target point, composing, applying, taking apart,
// and the scaled encoding of exchange files and old part records.
#pragma once

#include "geometry/GeomPrimitives.h"

// Nine doubles, row-major, acting on the column (x, y, 1). In the ordinary encoding row 2 is
// (0, 0, 1), the upper-left 2x2 block holds rotation, scales and mirror and (m[2], m[5]) the
// translation. The scaled encoding keeps a pure rotation (with optional mirror) in the block,
// the translation divided by the scale k and m[8] = 1/k. Files store the nine doubles in order.
// A default-constructed transform is the identity.
struct ElementTransform {
    double m[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
};

// T(target) * R(angle) * S(sx, mirror ? -sy : sy) * T(-base): the base point lands on the
// target; the mirror flips the local y axis before the rotation. mirror == 1 mirrors, any other
// value does not. Nothing is validated: a zero scale gives a singular matrix. Always 0.
int GeomMakeTransform(GeomPoint base, double angle, double sx, double sy, int mirror,
                      GeomPoint target, ElementTransform* out);
// out = b * a, so a acts first. An operand whose m[6] exceeds GeomEpsilon (scale kept in the
// first column) is read as if its row 2 were (0, 0, 1/m[6]). out may be either operand.
void GeomComposeTransform(const ElementTransform& a, const ElementTransform& b,
                          ElementTransform* out);
// Maps p by rows 0 and 1 (no homogeneous division, so only the ordinary encoding maps points
// correctly). Always 0.
int GeomTransformPoint(GeomPoint p, const ElementTransform& t, GeomPoint* out);
// Translation, angle in [0, 2pi), positive scales and mirror (0 or 1) of an ordinary transform;
// GeomMakeTransform with base (0, 0) and the translation as target rebuilds it. Always 0.
int GeomDecomposeTransform(const ElementTransform& t, GeomPoint* translation, double* angle,
                           double* sx, double* sy, unsigned int* mirror);
// Scaled encoding with the single scale k (k2 is only checked). 0, or -1 (nothing written) when
// |k| or |k2| is at most GeomPointTolerance or mirror is neither 0 nor 1.
int GeomMakeScaledTransform(GeomPoint base, double angle, double k, double k2, int mirror,
                            GeomPoint target, ElementTransform* out);
// Origin, angle in [0, 2pi), scales 1/m[8] and mirror of a scaled transform (m[8] taken as
// 1/m[6] when below GeomEpsilon). 0, or -1 (nothing written) when neither m[8] nor m[6] holds a
// usable scale.
int GeomDecomposeScaledTransform(const ElementTransform& t, GeomPoint* origin, double* angle,
                                 double* sx, double* sy, int* mirror);
// p rotated about c by angle. Always 1.
int GeomRotatePoint(GeomPoint p, GeomPoint c, double angle, double* x, double* y);
// Converts a scaled transform to the ordinary encoding in place. 0, or -1 (t unchanged) when it
// holds no usable scale.
int GeomRebuildTransform(ElementTransform* t);
