// Where two drawing elements meet: reduces any two elements, each under its own placement, to
// the kernel's pairwise intersection routines (expanding part instances, dimensions, annotation
// strings and hatches into their children), and the characteristic points that cross-point and
// end-point snapping offer for a single element.
//
// The result lists follow the kernel's model, split into coordinates: the real list (points on
// both elements as drawn) and the virtual list (points where an extension meets), each as an out
// count, a capacity, an x array and a y array. Counts are set on return; a point beyond its
// list's capacity is dropped, never written; a capacity of 0 or less asks for no points of that
// kind. A placement is a use-transform flag and a transform, read only when the flag is set and
// the transform given.
//
// A degenerate shape (a segment without length, a radius below GeomPointTolerance, a polyline or
// Bezier curve of fewer than two points, a coordinate that is not a finite number, or anything a
// singular placement flattens) meets nothing.
#pragma once

class CDrawElement;
struct ElementTransform;

// The crossings of two leaf elements (no children). The element of the lower type code is
// taken first; a point element is tested for lying on the other; every other pair goes to the
// pairwise routine of its two kinds, a circle or arc that its placement makes elliptic taking
// the ellipse routines. 1 when a point was stored, else 0 with both counts 0 (a pair of kinds
// without a routine, such as a text or bitmap, or a null element).
int GeomIntersectElementPair(const CDrawElement* a, int useTransformA,
                             const ElementTransform* transformA, const CDrawElement* b,
                             int useTransformB, const ElementTransform* transformB, int* realCount,
                             int realCapacity, double* realXs, double* realYs, int* virtualCount,
                             int virtualCapacity, double* virtualXs, double* virtualYs);

// The same for any two elements: a part instance stands for its definition's children under
// the composed placement, a dimension, annotation string or hatch for its children; nested
// ones expand in turn. Each pair of candidates gets only the room that the pairs before it
// left, and its points follow theirs; points are not merged across pairs. Always 1; the counts
// say what was found. Instances nested deeper than CPartElement::MaxNesting (a cycle in damaged
// data) contribute nothing from that depth on.
int GeomIntersectElements(const CDrawElement* a, int useTransformA,
                          const ElementTransform* transformA, const CDrawElement* b,
                          int useTransformB, const ElementTransform* transformB, int* realCount,
                          int realCapacity, double* realXs, double* realYs, int* virtualCount,
                          int virtualCapacity, double* virtualXs, double* virtualYs);

// For cross-point snapping: the real crossing between the parts of one element nearest to
// (x, y), the first found winning ties. The parts of a part instance, dimension, annotation
// string or hatch are its children (texts never) that meet the search box (x min, y min,
// x max, y max); any other element is its one part. A single part gives its
// GeomNearestEndPoint instead. 1 with the point, or 0 (outputs untouched) when there is none.
int GeomNearestCrossPoint(const CDrawElement* element, int useTransform,
                          const ElementTransform* transform, double x, double y, const double* box,
                          double* outX, double* outY);
// The same without a placement.
int GeomNearestCrossPoint(const CDrawElement* element, double x, double y, const double* box,
                          double* outX, double* outY);

// The characteristic point of one element nearest to (x, y) under the placement: a point's
// position; the nearer end of a line, arc or elliptic arc (the end point on a tie); the centre
// of a circle or ellipse; the nearer end of the polyline segment whose foot of perpendicular is
// nearest; the nearest Bezier anchor; the nearer end point of a spline's defining points.
// 1 with the point, or 0 (outputs untouched) for kinds without one.
int GeomNearestEndPoint(const CDrawElement* element, int useTransform,
                        const ElementTransform* transform, double x, double y, double* outX,
                        double* outY);

// The start and end point of a line, arc or polyline as stored (no placement). 1, or 0
// (outputs untouched) for other kinds.
int GeomElementEndPoints(const CDrawElement* element, double* startX, double* startY, double* endX,
                         double* endY);
