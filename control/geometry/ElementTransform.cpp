// Placement transforms. Products are formed in a fixed order so that a placement built twice
// gives the same doubles, which undo, file round trips and comparisons rely on.
#include "geometry/ElementTransform.h"

#include "geometry/GeomTolerance.h"

#include <algorithm>
#include <cmath>

namespace {

// The default transform is the identity, so only the last column needs filling.
ElementTransform Translation(double dx, double dy) {
    ElementTransform t;
    t.m[2] = dx;
    t.m[5] = dy;
    return t;
}

// A transform that keeps its scale in the first column of row 2 is read as the ordinary one.
void NormaliseRow2(ElementTransform& t) {
    // Only a positive m[6] triggers this, and it then replaces whatever m[8] held: m[6] = 4 gives
    // row 2 as (0, 0, 0.25).
    if (t.m[6] > GeomEpsilon) {
        t.m[8] = 1.0 / t.m[6];
        t.m[6] = 0.0;
        t.m[7] = 0.0;
    }
}

} // namespace

int GeomMakeTransform(GeomPoint base, double angle, double sx, double sy, int mirror,
                      GeomPoint target, ElementTransform* out) {
    const ElementTransform toOrigin = Translation(-base.x, -base.y);
    ElementTransform scale;
    scale.m[0] = sx;
    scale.m[4] = mirror == 1 ? -sy : sy;
    ElementTransform rotation;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    rotation.m[0] = c;
    rotation.m[1] = -s;
    rotation.m[3] = s;
    rotation.m[4] = c;
    const ElementTransform toTarget = Translation(target.x, target.y);

    ElementTransform product;
    // The product grows from its left end, the last step applied: target times rotation, then
    // times scale, then times the move to the origin. With base (1, 0), a quarter turn, scales 2
    // and target (5, 5), the point (2, 0) goes to (1, 0), (2, 0), (0, 2) and lands on (5, 7).
    GeomComposeTransform(rotation, toTarget, &product);
    GeomComposeTransform(scale, product, &product);
    GeomComposeTransform(toOrigin, product, &product);
    *out = product;
    return 0;
}

void GeomComposeTransform(const ElementTransform& a, const ElementTransform& b,
                          ElementTransform* out) {
    // Working on copies lets out be one of the operands and keeps the row 2 rewrite away from the
    // caller's matrices.
    ElementTransform first = a;
    ElementTransform second = b;
    NormaliseRow2(first);
    NormaliseRow2(second);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            out->m[3 * i + j] = second.m[3 * i] * first.m[j] +
                                second.m[3 * i + 1] * first.m[3 + j] +
                                second.m[3 * i + 2] * first.m[6 + j];
        }
    }
}

int GeomTransformPoint(GeomPoint p, const ElementTransform& t, GeomPoint* out) {
    out->x = t.m[0] * p.x + t.m[1] * p.y + t.m[2];
    out->y = t.m[3] * p.x + t.m[4] * p.y + t.m[5];
    return 0;
}

int GeomDecomposeTransform(const ElementTransform& t, GeomPoint* translation, double* angle,
                           double* sx, double* sy, unsigned int* mirror) {
    ElementTransform block = t;
    block.m[2] = 0.0;
    block.m[5] = 0.0;
    GeomPoint u;
    GeomPoint v;
    // With the translation cleared, the images of two 100-unit axis vectors show the block alone:
    // their lengths times 0.01 are the scales. A negative x scale comes back as a half turn plus
    // mirror, since the scales returned are lengths.
    GeomTransformPoint({100.0, 0.0}, block, &u);
    GeomTransformPoint({0.0, 100.0}, block, &v);
    *translation = {t.m[2], t.m[5]};
    *sx = GeomDistance2P(0.0, 0.0, u.x, u.y) * 0.01;
    *sy = GeomDistance2P(0.0, 0.0, v.x, v.y) * 0.01;
    *angle = GeomVectorAngle(u);
    *mirror = GeomCross(u, v) < 0.0 ? 1u : 0u;
    return 0;
}

int GeomMakeScaledTransform(GeomPoint base, double angle, double k, double k2, int mirror,
                            GeomPoint target, ElementTransform* out) {
    if (std::fabs(k) <= GeomPointTolerance || std::fabs(k2) <= GeomPointTolerance ||
        (mirror != 0 && mirror != 1))
        return -1;
    const double theta = std::fmod(angle, GeomTwoPi);
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double f = mirror == 1 ? -1.0 : 1.0;
    out->m[0] = c;
    out->m[1] = -f * s;
    out->m[2] = target.x / k + f * s * base.y - c * base.x;
    // The last column is target / k minus the block applied to the base, so dividing by m[8] gives
    // k * R * (p - base) + target. With base (1, 0), angle 0, k = 2 and target (10, 0), m[2] is 4;
    // the point (3, 0) gives 7, and times 2 that is 14.
    out->m[3] = s;
    out->m[4] = f * c;
    out->m[5] = target.y / k - (s * base.x + f * c * base.y);
    out->m[6] = 0.0;
    out->m[7] = 0.0;
    out->m[8] = 1.0 / k;
    return 0;
}

int GeomDecomposeScaledTransform(const ElementTransform& t, GeomPoint* origin, double* angle,
                                 double* sx, double* sy, int* mirror) {
    ElementTransform copy = t;
    // A usable m[8] wins over m[6] here, whereas composing lets m[6] win.
    if (copy.m[8] < GeomEpsilon) {
        // Neither column of row 2 carries a scale: there is nothing to divide by.
        if (std::fabs(copy.m[6]) < GeomEpsilon)
            return -1;
        copy.m[8] = 1.0 / copy.m[6];
    }
    // The block is a pure rotation; rounding may push its cosine a hair outside [-1, 1].
    const double cosine = std::clamp(copy.m[0], -1.0, 1.0);
    // The arc cosine covers only the half turn from 0 to pi; the sine's sign picks the other half.
    // Cosine 0 with sine -1 gives 3pi/2.
    double a = copy.m[3] >= 0.0 ? std::acos(cosine) : GeomTwoPi - std::acos(cosine);
    // A tiny negative sine with cosine 1 yields a full turn, which this folds to 0.
    a = std::fmod(a, GeomTwoPi);
    const int mirrored = copy.m[0] * copy.m[4] - copy.m[1] * copy.m[3] < 0.0 ? 1 : 0;
    *angle = a;
    *sx = 1.0 / copy.m[8];
    *sy = 1.0 / copy.m[8];
    *mirror = mirrored;
    *origin = {copy.m[2], mirrored == 1 ? -copy.m[5] : copy.m[5]};
    return 0;
}

int GeomRotatePoint(GeomPoint p, GeomPoint c, double angle, double* x, double* y) {
    ElementTransform t;
    // Using c as both base and target keeps it fixed while everything else turns around it.
    GeomMakeTransform(c, angle, 1.0, 1.0, 0, c, &t);
    GeomPoint q;
    GeomTransformPoint(p, t, &q);
    *x = q.x;
    *y = q.y;
    return 1;
}

int GeomRebuildTransform(ElementTransform* t) {
    GeomPoint origin;
    double angle = 0.0;
    double sx = 0.0;
    double sy = 0.0;
    int mirror = 0;
    if (GeomDecomposeScaledTransform(*t, &origin, &angle, &sx, &sy, &mirror) != 0)
        return -1;
    // The stored origin is divided by the scale, so it is multiplied back: 4 with m[8] = 0.5
    // becomes 8.
    origin.x *= sx;
    origin.y *= sy;
    return GeomMakeTransform({0.0, 0.0}, angle, sx, sy, mirror, origin, t);
}
