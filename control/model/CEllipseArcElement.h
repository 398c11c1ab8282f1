// The elliptic-arc element (type 7): part of a possibly rotated ellipse, running
// counter-clockwise between two absolute directions from the centre (not parametric angles).
// It also does the work for an arc placed by a transform whose x and y scales differ.
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

class CArcElement;
class CEllipseElement;

class CEllipseArcElement : public CDrawElement {
public:
    // Smallest radius the constructor accepts.
    static constexpr double MinRadius = GeomPointTolerance;

    // Empty elliptic arc for the readers; valid.
    CEllipseArcElement();
    // Takes the current attributes; valid when both radii are at least MinRadius. The angles
    // are stored as given.
    CEllipseArcElement(double cx, double cy, double r1, double r2, double rotation, double start,
                       double end);

    int GetData(double& cx, double& cy, double& r1, double& r2, double& rotation, double& start,
                double& end) const;
    // As stored or, when the flag is set, under the transform (the end points mapped, the
    // angles swapped by a mirror). 1, or 0 when a resulting radius is below GeomEpsilon.
    int GetShape(int useTransform, const ElementTransform* transform, double& cx, double& cy,
                 double& r1, double& r2, double& rotation, double& start, double& end) const;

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
    // An arc turned elliptic by its placement hands its attributes to the elliptic arc.
    friend class CArcElement;
    friend class CEllipseElement;

    std::unique_ptr<CEllipseArcElement> CloneArc(const ElementTransform& transform) const;

    double m_cx = 0.0;
    double m_cy = 0.0;
    double m_r1 = 0.0;
    double m_r2 = 0.0;
    double m_rotation = 0.0;
    double m_start = 0.0;
    double m_end = 0.0;
};
