// Curve samplers, the on-curve tests of splines and Bezier curves, and the Bezier handle rules.
// The ellipse samplers rotate (cos t, sin t) by the step instead of calling the trigonometric
// functions per point; the last point of a curve is computed exactly.
#include "geometry/GeomCurves.h"

#include "geometry/GeomTolerance.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// Chords per segment or knot span of the on-curve tests.
constexpr int OnCurveChords = 50;

// Scales (cosT, sinT) by the radii, turns the result by the ellipse's rotation and moves it to the
// centre. It takes sines and cosines instead of angles, so a sampler computes those of the
// rotation once and passes a running pair for the parameter.
GeomPoint EllipsePoint(double cx, double cy, double rx, double ry, double cosRot, double sinRot,
                       double cosT, double sinT) {
    return {cx + rx * cosT * cosRot - ry * sinT * sinRot,
            cy + rx * cosT * sinRot + ry * sinT * cosRot};
}

// Absolute direction from the centre turned into the ellipse's own parameter.
double EllipseParameter(double rx, double ry, double rotation, double angle) {
    // One added turn is enough while angle - rotation is not below -2pi, which holds when both lie
    // in 0 to 2pi.
    double delta = angle - rotation;
    if (delta < 0.0)
        delta += GeomTwoPi;
    // For a circle the direction is the parameter; atan2 would only add rounding.
    if (rx == ry)
        return delta;
    // A point at distance r in direction delta has rx cos t = r cos delta and ry sin t = r sin
    // delta, so tan t = rx sin delta / (ry cos delta), and atan2 keeps the quadrant. With rx = 2,
    // ry = 1 and delta = pi/4 this is atan2(2, 1), about 1.107; the point there is (0.894, 0.894),
    // which does lie at 45 degrees.
    double t = std::atan2(rx * std::sin(delta), ry * std::cos(delta));
    // atan2 answers between -pi and pi; GeomSampleEllipseArc compares two parameters and needs
    // both counted from 0 upward.
    if (t < 0.0)
        t += GeomTwoPi;
    return t;
}

// 1 when p lies within GeomPointTolerance of the chord polyline of count + 1 points.
int IsOnChords(GeomPoint p, const GeomPoint* points, int count) {
    for (int q = 0; q < count; ++q) {
        GeomPoint foot;
        // The foot is read only after the call has returned 0, so the order of the two conditions
        // matters.
        if (GeomPerpendicularFoot(points[q], points[q + 1], p, &foot) == 0 &&
            GeomDistance2P(foot, p) < GeomPointTolerance)
            return 1;
    }
    return 0;
}

// Walks over anchor triples a, b, c and sets the two handles around each b: before closes the
// segment a-b, h opens the segment b-c. Segment i keeps its handles at out[n + 2i] and out[n + 2i
// + 1], so h waits in after until the next pass stores it.
int BezierHandles(int closed, int n, const GeomPoint* anchors, GeomPoint* out,
                  double firstHandleFactor) {
    if (n < 3)
        return -1;
    const GeomPoint first = GeomSub(anchors[1], anchors[0]);
    const double firstLen = GeomDistance2P(anchors[0], anchors[1]);
    // The loop below only checks the chords after the first; an open curve's first chord would
    // otherwise slip through with a zero length.
    if (firstLen == 0.0)
        return -1;
    const double firstAngle = GeomVectorAngle(first);
    // A closed curve wraps its indices, which makes each anchor the middle of one triple. An open
    // curve has no triple around its two end anchors: with n = 4 the triples are 0-1-2 and 1-2-3.
    const int iterations = closed != 0 ? n : n - 2;

    double prevLen = firstLen;
    GeomPoint after{};
    for (int i = 0; i < iterations; ++i) {
        const GeomPoint a = anchors[i];
        const GeomPoint b = anchors[(i + 1) % n];
        const GeomPoint c = anchors[(i + 2) % n];
        const double len = GeomDistance2P(b, c);
        // Keeps the division by len below defined. On a closed curve the wrapped chord is checked
        // too, so a last anchor that repeats the first gives -1.
        if (len == 0.0)
            return -1;
        const GeomPoint cb = GeomSub(c, b);
        const GeomPoint ba = GeomSub(b, a);
        const double theta = GeomVectorAngle(cb);
        const double alpha = GeomAngle2Vectors(cb, ba);
        // Both handles at b are laid along this one direction, on opposite sides of b, which is
        // what makes the two segments meet without a kink.
        double psi = theta + alpha / 2.0;
        if (psi > GeomTwoPi)
            psi -= GeomTwoPi;

        const double reach = 0.25 * len;
        const GeomPoint h{b.x + reach * std::cos(psi), b.y + reach * std::sin(psi)};
        const double ratio = prevLen / len;
        // Scaling by the chord ratio gives the arriving handle a quarter of its own chord. With
        // prevLen = 8 and len = 4, h lies 1 from b, the ratio is 2 and before lies 2 from b on the
        // other side.
        const GeomPoint before{b.x - (h.x - b.x) * ratio, b.y - (h.y - b.y) * ratio};

        GeomPoint firstHandle = after;
        // No earlier triple has produced a handle for anchor 0, so it is built from the first
        // chord turned by the same half angle. For a closed curve this value is provisional and
        // firstHandleFactor has no effect on the result.
        if (i == 0) {
            double psi0 = firstAngle + alpha / 2.0;
            if (psi0 > GeomTwoPi)
                psi0 -= GeomTwoPi;
            const double reach0 = firstHandleFactor * firstLen;
            firstHandle = {anchors[0].x + reach0 * std::cos(psi0),
                           anchors[0].y + reach0 * std::sin(psi0)};
        }
        out[i] = a;
        out[n + 2 * i] = firstHandle;
        out[n + 2 * i + 1] = before;
        after = h;
        prevLen = len;
    }

    if (closed != 0) {
        // The last triple of a closed curve has anchor 0 in the middle, so after is now the
        // bisecting handle that leaves anchor 0 and replaces the provisional one.
        out[n] = after;
    } else {
        // The open loop stored anchors 0 to n - 3 only; the last two follow here.
        out[n - 2] = anchors[n - 2];
        out[n - 1] = anchors[n - 1];
        const GeomPoint last = anchors[n - 1];
        out[n + 2 * (n - 2)] = after;
        // The end anchor has no bisector, so its handle is put halfway between the preceding
        // handle and the anchor. With n = 3 the last segment's handles land at 5 and 6, the end of
        // the seven points.
        out[n + 2 * (n - 2) + 1] = {(after.x + last.x) / 2.0, (after.y + last.y) / 2.0};
    }
    return 0;
}

} // namespace

int GeomSampleEllipse(double cx, double cy, double rx, double ry, double rotation, int n,
                      GeomPoint* out) {
    if (n < 1)
        return -1;
    const double cosRot = std::cos(rotation);
    const double sinRot = std::sin(rotation);
    const double step = GeomTwoPi / n;
    const double cosStep = std::cos(step);
    const double sinStep = std::sin(step);
    double cosT = 1.0;
    double sinT = 0.0;
    for (int k = 0; k < n; ++k) {
        out[k] = EllipsePoint(cx, cy, rx, ry, cosRot, sinRot, cosT, sinT);
        // Angle addition: (cos(t + step), sin(t + step)) from the current pair. The new cosine
        // waits in a temporary because the sine line still needs the old one. With n = 4 the pair
        // runs (1, 0), (0, 1), (-1, 0), (0, -1).
        const double nextCos = cosT * cosStep - sinT * sinStep;
        sinT = sinT * cosStep + cosT * sinStep;
        cosT = nextCos;
    }
    // Rounding gathers in the rotated pair over n steps; a fresh evaluation keeps it out of the
    // closing point.
    out[n] = EllipsePoint(cx, cy, rx, ry, cosRot, sinRot, std::cos(GeomTwoPi), std::sin(GeomTwoPi));
    return 0;
}

int GeomSampleEllipseArc(double cx, double cy, double rx, double ry, double rotation, double start,
                         double end, int n, GeomPoint* out) {
    if (n < 1 || rx < GeomPointTolerance || ry < GeomPointTolerance)
        return -1;
    const double ts = EllipseParameter(rx, ry, rotation, start);
    const double te = EllipseParameter(rx, ry, rotation, end);
    // The arc runs toward growing parameter, so an end not beyond the start means passing through
    // 0. On a circle with rotation 0, start 3pi/2 and end pi/2 give -pi, widened to a span of pi.
    double span = te - ts;
    if (te <= ts)
        span += GeomTwoPi;

    const double cosRot = std::cos(rotation);
    const double sinRot = std::sin(rotation);
    const double step = span / n;
    const double cosStep = std::cos(step);
    const double sinStep = std::sin(step);
    double cosT = std::cos(ts);
    double sinT = std::sin(ts);
    for (int k = 0; k < n; ++k) {
        out[k] = EllipsePoint(cx, cy, rx, ry, cosRot, sinRot, cosT, sinT);
        const double nextCos = cosT * cosStep - sinT * sinStep;
        sinT = sinT * cosStep + cosT * sinStep;
        cosT = nextCos;
    }
    // Sine and cosine repeat after 2pi, so te gives the right end point even when the span was
    // widened.
    out[n] = EllipsePoint(cx, cy, rx, ry, cosRot, sinRot, std::cos(te), std::sin(te));
    return 0;
}

int GeomSampleArc(double cx, double cy, double radius, double start, double end, int n,
                  GeomPoint* out) {
    if (n < 1)
        return -1;
    // Only one turn is added to a negative angle, so inputs are expected at or above -2pi.
    double s = start;
    double e = end;
    if (s < 0.0)
        s += GeomTwoPi;
    if (e < 0.0)
        e += GeomTwoPi;
    // For start -pi/2 and end pi/2, s is 3pi/2 and e is pi/2; the difference -pi becomes pi, a
    // half circle through angle 0.
    double span = e - s;
    if (e <= s)
        span += GeomTwoPi;
    const double step = span / n;
    double t = s;
    for (int k = 0; k <= n; ++k) {
        out[k] = {cx + radius * std::cos(t), cy + radius * std::sin(t)};
        t += step;
        if (t > GeomTwoPi)
            t -= GeomTwoPi;
    }
    return 0;
}

int GeomSampleCircle(double cx, double cy, double radius, int n, GeomPoint* out) {
    // Written ahead of the count check, so out must have room for one point even when n < 1.
    out[0] = {cx + radius, cy};
    if (n < 1)
        return -1;
    const double step = GeomTwoPi / n;
    double t = 0.0;
    for (int k = 1; k <= n; ++k) {
        t += step;
        out[k] = {cx + radius * std::cos(t), cy + radius * std::sin(t)};
    }
    return 0;
}

int GeomSampleBezier(GeomPoint p0, GeomPoint p1, GeomPoint p2, GeomPoint p3, int n,
                     GeomPoint* out) {
    if (n < 1)
        return -1;
    // Coefficients of the segment as a polynomial p0 + c1 t + c2 t^2 + c3 t^3. At t = 1 they add
    // up to p3, so the last point equals p3 only up to rounding.
    const GeomPoint c1{3.0 * (p1.x - p0.x), 3.0 * (p1.y - p0.y)};
    const GeomPoint c2{3.0 * (p0.x + p2.x) - 6.0 * p1.x, 3.0 * (p0.y + p2.y) - 6.0 * p1.y};
    const GeomPoint c3{3.0 * (p1.x - p2.x) - p0.x + p3.x, 3.0 * (p1.y - p2.y) - p0.y + p3.y};
    const double step = 1.0 / n;
    // Half a step below 1. For n = 50 the limit is 0.99, and t enters the last pass at about 0.98.
    const double limit = 1.0 - 1.0 / (2.0 * n);
    out[0] = p0;
    double t = 0.0;
    for (int k = 1; k <= n && t < limit; ++k) {
        t += step;
        const double t2 = t * t;
        const double t3 = t2 * t;
        out[k] = {p0.x + c1.x * t + c2.x * t2 + c3.x * t3, p0.y + c1.y * t + c2.y * t2 + c3.y * t3};
    }
    return 0;
}

int GeomSampleSpline(int n, const GeomPoint* points, int s, int c, GeomPoint* out) {
    if (n < 2 || s < 0 || s > n - 2)
        return -1;
    const size_t count = static_cast<size_t>(n);
    // All chords are measured, not just chord s: each tangent depends on the whole point list, and
    // one short chord makes the call fail for any segment.
    std::vector<double> h(count - 1);
    for (size_t i = 0; i + 1 < count; ++i) {
        h[i] = GeomDistance2P(points[i], points[i + 1]);
        if (h[i] < GeomEpsilon)
            return -1;
    }

    // Tridiagonal system for the tangents: sub-diagonal, diagonal, super-diagonal, right side.
    std::vector<double> sub(count);
    std::vector<double> diag(count);
    std::vector<double> super(count);
    std::vector<GeomPoint> rhs(count);
    // Zero second derivative at the start: 2 d0 + d1 = 3 (p1 - p0) / h0, divided by 2 so that the
    // diagonal is 1.
    diag[0] = 1.0;
    super[0] = 0.5;
    {
        const double f = 3.0 / (2.0 * h[0]);
        rhs[0] = {f * (points[1].x - points[0].x), f * (points[1].y - points[0].y)};
    }
    // Each inner row demands equal second derivatives on both sides of point i. The neighbouring
    // tangents are weighted crosswise: the previous one by the following chord, the next one by
    // the preceding chord.
    for (size_t i = 1; i + 1 < count; ++i) {
        const double hp = h[i - 1];
        const double hi = h[i];
        sub[i] = hi;
        diag[i] = 2.0 * (hp + hi);
        super[i] = hp;
        const double dx1 = points[i].x - points[i - 1].x;
        const double dy1 = points[i].y - points[i - 1].y;
        const double dx2 = points[i + 1].x - points[i].x;
        const double dy2 = points[i + 1].y - points[i].y;
        rhs[i] = {3.0 * (hi * hi * dx1 + hp * hp * dx2) / (hp * hi),
                  3.0 * (hi * hi * dy1 + hp * hp * dy2) / (hp * hi)};
    }
    {
        // The same zero second derivative at the end: d[last - 1] + 2 d[last] = 3 (difference) /
        // h. For the two points (0, 0) and (2, 0) both tangents come out as (1, 0) and the curve
        // is the straight chord.
        const size_t last = count - 1;
        const double f = 3.0 / h[last - 1];
        sub[last] = 1.0;
        diag[last] = 2.0;
        super[last] = 0.0;
        rhs[last] = {f * (points[last].x - points[last - 1].x),
                     f * (points[last].y - points[last - 1].y)};
    }

    // Forward elimination to a unit diagonal, then back substitution.
    super[0] /= diag[0];
    rhs[0] = {rhs[0].x / diag[0], rhs[0].y / diag[0]};
    for (size_t i = 1; i < count; ++i) {
        // The diagonal outweighs its neighbours in these rows and super stays below 1 after
        // division, so denom remains positive and no row exchange is needed.
        const double denom = diag[i] - sub[i] * super[i - 1];
        super[i] /= denom;
        rhs[i] = {(rhs[i].x - sub[i] * rhs[i - 1].x) / denom,
                  (rhs[i].y - sub[i] * rhs[i - 1].y) / denom};
    }
    // Solved in place: the last entry is already the final tangent, and the loop runs from count -
    // 2 down to 0, testing the unsigned index before it is lowered.
    std::vector<GeomPoint>& d = rhs;
    for (size_t i = count - 1; i-- > 0;)
        d[i] = {d[i].x - super[i] * d[i + 1].x, d[i].y - super[i] * d[i + 1].y};

    const GeomPoint ps = points[s];
    const GeomPoint pe = points[s + 1];
    if (c < 1) {
        out[0] = pe;
        return 0;
    }
    const double hs = h[static_cast<size_t>(s)];
    const GeomPoint d0 = d[static_cast<size_t>(s)];
    const GeomPoint d1 = d[static_cast<size_t>(s) + 1];
    const GeomPoint delta = GeomSub(pe, ps);
    // Cubic in u, the chord length travelled from ps, fitted to both end points and both tangents.
    const GeomPoint c2{3.0 * delta.x / (hs * hs) - (2.0 * d0.x + d1.x) / hs,
                       3.0 * delta.y / (hs * hs) - (2.0 * d0.y + d1.y) / hs};
    const GeomPoint c3{-2.0 * delta.x / (hs * hs * hs) + (d0.x + d1.x) / (hs * hs),
                       -2.0 * delta.y / (hs * hs * hs) + (d0.y + d1.y) / (hs * hs)};
    const double step = hs / c;
    double u = 0.0;
    for (int k = 0; k < c; ++k) {
        out[k] = {((c3.x * u + c2.x) * u + d0.x) * u + ps.x,
                  ((c3.y * u + c2.y) * u + d0.y) * u + ps.y};
        u += step;
    }
    // Taken from the input, so adjoining segments share this point without a rounding gap.
    out[c] = pe;
    return 0;
}

int GeomBSplineBasis(int k, double u, int j, const double* knots, double* out) {
    if (k < 1 || k > GeomMaxBSplineOrder || j < k - 1)
        return -1;
    // Row d holds N(l, d) for l = j - k + 1 + column; column k stays 0 (N(j + 1) of every degree).
    std::array<std::array<double, GeomMaxBSplineOrder + 1>, GeomMaxBSplineOrder> table{};
    // Function index of column 0. Entries from knots[base] up to knots[j + k] are read, which is
    // why j must be at least k - 1.
    const int base = j - (k - 1);
    table[0][static_cast<size_t>(k - 1)] = 1.0;
    for (int d = 1; d < k; ++d) {
        const auto& prev = table[static_cast<size_t>(d - 1)];
        auto& row = table[static_cast<size_t>(d)];
        // Degree d has d + 1 non-zero functions on this span, so each row reaches one column
        // further left. For order 2, knots 0, 1, 2, 3, j = 1 and u = 1.25 the last row is 0.75,
        // 0.25.
        for (int l = j - d; l <= j; ++l) {
            const size_t col = static_cast<size_t>(l - base);
            double value = 0.0;
            // Repeated knots make a denominator zero; such a term counts as 0 and is skipped.
            const double den1 = knots[l + d] - knots[l];
            if (den1 != 0.0)
                value += (u - knots[l]) / den1 * prev[col];
            const double den2 = knots[l + d + 1] - knots[l + 1];
            if (den2 != 0.0)
                value += (knots[l + d + 1] - u) / den2 * prev[col + 1];
            row[col] = value;
        }
    }
    for (int l = 0; l < k; ++l)
        out[l] = table[static_cast<size_t>(k - 1)][static_cast<size_t>(l)];
    return 0;
}

int GeomSampleBSpline(int k, int m, const double* knots, const GeomPoint* controls,
                      const double* weights, int i, int c, GeomPoint* out) {
    if (k < 1 || k > GeomMaxBSplineOrder || m < k || i < 0 || i > m - k || c < 1)
        return -1;
    // The span runs from knots[j - 1] to knots[j] and is governed by controls i to i + k - 1. With
    // k = 4 and m = 7 the last span is i = 3, between knots 6 and 7.
    const int j = k + i;
    const double step = (knots[j] - knots[j - 1]) / c;
    // Written as a negated comparison so that a NaN step is rejected as well.
    if (!(step >= GeomEpsilon))
        return -1;
    std::array<double, GeomMaxBSplineOrder> basis{};
    double u = knots[j - 1];
    for (int q = 0; q <= c; ++q) {
        // The result needs no check: k was tested above and j - 1 = k + i - 1 is at least k - 1.
        GeomBSplineBasis(k, u, j - 1, knots, basis.data());
        double x = 0.0;
        double y = 0.0;
        double den = 0.0;
        for (int l = 0; l < k; ++l) {
            // basis[l] belongs to control i + l. Dividing by the summed weighted basis below makes
            // the curve rational; equal weights cancel out.
            const double nw = basis[static_cast<size_t>(l)] * weights[i + l];
            x += nw * controls[i + l].x;
            y += nw * controls[i + l].y;
            den += nw;
        }
        if (den == 0.0)
            return -1;
        out[q] = {x / den, y / den};
        u += step;
        // Added steps may overshoot the span's end by rounding, where the basis of this span no
        // longer applies.
        if (u > knots[j])
            u = knots[j];
    }
    // Replaces the computed start by the first control point, which is the curve's start when the
    // first k knots are equal.
    if (i == 0)
        out[0] = controls[0];
    return 0;
}

int GeomIsOnSpline(GeomPoint p, int kind, int degree, const double* knots, int controlCount,
                   const GeomPoint* controls, int fitCount, const GeomPoint* fitPoints,
                   const double* weights) {
    std::array<GeomPoint, OnCurveChords + 1> buffer{};
    if (kind == 0) {
        // Each pass solves the tangent system of the whole spline again. A pair of coincident fit
        // points makes the sampler reject all segments, and the answer is then 0.
        for (int i = 0; i + 1 < fitCount; ++i) {
            if (GeomSampleSpline(fitCount, fitPoints, i, OnCurveChords, buffer.data()) != 0)
                continue;
            if (IsOnChords(p, buffer.data(), OnCurveChords) != 0)
                return 1;
        }
        return 0;
    }
    if (degree < 0 || degree >= GeomMaxBSplineOrder)
        return 0;
    // A curve of order degree + 1 has controlCount - degree spans; those closed up by repeated
    // knots are rejected by the sampler and skipped.
    for (int i = 0; i <= controlCount - degree - 1; ++i) {
        if (GeomSampleBSpline(degree + 1, controlCount, knots, controls, weights, i, OnCurveChords,
                              buffer.data()) != 0)
            continue;
        if (IsOnChords(p, buffer.data(), OnCurveChords) != 0)
            return 1;
    }
    return 0;
}

int GeomIsOnBezier(GeomPoint p, int n, const GeomPoint* bezier) {
    std::array<GeomPoint, OnCurveChords + 1> buffer{};
    // With n = 3, segment 1 joins anchors 1 and 2 through the handles at 5 and 6. The sampler
    // cannot fail here because the chord count is a positive constant.
    for (int i = 0; i + 1 < n; ++i) {
        GeomSampleBezier(bezier[i], bezier[n + 2 * i], bezier[n + 2 * i + 1], bezier[i + 1],
                         OnCurveChords, buffer.data());
        if (IsOnChords(p, buffer.data(), OnCurveChords) != 0)
            return 1;
    }
    return 0;
}

int GeomBezierHandles(int closed, int n, const GeomPoint* anchors, GeomPoint* out) {
    return BezierHandles(closed, n, anchors, out, 0.25);
}

int GeomBezierHandlesCad(int closed, int n, const GeomPoint* anchors, GeomPoint* out) {
    return BezierHandles(closed, n, anchors, out, 0.05);
}
