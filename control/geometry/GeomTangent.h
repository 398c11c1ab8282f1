// Tangent constructions on lines, circles and arcs: arcs of a given radius tangent to two
// shapes (fillet candidates), the points where the tangents from a point touch a circle or an
// arc, and the common tangent lines of two circles or arcs.
//
// The routines read the stored geometry of line, circle and arc elements (no placement, angles
// in radians); the control's request handlers look the elements up and fill a
// GeomTangentElement from each. Lines always count as infinite. With bVirtual non-zero an arc
// counts as its full circle; without it touching points must lie on the drawn arc.
#pragma once

#include "geometry/GeomIntersect.h"

// Element type codes of the shapes that take part in tangent constructions.
inline constexpr int GeomTangentLineType = 2;
inline constexpr int GeomTangentCircleType = 3;
inline constexpr int GeomTangentArcType = 4;

// A line, circle or arc element's stored geometry with its element type code. A circle is kept
// in arc (its start and end angle are not read); any other type code takes part in nothing.
struct GeomTangentElement {
    int type = 0;
    GeomSegmentData line{};
    GeomArcData arc{};

    static GeomTangentElement Line(const GeomSegmentData& line);
    static GeomTangentElement Circle(const GeomCircleData& circle);
    static GeomTangentElement Arc(const GeomArcData& arc);
};

// Output of the tangent-arc routines: up to capacity arcs of the requested radius, each as its
// centre and its start and end angle. Every arc runs counter-clockwise from start to end over
// at most pi, the shorter way between its two touching points.

// Fillets of two lines: centres where the offset lines cross (both offsets of each line, in the
// order ++, +-, -+, --). 1 when any arc was written, else 0; 0 for a line shorter than
// GeomPointTolerance or parallel lines.
int GeomTangentArcsLineLine(const GeomSegmentData& l1, const GeomSegmentData& l2, int capacity,
                            double radius, int* count, double* cx, double* cy, double* start,
                            double* end);
// Fillets of a line and a circle: the outer offset circle, and the inner one while the circle's
// radius exceeds the fillet radius. 1 when any arc was written, else 0.
int GeomTangentArcsLineCircle(const GeomSegmentData& l, const GeomCircleData& c, int capacity,
                              double radius, int* count, double* cx, double* cy, double* start,
                              double* end);
// Fillets of two circles: outer-outer, outer-inner, inner-outer and inner-inner offset pairs
// while the inner offsets have a positive radius. 1 when any arc was written, else 0.
int GeomTangentArcsCircleCircle(const GeomCircleData& c1, const GeomCircleData& c2, int capacity,
                                double radius, int* count, double* cx, double* cy, double* start,
                                double* end);

// Fillet arcs of two line, circle or arc elements (the element with the lower type code taken
// first; at most 50 candidates). Without bVirtual a candidate is dropped when an arc element
// holds neither of its end points. Writes up to maxSize arcs; always 1.
int GeomTangentArcs(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                    int maxSize, double radius, int* count, double* cx, double* cy, double* start,
                    double* end);

// Points where the tangents from (px, py) touch a circle or arc element: the real ones, then
// with bVirtual those on the arc's circle beyond the arc, up to maxSize. 0 for another kind or
// when no touching point was computed; 1 otherwise (also with no points for p inside or on the
// circle).
int GeomTangentPoints(int bVirtual, const GeomTangentElement& e, double px, double py, int maxSize,
                      int* count, double* xs, double* ys);

// Common tangent lines of two circle or arc elements, outer lines first, each from its touching
// point on e1 (x1, y1) to its touching point on e2 (x2, y2), up to maxSize. 0 when an element is
// neither circle nor arc, else 1 (with no lines for nested circles).
int GeomTangentLines(int bVirtual, const GeomTangentElement& e1, const GeomTangentElement& e2,
                     int maxSize, int* count, double* x1, double* y1, double* x2, double* y2);
