// The spline element: both forms drawn, tested and measured on the mapped points, the native
// record in its four layouts, and grab editing that turns the edited copy into the fit-point
// form.
#include "model/CSplineElement.h"

#include "model/CBezierElement.h"
#include "model/CPointElement.h"
#include "model/CurveSamples.h"

#include "draw/CRubberBand.h"
#include "draw/GrabSet.h"

#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"
#include "geometry/GeomSelection.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Rubber type that draws a spline through the fixed points with the point numbered by the
// entry's parameter replaced by the cursor.
// Pieces per knot span when a knot-form spline is listed as fit points.
constexpr int FitSamplesPerSpan = 3;

// Knots and weights come through here. The vector is sized before anything is read, so the caller
// must already have checked that count values lie within the record; a failed read shows only in
// f.Ok(), which Read tests at its end.
std::vector<double> ReadDoubles(ByteReader& f, std::size_t count) {
    std::vector<double> values(count);
    for (double& v : values) {
        v = f.ReadF64();
    }
    return values;
}

// Each point takes 16 bytes, x before y, the same order in which Write puts them out.
std::vector<GeomPoint> ReadPoints(ByteReader& f, std::size_t count) {
    std::vector<GeomPoint> points(count);
    for (GeomPoint& p : points) {
        p.x = f.ReadF64();
        p.y = f.ReadF64();
    }
    return points;
}

// Writes from.size() points through a bare pointer, so the target must be sized beforehand; for an
// empty list it is never touched and may be null. Whether to map is decided once for the whole
// list, and without mapping the points are copied exactly.
void MapPoints(const std::vector<GeomPoint>& from, int useTransform,
               const ElementTransform* transform, GeomPoint* to) {
    const bool mapped = UsesTransform(useTransform, transform);
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (mapped) {
            GeomTransformPoint(from[i], *transform, &to[i]);
        } else {
            to[i] = from[i];
        }
    }
}

} // namespace

long long CSplineElement::RecordLength(long long knotCount, long long controlCount,
                                       long long fitCount) {
    // A control point costs 24 bytes because its 8-byte weight is counted with its two
    // coordinates. Four control points with 8 knots and no fit points give 96 + 64 + 30 = 190. The
    // sum is taken in long long so that large int counts cannot overflow before they are compared
    // with MaxRecordLength.
    return 24 * controlCount + 16 * fitCount + 8 * knotCount + 30;
}

bool CSplineElement::KnotFormFits(int degree, int knotCount, int controlCount, int fitCount) {
    // Negative counts must be ruled out first, because a negative term would lower the record
    // length computed below and let an oversized list pass.
    if (degree < 0 || degree >= GeomMaxBSplineOrder || knotCount < 0 || controlCount < 0 ||
        fitCount < 0) {
        return false;
    }
    // Each knot span reads the knots up to index controlCount + order - 1.
    const long long order = degree + 1;
    // A cubic has order 4, so 4 control points need at least 8 knots and 7 need 11. With fewer
    // control points than the order there is no span to sample, and then any knot count is
    // accepted, even 0.
    if (controlCount >= order && knotCount < controlCount + order) {
        return false;
    }
    return RecordLength(knotCount, controlCount, fitCount) <= MaxRecordLength;
}

CSplineElement::CSplineElement() : CDrawElement(ElementType::Spline) {}

CSplineElement::CSplineElement(int fitCount, const GeomPoint* fits)
    : CDrawElement(ElementType::Spline) {
    TakeCurrentAttributes();
    // The length limit caps the list at 4094 points: 16 * 4094 + 30 = 65534 still fits, one more
    // point does not. On a refusal the point list stays empty, and the shape buffers are reset to
    // match it.
    const bool valid =
        fitCount >= MinFitCount && fits && RecordLength(0, 0, fitCount) <= MaxRecordLength;
    if (valid) {
        m_fits.assign(fits, fits + fitCount);
    }
    ResetShape();
    SetValid(valid);
}

CSplineElement::CSplineElement(int degree, int knotCount, const double* knots, int controlCount,
                               const GeomPoint* controls, int fitCount, const GeomPoint* fits,
                               const double* weights)
    : CDrawElement(ElementType::Spline) {
    TakeCurrentAttributes();
    // KnotFormFits comes first, so the counts are known to be non-negative before they are used as
    // array lengths. A null array is accepted only with a count of 0, where the assignments below
    // copy nothing.
    const bool valid = KnotFormFits(degree, knotCount, controlCount, fitCount) &&
                       (knotCount == 0 || knots) && (controlCount == 0 || controls) &&
                       (fitCount == 0 || fits);
    if (valid) {
        m_form = KnotForm;
        m_degree = degree;
        m_knots.assign(knots, knots + knotCount);
        m_controls.assign(controls, controls + controlCount);
        m_fits.assign(fits, fits + fitCount);
        if (weights) {
            // The weights array must hold one value for each control point, since no separate
            // weight count is passed. Write refuses an element whose two lists differ in length.
            m_weights.assign(weights, weights + controlCount);
        } else {
            // Equal weights of 1.0 make the rational curve the same as the plain B-spline through
            // these knots and control points.
            m_weights.assign(static_cast<std::size_t>(controlCount), 1.0);
        }
    }
    ResetShape();
    SetValid(valid);
}

int CSplineElement::GetData(int& fitCount, GeomPoint* fits) const {
    fitCount = FitCount();
    // A caller can pass null first to learn the count, size its buffer, and call again for the
    // points.
    if (fits) {
        std::copy(m_fits.begin(), m_fits.end(), fits);
    }
    return 1;
}

int CSplineElement::GetNurbsData(int& form, int& degree, int& knotCount, double* knots,
                                 int& controlCount, GeomPoint* controls, int& fitCount,
                                 GeomPoint* fits, double* weights) const {
    // Flag 0 with no transform returns the points as stored, whatever mapping the element was last
    // drawn with.
    return GetShape(0, nullptr, form, degree, knotCount, knots, controlCount, controls, fitCount,
                    fits, weights);
}

// Maps straight into the caller's buffers and leaves the shape buffers alone, so a call here does
// not change which curve GetApproxLines samples.
int CSplineElement::GetShape(int useTransform, const ElementTransform* transform, int& form,
                             int& degree, int& knotCount, double* knots, int& controlCount,
                             GeomPoint* controls, int& fitCount, GeomPoint* fits,
                             double* weights) const {
    form = m_form;
    degree = m_degree;
    knotCount = static_cast<int>(m_knots.size());
    controlCount = ControlCount();
    fitCount = FitCount();
    if (knots) {
        std::copy(m_knots.begin(), m_knots.end(), knots);
    }
    if (controls) {
        MapPoints(m_controls, useTransform, transform, controls);
    }
    if (fits) {
        MapPoints(m_fits, useTransform, transform, fits);
    }
    if (weights) {
        std::copy(m_weights.begin(), m_weights.end(), weights);
    }
    return 1;
}

// The buffers are mutable, so this changes state even on a const element: the last caller's
// mapping stays in force until the next MapShape or ResetShape. Resizing has to come first because
// MapPoints writes through bare pointers and cannot grow the vectors.
void CSplineElement::MapShape(int useTransform, const ElementTransform* transform) const {
    m_shapeControls.resize(m_controls.size());
    m_shapeFits.resize(m_fits.size());
    MapPoints(m_controls, useTransform, transform, m_shapeControls.data());
    MapPoints(m_fits, useTransform, transform, m_shapeFits.data());
}

void CSplineElement::ResetShape() const {
    // Until the first shape query the buffers hold the stored curve, so that GetApproxLines
    // always samples a defined curve.
    m_shapeControls = m_controls;
    m_shapeFits = m_fits;
}

int CSplineElement::GetSegCount() const {
    // Seven control points of degree 3 give 4 spans, and five fit points give 4 segments. The
    // clamp matters for an empty fit list, where the difference would be -1.
    return std::max(0, IsKnotForm() ? ControlCount() - m_degree : FitCount() - 1);
}

int CSplineElement::GetApproxLines(int segment, int divisions, double* xs, double* ys) const {
    if (divisions < 1 || !xs || !ys) {
        return 0;
    }
    // The samplers produce points while the caller wants separate coordinate arrays, so
    // SampleIntoArrays provides the point buffer that the lambda fills. The segment number is not
    // checked here; that is left to the sampler.
    return SampleIntoArrays(divisions, xs, ys, [&](GeomPoint* samples) {
        if (IsKnotForm()) {
            return GeomSampleBSpline(Order(), ControlCount(), m_knots.data(),
                                     m_shapeControls.data(), m_weights.data(), segment, divisions,
                                     samples);
        }
        return GeomSampleSpline(FitCount(), m_shapeFits.data(), segment, divisions, samples);
    });
}

int CSplineElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                         std::int32_t colorOverride, int lineTypeOverride, int widthOverride) {
    if (!PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    // Mapping must precede the drawing calls below, which read only the shape buffers for their
    // points.
    MapShape(useTransform, transform);
    SelectDrawPen(mode, m_color, colorOverride, m_lineWidth, widthOverride);
    const int lineType = ResolveLineType(mode, m_lineType, lineTypeOverride);
    const double factor = static_cast<double>(GetLineFactor());
    // The result is held in a variable so that the raster operation is restored after either form
    // has been drawn, before returning.
    int drawn = 0;
    if (IsKnotForm()) {
        drawn = DrawSplineEx(lineType, factor, Order(), ControlCount(), m_knots.data(),
                             m_shapeControls.data(), m_weights.data());
    } else {
        drawn = DrawSpline(lineType, factor, 0, FitCount(), m_shapeFits.data());
    }
    RestoreCopyRasterOp();
    return drawn;
}

int CSplineElement::GetExtent(int useTransform, const ElementTransform* transform, double& xmin,
                              double& ymin, double& xmax, double& ymax) const {
    MapShape(useTransform, transform);
    const int divisions = CurrentCurveDivisions();
    GeomRect box{};
    const int found =
        IsKnotForm() ? GeomBSplineExtent(Order(), ControlCount(), m_knots.data(),
                                         m_shapeControls.data(), m_weights.data(), divisions, &box)
                     : GeomSplineExtent(0, FitCount(), m_shapeFits.data(), divisions, &box);
    // On failure the four output references keep the caller's values, so they may be used only
    // after a return of 1. GetGrabPoints relies on this result to decide whether there is a centre
    // to offer.
    if (!found) {
        return 0;
    }
    xmin = box.x1;
    ymin = box.y1;
    xmax = box.x2;
    ymax = box.y2;
    return 1;
}

int CSplineElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                 double y1, double x2, double y2) const {
    MapShape(useTransform, transform);
    // Only the curve is mapped. The rectangle is compared as given, so it must already be in the
    // coordinates the transform leads to.
    const GeomRect rect{x1, y1, x2, y2};
    const int divisions = CurrentCurveDivisions();
    if (IsKnotForm()) {
        return GeomRectTestBSpline(rect, Order(), ControlCount(), m_knots.data(),
                                   m_shapeControls.data(), m_weights.data(), divisions);
    }
    return GeomRectTestSpline(rect, FitCount(), m_shapeFits.data(), divisions);
}

int CSplineElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                    const double* xs, const double* ys) const {
    // As in the rectangle test, the polygon stays unmapped and must be given in the mapped
    // coordinates.
    MapShape(useTransform, transform);
    const int divisions = CurrentCurveDivisions();
    if (IsKnotForm()) {
        return GeomPolyTestBSpline(count, xs, ys, Order(), ControlCount(), m_knots.data(),
                                   m_shapeControls.data(), m_weights.data(), divisions);
    }
    return GeomPolyTestSpline(count, xs, ys, FitCount(), m_shapeFits.data(), divisions);
}

// Takes the list by value, so a caller may pass another element's points or move in a fresh list.
// Controls and weights are cleared together because Write needs their counts to match. Attributes
// stay as they are, and no minimum count is applied, so the callers decide how short a list may
// be.
void CSplineElement::MakeFitForm(std::vector<GeomPoint> fits) {
    m_form = FitForm;
    m_degree = 3;
    m_knots.clear();
    m_controls.clear();
    m_weights.clear();
    m_fits = std::move(fits);
    ResetShape();
}

std::unique_ptr<CSplineElement>
CSplineElement::CloneSpline(const ElementTransform& transform) const {
    std::unique_ptr<CSplineElement> copy;
    if (IsKnotForm()) {
        copy = std::make_unique<CSplineElement>(m_degree, static_cast<int>(m_knots.size()),
                                                m_knots.data(), ControlCount(), m_controls.data(),
                                                FitCount(), m_fits.data(), m_weights.data());
        // The constructor checks the counts again and leaves the copy empty when they do not fit;
        // returning null keeps such an empty copy from standing in for the source.
        if (!copy->IsValid()) {
            return nullptr;
        }
    } else {
        // Every fit point is kept, also when a file held fewer than AddSpline accepts: a move
        // replaces the source by its copy, and an emptied copy would lose the curve.
        copy = std::make_unique<CSplineElement>();
        // Only the fit points go across. Knots, control points and weights that a fit-form record
        // may have carried are not part of the copy.
        copy->MakeFitForm(m_fits);
    }
    // Replaces the current attributes, which the knot-form constructor has just taken, with those
    // of the source.
    copy->CopyAttributesFrom(*this);
    for (GeomPoint& p : copy->m_controls) {
        // The input is held in a separate variable because p is also the output; writing p.x must
        // not disturb the value from which p.y is computed.
        const GeomPoint source = p;
        GeomTransformPoint(source, transform, &p);
    }
    for (GeomPoint& p : copy->m_fits) {
        const GeomPoint source = p;
        GeomTransformPoint(source, transform, &p);
    }
    // Building the copy filled its shape buffers with the points before the transform, so they
    // have to be refreshed, or GetApproxLines would sample the curve at its old place.
    copy->ResetShape();
    return copy;
}

std::unique_ptr<CDrawElement> CSplineElement::Clone(const ElementTransform& transform,
                                                    double) const {
    // The angle is not needed: a spline stores no direction of its own, and the transform is
    // applied to its points.
    return CloneSpline(transform);
}

int CSplineElement::ClipCopy(int useTransform, const ElementTransform* transform, int side,
                             const GeomPoint* area, ElementList& out) const {
    return ClipCopyWholeCurve(*this, useTransform, transform, side, area, out);
}

int CSplineElement::Write(ByteWriter& out) const {
    const auto knotCount = static_cast<long long>(m_knots.size());
    const auto controlCount = static_cast<long long>(m_controls.size());
    const auto fitCount = static_cast<long long>(m_fits.size());
    // This check also protects the casts to 16 bits below: a length of at most 65535 allows no
    // more than 8188 knots and fewer points still, so no count can be cut off. The weights have no
    // count word in the record, so they must number exactly as many as the control points.
    if (RecordLength(knotCount, controlCount, fitCount) > MaxRecordLength ||
        m_weights.size() != m_controls.size()) {
        return 0;
    }
    // The fields are gathered in a writer of their own, so a failure among them returns 0 before
    // anything has been added to out.
    ByteWriter fields;
    fields.WriteU16(static_cast<std::uint16_t>(m_form));
    fields.WriteU16(static_cast<std::uint16_t>(m_degree));
    fields.WriteU16(static_cast<std::uint16_t>(knotCount));
    fields.WriteU16(static_cast<std::uint16_t>(controlCount));
    fields.WriteU16(static_cast<std::uint16_t>(fitCount));
    // The order knots, control points, fit points, weights is fixed by Read, which takes the
    // arrays back in the same sequence with nothing between them to mark where one ends.
    for (double knot : m_knots) {
        fields.WriteF64(knot);
    }
    for (const GeomPoint& p : m_controls) {
        fields.WriteF64(p.x);
        fields.WriteF64(p.y);
    }
    for (const GeomPoint& p : m_fits) {
        fields.WriteF64(p.x);
        fields.WriteF64(p.y);
    }
    for (double weight : m_weights) {
        fields.WriteF64(weight);
    }
    if (!fields.Ok()) {
        return 0;
    }
    return WriteRecord(out, fields.View());
}

int CSplineElement::Read(ByteReader& in) {
    const std::uint16_t version = CurrentFileVersion;
    // Everything is read into locals and moved into the members only after success, so a refused
    // record leaves the stored curve as it was. The starting values describe a cubic fit-point
    // spline, which is what the layout holding only fit points needs, since it sets neither form
    // nor degree.
    std::int32_t form = FitForm;
    std::int32_t degree = 3;
    std::vector<double> knots;
    std::vector<GeomPoint> controls;
    std::vector<GeomPoint> fits;
    std::vector<double> weights;
    const int read = ReadRecord(in, [&](ByteReader& f) {
        // Every count comes from outside: the arrays must lie within the record, a knot form
        // must have the knots its spans read, and the element must be storable again.
        if (version <= 3) {
            const std::int32_t fitCount = f.ReadI32();
            // The sign is tested before the cast, because a negative count would turn into a huge
            // unsigned size. Has then bounds the count by the bytes present before ReadPoints
            // allocates for it.
            if (!f.Ok() || fitCount < 0 ||
                !f.Has(std::size_t{16} * static_cast<std::size_t>(fitCount))) {
                return false;
            }
            fits = ReadPoints(f, static_cast<std::size_t>(fitCount));
            return f.Ok() && RecordLength(0, 0, fitCount) <= MaxRecordLength;
        }
        form = f.ReadU16();
        degree = f.ReadU16();
        const std::uint16_t knotCount = f.ReadU16();
        const std::uint16_t controlCount = f.ReadU16();
        const std::uint16_t fitCount = f.ReadU16();
        const bool weightsStored = version >= 9;
        // Bytes the four arrays take: 8 knots, 4 control points, no fit points and stored weights
        // make 64 + 64 + 0 + 32 = 160.
        const std::size_t bytes = std::size_t{8} * knotCount + std::size_t{16} * controlCount +
                                  std::size_t{16} * fitCount +
                                  (weightsStored ? std::size_t{8} * controlCount : 0);
        // RecordLength counts weights even when this record holds none, because Write will add
        // them; a record that fits only without its weights is refused here.
        if (!f.Ok() || !f.Has(bytes) ||
            RecordLength(knotCount, controlCount, fitCount) > MaxRecordLength) {
            return false;
        }
        // The knot rules apply only when the knots will be used for sampling. A fit-form record
        // may still carry knots and control points; they are kept and written back, but drawing
        // and tests ignore them.
        if (form != FitForm && !KnotFormFits(degree, knotCount, controlCount, fitCount)) {
            return false;
        }
        knots = ReadDoubles(f, knotCount);
        controls = ReadPoints(f, controlCount);
        fits = ReadPoints(f, fitCount);
        if (weightsStored) {
            weights = ReadDoubles(f, controlCount);
        } else {
            // Unit weights leave the curve unchanged and keep the weight count equal to the
            // control count, as Write requires.
            weights.assign(controlCount, 1.0);
        }
        return f.Ok();
    });
    if (!read) {
        return 0;
    }
    m_form = form;
    m_degree = degree;
    m_knots = std::move(knots);
    m_controls = std::move(controls);
    m_fits = std::move(fits);
    m_weights = std::move(weights);
    ResetShape();
    return 1;
}

std::vector<GeomPoint> CSplineElement::FitFormPoints() const {
    // Stored fit points win even in the knot form, so sampling happens only for a knot form
    // without them.
    if (!m_fits.empty() || !IsKnotForm()) {
        return m_fits;
    }
    std::vector<GeomPoint> points;
    GeomPoint samples[FitSamplesPerSpan + 1];
    // Seven control points of degree 3 run i from 0 to 3, giving 4 spans and up to 16 points. The
    // stored control points are sampled rather than the shape buffers, so the result does not
    // depend on the last mapping.
    for (int i = 0; i + m_degree < ControlCount(); ++i) {
        if (GeomSampleBSpline(Order(), ControlCount(), m_knots.data(), m_controls.data(),
                              m_weights.data(), i, FitSamplesPerSpan, samples) != 0) {
            // A span that the sampler refuses adds no points, and the remaining spans are still
            // listed.
            continue;
        }
        points.insert(points.end(), std::begin(samples), std::end(samples));
    }
    return points;
}

int CSplineElement::GetGrabPoints(GrabSet& set) const {
    set.m_ElementNumbers.push_back(m_elementNumber);
    // The point handles go in first and in curve order. MoveGrabPoint rebuilds the fit list from
    // that order, so changing it would change the curve.
    for (const GeomPoint& p : FitFormPoints()) {
        set.AddHandle(GrabPointHandle, GrabCursorMove, p.x, p.y);
    }
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
    // The centre handle moves the whole spline and is left out when the curve has no extent.
    // Asking for the extent without a transform also sets the shape buffers back to the stored
    // points.
    if (GetExtent(0, nullptr, xmin, ymin, xmax, ymax)) {
        set.AddHandle(GrabMoveHandle, GrabCursorMove, (xmin + xmax) / 2, (ymin + ymax) / 2);
    }
    return 1;
}

int CSplineElement::DrawGrabDrag(const GrabSet& set, int handleIndex, CRubberBand& band) const {
    // The rubber band numbers its points with 16 bits.
    if (!set.IsHandleIndex(handleIndex) ||
        set.GetHandleCount() > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    for (int i = 0; i < set.GetHandleCount(); ++i) {
        const auto h = static_cast<std::size_t>(i);
        if (set.m_HandleKinds[h] == GrabPointHandle) {
            // Numbers start at 1 so that the negated number used for the dragged handle never
            // coincides with a fixed one: handle 0 gives 1 and -1, where counting from 0 would
            // give 0 for both.
            band.SetFixedPoint(static_cast<std::int16_t>(i + 1), set.m_X[h], set.m_Y[h]);
        }
    }
    band.SetFixedPoint(static_cast<std::int16_t>(-(handleIndex + 1)), 0.0, 0.0);
    band.SetRubber(RubberSplineVertex, 1);
    return 1;
}

std::unique_ptr<CDrawElement> CSplineElement::MoveGrabPoint(const GrabSet& set, int handleIndex,
                                                            double x, double y) const {
    if (!set.IsHandleIndex(handleIndex)) {
        return nullptr;
    }
    const auto dragged = static_cast<std::size_t>(handleIndex);
    if (set.m_HandleKinds[dragged] == GrabMoveHandle) {
        // The translation runs from the handle's recorded position to the drop point, and the
        // clone keeps the spline's form, so a knot-form spline stays one when it is only moved.
        return Clone(MakeTranslation(set.m_X[dragged], set.m_Y[dragged], x, y), 0.0);
    }
    // The new fit points are the point handles with the dragged one moved. A point that falls
    // on the one before it is dropped: the spline through them divides by every chord, so a
    // repeated point (the joints of knot spans are listed twice, or a point dropped onto its
    // neighbour) would leave a curve that can be neither drawn nor picked.
    std::vector<GeomPoint> fits;
    for (std::size_t h = 0; h < set.m_HandleKinds.size(); ++h) {
        if (set.m_HandleKinds[h] != GrabPointHandle) {
            continue;
        }
        const GeomPoint p = h == dragged ? GeomPoint{x, y} : GeomPoint{set.m_X[h], set.m_Y[h]};
        // The comparison is with the last point kept, not with the previous handle, so a run of
        // close points shrinks to its first. Four spans listed as 16 points with coinciding joints
        // come down to 13.
        if (fits.empty() || GeomDistance2P(fits.back(), p) >= GeomEpsilon) {
            fits.push_back(p);
        }
    }
    // Two points are enough here, fewer than the fit-point constructor accepts, because the list
    // goes in through MakeFitForm. The length is checked anew since the fit form can need more
    // room: a further span adds 32 bytes as a control point and a knot, but up to 48 as three new
    // fit points.
    if (fits.size() < 2 ||
        RecordLength(0, 0, static_cast<long long>(fits.size())) > MaxRecordLength) {
        return nullptr;
    }
    // The clone serves to carry over the attributes. Its points are replaced just below, so the
    // transform passed here has no effect on the result.
    std::unique_ptr<CSplineElement> copy = CloneSpline(ElementTransform{});
    if (!copy) {
        return nullptr;
    }
    copy->MakeFitForm(std::move(fits));
    return copy;
}
