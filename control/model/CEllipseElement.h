// The ellipse element (type 6): a full, possibly rotated ellipse. It also does the work for a
// circle placed by a transform whose x and y scales differ: the circle then builds a temporary
// ellipse and uses its shape, extent, tests and area copy.
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

#include <functional>

class CCircleElement;
class CEllipseArcElement;

class CEllipseElement : public CDrawElement {
public:
    // Smallest radius the constructor accepts.
    static constexpr double MinRadius = GeomPointTolerance;

    // Empty ellipse for the readers; valid.
    CEllipseElement();
    // Takes the current attributes; valid when both radii are at least MinRadius. r1 is the
    // semi-axis along `rotation`, r2 the one along rotation + pi/2.
    CEllipseElement(double cx, double cy, double r1, double r2, double rotation);

    int GetData(double& cx, double& cy, double& r1, double& r2, double& rotation) const;
    // The ellipse as stored or, when the flag is set, under the transform. 1, or 0 when a
    // resulting radius is below GeomEpsilon (the outputs are then not to be used).
    int GetShape(int useTransform, const ElementTransform* transform, double& cx, double& cy,
                 double& r1, double& r2, double& rotation) const;

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    std::unique_ptr<CDrawElement> Clone(const ElementTransform& transform,
                                        double angle) const override;
    int ClipCopy(int useTransform, const ElementTransform* transform, int side,
                 const GeomPoint* area, ElementList& out) const override;
    int Write(ByteWriter& out) const override;
    int Read(ByteReader& in) override;
    int GetGrabPoints(GrabSet& set) const override;
    int DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const override;
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

    // Grab editing shared with the elliptic arc, which uses the handles of its full ellipse.
    // The five handles: axis ends +r1, -r1, +r2 (towards rotation - pi/2), -r2, then the centre.
    static void AppendAxisHandles(GrabSet& set, double cx, double cy, double r1, double r2,
                                  double rotation);
    // Starts the drag of handle `handleIndex`: rubber type 6 about the centre, the axis not
    // being dragged reaching its end. 1; 0 for an index outside the set.
    static int AxisGrabDrag(const GrabSet& set, int handleIndex, double cx, double cy, double r1,
                            double r2, double rotation, CRubberBand& band);
    // Builds the copy with the radii an axis handle drag gives.
    using AxisResize = std::function<std::unique_ptr<CDrawElement>(double r1, double r2)>;
    // The drop of handle `handleIndex` at (x, y): the centre moves a copy of `element` by the
    // handle's offset; an axis end hands the new radii (the dragged one becomes the distance of
    // (x, y) from the centre) to `resize`. Null for an index outside the set or when a radius
    // would be MinRadius or less.
    static std::unique_ptr<CDrawElement> DropAxisHandle(const CDrawElement& element,
                                                        const GrabSet& set, int handleIndex,
                                                        double x, double y, double cx, double cy,
                                                        double r1, double r2, double rotation,
                                                        const AxisResize& resize);

private:
    // Index 0-3 of the axis end nearest to p (the first of equal distances).
    static int NearestAxisEnd(GeomPoint p, double cx, double cy, double r1, double r2,
                              double rotation);
    // The radii after dragging an axis handle to p; false when one would be MinRadius or less.
    static bool DraggedRadii(GeomPoint p, int nearestAxisEnd, double cx, double cy, double& r1,
                             double& r2);

    // A circle turned elliptic by its placement hands its attributes to the ellipse.
    friend class CCircleElement;
    friend class CEllipseArcElement;

    std::unique_ptr<CEllipseElement> CloneEllipse(const ElementTransform& transform) const;

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_r1 = 0.0;
    double m_r2 = 0.0;
    double m_rotation = 0.0;
};
