// The polyline element (type 5): an open or closed chain of straight segments through a list of
// vertices, as AddPoly, the importers and the area copy of lines and polylines make it.
#pragma once

#include "geometry/GeomTolerance.h"
#include "model/CDrawElement.h"

#include <vector>

class CPolylineElement : public CDrawElement {
public:
    // Following points closer than this in x and in y to the last kept one are merged.
    static constexpr double MergeTolerance = GeomPointTolerance;
    // The most vertices a record can hold: its 16-bit length word counts 16 bytes per vertex
    // plus 22. A longer list is refused at construction (the element is invalid), because it
    // could be neither written nor read back.
    static constexpr int MaxPointCount = 4094;

    // Empty polyline for the readers; valid.
    CPolylineElement();
    // Keeps the first point, then every point that moves more than MergeTolerance in x or y
    // from the last kept one; a near-duplicate final point replaces the last kept one. Takes
    // the current attributes; valid when 2 to MaxPointCount vertices remain.
    CPolylineElement(int count, const double* xs, const double* ys);

    // The vertex count, and the vertices into each buffer given (the caller sizes them). 1.
    int GetData(int& count, double* xs, double* ys) const;
    // As GetData, each vertex mapped when the flag is set. 1.
    int GetShape(int useTransform, const ElementTransform* transform, int& count, double* xs,
                 double* ys) const;
    int GetPointCount() const { return static_cast<int>(m_xs.size()); }
    // 1 when the first and last vertex coincide (within 0.00002), or when the first and the
    // last segment cross; never for three vertices or fewer. Else 0.
    int IsClosed() const;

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
    std::unique_ptr<CPolylineElement> ClonePolyline(const ElementTransform& transform) const;
    // The vertices, mapped when the flag is set.
    void ShapeArrays(int useTransform, const ElementTransform* transform, std::vector<double>& xs,
                     std::vector<double>& ys) const;
    // Index of the vertex nearest to p (the lowest of equal distances); -1 without vertices.
    int NearestVertex(GeomPoint p) const;
    // True when the first and last vertex coincide, so that grab editing moves both.
    bool EndsMeet() const;
    // Appends the chain as a line (two points) or a polyline with this element's attributes.
    void EmitChain(const std::vector<GeomPoint>& chain, ElementList& out) const;

    std::vector<double> m_xs;
    std::vector<double> m_ys;
};
