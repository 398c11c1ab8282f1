// The arc element (type 4): a circular arc running counter-clockwise from a start angle to an
// end angle (radians). Under a placement whose x and y scales differ it is treated as an
// elliptic arc (CEllipseArcElement).
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

class CCircleElement;

class CArcElement : public CDrawElement {
public:
    // Smallest radius the constructor accepts.
    static constexpr double MinRadius = GeomPointTolerance;
    // Shape kinds: the arc itself, or the elliptic arc a non-uniform placement makes of it.
    static constexpr int ShapeArc = ElementType::Arc;
    static constexpr int ShapeEllipseArc = ElementType::EllipseArc;

    // Empty arc for the readers; valid.
    CArcElement();
    // Takes the current attributes and brings both angles into [0, 2pi] (2pi itself stays);
    // valid when the radius is at least MinRadius and both angles are numbers.
    CArcElement(double cx, double cy, double radius, double start, double end);

    int GetData(double& cx, double& cy, double& radius, double& start, double& end) const;
    // Kind 4 with the arc (radius2 = radius, rotation 0), or kind 7 with the elliptic arc a
    // non-uniform placement makes of it. 1, or 0 when that has a radius below GeomEpsilon.
    int GetShape(int useTransform, const ElementTransform* transform, int& kind, double& cx,
                 double& cy, double& radius, double& start, double& end, double& radius2,
                 double& rotation) const;
    // Overwrites the geometry without validation or normalisation. 1.
    int SetData(double cx, double cy, double radius, double start, double end);

    int Draw(int mode, int useTransform, const ElementTransform* transform,
             std::int32_t colorOverride, int lineTypeOverride, int widthOverride) override;
    int GetExtent(int useTransform, const ElementTransform* transform, double& xmin, double& ymin,
                  double& xmax, double& ymax) const override;
    int IsInsideRect(int useTransform, const ElementTransform* transform, double x1, double y1,
                     double x2, double y2) const override;
    int IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                        const double* xs, const double* ys) const override;
    // `angle` is the rotation of the elliptic arc the copy becomes under a non-uniform
    // placement.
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
    // The circle's area copy emits arcs with its own attributes.
    friend class CCircleElement;

    int ShapeWithRotation(int useTransform, const ElementTransform* transform,
                          double ellipseRotation, int& kind, double& cx, double& cy, double& radius,
                          double& start, double& end, double& radius2, double& rotation) const;
    // Start, mid-arc and end point of the stored arc, mapped when the flag is set.
    void CharacteristicPoints(int useTransform, const ElementTransform* transform, GeomPoint& start,
                              GeomPoint& middle, GeomPoint& end) const;

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_radius = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
};
