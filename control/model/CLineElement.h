// The line element (type 2): one straight segment. Dimensions, hatches, strings, the polyline's
// area copy and the importers build their straight pieces from it, and the intersection, tangent
// and region code reads it through GetData and GetShape.
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

class CPolylineElement;

class CLineElement : public CDrawElement {
public:
    // Shortest line the constructor accepts.
    static constexpr double MinLength = GeomPointTolerance;

    // Empty line for the readers; valid.
    CLineElement();
    // Takes the current attributes; valid when the ends lie at least MinLength apart.
    CLineElement(double x1, double y1, double x2, double y2);

    int GetData(double& x1, double& y1, double& x2, double& y2) const;
    // Both ends, each mapped when the flag is set. 1.
    int GetShape(int useTransform, const ElementTransform* transform, double& x1, double& y1,
                 double& x2, double& y2) const;
    // Overwrites both ends without validation (work copies of the closed-region code). 1.
    int SetData(double x1, double y1, double x2, double y2);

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

private:
    // The polyline's area copy emits two-point chains as lines with its own attributes.
    friend class CPolylineElement;

    std::unique_ptr<CLineElement> CloneLine(const ElementTransform& transform) const;

    double m_x1 = 0.0;
    double m_y1 = 0.0;
    double m_x2 = 0.0;
    double m_y2 = 0.0;
};
