// The circle element (type 3): a full circle. Under a placement whose x and y scales differ it
// is treated as an ellipse (CEllipseElement) for drawing, testing, copying and cloning alike.
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

class CCircleElement : public CDrawElement {
public:
    // Smallest radius the constructor accepts.
    static constexpr double MinRadius = GeomPointTolerance;
    // Shape kinds: the circle itself, or the ellipse a non-uniform placement makes of it.
    static constexpr int ShapeCircle = ElementType::Circle;
    static constexpr int ShapeEllipse = ElementType::Ellipse;

    // Empty circle for the readers; valid.
    CCircleElement();
    // Takes the current attributes; valid when the radius is at least MinRadius.
    CCircleElement(double cx, double cy, double radius);

    int GetData(double& cx, double& cy, double& radius) const;
    // Kind 3 with centre and radius (radius2 = radius, rotation 0), or kind 6 with the ellipse
    // a non-uniform placement makes of the circle. 1, or 0 when that ellipse has a radius below
    // GeomEpsilon.
    int GetShape(int useTransform, const ElementTransform* transform, int& kind, double& cx,
                 double& cy, double& radius, double& radius2, double& rotation) const;
    // Overwrites the geometry without validation (closed-region work copies). 1.
    int SetData(double cx, double cy, double radius);

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    // `angle` is the rotation of the ellipse the copy becomes under a non-uniform placement.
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

private:
    // GetShape with the rotation given to the ellipse of a non-uniform placement.
    int ShapeWithRotation(int useTransform, const ElementTransform* transform,
                          double ellipseRotation, int& kind, double& cx, double& cy, double& radius,
                          double& radius2, double& rotation) const;

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_radius = 0.0;
};
