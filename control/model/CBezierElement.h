// The Bezier curve element (type 8): a smooth open curve through n given points, drawn as n - 1
// cubic segments whose handles are derived from the given points. Only the given points are
// stored; the handles are derived again whenever the element is built or read.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/GeomPrimitives.h"

#include <vector>

// Area copy of the curves that are copied whole or not at all (Bezier curves and splines): with
// side 0 the element's clone under the caller's transform (identity when the flag is 0) is
// appended when every corner of its extent box lies in the area, and the result is 1; a box
// corner outside gives 0 and no copy. Side 1, or an element without extent, copies nothing: 1.
int ClipCopyWholeCurve(const CDrawElement& element, int useTransform,
                       const ElementTransform* transform, int side, const GeomPoint* area,
                       ElementList& out);

class CBezierElement : public CDrawElement {
public:
    // The most given points a record can hold: its 16-bit length word counts 16 bytes per point
    // plus 24. A longer curve is refused at construction (the element is invalid), because it
    // could be neither written nor read back.
    static constexpr int MaxPointCount = 4094;

    // Empty curve for the readers (no points); valid.
    CBezierElement();
    // Takes the current attributes and derives the handles through the `count` given points.
    // Valid when the derivation succeeds (at least three points, no two consecutive ones
    // equal) and count is at most MaxPointCount; otherwise the element holds no points.
    CBezierElement(int count, const GeomPoint* points);

    // The number of given points n, and, when a buffer is given, all 3n - 2 control points:
    // the given points, then the two handles of each segment. 1.
    int GetData(int& count, GeomPoint* points) const;
    // As GetData, each control point mapped when the flag is set. 1.
    int GetShape(int useTransform, const ElementTransform* transform, int& count,
                 GeomPoint* points) const;
    // The number of segments, n - 1 (0 for an empty curve).
    int GetSegCount() const;
    // Segment `segment` of the curve as last mapped for drawing, a test or the extent (the
    // stored curve until then), sampled into divisions + 1 points split into the two arrays.
    // 1, or 0 for a segment that does not exist, divisions below 1 or no memory.
    int GetApproxLines(int segment, int divisions, double* xs, double* ys) const;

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
    // Replaces the curve by `given` with room for its handles, and derives them. True when the
    // derivation succeeded; the shape buffer then holds the stored curve.
    bool SetGivenPoints(const std::vector<GeomPoint>& given);
    std::unique_ptr<CBezierElement> CloneBezier(const ElementTransform& transform) const;
    // Maps the control points into the shape buffer.
    void MapShape(int useTransform, const ElementTransform* transform) const;
    // Index of the given point nearest to p (the first of equal distances); -1 without points.
    int NearestGivenPoint(GeomPoint p) const;

    int m_count = 0;
    std::vector<GeomPoint> m_points;
    // The control points as last mapped; drawing, tests, extent and GetApproxLines read it.
    mutable std::vector<GeomPoint> m_shape;
};
