// The paint element: construction over an area, area cut-outs by edits, the device region of its
// boundary generations, drawing as a filled region (or an outline in XOR feedback), selection
// inside the painted part, transformed copies and the native record.
#include "model/CPaintElement.h"

#include "geometry/GeomTolerance.h"

#include "model/CArcElement.h"
#include "model/CCircleElement.h"
#include "model/CEllipseArcElement.h"
#include "model/CEllipseElement.h"
#include "model/CHatchElement.h"
#include "model/CLineElement.h"
#include "model/CUserAreaRecord.h"

#include "draw/BackBuffer.h"
#include "draw/CDrawSettings.h"
#include "draw/DrawStateOverride.h"

#include "geometry/CGeomRegion.h"
#include "geometry/ElementTransform.h"
#include "geometry/GeomCurves.h"

#include "platform/bytes/ByteReader.h"
#include "platform/bytes/ByteWriter.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Arc points per radian of sweep: 100 for the full turn.
constexpr double ArcPointsPerRadian = 15.915494309189535;
// The full turn split into CirclePoints steps (2 pi / 100), so the two constants must change
// together or a sampled circle stays open or overlaps itself.
constexpr double CircleStep = 0.06283185307179587;
// Steps of a sampled ellipse or elliptic arc (one point more than steps).
constexpr int EllipseSteps = 99;
// Low bits of an RGB colour override.
constexpr std::uint32_t OverrideRgbMask = 0x0FFFFFFFu;

// Gives EllipseSteps + 1 points, or none when the sampling fails; RingPoints drops a piece without
// points instead of chaining a half-filled buffer.
std::vector<GeomPoint> SampledEllipse(double cx, double cy, double r1, double r2, double rotation) {
    std::vector<GeomPoint> points(EllipseSteps + 1);
    if (GeomSampleEllipse(cx, cy, r1, r2, rotation, EllipseSteps, points.data()) != 0) {
        points.clear();
    }
    return points;
}

// Same contract as SampledEllipse, for the part between two angles: the buffer holds one point
// more than the steps, and a failure empties it.
std::vector<GeomPoint> SampledEllipseArc(double cx, double cy, double r1, double r2,
                                         double rotation, double start, double end) {
    std::vector<GeomPoint> points(EllipseSteps + 1);
    if (GeomSampleEllipseArc(cx, cy, r1, r2, rotation, start, end, EllipseSteps, points.data()) !=
        0) {
        points.clear();
    }
    return points;
}

// An arc's points: n = sweep x 100 / 2 pi, at least 20 (and, for angles a file may hold
// outside 0 to 2 pi, at most 100), the points at start + i sweep / n for i = 0 to n - 2, then
// the end point.
std::vector<GeomPoint> SampledArc(double cx, double cy, double radius, double start, double end) {
    // An end below the start means the arc runs through angle zero. Start 5.5 and end 0.5 become
    // 5.5 and 6.783, a sweep of 1.283 instead of -5.
    if (end < start) {
        end += GeomTwoPi;
    }
    const double sweep = end - start;
    // Kept as a double until it is known to lie in range, because converting a huge value to int
    // is undefined. A sweep of 3.0 wants 47 points and gets them; a sweep of 1.0 wants 15 and gets
    // 20. A NaN fails both comparisons and also ends with 20.
    const double wanted = std::trunc(sweep * ArcPointsPerRadian);
    int n = CPaintElement::MinArcPoints;
    if (wanted >= CPaintElement::CirclePoints) {
        n = CPaintElement::CirclePoints;
    } else if (wanted > CPaintElement::MinArcPoints) {
        n = static_cast<int>(wanted);
    }
    std::vector<GeomPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    // Gives n - 1 points; the end point added after the loop is the n-th. With n = 20 the loop
    // stops at 18/20 of the sweep, so the last chord spans two steps.
    for (int i = 0; i <= n - 2; ++i) {
        const double a = start + i * sweep / n;
        points.push_back(GeomPoint{cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    // Computed from the end angle itself and not from accumulated steps, so the piece ends where
    // its neighbour in the ring is expected to begin.
    points.push_back(GeomPoint{cx + radius * std::cos(end), cy + radius * std::sin(end)});
    return points;
}

// The points of one boundary piece under the transform (when the flag is set), in the piece's
// own direction. Empty for a piece that has no usable shape.
std::vector<GeomPoint> PiecePoints(const CDrawElement& piece, int useTransform,
                                   const ElementTransform* transform) {
    // The type decides the static_cast in each case, so a case may only cast to the class that
    // reports that type.
    switch (piece.GetType()) {
    case ElementType::Line: {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        static_cast<const CLineElement&>(piece).GetShape(useTransform, transform, x1, y1, x2, y2);
        return {GeomPoint{x1, y1}, GeomPoint{x2, y2}};
    }
    case ElementType::Arc: {
        int kind = 0;
        double cx = 0, cy = 0, r = 0, start = 0, end = 0, r2 = 0, rotation = 0;
        if (!static_cast<const CArcElement&>(piece).GetShape(useTransform, transform, kind, cx, cy,
                                                             r, start, end, r2, rotation)) {
            return {};
        }
        // The transform decides the kind: an unevenly scaled arc comes back as an elliptic one,
        // and only then are r2 and the rotation used.
        if (kind == CArcElement::ShapeArc) {
            return SampledArc(cx, cy, r, start, end);
        }
        return SampledEllipseArc(cx, cy, r, r2, rotation, start, end);
    }
    case ElementType::Circle: {
        int kind = 0;
        double cx = 0, cy = 0, r = 0, r2 = 0, rotation = 0;
        if (!static_cast<const CCircleElement&>(piece).GetShape(useTransform, transform, kind, cx,
                                                                cy, r, r2, rotation)) {
            return {};
        }
        if (kind != CCircleElement::ShapeCircle) {
            return SampledEllipse(cx, cy, r, r2, rotation);
        }
        // The first point is not repeated at the end: the last one lies at 99 steps, and the
        // polygon region closes the ring itself.
        std::vector<GeomPoint> points;
        points.reserve(CPaintElement::CirclePoints);
        for (int i = 0; i < CPaintElement::CirclePoints; ++i) {
            const double a = i * CircleStep;
            points.push_back(GeomPoint{cx + r * std::cos(a), cy + r * std::sin(a)});
        }
        return points;
    }
    // A stretched copy turns circles and arcs into ellipses and elliptic arcs.
    case ElementType::Ellipse: {
        double cx = 0, cy = 0, r1 = 0, r2 = 0, rotation = 0;
        if (!static_cast<const CEllipseElement&>(piece).GetShape(useTransform, transform, cx, cy,
                                                                 r1, r2, rotation)) {
            return {};
        }
        return SampledEllipse(cx, cy, r1, r2, rotation);
    }
    case ElementType::EllipseArc: {
        double cx = 0, cy = 0, r1 = 0, r2 = 0, rotation = 0, start = 0, end = 0;
        if (!static_cast<const CEllipseArcElement&>(piece).GetShape(useTransform, transform, cx, cy,
                                                                    r1, r2, rotation, start, end)) {
            return {};
        }
        return SampledEllipseArc(cx, cy, r1, r2, rotation, start, end);
    }
    // Any other element type adds nothing to the ring; RingPoints skips it like a failed piece.
    default:
        return {};
    }
}

// Chains the pieces' points into one ring. The first piece is turned round when its start is
// the end that meets the second piece best; every further piece follows from the ring's last
// point, forward without its first point or backward without its last.
std::vector<GeomPoint> ChainRing(const std::vector<std::vector<GeomPoint>>& pieces) {
    // Needs at least one piece, and every piece needs at least one point, since front() and back()
    // are read unchecked. RingPoints sees to both. The pieces are joined in the order given; no
    // search is made for the nearest one.
    std::vector<GeomPoint> ring = pieces.front();
    if (pieces.size() >= 2) {
        const std::vector<GeomPoint>& second = pieces[1];
        // The four ways the first two pieces can meet: a and c use the first piece's end, b and e
        // its start. Only b and e call for turning it round.
        const double a = GeomDistance2P(ring.back(), second.front());
        const double b = GeomDistance2P(ring.front(), second.front());
        const double c = GeomDistance2P(ring.back(), second.back());
        const double e = GeomDistance2P(ring.front(), second.back());
        double best = a;
        bool startJoinsBest = false;
        // Strict comparisons let a tie keep the first piece as it lies. For (0,0)-(10,0) followed
        // by (0,0)-(0,5), a is 10, b is 0, c about 11.2 and e 5: b wins, and the ring is turned to
        // run from (10,0) to (0,0).
        if (b < best) {
            best = b;
            startJoinsBest = true;
        }
        if (c < best) {
            best = c;
            startJoinsBest = false;
        }
        if (startJoinsBest || e < best) {
            std::reverse(ring.begin(), ring.end());
        }
    }
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        const std::vector<GeomPoint>& piece = pieces[k];
        const GeomPoint last = ring.back();
        // The nearer end of the piece is taken as the joint and left out, since the ring already
        // holds that point. With the ring at (0,0) and a piece (0,5)-(0,0), the back is nearer, so
        // the piece is walked backward and only (0,5) is added. Equal distances also go backward.
        if (GeomDistance2P(last, piece.back()) > GeomDistance2P(last, piece.front())) {
            ring.insert(ring.end(), piece.begin() + 1, piece.end());
        } else {
            ring.insert(ring.end(), piece.rbegin() + 1, piece.rend());
        }
    }
    return ring;
}

// A placement that moves nothing, which lets CutOut use ClonePaint as a plain copy.
ElementTransform IdentityPlacement() {
    ElementTransform identity;
    GeomMakeTransform(GeomPoint{0.0, 0.0}, 0.0, 1.0, 1.0, 0, GeomPoint{0.0, 0.0}, &identity);
    return identity;
}

} // namespace

// The other constructors delegate to this one, so they too start from the current attributes
// before they set colour and boundary.
CPaintElement::CPaintElement() : CCompositeElement(ElementType::Paint) {
    TakeCurrentAttributes();
}

// A constructor cannot return null, so a boundary that closes no region leaves an element marked
// invalid, with its colour but no boundary pieces. Callers have to check validity before they keep
// it.
CPaintElement::CPaintElement(std::span<const CDrawElement* const> boundary,
                             std::uint32_t paintColor)
    : CPaintElement() {
    m_paintColor = paintColor;
    CGeomRegion region;
    if (!BuildElementRegion(boundary, region)) {
        SetValid(false);
        return;
    }
    SetBoundary(region);
}

// Follows the element-list constructor step by step; only the source of the region differs.
CPaintElement::CPaintElement(std::span<const GeomPoint> polygon, std::uint32_t paintColor)
    : CPaintElement() {
    m_paintColor = paintColor;
    CGeomRegion region;
    if (!BuildPolygonRegion(polygon, region)) {
        SetValid(false);
        return;
    }
    SetBoundary(region);
}

// Turns the region into child pieces through the helper in HatchPattern that CutOut uses as well;
// the last argument is the generation, 0 for the outer boundary.
int CPaintElement::SetBoundary(const CGeomRegion& region) {
    return HatchPattern::AddBoundary(*this, region, 0);
}

// The region is built before anything is copied, so a boundary that fails costs no clone. The
// given element is not changed; the caller owns the new one.
std::unique_ptr<CPaintElement>
CPaintElement::EditFromElements(const CPaintElement& paint,
                                std::span<const CDrawElement* const> elements) {
    CGeomRegion region;
    if (!BuildElementRegion(elements, region)) {
        return nullptr;
    }
    return paint.CutOut(region);
}

// The polygon counterpart of EditFromElements; both end in CutOut, which numbers the new
// generation.
std::unique_ptr<CPaintElement> CPaintElement::EditFromPolygon(const CPaintElement& paint,
                                                              std::span<const GeomPoint> points) {
    CGeomRegion region;
    if (!BuildPolygonRegion(points, region)) {
        return nullptr;
    }
    return paint.CutOut(region);
}

// The new area gets the highest generation in use plus one: an element with only its outer
// boundary gets 1, one with cuts 1 and 2 gets 3. The lower limit of 0 keeps a cut from ever being
// stored as generation 0, which would make it part of the outer boundary.
std::unique_ptr<CPaintElement> CPaintElement::CutOut(const CGeomRegion& region) const {
    // The layer byte holds the generation: once 255 is used no further cut can be recorded.
    const int generation = std::max(HighestBoundaryGeneration(*this), 0) + 1;
    if (generation > MaxBoundaryGeneration) {
        return nullptr;
    }
    // The boundary pieces take the attributes of the figure they belong to.
    const CurrentAttributesOverride attributes(GetColor(), GetLineType(), GetLineWidth(),
                                               GetLayer(), GetLineFactor());
    // The attribute override above has to stay in scope until AddBoundary has created the new
    // pieces, so both steps belong in this block.
    std::unique_ptr<CPaintElement> result = ClonePaint(IdentityPlacement(), 0.0);
    HatchPattern::AddBoundary(*result, region, generation);
    return result;
}

std::vector<GeomPoint> CPaintElement::RingPoints(int useTransform,
                                                 const ElementTransform* transform,
                                                 int generation) const {
    std::vector<std::vector<GeomPoint>> pieces;
    for (const CDrawElement* piece : BoundaryPieces(*this, generation)) {
        std::vector<GeomPoint> points = PiecePoints(*piece, useTransform, transform);
        // Leaving out empty lists here is what keeps the front() and back() calls in ChainRing
        // defined.
        if (!points.empty()) {
            pieces.push_back(std::move(points));
        }
    }
    if (pieces.empty()) {
        return {};
    }
    return ChainRing(pieces);
}

// The region is assigned only after every point has been mapped, so a result of 0 leaves the
// caller's region as it was.
int CPaintElement::BuildDeviceRegion(int useTransform, const ElementTransform* transform,
                                     gdi::Region& region, int generation) const {
    const std::vector<GeomPoint> ring = RingPoints(useTransform, transform, generation);
    if (ring.empty()) {
        return 0;
    }
    std::vector<gdi::Point> device;
    device.reserve(ring.size());
    for (const GeomPoint& p : ring) {
        std::int32_t x = 0, y = 0;
        // One point that cannot be mapped gives up the whole region; leaving just that point out
        // would paint a different shape.
        if (!WorldToDevice(p.x, p.y, &x, &y)) {
            return 0;
        }
        device.push_back(gdi::Point{x, y});
    }
    // With winding fill, parts that the ring runs round twice in the same direction stay filled,
    // where alternate fill would leave them open.
    region = gdi::Region::FromPolygon(device, gdi::PolyFillMode::Winding);
    return 1;
}

int CPaintElement::Draw(int mode, int useTransform, const ElementTransform* transform,
                        std::int32_t colorOverride, int, int) {
    // Comes before CurrentDrawSettings is used, here and in DrawOutline.
    if (mode == DrawModeEraseSelected || !PassesDrawTests(mode, colorOverride)) {
        return 0;
    }
    // Drawing in XOR a second time restores the pixels, which suits temporary feedback; this path
    // builds no region.
    if (mode == DrawModeXor) {
        return DrawOutline(useTransform, transform);
    }
    const CDrawSettings& settings = *CurrentDrawSettings;
    gdi::ColorRef color = 0;
    if (mode == DrawModeNormal) {
        // NoOverride is tested first, so that it is never taken for an RGB value or a palette
        // index. After that the flag bit decides: with it the low 28 bits are the colour, without
        // it the value is a palette index.
        if (colorOverride == NoOverride) {
            color = m_paintColor;
        } else if ((static_cast<std::uint32_t>(colorOverride) & RgbOverrideFlag) != 0) {
            color = static_cast<std::uint32_t>(colorOverride) & OverrideRgbMask;
        } else {
            color = settings.PaletteColor(colorOverride);
        }
    } else if (mode == DrawModeSelected) {
        color = settings.PaletteColor(settings.m_SelectColor);
    } else if (mode == DrawModeErase) {
        color = settings.PaletteColor(settings.m_BackColor);
    } else {
        return 0;
    }
    gdi::Region region;
    // Without the outer region there is nothing to cut from, so nothing is painted.
    if (!BuildDeviceRegion(useTransform, transform, region, 0)) {
        return 0;
    }
    for (int g = 1; g < MaxBoundaryGeneration; ++g) {
        // CutOut numbers the generations without gaps, so the first one without pieces ends the
        // search.
        if (BoundaryPieces(*this, g).empty()) {
            break;
        }
        gdi::Region hole;
        // Each cut is subtracted from what is left, so overlapping cuts do no harm: taking away an
        // area that is already gone changes nothing. A cut whose region cannot be built is passed
        // over and the others still apply.
        if (BuildDeviceRegion(useTransform, transform, hole, g)) {
            region = gdi::Region::Combine(region, hole, gdi::RegionOp::Diff);
        }
    }
    // Declared outside the lambda so that one brush serves the drawing on the targets and outlives
    // it.
    const gdi::Brush brush = gdi::Brush::SolidBrush(color);
    DrawOnTargets([&](gdi::DeviceContext& dc) {
        dc.SelectBrush(brush);
        dc.SetRop2(gdi::RasterOp::CopyPen);
        const bool painted = dc.PaintRgn(region);
        // Lets go of the brush before it is destroyed at the end of Draw; a GDI object should not
        // be deleted while a device context still has it selected.
        dc.SelectBrush(gdi::Brush::NullBrush());
        dc.SetRop2(gdi::RasterOp::CopyPen);
        return painted;
    });
    return 1;
}

int CPaintElement::DrawOutline(int useTransform, const ElementTransform* transform) {
    // The outline is drawn in the paint colour through a palette slot that is not the
    // background's, lent for the call.
    CDrawSettings& settings = *CurrentDrawSettings;
    // A background index of 0 gives slot 1, any other gives slot 0, so the borrowed slot never
    // changes the background entry.
    const std::size_t slot = settings.m_BackColor != 0 ? 0 : 1;
    const DrawStateOverride lent(settings.m_Palette[slot], m_paintColor);
    // Remembers which children were recoloured. Looking for the slot colour afterwards would also
    // catch a child that really has that colour.
    std::vector<CDrawElement*> boundary;
    for (const auto& child : m_children) {
        if (child->GetColor() == HatchPattern::BoundaryColor) {
            child->SetColor(static_cast<std::uint8_t>(slot));
            boundary.push_back(child.get());
        }
    }
    const int result =
        CCompositeElement::Draw(DrawModeXor, useTransform, transform, NoOverride, -1, -1);
    // Has to run before returning: pieces left in the slot colour would no longer be invisible,
    // and the next outline would not find them by BoundaryColor.
    for (CDrawElement* piece : boundary) {
        piece->SetColor(HatchPattern::BoundaryColor);
    }
    return result;
}

// The counterpart of BuildDeviceRegion in world coordinates, used for selection. It works on the
// exact geometry region and not on sampled points, so it does not depend on the view.
bool CPaintElement::GenerationRegion(int useTransform, const ElementTransform* transform,
                                     int generation, CGeomRegion& region) const {
    const std::vector<const CDrawElement*> pieces = BoundaryPieces(*this, generation);
    if (!BuildElementRegion(pieces, region)) {
        return false;
    }
    // The region is built from the pieces as stored and then placed as a whole. The transform
    // pointer is followed only when UsesTransform says it applies.
    return !UsesTransform(useTransform, transform) || region.Transform(*transform) != 0;
}

// Marks the points inside the outer area, then clears those that a cut holds. If two of four
// corners start marked, cut 1 holds the first and cut 2 the second, the marks go from 1100 to 0100
// to 0000 and the answer is false.
bool CPaintElement::AnyPointPainted(int useTransform, const ElementTransform* transform,
                                    std::span<const GeomPoint> points) const {
    CGeomRegion outer;
    if (!GenerationRegion(useTransform, transform, 0, outer)) {
        return false;
    }
    std::vector<bool> marked(points.size());
    bool any = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        marked[i] = outer.ContainsPoint(points[i].x, points[i].y) != 0;
        any = any || marked[i];
    }
    // A point stays painted until some cut-out area holds it; each point is taken out once,
    // however many cut-out areas overlap there.
    for (int g = 1; any && g <= MaxBoundaryGeneration; ++g) {
        if (BoundaryPieces(*this, g).empty()) {
            break;
        }
        CGeomRegion hole;
        // A generation that has pieces but gives no region cuts nothing; the marks and `any` stay
        // as they were and the next generation is tried.
        if (!GenerationRegion(useTransform, transform, g, hole)) {
            continue;
        }
        // Counted afresh for each cut; once no mark is left the loop condition ends the search
        // early.
        any = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            if (marked[i] && hole.ContainsPoint(points[i].x, points[i].y)) {
                marked[i] = false;
            }
            any = any || marked[i];
        }
    }
    return any;
}

int CPaintElement::IsInsideRect(int useTransform, const ElementTransform* transform, double x1,
                                double y1, double x2, double y2) const {
    // The boundary is asked first and its non-zero answer is passed on unchanged, so the
    // composite's own result codes survive.
    const int boundary = CCompositeElement::IsInsideRect(useTransform, transform, x1, y1, x2, y2);
    if (boundary != 0) {
        return boundary;
    }
    // Reached only when the composite reports no hit on the boundary, so a small pick rectangle in
    // the middle of the fill is decided by its corners. Their order does not matter to
    // AnyPointPainted.
    const GeomPoint corners[4] = {{x1, y1}, {x1, y2}, {x2, y2}, {x2, y1}};
    return AnyPointPainted(useTransform, transform, corners) ? 1 : 0;
}

int CPaintElement::IsInsidePolygon(int useTransform, const ElementTransform* transform, int count,
                                   const double* xs, const double* ys) const {
    const int boundary = CCompositeElement::IsInsidePolygon(useTransform, transform, count, xs, ys);
    // The count test also guards the cast below: a count of -1 would turn into an enormous vector
    // size.
    if (boundary != 0 || count <= 0) {
        return boundary;
    }
    std::vector<GeomPoint> vertices(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        vertices[static_cast<std::size_t>(i)] = GeomPoint{xs[i], ys[i]};
    }
    return AnyPointPainted(useTransform, transform, vertices) ? 1 : 0;
}

// The default constructor has taken the current attributes, so CopyAttributesFrom must follow it
// to put this element's own in their place. The children are cloned one by one, each under the
// transform, and their ownership passes to the copy.
std::unique_ptr<CPaintElement> CPaintElement::ClonePaint(const ElementTransform& transform,
                                                         double angle) const {
    auto copy = std::make_unique<CPaintElement>();
    copy->CopyAttributesFrom(*this);
    copy->m_paintColor = m_paintColor;
    for (const auto& child : m_children) {
        // Clone may return null for an element that has no copy; such a child is left out.
        if (std::unique_ptr<CDrawElement> piece = child->Clone(transform, angle)) {
            copy->AddChild(std::move(piece));
        }
    }
    return copy;
}

std::unique_ptr<CDrawElement> CPaintElement::Clone(const ElementTransform& transform,
                                                   double angle) const {
    return ClonePaint(transform, angle);
}

// Answers 1 and leaves the output list untouched.
int CPaintElement::ClipCopy(int, const ElementTransform*, int, const GeomPoint*,
                            ElementList&) const {
    return 1;
}

int CPaintElement::Write(ByteWriter& out) const {
    // Unresolved part instances are written too (see CPartElement::Write), so every child
    // counts.
    ByteWriter fields;
    // Colour first, then the child count: Read takes the fields in this same order, so the two
    // must change together.
    fields.WriteU32(m_paintColor);
    fields.WriteI32(GetChildCount());
    return WriteComposite(out, fields.View());
}

int CPaintElement::Read(ByteReader& in) {
    std::uint32_t color = 0;
    // The colour waits in a local until the whole composite has been read, so a failed read leaves
    // the present paint colour alone.
    const int read = ReadComposite(in, [&](ByteReader& f, std::int32_t& children) {
        color = f.ReadU32();
        children = f.ReadI32();
        // Ok() is tested first, so a count from a record that ended too soon is never judged; the
        // count must then fit the data before children are read.
        return f.Ok() && CompositeChildCountFits(in, children);
    });
    if (read) {
        m_paintColor = color;
    }
    return read;
}
