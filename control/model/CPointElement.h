// The point element (type 1): a single point drawn as a point mark.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/ElementTransform.h"

// Holds a bare position and implements the element interface on top of it. The geometric
// operations take an optional transform, which applies only when the flag is set and a transform
// is given; the stored position stays as it is. Changes are made on copies: Clone and
// MoveGrabPoint return a new element, and ClipCopy appends one to the caller's list. Only Read
// overwrites the position of an existing point.
class CPointElement : public CDrawElement {
public:
    // Empty point for the readers; valid.
    CPointElement();
    // Takes the current attributes; always valid.
    CPointElement(double x, double y);

    int GetData(double& x, double& y) const;
    // The point, mapped when the flag is set. 1.
    int GetShape(int useTransform, const ElementTransform* transform, double& x, double& y) const;

    // The line type override has no effect on a point mark.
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
    // Returns null when the handle index is not in the set.
    std::unique_ptr<CDrawElement> MoveGrabPoint(const GrabSet& set, int handleIndex, double x,
                                                double y) const override;

private:
    // Position in drawing coordinates, before any transform passed to the methods above.
    double m_x = 0.0;
    double m_y = 0.0;
};
