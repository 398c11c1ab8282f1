// The spline element (type 18): a smooth open curve held either as the interpolating cubic
// spline through a list of fit points (what AddSpline makes) or as a rational B-spline given by
// degree, knots, control points and weights (what the DXF importer makes). Grab editing always
// turns the edited copy into the fit-point form.
#pragma once

#include "model/CDrawElement.h"

#include "geometry/GeomPrimitives.h"

#include <vector>

class CSplineElement : public CDrawElement {
public:
    static constexpr int FitForm = 0;
    static constexpr int KnotForm = 1;
    // Fewest fit points the fit-point constructor accepts.
    static constexpr int MinFitCount = 4;
    // The record's 16-bit length word: 24 bytes per control point, 16 per fit point, 8 per knot
    // and 30 more must fit in it.
    static constexpr long long MaxRecordLength = 0xFFFF;

    // Record length of a spline with these counts.
    static long long RecordLength(long long knotCount, long long controlCount, long long fitCount);
    // True when a knot-form spline of these counts can be sampled and stored: the order
    // (degree + 1) within the kernel's basis table, enough knots for every knot span
    // (controlCount + order, when there is a span at all), no negative count, and a record
    // that its length word can hold.
    static bool KnotFormFits(int degree, int knotCount, int controlCount, int fitCount);

    // Empty fit-point spline for the readers (all counts 0); valid.
    CSplineElement();
    // Fit-point form through `fitCount` points, degree 3; takes the current attributes. Valid
    // for MinFitCount points or more whose record fits; otherwise the element is empty.
    CSplineElement(int fitCount, const GeomPoint* fits);
    // Knot form from all its values; `weights` may be null (each weight 1.0) and so may an
    // array whose count is 0. Takes the current attributes. Valid when KnotFormFits holds;
    // otherwise the element is empty.
    CSplineElement(int degree, int knotCount, const double* knots, int controlCount,
                   const GeomPoint* controls, int fitCount, const GeomPoint* fits,
                   const double* weights);

    bool IsKnotForm() const { return m_form != FitForm; }
    // The fit count, and the fit points into the buffer when one is given. 1.
    int GetData(int& fitCount, GeomPoint* fits) const;
    // Every stored value; each buffer may be null, and the caller sizes the others by the
    // counts. 1.
    int GetNurbsData(int& form, int& degree, int& knotCount, double* knots, int& controlCount,
                     GeomPoint* controls, int& fitCount, GeomPoint* fits, double* weights) const;
    // As GetNurbsData, control and fit points mapped when the flag is set. 1.
    int GetShape(int useTransform, const ElementTransform* transform, int& form, int& degree,
                 int& knotCount, double* knots, int& controlCount, GeomPoint* controls,
                 int& fitCount, GeomPoint* fits, double* weights) const;
    // Knot spans (controls - degree) in the knot form, fit points - 1 in the fit-point form;
    // never below 0.
    int GetSegCount() const;
    // Segment `segment` of the curve as last mapped for drawing, a test or the extent (the
    // stored curve until then), sampled into divisions + 1 points split into the two arrays.
    // 1, or 0 when the sampler refuses the segment or no memory is available.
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
    int Order() const { return m_degree + 1; }
    int ControlCount() const { return static_cast<int>(m_controls.size()); }
    int FitCount() const { return static_cast<int>(m_fits.size()); }
    // Turns the element into the fit-point form (degree 3, no knots, controls or weights)
    // through `fits`.
    void MakeFitForm(std::vector<GeomPoint> fits);
    // The point list of the fit-point form of this spline: its fit points, or else four samples
    // of each knot span (the joints of two spans listed twice).
    std::vector<GeomPoint> FitFormPoints() const;
    std::unique_ptr<CSplineElement> CloneSpline(const ElementTransform& transform) const;
    // Maps the control and fit points into the shape buffers.
    void MapShape(int useTransform, const ElementTransform* transform) const;
    // Copies the stored points into the shape buffers.
    void ResetShape() const;

    std::int32_t m_form = FitForm;
    std::int32_t m_degree = 3;
    std::vector<double> m_weights;
    std::vector<double> m_knots;
    std::vector<GeomPoint> m_controls;
    std::vector<GeomPoint> m_fits;
    // The control and fit points as last mapped; drawing, tests, extent and GetApproxLines read
    // them. Knots and weights never change under a transform and are read as stored.
    mutable std::vector<GeomPoint> m_shapeControls;
    mutable std::vector<GeomPoint> m_shapeFits;
};
